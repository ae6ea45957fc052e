// tests/graphics/images/picture_import_test.cpp: PCX, BMP, MacPaint and IFF DYUV
// images written byte by byte, decoded into worlds and checked pixel by
// pixel, the kinds of picture files by name, and a table of damaged files
// for each format with the damage each answers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "tests/graphics/images/image_fixture.h"

using graphics_test::ByteWriter;
using graphics_test::Rows;
using graphics_test::Worlds;

namespace {

// Drives the image decoders with small byte arrays whose pixels can be worked out by hand, then
// reads the worlds back as letters. The PCX and BMP decoders hand over a new world through a
// pointer, which tests give to Kept after asserting success; the MacPaint and DYUV loaders fill a
// world supplied by the test. PcxHeader, BmpBytes and IffImage build the input, and the damage
// tables alter it. A failed PCX or BMP decode must leave a null world, so those tables start the
// pointer at a non-null value.
class PictureDecoding : public Worlds {
protected:
    // The decoded world is disposed when the test ends.
    Handle Kept(Handle world) {
        if (world) worlds.push_back(world);
        return world;
    }
};

// Reports a display of 8 bits, under which a 24-bit image is expected to end up in a world of 256
// colours instead of millions.
class PictureDecodingOn8BitScreen : public PictureDecoding {
protected:
    int ScreenDepth() const override { return 8; }
};

// A PCX header: version, bits, planes, the image's last column and row, the
// bytes of a plane's line, and the 16-colour palette (48 bytes) or none.
std::vector<uint8_t> PcxHeader(int version, int bits, int planes, int xmax, int ymax, int bytesPerLine,
                               const std::vector<uint8_t>& palette = {}) {
    ByteWriter out;
    out.U8(10).U8(static_cast<uint32_t>(version)).U8(1).U8(static_cast<uint32_t>(bits));
    // The first column and row are zero and the last ones are inclusive, so an image of 4 columns
    // is passed as xmax 3.
    out.Le16(0).Le16(0).Le16(static_cast<uint32_t>(xmax)).Le16(static_cast<uint32_t>(ymax)).Le16(72).Le16(72);
    // The palette starts at byte 16 and may be at most 48 bytes; a longer one would make the
    // unsigned fill count wrap around.
    out.Raw(palette).Fill(48 - palette.size(), 0);
    out.U8(0).U8(static_cast<uint32_t>(planes)).Le16(static_cast<uint32_t>(bytesPerLine));
    // Pads to the 128 bytes of a PCX header. The image data is not appended, because the decoder
    // takes it as a separate buffer.
    out.Fill(128 - out.Size(), 0);
    return out.bytes;
}

// A 256-colour palette of 768 bytes: white, red, green, blue, then black.
std::vector<uint8_t> PcxEndPalette() {
    ByteWriter out;
    // Entries are red, green, blue. The 0x0C byte that may stand before the palette is not
    // included; a test that wants it writes it itself.
    out.Raw({255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255});
    out.Fill(768 - 12, 0);
    return out.bytes;
}

ErrorCode Pcx(const std::vector<uint8_t>& header, const std::vector<uint8_t>& data, Handle* world,
              CoordRect* rect = nullptr) {
    CoordRect ignored;
    // The size covers the data alone, without the 128 header bytes. A caller that does not care
    // about the rectangle passes null and a local one takes its place.
    return DecodePcx(data.data(), static_cast<int32_t>(data.size()), header.data(), rect ? rect : &ignored, world);
}

// A BMP file: the file header, a 40-byte header, the palette and the rows.
struct BmpSpec {
    // The defaults describe the 3 x 2 image of 24 bits whose rows Rows24 supplies, so a test sets
    // just the fields in which it differs.
    int32_t width = 3;
    int32_t height = 2;
    int planes = 1;
    int bitCount = 24;
    uint32_t compression = 0;
    // Zero stands for the full palette of the bit count, for example 256 entries at 8 bits.
    uint32_t colorsUsed = 0;
    uint32_t headerSize = 40;
    std::vector<uint8_t> palette;  // 4 bytes an entry
    std::vector<uint8_t> rows;
    int64_t bitsOffset = -1;  // after the palette unless set
    // Written low byte first, this gives the letters BM.
    uint16_t type = 0x4D42;
    // Length to which the finished file is cut; the default leaves it whole, and a value beyond
    // the end does not extend it.
    size_t keep = SIZE_MAX;
};

std::vector<uint8_t> BmpBytes(const BmpSpec& layout) {
    ByteWriter out;
    // The rows normally start right after the palette: 14 + 40 + 0 = 54 for the default layout. A
    // bitsOffset that is set goes into the header alone and does not move the rows.
    const uint32_t offset = layout.bitsOffset >= 0 ? static_cast<uint32_t>(layout.bitsOffset)
                                                 : 14 + layout.headerSize + static_cast<uint32_t>(layout.palette.size());
    out.Le16(layout.type).Le32(0).Le32(0).Le32(offset);
    out.Le32(layout.headerSize);
    // The 12-byte header has 16-bit dimensions and no fields for compression or colours used, so
    // those two members have no effect with it.
    if (layout.headerSize == 12) {
        out.Le16(static_cast<uint32_t>(layout.width)).Le16(static_cast<uint32_t>(layout.height));
        out.Le16(static_cast<uint32_t>(layout.planes)).Le16(static_cast<uint32_t>(layout.bitCount));
    } else {
        // The cast keeps the bits of a negative height, which is how the damage table asks for
        // rows stored top-down.
        out.Le32(static_cast<uint32_t>(layout.width)).Le32(static_cast<uint32_t>(layout.height));
        out.Le16(static_cast<uint32_t>(layout.planes)).Le16(static_cast<uint32_t>(layout.bitCount));
        out.Le32(layout.compression).Le32(0).Le32(2835).Le32(2835).Le32(layout.colorsUsed).Le32(0);
        // A larger header is filled with zeros up to its stated size, so the palette and rows
        // still begin where the offset says.
        if (layout.headerSize > 40) out.Fill(layout.headerSize - 40, 0);
    }
    out.Raw(layout.palette).Raw(layout.rows);
    if (layout.keep < out.bytes.size()) out.bytes.resize(layout.keep);
    return out.bytes;
}

// 3 x 2, 24 bits: top row red, green, blue; bottom row white, black, red.
// Rows are bottom-up and padded to 4 bytes.
std::vector<uint8_t> Rows24() {
    // Pixels are blue, green, red. Three of them take 9 bytes, so each row has 3 bytes of padding,
    // 12 in all, and the bottom row comes first.
    return {255, 255, 255, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0};
}

ErrorCode Bmp(const BmpSpec& layout, Handle* world, CoordRect* rect = nullptr) {
    std::vector<uint8_t> bytes = BmpBytes(layout);
    CoordRect ignored;
    return DecodeBmp(bytes.data(), static_cast<int32_t>(bytes.size()), rect ? rect : &ignored, world);
}

}  // namespace

TEST(PictureKindFromName, KnowsTheFourExtensionsWithoutCase) {
    struct Row {
        const char* name;
        int16_t kind;
    };
    // The dot is required and nothing may follow the extension, so "bmp" and "x.bmpx" are of no
    // kind while ".bmp" alone is enough. The last name checks that bytes outside ASCII before the
    // dot do no harm.
    const Row rows[] = {{"LOGO.PIC", kPictureKindPict}, {"logo.pic", kPictureKindPict}, {"a.Pcx", kPictureKindPcx},
                        {"SCAN.PCC", kPictureKindPcx},  {"x.bmp", kPictureKindBmp},     {".bmp", kPictureKindBmp},
                        {"x.bmpx", kPictureKindNone},   {"bmp", kPictureKindNone},      {"x.mac", kPictureKindNone},
                        {"", kPictureKindNone},         {"\x82\xa0.BMP", kPictureKindBmp}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileReference file{};
        // The file name is a length byte followed by its characters, without a terminating zero.
        file.fileName[0] = static_cast<uint8_t>(std::strlen(row.name));
        std::memcpy(file.fileName + 1, row.name, file.fileName[0]);
        // Starts at -1, so an unknown name passes only if the function writes kPictureKindNone
        // itself.
        int16_t kind = -1;
        int16_t answer = PictureKindFromName(file, &kind);
        EXPECT_EQ(kind, row.kind);
        // The answer is 0 for a known kind and something else for an unknown one.
        EXPECT_EQ(answer == 0, row.kind != kPictureKindNone);
    }
}

TEST_F(PictureDecoding, APcxOfEightBitsTakesItsPaletteFromTheFilesEnd) {
    // Row 0: a run of two 1s, then 2 and 3; row 1: a run of four 0s.
    ByteWriter data;
    // A byte of 0xC0 or more is a count in its low six bits, so 0xC2 repeats the next byte twice.
    // The 0x0C comes after the eight pixels and is not one of them.
    data.Raw({0xC2, 1, 2, 3, 0xC4, 0, 0x0C}).Raw(PcxEndPalette());
    Handle world = nullptr;
    CoordRect rect{};
    ASSERT_EQ(Pcx(PcxHeader(5, 8, 1, 3, 1, 4), data.bytes, &world, &rect), kNoError);
    Kept(world);
    // The header's inclusive last row 1 and last column 3 become an exclusive bottom of 2 and
    // right of 4.
    EXPECT_EQ(rect.bottom, 2);
    EXPECT_EQ(rect.right, 4);
    EXPECT_EQ(WorldUsedDepth(world), kDepthColor256);
    EXPECT_EQ(Picture(world), Rows({"rrgb", "...."}));
}

TEST_F(PictureDecoding, FourPlanesOfOneBitMergeIntoFourBitCodes) {
    // Pixel values P3 x 8 + P0 x 4 + P1 x 2 + P2: 9, 10, 12, 15, then 0.
    const std::vector<uint8_t> data{0x30, 0x50, 0x90, 0xC1, 0xF0};
    Handle world = nullptr;
    ASSERT_EQ(Pcx(PcxHeader(3, 1, 4, 7, 0, 1), data, &world), kNoError);
    Kept(world);
    EXPECT_EQ(WorldUsedDepth(world), kDepthColor16);
    // Without a palette the codes are the standard colours' own.
    EXPECT_EQ(Picture(world), "rgb#....");
}

TEST_F(PictureDecoding, TheHeaderPaletteOfAVersionFivePcxIsReadBlueGreenRed) {
    std::vector<uint8_t> palette(48, 0);
    // The pixels are those of the test before; what changes is the version and a palette in the
    // header. Entry 15 stays zero and so gives the black of column 3.
    for (int i = 0; i < 3; ++i) palette[static_cast<size_t>(i)] = 255;  // entry 0 white
    const uint8_t blueFirst[3] = {255, 0, 0};
    const uint8_t redLast[3] = {0, 0, 255};
    // Entry 9 has 255 in its first byte and entry 12 in its third. Read blue first they are blue
    // and red, so the picture begins with b where a red-first reading would give r.
    std::memcpy(&palette[9 * 3], blueFirst, 3);
    palette[10 * 3 + 1] = 255;
    std::memcpy(&palette[12 * 3], redLast, 3);
    const std::vector<uint8_t> data{0x30, 0x50, 0x90, 0xC1, 0xF0};
    Handle world = nullptr;
    ASSERT_EQ(Pcx(PcxHeader(5, 1, 4, 7, 0, 1, palette), data, &world), kNoError);
    Kept(world);
    EXPECT_EQ(Picture(world), "bgr#....");
}

TEST_F(PictureDecoding, OneBitPcxPixelsAreWhiteWhereSetAndARunIsCutAtTheImagesEnd) {
    // Two rows of one byte: 0xF0, then a run of 0x0F that would go on past the end.
    const std::vector<uint8_t> data{0xC1, 0xF0, 0xC5, 0x0F};
    Handle world = nullptr;
    ASSERT_EQ(Pcx(PcxHeader(3, 1, 1, 7, 1, 1), data, &world), kNoError);
    Kept(world);
    EXPECT_EQ(WorldUsedDepth(world), kDepthBlackWhite);
    EXPECT_EQ(Picture(world), Rows({"....####", "####...."}));
}

TEST_F(PictureDecoding, APcxRunGoesOnFromOneLineIntoTheNext) {
    ByteWriter data;
    // Six 1s fill the four columns of row 0 and two of row 1, then 2 and 3 finish it. No 0x0C
    // precedes the palette here, so the last 768 bytes are taken for it without that mark.
    data.Raw({0xC6, 1, 2, 3}).Raw(PcxEndPalette());
    Handle world = nullptr;
    ASSERT_EQ(Pcx(PcxHeader(5, 8, 1, 3, 1, 4), data.bytes, &world), kNoError);
    Kept(world);
    EXPECT_EQ(Picture(world), Rows({"rrrr", "rrgb"}));
}

TEST_F(PictureDecoding, AnswersTheFirstDamageOfEachDamagedPcx) {
    struct Row {
        const char* name;
        std::vector<uint8_t> header;
        std::vector<uint8_t> data;
        ErrorCode code;
    };
    const std::vector<uint8_t> line{0x00};
    std::vector<uint8_t> firstAfterLast = PcxHeader(5, 1, 1, 3, 0, 1);
    // Moves the first column to 5 while the last stays 3, which would make the width negative.
    firstAfterLast[4] = 5;  // xmin
    // The tables fix the order of the checks as well. 65536 columns would be 0 in 16 bits, so the
    // width has to be worked out in a wider type. The 3000 x 3000 image passes the size limit but
    // needs 9,000,000 bytes, while 1000 bytes in runs of at most 63 give no more than 31,500.
    const Row rows[] = {
        {"three planes", PcxHeader(5, 1, 3, 7, 0, 1), line, kImageUnsupported},
        {"two bits a pixel", PcxHeader(5, 2, 1, 3, 0, 1), line, kImageUnsupported},
        {"four planes of eight bits", PcxHeader(5, 8, 4, 0, 0, 1), line, kImageUnsupported},
        {"the last column before the first", firstAfterLast, line, kImageBadDimensions},
        {"65536 columns", PcxHeader(5, 1, 1, 0xFFFF, 0, 1), line, kImageBadDimensions},
        {"3001 columns", PcxHeader(5, 8, 1, 3000, 0, 3001), line, kImageBadDimensions},
        {"lines shorter than the width", PcxHeader(5, 1, 1, 15, 0, 1), line, kImageBadData},
        {"an image cut short", PcxHeader(5, 1, 1, 7, 3, 1), {0x00, 0x00}, kImageTruncated},
        {"a count byte last", PcxHeader(5, 1, 1, 7, 1, 1), {0x00, 0xC1}, kImageTruncated},
        {"no data", PcxHeader(5, 1, 1, 7, 0, 1), {}, kImageTruncated},
        {"more image than runs could give", PcxHeader(5, 8, 1, 2999, 2999, 3000), std::vector<uint8_t>(1000, 0xFF),
         kImageTruncated},
        {"eight bits without room for the palette", PcxHeader(5, 8, 1, 0, 0, 1), {0x00, 0x00}, kImageTruncated},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle world = reinterpret_cast<Handle>(1);
        EXPECT_EQ(Pcx(row.header, row.data, &world), row.code);
        // On failure the decoder has to clear the pointer, so that a caller cannot take the old
        // value for a world.
        EXPECT_EQ(world, nullptr);
    }
}

TEST_F(PictureDecoding, ABmpOf24BitsIsReadBottomUpWithItsRowPadding) {
    BmpSpec layout;
    layout.rows = Rows24();
    Handle world = nullptr;
    CoordRect rect{};
    ASSERT_EQ(Bmp(layout, &world, &rect), kNoError);
    Kept(world);
    EXPECT_EQ(rect.bottom, 2);
    EXPECT_EQ(rect.right, 3);
    EXPECT_EQ(WorldUsedDepth(world), kDepthMillions);
    // The last 12 bytes of Rows24 hold the top row. Reading the padding as pixels would shift the
    // colours of the second row stored.
    EXPECT_EQ(Picture(world), Rows({"rgb", ".#r"}));
}

TEST_F(PictureDecodingOn8BitScreen, A24BitBmpIsConvertedToThePaletteOfTheDisplay) {
    BmpSpec layout;
    layout.rows = Rows24();
    Handle world = nullptr;
    // The same bytes as in the test above; the depth of the display alone makes the difference.
    ASSERT_EQ(Bmp(layout, &world), kNoError);
    Kept(world);
    EXPECT_EQ(WorldUsedDepth(world), kDepthColor256);
    EXPECT_EQ(OffscreenWorldDepth(world), kDepthColor256);
    // White goes to whichever entry the inverse table's lightest cell holds.
    EXPECT_EQ(Picture(world, CoordRect{0, 0, 1, 3}), "rgb");
    EXPECT_EQ(Picture(world, CoordRect{1, 1, 2, 3}), "#r");
}

TEST_F(PictureDecoding, AnEightBitBmpReadsAsManyPaletteEntriesAsItsColorsUsed) {
    BmpSpec layout;
    layout.width = 2;
    layout.height = 1;
    layout.bitCount = 8;
    layout.colorsUsed = 20;
    // Twenty entries take 80 bytes, so the rows begin at 14 + 40 + 80 = 134. A decoder that
    // expected 256 entries would look for 1024 bytes, which this file does not have.
    layout.palette.assign(20 * 4, 0);
    std::memset(layout.palette.data(), 255, 3);  // 0 white
    layout.palette[19 * 4 + 2] = 255;            // 19 red
    // Two pixels and two bytes of padding: entry 19 is red, entry 0 white.
    layout.rows = {19, 0, 0, 0};
    Handle world = nullptr;
    ASSERT_EQ(Bmp(layout, &world), kNoError);
    Kept(world);
    EXPECT_EQ(Picture(world), "r.");
}

TEST_F(PictureDecoding, AFourBitBmpWithTheShortHeaderHasThreeBytePaletteEntries) {
    BmpSpec layout;
    layout.headerSize = 12;
    layout.width = 4;
    layout.height = 1;
    layout.bitCount = 4;
    // 16 entries of blue, green, red: white, red, green, blue, then black.
    layout.palette = {255, 255, 255, 0, 0, 255, 0, 255, 0, 255, 0, 0};
    // The palette is 16 x 3 = 48 bytes, so the rows start at 14 + 12 + 48 = 74.
    layout.palette.resize(16 * 3, 0);
    // The high half of a byte is the left pixel, so 0x12 0x30 reads as 1, 2, 3, 0.
    layout.rows = {0x12, 0x30, 0, 0};
    Handle world = nullptr;
    ASSERT_EQ(Bmp(layout, &world), kNoError);
    Kept(world);
    EXPECT_EQ(Picture(world), "rgb.");
}

TEST_F(PictureDecoding, AOneBitBmpIsBlackWhereItsBitsAreClear) {
    BmpSpec layout;
    layout.width = 8;
    layout.height = 2;
    layout.bitCount = 1;
    // Entry 0 is black and entry 1 white. The top row, 0xFF, is therefore all white, and 0x0F in
    // the bottom row is black in its four clear bits.
    layout.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    layout.rows = {0x0F, 0, 0, 0, 0xFF, 0, 0, 0};  // bottom row first
    Handle world = nullptr;
    ASSERT_EQ(Bmp(layout, &world), kNoError);
    Kept(world);
    EXPECT_EQ(Picture(world), Rows({"........", "####...."}));
}

TEST_F(PictureDecoding, AOneBitBmpFollowsItsTwoPaletteEntries) {
    struct Row {
        const char* name;
        std::vector<uint8_t> palette;
        uint32_t colorsUsed;
        const char* picture;
    };
    // Each entry is turned into black or white by its own brightness, so two white entries give a
    // blank picture and two black ones a full one. With one white entry the missing second counts
    // as black, and the set bits of the top row come out as ########.
    const Row rows[] = {
        {"black then white", {0, 0, 0, 0, 255, 255, 255, 0}, 0, "........\n####...."},
        {"white then black", {255, 255, 255, 0, 0, 0, 0, 0}, 0, "########\n....####"},
        {"dark blue then light yellow", {128, 0, 0, 0, 128, 255, 255, 0}, 0, "........\n####...."},
        {"both white", {255, 255, 255, 0, 255, 255, 255, 0}, 0, "........\n........"},
        {"both black", {0, 0, 0, 0, 0, 0, 0, 0}, 0, "########\n########"},
        {"one entry, white", {255, 255, 255, 0}, 1, "########\n....####"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BmpSpec layout;
        layout.width = 8;
        layout.height = 2;
        layout.bitCount = 1;
        layout.colorsUsed = row.colorsUsed;
        // The palette's size moves the rows along with it: one entry puts them at byte 58, two at
        // byte 62.
        layout.palette = row.palette;
        layout.rows = {0x0F, 0, 0, 0, 0xFF, 0, 0, 0};  // bottom row first
        Handle world = nullptr;
        ASSERT_EQ(Bmp(layout, &world), kNoError);
        Kept(world);
        EXPECT_EQ(Picture(world), row.picture);
    }
}

TEST_F(PictureDecoding, AnswersTheFirstDamageOfEachDamagedBmp) {
    struct Row {
        const char* name;
        std::function<void(BmpSpec&)> damage;
        ErrorCode code;
    };
    // Each change is made to a good 3 x 2 file of 14 + 40 + 24 = 78 bytes. A negative height
    // answers kImageUnsupported, but zero answers kImageBadDimensions. An offset of 20 would fall
    // inside the 40-byte header, which ends at byte 54.
    const Row rows[] = {
        {"not BM", [](BmpSpec& s) { s.type = 0x4D43; }, kImageBadSignature},
        {"a 64-byte header", [](BmpSpec& s) { s.headerSize = 64; }, kImageUnsupported},
        {"two planes", [](BmpSpec& s) { s.planes = 2; }, kImageUnsupported},
        {"run-length compression", [](BmpSpec& s) { s.compression = 1; }, kImageUnsupported},
        {"sixteen bits a pixel", [](BmpSpec& s) { s.bitCount = 16; }, kImageUnsupported},
        {"rows top-down", [](BmpSpec& s) { s.height = -2; }, kImageUnsupported},
        {"no columns", [](BmpSpec& s) { s.width = 0; }, kImageBadDimensions},
        {"3001 columns", [](BmpSpec& s) { s.width = 3001; }, kImageBadDimensions},
        {"no rows", [](BmpSpec& s) { s.height = 0; }, kImageBadDimensions},
        {"300 colours for 8 bits",
         [](BmpSpec& s) {
             s.bitCount = 8;
             s.colorsUsed = 300;
         },
         kImageBadData},
        {"the palette cut short",
         [](BmpSpec& s) {
             s.bitCount = 8;
             // Ten entries are present where 8 bits with no count given need 256. The rows are
             // removed too, so that the file ends inside the palette.
             s.palette.assign(40, 0);
             s.rows.clear();
         },
         kImageTruncated},
        {"rows past the end", [](BmpSpec& s) { s.bitsOffset = 1000; }, kImageBadData},
        {"rows inside the header", [](BmpSpec& s) { s.bitsOffset = 20; }, kImageBadData},
        {"rows cut short", [](BmpSpec& s) { s.keep = 14 + 40 + 10; }, kImageTruncated},
        {"the header cut short", [](BmpSpec& s) { s.keep = 30; }, kImageTruncated},
        {"the file header alone", [](BmpSpec& s) { s.keep = 14; }, kImageTruncated},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BmpSpec layout;
        // The rows are set before the damage is applied, so that a change can replace or clear
        // them.
        layout.rows = Rows24();
        row.damage(layout);
        Handle world = reinterpret_cast<Handle>(1);
        EXPECT_EQ(Bmp(layout, &world), row.code);
        EXPECT_EQ(world, nullptr);
    }
}

TEST(UnpackBitsRow, CopiesLiteralsRepeatsRunsSkips128AndLetsARunCrossTheRowEnd) {
    // Code 0x02 copies three bytes, 0x80 does nothing, 0xFE repeats 257 - 254 = 3 times and 0xFD
    // four times.
    const uint8_t packed[] = {0x02, 1, 2, 3, 0x80, 0xFE, 7, 0xFD, 9};
    const uint8_t* in = packed;
    uint8_t buffer[12] = {};
    uint8_t* out = buffer;
    // Four bytes asked for: the literal gives three, the run of three goes past.
    ASSERT_EQ(UnpackBitsRow(&in, packed + sizeof packed, &out, buffer + sizeof buffer, 4), kNoError);
    EXPECT_EQ(out - buffer, 6);
    // Seven bytes are used: four for the literal, one for 0x80 and two for the run. Both pointers
    // move on, so the next call carries on from there.
    EXPECT_EQ(in - packed, 7);
    ASSERT_EQ(UnpackBitsRow(&in, packed + sizeof packed, &out, buffer + sizeof buffer, 2), kNoError);
    // Two bytes were asked for, but the run of four is written whole, which takes the output from
    // 6 to 10.
    EXPECT_EQ(out - buffer, 10);
    const uint8_t expected[12] = {1, 2, 3, 7, 7, 7, 9, 9, 9, 9, 0, 0};
    EXPECT_EQ(std::memcmp(buffer, expected, sizeof buffer), 0);
}

TEST(UnpackBitsRow, StopsWritingAtTheBufferEndAndAnswersASourceThatEndsFirst) {
    const uint8_t run[] = {0x81, 5};  // 128 fives
    const uint8_t* in = run;
    uint8_t buffer[6] = {};
    uint8_t* out = buffer;
    // The end passed is four bytes into a buffer of six, so the other two are guards that show a
    // write past the limit. Cutting the run there is not an error.
    EXPECT_EQ(UnpackBitsRow(&in, run + sizeof run, &out, buffer + 4, 4), kNoError);
    EXPECT_EQ(out, buffer + 4);
    EXPECT_EQ(buffer[4], 0);
    const uint8_t shortLiteral[] = {0x05, 1, 2};
    in = shortLiteral;
    out = buffer;
    // The literal promises 5 + 1 = 6 bytes and two follow. Below, a run lacks the byte to repeat,
    // and then the source is empty from the start; these too answer kImageTruncated.
    EXPECT_EQ(UnpackBitsRow(&in, shortLiteral + sizeof shortLiteral, &out, buffer + sizeof buffer, 6),
              kImageTruncated);
    const uint8_t runWithoutByte[] = {0xF0};
    in = runWithoutByte;
    EXPECT_EQ(UnpackBitsRow(&in, runWithoutByte + 1, &out, buffer + sizeof buffer, 6), kImageTruncated);
    in = runWithoutByte + 1;
    EXPECT_EQ(UnpackBitsRow(&in, runWithoutByte + 1, &out, buffer + sizeof buffer, 1), kImageTruncated);
}

TEST_F(PictureDecoding, AMacPaintPageUnpacksIntoAOneBitWorldOfItsSize) {
    ByteWriter data;
    // A row is 72 bytes, 72 x 8 = 576 pixels. Code 0xB9 repeats 257 - 185 = 72 times, one whole
    // row.
    data.Raw({0xB9, 0xFF});              // row 0: 72 bytes of black
    // The 0x80 here is the data of a one-byte literal and not the code that does nothing; 0xBA
    // then gives the remaining 71 bytes.
    data.Raw({0x00, 0x80, 0xBA, 0x00});  // row 1: one black pixel, then 71 white bytes
    for (int row = 2; row < 720; ++row) data.Raw({0xB9, 0x00});
    Handle world = Kept(NewOffscreenWorld());
    ASSERT_EQ(DecodeMacPaint(world, data.bytes.data(), static_cast<int32_t>(data.Size())), kNoError);
    CoordRect bounds;
    GetOffscreenWorldBounds(world, &bounds);
    EXPECT_EQ(bounds.right, 576);
    EXPECT_EQ(bounds.bottom, 720);
    EXPECT_EQ(WorldUsedDepth(world), kDepthBlackWhite);
    EXPECT_EQ(Picture(world, CoordRect{0, 0, 3, 6}), Rows({"######", "#.....", "......"}));
    // The right edge and the last rows are checked as well, since a row that unpacked to a wrong
    // length would show there.
    EXPECT_EQ(Picture(world, CoordRect{0, 570, 2, 576}), Rows({"######", "......"}));
    EXPECT_EQ(Picture(world, CoordRect{718, 570, 720, 576}), Rows({"......", "......"}));
}

TEST_F(PictureDecoding, AMacPaintPageThatEndsEarlyIsDamageAndLeavesTheWorldAlone) {
    ByteWriter data;
    // One row short of 720. The world must keep its old bounds of 4 x 4, so a failed decode may
    // not resize it.
    for (int row = 0; row < 719; ++row) data.Raw({0xB9, 0x00});
    Handle world = MakeWorld(CoordRect{0, 0, 4, 4}, kDepthMillions);
    EXPECT_EQ(DecodeMacPaint(world, data.bytes.data(), static_cast<int32_t>(data.Size())), kImageTruncated);
    CoordRect bounds;
    GetOffscreenWorldBounds(world, &bounds);
    EXPECT_EQ(bounds.right, 4);
    // With no data the answer is the missing data, even though the world is null as well.
    EXPECT_EQ(DecodeMacPaint(nullptr, data.bytes.data(), 0), kImageTruncated);
}

namespace {

// An IFF container of a DYUV image, with a chunk nothing reads first.
std::vector<uint8_t> IffImage(int width, int height, const std::vector<uint8_t>& pixels, bool withHeader = true,
                              uint32_t dataLength = UINT32_MAX) {
    ByteWriter chunks;
    chunks.Raw({'I', 'M', 'A', 'G'});
    // A chunk with an unknown name comes first, so the reader has to step over it by its length to
    // reach the others.
    chunks.Raw({'X', 'P', 'L', 'A'}).Be32(2).Raw({0, 0});
    // The width follows a word of zero, and the height follows the width, which makes six bytes.
    if (withHeader) chunks.Raw({'I', 'H', 'D', 'R'}).Be32(6).Be16(0).Be16(static_cast<uint32_t>(width))
                        .Be16(static_cast<uint32_t>(height));
    // UINT32_MAX stands for the true length; another value lets the chunk claim more pixels than
    // the file holds.
    chunks.Raw({'I', 'D', 'A', 'T'}).Be32(dataLength == UINT32_MAX ? static_cast<uint32_t>(pixels.size()) : dataLength);
    chunks.Raw(pixels);
    ByteWriter out;
    out.Raw({'F', 'O', 'R', 'M'}).Be32(static_cast<uint32_t>(chunks.Size() + 8)).Raw(chunks.bytes);
    return out.bytes;
}

// Two pairs: U +128, Y +27, V +1, Y +9, then no change.
const std::vector<uint8_t> kTwoPairs{0x85, 0x13, 0x00, 0x00};

}  // namespace

TEST(ReadIffImage, FindsTheHeaderAndPixelChunksAndAnswersNothingWithoutForm) {
    std::vector<uint8_t> bytes = IffImage(4, 1, kTwoPairs);
    int16_t width = -1, height = -1;
    int32_t length = -1;
    const uint8_t* pixels = nullptr;
    ASSERT_EQ(ReadIffImage(bytes.data(), static_cast<int32_t>(bytes.size()), &width, &height, &length, &pixels),
              kNoError);
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 1);
    EXPECT_EQ(length, 4);
    // The pointer answered points into the caller's own bytes and is no copy, so it can be used
    // only as long as that buffer lives.
    EXPECT_EQ(pixels, bytes.data() + bytes.size() - 4);
    // The name is matched by case. After the failure the four outputs are zero or null, with
    // nothing left from the successful call before.
    bytes[0] = 'f';
    EXPECT_EQ(ReadIffImage(bytes.data(), static_cast<int32_t>(bytes.size()), &width, &height, &length, &pixels),
              kImageBadSignature);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(pixels, nullptr);
}

TEST(ReadIffImage, AnswersTheDamageOfEachDamagedContainer) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        ErrorCode code;
    };
    std::vector<uint8_t> formPastTheEnd = IffImage(4, 1, kTwoPairs, false);
    // Sets the top byte of the FORM length, far beyond the data. The image header is missing here
    // as in the row "no image header", but the answer becomes kImageTruncated, as the form itself
    // is not complete.
    formPastTheEnd[4] = 0x7F;
    std::vector<uint8_t> shortHeader = IffImage(4, 1, kTwoPairs);
    // Byte 29 follows from the layout: 12 bytes up to IMAG, 10 for the XPLA chunk, 4 for the name
    // IHDR, then the length in bytes 26 to 29.
    shortHeader[29] = 4;  // the low byte of IHDR's length
    const Row rows[] = {
        {"eight bytes", {'F', 'O', 'R', 'M', 0, 0, 0, 20}, kImageBadSignature},
        {"no image header", IffImage(4, 1, kTwoPairs, false), kImageBadData},
        {"pixels past the end", IffImage(4, 1, kTwoPairs, true, 400), kImageTruncated},
        {"a form longer than its data, searched to its end", formPastTheEnd, kImageTruncated},
        {"an image header too short", shortHeader, kImageBadData},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int16_t width = -1, height = -1;
        int32_t length = -1;
        const uint8_t* pixels = nullptr;
        EXPECT_EQ(ReadIffImage(row.bytes.data(), static_cast<int32_t>(row.bytes.size()), &width, &height, &length,
                               &pixels),
                  row.code);
        EXPECT_EQ(pixels, nullptr);
    }
}

TEST(DecodeDyuvRows, CodesOfZeroGiveGreySixteenAndDeltasFollowTheTable) {
    const uint8_t zeros[6] = {};
    uint32_t out[6] = {};
    // Each code byte gives one pixel of four bytes, so a line of 6 needs 24 bytes of output. Zero
    // codes leave the starting values as they are, Y 16 without colour.
    ASSERT_EQ(DecodeDyuvRows(zeros, 6, 6, 24, reinterpret_cast<uint8_t*>(out), sizeof out, 1), kNoError);
    for (uint32_t pixel : out) EXPECT_EQ(pixel, 0x00101010u);
    // The pair is written with the U read after it: Y 43 and 52, U 0, V
    // 128 then 129 for the first pair; Y 52, U 0, V 129 for the second.
    uint32_t pairs[4] = {};
    // 0x85 adds 128 to U and 27 to Y, 0x13 adds 1 to V and 9 to Y. The sums wrap at 256, so U goes
    // from 128 to 0, while the blue that would fall below zero is held at 0.
    ASSERT_EQ(DecodeDyuvRows(kTwoPairs.data(), 4, 4, 16, reinterpret_cast<uint8_t*>(pairs), sizeof pairs, 1),
              kNoError);
    EXPECT_EQ(pairs[0], 0x002B5600u);  // red 43, green 86, blue 0
    EXPECT_EQ(pairs[1], 0x00355E00u);  // red 53, green 94, blue 0
    EXPECT_EQ(pairs[2], 0x00355E00u);
    EXPECT_EQ(pairs[3], 0x00355E00u);
    const uint8_t* table = DyuvDeltaTable();
    EXPECT_EQ(table[7], 79);
    // 255 acts as -1 in sums that wrap at 256; this is how the table holds its negative steps.
    EXPECT_EQ(table[15], 255);
}

TEST(DecodeDyuvRows, RefusesRowsThatDoNotFitTheirPixelsOrTheOutput) {
    uint32_t out[8] = {};
    auto* bytes = reinterpret_cast<uint8_t*>(out);
    // Two lines of 4 bytes need 8 and there are 4. The next calls give 12 bytes for a row of 4
    // pixels that needs 16, an output of 15 bytes in total, and a line of no bytes.
    EXPECT_EQ(DecodeDyuvRows(kTwoPairs.data(), 4, 4, 16, bytes, sizeof out, 2), kImageTruncated);
    EXPECT_EQ(DecodeDyuvRows(kTwoPairs.data(), 4, 4, 12, bytes, sizeof out, 1), kImageBadDimensions);
    EXPECT_EQ(DecodeDyuvRows(kTwoPairs.data(), 4, 4, 16, bytes, 15, 1), kImageBadDimensions);
    EXPECT_EQ(DecodeDyuvRows(kTwoPairs.data(), 4, 0, 16, bytes, sizeof out, 1), kImageBadDimensions);
}

TEST_F(PictureDecoding, ADyuvImageIsLoadedIntoAMillionsWorldTopRowFirst) {
    std::vector<uint8_t> pixels = kTwoPairs;
    // Four zero codes make up the second row.
    pixels.insert(pixels.end(), 4, 0x00);
    std::vector<uint8_t> bytes = IffImage(4, 2, pixels);
    // Size and depth are wrong on purpose, so the checks below show that the loader sets both
    // anew.
    Handle world = MakeWorld(CoordRect{0, 0, 1, 1}, kDepthColor256);
    ASSERT_EQ(LoadDyuvIntoWorld(bytes.data(), static_cast<int32_t>(bytes.size()), world), kNoError);
    CoordRect bounds;
    GetOffscreenWorldBounds(world, &bounds);
    EXPECT_EQ(bounds.right, 4);
    EXPECT_EQ(bounds.bottom, 2);
    EXPECT_EQ(OffscreenWorldDepth(world), kDepthMillions);
    ASSERT_EQ(BeginWorldDrawing(world), world);
    HDC dc = CurrentPort()->dc;
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(43, 86, 0));
    EXPECT_EQ(GetPixel(dc, 3, 0), RGB(53, 94, 0));
    // The second row starts again from Y 16 without colour. Had it carried on from the end of the
    // first row, its zero codes would have repeated RGB(53, 94, 0).
    EXPECT_EQ(GetPixel(dc, 0, 1), RGB(16, 16, 16));
    EndWorldDrawing();
    // Twenty bytes end right after the length of the XPLA chunk, before its two data bytes.
    EXPECT_EQ(LoadDyuvIntoWorld(bytes.data(), 20, world), kImageTruncated);
    // Three rows of 4 need 12 code bytes and the pixel chunk has 8.
    std::vector<uint8_t> tooFewPixels = IffImage(4, 3, pixels);
    EXPECT_EQ(LoadDyuvIntoWorld(tooFewPixels.data(), static_cast<int32_t>(tooFewPixels.size()), world),
              kImageTruncated);
    std::vector<uint8_t> noWidth = IffImage(0, 2, pixels);
    EXPECT_EQ(LoadDyuvIntoWorld(noWidth.data(), static_cast<int32_t>(noWidth.size()), world), kImageBadDimensions);
    // The bytes are good here, so it is the null world alone that is answered with kImageBadData.
    EXPECT_EQ(LoadDyuvIntoWorld(bytes.data(), static_cast<int32_t>(bytes.size()), nullptr), kImageBadData);
}
