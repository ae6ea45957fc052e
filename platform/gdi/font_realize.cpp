// platform/gdi/font_realize.cpp: fonts made real: the face found through
// fontconfig, sized with FreeType, glyphs rendered one bit deep as the
// original screens showed them. Realized fonts live for the process.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <unordered_map>

#include "platform/gdi/font_internal.h"

namespace gdi {

struct RealizedFont {
    FT_Face face = nullptr;
    RealizedFont* fallback = nullptr;  // the Gothic face, for glyphs this face lacks
    int ppem = 16;
    bool isSyntheticBold = false;
    bool isSyntheticItalic = false;
    TEXTMETRIC metrics{};
    int underlineOffset = 1;
    int strikeOffset = 4;
    int lineThickness = 1;
    std::unordered_map<unsigned, Glyph> glyphs;
};

namespace {

// The usual system font size when a LOGFONT leaves the height at 0.
constexpr int kDefaultPixels = 16;

FT_Library Library() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        FT_Init_FreeType(&made);
        return made;
    }();
    return library;
}

struct FaceFile {
    std::string path;
    int index = 0;
    bool isBold = false;
    bool isItalic = false;
};

bool FindFile(const std::string& family, bool wantBold, bool wantItalic, FaceFile& out) {
    static bool started = FcInit() == FcTrue;
    if (!started) return false;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, wantBold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, wantItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    if (found) {
        out.path = reinterpret_cast<const char*>(file);
        out.index = index;
        out.isBold = weight >= FC_WEIGHT_BOLD;
        out.isItalic = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return found;
}

int Scale(int designUnits, int ppem, int unitsPerEm) { return MulDiv(designUnits, ppem, unitsPerEm); }

void FillMetrics(RealizedFont& font, const LOGFONT& logFont, bool isFixed, BYTE family, BYTE charSet) {
    FT_Face face = font.face;
    int upem = face->units_per_EM ? face->units_per_EM : 2048;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    int ascent = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
    int descent = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
    TEXTMETRIC& m = font.metrics;
    m.tmAscent = Scale(ascent, font.ppem, upem);
    m.tmDescent = Scale(descent, font.ppem, upem);
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = std::max(0, m.tmHeight - font.ppem);
    int lineHeight = face->ascender - face->descender + (face->height - (face->ascender - face->descender));
    m.tmExternalLeading = std::max(0, Scale(lineHeight - (ascent + descent), font.ppem, upem));
    m.tmAveCharWidth = os2 && os2->xAvgCharWidth > 0 ? Scale(os2->xAvgCharWidth, font.ppem, upem) : font.ppem / 2;
    m.tmMaxCharWidth = Scale(face->max_advance_width, font.ppem, upem);
    if (font.isSyntheticBold) m.tmAveCharWidth += 1, m.tmMaxCharWidth += 1;
    m.tmWeight = logFont.lfWeight >= FW_BOLD ? FW_BOLD : FW_NORMAL;
    m.tmItalic = logFont.lfItalic ? 1 : 0;
    m.tmUnderlined = logFont.lfUnderline ? 1 : 0;
    m.tmStruckOut = logFont.lfStrikeOut ? 1 : 0;
    m.tmFirstChar = 0x20;
    m.tmLastChar = 0xFF;
    m.tmDefaultChar = 0x1F;
    m.tmBreakChar = 0x20;
    m.tmPitchAndFamily = static_cast<BYTE>(family | TMPF_TRUETYPE | TMPF_VECTOR | (isFixed ? 0 : TMPF_FIXED_PITCH));
    m.tmCharSet = charSet;
    m.tmOverhang = 0;
    m.tmDigitizedAspectX = ScreenLogPixels();
    m.tmDigitizedAspectY = ScreenLogPixels();
    int underlinePosition = face->underline_position ? -face->underline_position : upem / 10;
    font.underlineOffset = std::max(1, Scale(underlinePosition, font.ppem, upem));
    font.lineThickness = std::max(1, Scale(face->underline_thickness, font.ppem, upem));
    font.strikeOffset = -std::max(1, m.tmAscent / 3);
}

using FontKey = std::tuple<std::string, int, bool, bool>;

std::map<FontKey, std::unique_ptr<RealizedFont>>& Fonts() {
    static std::map<FontKey, std::unique_ptr<RealizedFont>> fonts;
    return fonts;
}

RealizedFont* Realize(const std::string& family, const LOGFONT& logFont, BYTE pitchAndFamily, BYTE charSet) {
    bool wantBold = logFont.lfWeight >= FW_BOLD - 50;
    bool wantItalic = logFont.lfItalic != 0;
    FaceFile file;
    if (!Library() || !FindFile(family, wantBold, wantItalic, file)) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0) return nullptr;
    int upem = face->units_per_EM ? face->units_per_EM : 2048;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    int cell = os2 && os2->usWinAscent ? os2->usWinAscent + os2->usWinDescent : face->ascender - face->descender;
    int ppem = logFont.lfHeight < 0 ? -logFont.lfHeight
               : logFont.lfHeight > 0 ? std::max(1, MulDiv(logFont.lfHeight, upem, cell))
                                      : kDefaultPixels;
    FontKey key{file.path + "#" + std::to_string(file.index), ppem, wantBold, wantItalic};
    auto& fonts = Fonts();
    if (auto found = fonts.find(key); found != fonts.end()) {
        FT_Done_Face(face);
        return found->second.get();
    }
    auto font = std::make_unique<RealizedFont>();
    font->face = face;
    font->ppem = ppem;
    font->isSyntheticBold = wantBold && !file.isBold;
    font->isSyntheticItalic = wantItalic && !file.isItalic;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
    if (font->isSyntheticItalic) {
        FT_Matrix shear{0x10000, 0x3333, 0, 0x10000};
        FT_Set_Transform(face, &shear, nullptr);
    }
    bool isFixed = (pitchAndFamily & 0x3) == FIXED_PITCH || FT_IS_FIXED_WIDTH(face);
    FillMetrics(*font, logFont, isFixed, static_cast<BYTE>(pitchAndFamily & 0xF0), charSet);
    RealizedFont* made = font.get();
    fonts.emplace(key, std::move(font));
    if (family != "IPAGothic") {
        LOGFONT gothic = logFont;
        made->fallback = Realize("IPAGothic", gothic, FIXED_PITCH | FF_MODERN, SHIFTJIS_CHARSET);
    }
    return made;
}

Glyph Render(RealizedFont& font, FT_UInt index) {
    Glyph glyph;
    FT_Face face = font.face;
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_MONO) != 0) return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (font.isSyntheticBold && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_Outline_Embolden(&slot->outline, 64);
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int>(bitmap.width);
    glyph.rows = static_cast<int>(bitmap.rows);
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6) + (font.isSyntheticBold ? 1 : 0);
    glyph.pitch = (glyph.width + 7) / 8;
    glyph.bits.assign(static_cast<size_t>(glyph.pitch) * glyph.rows, 0);
    for (int y = 0; y < glyph.rows; ++y) {
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
        for (int x = 0; x < glyph.width; ++x) {
            bool isSet = bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((source[x >> 3] >> (7 - (x & 7))) & 1) : source[x] >= 128;
            if (isSet) glyph.bits[static_cast<size_t>(y * glyph.pitch + (x >> 3))] |= static_cast<uint8_t>(0x80 >> (x & 7));
        }
    }
    return glyph;
}

}  // namespace

RealizedFont* RealizeFont(const LOGFONT& logFont) {
    FaceChoice choice = ChooseFace(logFont);
    return Realize(choice.family, logFont, choice.pitchAndFamily, choice.charSet);
}

const TEXTMETRIC& FontMetrics(const RealizedFont& font) { return font.metrics; }

const Glyph& FontGlyph(RealizedFont& font, unsigned code) {
    auto found = font.glyphs.find(code);
    if (found != font.glyphs.end()) return found->second;
    uint32_t unicode = CodeToUnicode(code);
    FT_UInt index = FT_Get_Char_Index(font.face, unicode);
    Glyph glyph;
    if (index == 0 && font.fallback && FT_Get_Char_Index(font.fallback->face, unicode) != 0) {
        glyph = FontGlyph(*font.fallback, code);
    } else {
        glyph = Render(font, index);
    }
    return font.glyphs.emplace(code, std::move(glyph)).first->second;
}

void FontLines(const RealizedFont& font, int* underlineOffset, int* strikeOffset, int* thickness) {
    *underlineOffset = font.underlineOffset;
    *strikeOffset = font.strikeOffset;
    *thickness = font.lineThickness;
}

}  // namespace gdi
