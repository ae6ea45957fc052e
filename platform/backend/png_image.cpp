// platform/backend/png_image.cpp: PNG through libpng's simplified API, which
// reports errors in its control record instead of by longjmp.
#include "platform/backend/png_image.h"

#include <png.h>

#include "platform/backend/backend_internal.h"

namespace backend {

namespace {
// Sides up to and including this length are accepted. ReadPng checks it once the header is known
// and before it allocates the pixels.
constexpr png_uint_32 kMaxPngSide = 2 * kMaxScreenSide;
}  // namespace

// ScreenPixelRgb settles the pixel depth, so 8-bit and 24-bit screens both come out as packed red,
// green, blue; the padding that pitch adds to a row is left behind.
RgbImage ScreenToRgb(const ScreenSurface& screen) {
    RgbImage image;
    image.width = screen.width;
    image.height = screen.height;
    image.rgb.resize(static_cast<size_t>(screen.width) * screen.height * 3);
    uint8_t* out = image.rgb.data();
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            uint32_t rgb = ScreenPixelRgb(screen, x, y);
            *out++ = static_cast<uint8_t>(rgb >> 16);
            *out++ = static_cast<uint8_t>(rgb >> 8);
            *out++ = static_cast<uint8_t>(rgb);
        }
    }
    return image;
}

bool WritePng(const std::string& path, const RgbImage& image, std::string& error) {
    // The sign tests come first, as a negative side cast to size_t would become huge. libpng is
    // given no buffer length, so this size check is what keeps it from reading past the vector: a
    // 2x2 picture must hold exactly 12 bytes.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgb.size() != static_cast<size_t>(image.width) * image.height * 3) {
        error = "cannot write " + path + ": the picture's size does not match its pixels";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGB;
    // The first 0 asks for no conversion to 8 bits, the second lets libpng work out the stride of
    // unpadded rows, and nullptr means no colour map.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr)) {
        error = "cannot write " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    return true;
}

bool ReadPng(const std::string& path, RgbImage& image, std::string& error) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = "cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // A larger picture than any screen is damage, not something to allocate.
    if (png.width > kMaxPngSide || png.height > kMaxPngSide) {
        error = "cannot read " + path + ": the picture is larger than " + std::to_string(kMaxPngSide) + " pixels a side";
        png_image_free(&png);
        return false;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(png));
    // Transparent pixels are composed over black.
    png_color black{0, 0, 0};
    if (!png_image_finish_read(&png, &black, rgb.data(), 0, nullptr)) {
        error = "cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    // The caller's picture is touched only from here on, so a failed read leaves it as it was.
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb = std::move(rgb);
    return true;
}

}  // namespace backend
