// platform/qtw/pict_decoder.cpp: the opcode loop of a picture (the layout
// heads pict_internal.h). Opcodes without effect on a still image are
// skipped by their lengths; those that draw lines, shapes or text refuse the
// picture, as does an opcode whose length cannot be known.
#include <algorithm>

#include "platform/qtw/pict_internal.h"

namespace qtw {

namespace {

constexpr uint16_t kOpClip = 0x0001;
constexpr uint16_t kOpOrigin = 0x000C;
constexpr uint16_t kOpForeColor = 0x000E;
constexpr uint16_t kOpBackColor = 0x000F;
constexpr uint16_t kOpVersion = 0x0011;
constexpr uint16_t kOpRgbForeColor = 0x001A;
constexpr uint16_t kOpRgbBackColor = 0x001B;
constexpr uint16_t kOpLongComment = 0x00A1;
constexpr uint16_t kOpEnd = 0x00FF;
constexpr uint16_t kOpHeader = 0x0C00;
constexpr uint16_t kVersion2Word = 0x02FF;
constexpr uint16_t kExtendedHeader = 0xFFFE;
constexpr int32_t kRegionHeaderSize = 10;

// Bytes of data of the opcodes that do not draw, by opcode; -1 for those
// that draw or whose data this table does not size.
int32_t FixedDataBytes(uint16_t opcode, bool isVersion1) {
    switch (opcode) {
    case 0x0000: return 0;
    case 0x0002: return 8;  // back pattern
    case 0x0003: return 2;  // text font
    case 0x0004: return 1;  // text face
    case 0x0005: return 2;  // text mode
    case 0x0006: return 4;  // space extra
    case 0x0007: return 4;  // pen size
    case 0x0008: return 2;  // pen mode
    case 0x0009: return 8;  // pen pattern
    case 0x000A: return 8;  // fill pattern
    case 0x000B: return 4;  // oval size
    case 0x000D: return 2;  // text size
    case 0x0010: return 8;  // text ratio
    case 0x0011: return isVersion1 ? 1 : 2;
    case 0x0015: return 2;  // fractional pen position
    case 0x0016: return 2;  // character extra
    case 0x0017: case 0x0018: case 0x0019: return 0;
    case 0x001C: return 0;  // highlight mode
    case 0x001D: return 6;  // highlight colour
    case 0x001E: return 0;  // default highlight
    case 0x001F: return 6;  // operation colour
    case 0x00A0: return 2;  // short comment
    default: break;
    }
    if (opcode >= 0x00B0 && opcode <= 0x00CF) return 0;
    if (opcode >= 0x0100 && opcode <= 0x7FFF) return (opcode >> 8) * 2;
    if (opcode >= 0x8000 && opcode <= 0x80FF) return 0;
    return -1;
}

// Opcodes, reserved or not drawing, whose data a length in front of it
// sizes: 2 for a 16-bit length, 4 for a 32-bit one, 0 for none.
int LengthFieldBytes(uint16_t opcode) {
    if (opcode >= 0x0024 && opcode <= 0x0027) return 2;
    if (opcode >= 0x002C && opcode <= 0x002F) return 2;  // font name, justification, glyph state
    if ((opcode >= 0x0092 && opcode <= 0x0097) || (opcode >= 0x009C && opcode <= 0x009F)) return 2;
    if (opcode >= 0x00A2 && opcode <= 0x00AF) return 2;
    if (opcode >= 0x00D0 && opcode <= 0x00FE) return 4;
    if (opcode >= 0x8100) return 4;
    return 0;
}

// Version 1 pictures have no direct pixels.
bool IsBitsOpcode(uint16_t opcode, bool isVersion1) {
    if (opcode == 0x0090 || opcode == 0x0091 || opcode == 0x0098 || opcode == 0x0099) return true;
    return !isVersion1 && (opcode == 0x009A || opcode == 0x009B);
}

// The eight colours of the old colour opcodes; others keep the colour.
bool OldColor(uint32_t value, uint32_t* color) {
    switch (value) {
    case 33: *color = 0x000000; return true;
    case 30: *color = 0xFFFFFF; return true;
    case 205: *color = 0xFF0000; return true;
    case 341: *color = 0x00FF00; return true;
    case 409: *color = 0x0000FF; return true;
    case 273: *color = 0x00FFFF; return true;
    case 137: *color = 0xFF00FF; return true;
    case 69: *color = 0xFFFF00; return true;
    default: return false;
    }
}

uint32_t RgbColor(PictReader& reader) {
    uint32_t red = reader.Be16() >> 8;
    uint32_t green = reader.Be16() >> 8;
    uint32_t blue = reader.Be16() >> 8;
    return red << 16 | green << 8 | blue;
}

bool IsSaneRect(const PictRect& rect) {
    return !rect.IsEmpty() && rect.Width() <= kMaxSide && rect.Height() <= kMaxSide &&
           static_cast<int64_t>(rect.Width()) * rect.Height() <= kMaxPixels;
}

}  // namespace

PictRect Intersect(const PictRect& a, const PictRect& b) {
    PictRect out{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                 std::min(a.right, b.right)};
    if (out.IsEmpty()) out = PictRect{0, 0, 0, 0};
    return out;
}

uint8_t PictReader::U8() {
    if (!Has(1)) {
        isShort = true;
        return 0;
    }
    return data[at++];
}

uint16_t PictReader::Be16() {
    uint16_t high = U8();
    return static_cast<uint16_t>(high << 8 | U8());
}

uint32_t PictReader::Be32() {
    uint32_t high = Be16();
    return high << 16 | Be16();
}

PictRect PictReader::Rect() {
    PictRect rect;
    rect.top = static_cast<int16_t>(Be16());
    rect.left = static_cast<int16_t>(Be16());
    rect.bottom = static_cast<int16_t>(Be16());
    rect.right = static_cast<int16_t>(Be16());
    return rect;
}

const uint8_t* PictReader::Take(size_t count) {
    if (!Has(count)) {
        isShort = true;
        at = size;
        return nullptr;
    }
    const uint8_t* taken = data + at;
    at += count;
    return taken;
}

void PictReader::Skip(size_t count) { Take(count); }

OSErr DecodePict(const uint8_t* data, size_t size, PictImage* out) {
    if (!data || !out) return paramErr;
    PictReader reader{data, size};
    reader.Be16();
    const PictRect frame = reader.Rect();
    bool isVersion1 = false;
    if (reader.Has(2) && data[reader.at] == 0x11 && data[reader.at + 1] == 0x01) {
        isVersion1 = true;
        reader.Skip(2);
    } else if (reader.Be16() != kOpVersion || reader.Be16() != kVersion2Word) {
        return reader.isShort ? eofErr : picDamagedErr;
    }
    if (reader.isShort) return eofErr;
    if (!IsSaneRect(frame)) return picDamagedErr;
    out->frame = frame;
    out->space = frame;
    out->pixels.clear();
    PictCanvas canvas{out, frame};
    bool isCanvasReady = false;
    for (;;) {
        // Version 2 opcodes start on even offsets from the picture's start.
        if (!isVersion1 && (reader.at & 1)) reader.Skip(1);
        const uint16_t opcode = isVersion1 ? reader.U8() : reader.Be16();
        if (reader.isShort) return eofErr;
        if (opcode == kOpEnd) break;
        if (opcode == kOpHeader && !isVersion1) {
            const size_t start = reader.at;
            const uint16_t version = reader.Be16();
            if (version == kExtendedHeader && !isCanvasReady) {
                reader.Skip(2 + 8);
                const PictRect source = reader.Rect();
                // The opcodes' coordinates are those of the source rectangle.
                if (!source.IsEmpty()) {
                    if (!IsSaneRect(source)) return picDamagedErr;
                    out->space = source;
                    canvas.clip = source;
                }
            }
            reader.at = start;
            reader.Skip(24);
        } else if (opcode == kOpClip) {
            const uint16_t regionSize = reader.Be16();
            const PictRect bounds = reader.Rect();
            if (reader.isShort) return eofErr;
            if (regionSize < kRegionHeaderSize) return picDamagedErr;
            reader.Skip(regionSize - kRegionHeaderSize);
            canvas.clip = Intersect(bounds, out->space);
        } else if (opcode == kOpForeColor || opcode == kOpBackColor) {
            uint32_t color = 0;
            if (OldColor(reader.Be32(), &color)) (opcode == kOpForeColor ? canvas.foreColor : canvas.backColor) = color;
        } else if (opcode == kOpRgbForeColor || opcode == kOpRgbBackColor) {
            uint32_t color = RgbColor(reader);
            (opcode == kOpRgbForeColor ? canvas.foreColor : canvas.backColor) = color;
        } else if (opcode == kOpLongComment) {
            reader.Be16();
            reader.Skip(reader.Be16());
        } else if (IsBitsOpcode(opcode, isVersion1)) {
            if (!isCanvasReady) {
                out->pixels.assign(static_cast<size_t>(out->space.Width()) * out->space.Height(), 0xFFFFFF);
                isCanvasReady = true;
            }
            if (OSErr error = DrawBitsOpcode(reader, opcode, canvas)) return error;
        } else if (int lengthBytes = LengthFieldBytes(opcode); lengthBytes != 0) {
            reader.Skip(lengthBytes == 2 ? reader.Be16() : reader.Be32());
        } else if (int32_t fixed = FixedDataBytes(opcode, isVersion1); fixed >= 0 && opcode != kOpOrigin) {
            reader.Skip(static_cast<size_t>(fixed));
        } else {
            return picUnsupportedErr;
        }
        if (reader.isShort) return eofErr;
    }
    if (!isCanvasReady) out->pixels.assign(static_cast<size_t>(out->space.Width()) * out->space.Height(), 0xFFFFFF);
    return noErr;
}

}  // namespace qtw
