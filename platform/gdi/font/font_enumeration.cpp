// platform/gdi/font/font_enumeration.cpp: the families EnumFontFamilies
// offers, each described as realised at the default cell height.
#include <cstring>
#include <iterator>
#include <string>

#include "platform/gdi/font/font_internal.h"
#include "platform/kernel/codepage.h"

namespace gdi::font {

namespace {

// Builds the list of font families by realising each offered face and reading the entry back from
// its metrics. EnumerateFontFamilies walks OfferedFaces() in order and picks the faces and styles;
// DescribeFamily fills one entry, or answers false so that the face is skipped. Realising goes
// through the shared font cache, so a listing also touches the recently used fonts.
struct Style {
    const char* name;
    bool isBold;
    bool isItalic;
    DWORD ntmFlags;
};
// Regular must stay first: it is the one style used for a listing without a name and for raster
// and vector faces.
const Style kTrueTypeStyles[] = {
    {"Regular", false, false, NTM_REGULAR},
    {"Bold", true, false, NTM_BOLD},
    {"Italic", false, true, NTM_ITALIC},
    {"Bold Italic", true, true, NTM_BOLD | NTM_ITALIC},
};

bool DescribeFamily(const FaceMapping& face, const Style& style, FontFamilyEntry& entry) {
    LOGFONT request{};
    request.lfHeight = kDefaultCellHeight;
    request.lfWeight = static_cast<int16_t>(style.isBold ? FW_BOLD : FW_NORMAL);
    request.lfItalic = style.isItalic ? 1 : 0;
    request.lfCharSet = face.charSet;
    request.lfPitchAndFamily = face.pitchAndFamily;
    // The offered name makes MapFace choose this very face, before character set or pitch count.
    CopyName(request.lfFaceName, LF_FACESIZE, face.faceName);
    // A face that would be drawn by a stand-in, its own file missing, is not offered.
    if (FindFaceFile(face.family, false, false) == nullptr) {
        return false;
    }
    FontRef font = RealizeFont(request);
    if (font == nullptr) {
        return false;
    }
    const TEXTMETRIC& tm = font->metrics;
    bool isTrueType = face.fontType == TRUETYPE_FONTTYPE;
    // The caller reuses one entry, so clearing it keeps a TrueType face's ntm values out of a
    // raster face's entry.
    entry = FontFamilyEntry{};
    LOGFONT& logFont = entry.logFont.elfLogFont;
    logFont = request;
    logFont.lfHeight = tm.tmHeight;
    logFont.lfWidth = tm.tmAveCharWidth;
    logFont.lfOutPrecision = isTrueType || face.fontType == 0 ? OUT_STROKE_PRECIS : OUT_CHARACTER_PRECIS;
    logFont.lfClipPrecision = isTrueType || face.fontType == 0 ? CLIP_STROKE_PRECIS : CLIP_CHARACTER_PRECIS;
    logFont.lfQuality = DRAFT_QUALITY;
    std::string fullName = face.faceName;
    // Arial in bold italic becomes "Arial Bold Italic"; the regular style keeps the bare face
    // name.
    if (isTrueType && style.ntmFlags != NTM_REGULAR) {
        fullName += std::string(" ") + style.name;
    }
    CopyName(entry.logFont.elfFullName, LF_FULLFACESIZE, fullName);
    CopyName(entry.logFont.elfStyle, LF_FACESIZE, style.name);
    entry.textMetric.textMetric = tm;
    if (isTrueType) {
        entry.textMetric.ntmFlags = style.ntmFlags;
        entry.textMetric.ntmSizeEM = static_cast<UINT>(font->design.unitsPerEm);
        entry.textMetric.ntmCellHeight = static_cast<UINT>(font->design.winAscent + font->design.winDescent);
        entry.textMetric.ntmAvgWidth = static_cast<UINT>(font->design.averageWidth);
    }
    entry.fontType = face.fontType;
    return true;
}

}  // namespace

std::vector<FontFamilyEntry> EnumerateFontFamilies(const char* familyName) {
    std::vector<FontFamilyEntry> entries;
    FontFamilyEntry entry;
    for (const FaceMapping& face : OfferedFaces()) {
        if (familyName == nullptr) {
            if (DescribeFamily(face, kTrueTypeStyles[0], entry)) {
                entries.push_back(entry);
            }
            continue;
        }
        // Only offered names match, not substitutes: "Helvetica" gives an empty list although
        // MapFace draws it as Arial. The length limit allows a name that fills 32 bytes without a
        // zero.
        if (!SjisEqualNoCase(face.faceName, std::string_view(familyName, strnlen(familyName, LF_FACESIZE)))) {
            continue;
        }
        // Arial gives up to four entries, MS Serif at most one.
        size_t styleCount = face.fontType == TRUETYPE_FONTTYPE ? std::size(kTrueTypeStyles) : 1;
        for (size_t i = 0; i < styleCount; ++i) {
            if (DescribeFamily(face, kTrueTypeStyles[i], entry)) {
                entries.push_back(entry);
            }
        }
    }
    return entries;
}

}  // namespace gdi::font
