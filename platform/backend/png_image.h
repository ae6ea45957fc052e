// platform/backend/png_image.h: RGB pictures to and from PNG files, for the
// headless snapshots and for golden-image tests.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace backend {

// Rows top-down, 3 bytes a pixel (red, green, blue), no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// The screen as it looks (8-bit pixels through the palette).
RgbImage ScreenToRgb(const ScreenSurface& screen);

// Writes an 8-bit-a-channel RGB PNG. False, with a line in error, on failure.
bool WritePng(const std::string& path, const RgbImage& image, std::string& error);
// Reads any PNG as RGB (alpha dropped, grey and palettes expanded). False,
// with a line in error, when the file is missing or not a PNG.
bool ReadPng(const std::string& path, RgbImage& image, std::string& error);

}  // namespace backend
