// tests/shell/window_objects/message_window_test.cpp: the message window's strip, its
// presses and its answers to the application's changes.
#include <gtest/gtest.h>

#include <memory>

#include "tests/fake_backend.h"
#include "tests/golden_image.h"
#include "tests/shell/window_objects/window_objects_fixture.h"

namespace window_test {
namespace {

// Tests the message window through its messages: the layout and drawing of its strip of cells,
// presses in the strip, drag bar and content, and its reactions to notices, parts and disposal.
// The application's tool mode and edit background are answered from globals, and attempts to set
// them are logged, so a test can see what a press asked for. Press sends the mouse down and
// Release the mouse up as separate messages, and between them the window keeps its tracking state
// in its own fields. The drag tests instead feed input to a fake screen backend, because the
// window follows the pointer itself during a drag.
int gToolMode = 1;
int gEditBackground = 0;
std::vector<intptr_t> gToolModesSet;
std::vector<intptr_t> gEditBackgroundsSet;

QRV_METHOD(AppToolMode) { return gToolMode; }
// The request is logged but gToolMode keeps its value. A test that wants the window to see a new
// tool has to set gToolMode itself.
QRV_METHOD(AppSetToolMode) {
    gToolModesSet.push_back(a1);
    return 0;
}
QRV_METHOD(AppEditBackground) { return gEditBackground; }
QRV_METHOD(AppSetEditBackground) {
    gEditBackgroundsSet.push_back(a1);
    return 0;
}

class MessageWindowTest : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        ASSERT_NE(RegisterMessageWindowClass(), nullptr);
        // The handlers are added to the class of the live application object, which is where the
        // window sends its questions and requests.
        ClassRecord* application = HeaderOf(ApplicationObject())->classRecord;
        AddMethod(application, msgGetToolMode, AppToolMode);
        AddMethod(application, msgSetToolMode, AppSetToolMode);
        AddMethod(application, msgGetEditBackground, AppEditBackground);
        AddMethod(application, msgSetEditBackground, AppSetEditBackground);
        gToolMode = 1;
        gEditBackground = 0;
        gToolModesSet.clear();
        gEditBackgroundsSet.clear();
    }
    void TearDown() override {
        // Cleared before the base fixture tears down, so the global reference does not outlast
        // this test's window.
        SetMessageWindowObject(nullptr);
        WindowObjectTest::TearDown();
    }

    ObjectHandle MakeShown() {
        ObjectHandle window = Make(kMessageWindowClassCode);
        Send(window, msgOpen);
        return window;
    }
    // Presses at the window point: down, then up, with the click count.
    static void Press(ObjectHandle window, int16_t h, int16_t v, intptr_t clickCount = 1, uint16_t modifiers = 0) {
        // CoordPoint takes the vertical coordinate first and POINT the horizontal one, so the
        // order is swapped here and again after the conversion to screen coordinates.
        CoordPoint local{v, h};
        POINT screen{h, v};
        ClientToScreen(RecordOf(window)->clientWindow, &screen);
        CoordPoint global{static_cast<int16_t>(screen.y), static_cast<int16_t>(screen.x)};
        // Just the down message is sent; the tracking it starts stays in the window's fields until
        // Release sends the up.
        Send(window, msgMouseDown, &local, &global, modifiers, clickCount);
    }
    // Hands over the same window point in both places, without the conversion to screen
    // coordinates that Press makes.
    static void Release(ObjectHandle window, int16_t h, int16_t v, uint16_t modifiers = 0) {
        CoordPoint local{v, h};
        CoordPoint global = local;
        Send(window, msgMouseUp, &local, &global, modifiers);
    }
    // Reads the client area pixel by pixel into rows of three bytes per pixel. At width 160 the
    // pixel at x 2, y 1 starts at byte (160 + 2) * 3 = 486.
    static backend::RgbImage Capture(WindowPortRecord* record, int width, int height) {
        backend::RgbImage image;
        image.width = width;
        image.height = height;
        image.rgb.resize(static_cast<size_t>(width * height * 3));
        HDC dc = GetDC(record->clientWindow);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const COLORREF color = GetPixel(dc, x, y);
                uint8_t* pixel = &image.rgb[static_cast<size_t>((y * width + x) * 3)];
                pixel[0] = GetRValue(color);
                pixel[1] = GetGValue(color);
                pixel[2] = GetBValue(color);
            }
        }
        ReleaseDC(record->clientWindow, dc);
        return image;
    }
};

TEST_F(MessageWindowTest, StartsScreenWideAndFiftyFiveHighWithTheBrowseToolAndNoPart) {
    ObjectHandle window = Make(kMessageWindowClassCode);
    CoordRect screen{};
    GetScreenRect(&screen);
    CoordRect rect{};
    Send(window, msgGetRect, &rect);
    EXPECT_EQ(rect.right - rect.left, screen.right - screen.left);
    EXPECT_EQ(rect.bottom - rect.top, kMessageWindowHeight);
    const MessageWindowObject* fields = MessageWindowOf(window);
    EXPECT_EQ(fields->tool, 1);
    EXPECT_EQ(fields->stripMode, kStripAllKinds);
    EXPECT_EQ(fields->partAreaHidden, 1);
    EXPECT_EQ(fields->tracking, kTrackingNothing);
    EXPECT_EQ(fields->window.showAllowed, 1);
    EXPECT_EQ(fields->contentView, nullptr);
    EXPECT_EQ(Send(window, msgIsFloatingWindow), 1);
    // The content rectangle is measured from the port's edges: 17 high, from 32 to 49, and 20
    // narrower than the port, 15 at the left and 5 at the right.
    const CoordRect port = RecordOf(window)->port.portRect;
    EXPECT_EQ(fields->contentRect.top, port.top + 32);
    EXPECT_EQ(fields->contentRect.bottom, port.top + 49);
    EXPECT_EQ(fields->contentRect.left, port.left + 15);
    EXPECT_EQ(fields->contentRect.right, port.right - 5);
}

TEST_F(MessageWindowTest, DrawsItsStripWithTheChosenToolPressed) {
    ObjectHandle window = MakeShown();
    WindowPortRecord* record = RecordOf(window);
    CoordRect whole = record->port.portRect;
    Send(window, msgRedrawArea, &whole, nullptr);
    // Cell 0 (the browse tool, chosen) is drawn pressed, cell 1 raised: the
    // raised box's top-left inside edge is lighter than the pressed one's.
    const std::string browse = PictureOf(record, CoordRect{2, 13, 27, 38});
    // The cells lie 24 apart but are compared 25 wide, so the column at 37 belongs to both
    // pictures.
    const std::string information = PictureOf(record, CoordRect{2, 37, 27, 62});
    EXPECT_NE(browse, information);
    ExpectGoldenImage("tests/shell/golden", "MessageWindowStripWithBrowseChosen", Capture(record, 160, 55));

    // Choosing another tool draws the browse cell as cell 1 is drawn; the
    // window commits its changes with the application's tool mode.
    gToolMode = 2;
    // gToolMode is changed along with the strip tool; otherwise the window would take the
    // application's old mode back when it commits the change.
    Send(window, msgSetStripTool, 2);
    EXPECT_EQ(MessageWindowOf(window)->tool, 2);
    Send(window, msgRedrawArea, &whole, nullptr);
    // Both areas start one column further in than the ones above, at 14 and 38, which leaves out
    // the edge at 13 and 37.
    EXPECT_EQ(PictureOf(record, CoordRect{2, 14, 27, 38}), PictureOf(record, CoordRect{2, 38, 27, 62}));
}

TEST_F(MessageWindowTest, PressesFindTheStripCellUnderThePoint) {
    struct Row {
        int16_t h;
        int16_t v;
        uint8_t tracking;
        int16_t pressedCell;
    };
    // The borders fit cells 24 wide counted from 13: 36 - 13 = 23 is still in cell 0, 37 - 13 = 24
    // begins cell 1, and 60 - 13 = 47 is its last column.
    const Row rows[] = {
        {12, 10, kTrackingNothing, 0},    // left of the strip, right of the drag bar
        {13, 10, kTrackingNothing, 0},    // the strip test starts at 14
        {14, 10, kTrackingStripCell, 0},  // cell 0
        {36, 10, kTrackingStripCell, 0},
        {37, 10, kTrackingStripCell, 1},  // cell 1
        {60, 10, kTrackingStripCell, 1},
        {40, 26, kTrackingNothing, 0},    // below the strip, above the content
    };
    ObjectHandle window = MakeShown();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.h * 100 + row.v);
        // Cleared for each row, because the presses have no release between them. The last row
        // follows a press in cell 1 and expects 0, so it must not meet the old value.
        MessageWindowOf(window)->pressedCell = 0;
        MessageWindowOf(window)->pressedHilite = 0;
        Press(window, row.h, row.v);
        EXPECT_EQ(MessageWindowOf(window)->tracking, row.tracking);
        EXPECT_EQ(MessageWindowOf(window)->pressedCell, row.pressedCell);
        EXPECT_EQ(MessageWindowOf(window)->pressedHilite, row.tracking == kTrackingStripCell ? 1 : 0);
    }
}

// The pointer and button follow input fed to the screen's backend.
class MessageWindowDragging : public MessageWindowTest {
protected:
    void SetUp() override {
        // The backends stay in a static list, so the plain pointers to them remain valid after the
        // test that made them. The screen backend is set before the base set-up runs, which then
        // already finds it.
        static std::vector<std::unique_ptr<test_backend::FakeBackend>> screens;
        screens.push_back(std::make_unique<test_backend::FakeBackend>(640, 480, 8));
        device = screens.back().get();
        screenBackend = device;
        MessageWindowTest::SetUp();
    }
    // Puts the event at the end of the backend's input queue, where it waits until the input is
    // read. Moves carry button 0, presses and releases button 1.
    void Feed(backend::InputKind kind, POINT at) {
        backend::InputEvent event;
        event.kind = kind;
        event.x = at.x;
        event.y = at.y;
        event.button = kind == backend::InputKind::MouseMove ? 0 : 1;
        device->input.push_back(event);
    }
    test_backend::FakeBackend* device = nullptr;
};

TEST_F(MessageWindowDragging, APressOnTheDragBarDragsTheWindowUpOrDownOnly) {
    ObjectHandle window = MakeShown();
    WindowPortRecord* record = RecordOf(window);
    RECT before;
    GetWindowRect(record->frameWindow, &before);
    POINT at{9, 20};  // the drag bar reaches h 9
    ClientToScreen(record->clientWindow, &at);
    Feed(backend::InputKind::MouseDown, at);
    Feed(backend::InputKind::MouseMove, POINT{at.x + 7, at.y + 12});
    Feed(backend::InputKind::MouseUp, POINT{at.x + 7, at.y + 30});
    MSG press;
    // Taking the button press out of the queue makes the button count as down, and leaves the move
    // and the release for the drag to follow.
    ASSERT_TRUE(PeekMessage(&press, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    Press(window, 9, 20);
    EXPECT_EQ(MessageWindowOf(window)->tracking, kTrackingNothing);
    RECT after;
    GetWindowRect(record->frameWindow, &after);
    // The release point decides: the window ends 30 lower, not 12 as at the move between, and the
    // 7 to the right are ignored.
    EXPECT_EQ(after.top, before.top + 30);
    EXPECT_EQ(after.left, before.left);
}

TEST_F(MessageWindowTest, RefusesTheCardCellWithoutTheScriptingLevel) {
    // The player refuses level 5 to the user: cell 2 does nothing.
    ObjectHandle window = MakeShown();
    // 70 - 13 = 57 lies in the third cell, number 2.
    Press(window, 70, 10);
    EXPECT_EQ(MessageWindowOf(window)->tracking, kTrackingNothing);
    Release(window, 70, 10);
    EXPECT_TRUE(gEditBackgroundsSet.empty());
}

TEST_F(MessageWindowTest, ReleasingTheBrowseCellChoosesTheBrowseTool) {
    ObjectHandle window = MakeShown();
    // The strip starts in another mode, so that the return to kStripAllKinds below is an effect of
    // the release.
    Send(window, msgSetStripMode, -1);
    Press(window, 20, 10);
    Release(window, 20, 10);
    EXPECT_EQ(gToolModesSet, std::vector<intptr_t>{1});
    EXPECT_EQ(MessageWindowOf(window)->stripMode, kStripAllKinds);
    EXPECT_EQ(MessageWindowOf(window)->pressedHilite, 0);
}

TEST_F(MessageWindowTest, ReleasingAwayFromThePressedCellDoesNothing) {
    ObjectHandle window = MakeShown();
    Press(window, 20, 10);
    CoordPoint away{10, 50};
    // The point is h 50, v 10, inside cell 1. Leaving the pressed cell takes its highlight away,
    // and the release there chooses neither cell.
    Send(window, msgMouseStillDown, &away, &away, 0);
    EXPECT_EQ(MessageWindowOf(window)->pressedHilite, 0);
    Release(window, 50, 10);
    EXPECT_TRUE(gToolModesSet.empty());
}

TEST_F(MessageWindowTest, PressesInTheContentReachTheContentView) {
    ObjectHandle window = MakeShown();
    ObjectHandle view = Keep(NewObject(kTestViewClassCode));
    Send(window, msgSetMessageContent, view);
    CoordRect viewRect{};
    Send(view, msgGetRect, &viewRect);
    EXPECT_TRUE(RectsEqual(viewRect, MessageWindowOf(window)->contentRect));
    EXPECT_EQ(Send(view, msgGetOwner), reinterpret_cast<intptr_t>(window));
    // Drops what the view heard while it was being installed, so the counts below belong to the
    // press and the release.
    HeardLog().clear();
    Press(window, 40, 40);
    EXPECT_EQ(MessageWindowOf(window)->tracking, kTrackingContent);
    ASSERT_EQ(HeardOf(msgMouseDown).size(), 1u);
    Release(window, 40, 40);
    ASSERT_EQ(HeardOf(msgMouseUp).size(), 1u);
    EXPECT_EQ(HeardOf(msgMouseUp)[0].receiver, view);

    // A new rectangle moves the content view with the window's bottom.
    CoordRect narrower{0, 0, kMessageWindowHeight, 300};
    Send(window, msgSetRect, &narrower);
    Send(view, msgGetRect, &viewRect);
    EXPECT_EQ(viewRect.right, RecordOf(window)->port.portRect.right - 5);
    Send(window, msgSetMessageContent, nullptr);
}

TEST_F(MessageWindowTest, FollowsTheApplicationsToolModeAndStaysShownOnOtherChanges) {
    ObjectHandle window = MakeShown();
    gToolMode = 3;
    // The notice names the message that changed, not the new value; the window gets the 3 by
    // asking the application.
    Send(window, msgChangeNotice, ApplicationObject(), kPropertyChangeCode, msgSetToolMode);
    EXPECT_EQ(MessageWindowOf(window)->tool, 3);
    EXPECT_NE(RecordOf(window)->visible, 0);
    // A change from another sender applies the visibility: a shown window
    // stays shown, one made invisible or kept from showing is hidden.
    Send(window, msgChangeNotice, window, kPropertyChangeCode, 0);
    EXPECT_NE(RecordOf(window)->visible, 0);
    Send(window, msgSetWindowSuppressed, 1);
    Send(window, msgChangeNotice, window, kPropertyChangeCode, 0);
    EXPECT_EQ(RecordOf(window)->visible, 0);
    // Lifting the suppression shows the window again at once, with no notice needed.
    Send(window, msgSetWindowSuppressed, 0);
    EXPECT_NE(RecordOf(window)->visible, 0);
    Send(window, msgSetVisible, 0);
    Send(window, msgChangeNotice, window, kPropertyChangeCode, 0);
    EXPECT_EQ(RecordOf(window)->visible, 0);
}

TEST_F(MessageWindowTest, RefersToAPartAndLetsItGo) {
    ObjectHandle window = MakeShown();
    ObjectHandle part = Keep(NewObject(kTestViewClassCode));
    // A mode other than the default is set first, so that letting the part go can be seen to
    // restore kStripAllKinds.
    Send(window, msgSetStripMode, -2);
    Send(window, msgSetReferencedPart, part);
    EXPECT_EQ(MessageWindowOf(window)->partAreaHidden, 0);
    EXPECT_EQ(IsMessageWindowPart(part), nullptr);  // no message window object yet
    // A part counts as the message window's only while that window is also registered as the
    // message window object.
    SetMessageWindowObject(window);
    EXPECT_EQ(IsMessageWindowPart(part), window);
    Send(window, msgSetReferencedPart, nullptr);
    EXPECT_EQ(MessageWindowOf(window)->partAreaHidden, 1);
    EXPECT_EQ(MessageWindowOf(window)->stripMode, kStripAllKinds);
    EXPECT_EQ(IsMessageWindowPart(part), nullptr);
}

// The document model's part-making service, as the double click asks it.
std::vector<ClassRecord*> gPartKindsMade;
// Logs the requested class and returns null, so the test sees the request without a part being
// made.
ObjectHandle RecordPartOfKind(ObjectHandle, ClassRecord* classRecord) {
    gPartKindsMade.push_back(classRecord);
    return nullptr;
}
QRV_METHOD(AnswerScriptingLevel) { return 5; }
QRV_METHOD(AnswerKindNumber) { return 7; }
// A length byte followed by six letters. The literal is split because the b of "button" is a hex
// digit and would otherwise be read as part of the \x06 escape.
const uint8_t kKindName[] =
    "\x06"
    "button";

TEST_F(MessageWindowTest, ADoubleClickOnAKindCellAsksForAPartOfThatKind) {
    InitKindTables();
    ClassRecord* kind = CreateClass(FourCharCode("+KND"), kRootClassCode, sizeof(ClassRecord) + sizeof(PartClassData),
                                    4, sizeof(RootHeader));
    ASSERT_NE(kind, nullptr);
    PartClassDataOf(kind)->scriptName = kKindName;
    PartClassDataOf(kind)->displayName = kKindName;
    ASSERT_TRUE(AddMethod(kind, msgGetClassNumber, AnswerKindNumber));
    // The name is added before the layer kind table is built, which is what gives the new kind its
    // place there: index 1 of 2.
    ASSERT_GE(AddPluginClassName(kKindName, kind), 0);
    BuildLayerKindTable();
    ASSERT_EQ(LayerKindCount(), 2);
    AddMethod(HeaderOf(ApplicationObject())->classRecord, msgGetUserLevel, AnswerScriptingLevel);
    gPartKindsMade.clear();
    InstallStackServices(StackServices{.createPartOfKind = RecordPartOfKind});
    ObjectHandle window = MakeShown();
    Send(window, msgSetStripMode, kStripAllKinds);
    // Cell 4, the kind of index 1: past the two gaps.
    const int16_t h = 13 + 24 * 4 + 8 + 10;
    // h comes to 13 + 96 + 8 + 10 = 127. The application answers level 5 throughout, yet the
    // double click makes a part only while this flag is set, as the last press shows.
    SetScriptRunningFlag(1);
    Press(window, h, 10, 1);
    EXPECT_TRUE(gPartKindsMade.empty());
    Press(window, h, 10, 2);
    SetScriptRunningFlag(0);
    EXPECT_EQ(gPartKindsMade, std::vector<ClassRecord*>{kind});
    // Without the scripting level the double click makes nothing.
    Press(window, h, 10, 2);
    EXPECT_EQ(gPartKindsMade.size(), 1u);
}

TEST_F(MessageWindowTest, ADisposedWindowIsNoLongerTheMessageWindowObject) {
    // Made without Keep, because the test disposes the window itself.
    ObjectHandle window = NewObject(kMessageWindowClassCode);
    ASSERT_NE(window, nullptr);
    SetMessageWindowObject(window);
    Send(window, msgDispose);
    EXPECT_EQ(MessageWindowObjectHandle(), nullptr);
    FitMessageWindowToScreen();  // nothing to fit
}

ObjectHandle gHolder = nullptr;
// Reads gHolder at the time of the call, so setting it to null at once means that nothing holds
// the selection.
ObjectHandle HeldByTest() { return gHolder; }
std::vector<ObjectHandle> gFinishedLayers;
void RecordFinishedLayer(ObjectHandle layer) { gFinishedLayers.push_back(layer); }

TEST_F(MessageWindowTest, AClickInTheContentFinishesPaintTextBeingTypedWhenNoPartIsSelected) {
    ObjectHandle window = MakeShown();
    // A bare event handler is enough here: the holder needs the paint text class code and an
    // owner, nothing more.
    ASSERT_NE(
        CreateClass(kPaintTextClassCode, kEventHandlerClassCode, sizeof(ClassRecord), 4, sizeof(EventHandlerObject)),
        nullptr);
    ObjectHandle layer = Keep(NewObject(kTestViewClassCode));
    ObjectHandle text = Keep(NewObject(kPaintTextClassCode));
    // The owner is the layer that has to be finished. The service is expected to receive it, and
    // not the text object that holds the selection.
    EventHandlerOf(text)->owner = layer;
    gHolder = text;
    gFinishedLayers.clear();
    StackServices stack{};
    stack.getSelectionHolder = HeldByTest;
    InstallStackServices(stack);
    PaintServices paint{};
    paint.finishLayerPaintText = RecordFinishedLayer;
    InstallPaintServices(paint);
    const CoordRect content = MessageWindowOf(window)->contentRect;
    // Two in from the top left corner of the content rectangle, in window coordinates. The window
    // has no content view here, so the press concerns the window alone.
    Press(window, static_cast<int16_t>(content.left + 2), static_cast<int16_t>(content.top + 2));
    // Holder and services are put back to harmless ones before the assertions, because a failing
    // ASSERT leaves the test at once and would skip any later clean-up.
    gHolder = nullptr;
    paint.finishLayerPaintText = [](ObjectHandle) {};
    InstallPaintServices(paint);
    stack.getSelectionHolder = [] { return static_cast<ObjectHandle>(nullptr); };
    InstallStackServices(stack);
    ASSERT_EQ(gFinishedLayers.size(), 1u);
    EXPECT_EQ(gFinishedLayers[0], layer);
}

}  // namespace
}  // namespace window_test
