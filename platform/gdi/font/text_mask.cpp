// platform/gdi/font/text_mask.cpp: a line of text as one 1-bit picture, from
// the cached glyphs, with its underline and strike-out.
#include <algorithm>
#include <climits>

#include "platform/gdi/font/font_internal.h"

namespace gdi::font {

namespace {

// Builds the picture of a line in two passes over its glyphs. The first walks the Shift-JIS bytes,
// moves the pen and grows a Box around the ink; that box is cut to the clip, and the second pass
// stamps glyphs and lines into a mask of just that size. Coordinates count from the pen's starting
// point, and the mask's offsetX and offsetY place its top-left pixel there. A Box starts inside
// out, so the first non-empty Add sets all four edges.
struct Box {
    int left = INT_MAX;
    int top = INT_MAX;
    int right = INT_MIN;
    int bottom = INT_MIN;
    bool IsEmpty() const { return left >= right || top >= bottom; }
    void Add(int l, int t, int r, int b) {
        if (l >= r || t >= b) {
            return;
        }
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
    }
};

// Holds a pointer, not a copy, so the pictures GlyphOf returns must stay in place until the whole
// line is stamped.
struct PlacedGlyph {
    const MonoMask* glyph;
    int penX;
};

// Pictures stay inside the 16-bit coordinate space of the callers, however
// long the text or wide its spacing.
constexpr long long kCoordinateLimit = 32767;

int Limited(long long value) {
    return static_cast<int>(std::clamp(value, -kCoordinateLimit, kCoordinateLimit));
}

// The leftmost pixel is the top bit of its byte: x = 10 sets 0x20 in byte 1 of the row. There is
// no bounds check here, so Stamp and FillLine first cut their ranges to the mask.
void SetPixel(MonoMask& mask, int x, int y) {
    mask.bits[static_cast<size_t>(y) * mask.pitch + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
}

// Ors a picture placed with its top-left at (left, top) of the mask's space.
void Stamp(MonoMask& mask, const MonoMask& glyph, int left, int top) {
    // The ranges count the glyph's own pixels: with mask.offsetX = 3 and left = -1, columns 0 to 3
    // fall left of the mask, so fromX is 4.
    int fromY = std::max(0, mask.offsetY - top);
    int toY = std::min(glyph.height, mask.offsetY + mask.height - top);
    int fromX = std::max(0, mask.offsetX - left);
    int toX = std::min(glyph.width, mask.offsetX + mask.width - left);
    for (int y = fromY; y < toY; ++y) {
        for (int x = fromX; x < toX; ++x) {
            if (glyph.IsSet(x, y)) {
                SetPixel(mask, left + x - mask.offsetX, top + y - mask.offsetY);
            }
        }
    }
}

void FillLine(MonoMask& mask, int left, int right, const TextLine& line) {
    int fromY = std::max(line.top, mask.offsetY);
    int toY = std::min(line.top + line.thickness, mask.offsetY + mask.height);
    int fromX = std::max(left, mask.offsetX);
    int toX = std::min(right, mask.offsetX + mask.width);
    for (int y = fromY; y < toY; ++y) {
        for (int x = fromX; x < toX; ++x) {
            SetPixel(mask, x - mask.offsetX, y - mask.offsetY);
        }
    }
}

}  // namespace

void RasterizeText(RealizedFont& font, std::string_view sjis, int charExtra, std::span<const int> byteDx,
                   const RECT* clip, MonoMask& mask) {
    std::vector<PlacedGlyph> placed;
    Box ink;
    long long pen = 0;
    size_t pos = 0;
    while (pos < sjis.size()) {
        CharCode code = 0;
        size_t length = static_cast<size_t>(NextFontCharacter(font, sjis, pos, code));
        const MonoMask& glyph = GlyphOf(font, code);
        int penX = Limited(pen);
        placed.push_back({&glyph, penX});
        ink.Add(Limited(penX + glyph.offsetX), glyph.offsetY, Limited(penX + glyph.offsetX + glyph.width),
                glyph.offsetY + glyph.height);
        // byteDx has one entry for each byte, so a double-byte character moves the pen by the sum
        // of two, such as 8 + 8 = 16. Where the entries do not cover the whole character, its own
        // advance plus charExtra is used.
        if (pos + length <= byteDx.size()) {
            pen += Limited(byteDx[pos]) + (length == 2 ? Limited(byteDx[pos + 1]) : 0);
        } else {
            pen += glyph.advance + Limited(charExtra);
        }
        pos += length;
    }
    // Negative spacing can leave the pen left of its start; a final pen of -20 gives lines from
    // -20 to 0.
    int lineLeft = Limited(std::min(0LL, pen));
    int lineRight = Limited(std::max(0LL, pen));
    if (font.metrics.tmUnderlined) {
        ink.Add(lineLeft, font.underline.top, lineRight, font.underline.top + font.underline.thickness);
    }
    if (font.metrics.tmStruckOut) {
        ink.Add(lineLeft, font.strikeOut.top, lineRight, font.strikeOut.top + font.strikeOut.thickness);
    }
    if (clip != nullptr && !ink.IsEmpty()) {
        ink.left = std::max<int>(ink.left, clip->left);
        ink.top = std::max<int>(ink.top, clip->top);
        ink.right = std::min<int>(ink.right, clip->right);
        ink.bottom = std::min<int>(ink.bottom, clip->bottom);
    }
    mask = MonoMask{};
    // Set before the return for empty ink, so a line of blanks, or one clipped away entirely,
    // still reports how far the pen moved.
    mask.advance = static_cast<int>(std::clamp<long long>(pen, INT_MIN, INT_MAX));
    if (ink.IsEmpty()) {
        return;
    }
    mask.offsetX = ink.left;
    mask.offsetY = ink.top;
    mask.width = ink.right - ink.left;
    mask.height = ink.bottom - ink.top;
    mask.pitch = (mask.width + 7) / 8;
    mask.bits.assign(static_cast<size_t>(mask.pitch) * mask.height, 0);
    for (const PlacedGlyph& piece : placed) {
        Stamp(mask, *piece.glyph, piece.penX + piece.glyph->offsetX, piece.glyph->offsetY);
    }
    if (font.metrics.tmUnderlined) {
        FillLine(mask, lineLeft, lineRight, font.underline);
    }
    if (font.metrics.tmStruckOut) {
        FillLine(mask, lineLeft, lineRight, font.strikeOut);
    }
}

}  // namespace gdi::font
