// platform/gdi/font/font_engine.h: the fonts under GDI's text calls. A
// LOGFONT is realised as an installed outline face: its Windows face name is
// looked up in one face map (the Japanese names to the IPA faces, the Western
// ones to the Liberation faces), the face's file is found through fontconfig
// and opened once with FreeType. A realised font measures Shift-JIS text and
// draws it as 1-bit glyphs on a baseline, cached per font and character.
//
// Sizes are device pixels: GDI turns logical units into them before calling.
// The same text in the same font gives the same bits on every machine with
// the same font packages. Not thread-safe: GDI runs on the program's thread.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gdi/font/font_records.h"

namespace gdi::font {

// Characters. A code is a single byte, or lead << 8 | trail for a
// double-byte character (IsDBCSLeadByte of the kernel's code page); the byte
// after a lead byte belongs to it whatever its value.
using CharCode = uint16_t;
// Reads the character at pos (below text.size()) into code and answers its
// byte count, 1 or 2. A lead byte that ends the text stands alone.
int NextCharacter(std::string_view text, size_t pos, CharCode& code);
// A symbol font (SYMBOL_CHARSET) takes every byte as a character of its own;
// the measuring and drawing calls below step through text accordingly.

// The face map. Every LOGFONT maps to one of the faces below, which are
// also what enumeration offers; other names known from older systems are
// substitutes for one of them.
struct FaceMapping {
    const char* faceName;  // the Windows name, Shift-JIS
    const char* family;    // the fontconfig family that draws it
    BYTE charSet;
    BYTE pitchAndFamily;   // FIXED_PITCH / VARIABLE_PITCH | FF_*
    int fontType;          // RASTER_FONTTYPE, TRUETYPE_FONTTYPE, or 0 for a vector font
};
std::span<const FaceMapping> OfferedFaces();
// By face name (single-byte letters in any case), through the substitutes,
// else by lfCharSet and lfPitchAndFamily: Shift-JIS, default and OEM sets
// take a Japanese face.
const FaceMapping& MapFace(const LOGFONT& logFont);

// Realised fonts. A font lives while a FontRef holds it; realising an equal
// LOGFONT again answers the same font while it lives, and the most recent
// fonts are kept a while after their last holder lets go.
struct RealizedFont;
using FontRef = std::shared_ptr<RealizedFont>;

// The size lfHeight 0 asks for, the cell height of the system font.
constexpr int kDefaultCellHeight = 16;
// Larger heights and widths are drawn at this many pixels.
constexpr int kMaxFontPixels = 1024;

// Weight 700 and above is bold and lfItalic italic: the face's own bold or
// italic file where fontconfig has one, else made from the regular glyphs
// (bold by overstriking, italic by slanting). lfWidth scales horizontally.
// In a fixed-pitch face every double-byte character moves the pen by twice
// a single-byte character's advance (a made bold's extra pixel counted once).
// FIXME: lfEscapement and lfOrientation are ignored; nothing here draws
// rotated text yet. Null only when not one face file can be opened.
FontRef RealizeFont(const LOGFONT& logFont);

// Metrics.
const TEXTMETRIC& FontTextMetrics(const RealizedFont& font);
// The Windows name of the face that draws it, Shift-JIS (GetTextFace).
const char* FontFaceName(const RealizedFont& font);
// How far the pen moves over the character (GetCharWidth).
int CharAdvance(RealizedFont& font, CharCode code);
// cx: the sum of the advances, and charExtra for each character (as
// SetTextCharacterExtra adds); cy: tmHeight.
SIZE TextExtent(RealizedFont& font, std::string_view sjis, int charExtra);

// 1-bit pictures: rows top-down, pitch bytes apart, the leftmost pixel in
// the top bit of each byte; 1 is ink. Placed from a pen on the baseline:
// the top-left pixel is offsetX right of it and offsetY below it (negative
// above). advance is how far the pen moves. An empty picture (width or
// height 0) may still advance.
struct MonoMask {
    int offsetX = 0;
    int offsetY = 0;
    int width = 0;
    int height = 0;
    int pitch = 0;
    int advance = 0;
    std::vector<uint8_t> bits;
    bool IsSet(int x, int y) const { return (bits[static_cast<size_t>(y) * pitch + x / 8] >> (7 - x % 8)) & 1; }
};

// Drawing. A glyph stays valid and unchanged while its font lives; a
// character the face lacks, or bytes that are not a character of code
// page 932, draw the face's default glyph.
const MonoMask& GlyphOf(RealizedFont& font, CharCode code);
// The whole text as one picture, underline and strike-out included, with
// advance its full extent. byteDx, when not empty, gives the pen's move for
// each byte (ExtTextOut's lpDx); a double-byte character moves by the sum of
// its two, and bytes past its end move as without it. clip, when not null,
// limits the picture to that rectangle (right and bottom excluded), in
// pixels from the start of the pen on the baseline.
// The drawer fills an opaque background over the cell: from the start to
// advance across, tmAscent above the baseline to tmDescent below it.
void RasterizeText(RealizedFont& font, std::string_view sjis, int charExtra, std::span<const int> byteDx,
                   const RECT* clip, MonoMask& mask);

// Enumeration (EnumFontFamilies). Without a family name, one entry a
// family, in the order of OfferedFaces(), for the faces whose files are
// installed. With a name (any case): that family's styles, four for a
// TrueType family (regular, bold, italic, bold italic), one otherwise; none
// for a name not offered. Each entry is realised at kDefaultCellHeight.
struct FontFamilyEntry {
    ENUMLOGFONT logFont;
    NEWTEXTMETRIC textMetric;
    int fontType;
};
std::vector<FontFamilyEntry> EnumerateFontFamilies(const char* familyName);

// Stock fonts, by GetStockObject index: OEM_FIXED_FONT 10, ANSI_FIXED_FONT
// 11, ANSI_VAR_FONT 12, SYSTEM_FONT 13, DEVICE_DEFAULT_FONT 14 and
// SYSTEM_FIXED_FONT 16. False for any other index.
bool GetStockFontLogFont(int stockObject, LOGFONT& logFont);

}  // namespace gdi::font
