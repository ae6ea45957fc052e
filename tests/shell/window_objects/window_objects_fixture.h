// tests/shell/window_objects/window_objects_fixture.h: the window objects, frames, scroll
// bars and labels registered over a started window manager with its frame
// window; an application object whose settings a test sets; a document model
// whose current card, card window, frame and close messages a test scripts;
// views that log what they are sent and paint what they are asked to draw;
// and pictures of a window's pixels.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/shell.h"
#include "tests/shell/windows/windows_fixture.h"

namespace window_test {

// What the test application object answers and was told.
struct ApplicationState {
    int lockScreen = 0;
    int centeredWindow = 0;
    int windowColor = 0;
    int textArrows = 0;
    int rulersShown = 0;
    int saveAllCount = 0;
    std::vector<intptr_t> textArrowsSet;
    std::vector<intptr_t> rulersShownSet;
};
ApplicationState& Application();

// The document model as the tests script it.
struct DocumentScene {
    ObjectHandle card = nullptr;
    ObjectHandle cardWindow = nullptr;
    ObjectHandle cardFrame = nullptr;
    ObjectHandle eventTarget = nullptr;  // what keys are sent to first
    // The answers SendCloseMessages gives, in turn; -2 when they run out.
    std::vector<int16_t> closeAnswers;
    struct CloseCall {
        int16_t level;
        CardPositionRecord from;
        CardPositionRecord to;
    };
    std::vector<CloseCall> closeCalls;
    std::vector<std::string> steps;  // "go 4", "purge parts 1", "purge stacks 1", "title"
};
DocumentScene& Scene();

// A message a logging object got, with the rectangle or point its first
// argument addresses.
struct Heard {
    ObjectHandle receiver;
    Selector selector;
    intptr_t args[4];
    CoordRect rect;
    CoordPoint point;
};
std::vector<Heard>& HeardLog();
std::vector<Heard> HeardOf(Selector selector);

// 'TVEW', a view ('REVH') that logs msgDraw, msgMouse*, msgChangeNotice,
// msgAdjustCursor, msgActivate and msgObjectEvent and paints each area it is
// asked to draw in black; it answers msgGetFocusPoint with FocusPoint() when
// that is set and msgGetName with the name in Name().
constexpr uint32_t kTestViewClassCode = FourCharCode("TVEW");
// 'TOWN', an event handler at the top of an owner chain that logs the
// drawing notices and answers msgGetWindow with itself, msgGetMouseLocation
// with MouseLocation(), msgGetName with Name() and msgGetStyle with
// OwnerStyle(); it answers msgGetLabelRect with LabelRect() when set.
constexpr uint32_t kTestOwnerClassCode = FourCharCode("TOWN");
// 'TOWL', the same without msgGetLabelRect.
constexpr uint32_t kTestPlainOwnerClassCode = FourCharCode("TOWL");
CoordPoint& FocusPoint();
bool& HasFocusPoint();
std::string& Name();
CoordPoint& MouseLocation();
CoordRect& LabelRect();
intptr_t& OwnerStyle();

class WindowObjectTest : public WindowManagerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // An object of the class, disposed at the end of the test.
    ObjectHandle Make(uint32_t classCode);
    // Keeps an object made elsewhere for disposal at the end of the test.
    ObjectHandle Keep(ObjectHandle object);
    // A document window with its window made and a test view as content.
    ObjectHandle MakeDocumentWindow(ObjectHandle* content);

    static WindowPortRecord* RecordOf(ObjectHandle window) {
        return reinterpret_cast<WindowPortRecord*>(Send(window, msgGetWindowRecord));
    }
    // Rows of the window's client pixels from (0, 0): '#' black, '.' white,
    // 'l' light grey, 'd' dark grey, 'r' red, 'o' any other colour.
    static std::string Picture(WindowPortRecord* record, int width, int height);
    static std::string PictureOf(WindowPortRecord* record, CoordRect rect);
    // Fills the client area with the colour straight through the platform.
    static void Fill(WindowPortRecord* record, COLORREF color);

    WindowPortRecord* frameWindow = nullptr;
    std::vector<ObjectHandle> made;
};

}  // namespace window_test
