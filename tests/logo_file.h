// tests/logo_file.h: the program's logo as the build takes it, read straight
// from resources/qrvplay/logo.bmp (4 bits a pixel, rows bottom first), so
// that a picture on the screen can be checked against the file.
#pragma once
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct LogoFile {
    int width = 0;  // 0 when the file is missing or not 4 bits a pixel
    int height = 0;
    std::vector<unsigned> colors;  // 0xRRGGBB, top row first
    unsigned At(int x, int y) const { return colors[static_cast<size_t>(y * width + x)]; }
};

inline LogoFile ReadLogoFile() {
    std::ifstream file(std::string(QRV_SOURCE_DIR) + "/resources/qrvplay/logo.bmp", std::ios::binary);
    std::vector<uint8_t> bmp((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto le = [&](size_t at, int count) {
        uint32_t value = 0;
        for (int i = count - 1; i >= 0; --i) value = value << 8 | bmp[at + static_cast<size_t>(i)];
        return value;
    };
    LogoFile logo;
    if (bmp.size() < 54 + 64 || le(14, 4) != 40 || le(28, 2) != 4) return logo;
    const int width = static_cast<int>(le(18, 4));
    const int height = static_cast<int>(le(22, 4));
    const size_t rowsAt = le(10, 4);
    const size_t stride = static_cast<size_t>((width * 4 + 31) / 32 * 4);
    if (width <= 0 || height <= 0 || rowsAt + stride * static_cast<size_t>(height) > bmp.size()) return logo;
    for (int y = 0; y < height; ++y) {
        const size_t row = rowsAt + stride * static_cast<size_t>(height - 1 - y);
        for (int x = 0; x < width; ++x) {
            const uint8_t pair = bmp[row + static_cast<size_t>(x / 2)];
            const size_t entry = 54 + 4 * static_cast<size_t>(x % 2 == 0 ? pair >> 4 : pair & 15);
            logo.colors.push_back(le(entry, 3));  // blue, green, red: read as 0xRRGGBB
        }
    }
    logo.width = width;
    logo.height = height;
    return logo;
}
