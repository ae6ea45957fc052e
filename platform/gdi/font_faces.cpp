// platform/gdi/font_faces.cpp: the one table from Windows face names to the
// installed faces, font objects, stock fonts and EnumFontFamilies.
#include <strings.h>

#include <algorithm>
#include <cstring>

#include "platform/gdi/font_internal.h"

namespace gdi {

namespace {

// Maps Windows face names to fontconfig families through kFaces, which FindFace searches for both
// ChooseFace and EnumFontFamilies. Names are converted from Shift-JIS on the way in by FindFace
// and back on the way out by CopyFaceName. Creating a font only records its LOGFONT in a
// FontObject and hands that to the object table; of the functions here, EnumFontFamilies is the
// one that realizes fonts, because it must report real metrics.
struct FaceEntry {
    const char* windowsName;  // UTF-8 here; Shift-JIS bytes outside
    const char* family;       // fontconfig family
    BYTE pitchAndFamily;
    BYTE charSet;
    bool isListed;  // offered by EnumFontFamilies
};

// Names the system and its stacks use, in the order fonts are listed.
constexpr FaceEntry kFaces[] = {
    {"ＭＳ ゴシック", "IPAGothic", FIXED_PITCH | FF_MODERN, SHIFTJIS_CHARSET, true},
    {"ＭＳ Ｐゴシック", "IPAPGothic", VARIABLE_PITCH | FF_SWISS, SHIFTJIS_CHARSET, true},
    {"ＭＳ 明朝", "IPAMincho", FIXED_PITCH | FF_ROMAN, SHIFTJIS_CHARSET, true},
    {"ＭＳ Ｐ明朝", "IPAPMincho", VARIABLE_PITCH | FF_ROMAN, SHIFTJIS_CHARSET, true},
    {"Arial", "Liberation Sans", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, true},
    {"Times New Roman", "Liberation Serif", VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET, true},
    {"Courier New", "Liberation Mono", FIXED_PITCH | FF_MODERN, ANSI_CHARSET, true},
    {"System", "DejaVu Sans", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, true},
    {"MS Sans Serif", "Liberation Sans", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, true},
    {"MS Serif", "Liberation Serif", VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET, true},
    {"Courier", "Liberation Mono", FIXED_PITCH | FF_MODERN, ANSI_CHARSET, true},
    {"Symbol", "DejaVu Sans", VARIABLE_PITCH | FF_DECORATIVE, SYMBOL_CHARSET, true},
    {"Helv", "Liberation Sans", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, false},
    {"Helvetica", "Liberation Sans", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, false},
    {"Tms Rmn", "Liberation Serif", VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET, false},
    {"Times", "Liberation Serif", VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET, false},
    {"Fixedsys", "DejaVu Sans Mono", FIXED_PITCH | FF_MODERN, ANSI_CHARSET, false},
    {"Terminal", "DejaVu Sans Mono", FIXED_PITCH | FF_MODERN, OEM_CHARSET, false},
    {"Small Fonts", "DejaVu Sans", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET, false},
};

// Compares without regard to ASCII case, after converting to the table's UTF-8. The length is
// bounded because a name that fills lfFaceName may have no terminator. A null, empty or unknown
// name gives nullptr, which ChooseFace takes as a cue to go by pitch and family.
const FaceEntry* FindFace(const char* shiftJisName) {
    if (!shiftJisName || !*shiftJisName) return nullptr;
    std::string utf8 = ToUtf8(std::string(shiftJisName, strnlen(shiftJisName, LF_FACESIZE)));
    for (const FaceEntry& face : kFaces) {
        if (strcasecmp(face.windowsName, utf8.c_str()) == 0) return &face;
    }
    return nullptr;
}

void CopyFaceName(char* out, const char* utf8) {
    std::string name = ToShiftJis(utf8);
    // Clearing all LF_FACESIZE bytes and copying at most one fewer keeps the name terminated,
    // however long it is.
    std::memset(out, 0, LF_FACESIZE);
    std::memcpy(out, name.data(), std::min<size_t>(name.size(), LF_FACESIZE - 1));
}

LOGFONT MakeLogFont(int height, const char* utf8Face, BYTE charSet, BYTE pitchAndFamily) {
    LOGFONT font{};
    font.lfHeight = height;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = charSet;
    font.lfPitchAndFamily = pitchAndFamily;
    CopyFaceName(font.lfFaceName, utf8Face);
    return font;
}

// Ownership passes to the object table; what comes back is the object's index, not a handle.
uintptr_t StockFont(const LOGFONT& logFont) {
    auto font = std::make_unique<FontObject>();
    font->logFont = logFont;
    font->isStock = true;
    return AddObject(std::move(font));
}

}  // namespace

// A name in the table wins over the rest of the LOGFONT: "Courier" comes back fixed pitch even if
// variable pitch was asked for.
FaceChoice ChooseFace(const LOGFONT& logFont) {
    if (const FaceEntry* face = FindFace(logFont.lfFaceName)) {
        return FaceChoice{face->family, face->pitchAndFamily, face->charSet};
    }
    // An unknown name: the closest kind of face.
    bool isFixed = (logFont.lfPitchAndFamily & 0x3) == FIXED_PITCH;
    // The low two bits hold the pitch and the high four the family, so 0x12 splits into pitch 2
    // and family 0x10. A default pitch of 0 counts as variable.
    BYTE family = logFont.lfPitchAndFamily & 0xF0;
    BYTE pitch = isFixed ? FIXED_PITCH : VARIABLE_PITCH;
    if (logFont.lfCharSet == SHIFTJIS_CHARSET) {
        if (family == FF_ROMAN) return FaceChoice{isFixed ? "IPAMincho" : "IPAPMincho", static_cast<BYTE>(pitch | FF_ROMAN), SHIFTJIS_CHARSET};
        return FaceChoice{isFixed ? "IPAGothic" : "IPAPGothic", static_cast<BYTE>(pitch | FF_MODERN), SHIFTJIS_CHARSET};
    }
    // Pitch is tested before family, so a fixed-pitch roman request gets the monospaced face, not
    // the serif one.
    if (isFixed || family == FF_MODERN) return FaceChoice{"Liberation Mono", FIXED_PITCH | FF_MODERN, ANSI_CHARSET};
    if (family == FF_ROMAN) return FaceChoice{"Liberation Serif", VARIABLE_PITCH | FF_ROMAN, ANSI_CHARSET};
    return FaceChoice{"Liberation Sans", VARIABLE_PITCH | FF_SWISS, ANSI_CHARSET};
}

// The array is indexed by the stock object constants, so it must reach the highest of the six used
// here. Negative heights ask for character height, without internal leading, where positive ones
// would mean cell height.
void MakeStockFonts(uintptr_t* stock) {
    // The system font: the Gothic face, 16 pixels (12 points at 96 dots per inch).
    stock[SYSTEM_FONT] = StockFont(MakeLogFont(-16, "ＭＳ ゴシック", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN));
    stock[SYSTEM_FIXED_FONT] = StockFont(MakeLogFont(-16, "ＭＳ ゴシック", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN));
    stock[OEM_FIXED_FONT] = StockFont(MakeLogFont(-16, "ＭＳ ゴシック", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN));
    stock[DEVICE_DEFAULT_FONT] = StockFont(MakeLogFont(-16, "ＭＳ ゴシック", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN));
    stock[ANSI_VAR_FONT] = StockFont(MakeLogFont(-11, "MS Sans Serif", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS));
    stock[ANSI_FIXED_FONT] = StockFont(MakeLogFont(-13, "Courier", ANSI_CHARSET, FIXED_PITCH | FF_MODERN));
}

// A null buffer asks for the size needed; otherwise a short buffer gets only the first part of the
// LOGFONT. The cast is unchecked, so the caller must already know the object is a font.
int GetFontObject(GdiObject* object, int size, void* buffer) {
    auto* font = static_cast<FontObject*>(object);
    if (!buffer) return static_cast<int>(sizeof(LOGFONT));
    int count = std::min(size, static_cast<int>(sizeof(LOGFONT)));
    std::memcpy(buffer, &font->logFont, static_cast<size_t>(count));
    return count;
}

}  // namespace gdi

using namespace gdi;

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont) return nullptr;
    auto font = std::make_unique<FontObject>();
    font->logFont = *logFont;
    // The caller's array may be full to its last byte, so the copy is terminated here.
    font->logFont.lfFaceName[LF_FACESIZE - 1] = '\0';
    return HandleFromIndex<HFONT>(AddObject(std::move(font)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                 BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                 BYTE pitchAndFamily, LPCSTR faceName) {
    // The values are matched to LOGFONT's fields by position, so their order must follow the
    // struct. The name starts as zeros, and strncpy leaves the last one alone.
    LOGFONT font{height,     width,         escapement, orientation, weight,         italic, underline, strikeOut,
                 charSet,    outPrecision,  clipPrecision, quality,  pitchAndFamily, {}};
    if (faceName) std::strncpy(font.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&font);
}

// Both handles are checked before any count changes, so a failed call leaves the DC as it was. The
// previous font is returned so that the caller can select it again.
HFONT SelectObject(HDC handle, HFONT font) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !Lookup<FontObject>(HandleIndex(font), ObjectKind::Font)) return nullptr;
    RetainObject(HandleIndex(dc->state.font), -1);
    RetainObject(HandleIndex(font), +1);
    return std::exchange(dc->state.font, font);
}

// Returns 0 for a missing callback or a bad non-null handle, 1 if no face was reported, and
// otherwise the callback's last answer. The DC is only checked; it does not affect the sizes.
int EnumFontFamilies(HDC handle, LPCSTR family, FONTENUMPROC proc, LPARAM data) {
    if (!proc || (handle && !LookupDC(handle))) return 0;
    int answer = 1;
    const FaceEntry* only = family ? FindFace(family) : nullptr;
    if (family && !only) return 1;  // no such family: no call
    for (const FaceEntry& face : kFaces) {
        // A family asked for by name is reported even if it is not listed, so "Helv" is found by
        // name but left out of the full list.
        if (only ? &face != only : !face.isListed) continue;
        // Each family is described at the system font's size.
        LOGFONT logFont = MakeLogFont(-16, face.windowsName, face.charSet, face.pitchAndFamily);
        RealizedFont* realized = RealizeFont(logFont);
        if (!realized) continue;
        TEXTMETRIC metrics = FontMetrics(*realized);
        // The callback sees the cell height the face really got instead of the -16 that was
        // requested.
        logFont.lfHeight = metrics.tmHeight;
        answer = proc(&logFont, &metrics, TRUETYPE_FONTTYPE, data);
        if (answer == 0) break;
    }
    return answer;
}
