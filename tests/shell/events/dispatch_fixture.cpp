// tests/shell/events/dispatch_fixture.cpp: see dispatch_fixture.h.
#include "tests/shell/events/dispatch_fixture.h"

#include "graphics/graphics.h"

namespace shell_test {

namespace {

// Builds a small running shell for dispatch tests and records what its objects are sent. SetUp
// starts the resource, graphics, cursor, event and menu parts in that order, then registers test
// classes whose methods are the functions here; those that log go through Log into one
// process-wide list, which tests read with ReceivedLog or ReceivedOf. A test then makes the frame
// with StartFrame, adds windows and handlers, and picks a target with SetTarget. TearDown clears
// the shared state and shuts the parts down in reverse.
constexpr int16_t kCloseAsksBeforeGivingIn = 3;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// For these three selectors a1 and a2 are both addresses of points. msgAdjustCursor is left out
// because Log reads just a1 as a point for it.
bool HasPointArguments(Selector selector) {
    return selector == msgMouseDown || selector == msgMouseStillDown || selector == msgMouseUp;
}

bool HasRectArgument(Selector selector) { return selector == msgRedrawArea || selector == msgUpdateWithRect; }

// Copies points and rectangles during the call, because they belong to the caller and may be gone
// when a test reads the log. For the selectors tested here the arguments must be valid addresses,
// as they are read straight away.
void Log(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4) {
    Received entry{Self(receiver), selector, {a1, a2, a3, a4}, {}, {}, CurrentPort(), {}};
    if (HasPointArguments(selector)) {
        entry.points[0] = *reinterpret_cast<const CoordPoint*>(a1);
        entry.points[1] = *reinterpret_cast<const CoordPoint*>(a2);
    }
    if (selector == msgAdjustCursor) entry.points[0] = *reinterpret_cast<const CoordPoint*>(a1);
    if (HasRectArgument(selector)) entry.rect = *reinterpret_cast<const CoordRect*>(a1);
    // The bounds are taken now because an update narrows the visible region for the drawing and
    // restores it afterwards. With no port or no region, visible stays zero.
    if (entry.port != nullptr && entry.port->visRegion != nullptr) entry.visible = RegionBounds(entry.port->visRegion);
    ReceivedLog().push_back(entry);
}

QRV_METHOD(LogOnly) {
    Log(receiver, selector, a1, a2, a3, a4);
    return 0;
}

// Leaves no log entry, so that a question about the record cannot upset tests that count entries.
QRV_METHOD(AnswerWindowRecord) { return reinterpret_cast<intptr_t>(WindowObjectOf(Self(receiver))->windowRecord); }

QRV_METHOD(AnswerSizeLimits) {
    Log(receiver, selector, a1, a2, a3, a4);
    const auto* data = static_cast<TestWindowObject*>(HandleData(Self(receiver)));
    // The limits go out through a2 and a3 as 16-bit values for an a1 of 0; another a1 is logged
    // and leaves both targets untouched.
    if (a1 == 0) {
        *reinterpret_cast<int16_t*>(a2) = data->window.maxWidth;
        *reinterpret_cast<int16_t*>(a3) = data->window.maxHeight;
    }
    return 0;
}

QRV_METHOD(AnswerClose) {
    Log(receiver, selector, a1, a2, a3, a4);
    auto* data = static_cast<TestWindowObject*>(HandleData(Self(receiver)));
    // Counted before the answer is chosen, so the first ask sees 1. With a limit of 3, asks one to
    // three follow closeAnswer and the fourth hides the window whatever the setting.
    ++data->closeCount;
    // Asked too often, it gives in, so that a loop that would ask for ever
    // fails its test instead of hanging it.
    if (data->closeCount > kCloseAsksBeforeGivingIn) {
        HideWindowPort(data->window.windowRecord);
        return 1;
    }
    CloseAnswer answer = data->closeAnswer;
    // Turned into a plain answer before the switch: at count 1 it becomes kRefuses, at count 2
    // kHides.
    if (answer == CloseAnswer::kRefusesOnce) answer = data->closeCount == 1 ? CloseAnswer::kRefuses : CloseAnswer::kHides;
    switch (answer) {
        case CloseAnswer::kHides:
            HideWindowPort(data->window.windowRecord);
            return 1;
        case CloseAnswer::kRefuses:
            ResumeMainLoop();
            return 0;
        case CloseAnswer::kRaises:
            RaiseFailure(7);
            return 0;
        default:
            return 0;
    }
}

// One field serves two questions: the application class answers msgGetTarget with it, the chain
// end msgGetDeleteTarget. This form skips the log, so looking up the target adds no entry.
QRV_METHOD(AnswerChosenQuietly) {
    return reinterpret_cast<intptr_t>(static_cast<TestHandlerObject*>(HandleData(Self(receiver)))->chosen);
}

QRV_METHOD(AnswerChosen) {
    Log(receiver, selector, a1, a2, a3, a4);
    return AnswerChosenQuietly(receiver, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

}  // namespace

std::vector<Received>& ReceivedLog() {
    // Lives as long as the process, so entries outlast a test until SetUp clears them for the next
    // one. Callers get a reference and may clear it themselves.
    static std::vector<Received> log;
    return log;
}

std::vector<Received> ReceivedOf(Selector selector) {
    std::vector<Received> found;
    for (const Received& entry : ReceivedLog()) {
        if (entry.selector == selector) found.push_back(entry);
    }
    return found;
}

void DispatchTest::SetUp() {
    EventsTest::SetUp();
    ASSERT_EQ(InitResourceManager(), kNoError);
    GraphicsStartup();
    CursorStartup();
    InitEventDispatch();
    MenuStartup();
    ClearQuitRequest();
    SetApplicationObject(nullptr);
    ReceivedLog().clear();
    // The event handler class has to exist first, being the parent of classes below; in the same
    // way kTestWindowClass comes before kUpdatingWindowClass, which inherits its methods.
    ASSERT_NE(RegisterEventHandlerClass(), nullptr);

    ClassRecord* windows = CreateClass(kTestWindowClass, kEventHandlerClassCode, sizeof(ClassRecord), 24,
                                       sizeof(TestWindowObject));
    ASSERT_NE(windows, nullptr);
    for (Selector selector : {msgMouseDown, msgMouseStillDown, msgMouseUp, msgActivate, msgAdjustCursor,
                              msgRedrawArea, msgBringToFront, msgDrawingBatch, msgWindowMoved, msgObjectEvent}) {
        AddMethod(windows, selector, LogOnly);
    }
    AddMethod(windows, msgGetWindowRecord, AnswerWindowRecord);
    AddMethod(windows, msgGetSizeLimits, AnswerSizeLimits);
    AddMethod(windows, msgClose, AnswerClose);
    ClassRecord* updating = CreateClass(kUpdatingWindowClass, kTestWindowClass, sizeof(ClassRecord), 24,
                                        sizeof(TestWindowObject));
    ASSERT_NE(updating, nullptr);
    AddMethod(updating, msgUpdateWithRect, LogOnly);

    ClassRecord* application = CreateClass(kApplicationClass, kEventHandlerClassCode, sizeof(ClassRecord), 8,
                                           sizeof(TestHandlerObject));
    ASSERT_NE(application, nullptr);
    AddMethod(application, msgGetTarget, AnswerChosenQuietly);
    ClassRecord* chainEnd = CreateClass(kChainEndClass, kEventHandlerClassCode, sizeof(ClassRecord), 16,
                                        sizeof(TestHandlerObject));
    ASSERT_NE(chainEnd, nullptr);
    for (Selector selector :
         {msgKey, msgControlKey, msgCtrlLetterKey, msgMenuCommand, msgSetUpMenus, msgObjectEvent}) {
        AddMethod(chainEnd, selector, LogOnly);
    }
    AddMethod(chainEnd, msgGetDeleteTarget, AnswerChosen);
}

void DispatchTest::TearDown() {
    SetApplicationObject(nullptr);
    SetMouseCaptured(0);
    SaveWindowPlacement();
    MenuShutdown();
    // Drops the frame that StartFrame handed to graphics while graphics is still running.
    SetGraphicsWindowContext(nullptr, false);
    CursorShutdown();
    GraphicsShutdown();
    CloseAllResourceFiles();
    EventsTest::TearDown();
}

void DispatchTest::MakeMenu(int16_t menuId, int16_t itemCount) {
    uint8_t title[] = {0};
    MenuHandle menu = NewPopUpMenuRecord(menuId, title);
    for (int16_t item = 0; item < itemCount; ++item) AppendMenuItems(menu, CToStaticPascal("item"));
}

WindowPortRecord* DispatchTest::StartFrame() {
    HWND frame = MakeFrame();
    if (frame == nullptr) return nullptr;
    SetGraphicsWindowContext(frame, false);
    return FrameWindowRecord();
}

ObjectHandle DispatchTest::MakeWindowObject(CoordRect rect, uint32_t classCode) {
    ObjectHandle object = NewObject(classCode);
    if (object == nullptr) return nullptr;
    // The object is made first because the record is created with it. The link back is stored
    // further down, and until then the object cannot answer msgGetWindowRecord with this record.
    WindowPortRecord* record =
        CreateWindowPort(nullptr, &rect, nullptr, 1, kDefinitionThinBorder, kFrontOfList, 1, object,
                         kWindowStyleOrdinary);
    if (record == nullptr) return nullptr;
    record->kind = kWindowKindObject;
    WindowObjectData(object)->window.windowRecord = record;
    return object;
}

WindowPortRecord* DispatchTest::RecordOf(ObjectHandle windowObject) {
    return WindowObjectOf(windowObject)->windowRecord;
}

TestWindowObject* DispatchTest::WindowObjectData(ObjectHandle windowObject) {
    return static_cast<TestWindowObject*>(HandleData(windowObject));
}

WindowPortRecord* DispatchTest::MakePlainWindow(CoordRect rect, bool isVisible) {
    return CreateWindowPort(nullptr, &rect, nullptr, isVisible ? 1 : 0, kDefinitionThinBorder, kFrontOfList, 1,
                            nullptr, kWindowStyleOrdinary);
}

ObjectHandle DispatchTest::NewHandler(uint32_t classCode) { return NewObject(classCode); }

// Makes a fresh application object on each call. A failed assertion leaves this function, not the
// calling test.
void DispatchTest::SetTarget(ObjectHandle target) {
    ObjectHandle application = NewObject(kApplicationClass);
    ASSERT_NE(application, nullptr);
    static_cast<TestHandlerObject*>(HandleData(application))->chosen = target;
    SetApplicationObject(application);
}

std::vector<QueuedEvent> DispatchTest::TakeQueue() {
    std::vector<QueuedEvent> events;
    QueuedEvent event{};
    while (TakeFirstEvent(event)) events.push_back(event);
    return events;
}

void DispatchTest::PumpWaiting() {
    // Ends when no message waits, or early when PumpOneMessage returns false, even if messages are
    // left.
    while (IsMessageWaiting()) {
        if (!PumpOneMessage()) return;
    }
}

POINT DispatchTest::ScreenPointIn(WindowPortRecord* record, int x, int y) {
    POINT point{x, y};
    ClientToScreen(record->frameWindow, &point);
    return point;
}

}  // namespace shell_test
