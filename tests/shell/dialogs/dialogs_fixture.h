// tests/shell/dialogs/dialogs_fixture.h: controls and dialogs driven as a user drives
// them, on the virtual clock. Input is queued with the time it happens; the
// backend hands an event over only when the clock has reached it, and each
// time the program looks for input and finds none the clock moves on by a
// millisecond, so that tracking loops and tick waits see time pass. Steps
// queued with Then run when the program waits with no input left (a modal
// loop is up and has drawn itself). The pointer and buttons are where the
// last event handed over put them. Pixels are read back from the screen.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/png_image.h"
#include "shell/shell.h"
#include "tests/fake_backend.h"
#include "tests/shell/windows/windows_fixture.h"

namespace dialogs_test {

class TimedBackend : public test_backend::FakeBackend {
public:
    TimedBackend(int width, int height) : FakeBackend(width, height, 8) {}
    bool PollInput(backend::InputEvent& event) override;
    void WaitForInput(uint32_t maxMs) override;

    // Queues the event at the virtual time atMs.
    void Queue(uint32_t atMs, const backend::InputEvent& event);
    bool HasInput() const { return !events_.empty(); }

private:
    struct Timed {
        uint32_t atMs;
        backend::InputEvent event;
    };
    std::deque<Timed> events_;
    uint32_t idleMs_ = 0;
};

class DialogsTest : public WindowManagerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Input in screen pixels, afterMs after the last input queued (or after
    // now, for the first).
    void Press(int x, int y, uint32_t afterMs = 0);
    void Move(int x, int y, uint32_t afterMs = 0);
    void Release(int x, int y, uint32_t afterMs = 0);
    void Click(int x, int y, uint32_t afterMs = 0);
    void Key(int virtualKey, uint32_t afterMs = 0);
    void Type(const std::string& sjisText, uint32_t afterMs = 0);
    // Runs when the program next waits with no input left.
    void Then(std::function<void()> step) { device->steps.push_back(std::move(step)); }

    // A visible window whose client area is rect (screen pixels), its port
    // current.
    WindowPortRecord* MakeClientWindow(CoordRect rect);
    // The screen point of a point in the window's client area.
    static POINT ScreenPoint(WindowPortRecord* window, int16_t h, int16_t v);

    // Screen pixels as 0xRRGGBB, and a rectangle of them as rows of
    // characters: 'W' white, 'K' black, 'G' dark grey, 'L' light grey, '?'
    // anything else.
    unsigned Pixel(int x, int y) const;
    std::vector<std::string> PixelRows(int left, int top, int width, int height) const;
    // The same inside a window's client area.
    std::vector<std::string> ClientRows(WindowPortRecord* window, int16_t left, int16_t top, int width,
                                        int height) const;
    backend::RgbImage ScreenImage() const;

    TimedBackend* device = nullptr;

private:
    uint32_t QueueTime(uint32_t afterMs);
    uint32_t lastQueuedMs_ = 0;
};

// The PascalString of a text as a vector, for comparisons.
std::string PascalText(const uint8_t* text);

}  // namespace dialogs_test
