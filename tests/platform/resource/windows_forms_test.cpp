// tests/platform/resource/windows_forms_test.cpp: the Windows 3.1 forms the
// resource compiler writes for the test library's sources, byte for byte.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/kernel/resource.h"
#include "tests/platform/resource/resource_bytes_fixture.h"
#include "tests/platform/resource/restest_fixture.h"

namespace {

// Compares resources of the built test library with byte strings put together field by field. The
// fixture loads the library before each test body runs, finds a resource by name and type, and
// hands back its bytes; both sides go through Hex so that a mismatch prints readably. Expected
// values are sums of little-endian words, single bytes and zero-ended text, in the order the
// fields lie in the resource. Text is written as Shift-JIS escapes, so its lengths are counted in
// bytes.
Bytes Z(const std::string& text) { return Text(text) + Bytes{0}; }

class WindowsForms : public testing::Test {
protected:
    // The library is loaded by the member's constructor, before SetUp; a failed assertion here
    // keeps the test body from asking a bad handle for resources.
    void SetUp() override { ASSERT_TRUE(library_.IsLoaded()); }
    Bytes Of(LPCSTR name, LPCSTR type) { return ResourceBytes(library_.Handle(), name, type); }
    LoadedLibrary library_{RestestPath()};
};

}  // namespace

TEST_F(WindowsForms, MenuTemplateNestsPopupsAndMarksTheLastItemOfEachLevel)
{
    // After a header of two zero words, an item is flags, id and text, but a popup (0x0010) has no
    // id and its children follow its text. 0x0080 marks the last item of a level: 0x0090 is a
    // popup that is also last, 0x0081 a greyed item that is last. A separator is flags 0, id 0 and
    // empty text.
    Bytes expected = Le16(0) + Le16(0) +
        Le16(0x0010) + Z("\xcc\xa7\xb2\xd9(&F)") +
            Le16(0x0080) + Le16(0x0201) + Z("\x8f\x49\x97\xb9(&X)\tCtrl+Q") +
        Le16(0x0090) + Z("\x95\xd2\x8f\x57(&E)") +
            Le16(0x0000) + Le16(0x0301) + Z("\x8c\xb3\x82\xc9\x96\xdf\x82\xb7(&U)\tCtrl+Z") +
            Le16(0x0000) + Le16(0) + Z("") +
            Le16(0x0090) + Z("\x94\x7a\x92\x75(&A)") +
                Le16(0x0008) + Le16(0x0C01) + Z("\x8d\xb6\x8a\xf1\x82\xb9(&L)") +
                Le16(0x0081) + Le16(0x0C02) + Z("\x92\x86\x89\x9b\x8a\xf1\x82\xb9(&C)");
    EXPECT_EQ(Hex(Of(MAKEINTRESOURCE(777), RT_MENU)), Hex(expected));
}

TEST_F(WindowsForms, AcceleratorTableIsFiveByteEntriesEndedByFlag0x80)
{
    // An entry is a flag byte, a key word and a command word. 0x09 is a virtual key (1) with Ctrl
    // (8), and 0x0D adds Shift (4). The last entry lacks the virtual key bit, so its key is the
    // character code 0x1A, which is Ctrl+Z.
    Bytes expected = Bytes{0x09} + Le16('Q') + Le16(0x0201) +
                     Bytes{0x0D} + Le16('Q') + Le16(0x0201) +
                     Bytes{0x09} + Le16(0x6B) + Le16(0x0504) +
                     Bytes{0x80} + Le16(0x1A) + Le16(0x0301);
    EXPECT_EQ(Hex(Of(MAKEINTRESOURCE(777), RT_ACCELERATOR)), Hex(expected));
}

TEST_F(WindowsForms, DialogTemplatesCarryFontControlsClassesAndOrdinals)
{
    // Style, a one-byte control count, then x, y, width and height; the three zero bytes are no
    // menu, the default class and no caption. Style bit 0x40 is clear, so no font follows.
    Bytes aboutBox = Le32(0x80400000) + Bytes{0} + Le16(0) + Le16(0) + Le16(152) + Le16(96) + Bytes{0, 0, 0};
    EXPECT_EQ(Hex(Of("AboutBox", RT_DIALOG)), Hex(aboutBox));

    // Style bit 0x40 is set here, so a point size and face name come before the controls. Each
    // control is place, size, id, style, class, text and a closing zero byte. A class is one byte
    // for a predefined one (0x80 button, 0x82 static) or a name such as "Vorta"; 0xFF in place of
    // text brings an ordinal, here 1.
    Bytes abort = Le32(0x80400040) + Bytes{3} + Le16(55) + Le16(55) + Le16(147) + Le16(65) + Bytes{0, 0, 0} +
        Le16(9) + Z("\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e") +
        Le16(43) + Le16(44) + Le16(62) + Le16(13) + Le16(2) + Le32(0x50010001) + Bytes{0x80} +
            Z("\xb7\xac\xdd\xbe\xd9") + Bytes{0} +
        Le16(10) + Le16(5) + Le16(0) + Le16(0) + Le16(0xFFFF) + Le32(0x50000003) + Bytes{0x82} +
            Bytes{0xFF} + Le16(1) + Bytes{0} +
        Le16(32) + Le16(5) + Le16(108) + Le16(32) + Le16(101) + Le32(0x50000000) + Z("Vorta") +
            Z("\x88\xf3\x8d\xfc\x92\x86") + Bytes{0};
    EXPECT_EQ(Hex(Of("PrtAbortDlg", RT_DIALOG)), Hex(abort));
}

TEST_F(WindowsForms, StringBundlesHoldSixteenLengthPrefixedStrings)
{
    // Strings 0-15: only 7 is there.
    Bytes first = Repeat(Bytes{0}, 7) + Bytes{17} +
                  Text("\xcc\xa7\xb2\xd9(&F) \x93\xfa\x96\x7b\x8c\xea\x81\x60") + Repeat(Bytes{0}, 8);
    // Bundle n starts at string (n - 1) * 16. The length byte counts bytes: 9 for the name, "(&F)"
    // and the space, and 8 for four double-byte characters, make 17.
    EXPECT_EQ(Hex(Of(MAKEINTRESOURCE(1), RT_STRING)), Hex(first));
    // Strings 16-31: 16, and 31 written empty.
    Bytes second = Bytes{13} + Text("second bundle") + Repeat(Bytes{0}, 15);
    // A string written empty is the same single zero byte as one that is absent.
    EXPECT_EQ(Hex(Of(MAKEINTRESOURCE(2), RT_STRING)), Hex(second));
    // Strings 30000 and 30001 are places 0 and 1 of bundle 1876.
    Bytes install = Bytes{11} + Text("KLVOInstall") + Bytes{11} + Text("XFCNAverage") + Repeat(Bytes{0}, 14);
    EXPECT_EQ(Hex(Of(MAKEINTRESOURCE(1876), RT_STRING)), Hex(install));
    // Strings 32-47 are not defined, so their bundle is left out and not written as sixteen zeros.
    EXPECT_EQ(FindResource(library_.Handle(), MAKEINTRESOURCE(3), RT_STRING), nullptr);
}

TEST_F(WindowsForms, IconGroupNamesAFourBitIconWithItsMask)
{
    // Black, red and white: four bits a pixel, a 16-entry colour table.
    uint32_t size = 40 + 16 * 4 + 8 * 16 + 4 * 16;
    Bytes group = Le16(0) + Le16(1) + Le16(1) + Bytes{16, 16, 16, 0} + Le16(1) + Le16(4) + Le32(size) + Le16(1);
    EXPECT_EQ(Hex(Of("Cards", RT_GROUP_ICON)), Hex(group));
    Bytes icon = Of(MAKEINTRESOURCE(1), RT_ICON);
    ASSERT_EQ(icon.size(), size);
    // The header's height is 32, twice the icon's 16, since it counts the colour rows and the mask
    // rows together.
    Bytes header = Le32(40) + Le32(16) + Le32(32) + Le16(1) + Le16(4) + Le32(0) + Le32(8 * 16 + 4 * 16) +
                   Repeat(Bytes{0}, 16);
    EXPECT_EQ(Hex(Bytes(icon.begin(), icon.begin() + 40)), Hex(header));
    // Entries are blue, green, red, zero: black is 0, red 1, white 2, and the 13 unused ones are
    // zero.
    Bytes colors = Bytes{0, 0, 0, 0} + Bytes{0, 0, 255, 0} + Bytes{255, 255, 255, 0} + Repeat(Bytes{0}, 13 * 4);
    EXPECT_EQ(Hex(Bytes(icon.begin() + 40, icon.begin() + 104)), Hex(colors));
    // Second row from the bottom: "..############..": transparent shows black.
    Bytes secondColorRow = Bytes{0x00, 0x00} + Repeat(Bytes{0x00}, 6);
    EXPECT_EQ(Hex(Bytes(icon.begin() + 104 + 8, icon.begin() + 104 + 16)), Hex(secondColorRow));
    // Third row from the bottom: "..#wwwwwwwwww#..": black 0, white 2.
    Bytes thirdColorRow = Bytes{0x00, 0x02, 0x22, 0x22, 0x22, 0x22, 0x20, 0x00};
    EXPECT_EQ(Hex(Bytes(icon.begin() + 104 + 16, icon.begin() + 104 + 24)), Hex(thirdColorRow));
    // Mask rows, bottom first, each 4 bytes: all transparent, then the frame.
    size_t mask = 104 + 128;
    // A mask row is 16 bits padded to 4 bytes, and a set bit is transparent. 0xC0 0x03 leaves two
    // pixels clear at each end, which the colour row above cannot tell from the black frame.
    EXPECT_EQ(Hex(Bytes(icon.begin() + mask, icon.begin() + mask + 8)), Hex(Bytes{0xFF, 0xFF, 0, 0, 0xC0, 0x03, 0, 0}));
}

TEST_F(WindowsForms, BitmapsArePackedDibsFromRowsOrFromABmpFile)
{
    // Three one-bit pixels take one byte, padded to 4, so two rows make 8. Colour 0 is white and 1
    // black; the bottom row comes first, 0xA0 being 101 and 0x40 the top row's 010.
    Bytes logo = Le32(40) + Le32(3) + Le32(2) + Le16(1) + Le16(1) + Le32(0) + Le32(8) + Repeat(Bytes{0}, 16) +
                 Bytes{255, 255, 255, 0, 0, 0, 0, 0} + Bytes{0xA0, 0, 0, 0} + Bytes{0x40, 0, 0, 0};
    EXPECT_EQ(Hex(Of("Logo", RT_BITMAP)), Hex(logo));

    std::ifstream file(std::string(QRV_SOURCE_DIR) + "/resources/restest/tiny.bmp", std::ios::binary);
    Bytes bmp((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // 14 bytes of file header, 40 of info header, the 6-byte gap and 16 of rows.
    ASSERT_EQ(bmp.size(), 76u);
    // The file keeps 6 bytes between its header and its rows; the resource not.
    Bytes packed = Bytes(bmp.begin() + 14, bmp.begin() + 54) + Bytes(bmp.begin() + 60, bmp.end());
    EXPECT_EQ(Hex(Of(MAKEINTRESOURCE(2), RT_BITMAP)), Hex(packed));
}

TEST_F(WindowsForms, RcdataAndCustomTypesKeepTheirBytes)
{
    EXPECT_EQ(Hex(Of(MAKEINTRESOURCE(1001), RT_RCDATA)), Hex(Bytes{255, 255, 255, 0, 128, 0, 0, 0}));
    EXPECT_EQ(Hex(Of(MAKEINTRESOURCE(5), "QRVDATA")), Hex(Be32(0x01020304) + Le16(0x0506) + Z("ab")));
}
