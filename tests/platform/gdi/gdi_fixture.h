// tests/platform/gdi/gdi_fixture.h: a screen of its own for GDI tests, and
// small helpers that read pixels back as text pictures.
#pragma once
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/window_dc.h"
#include "tests/fake_backend.h"

namespace gdi_test {

using test_backend::FakeBackend;

// Binds a new screen to GDI for the rest of the test (and leaves it bound),
// recording what GDI reports.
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
