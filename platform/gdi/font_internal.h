// platform/gdi/font_internal.h: fonts for the GDI files: the face table,
// realized fonts with their metrics and glyphs, Shift-JIS decoding.
#pragma once
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

struct RealizedFont;

struct FontObject : GdiObject {
    FontObject() : GdiObject(ObjectKind::Font) {}
    LOGFONT logFont{};
    // The last realization, and the device height it was made for.
    RealizedFont* realized = nullptr;
    int realizedHeight = 0;
};

// A glyph as one-bit rows, placed relative to the pen on the baseline.
struct Glyph {
    int left = 0;     // pixels right of the pen
    int top = 0;      // pixels above the baseline
    int width = 0;
    int rows = 0;
    int pitch = 0;
    int advance = 0;  // pixels
    std::vector<uint8_t> bits;
};

// The realized font of a LOGFONT, made once and kept for the process.
RealizedFont* RealizeFont(const LOGFONT& logFont);
const TEXTMETRIC& FontMetrics(const RealizedFont& font);
// The glyph of a character code: a byte, or lead << 8 | trail.
const Glyph& FontGlyph(RealizedFont& font, unsigned code);
// Underline and strike-out lines: offset below the baseline and thickness.
void FontLines(const RealizedFont& font, int* underlineOffset, int* strikeOffset, int* thickness);

// Splits Shift-JIS bytes into character codes, a double-byte character as
// lead << 8 | trail; a lead byte at the end stands alone.
std::vector<unsigned> ShiftJisCodes(const char* text, int count);
// Unicode of a character code (U+30FB for what does not convert).
uint32_t CodeToUnicode(unsigned code);
// Shift-JIS bytes of UTF-8 text.
std::string ToShiftJis(const std::string& utf8);
std::string ToUtf8(const std::string& shiftJis);

// The face table: the fontconfig family, pitch and character set for a
// Windows face name (Shift-JIS), chosen by the LOGFONT's pitch, family and
// character set when the name is unknown.
struct FaceChoice {
    std::string family;
    BYTE pitchAndFamily;
    BYTE charSet;
};
FaceChoice ChooseFace(const LOGFONT& logFont);
void MakeStockFonts(uintptr_t* stock);
int GetFontObject(GdiObject* font, int size, void* buffer);

}  // namespace gdi
