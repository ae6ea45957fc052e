// tests/platform/gdi/png_fixture.cpp: see png_fixture.h.
#include "tests/platform/gdi/png_fixture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace gdi_test {

bool WritePng(const std::string& path, const Image& image) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(image.width) * 3);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t p = image.pixels[static_cast<size_t>(y * image.width + x)];
            row[static_cast<size_t>(3 * x)] = static_cast<png_byte>(p >> 16);
            row[static_cast<size_t>(3 * x + 1)] = static_cast<png_byte>(p >> 8);
            row[static_cast<size_t>(3 * x + 2)] = static_cast<png_byte>(p);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

bool ReadPng(const std::string& path, Image& image) {
    png_image reader{};
    reader.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&reader, path.c_str())) return false;
    reader.format = PNG_FORMAT_RGB;
    std::vector<png_byte> buffer(PNG_IMAGE_SIZE(reader));
    if (!png_image_finish_read(&reader, nullptr, buffer.data(), 0, nullptr)) return false;
    image.width = static_cast<int>(reader.width);
    image.height = static_cast<int>(reader.height);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = static_cast<uint32_t>(buffer[3 * i] << 16 | buffer[3 * i + 1] << 8 | buffer[3 * i + 2]);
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
    header.bmiHeader = BITMAPINFOHEADER{40, info.bmWidth, info.bmHeight, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    int stride = ((info.bmWidth * 24 + 31) / 32) * 4;
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * info.bmHeight);
    GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), rows.data(), &header, DIB_RGB_COLORS);
    image.pixels.resize(static_cast<size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const uint8_t* row = rows.data() + static_cast<ptrdiff_t>(image.height - 1 - y) * stride;
        for (int x = 0; x < image.width; ++x) {
            image.pixels[static_cast<size_t>(y * image.width + x)] =
                static_cast<uint32_t>(row[3 * x + 2] << 16 | row[3 * x + 1] << 8 | row[3 * x]);
        }
    }
    return image;
}

std::string CompareWithGolden(const std::string& name, const Image& image) {
    std::string golden = std::string(QRV_SOURCE_DIR) + "/tests/platform/gdi/golden/" + name + ".png";
    const char* update = std::getenv("QRV_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        return WritePng(golden, image) ? std::string() : "cannot write " + golden;
    }
    std::string outDir = std::string(QRV_BINARY_DIR) + "/gdi_golden";
    std::filesystem::create_directories(outDir);
    Image expected;
    bool haveGolden = ReadPng(golden, expected);
    int differences = 0;
    Image diff = image;
    if (haveGolden && expected.width == image.width && expected.height == image.height) {
        for (size_t i = 0; i < image.pixels.size(); ++i) {
            bool same = image.pixels[i] == expected.pixels[i];
            differences += same ? 0 : 1;
            diff.pixels[i] = same ? 0xFFFFFF : 0xFF0000;
        }
        if (differences == 0) return std::string();
    }
    WritePng(outDir + "/" + name + ".actual.png", image);
    if (haveGolden) WritePng(outDir + "/" + name + ".diff.png", diff);
    if (!haveGolden) return "no golden image " + golden + "; actual in " + outDir;
    if (expected.width != image.width || expected.height != image.height) return "golden size differs: " + golden;
    return std::to_string(differences) + " pixels differ from " + golden + "; see " + outDir;
}

}  // namespace gdi_test
