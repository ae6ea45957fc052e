// tests/fake_backend.h: the backend the tests and benchmarks bind in place
// of a real one: a screen in memory of the size and depth asked for, input
// the test feeds, a pointer that the input moves, and, when asked, a record
// of the areas drawn. Time passes only where a test says so: a fixture that
// runs a clock or steps overrides PollInput and WaitForInput.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/win_types.h"

namespace test_backend {

class FakeBackend : public backend::Backend {
public:
    FakeBackend(int width, int height, int bitsPerPixel);
    const char* Name() const override { return "fake"; }
    backend::ScreenSurface& Screen() override { return screen; }
    void ScreenChanged(int left, int top, int right, int bottom) override;
    void PaletteChanged() override { ++paletteChanges; }
    // Hands over the next fed event, moving the pointer as it says when
    // isFollowingInput.
    bool PollInput(backend::InputEvent& event) override;
    void WaitForInput(uint32_t maxMs) override { (void)maxMs; }
    void PointerState(int& x, int& y, uint32_t& held) override;

    // Puts the pointer and buttons where a mouse event leaves them.
    void Follow(const backend::InputEvent& event);
    // Runs the oldest step left; false when there is none.
    bool RunStep();

    backend::ScreenSurface screen;
    std::deque<backend::InputEvent> input;
    std::deque<std::function<void()>> steps;
    bool isFollowingInput = true;
    int pointerX = 0;
    int pointerY = 0;
    uint32_t buttons = 0;  // bit 0 left, 1 right, 2 middle
    // The areas of ScreenChanged, right and bottom exclusive, while isRecording.
    bool isRecording = false;
    std::vector<RECT> changes;
    int paletteChanges = 0;
};

}  // namespace test_backend
