// tests/shell/dialogs/dialogs_fixture.cpp: see dialogs_fixture.h.
#include "tests/shell/dialogs/dialogs_fixture.h"

#include <memory>

#include "platform/kernel/kernel.h"
#include "platform/user/user_internal.h"

namespace dialogs_test {

namespace {
// A program that waits this long with nothing left to do gets a Quit, so
// that a test fails instead of hanging.
constexpr uint32_t kQuitAfterIdleMs = 10 * 60 * 1000;

// Fills in button 1 for presses and releases; Move sets it back to 0, as no button changes then.
backend::InputEvent MouseEvent(backend::InputKind kind, int x, int y) {
    backend::InputEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.button = 1;
    return event;
}
}  // namespace

// The first byte is the length and the characters follow it, so a text may hold zero bytes.
std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

bool TimedBackend::PollInput(backend::InputEvent& event) {
    // An event is ready once the clock equals its time: one due at 120 is refused at 119, and that
    // refusal moves the clock to 120 for the next poll.
    if (events_.empty() || events_.front().atMs > ClockNowMs()) {
        AdvanceVirtualClock(1);
        return false;
    }
    event = events_.front().event;
    events_.pop_front();
    Follow(event);
    // Only waiting without any input counts towards the idle limit, so each event handed over
    // starts it again.
    idleMs_ = 0;
    return true;
}

void TimedBackend::WaitForInput(uint32_t maxMs) {
    uint32_t now = ClockNowMs();
    if (!events_.empty()) {
        uint32_t due = events_.front().atMs;
        // Moves to the next event but no further than the caller allows: at 100 with an event due
        // at 130, a wait of 50 moves 30 and a wait of 10 moves 10. An event already due moves
        // nothing, as the unsigned difference would wrap round.
        AdvanceVirtualClock(due > now ? std::min(due - now, maxMs) : 0);
        return;
    }
    // A step may queue input at the current time, so the clock stays where it is and the program
    // looks again.
    if (RunStep()) return;
    AdvanceVirtualClock(maxMs);
    idleMs_ += maxMs;
    if (idleMs_ > kQuitAfterIdleMs) {
        ADD_FAILURE() << "the input ran out while the program waits for more";
        backend::InputEvent quit;
        quit.kind = backend::InputKind::Quit;
        // Queued for the present moment, so the next poll hands it over.
        events_.push_back({ClockNowMs(), quit});
        idleMs_ = 0;
    }
}

// Events are appended without sorting and only the front one is looked at, so they must be queued
// in order of time; an early one behind a late one would wait for it.
void TimedBackend::Queue(uint32_t atMs, const backend::InputEvent& event) { events_.push_back({atMs, event}); }

void DialogsTest::SetUp() {
    // Kept for the process: DCs of earlier tests may still name a screen.
    static std::vector<std::unique_ptr<TimedBackend>> devices;
    devices.push_back(std::make_unique<TimedBackend>(640, 480));
    device = devices.back().get();
    screenBackend = device;
    WindowManagerTest::SetUp();
    FontStartup();
    ASSERT_TRUE(InitEventQueue());
    SetMouseButtonsSwapped(0);
    ResumeMainLoop();
    // Read last, so the first input is timed from the end of the set-up.
    lastQueuedMs_ = ClockNowMs();
}

void DialogsTest::TearDown() {
    FontShutdown();
    WindowManagerTest::TearDown();
    DisposeEventQueue();
}

// Keeps queue times from running backwards. With the clock at 100 and the last input at 80, a
// delay of 50 gives 150; a delay of 0 after that gives 150 again, and the queue keeps the two in
// order.
uint32_t DialogsTest::QueueTime(uint32_t afterMs) {
    uint32_t now = ClockNowMs();
    if (lastQueuedMs_ < now) lastQueuedMs_ = now;
    lastQueuedMs_ += afterMs;
    return lastQueuedMs_;
}

void DialogsTest::Press(int x, int y, uint32_t afterMs) {
    device->Queue(QueueTime(afterMs), MouseEvent(backend::InputKind::MouseDown, x, y));
}

void DialogsTest::Move(int x, int y, uint32_t afterMs) {
    backend::InputEvent event = MouseEvent(backend::InputKind::MouseMove, x, y);
    event.button = 0;
    device->Queue(QueueTime(afterMs), event);
}

void DialogsTest::Release(int x, int y, uint32_t afterMs) {
    device->Queue(QueueTime(afterMs), MouseEvent(backend::InputKind::MouseUp, x, y));
}

void DialogsTest::Click(int x, int y, uint32_t afterMs) {
    Press(x, y, afterMs);
    // Due in the same millisecond as the press, but queued behind it, so the press is handed over
    // first.
    Release(x, y, 0);
}

void DialogsTest::Key(int virtualKey, uint32_t afterMs) {
    backend::InputEvent down;
    down.kind = backend::InputKind::KeyDown;
    down.virtualKey = virtualKey;
    device->Queue(QueueTime(afterMs), down);
    backend::InputEvent up = down;
    up.kind = backend::InputKind::KeyUp;
    device->Queue(QueueTime(0), up);
}

void DialogsTest::Type(const std::string& sjisText, uint32_t afterMs) {
    backend::InputEvent text;
    text.kind = backend::InputKind::Text;
    text.text = sjisText;
    device->Queue(QueueTime(afterMs), text);
}

WindowPortRecord* DialogsTest::MakeClientWindow(CoordRect rect) {
    WindowPortRecord* window = MakeWindow("Window", rect);
    if (window != nullptr) SetCurrentPort(&window->port);
    return window;
}

POINT DialogsTest::ScreenPoint(WindowPortRecord* window, int16_t h, int16_t v) {
    POINT point{h, v};
    ClientToScreen(window->clientWindow, &point);
    return point;
}

unsigned DialogsTest::Pixel(int x, int y) const {
    const backend::ScreenSurface& screen = device->Screen();
    // The screen holds palette indexes, not colours. Rows are pitch bytes apart, which need not
    // equal the width.
    return screen.palette[screen.pixels[static_cast<size_t>(y) * screen.pitch + static_cast<size_t>(x)]];
}

std::vector<std::string> DialogsTest::PixelRows(int left, int top, int width, int height) const {
    std::vector<std::string> rows;
    for (int y = top; y < top + height; ++y) {
        std::string row;
        for (int x = left; x < left + width; ++x) {
            // Only exact colours get a letter, so a shade that is off by one shows up as '?'.
            switch (Pixel(x, y)) {
            case 0xFFFFFF: row += 'W'; break;
            case 0x000000: row += 'K'; break;
            case 0x808080: row += 'G'; break;
            case 0xC0C0C0: row += 'L'; break;
            default: row += '?'; break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> DialogsTest::ClientRows(WindowPortRecord* window, int16_t left, int16_t top, int width,
                                                 int height) const {
    // Only the corner is converted, since width and height are the same in client and screen
    // pixels.
    POINT origin = ScreenPoint(window, left, top);
    return PixelRows(origin.x, origin.y, width, height);
}

backend::RgbImage DialogsTest::ScreenImage() const { return backend::ScreenToRgb(device->Screen()); }

}  // namespace dialogs_test
