// tests/platform/gdi/png_fixture.cpp: see png_fixture.h.
#include "tests/platform/gdi/png_fixture.h"

#include "platform/backend/png_image.h"
#include "tests/golden_image.h"


namespace gdi_test {

namespace {
// Carries test images between three layouts: 0x00RRGGBB pixels in memory, the backend's byte
// triples with red first, and the bottom-up rows that GetDIBits fills with blue first. Images
// bound for a PNG file or a golden comparison pass through ToRgb, while ReadPng packs the triples
// back into pixels. The top byte of a pixel is dropped on the way out and comes back as zero.
backend::RgbImage ToRgb(const Image& image) {
    backend::RgbImage rgb{image.width, image.height, {}};
    rgb.rgb.reserve(image.pixels.size() * 3);
    for (uint32_t p : image.pixels) {
        rgb.rgb.push_back(static_cast<uint8_t>(p >> 16));
        rgb.rgb.push_back(static_cast<uint8_t>(p >> 8));
        rgb.rgb.push_back(static_cast<uint8_t>(p));
    }
    return rgb;
}
}  // namespace

bool WritePng(const std::string& path, const Image& image) {
    std::string error;
    return backend::WritePng(path, ToRgb(image), error);
}

bool ReadPng(const std::string& path, Image& image) {
    backend::RgbImage rgb;
    std::string error;
    // A failed read returns before image is touched, so the caller keeps its old contents.
    if (!backend::ReadPng(path, rgb, error)) return false;
    image.width = rgb.width;
    image.height = rgb.height;
    image.pixels.resize(static_cast<size_t>(rgb.width) * rgb.height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = static_cast<uint32_t>(rgb.rgb[3 * i] << 16 | rgb.rgb[3 * i + 1] << 8 | rgb.rgb[3 * i + 2]);
    }
    return true;
}

Image CaptureBitmap(HDC dc, HBITMAP bitmap) {
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    Image image;
    image.width = info.bmWidth;
    image.height = info.bmHeight;
    BITMAPINFO header{};
    // A positive height asks for bottom-up rows, which the copy loop below relies on.
    header.bmiHeader = BITMAPINFOHEADER{40, info.bmWidth, info.bmHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    // DIB rows are padded to four bytes: a width of 3 needs 72 bits, which gives a stride of 12
    // bytes with 9 in use.
    int stride = ((info.bmWidth * 24 + 31) / 32) * 4;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * info.bmHeight);
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), rows.data(), &header, DIB_RGB_COLORS);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        // Turns the rows over: with a height of 4, y = 0 reads stored row 3, the top of the
        // picture.
        const uint8_t* row = rows.data() + static_cast<ptrdiff_t>(image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x) {
            image.pixels[static_cast<size_t>(y * image.width + x)] =
                static_cast<uint32_t>(row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x]);
        }
    }
    return image;
}

void ExpectGolden(const std::string& name, const Image& image) {
    ExpectGoldenImage("tests/platform/gdi/golden", name, ToRgb(image));
}

}  // namespace gdi_test
