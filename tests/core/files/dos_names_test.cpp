/*
 * Pins down how DOS names and paths are checked, split, given an extension and listed as dialog
 * filters. Nearly every test walks a table of rows and traces the row's input, so a failure shows
 * which name broke. Answers are 16-bit words: small bits tell which parts were found, and a
 * negative value built as 0x8000 plus a reason marks a fault. Double-byte characters whose second
 * byte looks like a separator run through the tables, because the code under test must step by
 * character and not by byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/error_codes.h"
#include "core/files/paths.h"
#include "tests/core/files/file_fixture.h"

// Shift-JIS characters whose second bytes are "\" and "|".
#define HYOU "\x95\x5C"
// Kept as separate literals so that a following letter is not swallowed by the hex escape: SOU "A"
// is three bytes, while writing the A straight after \x7C would extend the escape.
#define SOU "\x91\x7C"

namespace {

// Takes exactly four characters plus the terminator; a text of another length does not compile.
// The bytes are copied in memory order, so on a little-endian machine "STAK" becomes 0x4B415453.
uint32_t Code(const char (&text)[5]) {
    uint32_t code = 0;
    std::memcpy(&code, text, 4);
    return code;
}

// Splits the filter block back into its strings. With no types, "All Files (*.*)" starts at 0,
// "*.*" at 16 and the closing empty string at 20, so the returned length must be 21 for that last
// "" to be collected once.
std::vector<std::string> FilterStrings(const std::vector<uint32_t>& types) {
    // Filled with '#' so that a terminator the builder fails to write shows up as stray text
    // instead of passing for a zero.
    std::vector<char> filter(static_cast<size_t>(FileTypeFilterSize(static_cast<int16_t>(types.size()))), '#');
    int32_t length = BuildFileTypeFilter(static_cast<int16_t>(types.size()), types.data(), filter.data());
    std::vector<std::string> strings;
    for (int32_t at = 0; at < length;) {
        std::string text(filter.data() + at);
        strings.push_back(text);
        at += static_cast<int32_t>(text.size()) + 1;
    }
    return strings;
}

}  // namespace

// In a fault the high byte holds 0x80 plus the reason and the low byte what was seen before it.
// "A+B" gives 0x8104 because A already counted as a name, "+AB" gives 0x8100 because nothing came
// first, and "*+" gives 0x8108 after a wildcard. Lengths count bytes: four double-byte characters
// fill the eight allowed, and one more letter gives 0x8604.
TEST(ValidateDosFileName, AnswersTheNamesBitsOrTheFirstFault) {
    struct Row { const char* name; int16_t answer; };
    const Row rows[] = {
        {"", 0},
        {"README.TXT", kPathHasName},
        {"README", kPathHasName},
        {"A", kPathHasName},
        {"12345678.123", kPathHasName},
        {"*.STA", kPathHasWildcards},
        {"HOME.ST?", kPathHasWildcards},
        {"A+B", static_cast<int16_t>(0x8104)},
        {"+AB", static_cast<int16_t>(0x8100)},
        {"*+", static_cast<int16_t>(0x8108)},
        {"A B", static_cast<int16_t>(0x8104)},
        {"A\"B", static_cast<int16_t>(0x8104)},
        {"A,B", static_cast<int16_t>(0x8104)},
        {"A/B", static_cast<int16_t>(0x8104)},
        {"A:B", static_cast<int16_t>(0x8104)},
        {"A;B", static_cast<int16_t>(0x8104)},
        {"A<B", static_cast<int16_t>(0x8104)},
        {"A=B", static_cast<int16_t>(0x8104)},
        {"A>B", static_cast<int16_t>(0x8104)},
        {"A[B", static_cast<int16_t>(0x8104)},
        {"A\\B", static_cast<int16_t>(0x8104)},
        {"A]B", static_cast<int16_t>(0x8104)},
        {"A|B", static_cast<int16_t>(0x8104)},
        {"A\tB", static_cast<int16_t>(0x8204)},
        {"A.B.C", static_cast<int16_t>(0x8304)},
        {".STA", static_cast<int16_t>(0x8400)},
        {"ABCDEFGHI.TXT", static_cast<int16_t>(0x8404)},
        {"FILE.TEXT", static_cast<int16_t>(0x8504)},
        {"ABCDEFGHI", static_cast<int16_t>(0x8604)},
        // Double-byte characters are plain characters of two bytes.
        {HYOU ".STA", kPathHasName},
        {SOU SOU ".TXT", kPathHasName},
        {HYOU HYOU HYOU HYOU, kPathHasName},
        {HYOU HYOU HYOU HYOU "A", static_cast<int16_t>(0x8604)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ValidateDosFileName(row.name), row.answer);
    }
}

// The answer adds 1 for a drive, 2 for a directory, 4 for a plain name and 8 for a name with
// wildcards, so "C:\STACKS\*.STA" is 1 + 2 + 8 = 11. A bad drive leaves all three parts empty,
// while a bad name keeps the drive and directory already split off.
TEST(ParsePath, SplitsAPathIntoItsParts) {
    struct Row { const char* path; int16_t answer; const char* drive; const char* directory; const char* name; };
    // These two strings sit on either side of the limit: 242 bytes with both backslashes is
    // accepted, 243 is refused. They must outlive the rows, which keep only their c_str()
    // pointers.
    const std::string longDirectory = "\\" + std::string(240, 'D') + "\\";
    const std::string tooLongDirectory = "\\" + std::string(241, 'D') + "\\";
    const Row rows[] = {
        {"C:\\STACKS\\HOME.STA", 7, "C:", "\\STACKS\\", "HOME.STA"},
        {"C:HOME.STA", 5, "C:", "", "HOME.STA"},
        {"\\STACKS\\", 2, "", "\\STACKS\\", ""},
        {"HOME.STA", 4, "", "", "HOME.STA"},
        {"C:\\STACKS\\*.STA", 11, "C:", "\\STACKS\\", "*.STA"},
        {"", 0, "", "", ""},
        {"CC:\\HOME.STA", kPathBadDrive, "", "", ""},
        {"1:\\HOME.STA", kPathBadDrive, "", "", ""},
        {longDirectory.c_str(), 2, "", longDirectory.c_str(), ""},
        {tooLongDirectory.c_str(), kPathBadDirectory, "", "", ""},
        {"C:\\LONGERNAME.TEXT", kPathNameTooLong, "C:", "\\", ""},
        {"C:\\FILE.TEXT", static_cast<int16_t>(0x8504), "C:", "\\", ""},
        {"C:\\" HYOU "\\" HYOU ".STA", 7, "C:", "\\" HYOU "\\", HYOU ".STA"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Starting from "x" proves that a missing part is written as an empty string and not just
        // left alone. The sizes are exact: two characters for the drive and 8 + 1 + 3 for the
        // name, each plus a terminator.
        char drive[3] = "x";
        char directory[kDirectoryPartLimit] = "x";
        char name[13] = "x";
        EXPECT_EQ(ParsePath(row.path, drive, directory, name, false), row.answer);
        EXPECT_STREQ(drive, row.drive);
        EXPECT_STREQ(directory, row.directory);
        EXPECT_STREQ(name, row.name);
        // Each output may be null when the caller wants only the answer, and leaving them out must
        // not change it.
        EXPECT_EQ(ParsePath(row.path, nullptr, nullptr, nullptr, false), row.answer);
    }
}

class CheckedPaths : public TempDriveTest {};

TEST_F(CheckedPaths, CheckingAsksForAnExistingDriveAndDirectory) {
    // Only the folder is made, never HOME.STA, so an answer of 7 shows that checking covers the
    // drive and directory but not the file itself.
    MakeLinuxFolder("STACKS");
    struct Row { const char* path; int16_t answer; const char* directory; };
    const Row rows[] = {
        {"Q:\\STACKS\\HOME.STA", 7, "\\STACKS\\"},
        {"Q:\\HOME.STA", 7, "\\"},
        {"Q:\\NONE\\HOME.STA", kPathBadDirectory, ""},
        {"P:\\HOME.STA", kPathBadDrive, ""},
        {"Q:\\STACKS\\..\\HOME.STA", 7, "\\STACKS\\..\\"},
        // A whole path that names a directory is that directory.
        {"STACKS", 2, "STACKS\\"},
        {"HOME.STA", 4, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        char directory[kDirectoryPartLimit];
        EXPECT_EQ(ParsePath(row.path, nullptr, directory, nullptr, true), row.answer);
        EXPECT_STREQ(directory, row.directory);
    }
    EXPECT_TRUE(DriveHasCurrentDirectory("q:"));
    EXPECT_FALSE(DriveHasCurrentDirectory("P:"));
    EXPECT_TRUE(IsExistingDirectory("Q:", "\\STACKS\\"));
    EXPECT_TRUE(IsExistingDirectory("", ".."));
    EXPECT_FALSE(IsExistingDirectory("Q:", "\\NONE\\"));
}

// The extension is looked for only after the last separator, so the dot in OLD.DIR stays, and it
// starts at the first dot there: CHART.X.Y becomes CHART.XCM. In the last row three double-byte
// characters and A make seven bytes; the next character would need bytes eight and nine, so it is
// dropped whole.
TEST(SetDosExtension, CutsTheNameTo8AndAppendsTheExtension) {
    struct Row { const char* path; const char* extension; const char* result; };
    const Row rows[] = {
        {"C:\\OBJECTS\\LONGLIBRARY.DLL", ".KBX", "C:\\OBJECTS\\LONGLIBR.KBX"},
        {"C:\\OBJECTS\\CHART.DLL", ".KBX", "C:\\OBJECTS\\CHART.KBX"},
        {"C:\\OBJECTS\\CHART", ".KBX", "C:\\OBJECTS\\CHART.KBX"},
        {"CHART.X.Y", ".XCM", "CHART.XCM"},
        {"C:LIB", ".KBX", "C:LIB.KBX"},
        {"C:\\OLD.DIR\\LIB", ".KBX", "C:\\OLD.DIR\\LIB.KBX"},
        {"/opt/qrv/objects/LONGLIBRARY.DLL", ".KBX", "/opt/qrv/objects/LONGLIBR.KBX"},
        // Eight bytes never end inside a double-byte character.
        {"C:\\" HYOU HYOU HYOU "AB" HYOU ".DLL", ".KBX", "C:\\" HYOU HYOU HYOU "AB.KBX"},
        {"C:\\" HYOU HYOU HYOU "A" HYOU ".DLL", ".KBX", "C:\\" HYOU HYOU HYOU "A.KBX"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        char path[64];
        std::strcpy(path, row.path);
        SetDosExtension(path, row.extension, sizeof path);
        EXPECT_STREQ(path, row.result);
    }
    // Eight bytes hold seven characters and the terminator, so after "AB" only ".LONG" of the
    // extension fits.
    char small[8] = "AB";
    SetDosExtension(small, ".LONGEXT", sizeof small);
    EXPECT_STREQ(small, "AB.LONG") << "never past the buffer";
}

// TEXT is listed as *.TXT, not by its first three letters, whereas the unlisted code ABCD falls
// back to *.ABC without a description.
TEST(FileTypeFilter, ListsEachTypeThenAllFiles) {
    EXPECT_EQ(FilterStrings({Code("STAK"), Code("TEXT")}),
              (std::vector<std::string>{"Stack Files (*.STA)", "*.STA", "Text Files (*.TXT)", "*.TXT",
                                        "All Files (*.*)", "*.*", ""}));
    EXPECT_EQ(FilterStrings({Code("PCX "), Code("BMP "), Code("PICT")}),
              (std::vector<std::string>{"PCX Files (*.PCX)", "*.PCX", "Bitmap Files (*.BMP)", "*.BMP",
                                        "PICT Files (*.PIC)", "*.PIC", "All Files (*.*)", "*.*", ""}));
    EXPECT_EQ(FilterStrings({Code("ABCD")}),
              (std::vector<std::string>{"(*.ABC)", "*.ABC", "All Files (*.*)", "*.*", ""}));
    EXPECT_EQ(FilterStrings({}), (std::vector<std::string>{"All Files (*.*)", "*.*", ""}));
}

TEST(FileTypeFilter, OffersTheFirstThreeCharactersAsTheDefaultExtension) {
    // The type is a reference to an array of five because Code accepts nothing else; a plain
    // pointer would have lost the length.
    struct Row { const char (&type)[5]; const char* extension; };
    const Row rows[] = {{"TEXT", "TEX"}, {"STAK", "STA"}, {"BMP ", "BMP"}, {"PICT", "PIC"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        char extension[4];
        DefaultExtensionOf(Code(row.type), extension);
        EXPECT_STREQ(extension, row.extension);
    }
}

TEST(CharToStaticString, MakesAOneCharacterString) {
    EXPECT_STREQ(CharToStaticString('Q'), "Q");
    EXPECT_STREQ(CharToStaticString('\\'), "\\");
}
