/*
 * Checks what EnumerateFontFamilies reports to a program that lists fonts. With no name it gives
 * one entry for each face in OfferedFaces, in the same order, and with a name it gives the styles
 * of that family. The first test also feeds each entry back through RealizeFont, since programs
 * build their fonts from the records they are handed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/gdi/font/font_fixture.h"

using namespace gdi::font;
using namespace font_test;

TEST(FontEnumeration, ListsEveryOfferedFamilyOnceInMapOrder) {
    std::vector<FontFamilyEntry> entries = EnumerateFontFamilies(nullptr);
    // The font packages the build installs hold every family of the map.
    ASSERT_EQ(entries.size(), OfferedFaces().size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const FaceMapping& face = OfferedFaces()[i];
        const FontFamilyEntry& entry = entries[i];
        const LOGFONT& logFont = entry.logFont.elfLogFont;
        SCOPED_TRACE(face.faceName);
        EXPECT_STREQ(logFont.lfFaceName, face.faceName);
        EXPECT_EQ(entry.fontType, face.fontType);
        EXPECT_EQ(logFont.lfCharSet, face.charSet);
        EXPECT_EQ(logFont.lfPitchAndFamily, face.pitchAndFamily);
        EXPECT_EQ(logFont.lfWeight, FW_NORMAL);
        EXPECT_EQ(logFont.lfItalic, 0);
        // A positive lfHeight means the cell height, so it must equal tmHeight in the same entry.
        EXPECT_EQ(logFont.lfHeight, kDefaultCellHeight);
        EXPECT_EQ(entry.textMetric.textMetric.tmHeight, kDefaultCellHeight);
        EXPECT_EQ(entry.textMetric.textMetric.tmCharSet, face.charSet);
        EXPECT_EQ(logFont.lfWidth, entry.textMetric.textMetric.tmAveCharWidth);
        // What a program makes of the record it was handed draws that face.
        LOGFONT asked = logFont;
        // A negative height asks for characters of 24 units rather than a cell of that height.
        // With bold added, the request differs from the record in size and weight but must still
        // reach the same face.
        asked.lfHeight = -24;
        asked.lfWeight = FW_BOLD;
        asked.lfOutPrecision = asked.lfClipPrecision = asked.lfQuality = 0;
        FontRef font = RealizeFont(asked);
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(FontFaceName(*font), face.faceName);
        bool isTrueType = face.fontType == TRUETYPE_FONTTYPE;
        // Only TrueType entries carry the ntm fields; for the others both the flags and the em
        // size must be zero.
        EXPECT_EQ(entry.textMetric.ntmFlags, isTrueType ? NTM_REGULAR : 0u);
        EXPECT_EQ(entry.textMetric.ntmSizeEM > 0, isTrueType);
    }
    // Among them the Japanese and Western names the system looks for.
    auto offers = [&](const char* name) {
        for (const FontFamilyEntry& entry : entries) {
            // An exact comparison, case included, so the list must spell the names as given here.
            if (std::strcmp(entry.logFont.elfLogFont.lfFaceName, name) == 0) {
                return true;
            }
        }
        return false;
    };
    for (const char* name : {kMsGothic, kMsMincho, kMsPGothic, kMsPMincho, "System", "Arial", "Times New Roman",
                             "Courier New", "Symbol", "MS Sans Serif", "Terminal"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(offers(name));
    }
    // Helvetica can be asked for and is drawn as Arial, but a substitute name is not offered in
    // the list.
    EXPECT_FALSE(offers("Helvetica"));
}

TEST(FontEnumeration, ListsTheStylesOfANamedFamily) {
    // The capitals show that the lookup ignores case; the entries must still report the name as
    // "Arial".
    std::vector<FontFamilyEntry> styles = EnumerateFontFamilies("ARIAL");
    struct Row { const char* style; const char* fullName; int weight; int italic; DWORD flags; };
    // The order matters, as entry i is compared with row i. NTM_REGULAR belongs to the plain style
    // alone, while bold italic carries both of its flags.
    const Row rows[] = {
        {"Regular", "Arial", FW_NORMAL, 0, NTM_REGULAR},
        {"Bold", "Arial Bold", FW_BOLD, 0, NTM_BOLD},
        {"Italic", "Arial Italic", FW_NORMAL, 1, NTM_ITALIC},
        {"Bold Italic", "Arial Bold Italic", FW_BOLD, 1, NTM_BOLD | NTM_ITALIC},
    };
    ASSERT_EQ(styles.size(), std::size(rows));
    for (size_t i = 0; i < styles.size(); ++i) {
        SCOPED_TRACE(rows[i].style);
        EXPECT_STREQ(styles[i].logFont.elfStyle, rows[i].style);
        EXPECT_STREQ(styles[i].logFont.elfFullName, rows[i].fullName);
        EXPECT_STREQ(styles[i].logFont.elfLogFont.lfFaceName, "Arial");
        EXPECT_EQ(styles[i].logFont.elfLogFont.lfWeight, rows[i].weight);
        EXPECT_EQ(styles[i].logFont.elfLogFont.lfItalic, rows[i].italic);
        EXPECT_EQ(styles[i].textMetric.textMetric.tmWeight, rows[i].weight);
        EXPECT_EQ(styles[i].textMetric.ntmFlags, rows[i].flags);
        EXPECT_EQ(styles[i].fontType, TRUETYPE_FONTTYPE);
    }
    // A raster family has one entry; a substitute name or an unknown one none.
    std::vector<FontFamilyEntry> system = EnumerateFontFamilies("System");
    // Stops the test before system[0] is read from an empty list.
    ASSERT_EQ(system.size(), 1u);
    EXPECT_EQ(system[0].fontType, RASTER_FONTTYPE);
    EXPECT_EQ(EnumerateFontFamilies(kMsGothic).size(), 4u);
    // A name is not replaced by its substitute here, unlike in MapFace: Helvetica gives an empty
    // list, not the four styles of Arial.
    EXPECT_TRUE(EnumerateFontFamilies("Helvetica").empty());
    EXPECT_TRUE(EnumerateFontFamilies("No Such Face").empty());
}
