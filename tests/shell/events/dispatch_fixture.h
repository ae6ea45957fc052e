// tests/shell/events/dispatch_fixture.h: the events fixture with the window
// manager, the frame window and the event handler class, window objects of
// a test class 'WINH' in the window object's layout that own a window record
// each and log what they are sent (points, rectangles and the port current
// at the time copied), and an application object whose target a test
// chooses.
#pragma once
#include <vector>

#include "shell/events/dispatch_internal.h"
#include "tests/shell/events/events_fixture.h"

namespace shell_test {

// What a logging object was sent.
struct Received {
    ObjectHandle receiver;
    Selector selector;
    intptr_t args[4];
    CoordPoint points[2];  // what a1 and a2 point to, for the mouse selectors
    CoordRect rect;        // what a1 points to, for the drawing selectors
    GraphicsPort* port;    // current during the call
    CoordRect visible;     // the bounds of that port's visible region
};
std::vector<Received>& ReceivedLog();
// The log entries of one selector, in order.
std::vector<Received> ReceivedOf(Selector selector);

// How a test window object answers msgClose.
enum class CloseAnswer : int16_t {
    kHides,        // hides the window, as window objects do
    kRefuses,      // resumes the main loop, as a stack that will not close does
    kRefusesOnce,  // refuses, then hides when asked again
    kIgnores,      // neither
    kRaises,       // raises failure 7
};

constexpr uint32_t kTestWindowClass = FourCharCode("WINH");
// Under 'WINH', with a msgUpdateWithRect of its own.
constexpr uint32_t kUpdatingWindowClass = FourCharCode("TWUP");
// Under 'EVTH': msgGetTarget answers the object a test chose.
constexpr uint32_t kApplicationClass = FourCharCode("TAPP");
// Under 'EVTH': logs keys, menu commands and object events and passes
// nothing on; its msgGetDeleteTarget answers its deleteTarget.
constexpr uint32_t kChainEndClass = FourCharCode("TEND");

// The window object's fields, so that the window object routines read the
// record and the size limits, then the test's own.
struct TestWindowObject {
    WindowObject window;
    CloseAnswer closeAnswer;
    int16_t closeCount;
};
struct TestHandlerObject {
    EventHandlerObject handler;
    ObjectHandle chosen;  // TAPP: the target; TEND: the delete target
};

class DispatchTest : public EventsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The frame window, as the player makes it; its procedure is logged.
    WindowPortRecord* StartFrame();
    // A window object with a visible child window of the frame window, its
    // client area at rect in frame-client pixels.
    ObjectHandle MakeWindowObject(CoordRect rect, uint32_t classCode = kTestWindowClass);
    static WindowPortRecord* RecordOf(ObjectHandle windowObject);
    static TestWindowObject* WindowObjectData(ObjectHandle windowObject);
    // A plain window record, no object.
    WindowPortRecord* MakePlainWindow(CoordRect rect, bool isVisible = true);
    ObjectHandle NewHandler(uint32_t classCode);
    // A script's menu (so that preparing it leaves its items enabled) of
    // that many items, whose commands give menu events.
    static void MakeMenu(int16_t menuId, int16_t itemCount);
    // An application object whose target is the given object.
    void SetTarget(ObjectHandle target);
    // Every queued event, taken out in order.
    static std::vector<QueuedEvent> TakeQueue();
    // Forwards every waiting message; nothing else.
    static void PumpWaiting();
    // Screen pixel of a point in the window's client area.
    static POINT ScreenPointIn(WindowPortRecord* record, int x, int y);
};

}  // namespace shell_test
