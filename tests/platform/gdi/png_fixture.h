// tests/platform/gdi/png_fixture.h: golden images of GDI scenes, through
// the backend's PNG files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace gdi_test {

// Pixels as 0x00RRGGBB, rows top-down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

bool WritePng(const std::string& path, const Image& image);
bool ReadPng(const std::string& path, Image& image);
// The pixels of a DC's selected bitmap, through GetDIBits at 24 bits.
Image CaptureBitmap(HDC dc, HBITMAP bitmap);
// Compares with tests/platform/gdi/golden/<name>.png (see tests/golden_image.h).
void ExpectGolden(const std::string& name, const Image& image);

}  // namespace gdi_test
