// tests/graphics/images/encoder_pictures_test.cpp: the BMP, PCX and MacPaint
// readers on small files made by a common encoder from the two sources in
// tests/graphics/pictures/ (its README gives the command behind each file),
// checked pixel by pixel against the source.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "tests/graphics/worlds/world_fixture.h"

using graphics_test::Rows;
using graphics_test::Worlds;

namespace {

// Reads the whole file in binary mode, so no byte is translated. A file that cannot be opened
// records a failure and yields an empty vector; execution goes on, and callers that do arithmetic
// on the size have to check it first.
std::vector<uint8_t> PictureFile(const std::string& name) {
    std::ifstream stream(std::string(QRV_SOURCE_DIR) + "/tests/graphics/pictures/" + name, std::ios::binary);
    EXPECT_TRUE(stream.good()) << name;
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kMaroon = RGB(128, 0, 0);
constexpr COLORREF kOlive = RGB(128, 128, 0);
constexpr COLORREF kTeal = RGB(0, 128, 128);
constexpr COLORREF kGrey = RGB(128, 128, 128);
constexpr COLORREF kLightGrey = RGB(192, 192, 192);
constexpr COLORREF kYellow = RGB(255, 255, 0);
constexpr COLORREF kCyan = RGB(0, 255, 255);

using Colors = std::vector<std::vector<COLORREF>>;

// colours.ppm.
const Colors kSource = {
    {kRed, kGreen, kBlue, kWhite, kBlack, kNavy},
    {kNavy, kBlack, kWhite, kBlue, kGreen, kRed},
    {kGrey, kLightGrey, kWhite, kBlack, kYellow, kTeal},
};

// checks.pbm.
const std::string kChecks = Rows({"#.#.#.#.#.#", ".##..###...", "########..#"});

// Decodes each file into an offscreen world, hands that world to the fixture's list, and reads it
// back either as exact colours or as a text picture.
class EncoderPictures : public Worlds {
protected:
    // Reads the world pixel by pixel in its own coordinates, starting from the bounds' top and
    // left rather than from 0. Bottom and right are exclusive, so the result also carries the
    // picture's size into the comparison.
    Colors ColorsOf(Handle world) {
        CoordRect bounds{};
        GetOffscreenWorldBounds(world, &bounds);
        Colors out;
        // If the world did not become the current one, CurrentPort() would be some other port. The
        // empty result then fails the comparison with the source.
        if (BeginWorldDrawing(world) != world) return out;
        for (int y = bounds.top; y < bounds.bottom; ++y) {
            out.emplace_back();
            for (int x = bounds.left; x < bounds.right; ++x) out.back().push_back(GetPixel(CurrentPort()->dc, x, y));
        }
        EndWorldDrawing();
        return out;
    }
    // Null passes through unregistered, which leaves it to the test's ASSERT_NE to stop there.
    Handle Kept(Handle world) {
        if (world) worlds.push_back(world);
        return world;
    }
    Handle Bmp(const std::string& name) {
        std::vector<uint8_t> bytes = PictureFile(name);
        CoordRect rect{};
        Handle world = nullptr;
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void.
        EXPECT_EQ(DecodeBmp(bytes.data(), static_cast<int32_t>(bytes.size()), &rect, &world), kNoError);
        return Kept(world);
    }
    Handle Pcx(const std::string& name) {
        std::vector<uint8_t> bytes = PictureFile(name);
        // A missing file arrives here as an empty vector; without this check the length passed
        // below would be negative and the data pointer would lie past the buffer.
        if (bytes.size() < static_cast<size_t>(kPcxHeaderSize)) return nullptr;
        CoordRect rect{};
        Handle world = nullptr;
        // The decoder takes the header and the data as separate pointers. The length covers
        // everything after the header up to the end of the file.
        EXPECT_EQ(DecodePcx(bytes.data() + kPcxHeaderSize, static_cast<int32_t>(bytes.size()) - kPcxHeaderSize,
                            bytes.data(), &rect, &world),
                  kNoError);
        return Kept(world);
    }
};

}  // namespace

TEST_F(EncoderPictures, BmpFilesOfEveryDepthShowTheirSourcesColors) {
    for (const char* name : {"colours_24.bmp", "colours_8.bmp", "colours_4.bmp", "colours_4_core.bmp"}) {
        SCOPED_TRACE(name);
        Handle world = Bmp(name);
        ASSERT_NE(world, nullptr);
        // The three source rows differ from one another, so a picture decoded upside down fails
        // here as surely as one with wrong colours.
        EXPECT_EQ(ColorsOf(world), kSource);
    }
}

TEST_F(EncoderPictures, AOneBitBmpShowsItsSourcesBlackPixels) {
    // Rows of 11 pixels do not fill whole bytes at one bit each, so the unused bits of the second
    // byte must not show up as pixels.
    Handle world = Bmp("checks_1.bmp");
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(Picture(world), kChecks);
}

TEST_F(EncoderPictures, PcxFilesOfEightBitsAndOneBitShowTheirSources) {
    Handle colors = Pcx("colours_8.pcx");
    ASSERT_NE(colors, nullptr);
    EXPECT_EQ(ColorsOf(colors), kSource);
    Handle checks = Pcx("checks_1.pcx");
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(Picture(checks), kChecks);
}

// The encoder's header palette lists the colours in the order it met them,
// red, green, blue first; the reader takes each entry as blue, green, red,
// and from four planes takes the first and third as bits 2 and 0.
TEST_F(EncoderPictures, SixteenColorPcxFilesKeepTheReadersOwnPaletteAndPlaneOrder) {
    struct Row {
        const char* name;
        Colors expected;
    };
    // Navy shows both effects. Packed, its entry (0, 0, 128) is read as (128, 0, 0), maroon. With
    // planes, exchanging bits 0 and 2 of the index, as 3 (0011) becomes 6 (0110), leads navy
    // pixels to teal's entry, and (0, 128, 128) read backwards is olive. Indexes whose bits 0 and
    // 2 are equal stay put, and so do colours with equal red and blue.
    const Row rows[] = {
        {"colours_4packed.pcx",  // red and blue of every entry exchanged
         {{kBlue, kGreen, kRed, kWhite, kBlack, kMaroon},
          {kMaroon, kBlack, kWhite, kRed, kGreen, kBlue},
          {kGrey, kLightGrey, kWhite, kBlack, kCyan, kOlive}}},
        {"colours_4planes.pcx",  // and entries 1 and 4, 3 and 6, 9 and 12 exchanged
         {{kBlack, kGreen, kRed, kGrey, kBlack, kOlive},
          {kOlive, kBlack, kGrey, kRed, kGreen, kBlack},
          {kWhite, kLightGrey, kGrey, kBlack, kCyan, kMaroon}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle world = Pcx(row.name);
        ASSERT_NE(world, nullptr);
        EXPECT_EQ(ColorsOf(world), row.expected);
    }
}

TEST_F(EncoderPictures, AMacPaintPageHoldsItsSourceAtItsCentreOnWhite) {
    std::vector<uint8_t> bytes = PictureFile("checks.mac");
    constexpr int32_t kMacPaintHeaderSize = 512;
    // Keeps the length passed to the decoder above zero, also when the file could not be read.
    ASSERT_GT(bytes.size(), static_cast<size_t>(kMacPaintHeaderSize));
    // Unlike the BMP and PCX readers, this decoder fills a world that the caller has made.
    Handle world = Kept(NewOffscreenWorld());
    ASSERT_EQ(DecodeMacPaint(world, bytes.data() + kMacPaintHeaderSize,
                             static_cast<int32_t>(bytes.size()) - kMacPaintHeaderSize),
              kNoError);
    // The encoder centres the 11 x 3 source on the 576 x 720 page.
    const int16_t top = (720 - 3) / 2;
    const int16_t left = (576 - 11) / 2;
    EXPECT_EQ(Picture(world, CoordRect{top, left, static_cast<int16_t>(top + 3), static_cast<int16_t>(left + 11)}),
              kChecks);
    const std::string white = Rows({".............", ".............", ".............", ".............", "............."});
    // The same area widened by one pixel on each side, 13 x 5, shows that the source has a white
    // border and is not shifted. Each row of kChecks is 11 characters and a newline, hence the
    // offsets 0, 12 and 24.
    EXPECT_EQ(Picture(world, CoordRect{static_cast<int16_t>(top - 1), static_cast<int16_t>(left - 1),
                                       static_cast<int16_t>(top + 4), static_cast<int16_t>(left + 12)}),
              ".............\n." + kChecks.substr(0, 11) + ".\n." + kChecks.substr(12, 11) + ".\n." +
                  kChecks.substr(24, 11) + ".\n.............");
    // The page's top-left and bottom-right corners, each 13 wide and 5 high: 576 - 13 = 563 and
    // 720 - 5 = 715.
    EXPECT_EQ(Picture(world, CoordRect{0, 0, 5, 13}), white);
    EXPECT_EQ(Picture(world, CoordRect{715, 563, 720, 576}), white);
}
