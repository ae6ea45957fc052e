// tests/platform/gdi/gdi_fixture.h: a screen of its own for GDI tests, and
// small helpers that read pixels back as text pictures.
#pragma once
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/window_dc.h"

namespace gdi_test {

// An in-memory backend that records what GDI reports.
class FakeBackend : public backend::Backend {
public:
    FakeBackend(int width, int height, int bitsPerPixel);
    const char* Name() const override { return "fake"; }
    backend::ScreenSurface& Screen() override { return screen; }
    void ScreenChanged(int left, int top, int right, int bottom) override {
        changes.push_back(RECT{left, top, right, bottom});
    }
    void PaletteChanged() override { ++paletteChanges; }
    bool PollInput(backend::InputEvent&) override { return false; }
    void WaitForInput(uint32_t) override {}
    void PointerState(int& x, int& y, uint32_t& buttons) override { x = y = 0, buttons = 0; }

    backend::ScreenSurface screen;
    std::vector<RECT> changes;
    int paletteChanges = 0;
};

// Binds a new screen to GDI for the rest of the test (and leaves it bound).
FakeBackend& UseScreen(int width, int height, int bitsPerPixel);

// A memory DC with a new bitmap of the given depth selected, all white
// (bitmap and DC deleted by the destructor).
struct MemoryCanvas {
    MemoryCanvas(int width, int height, int bitsPerPixel);
    ~MemoryCanvas();
    MemoryCanvas(const MemoryCanvas&) = delete;
    MemoryCanvas& operator=(const MemoryCanvas&) = delete;
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HBITMAP old = nullptr;
    int width, height;
};

// Rows of the DC's device pixels in [0, width) x [0, height): '#' black, '.' white,
// and any other colour as 'o'.
std::string Picture(HDC dc, int width, int height);
// Joins rows with newlines, for readable expected pictures.
std::string Rows(std::initializer_list<const char*> rows);

}  // namespace gdi_test
