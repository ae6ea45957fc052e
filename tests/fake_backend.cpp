// tests/fake_backend.cpp: see fake_backend.h.
#include "tests/fake_backend.h"

#include <utility>

namespace test_backend {

// Keeps a screen in memory and plays back what a test has queued, input events and steps alike,
// oldest first. PollInput passes each event it takes to Follow while isFollowingInput is set, so
// PointerState reflects the events already taken, not those still waiting.
FakeBackend::FakeBackend(int width, int height, int bitsPerPixel) {
    screen.width = width;
    screen.height = height;
    screen.bitsPerPixel = bitsPerPixel;
    // Rows are padded to 4 bytes, as a DIB's are.
    screen.pitch = (width * bitsPerPixel / 8 + 3) & ~3;
    // A 5 x 2 screen at 8 bits gets rows of 8 bytes, so 16 zeroed bytes in all.
    screen.pixels.assign(static_cast<size_t>(screen.pitch) * height, 0);
}

void FakeBackend::ScreenChanged(int left, int top, int right, int bottom) {
    if (isRecording) changes.push_back(RECT{left, top, right, bottom});
}

bool FakeBackend::PollInput(backend::InputEvent& event) {
    if (input.empty()) return false;
    event = input.front();
    input.pop_front();
    if (isFollowingInput) Follow(event);
    return true;
}

void FakeBackend::PointerState(int& x, int& y, uint32_t& held) {
    x = pointerX;
    y = pointerY;
    held = buttons;
}

void FakeBackend::Follow(const backend::InputEvent& event) {
    bool isMouse = event.kind == backend::InputKind::MouseMove || event.kind == backend::InputKind::MouseDown ||
                   event.kind == backend::InputKind::MouseUp;
    if (!isMouse) return;
    pointerX = event.x;
    pointerY = event.y;
    // Button 3 gives bit 2, value 4; a number outside 1 to 3 gives 0 and leaves the held buttons
    // alone.
    uint32_t bit = event.button >= 1 && event.button <= 3 ? 1u << (event.button - 1) : 0;
    if (event.kind == backend::InputKind::MouseDown) buttons |= bit;
    if (event.kind == backend::InputKind::MouseUp) buttons &= ~bit;
}

bool FakeBackend::RunStep() {
    if (steps.empty()) return false;
    // Taken off the queue before it runs, so a step may itself add steps or call RunStep.
    std::function<void()> step = std::move(steps.front());
    steps.pop_front();
    step();
    return true;
}

}  // namespace test_backend
