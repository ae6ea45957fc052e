// tests/platform/resource/load_string_test.cpp: LoadString in the program and
// in a library, with the answers of Windows 3.1.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/kernel/resource.h"
#include "tests/platform/resource/restest_fixture.h"

// Reads strings by number from the test library and from the program and checks both the count
// answered and the bytes left in the buffer. The count leaves out the closing zero, while the
// buffer size given to the call includes it. The first test covers which string is found, the
// second how a long one is cut. Both fill the buffer with 'x' beforehand, so a zero in it must
// have come from the call.
TEST(LoadString, AnswersTheBytesCopiedOrZeroInTheProgramAndInALibrary)
{
    LoadedLibrary library(RestestPath());
    ASSERT_TRUE(library.IsLoaded());
    HINSTANCE program = GetModuleHandle(nullptr);
    struct Row { const char* what; HINSTANCE module; UINT id; std::string text; };
    // Strings are stored in bundles of sixteen, numbered id / 16 + 1: 30000 and 30002 share bundle
    // 1876, 40000 would be in 2501, and 16 and 31 are the ends of bundle 2. Id 0x10007 would turn
    // into 7 if it were cut to 16 bits.
    const Row rows[] = {
        {"install entry", library.Handle(), 30000, "KLVOInstall"},
        {"next install entry", library.Handle(), 30001, "XFCNAverage"},
        {"missing in a present bundle", library.Handle(), 30002, ""},
        {"missing bundle", library.Handle(), 40000, ""},
        {"empty string", library.Handle(), 31, ""},
        {"second bundle", library.Handle(), 16, "second bundle"},
        {"Shift-JIS text", library.Handle(), 7, "\xcc\xa7\xb2\xd9(&F) \x93\xfa\x96\x7b\x8c\xea\x81\x60"},
        {"the program's own string 7", program, 7, "program seven"},
        {"the program's string 12", program, 12, "program string"},
        {"not in the program", program, 30000, ""},
        {"past 16 bits", library.Handle(), 0x10007, ""},
        {"no module", nullptr, 7, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        char buffer[144];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadString(row.module, row.id, buffer, sizeof buffer), static_cast<int>(row.text.size()));
        // For a string that is not there the buffer must still become an empty text, not keep its
        // old bytes.
        EXPECT_EQ(std::string(buffer), row.text);
    }
}

TEST(LoadString, CutsToTheBufferWithoutSplittingADoubleByteCharacter)
{
    LoadedLibrary library(RestestPath());
    ASSERT_TRUE(library.IsLoaded());
    // String 7: 9 single bytes, then three double-byte characters.
    const std::string full = "\xcc\xa7\xb2\xd9(&F) \x93\xfa\x96\x7b\x8c\xea\x81\x60";
    struct Row { int size; int copied; };
    // The text is 9 single bytes and 4 pairs, 17 in all. Size 11 leaves room for 10 bytes, but the
    // tenth is the first half of a pair, so 9 are copied; size 12 takes the whole pair and gives
    // 11. All 17 fit from size 18 on.
    const Row rows[] = {{1, 0}, {4, 3}, {10, 9}, {11, 9}, {12, 11}, {17, 15}, {18, 17}, {200, 17}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        char buffer[200];
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(LoadString(library.Handle(), 7, buffer, row.size), row.copied);
        EXPECT_EQ(std::string(buffer), full.substr(0, static_cast<size_t>(row.copied)));
    }
    char untouched[4] = "abc";
    // With size 0 there is no room even for the closing zero, so nothing may be written.
    EXPECT_EQ(LoadString(library.Handle(), 7, untouched, 0), 0);
    EXPECT_STREQ(untouched, "abc");
    EXPECT_EQ(LoadString(library.Handle(), 7, nullptr, 10), 0);
}
