// platform/gdi/font/realized_font.cpp: realising a LOGFONT as a face at a
// pixel size, with the Windows metrics of a TrueType font:
//   lfHeight > 0  the cell (the face's Windows ascent + descent) is lfHeight
//                 pixels; the em is the nearest whole number of pixels to it
//   lfHeight < 0  the em is -lfHeight pixels; the cell follows from it
// tmInternalLeading is the cell less the em, tmExternalLeading the line gap
// the face's horizontal header asks for beyond the cell.
#include "platform/gdi/font/font_internal.h"

#include <freetype/ftoutln.h>
#include <freetype/ftsizes.h>
#include <freetype/tttables.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <utility>

namespace gdi::font {

namespace {

// Hinted for 1-bit output by the face's own instructions; a face's embedded
// bitmaps are taken where it has them at the size.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO;
// Slant of a made italic: x moves by 0.2126 of y, about 12 degrees.
constexpr FT_Fixed kSlant = 0x0366A;
// Fonts kept alive after their last holder, most recent first.
constexpr size_t kKeptFonts = 32;
constexpr int kScreenDpi = 96;

struct FontKey {
    const FaceMapping* mapping;
    int height;
    int width;
    bool isBold;
    bool isItalic;
    bool isUnderlined;
    bool isStruckOut;
    auto operator<=>(const FontKey&) const = default;
};

struct FontCache {
    std::map<FontKey, std::weak_ptr<RealizedFont>> byKey;
    std::deque<FontRef> recent;
};

FontCache& Cache() {
    static FontCache cache;
    return cache;
}

// value * pixels / units, rounded half away from zero.
int Scale(long value, int pixels, int units) {
    long long product = static_cast<long long>(value) * pixels;
    long long half = units / 2;
    return static_cast<int>(product >= 0 ? (product + half) / units : -((-product + half) / units));
}

DesignMetrics ReadDesignMetrics(FT_Face face) {
    DesignMetrics design;
    design.unitsPerEm = face->units_per_EM > 0 ? face->units_per_EM : 1000;
    design.winAscent = face->ascender;
    design.winDescent = -face->descender;
    design.lineHeight = face->height;
    design.maxAdvance = face->max_advance_width;
    design.averageWidth = design.unitsPerEm / 2;
    design.strikeOutTop = design.unitsPerEm / 4;
    design.strikeOutSize = std::max(1, design.unitsPerEm / 20);
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && os2->version != 0xFFFF) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            design.winAscent = os2->usWinAscent;
            design.winDescent = os2->usWinDescent;
        }
        design.averageWidth = os2->xAvgCharWidth;
        if (os2->yStrikeoutSize > 0) {
            design.strikeOutTop = os2->yStrikeoutPosition;
            design.strikeOutSize = os2->yStrikeoutSize;
        }
    }
    if (design.winAscent + design.winDescent <= 0) {
        design.winAscent = design.unitsPerEm * 4 / 5;
        design.winDescent = design.unitsPerEm / 5;
    }
    return design;
}

const FaceFile* OpenFaceFor(const FaceMapping& mapping, bool isBold, bool isItalic) {
    if (const FaceFile* file = FindFaceFile(mapping.family, isBold, isItalic)) {
        return file;
    }
    // A missing package: draw with the first face that is there.
    for (const FaceMapping& other : OfferedFaces()) {
        if (const FaceFile* file = FindFaceFile(other.family, isBold, isItalic)) {
            return file;
        }
    }
    return nullptr;
}

// The hinted advance of a character at the size set now, without caching it.
int RawAdvance(const RealizedFont& font, char32_t character) {
    FT_Face face = font.file->face;
    FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0 || FT_Load_Glyph(face, index, kLoadFlags) != 0) {
        return 0;
    }
    return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

void CopyBitmap(const FT_Bitmap& bitmap, int boldExtra, MonoMask& glyph) {
    if (bitmap.width == 0 || bitmap.rows == 0) {
        return;
    }
    bool isMono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (!isMono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        return;
    }
    glyph.width = static_cast<int>(bitmap.width) + boldExtra;
    glyph.height = static_cast<int>(bitmap.rows);
    glyph.pitch = (glyph.width + 7) / 8;
    glyph.bits.assign(static_cast<size_t>(glyph.pitch) * glyph.height, 0);
    int sourcePitch = std::abs(bitmap.pitch);
    for (int y = 0; y < glyph.height; ++y) {
        int sourceRow = bitmap.pitch >= 0 ? y : glyph.height - 1 - y;
        const unsigned char* source = bitmap.buffer + static_cast<size_t>(sourceRow) * sourcePitch;
        uint8_t* row = glyph.bits.data() + static_cast<size_t>(y) * glyph.pitch;
        for (int x = 0; x < static_cast<int>(bitmap.width); ++x) {
            bool isInk = isMono ? (source[x / 8] >> (7 - x % 8)) & 1 : source[x] >= 128;
            // A made bold overstrikes each pixel boldExtra times to its right.
            for (int k = 0; isInk && k <= boldExtra; ++k) {
                row[(x + k) / 8] |= static_cast<uint8_t>(0x80 >> ((x + k) % 8));
            }
        }
    }
    // A space may come as a blank bitmap; it has no picture.
    if (std::all_of(glyph.bits.begin(), glyph.bits.end(), [](uint8_t byte) { return byte == 0; })) {
        glyph.width = glyph.height = glyph.pitch = 0;
        glyph.bits.clear();
    }
}

MonoMask RenderGlyph(RealizedFont& font, CharCode code) {
    FT_Face face = font.file->face;
    FT_Activate_Size(font.size);
    char32_t character = font.isSingleByte ? code : UnicodeOfSjis(code);
    FT_UInt index = character != 0 ? FT_Get_Char_Index(face, character) : 0;
    FT_Int32 flags = kLoadFlags | (font.isSlanted ? FT_LOAD_NO_BITMAP : 0);
    MonoMask glyph;
    if (FT_Load_Glyph(face, index, flags) != 0 && (index == 0 || FT_Load_Glyph(face, 0, flags) != 0)) {
        glyph.advance = font.metrics.tmAveCharWidth;
        return glyph;
    }
    FT_GlyphSlot slot = face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        if (font.isSlanted) {
            FT_Matrix shear{0x10000, kSlant, 0, 0x10000};
            FT_Outline_Transform(&slot->outline, &shear);
        }
        FT_Render_Glyph(slot, FT_RENDER_MODE_MONO);
    }
    glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6) + font.boldExtra;
    if (slot->format == FT_GLYPH_FORMAT_BITMAP) {
        glyph.offsetX = slot->bitmap_left;
        glyph.offsetY = -slot->bitmap_top;
        CopyBitmap(slot->bitmap, font.boldExtra, glyph);
    }
    return glyph;
}

FontKey KeyOf(const LOGFONT& logFont) {
    FontKey key{};
    key.mapping = &MapFace(logFont);
    int height = logFont.lfHeight == 0 ? kDefaultCellHeight : logFont.lfHeight;
    key.height = std::clamp(height, -kMaxFontPixels, kMaxFontPixels);
    key.width = std::min(std::abs(static_cast<int>(logFont.lfWidth)), kMaxFontPixels);
    key.isBold = logFont.lfWeight >= FW_BOLD;
    key.isItalic = logFont.lfItalic != 0;
    key.isUnderlined = logFont.lfUnderline != 0;
    key.isStruckOut = logFont.lfStrikeOut != 0;
    return key;
}

BYTE TextMetricPitchAndFamily(const FaceMapping& mapping) {
    BYTE bits = mapping.pitchAndFamily & 0xF0;
    if ((mapping.pitchAndFamily & 0x03) != FIXED_PITCH) {
        bits |= TMPF_FIXED_PITCH;
    }
    if (mapping.fontType == TRUETYPE_FONTTYPE) {
        bits |= TMPF_TRUETYPE | TMPF_VECTOR;
    } else if (mapping.fontType == 0) {
        bits |= TMPF_VECTOR;
    }
    return bits;
}

void SetMetrics(RealizedFont& font, const FontKey& key, const DesignMetrics& design) {
    TEXTMETRIC& tm = font.metrics;
    int cellUnits = design.winAscent + design.winDescent;
    int em = font.pixelsY;
    if (key.height > 0) {
        tm.tmHeight = static_cast<int16_t>(key.height);
        tm.tmAscent = static_cast<int16_t>(Scale(design.winAscent, key.height, cellUnits));
        tm.tmDescent = static_cast<int16_t>(key.height - tm.tmAscent);
    } else {
        tm.tmAscent = static_cast<int16_t>(Scale(design.winAscent, em, design.unitsPerEm));
        tm.tmDescent = static_cast<int16_t>(Scale(design.winDescent, em, design.unitsPerEm));
        tm.tmHeight = static_cast<int16_t>(tm.tmAscent + tm.tmDescent);
    }
    tm.tmInternalLeading = static_cast<int16_t>(tm.tmHeight - em);
    int lineGap = Scale(design.lineHeight - cellUnits, em, design.unitsPerEm);
    tm.tmExternalLeading = static_cast<int16_t>(std::max(0, lineGap));
    int maxAdvance = Scale(design.maxAdvance, font.pixelsX, design.unitsPerEm);
    tm.tmMaxCharWidth = static_cast<int16_t>(maxAdvance + font.boldExtra);
    tm.tmWeight = static_cast<int16_t>(key.isBold ? FW_BOLD : FW_NORMAL);
    tm.tmItalic = key.isItalic ? 1 : 0;
    tm.tmUnderlined = key.isUnderlined ? 1 : 0;
    tm.tmStruckOut = key.isStruckOut ? 1 : 0;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmPitchAndFamily = TextMetricPitchAndFamily(*key.mapping);
    tm.tmCharSet = key.mapping->charSet;
    // Made bold widens every advance instead of overhanging the string.
    tm.tmOverhang = 0;
    tm.tmDigitizedAspectX = kScreenDpi;
    tm.tmDigitizedAspectY = kScreenDpi;
    // Set after the rest: a glyph that cannot load advances by it.
    int averageWidth = Scale(design.averageWidth, font.pixelsX, design.unitsPerEm);
    tm.tmAveCharWidth = static_cast<int16_t>(averageWidth + font.boldExtra);
    if (int xWidth = GlyphOf(font, 'x').advance; xWidth > 0) {
        tm.tmAveCharWidth = static_cast<int16_t>(xWidth);
    }
    tm.tmMaxCharWidth = static_cast<int16_t>(std::max<int>({tm.tmMaxCharWidth, tm.tmAveCharWidth, font.doubleByteAdvance}));
}

// Underline below the baseline, inside the descent where it fits.
void SetTextLines(RealizedFont& font, const DesignMetrics& design) {
    FT_Face face = font.file->face;
    int em = font.pixelsY;
    font.underline.thickness = std::max(1, Scale(face->underline_thickness, em, design.unitsPerEm));
    int top = Scale(-face->underline_position, em, design.unitsPerEm) - font.underline.thickness / 2;
    font.underline.top = std::clamp(top, 1, std::max(1, font.metrics.tmDescent - font.underline.thickness));
    font.strikeOut.thickness = std::max(1, Scale(design.strikeOutSize, em, design.unitsPerEm));
    font.strikeOut.top = -Scale(design.strikeOutTop, em, design.unitsPerEm);
}

FontRef MakeFont(const FontKey& key) {
    const FaceFile* file = OpenFaceFor(*key.mapping, key.isBold, key.isItalic);
    if (file == nullptr) {
        return nullptr;
    }
    auto font = std::make_shared<RealizedFont>();
    font->mapping = key.mapping;
    font->file = file;
    if (FT_New_Size(file->face, &font->size) != 0) {
        return nullptr;
    }
    FT_Activate_Size(font->size);
    font->design = ReadDesignMetrics(file->face);
    const DesignMetrics& design = font->design;
    int em = key.height > 0 ? Scale(key.height, design.unitsPerEm, design.winAscent + design.winDescent) : -key.height;
    font->pixelsY = std::clamp(em, 1, kMaxFontPixels);
    font->pixelsX = font->pixelsY;
    font->isSingleByte = key.mapping->charSet == SYMBOL_CHARSET;
    font->boldExtra = key.isBold && !file->isBold ? std::max(1, font->pixelsY / 24) : 0;
    font->isSlanted = key.isItalic && !file->isItalic;
    if (FT_Set_Pixel_Sizes(file->face, static_cast<FT_UInt>(font->pixelsX), static_cast<FT_UInt>(font->pixelsY)) != 0) {
        return nullptr;
    }
    if (key.width > 0) {
        // The em across that gives "x" the width asked for.
        if (int xWidth = RawAdvance(*font, 'x'); xWidth > 0) {
            font->pixelsX = std::clamp(Scale(key.width, font->pixelsY, xWidth), 1, kMaxFontPixels);
            FT_Set_Pixel_Sizes(file->face, static_cast<FT_UInt>(font->pixelsX), static_cast<FT_UInt>(font->pixelsY));
        }
    }
    // Japanese screens lay fixed-pitch text out in columns of half-width
    // cells, which the face's own full-width advance may miss by a pixel
    // at sizes where its em is odd. A made bold's extra pixel, like every
    // glyph's, is added once.
    if ((key.mapping->pitchAndFamily & 0x03) == FIXED_PITCH && !font->isSingleByte) {
        if (int halfWidth = RawAdvance(*font, 'x'); halfWidth > 0) {
            font->doubleByteAdvance = 2 * halfWidth + font->boldExtra;
        }
    }
    SetMetrics(*font, key, design);
    SetTextLines(*font, design);
    return font;
}

void KeepRecent(FontCache& cache, const FontRef& font) {
    auto it = std::find(cache.recent.begin(), cache.recent.end(), font);
    if (it != cache.recent.end()) {
        cache.recent.erase(it);
    }
    cache.recent.push_front(font);
    if (cache.recent.size() > kKeptFonts) {
        cache.recent.pop_back();
    }
}

}  // namespace

RealizedFont::~RealizedFont() {
    if (size != nullptr) {
        FT_Done_Size(size);
    }
}

FontRef RealizeFont(const LOGFONT& logFont) {
    FontCache& cache = Cache();
    FontKey key = KeyOf(logFont);
    auto it = cache.byKey.find(key);
    FontRef font = it != cache.byKey.end() ? it->second.lock() : nullptr;
    if (font == nullptr) {
        font = MakeFont(key);
        if (font == nullptr) {
            return nullptr;
        }
        std::erase_if(cache.byKey, [](const auto& entry) { return entry.second.expired(); });
        cache.byKey[key] = font;
    }
    KeepRecent(cache, font);
    return font;
}

const TEXTMETRIC& FontTextMetrics(const RealizedFont& font) {
    return font.metrics;
}

const char* FontFaceName(const RealizedFont& font) {
    return font.mapping->faceName;
}

const MonoMask& GlyphOf(RealizedFont& font, CharCode code) {
    auto it = font.glyphs.find(code);
    if (it == font.glyphs.end()) {
        MonoMask glyph = RenderGlyph(font, code);
        if (code > 0xFF && font.doubleByteAdvance > 0) {
            glyph.advance = font.doubleByteAdvance;
        }
        it = font.glyphs.emplace(code, std::move(glyph)).first;
    }
    return it->second;
}

int CharAdvance(RealizedFont& font, CharCode code) {
    return GlyphOf(font, code).advance;
}

SIZE TextExtent(RealizedFont& font, std::string_view sjis, int charExtra) {
    long long width = 0;
    size_t pos = 0;
    while (pos < sjis.size()) {
        CharCode code = 0;
        pos += static_cast<size_t>(NextFontCharacter(font, sjis, pos, code));
        width += GlyphOf(font, code).advance + static_cast<long long>(charExtra);
    }
    return SIZE{static_cast<LONG>(std::clamp<long long>(width, INT32_MIN, INT32_MAX)), font.metrics.tmHeight};
}

}  // namespace gdi::font
