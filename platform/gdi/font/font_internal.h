// platform/gdi/font/font_internal.h: what the font engine's files share and
// GDI does not see: the opened face files, code page 932 decoding and the
// realised font record.
#pragma once
#include <ft2build.h>
#include <freetype/freetype.h>

#include <string>
#include <unordered_map>

#include "platform/gdi/font/font_engine.h"

namespace gdi::font {

// Face files (face_files.cpp). Opened at first use and kept for the run,
// like the FreeType library they belong to.
struct FaceFile {
    FT_Face face = nullptr;
    bool isBold = false;
    bool isItalic = false;
};
// The family's file that best fits the style: the exact style, else the
// regular one. Null when fontconfig lists no file of the family or none
// opens.
const FaceFile* FindFaceFile(const char* family, bool wantBold, bool wantItalic);

// The Unicode character of a code of page 932 (sjis_characters.cpp); 0 when
// the code is not one.
char32_t UnicodeOfSjis(CharCode code);

// The face name of a LOGFONT, which may fill all 32 bytes without a zero.
std::string_view FaceNameOf(const LOGFONT& logFont);
// Copies a name into a fixed field, cut to leave room for the zero.
void CopyName(char* field, size_t fieldSize, std::string_view name);

// Pixel positions of a line drawn across the text: the top row below the
// baseline (negative above it) and the thickness.
struct TextLine {
    int top = 0;
    int thickness = 1;
};

// A face's design values, in font units.
struct DesignMetrics {
    int unitsPerEm = 1000;
    int winAscent = 0;
    int winDescent = 0;
    int lineHeight = 0;  // ascender - descender + line gap of the horizontal header
    int maxAdvance = 0;
    int averageWidth = 0;
    int strikeOutTop = 0;
    int strikeOutSize = 0;
};

struct RealizedFont {
    RealizedFont() = default;
    RealizedFont(const RealizedFont&) = delete;
    RealizedFont& operator=(const RealizedFont&) = delete;
    ~RealizedFont();

    const FaceMapping* mapping = nullptr;
    const FaceFile* file = nullptr;
    FT_Size size = nullptr;  // this font's own scale of the shared face
    int pixelsX = 0;         // the em in pixels across and down
    int pixelsY = 0;
    bool isSingleByte = false;  // symbol sets: every byte is a character
    int boldExtra = 0;          // pixels of overstrike when bold is made
    bool isSlanted = false;     // italic is made by slanting
    int doubleByteAdvance = 0;  // fixed pitch: each double-byte character's move; else 0
    DesignMetrics design;
    TEXTMETRIC metrics{};
    TextLine underline;
    TextLine strikeOut;
    std::unordered_map<CharCode, MonoMask> glyphs;
};

// The character at pos in this font's encoding; the byte count.
int NextFontCharacter(const RealizedFont& font, std::string_view text, size_t pos, CharCode& code);

}  // namespace gdi::font
