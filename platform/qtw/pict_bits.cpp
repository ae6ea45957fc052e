// platform/qtw/pict_bits.cpp: the bit map and pixel map opcodes of a
// picture. The map's rows are decoded whole into colours, every row checked
// against the picture's end and every PackBits run against its row's byte
// count, then stretched from the source rectangle onto the destination
// within the clip and the mask region's bounds.
#include <algorithm>
#include <cstring>

#include "platform/qtw/pict_internal.h"

namespace qtw {

namespace {

// The row bytes field carries this flag in its top bit: 0x8010 is a pixel map with rows of 16
// bytes, 0x0010 a bit map with the same rows.
constexpr uint16_t kPixelMapFlag = 0x8000;
constexpr uint16_t kRowBytesMask = 0x3FFF;
constexpr uint16_t kDeviceTableFlag = 0x8000;  // entries in order, their values not read
constexpr int32_t kPackedRowMinimum = 8;       // rows shorter than this are stored as they are
constexpr int32_t kWideByteCount = 250;        // rows longer than this count their bytes in 2 bytes
constexpr int32_t kRegionHeaderSize = 10;
constexpr uint16_t kModeDither = 64;
constexpr uint16_t kModeTransparent = 36;

// The defaults describe a one-bit map, for which ReadMap fills in only the row bytes and bounds.
// Table entries that the picture doesn't list stay 0, black.
struct MapFormat {
    bool isPixelMap = false;
    bool isDirect = false;
    int32_t rowBytes = 0;
    PictRect bounds{};
    int pixelSize = 1;
    int componentCount = 1;
    int packType = 0;
    uint32_t table[256] = {};
};

// Bounds the memory that ReadRows allocates. The area is multiplied in 64 bits, so it cannot
// overflow before it is compared.
bool IsSane(const PictRect& rect) {
    return !rect.IsEmpty() && rect.Width() <= kMaxSide && rect.Height() <= kMaxSide &&
           static_cast<int64_t>(rect.Width()) * rect.Height() <= kMaxPixels;
}

OSErr ReadColorTable(PictReader& reader, MapFormat& map) {
    reader.Be32();
    const uint16_t flags = reader.Be16();
    // The field holds the count less one: 0x00FF means 256 entries, and 0xFFFF, read as -1, means
    // none.
    const int32_t count = static_cast<int16_t>(reader.Be16()) + 1;
    if (reader.isShort) return eofErr;
    if (count < 0 || count > 256) return picDamagedErr;
    // Checking all the entries at once, 8 bytes each, lets the loop read without testing for the
    // end.
    if (!reader.Has(static_cast<size_t>(count) * 8)) return eofErr;
    for (int32_t i = 0; i < count; ++i) {
        const uint16_t value = reader.Be16();
        const uint32_t red = reader.Be16() >> 8;
        const uint32_t green = reader.Be16() >> 8;
        const uint32_t blue = reader.Be16() >> 8;
        const uint32_t index = (flags & kDeviceTableFlag) ? static_cast<uint32_t>(i) : value;
        // Values past the table are dropped rather than refused, and of a repeated value the last
        // entry holds.
        if (index < 256) map.table[index] = red << 16 | green << 8 | blue;
    }
    return noErr;
}

// Leaves the reader at the source rectangle, past the colour table if there is one. A bit map ends
// right after its bounds.
OSErr ReadMap(PictReader& reader, bool isDirect, MapFormat& map) {
    map.isDirect = isDirect;
    if (isDirect) reader.Skip(4);
    const uint16_t rowField = reader.Be16();
    map.isPixelMap = (rowField & kPixelMapFlag) != 0;
    map.rowBytes = rowField & kRowBytesMask;
    map.bounds = reader.Rect();
    if (reader.isShort) return eofErr;
    if (isDirect && !map.isPixelMap) return picDamagedErr;
    if (!map.isPixelMap) return noErr;
    reader.Be16();
    map.packType = reader.Be16();
    reader.Skip(4 + 4 + 4 + 2);
    map.pixelSize = reader.Be16();
    map.componentCount = reader.Be16();
    reader.Skip(2 + 4 + 4 + 4);
    // Reads past the end give 0 and set isShort, so one test after the header covers all the
    // fields above; they must not be trusted before it.
    if (reader.isShort) return eofErr;
    return isDirect ? noErr : ReadColorTable(reader, map);
}

// How a map's rows are stored and what a decoded row holds.
enum class RowCoding { Stored, Bytes, Words };
enum class RowLayout { Bits, Indexed, Rgb555, Quads, Triples, Planes };
struct RowPlan {
    RowCoding coding = RowCoding::Stored;
    RowLayout layout = RowLayout::Bits;
    int32_t size = 0;  // bytes of a decoded row
};

// Besides choosing the coding, this makes sure a decoded row holds the full width, because
// RowColors indexes without checks. Ten pixels of 4 bits need 40 bits, so rowBytes must be at
// least 5. The bounds must have passed IsSane first.
OSErr PlanRows(const MapFormat& map, bool isPackedOpcode, RowPlan* plan) {
    const int32_t width = map.bounds.Width();
    if (!map.isDirect) {
        if (map.isPixelMap && map.pixelSize != 1 && map.pixelSize != 2 && map.pixelSize != 4 && map.pixelSize != 8) {
            return picUnsupportedErr;
        }
        if (map.rowBytes * 8 < width * map.pixelSize) return picDamagedErr;
        plan->size = map.rowBytes;
        plan->layout = map.isPixelMap ? RowLayout::Indexed : RowLayout::Bits;
        // Short rows are stored plain even under a packed opcode, so both conditions matter;
        // mistaking one for the other would read pixels as run counts.
        plan->coding = isPackedOpcode && map.rowBytes >= kPackedRowMinimum ? RowCoding::Bytes : RowCoding::Stored;
        return noErr;
    }
    const bool isStored = map.rowBytes < kPackedRowMinimum || map.packType == 1;
    if (map.pixelSize == 16) {
        if (map.rowBytes < 2 * width) return picDamagedErr;
        plan->size = map.rowBytes;
        plan->layout = RowLayout::Rgb555;
        plan->coding = isStored ? RowCoding::Stored : RowCoding::Words;
        return noErr;
    }
    if (map.pixelSize != 32 || (map.componentCount != 3 && map.componentCount != 4)) return picUnsupportedErr;
    if (map.rowBytes < 4 * width) return picDamagedErr;
    // The decoded size depends on the layout, not just on rowBytes: a width of 10 takes at least
    // 40 bytes as quads, but 30 as triples or as three planes.
    if (isStored) {
        *plan = RowPlan{RowCoding::Stored, RowLayout::Quads, map.rowBytes};
    } else if (map.packType == 2) {
        *plan = RowPlan{RowCoding::Stored, RowLayout::Triples, 3 * width};
    } else if (map.packType == 0 || map.packType == 4) {
        *plan = RowPlan{RowCoding::Bytes, RowLayout::Planes, map.componentCount * width};
    } else {
        return picUnsupportedErr;
    }
    return noErr;
}

// One decoded row's colours; a one-bit map's pixels stay 0 or 1.
void RowColors(const MapFormat& map, RowLayout layout, const uint8_t* row, uint32_t* out) {
    const int32_t width = map.bounds.Width();
    // Planes of red, green and blue, after one of alpha when there are four.
    const int32_t firstPlane = map.componentCount == 4 ? width : 0;
    for (int32_t x = 0; x < width; ++x) {
        switch (layout) {
        // The leftmost pixel is the top bit: x = 10 reads bit 5 of byte 1.
        case RowLayout::Bits: out[x] = row[x / 8] >> (7 - x % 8) & 1; break;
        case RowLayout::Indexed: {
            const int32_t bit = x * map.pixelSize;
            // Pixels are packed from the high bits down and never cross a byte at these sizes.
            // With 4 bits, x = 3 starts at bit 12, so byte 1 is shifted by 0 and its low half is
            // the index.
            out[x] = map.table[row[bit / 8] >> (8 - map.pixelSize - bit % 8) & ((1u << map.pixelSize) - 1)];
            break;
        }
        case RowLayout::Rgb555: {
            const uint32_t word = static_cast<uint32_t>(row[2 * x] << 8 | row[2 * x + 1]);
            const uint32_t r = word >> 10 & 31, g = word >> 5 & 31, b = word & 31;
            // The top bits are repeated below to widen 5 bits to 8, so that 31 becomes 255 and not
            // 248; 16 becomes 132.
            out[x] = (r << 3 | r >> 2) << 16 | (g << 3 | g >> 2) << 8 | (b << 3 | b >> 2);
            break;
        }
        case RowLayout::Quads:
            // The first byte of each quad is passed over.
            out[x] = static_cast<uint32_t>(row[4 * x + 1] << 16 | row[4 * x + 2] << 8 | row[4 * x + 3]);
            break;
        case RowLayout::Triples:
            out[x] = static_cast<uint32_t>(row[3 * x] << 16 | row[3 * x + 1] << 8 | row[3 * x + 2]);
            break;
        case RowLayout::Planes:
            out[x] = static_cast<uint32_t>(row[firstPlane + x] << 16 | row[firstPlane + width + x] << 8 |
                                           row[firstPlane + 2 * width + x]);
            break;
        }
    }
}

// Rows are decoded one at a time into a shared buffer, then turned into colours. On an error the
// rows already done remain in colors, and the caller must not draw them.
OSErr ReadRows(PictReader& reader, const MapFormat& map, const RowPlan& plan, std::vector<uint32_t>& colors) {
    const int32_t width = map.bounds.Width();
    const int32_t height = map.bounds.Height();
    colors.assign(static_cast<size_t>(width) * height, 0);
    std::vector<uint8_t> row(static_cast<size_t>(plan.size));
    for (int32_t y = 0; y < height; ++y) {
        if (plan.coding == RowCoding::Stored) {
            const uint8_t* stored = reader.Take(row.size());
            if (!stored) return eofErr;
            std::memcpy(row.data(), stored, row.size());
        } else {
            // The width of the count follows the map's rowBytes, not the decoded size: 250 still
            // has a 1-byte count, 251 a 2-byte one. The wrong width would put every later row out
            // of step.
            const size_t count = map.rowBytes > kWideByteCount ? reader.Be16() : reader.U8();
            const uint8_t* packed = reader.Take(count);
            if (!packed) return eofErr;
            // A row whose runs end early keeps zeros at its end; without this it would show the
            // previous row's bytes.
            std::fill(row.begin(), row.end(), 0);
            if (!UnpackPackBitsRow(packed, count, row.data(), row.size(), plan.coding == RowCoding::Words ? 2 : 1)) {
                return picDamagedErr;
            }
        }
        RowColors(map, plan.layout, row.data(), colors.data() + static_cast<size_t>(y) * width);
    }
    return noErr;
}

// Pixel maps copy their colour in every mode, except that transparent leaves out pixels equal to
// the background. Bit maps choose between the canvas colours by mode. When draws comes back false,
// the result is to be ignored.
uint32_t Combine(const MapFormat& map, uint16_t mode, uint32_t source, uint32_t destination,
                 const PictCanvas& canvas, bool* draws) {
    *draws = true;
    if (map.isPixelMap) {
        if (mode == kModeTransparent && source == canvas.backColor) *draws = false;
        return source;
    }
    // The dither bit changes nothing for a bit map, so 65 acts as 1.
    uint16_t operation = mode & ~kModeDither;
    bool isSet = source != 0;
    // Modes 4 to 7 are 0 to 3 with the source inverted: 5 becomes 1 and paints the foreground
    // where the bit is 0.
    if (operation >= 4 && operation <= 7) {
        isSet = !isSet;
        operation = static_cast<uint16_t>(operation - 4);
    }
    switch (operation) {
    case 1: *draws = isSet; return canvas.foreColor;
    // The mask keeps the inverted colour within its 24 bits.
    case 2: *draws = isSet; return ~destination & 0xFFFFFF;
    case 3: *draws = isSet; return canvas.backColor;
    // Mode 0, and any mode not handled above, paints both set and clear bits.
    default: return isSet ? canvas.foreColor : canvas.backColor;
    }
}

}  // namespace

// Fails only when a run needs more input than count allows. Output beyond outSize is dropped, and
// a row left partly unfilled still succeeds. With 1-byte units, FE AA 02 80 00 2A gives AA three
// times, then 80 00 2A.
bool UnpackPackBitsRow(const uint8_t* packed, size_t count, uint8_t* out, size_t outSize, int unitBytes) {
    const size_t unit = static_cast<size_t>(unitBytes);
    size_t in = 0;
    size_t written = 0;
    while (in < count) {
        const uint8_t c = packed[in++];
        // 128 is a filler that stands for no run.
        if (c == 128) continue;
        if (c < 128) {
            const size_t bytes = (c + 1u) * unit;
            if (bytes > count - in) return false;
            // written never passes outSize, so the subtraction cannot wrap. The input still moves
            // on by the whole run, which keeps the next control byte in place.
            const size_t kept = std::min(bytes, outSize - written);
            std::memcpy(out + written, packed + in, kept);
            written += kept;
            in += bytes;
            continue;
        }
        if (unit > count - in) return false;
        // 255 repeats the unit twice and 129 repeats it 128 times. The loop stops early when no
        // whole unit fits, yet the unit is consumed once either way.
        for (size_t repeat = 257u - c; repeat > 0 && written + unit <= outSize; --repeat) {
            std::memcpy(out + written, packed + in, unit);
            written += unit;
        }
        in += unit;
    }
    return true;
}

// Reads the opcode's data in its stored order, and decodes all rows even if none will show, so
// that on success the reader stands at the end of the data for the caller's next opcode.
OSErr DrawBitsOpcode(PictReader& reader, uint16_t opcode, PictCanvas& canvas) {
    const bool isDirect = opcode == 0x009A || opcode == 0x009B;
    const bool hasRegion = opcode == 0x0091 || opcode == 0x0099 || opcode == 0x009B;
    // Only matters for maps that are not direct; PlanRows decides direct ones by their pack type.
    const bool isPackedOpcode = opcode != 0x0090 && opcode != 0x0091;
    MapFormat map;
    if (OSErr error = ReadMap(reader, isDirect, map)) return error;
    const PictRect source = reader.Rect();
    const PictRect destination = reader.Rect();
    const uint16_t mode = reader.Be16();
    PictImage& image = *canvas.image;
    // Starting from the image's space keeps each later pixel index inside image.pixels.
    PictRect area = Intersect(canvas.clip, image.space);
    if (hasRegion) {
        const uint16_t regionSize = reader.Be16();
        const PictRect regionBounds = reader.Rect();
        if (reader.isShort) return eofErr;
        if (regionSize < kRegionHeaderSize) return picDamagedErr;
        // The region's size counts its own 2 bytes and the 8 of its bounds, already read, so a
        // plain rectangle of size 10 skips nothing.
        reader.Skip(regionSize - kRegionHeaderSize);
        // The mask region clips by its bounds.
        area = Intersect(area, regionBounds);
    }
    if (reader.isShort) return eofErr;
    // This has to come before PlanRows multiplies the width and ReadRows allocates.
    if (!IsSane(map.bounds)) return picDamagedErr;
    RowPlan plan;
    if (OSErr error = PlanRows(map, isPackedOpcode, &plan)) return error;
    std::vector<uint32_t> colors;
    if (OSErr error = ReadRows(reader, map, plan, colors)) return error;
    // Empty rectangles draw nothing and would make the divisions below divide by zero. Returning
    // only now leaves the rows consumed.
    if (source.IsEmpty() || destination.IsEmpty()) return noErr;
    area = Intersect(area, destination);
    const int32_t spaceWidth = image.space.Width();
    for (int32_t y = area.top; y < area.bottom; ++y) {
        // Picks the nearest source row at or above the exact place: from a height of 100 onto 50,
        // the tenth row below the top takes source row 20. The 64-bit product cannot overflow.
        const int32_t sy = source.top + static_cast<int32_t>(static_cast<int64_t>(y - destination.top) *
                                                             source.Height() / destination.Height());
        // The source rectangle may reach outside the map; destination pixels that fall there keep
        // their colour.
        if (sy < map.bounds.top || sy >= map.bounds.bottom) continue;
        for (int32_t x = area.left; x < area.right; ++x) {
            const int32_t sx = source.left + static_cast<int32_t>(static_cast<int64_t>(x - destination.left) *
                                                                  source.Width() / destination.Width());
            if (sx < map.bounds.left || sx >= map.bounds.right) continue;
            const uint32_t value = colors[static_cast<size_t>(sy - map.bounds.top) * map.bounds.Width() +
                                          static_cast<size_t>(sx - map.bounds.left)];
            uint32_t& pixel = image.pixels[static_cast<size_t>(y - image.space.top) * spaceWidth +
                                           static_cast<size_t>(x - image.space.left)];
            bool draws = true;
            // The pixel's present colour goes in too, as mode 2 inverts it, so overlapping draws
            // depend on their order.
            const uint32_t combined = Combine(map, mode, value, pixel, canvas, &draws);
            if (draws) pixel = combined;
        }
    }
    return noErr;
}

}  // namespace qtw
