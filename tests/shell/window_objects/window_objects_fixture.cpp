// tests/shell/window_objects/window_objects_fixture.cpp: see window_objects_fixture.h.
#include "tests/shell/window_objects/window_objects_fixture.h"

#include <algorithm>
#include <cstring>

namespace window_test {

namespace {

constexpr uint32_t kTestApplicationClassCode = FourCharCode("Appl");

CoordPoint gFocusPoint{};
bool gHasFocusPoint = false;
std::string gName;
CoordPoint gMouseLocation{};
CoordRect gLabelRect{};
intptr_t gOwnerStyle = 0;

void Log(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, bool isRect,
         bool isPoint) {
    Heard heard{static_cast<ObjectHandle>(receiver), selector, {a1, a2, a3, a4}, {}, {}};
    if (isRect && a1 != 0) heard.rect = *reinterpret_cast<const CoordRect*>(a1);
    if (isPoint && a1 != 0) heard.point = *reinterpret_cast<const CoordPoint*>(a1);
    HeardLog().push_back(heard);
}

void CopyName(intptr_t out) {
    auto* name = reinterpret_cast<uint8_t*>(out);
    name[0] = static_cast<uint8_t>(gName.size());
    std::memcpy(name + 1, gName.data(), gName.size());
}

QRV_METHOD(ViewDraw) {
    Log(receiver, selector, a1, a2, a3, a4, true, false);
    CoordRect area = *reinterpret_cast<const CoordRect*>(a1);
    SetForeColor(kPortBlack);
    RectPaint(&area);
    ResetColors();
    return 0;
}

QRV_METHOD(ViewLogPoint) {
    Log(receiver, selector, a1, a2, a3, a4, false, true);
    return 0;
}

QRV_METHOD(ViewLog) {
    Log(receiver, selector, a1, a2, a3, a4, false, false);
    return 0;
}

QRV_METHOD(ViewActivate) {
    Log(receiver, selector, a1, a2, a3, a4, false, false);
    return MethodOfClassId(0, kRectViewClassCode, msgActivate)(receiver, selector, a1, 0, 0, 0, 0, 0, 0, 0);
}

QRV_METHOD(ViewFocusPoint) {
    if (!gHasFocusPoint) return 0;
    *reinterpret_cast<CoordPoint*>(a1) = gFocusPoint;
    return 1;
}

QRV_METHOD(AnswerName) {
    CopyName(a1);
    return 0;
}

QRV_METHOD(OwnerLogRect) {
    Log(receiver, selector, a1, a2, a3, a4, true, false);
    return 0;
}

QRV_METHOD(OwnerGetWindow) { return reinterpret_cast<intptr_t>(receiver); }

QRV_METHOD(OwnerMouseLocation) {
    Log(receiver, selector, a1, a2, a3, a4, false, false);
    *reinterpret_cast<CoordPoint*>(a1) = gMouseLocation;
    return 0;
}

QRV_METHOD(OwnerLabelRect) {
    Log(receiver, selector, a1, a2, a3, a4, false, false);
    *reinterpret_cast<CoordRect*>(a2) = gLabelRect;
    return 0;
}

QRV_METHOD(OwnerStyleAnswer) { return gOwnerStyle; }

QRV_METHOD(AppLockScreen) { return Application().lockScreen; }
QRV_METHOD(AppCenteredWindow) { return Application().centeredWindow; }
QRV_METHOD(AppWindowColor) { return Application().windowColor; }
QRV_METHOD(AppTextArrows) { return Application().textArrows; }
QRV_METHOD(AppSetTextArrows) {
    Application().textArrows = static_cast<int>(a1);
    Application().textArrowsSet.push_back(a1);
    return 0;
}
QRV_METHOD(AppRulersShown) { return Application().rulersShown; }
QRV_METHOD(AppSetRulersShown) {
    Application().rulersShownSet.push_back(a1);
    return 0;
}
QRV_METHOD(AppSaveAll) {
    Application().saveAllCount++;
    return 0;
}

int16_t ScriptedClose(int16_t level, const CardPositionRecord* from, const CardPositionRecord* to) {
    DocumentScene& scene = Scene();
    scene.closeCalls.push_back({level, *from, *to});
    if (scene.closeAnswers.empty()) return kCloseNothingLeft;
    int16_t answer = scene.closeAnswers.front();
    scene.closeAnswers.erase(scene.closeAnswers.begin());
    return answer;
}

void AddMethods(uint32_t classCode, uint32_t superclass, uint16_t instanceSize,
                std::initializer_list<std::pair<Selector, MethodHandler>> methods) {
    ClassRecord* record = CreateClass(classCode, superclass, sizeof(ClassRecord), 16, instanceSize);
    ASSERT_NE(record, nullptr);
    for (const auto& [selector, handler] : methods) AddMethod(record, selector, handler);
}

}  // namespace

ApplicationState& Application() {
    static ApplicationState state;
    return state;
}

DocumentScene& Scene() {
    static DocumentScene scene;
    return scene;
}

std::vector<Heard>& HeardLog() {
    static std::vector<Heard> log;
    return log;
}

std::vector<Heard> HeardOf(Selector selector) {
    std::vector<Heard> found;
    for (const Heard& heard : HeardLog()) {
        if (heard.selector == selector) found.push_back(heard);
    }
    return found;
}

CoordPoint& FocusPoint() { return gFocusPoint; }
bool& HasFocusPoint() { return gHasFocusPoint; }
std::string& Name() { return gName; }
CoordPoint& MouseLocation() { return gMouseLocation; }
CoordRect& LabelRect() { return gLabelRect; }
intptr_t& OwnerStyle() { return gOwnerStyle; }

void WindowObjectTest::SetUp() {
    WindowManagerTest::SetUp();
    frameWindow = MakeFrame();
    ASSERT_NE(frameWindow, nullptr);
    Application() = ApplicationState{};
    Scene() = DocumentScene{};
    HeardLog().clear();
    gFocusPoint = CoordPoint{};
    gHasFocusPoint = false;
    gName.clear();
    gMouseLocation = CoordPoint{};
    gLabelRect = CoordRect{};
    gOwnerStyle = 0;

    ASSERT_NE(RegisterEventHandlerClass(), nullptr);
    ASSERT_NE(RegisterWindowObjectClass(), nullptr);
    ASSERT_NE(RegisterRectViewClass(), nullptr);
    ASSERT_NE(RegisterDocumentWindowClass(), nullptr);
    ASSERT_NE(RegisterCardWindowClass(), nullptr);
    ASSERT_NE(RegisterDialogCardWindowClass(), nullptr);
    ASSERT_NE(RegisterScrollBarClass(), nullptr);
    ASSERT_NE(RegisterLabelClasses(), nullptr);
    ASSERT_NE(RegisterFrameClass(), nullptr);
    ASSERT_NE(RegisterCardFrameClass(), nullptr);

    AddMethods(kTestViewClassCode, kRectViewClassCode, sizeof(RectViewObject),
               {{msgDraw, ViewDraw},
                {msgMouseDown, ViewLogPoint},
                {msgMouseStillDown, ViewLogPoint},
                {msgMouseUp, ViewLogPoint},
                {msgAdjustCursor, ViewLogPoint},
                {msgChangeNotice, ViewLog},
                {msgObjectEvent, ViewLog},
                {msgActivate, ViewActivate},
                {msgGetFocusPoint, ViewFocusPoint},
                {msgGetName, AnswerName}});
    AddMethods(kTestOwnerClassCode, kEventHandlerClassCode, sizeof(EventHandlerObject),
               {{msgRedrawArea, OwnerLogRect},
                {msgAreaChanged, OwnerLogRect},
                {msgScrollArea, OwnerLogRect},
                {msgDrawingBatch, ViewLog},
                {msgChangeNotice, ViewLog},
                {msgGetWindow, OwnerGetWindow},
                {msgGetMouseLocation, OwnerMouseLocation},
                {msgGetName, AnswerName},
                {msgGetStyle, OwnerStyleAnswer},
                {msgGetLabelRect, OwnerLabelRect}});
    AddMethods(kTestPlainOwnerClassCode, kEventHandlerClassCode, sizeof(EventHandlerObject),
               {{msgRedrawArea, OwnerLogRect},
                {msgAreaChanged, OwnerLogRect},
                {msgDrawingBatch, ViewLog},
                {msgGetWindow, OwnerGetWindow},
                {msgGetName, AnswerName},
                {msgGetStyle, OwnerStyleAnswer}});
    AddMethods(kTestApplicationClassCode, kEventHandlerClassCode, sizeof(EventHandlerObject),
               {{msgGetLockScreen, AppLockScreen},
                {msgGetCenteredWindow, AppCenteredWindow},
                {msgGetWindowColor, AppWindowColor},
                {msgGetTextArrows, AppTextArrows},
                {msgSetTextArrows, AppSetTextArrows},
                {msgGetRulersShown, AppRulersShown},
                {msgSetRulersShown, AppSetRulersShown},
                {msgSaveAll, AppSaveAll}});
    SetApplicationObject(Make(kTestApplicationClassCode));

    StackServices services;
    services.currentCard = [] { return Scene().card; };
    services.currentCardWindow = [] { return Scene().cardWindow; };
    services.currentCardFrame = [] { return Scene().cardFrame; };
    services.getEventTarget = [] { return Scene().eventTarget; };
    services.sendCloseMessages = ScriptedClose;
    services.goToCard = [](ObjectHandle card, int32_t mode) {
        Scene().steps.push_back("go " + std::to_string(mode) + (card == nullptr ? " none" : " card"));
    };
    services.purgeUnusedParts = [](uint8_t force) { Scene().steps.push_back("purge parts " + std::to_string(force)); };
    services.purgeUnusedStacks = [](uint8_t force) {
        Scene().steps.push_back("purge stacks " + std::to_string(force));
    };
    services.updateWindowTitle = [](ObjectHandle) { Scene().steps.push_back("title"); };
    InstallStackServices(services);
}

void WindowObjectTest::TearDown() {
    // The services stay installed for the program: they find nothing now.
    Scene() = DocumentScene{};
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        if (IsLiveObject(*it)) Send(*it, msgDispose);
    }
    made.clear();
    SetMainWindowObject(nullptr);
    WindowManagerTest::TearDown();
}

ObjectHandle WindowObjectTest::Make(uint32_t classCode) {
    ObjectHandle object = NewObject(classCode);
    EXPECT_NE(object, nullptr);
    return Keep(object);
}

ObjectHandle WindowObjectTest::Keep(ObjectHandle object) {
    if (object != nullptr) made.push_back(object);
    return object;
}

ObjectHandle WindowObjectTest::MakeDocumentWindow(ObjectHandle* content) {
    ObjectHandle window = Make(kDocumentWindowClassCode);
    Send(window, msgCreateWindow);
    // The content view goes with its window.
    *content = NewObject(kTestViewClassCode);
    Send(window, msgSetContentView, *content);
    return window;
}

std::string WindowObjectTest::PictureOf(WindowPortRecord* record, CoordRect rect) {
    HDC dc = GetDC(record->clientWindow);
    std::string picture;
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            COLORREF color = GetPixel(dc, x, y) & 0xFFFFFF;
            char c = 'o';
            if (color == RGB(0, 0, 0)) c = '#';
            if (color == RGB(255, 255, 255)) c = '.';
            if (color == RGB(192, 192, 192)) c = 'l';
            if (color == RGB(128, 128, 128)) c = 'd';
            if (color == RGB(255, 0, 0)) c = 'r';
            picture += c;
        }
        picture += '\n';
    }
    ReleaseDC(record->clientWindow, dc);
    return picture;
}

std::string WindowObjectTest::Picture(WindowPortRecord* record, int width, int height) {
    return PictureOf(record, CoordRect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)});
}

void WindowObjectTest::Fill(WindowPortRecord* record, COLORREF color) {
    HDC dc = GetDC(record->clientWindow);
    RECT client;
    GetClientRect(record->clientWindow, &client);
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    ReleaseDC(record->clientWindow, dc);
}

}  // namespace window_test
