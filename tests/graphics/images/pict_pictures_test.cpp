// tests/graphics/images/pict_pictures_test.cpp: PICT pictures written opcode by
// opcode, decoded by the platform's picture services and drawn into worlds
// pixel by pixel, and a table of damaged pictures with the error of each.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "platform/qtw/qtw.h"
#include "tests/graphics/images/image_fixture.h"

using graphics_test::ByteWriter;
using graphics_test::Rows;
using graphics_test::Worlds;

namespace {

// Builds PICT byte streams in memory and passes them to the picture services, checking either the
// pixels drawn or the error answered. PictWriter appends opcodes, and the free helpers write the
// records behind a map opcode in this order: map fields, colour table if indexed, rectangles and
// mode, then row data. Drawn decodes such bytes, draws them into a world and returns one letter a
// pixel, where '.' is white, '#' black and r, g, b the primaries. ErrorOf stops after decoding.
// IndexedPicture is the shared good picture, which tests draw, prefix with other opcodes or cut at
// its end.
constexpr uint32_t k72 = 0x00480000;

// A picture under construction; version 2 opcodes go on even offsets.
struct PictWriter {
    // Holds the picture from its first byte on, because Op takes the parity of this size as the
    // parity of the file offset.
    ByteWriter out;
    bool isVersion1 = false;

    static PictWriter Version2(int bottom, int right, bool withHeader = true) {
        PictWriter pict;
        // The size word stays zero, then come the frame, the version opcode and 0x02FF. That makes
        // 14 bytes, an even number, so the next opcode needs no padding.
        pict.out.Be16(0).BeRect(0, 0, bottom, right).Be16(0x0011).Be16(0x02FF);
        if (withHeader) {
            pict.Op(0x0C00);
            // The header data is 24 bytes, with the frame's corners in 16.16 fixed point: a width
            // of 8 is written as 0x00080000.
            pict.out.Be16(0xFFFF).Be16(0xFFFF).Be32(0).Be32(0).Be32(static_cast<uint32_t>(right) << 16)
                .Be32(static_cast<uint32_t>(bottom) << 16).Be32(0);
        }
        return pict;
    }
    static PictWriter Version1(int bottom, int right) {
        PictWriter pict;
        pict.isVersion1 = true;
        // Opcodes of version 1 are one byte, so the version is the two bytes 0x11 0x01, and no
        // header opcode follows it.
        pict.out.Be16(0).BeRect(0, 0, bottom, right).U8(0x11).U8(0x01);
        return pict;
    }
    PictWriter& Op(uint16_t opcode) {
        if (isVersion1) {
            out.U8(opcode);
        } else {
            // The pad byte is written before the next opcode rather than after the data, so
            // callers can add data of odd length without caring. A picture left without an end
            // opcode stops right at its last data byte.
            if (out.Size() & 1) out.U8(0);
            out.Be16(opcode);
        }
        return *this;
    }
    PictWriter& End() { return Op(0x00FF); }
};

// A pixel map's fields after its row bytes: bounds, version, packing,
// packed size, resolutions, pixel type and size, components.
void PixelMapFields(ByteWriter& out, const CoordRect& bounds, int packType, int pixelSize, int components,
                    uint32_t resolution = k72) {
    // The caller writes the row bytes itself, with 0x8000 set to mark a pixel map; for opcode
    // 0x009A it also writes four address bytes before them.
    out.BeRect(bounds.top, bounds.left, bounds.bottom, bounds.right);
    out.Be16(0).Be16(static_cast<uint32_t>(packType)).Be32(0).Be32(resolution).Be32(resolution);
    // Above 8 bits the map is direct, with pixel type 16 and components of 8 bits. Up to 8 bits it
    // is indexed, with type 0 and one component as wide as the pixel.
    out.Be16(pixelSize > 8 ? 16 : 0).Be16(static_cast<uint32_t>(pixelSize)).Be16(static_cast<uint32_t>(components));
    out.Be16(static_cast<uint32_t>(pixelSize > 8 ? 8 : pixelSize)).Be32(0).Be32(0).Be32(0);
}

// Entries white, red, blue by value 0, 1, 2.
void ThreeColorTable(ByteWriter& out, int countField = 2) {
    // The count word is the number of entries less one, so 2 announces the three entries below.
    // The damage table passes 299 or 90 while three entries are still written, which makes the
    // table lie about its length.
    out.Be32(0).Be16(0).Be16(static_cast<uint32_t>(countField));
    out.Be16(0).Be16(0xFFFF).Be16(0xFFFF).Be16(0xFFFF);
    out.Be16(1).Be16(0xFFFF).Be16(0).Be16(0);
    out.Be16(2).Be16(0).Be16(0).Be16(0xFFFF);
}

// The source is in the map's own coordinates and the destination in those of the picture's
// opcodes; where their sizes differ the drawing stretches.
void Rects(ByteWriter& out, const CoordRect& source, const CoordRect& destination, int mode = 0) {
    out.BeRect(source.top, source.left, source.bottom, source.right);
    out.BeRect(destination.top, destination.left, destination.bottom, destination.right);
    out.Be16(static_cast<uint32_t>(mode));
}

// 8 x 2 of 8 bits: row 0 four red then four blue as two runs, row 1 a literal.
std::vector<uint8_t> IndexedPicture(std::function<void(PictWriter&)> before = {}) {
    PictWriter pict = PictWriter::Version2(2, 8);
    // The hook runs between the header and the map, so the decoder must get past whatever it adds
    // before it can find the map.
    if (before) before(pict);
    const CoordRect bounds{0, 0, 2, 8};
    pict.Op(0x0098);
    // Rows are packed from 8 row bytes up, so this is the smallest packed size; narrower maps in
    // these tests store their rows plain.
    pict.out.Be16(0x8000 | 8);
    PixelMapFields(pict.out, bounds, 0, 8, 1);
    ThreeColorTable(pict.out);
    Rects(pict.out, bounds, bounds);
    // The leading 4 and 9 count packed bytes, not pixels. Code 0xFD repeats the next byte 257 -
    // 253 = 4 times, and 0x07 copies the next 7 + 1 = 8 bytes as they stand.
    pict.out.U8(4).Raw({0xFD, 1, 0xFD, 2});
    pict.out.U8(9).Raw({0x07, 0, 1, 2, 0, 1, 2, 0, 1});
    pict.End();
    return pict.out.bytes;
}

class PictPictures : public Worlds {
protected:
    // The picture drawn onto the rect of a white world of bounds.
    std::string Drawn(const std::vector<uint8_t>& bytes, const CoordRect& bounds, RECT rect) {
        // Starts at a value other than noErr, so the check below fails if the decoder leaves it
        // unwritten.
        OSErr error = -1;
        PicHandle picture = GetPictureFromBytes(bytes.data(), static_cast<DWORD>(bytes.size()), &error);
        EXPECT_EQ(error, noErr);
        // The empty string matches no expected picture, so the caller's comparison fails too, and
        // nothing is drawn through a null handle.
        if (!picture) return "";
        Handle world = MakeWorld(bounds, kDepthMillions);
        // DrawPicture is given the device context of the current port, so it has to run between
        // BeginWorldDrawing and EndWorldDrawing. The world is read back after drawing has ended.
        BeginWorldDrawing(world);
        EXPECT_EQ(DrawPicture(CurrentPort()->dc, picture, &rect, nullptr), noErr);
        EndWorldDrawing();
        EXPECT_EQ(KillPicture(picture), noErr);
        return Picture(world);
    }
    std::string Drawn(const std::vector<uint8_t>& bytes, int width, int height) {
        return Drawn(bytes, CoordRect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)},
                     RECT{0, 0, width, height});
    }
};

// A returned picture counts as noErr whatever the error variable holds, and is killed here. A row
// of the damage table therefore fails both when a picture comes back and when the error is left
// unwritten.
OSErr ErrorOf(const std::vector<uint8_t>& bytes) {
    OSErr error = noErr;
    PicHandle picture = GetPictureFromBytes(bytes.data(), static_cast<DWORD>(bytes.size()), &error);
    if (picture) KillPicture(picture);
    return picture ? noErr : error;
}

}  // namespace

TEST_F(PictPictures, APackedEightBitPixelMapTakesItsColorTable) {
    EXPECT_EQ(Drawn(IndexedPicture(), 8, 2), Rows({"rrrrbbbb", ".rb.rb.r"}));
}

TEST_F(PictPictures, AVersionOnePictureDrawsAnUnpackedBitMap) {
    PictWriter pict = PictWriter::Version1(2, 8);
    pict.Op(0x90);
    // Two row bytes without 0x8000 make this a bit map with unpacked rows. The second byte of each
    // row lies beyond the eight columns. Set bits are black, so 0xF0 reads as ####....
    pict.out.Be16(2).BeRect(0, 0, 2, 8);
    Rects(pict.out, CoordRect{0, 0, 2, 8}, CoordRect{0, 0, 2, 8});
    pict.out.Raw({0xF0, 0x00, 0x0F, 0x00});
    pict.End();
    EXPECT_EQ(Drawn(pict.out.bytes, 8, 2), Rows({"####....", "....####"}));
}

TEST_F(PictPictures, DirectPixelsOf32BitsComeInPackedPlanesAnd16BitsAsStored) {
    PictWriter pict = PictWriter::Version2(2, 2);
    pict.Op(0x009A);
    // A direct map has no colour table, so the rectangles follow its fields at once. Its 8 row
    // bytes are two pixels of four bytes, though three planes hold just six; the count of 7 is
    // code 0x05 and those six bytes.
    pict.out.Be32(0xFF).Be16(0x8000 | 8);
    PixelMapFields(pict.out, CoordRect{0, 0, 1, 2}, 4, 32, 3);
    Rects(pict.out, CoordRect{0, 0, 1, 2}, CoordRect{0, 0, 1, 2});
    pict.out.U8(7).Raw({0x05, 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF});  // red plane, green, blue: red, blue
    pict.Op(0x009A);
    // Two pixels of 16 bits make 4 row bytes, below 8, so the row has neither a count byte nor
    // packing. In 0x03E0 bits 5 to 9 are set, the five bits of green.
    pict.out.Be32(0xFF).Be16(0x8000 | 4);
    PixelMapFields(pict.out, CoordRect{1, 0, 2, 2}, 0, 16, 3);
    Rects(pict.out, CoordRect{1, 0, 2, 2}, CoordRect{1, 0, 2, 2});
    pict.out.Be16(0x03E0).Be16(0x0000);  // green, black
    pict.End();
    EXPECT_EQ(Drawn(pict.out.bytes, 2, 2), Rows({"rb", "g#"}));
}

TEST_F(PictPictures, ThirtyTwoBitRowsOfFourPlanesSkipTheAlphaPlane) {
    PictWriter pict = PictWriter::Version2(1, 2);
    pict.Op(0x009A);
    pict.out.Be32(0xFF).Be16(0x8000 | 8);
    PixelMapFields(pict.out, CoordRect{0, 0, 1, 2}, 4, 32, 4);
    Rects(pict.out, CoordRect{0, 0, 1, 2}, CoordRect{0, 0, 1, 2});
    // The planes are two bytes each: alpha 12 34, red 00 FF, green FF 00, blue 00 00. Pixel 0 is
    // thus green and pixel 1 red; taking the first plane for red would shift the colours.
    pict.out.U8(9).Raw({0x07, 0x12, 0x34, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00});  // alpha, red, green, blue
    pict.End();
    EXPECT_EQ(Drawn(pict.out.bytes, 2, 1), "gr");
}

TEST_F(PictPictures, ClipAndColorOpcodesShapeAOneBitMapDrawnInModeOr) {
    PictWriter pict = PictWriter::Version2(2, 8);
    pict.Op(0x0001);
    // Ten bytes are a region's size word and its rectangle, with no shape data. Columns 6 and 7
    // stay white although both maps have set bits there.
    pict.out.Be16(10).BeRect(0, 0, 2, 6);  // clip: the left six columns
    pict.Op(0x001A).out.Be16(0xFFFF).Be16(0).Be16(0);  // red
    pict.Op(0x001B).out.Be16(0).Be16(0).Be16(0xFFFF);  // blue
    pict.Op(0x0090);
    pict.out.Be16(2).BeRect(0, 0, 2, 8);
    Rects(pict.out, CoordRect{0, 0, 2, 8}, CoordRect{0, 0, 2, 8}, 1);
    pict.out.Raw({0xFF, 0x00, 0x0F, 0x00});
    pict.Op(0x0090);
    pict.out.Be16(2).BeRect(0, 0, 1, 8);
    // The destination moves this single row to row 1, over what the first map left there. Its 0x0F
    // gives blue in columns 0 to 3 and red from 4 on, which the clip cuts to bbbbrr.
    Rects(pict.out, CoordRect{0, 0, 1, 8}, CoordRect{1, 0, 2, 8}, 0);
    pict.out.Raw({0x0F, 0x00});
    pict.End();
    // Mode 1 leaves the clear bits; mode 0 gives them the back colour.
    EXPECT_EQ(Drawn(pict.out.bytes, 8, 2), Rows({"rrrrrr..", "bbbbrr.."}));
}

TEST_F(PictPictures, OpcodesThatDoNotDrawAreSkippedByTheirLengths) {
    // The proof of a right skip is indirect: with a wrong length the decoder would look for the
    // next opcode in the wrong place and miss the map. The odd lengths also make it step over the
    // pad byte that Op inserts.
    std::vector<uint8_t> bytes = IndexedPicture([](PictWriter& pict) {
        pict.Op(0x00A1);
        pict.out.Be16(100).Be16(3).Raw({1, 2, 3});  // long comment, odd length
        pict.Op(0x00A0).out.Be16(7);                // short comment
        pict.Op(0x0003).out.Be16(4);                // text font
        pict.Op(0x0004).out.U8(1);                  // text face, one byte
        pict.Op(0x001E);                            // default highlight
        pict.Op(0x002C);
        pict.out.Be16(3).Raw({'a', 'b', 'c'});      // font name
        pict.Op(0x00A2);
        pict.out.Be16(2).Raw({0, 0});               // reserved, 16-bit length
        pict.Op(0x00D0);
        pict.out.Be32(1).U8(9);                     // reserved, 32-bit length
        pict.Op(0x8000);                            // reserved, no data
        pict.Op(0x0200);
        pict.out.Raw({1, 2, 3, 4});                 // reserved, (opcode >> 8) x 2 bytes
    });
    EXPECT_EQ(Drawn(bytes, 8, 2), Rows({"rrrrbbbb", ".rb.rb.r"}));
}

TEST_F(PictPictures, AnExtendedHeaderPutsTheOpcodesInItsSourceRectangleAndDrawingStretches) {
    // A 2 x 4 frame at 72 dpi, drawn at 144 dpi: opcodes in 4 x 8.
    PictWriter pict = PictWriter::Version2(2, 4, false);
    pict.Op(0x0C00);
    // 0xFFFE marks the extended header. The resolutions are fixed point, and the rectangle of 4
    // rows by 8 columns sets the coordinates of the opcodes that follow.
    pict.out.Be16(0xFFFE).Be16(0).Be32(144 << 16).Be32(144 << 16).BeRect(0, 0, 4, 8).Be32(0);
    pict.Op(0x0090);
    pict.out.Be16(2).BeRect(0, 0, 2, 4);
    Rects(pict.out, CoordRect{0, 0, 2, 4}, CoordRect{0, 0, 4, 8});  // stretched twice over
    pict.out.Raw({0xC0, 0x00, 0x30, 0x00});
    pict.End();
    OSErr error = -1;
    PicHandle picture = GetPictureFromBytes(pict.out.bytes.data(), static_cast<DWORD>(pict.out.Size()), &error);
    ASSERT_NE(picture, nullptr);
    RECT frame{};
    // The frame comes from the start of the picture, 4 x 2, and not from the header's 8 x 4 source
    // rectangle.
    EXPECT_EQ(GetPictureFrame(picture, &frame), noErr);
    EXPECT_EQ(frame.right, 4);
    EXPECT_EQ(frame.bottom, 2);
    KillPicture(picture);
    EXPECT_EQ(Drawn(pict.out.bytes, 8, 4), Rows({"####....", "####....", "....####", "....####"}));
    // At the frame's own size the 4 x 8 opcode space is halved, which undoes the doubling of the
    // map: 0xC0 gives ##.. and 0x30 gives ..##.
    EXPECT_EQ(Drawn(pict.out.bytes, CoordRect{0, 0, 2, 4}, RECT{0, 0, 4, 2}), Rows({"##..", "..##"}));
}

TEST_F(PictPictures, AMaskRegionClipsByItsBoundsAndAPictureWithoutMapsIsWhite) {
    PictWriter pict = PictWriter::Version2(1, 8);
    pict.Op(0x0091);
    pict.out.Be16(2).BeRect(0, 0, 1, 8);
    Rects(pict.out, CoordRect{0, 0, 1, 8}, CoordRect{0, 0, 1, 8});
    // Opcode 0x0091 has its region between the mode and the row data. This one spans columns 2 to
    // 4, so three of the eight black pixels remain.
    pict.out.Be16(10).BeRect(0, 2, 1, 5);  // the region
    pict.out.Raw({0xFF, 0x00});
    pict.End();
    EXPECT_EQ(Drawn(pict.out.bytes, 8, 1), "..###...");
    PictWriter empty = PictWriter::Version2(1, 3);
    empty.End();
    EXPECT_EQ(Drawn(empty.out.bytes, 3, 1), "...");
}

TEST(PictDamage, AnswersTheErrorOfEachDamagedPicture) {
    struct Row {
        const char* name;
        std::vector<uint8_t> bytes;
        OSErr error;
    };
    // With end false the picture stops after the added data, so the expected error must be found
    // before an end opcode is looked for.
    auto withOp = [](std::function<void(PictWriter&)> add, bool end = true) {
        PictWriter pict = PictWriter::Version2(2, 8);
        add(pict);
        if (end) pict.End();
        return pict.out.bytes;
    };
    // Writes a map up to its rectangles and no row data; the rows that test packed data append
    // their own.
    auto indexedMap = [](PictWriter& pict, int rowBytes, const CoordRect& bounds, int pixelSize, int countField) {
        pict.Op(0x0098);
        pict.out.Be16(0x8000 | static_cast<uint32_t>(rowBytes));
        PixelMapFields(pict.out, bounds, 0, pixelSize, 1);
        ThreeColorTable(pict.out, countField);
        Rects(pict.out, bounds, bounds);
    };
    std::vector<uint8_t> whole = IndexedPicture();
    // The last two bytes are the end opcode. Cutting six also takes the pad byte and the last
    // three bytes of row 1's literal.
    std::vector<uint8_t> noEnd(whole.begin(), whole.end() - 2);
    std::vector<uint8_t> cutRow(whole.begin(), whole.end() - 6);
    // Several rows hold more than one defect, and the expected error shows which check comes
    // first. The table of 300 entries also runs past the data, yet it answers picDamagedErr, while
    // 91 claimed entries pass the count check and answer eofErr.
    const Row rows[] = {
        {"four bytes", {0, 0, 0, 0}, eofErr},
        {"an unknown version", {0, 0, 0, 0, 0, 0, 0, 2, 0, 8, 0x00, 0x11, 0x03, 0xFF}, picDamagedErr},
        {"an empty frame", PictWriter::Version2(0, 8).End().out.bytes, picDamagedErr},
        {"a frame of 9000 columns", PictWriter::Version2(1, 9000).End().out.bytes, picDamagedErr},
        {"no end opcode", noEnd, eofErr},
        {"a row cut short", cutRow, eofErr},
        {"a line", withOp([](PictWriter& p) { p.Op(0x0020).out.Fill(8, 0); }), picUnsupportedErr},
        {"a painted rectangle", withOp([](PictWriter& p) { p.Op(0x0031).out.Fill(8, 0); }), picUnsupportedErr},
        {"text", withOp([](PictWriter& p) { p.Op(0x0028).out.Fill(5, 0); }), picUnsupportedErr},
        {"an origin", withOp([](PictWriter& p) { p.Op(0x000C).out.Fill(4, 0); }), picUnsupportedErr},
        {"a pixel pattern", withOp([](PictWriter& p) { p.Op(0x0012); }), picUnsupportedErr},
        {"a clip region shorter than its header", withOp([](PictWriter& p) { p.Op(0x0001).out.Be16(8).Fill(8, 0); }),
         picDamagedErr},
        {"three bits a pixel",
         withOp([&](PictWriter& p) { indexedMap(p, 8, CoordRect{0, 0, 1, 8}, 3, 2); }, false), picUnsupportedErr},
        {"a table of 300 entries",
         withOp([&](PictWriter& p) { indexedMap(p, 8, CoordRect{0, 0, 1, 8}, 8, 299); }, false), picDamagedErr},
        {"a table claiming more than it holds",
         withOp([&](PictWriter& p) { indexedMap(p, 8, CoordRect{0, 0, 1, 8}, 8, 90); }, false), eofErr},
        {"rows shorter than the width",
         withOp([&](PictWriter& p) { indexedMap(p, 8, CoordRect{0, 0, 1, 9}, 8, 2); }, false), picDamagedErr},
        {"empty bounds", withOp([&](PictWriter& p) { indexedMap(p, 8, CoordRect{0, 0, 0, 8}, 8, 2); }, false),
         picDamagedErr},
        {"a run needing more than its row's count",
         withOp([&](PictWriter& p) {
             indexedMap(p, 8, CoordRect{0, 0, 1, 8}, 8, 2);
             // Code 0x07 wants eight bytes but the count of 2 leaves it one. The picture goes on
             // with its end opcode, so this is damage inside the row and not an early end of data.
             p.out.U8(2).Raw({0x07, 1});
         }),
         picDamagedErr},
        {"a row count past the end",
         withOp([&](PictWriter& p) {
             indexedMap(p, 8, CoordRect{0, 0, 1, 8}, 8, 2);
             p.out.U8(200);
         }, false),
         eofErr},
        {"direct pixels of two components",
         withOp([](PictWriter& p) {
             p.Op(0x009A);
             p.out.Be32(0xFF).Be16(0x8000 | 8);
             PixelMapFields(p.out, CoordRect{0, 0, 1, 2}, 4, 32, 2);
             Rects(p.out, CoordRect{0, 0, 1, 2}, CoordRect{0, 0, 1, 2});
         }, false),
         picUnsupportedErr},
        {"direct pixels in a bit map",
         withOp([](PictWriter& p) {
             p.Op(0x009A);
             p.out.Be32(0xFF).Be16(8).BeRect(0, 0, 1, 2);
         }, false),
         picDamagedErr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ErrorOf(row.bytes), row.error);
    }
    // The uncut picture must still decode, or the cut variants above would prove nothing.
    EXPECT_EQ(ErrorOf(whole), noErr);
}

TEST(PictureHandles, UnknownHandlesAndMissingFilesAreAnsweredNotFollowed) {
    // A non-null start shows that a failed open clears the caller's variable.
    PicFile file = reinterpret_cast<PicFile>(1);
    EXPECT_EQ(OpenPictureFile("Q:\\NO\\SUCH.PIC", &file, 0), fnfErr);
    EXPECT_EQ(file, nullptr);
    EXPECT_EQ(OpenPictureFile("x", nullptr, 0), paramErr);
    // The made-up handles must be recognised as unknown from their value alone, since reading
    // through 0x1234 would crash the test.
    EXPECT_EQ(ClosePictureFile(reinterpret_cast<PicFile>(0x1234)), paramErr);
    EXPECT_EQ(GetPictureFromFile(reinterpret_cast<PicFile>(0x1234)), nullptr);
    EXPECT_EQ(KillPicture(reinterpret_cast<PicHandle>(0x1234)), paramErr);
    RECT frame;
    EXPECT_EQ(GetPictureFrame(reinterpret_cast<PicHandle>(0x1234), &frame), paramErr);
    EXPECT_EQ(DrawPicture(nullptr, reinterpret_cast<PicHandle>(0x1234), &frame, nullptr), paramErr);
    std::vector<uint8_t> bytes = IndexedPicture();
    // The error pointer may be null here; the picture is still returned.
    PicHandle picture = GetPictureFromBytes(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(GetPictureFrame(picture, nullptr), paramErr);
    EXPECT_EQ(KillPicture(picture), noErr);
    // A killed handle is no longer known, so a second kill is answered with paramErr.
    EXPECT_EQ(KillPicture(picture), paramErr);
}
