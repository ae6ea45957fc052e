// tools/rescomp/windows_images.cpp: ICON and BITMAP resources in the forms of
// Windows 3.1 (little-endian).
//   BITMAP      a packed device-independent bitmap: the 40-byte information
//               header (size 40, width, height, planes 1, bit count,
//               compression 0, image size, 0, 0, colours used 0, 0), then
//               2^bits colour entries {blue, green, red, 0}, then the rows,
//               bottom row first, each padded to 4 bytes.
//   RT_ICON     the same header with the height doubled, the colour entries,
//               the colour rows (XOR image), then the one-bit mask rows (AND
//               image: 1 where the pixel is transparent), both bottom first.
//   RT_GROUP_ICON  reserved 16 (0), type 16 (1), count 16, then per image:
//               width 8, height 8, colour count 8 (0 for 256), reserved 8,
//               planes 16, bit count 16, image size 32, RT_ICON id 16.
// A bitmap may also come from a BMP file beside the source.
#include <fstream>
#include <iterator>

#include "tools/rescomp/pixel_image.h"
#include "tools/rescomp/resource_forms.h"

namespace {

// Gives the stored length of a row, rounded up to a multiple of 4 bytes. Nine pixels of 4 bits
// make 36 bits: (36 + 31) / 32 is 2, so 8 bytes. The header sizes and the BMP bounds check use
// this figure, so it must agree with the padding in WritePackedRow.
uint32_t RowBytes(int width, int bits) { return ((static_cast<uint32_t>(width) * bits + 31) / 32) * 4; }

// Packs the leftmost pixel into the highest bits of its byte. Each index must lie between 0 and
// 2^bits - 1, since a larger or negative one would spill into its neighbours' bits. The bit count
// must divide 8, because a byte is written out only when filled is exactly 8.
void WritePackedRow(ByteWriter& out, const std::vector<int>& indexes, int bits)
{
    // The row is gathered on its own so that its padding depends on its own length and not on what
    // out already holds.
    ByteWriter row;
    uint32_t accumulator = 0;
    int filled = 0;
    for (int index : indexes) {
        accumulator = (accumulator << bits) | static_cast<uint32_t>(index);
        filled += bits;
        if (filled == 8) {
            row.Byte(accumulator);
            accumulator = 0;
            filled = 0;
        }
    }
    // A part-filled last byte is moved up to keep its pixels leftmost: one-bit pixels 1, 0, 1
    // leave 5 with filled at 3, and 5 << 5 gives 0xA0.
    if (filled > 0)
        row.Byte(accumulator << (8 - filled));
    row.PadTo(4);
    out.Append(row.Data());
}

// Height and imageBytes go in as given, so the caller must make them agree with the rows it
// writes. ParseIcon passes the doubled height and the sum of both images.
void WriteInfoHeader(ByteWriter& out, int width, int height, int bits, uint32_t imageBytes)
{
    out.Le32(40);
    out.Le32(static_cast<uint32_t>(width));
    out.Le32(static_cast<uint32_t>(height));
    out.Le16(1);
    out.Le16(static_cast<uint32_t>(bits));
    out.Le32(0);
    out.Le32(imageBytes);
    out.Le32(0);
    out.Le32(0);
    // Zero colours used means a full table of 2^bits entries, which is why WriteColorTable has to
    // fill up a short palette.
    out.Le32(0);
    out.Le32(0);
}

// Writes exactly 2^bits entries whatever the palette's length: 5 colours at 4 bits are followed by
// 11 black ones. BlackIndex relies on this filling when it returns a place just past the palette.
void WriteColorTable(ByteWriter& out, const std::vector<Rgb>& palette, int bits)
{
    for (size_t i = 0; i < (size_t{1} << bits); ++i) {
        Rgb rgb = i < palette.size() ? palette[i] : Rgb{0, 0, 0};
        out.Byte(rgb.blue);
        out.Byte(rgb.green);
        out.Byte(rgb.red);
        out.Byte(0);
    }
}

// Transparent pixels must show as black in the colour image so that the
// screen stays as it is under them: the first black entry of the table.
int BlackIndex(const PixelImage& image, int bits)
{
    for (size_t i = 0; i < image.palette.size(); ++i)
        if (image.palette[i] == Rgb{0, 0, 0})
            return static_cast<int>(i);
    // Without a listed black, the first filler entry serves: 5 colours at 4 bits give index 5. A
    // full palette has no filler, and -1 reports that.
    return image.palette.size() < (size_t{1} << bits) ? static_cast<int>(image.palette.size()) : -1;
}

// Returns the file's contents after its 14-byte file header, dropping any gap between colours and
// rows. The checks are ordered so that each one brings the following reads inside data, and they
// need reader.Fail to leave the function.
Bytes ReadBmpFile(SourceReader& reader, const Token& at, const std::string& fileName)
{
    std::string path = fileName.starts_with("/") ? fileName : reader.Directory() + "/" + fileName;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        reader.Fail(at, "cannot read " + path);
    Bytes data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto le16 = [&](size_t at) { return static_cast<uint32_t>(data[at] | (data[at + 1] << 8)); };
    auto le32 = [&](size_t at) { return le16(at) | (le16(at + 2) << 16); };
    auto refuse = [&](const std::string& why) { reader.Fail(at, path + ": " + why); };
    // 26 bytes hold the file header and the shorter of the two information headers, enough for the
    // two fields read next.
    if (data.size() < 14 + 12 || data[0] != 'B' || data[1] != 'M')
        refuse("not a BMP file");
    uint32_t bitsOffset = le32(10);
    uint32_t headerSize = le32(14);
    if (headerSize != 40 && headerSize != 12)
        refuse("unknown information header size " + std::to_string(headerSize));
    if (data.size() < 14 + headerSize)
        refuse("file ends inside its header");
    int64_t width, height;
    uint32_t planes, bits, colorsUsed = 0, entrySize;
    if (headerSize == 40) {
        // Width and height are signed in this header. A negative height passes into the packed
        // header unchanged, and only its magnitude counts the rows.
        width = static_cast<int32_t>(le32(18));
        height = static_cast<int32_t>(le32(22));
        planes = le16(26);
        bits = le16(28);
        if (le32(30) != 0)
            refuse("compressed bitmaps are not taken");
        colorsUsed = le32(46);
        entrySize = 4;
    } else {
        // The 12-byte header has 16-bit sizes, no compression or colours-used field, and colour
        // entries without the fourth byte.
        width = le16(18);
        height = le16(20);
        planes = le16(22);
        bits = le16(24);
        entrySize = 3;
    }
    if (planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
        refuse("only one plane of 1, 4, 8 or 24 bits is taken");
    if (width <= 0 || height == 0 || width > 32767 || height > 32767 || height < -32767)
        refuse("bad size");
    // A colours-used count of 0 stands for the full table, so 4 bits mean 16 entries. At 24 bits
    // no table is counted.
    uint64_t entries = bits <= 8 ? (colorsUsed != 0 ? colorsUsed : (1u << bits)) : 0;
    if (bits <= 8 && entries > (1u << bits))
        refuse("more colours than the bit count allows");
    uint64_t tableEnd = 14 + headerSize + entries * entrySize;
    uint64_t imageBytes = static_cast<uint64_t>(RowBytes(static_cast<int>(width), static_cast<int>(bits))) *
                          static_cast<uint64_t>(height < 0 ? -height : height);
    // The sum is made in 64 bits, so a huge offset cannot wrap round and pass. Bytes after the
    // rows are allowed and left behind.
    if (tableEnd > data.size() || bitsOffset < tableEnd || bitsOffset + imageBytes > data.size())
        refuse("file ends before its rows");
    // Packed form: header and colours, then the rows right after them.
    Bytes packed(data.begin() + 14, data.begin() + static_cast<long>(tableEnd));
    packed.insert(packed.end(), data.begin() + bitsOffset, data.begin() + static_cast<long>(bitsOffset + imageBytes));
    return packed;
}

}  // namespace

// Turns one icon block into two resources: the image under a fresh number, and a group of one
// image under the given name that points to it.
void ParseIcon(SourceReader& reader, ModuleResources& module, const ResourceKey& name, const std::string& place)
{
    Token open = reader.Peek();
    reader.OpenBlock();
    PixelImageReader images(true);
    while (!reader.CloseBlock()) {
        Token word = reader.Expect(TokenKind::Word, "'colors' or 'rows'");
        if (!images.Statement(reader, word))
            reader.Fail(word, "unknown icon statement '" + word.text + "'");
    }
    PixelImage image = images.Finish(reader, open);
    if (image.width != image.height || (image.width != 16 && image.width != 32 && image.width != 64))
        reader.Fail(open, "an icon is 16 x 16, 32 x 32 or 64 x 64 pixels");
    int bits = image.BitsPerPixel(false);
    int black = BlackIndex(image, bits);
    if (image.hasTransparent && black < 0)
        reader.Fail(open, "an icon with transparent pixels needs black among its colours or a free colour slot");
    // At 32 x 32 and 4 bits the colour rows take 16 * 32 = 512 bytes and the mask rows 4 * 32 =
    // 128.
    uint32_t colorBytes = RowBytes(image.width, bits) * image.height;
    uint32_t maskBytes = RowBytes(image.width, 1) * image.height;
    ByteWriter icon;
    WriteInfoHeader(icon, image.width, image.height * 2, bits, colorBytes + maskBytes);
    WriteColorTable(icon, image.palette, bits);
    for (int y = image.height - 1; y >= 0; --y) {
        // A transparent pixel is negative in the image and must be replaced before packing.
        std::vector<int> row;
        for (int x = 0; x < image.width; ++x)
            row.push_back(image.At(x, y) < 0 ? black : image.At(x, y));
        WritePackedRow(icon, row, bits);
    }
    // The mask is written even when no pixel is transparent, because the doubled height in the
    // header counts its rows.
    for (int y = image.height - 1; y >= 0; --y) {
        std::vector<int> row;
        for (int x = 0; x < image.width; ++x)
            row.push_back(image.At(x, y) < 0 ? 1 : 0);
        WritePackedRow(icon, row, 1);
    }
    // Tested before the increment, which would wrap the 16-bit number to 0.
    if (module.lastIconId == 0xFFFF)
        reader.Fail(open, "too many icons");
    uint16_t iconId = ++module.lastIconId;
    ByteWriter group;
    group.Le16(0);
    group.Le16(1);
    group.Le16(1);
    group.Byte(static_cast<uint32_t>(image.width));
    group.Byte(static_cast<uint32_t>(image.height));
    // 16 colours are written as 16, but 256 would not fit the byte.
    group.Byte(bits < 8 ? (1u << bits) : 0);
    group.Byte(0);
    group.Le16(1);
    group.Le16(static_cast<uint32_t>(bits));
    // The size covers the whole image resource, for 32 x 32 at 4 bits 40 + 64 + 512 + 128 = 744,
    // and is read before Take hands the bytes over.
    group.Le32(static_cast<uint32_t>(icon.Size()));
    group.Le16(iconId);
    module.windows.push_back({ResourceKey::Id(kTypeIcon), ResourceKey::Id(iconId), icon.Take(), place});
    module.windows.push_back({ResourceKey::Id(kTypeGroupIcon), name, group.Take(), place});
}

// Both ways in give the same packed form. A drawn bitmap has no mask and its pixels are packed
// unmapped, so none may be negative here.
Bytes ParseBitmap(SourceReader& reader)
{
    if (reader.PeekWord("file")) {
        Token at = reader.Next();
        return ReadBmpFile(reader, at, reader.PlainText("file name"));
    }
    Token open = reader.Peek();
    reader.OpenBlock();
    PixelImageReader images(false);
    while (!reader.CloseBlock()) {
        Token word = reader.Expect(TokenKind::Word, "'colors' or 'rows'");
        if (!images.Statement(reader, word))
            reader.Fail(word, "unknown bitmap statement '" + word.text + "'");
    }
    PixelImage image = images.Finish(reader, open);
    int bits = image.BitsPerPixel(false);
    ByteWriter out;
    WriteInfoHeader(out, image.width, image.height, bits, RowBytes(image.width, bits) * image.height);
    WriteColorTable(out, image.palette, bits);
    for (int y = image.height - 1; y >= 0; --y) {
        // Pixels are stored top row first, width to a row, so row y starts at y * width.
        std::vector<int> row(image.pixels.begin() + static_cast<long>(y) * image.width,
                             image.pixels.begin() + static_cast<long>(y + 1) * image.width);
        WritePackedRow(out, row, bits);
    }
    return out.Take();
}
