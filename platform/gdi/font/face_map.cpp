// platform/gdi/font/face_map.cpp: which installed face draws each Windows face
// name. The offered faces are those of a Japanese Windows 3.1 screen; its
// system and terminal faces are Japanese, since dialogs, menus and OEM text
// are all code page 932 there. Japanese names are Shift-JIS escapes, with
// the text in the comment.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/font/font_internal.h"
#include "platform/kernel/codepage.h"

namespace gdi::font {

namespace {

constexpr const char* kGothic = "IPAGothic";
constexpr const char* kPGothic = "IPAPGothic";
constexpr const char* kMincho = "IPAMincho";
constexpr const char* kPMincho = "IPAPMincho";
constexpr const char* kSans = "Liberation Sans";
constexpr const char* kSerif = "Liberation Serif";
constexpr const char* kMono = "Liberation Mono";

constexpr const char* kMsGothic = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";          // ＭＳ ゴシック
constexpr const char* kMsPGothic = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ Ｐゴシック
constexpr const char* kMsMincho = "\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9";                          // ＭＳ 明朝
constexpr const char* kMsPMincho = "\x82\x6c\x82\x72\x20\x82\x6f\x96\xbe\x92\xa9";                  // ＭＳ Ｐ明朝

constexpr BYTE kFixedModern = FIXED_PITCH | FF_MODERN;
constexpr BYTE kFixedRoman = FIXED_PITCH | FF_ROMAN;
constexpr BYTE kVariableSwiss = VARIABLE_PITCH | FF_SWISS;
constexpr BYTE kVariableRoman = VARIABLE_PITCH | FF_ROMAN;
constexpr int kVector = 0;

const FaceMapping kOfferedFaces[] = {
    {kMsGothic, kGothic, SHIFTJIS_CHARSET, kFixedModern, TRUETYPE_FONTTYPE},
    {kMsPGothic, kPGothic, SHIFTJIS_CHARSET, kVariableSwiss, TRUETYPE_FONTTYPE},
    {kMsMincho, kMincho, SHIFTJIS_CHARSET, kFixedRoman, TRUETYPE_FONTTYPE},
    {kMsPMincho, kPMincho, SHIFTJIS_CHARSET, kVariableRoman, TRUETYPE_FONTTYPE},
    {"\x95\x57\x8f\x80\x83\x53\x83\x56\x83\x62\x83\x4e", kGothic, SHIFTJIS_CHARSET, kFixedModern, RASTER_FONTTYPE},  // 標準ゴシック
    {"\x95\x57\x8f\x80\x96\xbe\x92\xa9", kMincho, SHIFTJIS_CHARSET, kFixedRoman, RASTER_FONTTYPE},                  // 標準明朝
    {"System", kGothic, SHIFTJIS_CHARSET, kFixedModern, RASTER_FONTTYPE},
    {"Terminal", kGothic, OEM_CHARSET, kFixedModern, RASTER_FONTTYPE},
    {"Arial", kSans, ANSI_CHARSET, kVariableSwiss, TRUETYPE_FONTTYPE},
    {"Times New Roman", kSerif, ANSI_CHARSET, kVariableRoman, TRUETYPE_FONTTYPE},
    {"Courier New", kMono, ANSI_CHARSET, kFixedModern, TRUETYPE_FONTTYPE},
    // FIXME: no symbol face is among the font packages, so Symbol draws its
    // bytes as Latin letters of Liberation Sans instead of Greek and signs.
    {"Symbol", kSans, SYMBOL_CHARSET, VARIABLE_PITCH | FF_DECORATIVE, TRUETYPE_FONTTYPE},
    {"MS Sans Serif", kSans, ANSI_CHARSET, kVariableSwiss, RASTER_FONTTYPE},
    {"MS Serif", kSerif, ANSI_CHARSET, kVariableRoman, RASTER_FONTTYPE},
    {"Courier", kMono, ANSI_CHARSET, kFixedModern, RASTER_FONTTYPE},
    {"Fixedsys", kMono, ANSI_CHARSET, kFixedModern, RASTER_FONTTYPE},
    {"Roman", kSerif, OEM_CHARSET, kVariableRoman, kVector},
    {"Modern", kSans, OEM_CHARSET, VARIABLE_PITCH | FF_MODERN, kVector},
    // FIXME: no script face is among the font packages; Script draws upright serif.
    {"Script", kSerif, OEM_CHARSET, VARIABLE_PITCH | FF_SCRIPT, kVector},
};

// Names documents and older systems use, each drawn as an offered face.
struct Substitute {
    const char* name;
    const char* offeredName;
};
const Substitute kSubstitutes[] = {
    {"Helv", "MS Sans Serif"},
    {"Helvetica", "Arial"},
    {"Tms Rmn", "MS Serif"},
    {"Times", "Times New Roman"},
    {"Osaka", kMsPGothic},
    {"Osaka\x81\x7c\x93\x99\x95\x9d", kMsGothic},                    // Osaka－等幅
    {"\x93\x99\x95\x9d\x83\x53\x83\x56\x83\x62\x83\x4e", kMsGothic},  // 等幅ゴシック
    {"\x92\x86\x83\x53\x83\x56\x83\x62\x83\x4e\x91\xcc", kMsGothic},  // 中ゴシック体
    {"\x95\xbd\x90\xac\x8a\x70\x83\x53\x83\x56\x83\x62\x83\x4e", kMsGothic},  // 平成角ゴシック
    {"\x93\x99\x95\x9d\x96\xbe\x92\xa9", kMsMincho},                  // 等幅明朝
    {"\x8d\xd7\x96\xbe\x92\xa9\x91\xcc", kMsMincho},                  // 細明朝体
    {"\x95\xbd\x90\xac\x96\xbe\x92\xa9", kMsMincho},                  // 平成明朝
};

const FaceMapping* FindOffered(std::string_view name) {
    for (const FaceMapping& face : kOfferedFaces) {
        if (SjisEqualNoCase(face.faceName, name)) {
            return &face;
        }
    }
    return nullptr;
}

const FaceMapping& Offered(std::string_view name) {
    const FaceMapping* face = FindOffered(name);
    // Always on: the tables above name only faces of kOfferedFaces.
    if (face == nullptr) {
        std::abort();
    }
    return *face;
}

const FaceMapping& FaceByCharSetAndPitch(BYTE charSet, BYTE pitchAndFamily) {
    BYTE pitch = pitchAndFamily & 0x03;
    BYTE family = pitchAndFamily & 0xF0;
    if (charSet == SYMBOL_CHARSET) {
        return Offered("Symbol");
    }
    if (charSet == ANSI_CHARSET) {
        if (family == FF_ROMAN) {
            return Offered("Times New Roman");
        }
        if (family == FF_MODERN || pitch == FIXED_PITCH) {
            return Offered("Courier New");
        }
        return Offered("Arial");
    }
    bool isVariable = pitch == VARIABLE_PITCH;
    if (family == FF_ROMAN) {
        return Offered(isVariable ? kMsPMincho : kMsMincho);
    }
    return Offered(isVariable ? kMsPGothic : kMsGothic);
}

}  // namespace

std::span<const FaceMapping> OfferedFaces() {
    return kOfferedFaces;
}

const FaceMapping& MapFace(const LOGFONT& logFont) {
    std::string_view name = FaceNameOf(logFont);
    if (const FaceMapping* face = FindOffered(name)) {
        return *face;
    }
    for (const Substitute& substitute : kSubstitutes) {
        if (SjisEqualNoCase(substitute.name, name)) {
            return Offered(substitute.offeredName);
        }
    }
    return FaceByCharSetAndPitch(logFont.lfCharSet, logFont.lfPitchAndFamily);
}

std::string_view FaceNameOf(const LOGFONT& logFont) {
    return {logFont.lfFaceName, strnlen(logFont.lfFaceName, LF_FACESIZE)};
}

void CopyName(char* field, size_t fieldSize, std::string_view name) {
    size_t length = std::min(name.size(), fieldSize - 1);
    // Never end on the first half of a double-byte character.
    size_t pos = 0;
    while (pos < length) {
        CharCode code = 0;
        size_t step = static_cast<size_t>(NextCharacter(name, pos, code));
        if (pos + step > length) {
            break;
        }
        pos += step;
    }
    std::memcpy(field, name.data(), pos);
    std::memset(field + pos, 0, fieldSize - pos);
}

}  // namespace gdi::font
