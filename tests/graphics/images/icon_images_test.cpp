// tests/graphics/images/icon_images_test.cpp: the stored layouts of colour icons,
// colour cursors and colour tables read from hand-made bytes, their damage,
// and images made into bitmaps pixel for pixel.
#include <gtest/gtest.h>

#include <functional>

#include "graphics/graphics.h"
#include "tests/graphics/images/image_fixture.h"

using graphics_test::BitmapPicture;
using graphics_test::ByteWriter;
using graphics_test::GraphicsLayer;
using graphics_test::OneBitRows;
using graphics_test::Rows;

namespace {

// Resolutions are 16.16 fixed point: the whole number sits in the high half, so 0x0048 there is
// 72, and the damage table's 0x00488000 is 72.5.
constexpr uint32_t k72 = 0x00480000;

// The spec structs describe a sound image by default. A test changes the fields it cares about,
// the byte builders below turn the spec into stored bytes, and the reader's answer is compared
// with the same spec, so expected values need no second copy.
struct PixelMapSpec {
    int rowBytes = 2;
    CoordRect bounds{0, 0, 4, 4};
    uint32_t hResolution = k72;
    uint32_t vResolution = k72;
    int pixelSize = 2;
    uint32_t colorTable = 0;
    bool isPixelMap = true;
};

// Writes exactly 50 bytes, which the truncation cases and the cursor's offsets depend on. The top
// bit of the row-bytes word marks a pixel map, so a row length of 2 is stored as 0x8002. The depth
// goes in twice, as the pixel size and as the component size, with one component between them.
void WritePixelMap(ByteWriter& out, const PixelMapSpec& map) {
    out.Be32(0).Be16(static_cast<uint32_t>(map.rowBytes) | (map.isPixelMap ? 0x8000u : 0u));
    out.BeRect(map.bounds.top, map.bounds.left, map.bounds.bottom, map.bounds.right);
    out.Be16(0).Be16(0).Be32(0).Be32(map.hResolution).Be32(map.vResolution);
    out.Be16(0).Be16(static_cast<uint32_t>(map.pixelSize)).Be16(1).Be16(static_cast<uint32_t>(map.pixelSize));
    out.Be32(0).Be32(map.colorTable).Be32(0);
}

// Writes the 14-byte short form, which has no resolution or depth. The flag is merged into the
// row-bytes word, so 0x8000 makes a bit map pass itself off as a pixel map.
void WriteBitMap(ByteWriter& out, int rowBytes, const CoordRect& bounds, uint16_t flag = 0) {
    out.Be32(0).Be16(static_cast<uint32_t>(rowBytes) | flag);
    out.BeRect(bounds.top, bounds.left, bounds.bottom, bounds.right);
}

struct TableSpec {
    std::vector<ImageColorSpec> entries;
    // A stored count is the number of entries less one. The marker is the int -2, so a test that
    // wants -2 in the file must give 0xFFFE, which is a different int but the same 16 stored bits.
    int countField = -2;  // entries - 1 unless set
};

// The table is an 8-byte head followed by 8 bytes an entry. Without entries the derived count is
// -1, stored as 0xFFFF, and that reads back as an empty table. An explicit count changes the head
// alone; the entries written stay as they are.
void WriteTable(ByteWriter& out, const TableSpec& table) {
    int count = table.countField == -2 ? static_cast<int>(table.entries.size()) - 1 : table.countField;
    out.Be32(0).Be16(0).Be16(static_cast<uint32_t>(count));
    for (const ImageColorSpec& e : table.entries) out.Be16(e.value).Be16(e.red).Be16(e.green).Be16(e.blue);
}

// A 4 x 4 colour icon of two bits a pixel: red, blue and black on white.
struct IconSpec {
    PixelMapSpec pixelMap;
    int maskRowBytes = 2;
    CoordRect maskBounds{0, 0, 4, 4};
    uint16_t maskFlag = 0;
    int iconRowBytes = 2;
    CoordRect iconBounds{0, 0, 4, 4};
    std::vector<uint8_t> mask = OneBitRows({"###.", "###.", "####", "...."}, 2);
    std::vector<uint8_t> icon = OneBitRows({"###.", "###.", "###.", "...."}, 2);
    TableSpec table{{{0, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 0xFFFF, 0, 0}, {2, 0, 0, 0xFFFF}, {3, 0, 0, 0}}};
    // Values 1 1 2 0 / 1 2 2 0 / 3 2 2 0 / 0 0 0 0, four to a byte.
    std::vector<uint8_t> pixels{0x58, 0x00, 0x68, 0x00, 0xE8, 0x00, 0x00, 0x00};
    size_t keep = SIZE_MAX;  // bytes kept of the whole
};

// Puts the parts in stored order: pixel map at 0, mask bit map at 50, icon bit map at 64, four
// bytes at 78, then mask rows at 82, icon rows at 90, the table at 98 and the pixels at 138, 146
// bytes in all for the default spec. The parts follow one another without offsets, so a wrong
// length in one shifts where the reader looks for the next.
std::vector<uint8_t> ColorIconBytes(const IconSpec& layout) {
    ByteWriter out;
    WritePixelMap(out, layout.pixelMap);
    WriteBitMap(out, layout.maskRowBytes, layout.maskBounds, layout.maskFlag);
    WriteBitMap(out, layout.iconRowBytes, layout.iconBounds);
    out.Be32(0).Raw(layout.mask).Raw(layout.icon);
    WriteTable(out, layout.table);
    out.Raw(layout.pixels);
    // The cut comes last so that it can fall anywhere in the finished bytes. A keep at or above
    // the size leaves them whole; resize is not allowed to pad them.
    if (layout.keep < out.bytes.size()) out.bytes.resize(layout.keep);
    return out.bytes;
}

// A colour cursor: header, pixel map at 96, pixels at 146, table after them.
struct CursorSpec {
    uint16_t type = 0x8001;
    PixelMapSpec pixelMap{4, {0, 0, 16, 16}, k72, k72, 2, 0};
    // The offsets are just what the header claims. The builder writes the parts at fixed places
    // whatever they say, which is how a test points the reader at the wrong bytes.
    uint32_t mapOffset = 96;
    uint32_t dataOffset = 146;
    int32_t tableOffset = -1;  // after the pixels unless set
    TableSpec table{{{0, 0xFFFF, 0xFFFF, 0xFFFF}, {1, 0xFFFF, 0, 0}}};
    size_t keep = SIZE_MAX;
};

// Takes its spec by value because it fills in the table offset before writing. By default that is
// 146 + 64 = 210, right after the 16 rows of 4 bytes; with two entries the table then ends at 234.
std::vector<uint8_t> ColorCursorBytes(CursorSpec layout) {
    const uint32_t pixelBytes = 4 * 16;
    layout.pixelMap.colorTable =
        layout.tableOffset >= 0 ? static_cast<uint32_t>(layout.tableOffset) : layout.dataOffset + pixelBytes;
    ByteWriter out;
    // These fields take 20 bytes; with the 32-byte image, the 32-byte mask and 12 bytes for hot
    // spot and the rest, the header comes to 96, where the pixel map starts.
    out.Be16(layout.type).Be32(layout.mapOffset).Be32(layout.dataOffset).Be32(0).Be16(0).Be32(0);
    out.Raw(OneBitRows({"################", "#"}, 2)).Fill(28, 0x00);  // image: row 0 and one pixel of row 1
    out.Fill(32, 0xFF);                                                 // mask: every pixel
    out.Be16(3).Be16(5).Be32(0).Be32(0);
    WritePixelMap(out, layout.pixelMap);
    // Row y holds value 1 in its first y pixels.
    for (int y = 0; y < 16; ++y) {
        uint8_t row[4] = {};
        // Four pixels share a byte with the leftmost in the top two bits, so the shift runs 6, 4,
        // 2, 0. Row 5 fills its first byte to 0x55 and puts its fifth pixel in the next as 0x40.
        for (int x = 0; x < y; ++x) row[x / 4] |= static_cast<uint8_t>(1 << (6 - 2 * (x % 4)));
        out.Raw({row[0], row[1], row[2], row[3]});
    }
    WriteTable(out, layout.table);
    if (layout.keep < out.bytes.size()) out.bytes.resize(layout.keep);
    return out.bytes;
}

// The size goes along as a signed 32-bit count, as the reader takes it. For an empty vector the
// data pointer may be null, so the case without bytes also tries that.
ErrorCode ReadIcon(const std::vector<uint8_t>& bytes, ColorIconImage* out) {
    return ReadColorIconLayout(bytes.data(), static_cast<int32_t>(bytes.size()), out);
}

ErrorCode ReadCursor(const std::vector<uint8_t>& bytes, ColorCursorImage* out) {
    return ReadColorCursorLayout(bytes.data(), static_cast<int32_t>(bytes.size()), out);
}

// Entries are compared in order, so a reader that sorted or regrouped the table would fail. The
// sizes are checked first to keep the index inside both vectors.
bool SameColors(const std::vector<ImageColorSpec>& a, const std::vector<ImageColorSpec>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].value != b[i].value || a[i].red != b[i].red || a[i].green != b[i].green || a[i].blue != b[i].blue) {
            return false;
        }
    }
    return true;
}

}  // namespace

TEST(ColorIconLayout, ReadsThePixelMapMaskIconColorTableAndRows) {
    IconSpec layout;
    ColorIconImage icon;
    ASSERT_EQ(ReadIcon(ColorIconBytes(layout), &icon), kNoError);
    EXPECT_TRUE(icon.pixelMap.isPixelMap);
    // The stored word is 0x8002; the reader has to take the flag off before it uses the number as
    // a row length.
    EXPECT_EQ(icon.pixelMap.rowBytes, 2);
    EXPECT_EQ(icon.pixelMap.pixelSize, 2);
    EXPECT_EQ(icon.pixelMap.bounds.bottom, 4);
    EXPECT_EQ(icon.pixelMap.bounds.right, 4);
    EXPECT_EQ(icon.pixelMap.rows, layout.pixels);
    EXPECT_TRUE(SameColors(icon.pixelMap.colors, layout.table.entries));
    EXPECT_FALSE(icon.mask.isPixelMap);
    EXPECT_EQ(icon.mask.rows, layout.mask);
    EXPECT_EQ(icon.icon.rows, layout.icon);
    // A bit map stores no depth, so the reader supplies 1 itself.
    EXPECT_EQ(icon.icon.pixelSize, 1);
}

TEST(ColorIconLayout, TakesAnEmptyTableAndABitMapWithoutRows) {
    IconSpec layout;
    // 0xFFFF is a count of -1, hence no entries. The pixels then begin right after the 8-byte head
    // of the table.
    layout.table = TableSpec{{}, 0xFFFF};
    layout.iconRowBytes = 0;
    // The rows must go together with the row length. If their 8 bytes stayed, a reader expecting
    // none would take them for the colour table. The 4 x 4 bounds stay, so a row length of zero is
    // accepted here although it could not hold the width.
    layout.icon.clear();
    ColorIconImage icon;
    ASSERT_EQ(ReadIcon(ColorIconBytes(layout), &icon), kNoError);
    EXPECT_TRUE(icon.pixelMap.colors.empty());
    EXPECT_TRUE(icon.icon.rows.empty());
    EXPECT_EQ(icon.pixelMap.rows, layout.pixels);
}

TEST(ColorIconLayout, AnswersTheFirstDamageOfEachDamagedIcon) {
    struct Row {
        const char* name;
        std::function<void(IconSpec&)> damage;
        ErrorCode code;
    };
    // The undamaged size, 146, is measured rather than written out, so the last case stays one
    // byte short if the default spec changes.
    const size_t whole = ColorIconBytes(IconSpec{}).size();
    // Each case spoils one thing in a sound icon. The cuts fall inside the part they name: 49 is
    // one byte short of the pixel map, 70 lies in the icon bit map (64 to 77), 85 in the mask rows
    // (82 to 89), and 118 is 12 bytes into the table's entries. For widths, 9 pixels of two bits
    // need 18 bits and 17 mask pixels need 17, while a row of 2 bytes holds 16. A count of 9
    // promises ten entries, 80 bytes, where 40 are left.
    const Row rows[] = {
        {"no bytes", [](IconSpec& s) { s.keep = 0; }, kImageTruncated},
        {"a pixel map cut short", [](IconSpec& s) { s.keep = 49; }, kImageTruncated},
        {"the icon bit map cut short", [](IconSpec& s) { s.keep = 70; }, kImageTruncated},
        {"mask rows cut short", [](IconSpec& s) { s.keep = 85; }, kImageTruncated},
        {"the colour table cut short", [](IconSpec& s) { s.keep = 82 + 16 + 20; }, kImageTruncated},
        {"the last pixel row missing", [whole](IconSpec& s) { s.keep = whole - 1; }, kImageTruncated},
        {"96 dots per inch across", [](IconSpec& s) { s.pixelMap.hResolution = 0x00600000; }, kImageUnsupported},
        {"72.5 dots per inch down", [](IconSpec& s) { s.pixelMap.vResolution = 0x00488000; }, kImageUnsupported},
        {"three bits a pixel", [](IconSpec& s) { s.pixelMap.pixelSize = 3; }, kImageUnsupported},
        {"sixteen bits a pixel", [](IconSpec& s) { s.pixelMap.pixelSize = 16; }, kImageUnsupported},
        {"no pixel-map flag", [](IconSpec& s) { s.pixelMap.isPixelMap = false; }, kImageBadData},
        {"a mask marked as a pixel map", [](IconSpec& s) { s.maskFlag = 0x8000; }, kImageBadData},
        {"pixel rows too short for the width", [](IconSpec& s) { s.pixelMap.bounds.right = 9; }, kImageBadData},
        {"mask rows too short for the width", [](IconSpec& s) { s.maskBounds.right = 17; }, kImageBadData},
        {"an empty pixel map", [](IconSpec& s) { s.pixelMap.bounds.bottom = 0; }, kImageBadDimensions},
        {"an inverted mask", [](IconSpec& s) { s.maskBounds = CoordRect{4, 0, 0, 4}; }, kImageBadDimensions},
        {"a pixel map 257 pixels high", [](IconSpec& s) { s.pixelMap.bounds.bottom = 257; }, kImageBadDimensions},
        {"a table of 257 entries", [](IconSpec& s) { s.table.countField = 256; }, kImageBadData},
        {"a table count of -2", [](IconSpec& s) { s.table.countField = 0xFFFE; }, kImageBadData},
        {"a table claiming more entries than it holds", [](IconSpec& s) { s.table.countField = 9; },
         kImageTruncated},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh spec for each case keeps one case's damage out of the next.
        IconSpec layout;
        row.damage(layout);
        ColorIconImage icon;
        EXPECT_EQ(ReadIcon(ColorIconBytes(layout), &icon), row.code);
    }
}

TEST(ColorCursorLayout, ReadsTheHeaderImagesHotSpotPixelMapAndItsTableAtTheirOffsets) {
    ColorCursorImage cursor;
    ASSERT_EQ(ReadCursor(ColorCursorBytes(CursorSpec{}), &cursor), kNoError);
    EXPECT_EQ(cursor.type, kColorCursorKind);
    EXPECT_EQ(cursor.hotSpot.v, 3);
    EXPECT_EQ(cursor.hotSpot.h, 5);
    // The size is asserted before the rows are indexed, since reading past a short vector would be
    // undefined behaviour rather than a failed test.
    ASSERT_EQ(cursor.image.rows.size(), 32u);
    EXPECT_EQ(cursor.image.rows[0], 0xFF);
    // Image rows are 2 bytes long, so byte 2 opens row 1, whose single set pixel is the top bit.
    EXPECT_EQ(cursor.image.rows[2], 0x80);
    EXPECT_EQ(cursor.mask.rows, std::vector<uint8_t>(32, 0xFF));
    EXPECT_EQ(cursor.pixelMap.bounds.right, 16);
    EXPECT_EQ(cursor.pixelMap.rows.size(), 64u);
    EXPECT_EQ(cursor.pixelMap.rows[4 * 5], 0x55);  // row 5: four pixels of value 1, then one more
    EXPECT_EQ(cursor.pixelMap.rows[4 * 5 + 1], 0x40);
    EXPECT_EQ(cursor.pixelMap.colors.size(), 2u);
}

TEST(ColorCursorLayout, ABlackAndWhiteCursorNeedsOnlyItsHeader) {
    CursorSpec layout;
    layout.type = 0x8000;
    // The header still claims a pixel map at 96 and data at 146, both now past the end. Reading
    // succeeds only if the type keeps the reader from following them.
    layout.keep = 96;
    ColorCursorImage cursor;
    ASSERT_EQ(ReadCursor(ColorCursorBytes(layout), &cursor), kNoError);
    EXPECT_EQ(cursor.type, kMonoCursorKind);
    EXPECT_TRUE(cursor.pixelMap.rows.empty());
    EXPECT_EQ(cursor.image.rows[0], 0xFF);
}

TEST(ColorCursorLayout, AnswersTheFirstDamageOfEachDamagedCursor) {
    struct Row {
        const char* name;
        std::function<void(CursorSpec&)> damage;
        ErrorCode code;
    };
    // Several offsets are picked to upset careless sums. 0x7FFFFFF0 plus the 50 bytes of a pixel
    // map does not fit a signed 32-bit number. 0xFFFFFFFF as data offset makes the derived table
    // offset wrap round to 63, inside the 0xFF bytes of the mask; a table read there has the count
    // 0xFFFF and is empty, so the failure has to come from the pixel data. With 180, the rows
    // would run to 244 in a file of 234 bytes.
    const Row rows[] = {
        {"a header cut short", [](CursorSpec& s) { s.keep = 95; }, kImageTruncated},
        {"an unknown type", [](CursorSpec& s) { s.type = 0x8002; }, kImageBadSignature},
        {"type 0", [](CursorSpec& s) { s.type = 0; }, kImageBadSignature},
        {"the pixel map past the end", [](CursorSpec& s) { s.mapOffset = 0x7FFFFFF0; }, kImageTruncated},
        {"the pixel map running off the end", [](CursorSpec& s) { s.keep = 120; }, kImageTruncated},
        {"the pixel data past the end", [](CursorSpec& s) { s.dataOffset = 0xFFFFFFFF; }, kImageTruncated},
        {"the colour table past the end", [](CursorSpec& s) { s.tableOffset = 0x40000000; }, kImageTruncated},
        {"the colour table cut short", [](CursorSpec& s) { s.keep = 146 + 64 + 10; }, kImageTruncated},
        {"pixel rows running off the end", [](CursorSpec& s) { s.dataOffset = 180; }, kImageTruncated},
        {"a pixel map of 300 dots per inch", [](CursorSpec& s) { s.pixelMap.vResolution = 300 << 16; },
         kImageUnsupported},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CursorSpec layout;
        row.damage(layout);
        ColorCursorImage cursor;
        EXPECT_EQ(ReadCursor(ColorCursorBytes(layout), &cursor), row.code);
    }
}

TEST(ColorTableLayout, ReadsItsEntriesAtAnOffsetAndAnswersTheirEnd) {
    ByteWriter out;
    // The bytes round the table show that the offset is honoured and that the answered end is the
    // table's own: 3 + 8 + 2 * 8 = 27, where the buffer has 29.
    out.Fill(3, 0xEE);
    WriteTable(out, TableSpec{{{7, 1, 2, 3}, {9, 0x1000, 0x2000, 0x3000}}});
    out.Fill(2, 0xEE);
    std::vector<ImageColorSpec> colors;
    int32_t end = 0;
    ASSERT_EQ(ReadColorTableLayout(out.bytes.data(), static_cast<int32_t>(out.Size()), 3, &colors, &end), kNoError);
    EXPECT_EQ(end, 3 + 8 + 16);
    ASSERT_EQ(colors.size(), 2u);
    // The value is kept as stored and not replaced by the entry's position, which would be 1.
    EXPECT_EQ(colors[1].value, 9);
    EXPECT_EQ(colors[1].blue, 0x3000);
    // Seven bytes from offset 3 leave 4, half of the table's 8-byte head. A negative offset, tried
    // next, is answered with the same code.
    EXPECT_EQ(ReadColorTableLayout(out.bytes.data(), 7, 3, &colors, &end), kImageTruncated);
    EXPECT_EQ(ReadColorTableLayout(out.bytes.data(), static_cast<int32_t>(out.Size()), -1, &colors, &end),
              kImageTruncated);
}

class ImageBitmaps : public GraphicsLayer {
protected:
    // Makes the bitmap, draws it as text and releases it again, so a test compares one string. The
    // null check is an EXPECT because gtest's ASSERT macros return without a value and do not
    // compile in a function that returns one; a missing bitmap therefore goes on as an empty
    // picture.
    std::string Made(const ResourceImage& image) {
        PixelBits bits{};
        MakePixelBitsFromImage(image, &bits);
        EXPECT_NE(bits.bitmap, nullptr);
        // Under Win32 a bitmap can be selected into one memory device context at a time, and
        // BitmapPicture selects it into its own.
        EXPECT_EQ(bits.dc, nullptr);
        int width = image.bounds.right - image.bounds.left;
        int height = image.bounds.bottom - image.bounds.top;
        std::string picture = bits.bitmap ? BitmapPicture(bits.bitmap, width, height) : "";
        DisposePixelBits(&bits);
        return picture;
    }
};

TEST_F(ImageBitmaps, ABitMapBecomesOneBitPixelsWithSetBitsBlack) {
    ResourceImage image;
    image.rowBytes = 4;  // wider than the 12 pixels need
    image.bounds = CoordRect{0, 0, 3, 12};
    image.rows = OneBitRows({"#..........#", ".##.##.##.##", "############"}, 4);
    // Byte 3 covers pixels 24 to 31 of row 0. Were the row length taken for the width, or padding
    // copied into the next row, black would show up.
    image.rows[3] = 0xFF;  // past the width: not shown
    EXPECT_EQ(Made(image), Rows({"#..........#", ".##.##.##.##", "############"}));
}

TEST_F(ImageBitmaps, ABitMapWithoutRowsIsWhite) {
    ResourceImage image;
    image.rowBytes = 0;
    image.bounds = CoordRect{0, 0, 2, 3};
    EXPECT_EQ(Made(image), Rows({"...", "..."}));
}

TEST_F(ImageBitmaps, TwoBitPixelsAreWidenedAndTakeTheirTablesColors) {
    IconSpec layout;
    ColorIconImage icon;
    ASSERT_EQ(ReadIcon(ColorIconBytes(layout), &icon), kNoError);
    // Read against the default table: value 1 is red, 2 blue, 3 black and 0 white, so the row 3 2
    // 2 0 comes out as "#bb.".
    EXPECT_EQ(Made(icon.pixelMap), Rows({"rrb.", "rbb.", "#bb.", "...."}));
}

TEST_F(ImageBitmaps, SlotsTheTableDoesNotNameAreBlackAndValuesPastTheDepthAreIgnored) {
    ResourceImage image;
    image.isPixelMap = true;
    image.pixelSize = 8;
    image.rowBytes = 6;
    image.bounds = CoordRect{0, 0, 1, 5};
    // The sixth byte is padding, as the row is 5 pixels wide. Value 200 is found through its
    // entry's value field although that entry stands first, and 7, which has no entry, gives
    // black.
    image.rows = {200, 7, 200, 0, 9, 200};
    image.colors = {{200, 0xFF00, 0, 0}, {9, 0, 0xFF00, 0}, {0, 0xFFFF, 0xFFFF, 0xFFFF}};
    EXPECT_EQ(Made(image), "r#r.g");
    ResourceImage oneBit;
    oneBit.isPixelMap = true;
    oneBit.pixelSize = 1;
    oneBit.rowBytes = 2;
    oneBit.bounds = CoordRect{0, 0, 1, 4};
    // 0x50 is 0101 in its top four bits, so white and blue take turns. The table's entry for value
    // 2 cannot be reached by one-bit pixels and must not disturb slots 0 and 1.
    oneBit.rows = {0x50, 0x00};
    oneBit.colors = {{1, 0, 0, 0xFFFF}, {2, 0xFFFF, 0, 0}, {0, 0xFFFF, 0xFFFF, 0xFFFF}};
    EXPECT_EQ(Made(oneBit), ".b.b");
}

TEST_F(ImageBitmaps, DirectPixelsOf24And32BitsKeepTheirRedGreenAndBlue) {
    struct Row {
        const char* name;
        int16_t pixelSize;
        int16_t rowBytes;
        std::vector<uint8_t> rows;
    };
    // Four 24-bit pixels take 12 bytes, so a row of 14 ends in two 9s to be skipped. Four 32-bit
    // pixels fill 16 bytes exactly, and their leading bytes 0x55, 0xFF and 0xAA must leave the
    // colours unchanged.
    const Row rows[] = {
        // Red, green, blue, navy; black, white, grey, light grey: padded rows.
        {"24 bits", 24, 14, {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 128, 9, 9,
                             0, 0, 0, 255, 255, 255, 128, 128, 128, 192, 192, 192, 9, 9}},
        {"32 bits, the first byte ignored", 32, 16, {0x55, 255, 0, 0, 0, 0, 255, 0, 0xFF, 0, 0, 255, 0, 0, 0, 128,
                                                     0, 0, 0, 0, 0xAA, 255, 255, 255, 0, 128, 128, 128, 0, 192, 192,
                                                     192}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ResourceImage image;
        image.isPixelMap = true;
        image.pixelSize = row.pixelSize;
        image.rowBytes = row.rowBytes;
        image.bounds = CoordRect{0, 0, 2, 4};
        image.rows = row.rows;
        image.colors = {{0, 0, 0, 0}};  // a table plays no part
        PixelBits bits{};
        MakePixelBitsFromImage(image, &bits);
        ASSERT_NE(bits.bitmap, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP previous = SelectObject(dc, bits.bitmap);
        // Exact colours are compared here instead of a text picture, so a component that is
        // slightly off, or swapped with another, shows up by its number.
        const COLORREF expected[2][4] = {{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(0, 0, 128)},
                                         {RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128), RGB(192, 192, 192)}};
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
                EXPECT_EQ(GetPixel(dc, x, y), expected[y][x]);
            }
        }
        // The bitmap has to leave the device context before it is disposed of; GDI does not delete
        // one that is still selected.
        SelectObject(dc, previous);
        DeleteDC(dc);
        DisposePixelBits(&bits);
    }
}

TEST_F(ImageBitmaps, AColorIconOf32BitsIsReadAndMadeWithItsOwnColors) {
    IconSpec layout;
    layout.pixelMap.pixelSize = 32;
    layout.pixelMap.rowBytes = 16;
    // A direct-colour icon still stores the 8-byte head of a table, here with the count 0xFFFF.
    // The reader must step over it to reach the pixels.
    layout.table = TableSpec{};
    layout.pixels.clear();
    const uint8_t red[4] = {0, 255, 0, 0};
    const uint8_t white[4] = {0, 255, 255, 255};
    const uint8_t blue[4] = {0, 0, 0, 255};
    for (const char* row : {"rrb.", "rbb.", "#bb.", "...."}) {
        for (const char* c = row; *c; ++c) {
            const uint8_t black[4] = {0, 0, 0, 0};
            // Characters other than r, b and # fall through to white, which covers the dots.
            const uint8_t* pixel = *c == 'r' ? red : *c == 'b' ? blue : *c == '#' ? black : white;
            layout.pixels.insert(layout.pixels.end(), pixel, pixel + 4);
        }
    }
    ColorIconImage icon;
    ASSERT_EQ(ReadIcon(ColorIconBytes(layout), &icon), kNoError);
    EXPECT_EQ(icon.pixelMap.pixelSize, 32);
    EXPECT_EQ(Made(icon.pixelMap), Rows({"rrb.", "rbb.", "#bb.", "...."}));
}

TEST_F(ImageBitmaps, ImagesWhoseRowsDoNotFillTheirBoundsAreNotMade) {
    ResourceImage image;
    image.rowBytes = 2;
    image.bounds = CoordRect{0, 0, 4, 8};
    // Four rows of 2 bytes need 8, so 7 is one byte short.
    image.rows.assign(7, 0);
    PixelBits bits{};
    MakePixelBitsFromImage(image, &bits);
    EXPECT_EQ(bits.bitmap, nullptr);
    image.isPixelMap = true;
    // The 8 bytes are there now, but the image claims a depth of 3, at which 8 pixels need 24 bits
    // and a row holds 16.
    image.pixelSize = 3;
    image.rows.assign(8, 0);
    MakePixelBitsFromImage(image, &bits);
    EXPECT_EQ(bits.bitmap, nullptr);
}
