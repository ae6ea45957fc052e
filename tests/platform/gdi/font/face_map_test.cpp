/*
 * Checks how MapFace turns the font a program asks for into the face that is drawn. A request is a
 * LOGFONT built by Named; the answer is a FaceMapping with the installed family, the Windows face
 * name to report, and the character set. A known name decides the answer by itself, whatever the
 * case of its single-byte letters. An empty or unknown name falls back on the character set, pitch
 * and family style of the request. The last test walks the table from OfferedFaces and checks that
 * each entry is sound and maps to itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tests/platform/gdi/font/font_fixture.h"

using namespace gdi::font;
using namespace font_test;

namespace {

// The defaults ask for ANSI with no wish as to pitch or style. The fallback for those is Arial, so
// a test whose name should miss passes other values when it needs a different fallback.
LOGFONT Named(const char* faceName, BYTE charSet = ANSI_CHARSET, BYTE pitchAndFamily = DEFAULT_PITCH | FF_DONTCARE) {
    LOGFONT logFont = MakeLogFont(faceName, 16);
    logFont.lfCharSet = charSet;
    logFont.lfPitchAndFamily = pitchAndFamily;
    return logFont;
}

}  // namespace

TEST(FaceMap, DrawsEachWindowsNameWithItsInstalledFamily) {
    // family is the installed font that does the drawing and drawnAs the name reported to the
    // program. A null drawnAs means the name is reported just as it was asked for.
    struct Row { const char* name; const char* family; const char* drawnAs; BYTE charSet; };
    // The escaped names are Shift-JIS bytes. Several names may share a family yet report different
    // faces: Helvetica and Helv both draw with Liberation Sans, but the first reports Arial and
    // the second MS Sans Serif.
    const Row rows[] = {
        {kMsGothic, "IPAGothic", kMsGothic, SHIFTJIS_CHARSET},
        {kMsMincho, "IPAMincho", kMsMincho, SHIFTJIS_CHARSET},
        {kMsPGothic, "IPAPGothic", kMsPGothic, SHIFTJIS_CHARSET},
        {kMsPMincho, "IPAPMincho", kMsPMincho, SHIFTJIS_CHARSET},
        {"\x95\x57\x8f\x80\x83\x53\x83\x56\x83\x62\x83\x4e", "IPAGothic", nullptr, SHIFTJIS_CHARSET},  // 標準ゴシック
        {"\x95\x57\x8f\x80\x96\xbe\x92\xa9", "IPAMincho", nullptr, SHIFTJIS_CHARSET},                  // 標準明朝
        {"System", "IPAGothic", "System", SHIFTJIS_CHARSET},
        {"Terminal", "IPAGothic", "Terminal", OEM_CHARSET},
        {"Arial", "Liberation Sans", "Arial", ANSI_CHARSET},
        {"Helvetica", "Liberation Sans", "Arial", ANSI_CHARSET},
        {"Helv", "Liberation Sans", "MS Sans Serif", ANSI_CHARSET},
        {"MS Sans Serif", "Liberation Sans", "MS Sans Serif", ANSI_CHARSET},
        {"Times New Roman", "Liberation Serif", "Times New Roman", ANSI_CHARSET},
        {"Times", "Liberation Serif", "Times New Roman", ANSI_CHARSET},
        {"Tms Rmn", "Liberation Serif", "MS Serif", ANSI_CHARSET},
        {"MS Serif", "Liberation Serif", "MS Serif", ANSI_CHARSET},
        {"Courier New", "Liberation Mono", "Courier New", ANSI_CHARSET},
        {"Courier", "Liberation Mono", "Courier", ANSI_CHARSET},
        {"Fixedsys", "Liberation Mono", "Fixedsys", ANSI_CHARSET},
        {"Symbol", "Liberation Sans", "Symbol", SYMBOL_CHARSET},
        {"Roman", "Liberation Serif", "Roman", OEM_CHARSET},
        {"Script", "Liberation Serif", "Script", OEM_CHARSET},
        {"Modern", "Liberation Sans", "Modern", OEM_CHARSET},
        // Names of older Japanese systems draw as the offered face nearest them.
        {"Osaka", "IPAPGothic", kMsPGothic, SHIFTJIS_CHARSET},
        {"Osaka\x81\x7c\x93\x99\x95\x9d", "IPAGothic", kMsGothic, SHIFTJIS_CHARSET},                     // Osaka－等幅
        {"\x95\xbd\x90\xac\x96\xbe\x92\xa9", "IPAMincho", kMsMincho, SHIFTJIS_CHARSET},                   // 平成明朝
        {"\x95\xbd\x90\xac\x8a\x70\x83\x53\x83\x56\x83\x62\x83\x4e", "IPAGothic", kMsGothic, SHIFTJIS_CHARSET},  // 平成角ゴシック
        {"\x8d\xd7\x96\xbe\x92\xa9\x91\xcc", "IPAMincho", kMsMincho, SHIFTJIS_CHARSET},                   // 細明朝体
        {"\x92\x86\x83\x53\x83\x56\x83\x62\x83\x4e\x91\xcc", "IPAGothic", kMsGothic, SHIFTJIS_CHARSET},   // 中ゴシック体
        {"\x93\x99\x95\x9d\x83\x53\x83\x56\x83\x62\x83\x4e", "IPAGothic", kMsGothic, SHIFTJIS_CHARSET},   // 等幅ゴシック
        {"\x93\x99\x95\x9d\x96\xbe\x92\xa9", "IPAMincho", kMsMincho, SHIFTJIS_CHARSET},                   // 等幅明朝
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The caller's own set must not matter when the name is known.
        const FaceMapping& face = MapFace(Named(row.name, DEFAULT_CHARSET));
        EXPECT_STREQ(face.family, row.family);
        EXPECT_STREQ(face.faceName, row.drawnAs ? row.drawnAs : row.name);
        // The set comes from the mapping: the request said DEFAULT_CHARSET, which no row expects.
        EXPECT_EQ(face.charSet, row.charSet);
    }
}

TEST(FaceMap, FoldsTheCaseOfSingleByteLettersOnly) {
    EXPECT_STREQ(MapFace(Named("ARIAL")).faceName, "Arial");
    EXPECT_STREQ(MapFace(Named("times new roman")).faceName, "Times New Roman");
    // "ＭＳ" is 82 6C 82 72: trail bytes in the range of ASCII lower case
    // letters. Folded they would read as 82 4C 82 52, other characters.
    EXPECT_STREQ(MapFace(Named("\x82\x6c\x82\x72\x20\x96\xbe\x92\xa9")).faceName, kMsMincho);
    // These are the bytes that wrong folding would make of the name above. They must stay an
    // unknown name, and the variable Swiss request then falls back to Arial; if trail bytes were
    // folded, both spellings would give the same Mincho face.
    const FaceMapping& folded = MapFace(Named("\x82\x4c\x82\x52\x20\x96\xbe\x92\xa9", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS));
    EXPECT_STREQ(folded.faceName, "Arial");
    // A name one character longer is another name.
    EXPECT_STREQ(MapFace(Named("Arial Black", ANSI_CHARSET, FIXED_PITCH | FF_MODERN)).faceName, "Courier New");
}

TEST(FaceMap, ChoosesAFaceForAnUnknownNameByCharacterSetAndPitch) {
    struct Row { const char* label; BYTE charSet; BYTE pitchAndFamily; const char* drawnAs; };
    // For ANSI, fixed pitch or FF_MODERN gives Courier New, and FF_ROMAN with variable pitch Times
    // New Roman. For Shift-JIS, FF_ROMAN picks Mincho over Gothic and variable pitch picks the P
    // face of either. The default and OEM rows expect MS Gothic, like Shift-JIS.
    const Row rows[] = {
        {"ansi swiss", ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "Arial"},
        {"ansi dont care", ANSI_CHARSET, DEFAULT_PITCH | FF_DONTCARE, "Arial"},
        {"ansi roman", ANSI_CHARSET, VARIABLE_PITCH | FF_ROMAN, "Times New Roman"},
        {"ansi modern", ANSI_CHARSET, VARIABLE_PITCH | FF_MODERN, "Courier New"},
        {"ansi fixed", ANSI_CHARSET, FIXED_PITCH | FF_DONTCARE, "Courier New"},
        {"symbol", SYMBOL_CHARSET, DEFAULT_PITCH | FF_DECORATIVE, "Symbol"},
        {"shift-jis default", SHIFTJIS_CHARSET, DEFAULT_PITCH | FF_DONTCARE, kMsGothic},
        {"shift-jis fixed", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN, kMsGothic},
        {"shift-jis variable", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_SWISS, kMsPGothic},
        {"shift-jis roman", SHIFTJIS_CHARSET, FIXED_PITCH | FF_ROMAN, kMsMincho},
        {"shift-jis variable roman", SHIFTJIS_CHARSET, VARIABLE_PITCH | FF_ROMAN, kMsPMincho},
        {"default set", DEFAULT_CHARSET, DEFAULT_PITCH | FF_DONTCARE, kMsGothic},
        {"oem set", OEM_CHARSET, FIXED_PITCH | FF_MODERN, kMsGothic},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_STREQ(MapFace(Named("No Such Face", row.charSet, row.pitchAndFamily)).faceName, row.drawnAs);
        // An empty name counts as unknown and must reach the same face by the same rule.
        EXPECT_STREQ(MapFace(Named("", row.charSet, row.pitchAndFamily)).faceName, row.drawnAs);
    }
}

TEST(FaceMap, ReadsAFaceNameThatFillsAllThirtyTwoBytes) {
    LOGFONT logFont = Named("", SHIFTJIS_CHARSET, FIXED_PITCH | FF_MODERN);
    // The field is filled after Named has built the rest, since a name passed as a C string always
    // brings its terminator.
    std::memset(logFont.lfFaceName, 'A', LF_FACESIZE);
    // No zero in the field: the name is the 32 bytes, never what follows.
    EXPECT_STREQ(MapFace(logFont).faceName, kMsGothic);
}

TEST(FaceMap, OffersEachFaceOnceWithAFontTypeAndAPitch) {
    std::set<std::string> names;
    for (const FaceMapping& face : OfferedFaces()) {
        SCOPED_TRACE(face.faceName);
        // insert answers false in second when the name is already in the set, which catches a face
        // listed twice.
        EXPECT_TRUE(names.insert(face.faceName).second);
        // Strictly less, so the terminator also fits in lfFaceName.
        EXPECT_LT(std::strlen(face.faceName), static_cast<size_t>(LF_FACESIZE));
        // Zero stands for a face that is neither raster nor TrueType, as Windows marks vector
        // fonts.
        EXPECT_TRUE(face.fontType == 0 || face.fontType == RASTER_FONTTYPE || face.fontType == TRUETYPE_FONTTYPE);
        // The low two bits hold the pitch, the rest the family. DEFAULT_PITCH is 0 and fails the
        // next check: an offered face must commit itself.
        BYTE pitch = face.pitchAndFamily & 0x03;
        EXPECT_TRUE(pitch == FIXED_PITCH || pitch == VARIABLE_PITCH);
        // Every offered face maps to itself.
        EXPECT_EQ(&MapFace(Named(face.faceName)), &face);
    }
}
