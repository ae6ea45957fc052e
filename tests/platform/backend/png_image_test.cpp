/*
 * Checks that an RGB picture survives the trip to a PNG file and back, that bad pictures and files
 * are refused, and that a screen surface converts to such a picture. A picture holds three bytes a
 * pixel with no padding between rows, while a surface pads its rows, so the conversion test places
 * surface pixels by pitch. Files are written under the build folder and stay there after the run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/backend/backend_internal.h"
#include "platform/backend/png_image.h"

using namespace backend;

namespace {

std::string TestFile(const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(QRV_BINARY_DIR) / "tests" / "backend_png";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

}  // namespace

TEST(Png, ReadsBackEveryPixelItWrote) {
    RgbImage image;
    image.width = 37;
    image.height = 19;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The largest values are 36 * 7 = 252 and 18 * 13 = 234, so neither ramp wraps in a
            // byte. Each channel follows its own formula, which makes swapped channels or swapped
            // axes show up in the comparison.
            image.rgb.push_back(static_cast<uint8_t>(x * 7));
            image.rgb.push_back(static_cast<uint8_t>(y * 13));
            image.rgb.push_back(static_cast<uint8_t>(x ^ y));
        }
    }
    std::string path = TestFile("pattern.png");
    std::string error;
    ASSERT_TRUE(WritePng(path, image, error)) << error;
    RgbImage back;
    ASSERT_TRUE(ReadPng(path, back, error)) << error;
    EXPECT_EQ(back.width, 37);
    EXPECT_EQ(back.height, 19);
    EXPECT_EQ(back.rgb, image.rgb);
}

TEST(Png, RefusesAPictureWhosePixelsDoNotMatchItsSize) {
    RgbImage image;
    image.width = 4;
    image.height = 4;
    // 4 by 4 pixels need 48 bytes; 47 is the nearest size that is too small.
    image.rgb.resize(4 * 4 * 3 - 1);
    std::string error;
    EXPECT_FALSE(WritePng(TestFile("short.png"), image, error));
    EXPECT_NE(error.find("does not match"), std::string::npos) << error;
}

TEST(Png, SaysWhyAFileIsNotAPicture) {
    struct Row { const char* name; std::string bytes; };
    // The cut file ends two bytes into the IHDR data. Its length, 18, is given because the bytes
    // contain zeros, at which a plain C string would end.
    const Row rows[] = {
        {"text.png", "this is not a picture"},
        {"empty.png", ""},
        {"cut.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = TestFile(row.name);
        // The unnamed stream closes at the end of this statement, so the bytes are on file before
        // ReadPng opens it.
        std::ofstream(path, std::ios::binary) << row.bytes;
        RgbImage image;
        std::string error;
        EXPECT_FALSE(ReadPng(path, image, error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    RgbImage image;
    std::string error;
    EXPECT_FALSE(ReadPng(TestFile("missing.png"), image, error));
}

TEST(ScreenToRgb, ShowsPalettedPixelsThroughThePaletteAndDirectOnesInRgbOrder) {
    ScreenSurface paletted = MakeScreenSurface({3, 2, 8});
    paletted.palette[10] = 0x123456;
    paletted.pixels[0] = 10;
    // Column 2 of row 1. In the picture that pixel starts at (1 * 3 + 2) * 3 = 15, the byte
    // checked below.
    paletted.pixels[paletted.pitch + 2] = 255;
    RgbImage fromPaletted = ScreenToRgb(paletted);
    ASSERT_EQ(fromPaletted.rgb.size(), 18u);
    EXPECT_EQ(fromPaletted.rgb[0], 0x12);
    EXPECT_EQ(fromPaletted.rgb[1], 0x34);
    EXPECT_EQ(fromPaletted.rgb[2], 0x56);
    EXPECT_EQ(fromPaletted.rgb[15], 0xFF);
    EXPECT_EQ(fromPaletted.rgb[3], 0x00);

    ScreenSurface direct = MakeScreenSurface({2, 1, 24});
    direct.pixels[3] = 0x01;  // blue
    direct.pixels[4] = 0x02;  // green
    direct.pixels[5] = 0x03;  // red
    RgbImage fromDirect = ScreenToRgb(direct);
    EXPECT_EQ(fromDirect.rgb, (std::vector<uint8_t>{0, 0, 0, 0x03, 0x02, 0x01}));
}
