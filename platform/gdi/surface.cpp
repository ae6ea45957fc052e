// platform/gdi/surface.cpp: pixel formats of surfaces: reading and writing
// pixels, rows in working format, and colours to pixel values.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

// The 16 colours of a 4-bit device, in the order whose bitwise inversion
// gives the complementary colour (0 black ... 15 white).
const uint32_t kVga16[16] = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

namespace {

const uint32_t kMono[2] = {0x000000, 0xFFFFFF};

// Tables hold red in the high byte and a COLORREF holds it in the low one: 0x800000 becomes
// 0x000080.
COLORREF RrggbbToRef(uint32_t rrggbb) {
    return RGB(static_cast<BYTE>(rrggbb >> 16), static_cast<BYTE>(rrggbb >> 8), static_cast<BYTE>(rrggbb));
}

}  // namespace

// One palette shared by all 8-bit surfaces and returned by reference, so a change to it alters how
// existing pixels read. It starts out all black.
std::array<uint32_t, 256>& SystemPalette() {
    static std::array<uint32_t, 256> palette{};
    return palette;
}

// Rows are padded to whole 16-bit words: 17 pixels at 1 bit take 4 bytes, and 3 pixels at 24 bits
// take 10 rather than 9.
int DeviceRowBytes(int width, int bitsPixel) { return ((width * bitsPixel + 15) / 16) * 2; }

void AllocateSurface(Surface& surface, int width, int height, int bitsPixel) {
    surface.width = width;
    surface.height = height;
    surface.bitsPixel = bitsPixel;
    surface.pitch = DeviceRowBytes(width, bitsPixel);
    // Pixels start on a cache line, so that no two bitmaps begin just past
    // one another within a page, where CopyBytes cannot use the C library's copy.
    constexpr size_t kLineBytes = 64;
    // The extra line leaves room to move the start forward. Filling with 0 also sets every pixel
    // to value 0.
    surface.storage.assign(static_cast<size_t>(surface.pitch) * static_cast<size_t>(height) + kLineBytes, 0);
    const uintptr_t start = reinterpret_cast<uintptr_t>(surface.storage.data());
    // If the storage starts 16 bytes into a line, 48 are skipped; if it starts on one, the outer
    // modulo turns 64 into 0. bits points into storage, so resizing storage later would leave it
    // dangling.
    surface.bits = surface.storage.data() + (kLineBytes - start % kLineBytes) % kLineBytes;
    surface.isScreen = false;
}

// Shifting a 32-bit value by 32 is undefined, so full depth has its own case.
uint32_t PixelMask(int bitsPixel) { return bitsPixel >= 32 ? 0xFFFFFFFFu : (1u << bitsPixel) - 1; }

// In working format 1-bit and 4-bit pixels take a whole byte each, holding the index; deeper
// pixels keep their size.
int WorkBytesPerPixel(int bitsPixel) { return bitsPixel <= 8 ? 1 : bitsPixel / 8; }

const uint32_t* ColorTable(const Surface& surface, int* count) {
    switch (surface.bitsPixel) {
    case 1: *count = 2; return kMono;
    case 4: *count = 16; return kVga16;
    case 8: *count = 256; return SystemPalette().data();
    // Deeper surfaces store the colour itself, so there is no table and the count is 0.
    default: *count = 0; return nullptr;
    }
}

uint32_t ReadPixel(const Surface& s, int x, int y) {
    const uint8_t* row = s.bits + static_cast<ptrdiff_t>(y) * s.pitch;
    switch (s.bitsPixel) {
    // The leftmost pixel is the highest bit: x = 10 is in byte 1, shifted down by 5. At 4 bits,
    // likewise, even x takes the high half of the byte.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8: return row[x];
    // Five bits per colour use 15 bits; the top one is masked off so that equal colours compare
    // equal.
    case 16: return static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8)) & 0x7FFF;
    case 24: return static_cast<uint32_t>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    default: {
        uint32_t value;
        // Copied rather than read through a cast pointer, which would need the address to be
        // aligned.
        std::memcpy(&value, row + 4 * x, 4);
        return value & 0x00FFFFFF;  // the fourth byte is unused
    }
    }
}

void WritePixel(Surface& s, int x, int y, uint32_t v) {
    uint8_t* row = s.bits + static_cast<ptrdiff_t>(y) * s.pitch;
    switch (s.bitsPixel) {
    case 1: {
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        // Eight pixels share this byte, so it is read, changed in one bit and written back to keep
        // the neighbours.
        row[x >> 3] = static_cast<uint8_t>((v & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
        break;
    }
    case 4: {
        int shift = (x & 1) ? 0 : 4;
        row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(0xF << shift)) | ((v & 0xF) << shift));
        break;
    }
    case 8: row[x] = static_cast<uint8_t>(v); break;
    case 16:
        row[2 * x] = static_cast<uint8_t>(v);
        // The mask clears the unused top bit, in line with ReadPixel.
        row[2 * x + 1] = static_cast<uint8_t>((v >> 8) & 0x7F);
        break;
    case 24:
        row[3 * x] = static_cast<uint8_t>(v);
        row[3 * x + 1] = static_cast<uint8_t>(v >> 8);
        row[3 * x + 2] = static_cast<uint8_t>(v >> 16);
        break;
    default: {
        uint32_t value = v & 0x00FFFFFF;
        std::memcpy(row + 4 * x, &value, 4);
        break;
    }
    }
}

COLORREF PixelToRgb(const Surface& surface, uint32_t value) {
    switch (surface.bitsPixel) {
    case 1: return (value & 1) ? RGB(255, 255, 255) : RGB(0, 0, 0);
    case 4: return RrggbbToRef(kVga16[value & 0xF]);
    case 8: return RrggbbToRef(SystemPalette()[value & 0xFF]);
    case 16: {
        // The top bits are repeated at the bottom so that the range fills out: 31 becomes 248 | 7
        // = 255, where a bare shift would leave white slightly grey.
        auto widen = [](uint32_t c5) { return static_cast<BYTE>((c5 << 3) | (c5 >> 2)); };
        return RGB(widen((value >> 10) & 31), widen((value >> 5) & 31), widen(value & 31));
    }
    default:
        return RGB(static_cast<BYTE>(value >> 16), static_cast<BYTE>(value >> 8), static_cast<BYTE>(value));
    }
}

uint32_t NearestInTable(const uint32_t* table, int count, COLORREF rgb) {
    int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    uint32_t best = 0;
    // Larger than any real distance, which is at most 3 * 255 * 255 = 195075, so the first entry
    // replaces it.
    int bestDistance = 1 << 30;
    for (int i = 0; i < count; ++i) {
        int dr = static_cast<int>((table[i] >> 16) & 0xFF) - r;
        int dg = static_cast<int>((table[i] >> 8) & 0xFF) - g;
        int db = static_cast<int>(table[i] & 0xFF) - b;
        int distance = dr * dr + dg * dg + db * db;
        // The strict comparison gives ties to the lowest index.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<uint32_t>(i);
            if (distance == 0) break;
        }
    }
    return best;
}

// The 20 static entries of the system palette, where plain colours land on
// an 8-bit device (palette forms go through the DC's palette instead).
uint32_t NearestStatic(COLORREF rgb) {
    const auto& palette = SystemPalette();
    uint32_t table[20];
    for (int i = 0; i < 10; ++i) {
        table[i] = palette[static_cast<size_t>(i)];
        // The static colours sit at both ends of the palette, 0 to 9 and 246 to 255, and are
        // gathered into one short table for the search.
        table[10 + i] = palette[static_cast<size_t>(246 + i)];
    }
    uint32_t index = NearestInTable(table, 20, rgb);
    // Turns a place in the short table back into a palette index: 10 becomes 246 and 19 becomes
    // 255.
    return index < 10 ? index : index + 236;
}

uint32_t RgbToPixel(const Surface& surface, COLORREF rgb) {
    int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    switch (surface.bitsPixel) {
    case 1:
        // A colour at least half as bright as white maps to white.
        return (r * 30 + g * 59 + b * 11) >= 128 * 100 ? 1u : 0u;
    case 4: return NearestInTable(kVga16, 16, rgb);
    case 8: return NearestStatic(rgb);
    // Drops the low three bits of each channel, so a colour read back through PixelToRgb can
    // differ slightly from the one written.
    case 16: return static_cast<uint32_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
    default: return static_cast<uint32_t>((r << 16) | (g << 8) | b);
    }
}

// Unpacks count pixels into working format. x and count are not checked, so the caller must have
// clipped them to the surface.
void LoadRow(const Surface& s, int y, int x, int count, uint8_t* out) {
    const uint8_t* row = s.bits + static_cast<ptrdiff_t>(y) * s.pitch;
    switch (s.bitsPixel) {
    case 1:
        for (int i = 0; i < count; ++i) {
            int px = x + i;
            out[i] = static_cast<uint8_t>((row[px >> 3] >> (7 - (px & 7))) & 1);
        }
        break;
    case 4:
        for (int i = 0; i < count; ++i) {
            int px = x + i;
            out[i] = static_cast<uint8_t>((row[px >> 1] >> ((px & 1) ? 0 : 4)) & 0xF);
        }
        break;
    default: {
        int bytes = s.bitsPixel / 8;
        // Whole-byte pixels are copied as they are, so unused bits come along, unlike in
        // ReadPixel, which masks them.
        std::memcpy(out, row + static_cast<ptrdiff_t>(x) * bytes, static_cast<size_t>(count) * bytes);
        break;
    }
    }
}

// The reverse of LoadRow. Below 8 bits it changes single pixels inside shared bytes, so a row may
// begin or end in the middle of a byte.
void StoreRow(Surface& s, int y, int x, int count, const uint8_t* in) {
    uint8_t* row = s.bits + static_cast<ptrdiff_t>(y) * s.pitch;
    switch (s.bitsPixel) {
    case 1:
        for (int i = 0; i < count; ++i) {
            int px = x + i;
            uint8_t bit = static_cast<uint8_t>(0x80 >> (px & 7));
            row[px >> 3] = static_cast<uint8_t>((in[i] & 1) ? (row[px >> 3] | bit) : (row[px >> 3] & ~bit));
        }
        break;
    case 4:
        for (int i = 0; i < count; ++i) {
            int px = x + i;
            int shift = (px & 1) ? 0 : 4;
            row[px >> 1] = static_cast<uint8_t>((row[px >> 1] & ~(0xF << shift)) | ((in[i] & 0xF) << shift));
        }
        break;
    default: {
        int bytes = s.bitsPixel / 8;
        std::memcpy(row + static_cast<ptrdiff_t>(x) * bytes, in, static_cast<size_t>(count) * bytes);
        break;
    }
    }
}

void PutWorkPixel(uint8_t* out, int bytesPerPixel, uint32_t value) {
    // Lowest byte first, the same order in which WritePixel lays out deep pixels, so StoreRow can
    // copy the result straight in.
    for (int b = 0; b < bytesPerPixel; ++b) out[b] = static_cast<uint8_t>(value >> (8 * b));
}

namespace {

// Repeats the first `period` bytes of out across `total` bytes.
void Repeat(uint8_t* out, size_t period, size_t total) {
    size_t done = std::min(period, total);
    while (done < total) {
        // The finished part doubles on each pass: period 3 and total 10 go 3, 6, 10. Each copy
        // starts at a multiple of the period, which keeps the pattern in step, and chunk never
        // exceeds done, so source and target don't overlap.
        size_t chunk = std::min(done, total - done);
        std::memcpy(out + done, out, chunk);
        done += chunk;
    }
}

}  // namespace

void PaintRow(const Surface& surface, const Paint& paint, int y, int x, int count, uint8_t* out) {
    if (count <= 0) return;
    int bpp = WorkBytesPerPixel(surface.bitsPixel);
    size_t total = static_cast<size_t>(count) * bpp;
    if (paint.isSolid) {
        PutWorkPixel(out, bpp, paint.solid);
        Repeat(out, static_cast<size_t>(bpp), total);
        return;
    }
    // % keeps the sign of its left side, so 8 is added to bring rows above the origin into range:
    // -3 becomes 5.
    int row = ((y - paint.originY) % 8 + 8) % 8;
    int column = ((x - paint.originX) % 8 + 8) % 8;
    const uint32_t* cells = paint.pattern.data() + row * 8;
    // One period is worked out pixel by pixel and Repeat copies the rest. A shorter row stops
    // early, and Repeat then has nothing to add.
    int first = std::min(count, 8);
    for (int i = 0; i < first; ++i) {
        PutWorkPixel(out + i * bpp, bpp, cells[column]);
        column = (column + 1) & 7;
    }
    Repeat(out, static_cast<size_t>(8 * bpp), total);
}

// Renders the distinct rows once, so that filling a tall area needs no PaintRow call per line. The
// rows fit just this x and count; another span needs its own object.
PatternRows::PatternRows(const Surface& surface, const Paint& paint, int x, int count)
    : isSolid(paint.isSolid), originY(paint.originY) {
    size_t bytes = static_cast<size_t>(std::max(count, 0)) * WorkBytesPerPixel(surface.bitsPixel);
    int distinct = isSolid ? 1 : 8;
    for (int r = 0; r < distinct; ++r) {
        rows[static_cast<size_t>(r)].resize(bytes);
        // Starting at originY makes rows[r] hold pattern row r, which is the index that Row
        // computes.
        PaintRow(surface, paint, paint.originY + r, x, count, rows[static_cast<size_t>(r)].data());
    }
}

// The pointer leads into this object's own storage and is valid no longer than the object. Any y
// will do, above the origin too.
const uint8_t* PatternRows::Row(int y) const {
    if (isSolid) return rows[0].data();
    return rows[static_cast<size_t>(((y - originY) % 8 + 8) % 8)].data();
}

}  // namespace gdi
