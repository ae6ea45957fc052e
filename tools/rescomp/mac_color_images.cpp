// tools/rescomp/mac_color_images.cpp: colour icons ('cicn') and colour
// cursors ('crsr') in their stored form (big-endian).
//   pixel map (50)  base address 32 (0), row length 16 | 0x8000, bounds
//                   (0, 0, height, width), version 16 (0), packing 16 (0),
//                   packed size 32 (0), resolutions 32 + 32 (72.0 each),
//                   pixel type 16 (0), pixel size 16, components 16 (1),
//                   component size 16, plane offset 32 (0), colour table 32,
//                   reserved 32 (0)
//   bit map (14)    base address 32 (0), row length 16, bounds
//   colour table    seed 32 (0), flags 16 (0), entries - 1 (16), then per
//                   entry: pixel value 16, red, green, blue 16 each
//   'cicn'  pixel map (colour table 0), mask bit map, icon bit map, icon
//           data 32 (0), mask bits, icon bits, colour table, pixels
//   'crsr'  type 16 (0x8001), pixel map offset 32 (96), pixel data offset 32
//           (146), 0 (32), 0 (16), 0 (32), one-bit image (32 bytes), mask
//           (32 bytes), hot spot v 16 h 16, 0 (32), 0 (32); the pixel map at
//           96 (its colour table field: the table's offset), the pixels at
//           146, then the colour table
// Row lengths are even. A set mask bit is an opaque pixel; a set icon or
// image bit is a dark opaque pixel.
#include "tools/rescomp/pixel_image.h"
#include "tools/rescomp/resource_forms.h"

namespace {

constexpr uint32_t kPixelMapFlag = 0x8000;
constexpr uint32_t kResolution72 = 0x00480000;
constexpr uint32_t kColorCursorType = 0x8001;
constexpr uint32_t kCursorHeaderSize = 96;
constexpr uint32_t kPixelMapSize = 50;

uint32_t MacRowBytes(int width, int bits) { return ((static_cast<uint32_t>(width) * bits + 15) / 16) * 2; }

void WriteBitRows(ByteWriter& out, const PixelImage& image, bool (*isSet)(const PixelImage&, int))
{
    uint32_t rowBytes = MacRowBytes(image.width, 1);
    for (int y = 0; y < image.height; ++y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x)
            if (isSet(image, image.At(x, y)))
                row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        out.Append(Bytes(row.begin(), row.end()));
    }
}

bool IsOpaque(const PixelImage&, int index) { return index >= 0; }
bool IsDarkOpaque(const PixelImage& image, int index)
{
    return index >= 0 && image.palette[static_cast<size_t>(index)].IsDark();
}

void WritePixelMap(ByteWriter& out, const PixelImage& image, int bits, uint32_t colorTable)
{
    out.Be32(0);
    out.Be16(MacRowBytes(image.width, bits) | kPixelMapFlag);
    out.Be16(0);
    out.Be16(0);
    out.Be16(static_cast<uint32_t>(image.height));
    out.Be16(static_cast<uint32_t>(image.width));
    out.Be16(0);
    out.Be16(0);
    out.Be32(0);
    out.Be32(kResolution72);
    out.Be32(kResolution72);
    out.Be16(0);
    out.Be16(static_cast<uint32_t>(bits));
    out.Be16(1);
    out.Be16(static_cast<uint32_t>(bits));
    out.Be32(0);
    out.Be32(colorTable);
    out.Be32(0);
}

void WriteBitMap(ByteWriter& out, const PixelImage& image)
{
    out.Be32(0);
    out.Be16(MacRowBytes(image.width, 1));
    out.Be16(0);
    out.Be16(0);
    out.Be16(static_cast<uint32_t>(image.height));
    out.Be16(static_cast<uint32_t>(image.width));
}

void WriteColorTable(ByteWriter& out, const PixelImage& image)
{
    out.Be32(0);
    out.Be16(0);
    out.Be16(static_cast<uint32_t>(image.palette.size() - 1));
    for (size_t i = 0; i < image.palette.size(); ++i) {
        out.Be16(static_cast<uint32_t>(i));
        out.Be16(image.palette[i].red * 257u);
        out.Be16(image.palette[i].green * 257u);
        out.Be16(image.palette[i].blue * 257u);
    }
}

// Transparent pixels take value 0; the mask hides them.
void WritePixels(ByteWriter& out, const PixelImage& image, int bits)
{
    uint32_t rowBytes = MacRowBytes(image.width, bits);
    for (int y = 0; y < image.height; ++y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < image.width; ++x) {
            int index = image.At(x, y) < 0 ? 0 : image.At(x, y);
            size_t bit = static_cast<size_t>(x) * bits;
            row[bit / 8] |= static_cast<uint8_t>(index << (8 - bits - bit % 8));
        }
        out.Append(Bytes(row.begin(), row.end()));
    }
}

PixelImage ReadImageBody(SourceReader& reader, const char* what, uint16_t* hotV, uint16_t* hotH)
{
    Token open = reader.Peek();
    reader.OpenBlock();
    PixelImageReader images(true);
    bool hasHotSpot = false;
    while (!reader.CloseBlock()) {
        Token word = reader.Expect(TokenKind::Word, hotV ? "'colors', 'rows' or 'hotspot'" : "'colors' or 'rows'");
        if (images.Statement(reader, word))
            continue;
        if (hotV != nullptr && word.text == "hotspot" && !hasHotSpot) {
            *hotV = static_cast<uint16_t>(reader.Integer(0, 15, "hot spot row"));
            *hotH = static_cast<uint16_t>(reader.Integer(0, 15, "hot spot column"));
            hasHotSpot = true;
            continue;
        }
        reader.Fail(word, std::string("unknown ") + what + " statement '" + word.text + "'");
    }
    PixelImage image = images.Finish(reader, open);
    if (hotV != nullptr && (!hasHotSpot || image.width != 16 || image.height != 16))
        reader.Fail(open, "a crsr is 16 x 16 pixels with a 'hotspot v h'");
    if (image.width > 256 || image.height > 256)
        reader.Fail(open, std::string("a ") + what + " is at most 256 x 256 pixels");
    return image;
}

}  // namespace

Bytes ParseColorIcon(SourceReader& reader)
{
    PixelImage image = ReadImageBody(reader, "cicn", nullptr, nullptr);
    int bits = image.BitsPerPixel(true);
    ByteWriter out;
    WritePixelMap(out, image, bits, 0);
    WriteBitMap(out, image);
    WriteBitMap(out, image);
    out.Be32(0);
    WriteBitRows(out, image, IsOpaque);
    WriteBitRows(out, image, IsDarkOpaque);
    WriteColorTable(out, image);
    WritePixels(out, image, bits);
    return out.Take();
}

Bytes ParseColorCursor(SourceReader& reader)
{
    uint16_t hotV = 0, hotH = 0;
    PixelImage image = ReadImageBody(reader, "crsr", &hotV, &hotH);
    int bits = image.BitsPerPixel(true);
    uint32_t pixelsAt = kCursorHeaderSize + kPixelMapSize;
    uint32_t tableAt = pixelsAt + MacRowBytes(image.width, bits) * image.height;
    ByteWriter out;
    out.Be16(kColorCursorType);
    out.Be32(kCursorHeaderSize);
    out.Be32(pixelsAt);
    out.Be32(0);
    out.Be16(0);
    out.Be32(0);
    WriteBitRows(out, image, IsDarkOpaque);
    WriteBitRows(out, image, IsOpaque);
    out.Be16(hotV);
    out.Be16(hotH);
    out.Be32(0);
    out.Be32(0);
    WritePixelMap(out, image, bits, tableAt);
    WritePixels(out, image, bits);
    WriteColorTable(out, image);
    return out.Take();
}
