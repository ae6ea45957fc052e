// tests/platform/kernel/profile_test.cpp
#include "platform/kernel/profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// Checks reading and writing of profile files, both through the calls' results and through the
// exact bytes on disk. Tests mostly put a DASKIN.INI into the Windows directory with WriteIni,
// call the profile functions, then compare with Read or IniText. The base fixture supplies the
// folder, drive Q: and QRV_WINDIR, but it doesn't create the Windows directory. The switches for
// durable writes and for profiles in memory lie outside the fixture, so a test that changes one
// must set it back itself.
class Profile : public KernelFolderTest {
protected:
    // The private profile DASKIN.INI of the Windows directory.
    std::string Read(const char* section, const char* key, const char* defaultText, int size = 256) {
        // One byte more than the size passed, filled with '#': a missing terminator shows up, and
        // buffer[count] stays in range even if count equals size.
        std::vector<char> buffer(static_cast<size_t>(size) + 1, '#');
        int count = GetPrivateProfileString(section, key, defaultText, buffer.data(), size, "DASKIN.INI");
        EXPECT_EQ(buffer[static_cast<size_t>(count)], '\0');
        return std::string(buffer.data(), static_cast<size_t>(count));
    }
    void WriteIni(const std::string& text) {
        // The folder has to exist first, since opening a file for writing doesn't create its
        // parent.
        MakeLinuxFolder("windows");
        WriteLinuxFile("windows/DASKIN.INI", text);
    }
    std::string IniText() { return ReadLinuxFile("windows/DASKIN.INI"); }
};

TEST_F(Profile, AMissingFileSectionOrKeyGivesTheDefault) {
    EXPECT_EQ(Read("RUVEDI", "PortableFonts", "1"), "1");
    EXPECT_EQ(GetPrivateProfileInt("RUVEDI", "PortableFonts", 1, "DASKIN.INI"), 1u);
    WriteIni("[RUVEDI]\r\nOther=5\r\n");
    // The default loses its trailing blanks as well, and a null default below reads as an empty
    // text.
    EXPECT_EQ(Read("RUVEDI", "PortableFonts", "dflt  "), "dflt");
    EXPECT_EQ(Read("NOSECTION", "Other", nullptr), "");
    // The result is unsigned, so a default of -1 has to be cast back before comparing.
    EXPECT_EQ(static_cast<int>(GetPrivateProfileInt("Intl", "iCountry", -1, "DASKIN.INI")), -1);
    EXPECT_EQ(GetPrivateProfileInt("RUVEDI", "Other", 9, "DASKIN.INI"), 5u);
}

TEST_F(Profile, SectionsAndKeysMatchWithoutCaseAndValuesLoseBlanksAndQuotes) {
    // Both the key Device and the section [windows] occur twice; the first of each is the one that
    // is read.
    WriteIni("; settings\r\n[Windows]\r\n  Device = Printer,DRV,LPT1:  \r\nQuoted=\"a b \"\r\nEmpty=\r\n"
             "device=second\r\n[windows]\r\nDevice=ignored\r\n");
    EXPECT_EQ(Read("WINDOWS", "device", ""), "Printer,DRV,LPT1:");
    // Blanks outside the quotes would be cut, but the one inside them survives when the quotes are
    // removed.
    EXPECT_EQ(Read("windows", "QUOTED", ""), "a b ");
    // A key without a value counts as found for a text read, so the default isn't used; the number
    // read below does fall back to its default, 7.
    EXPECT_EQ(Read("windows", "Empty", "dflt"), "");
    EXPECT_EQ(GetPrivateProfileInt("windows", "Empty", 7, "DASKIN.INI"), 7u);
}

TEST_F(Profile, ReadsNumbersFromTheStartOfTheValue) {
    WriteIni("[n]\nplain=42\nlead=12abc\nneg=-5\nword=abc\nspace=  8\n");
    struct Row { const char* key; UINT value; };
    // Reading stops at the first character that is no digit, so 12abc gives 12. A value with no
    // leading number gives 0, not the default of 77, which is left for the missing key.
    const Row rows[] = {{"plain", 42}, {"lead", 12}, {"neg", static_cast<UINT>(-5)}, {"word", 0}, {"space", 8},
                        {"missing", 77}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(GetPrivateProfileInt("n", row.key, 77, "DASKIN.INI"), row.value);
    }
}

TEST_F(Profile, CutsAValueToTheBufferAndCountsWhatItCopied) {
    WriteIni("[s]\nkey=abcdefgh\n");
    // Size 4 holds three characters and the terminator, size 9 exactly fits the eight, and size 1
    // has room for the terminator alone.
    EXPECT_EQ(Read("s", "key", "", 4), "abc");
    EXPECT_EQ(Read("s", "key", "", 9), "abcdefgh");
    EXPECT_EQ(Read("s", "key", "", 1), "");
    char buffer[4] = {'x', 'x', 'x', 'x'};
    // With size 0 nothing may be written, not even a terminator.
    EXPECT_EQ(GetPrivateProfileString("s", "key", "", buffer, 0, "DASKIN.INI"), 0);
    EXPECT_EQ(buffer[0], 'x');
}

TEST_F(Profile, ANullSectionOrKeyListsNames) {
    WriteIni("[First]\na=1\nb=2\n[Second]\nc=3\n");
    char buffer[64];
    int count = GetPrivateProfileString(nullptr, nullptr, "unused", buffer, sizeof(buffer), "DASKIN.INI");
    // "First" and "Second" with their zeros make 6 + 7 = 13; the extra zero that ends the list
    // isn't counted.
    EXPECT_EQ(count, 13);
    EXPECT_EQ(std::string(buffer, 14), std::string("First\0Second\0\0", 14));
    count = GetPrivateProfileString("first", nullptr, "unused", buffer, sizeof(buffer), "DASKIN.INI");
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(buffer, 5), std::string("a\0b\0\0", 5));
    // A list that does not fit is cut and ended with two zeros.
    count = GetPrivateProfileString(nullptr, nullptr, "", buffer, 9, "DASKIN.INI");
    // Of 9 bytes, 2 are kept for the closing zeros, leaving 7: "First", its zero and "S".
    EXPECT_EQ(count, 7);
    EXPECT_EQ(std::string(buffer, 9), std::string("First\0S\0\0", 9));
    // A missing section gives an empty list, not the default text.
    count = GetPrivateProfileString("missing", nullptr, "unused", buffer, sizeof(buffer), "DASKIN.INI");
    EXPECT_EQ(count, 0);
    EXPECT_EQ(buffer[0], '\0');
}

// Without the wait for the disk a write is still the whole new file, with
// the old one's mode, and nothing is left beside it.
TEST_F(Profile, AWriteThatDoesNotWaitForTheDiskStillReplacesTheFileWhole) {
    WriteIni("[A]\r\nk=1\r\nkeep=yes\r\n");
    ASSERT_EQ(chmod(Linux("windows/DASKIN.INI").c_str(), 0600), 0);
    SetProfileWritesDurable(false);
    // The result is held back until the switch is reset: a failing ASSERT returns at once and
    // would leave durable writes off for later tests.
    const BOOL isWritten = WritePrivateProfileString("A", "k", "2", "DASKIN.INI");
    SetProfileWritesDurable(true);
    ASSERT_TRUE(isWritten);
    EXPECT_EQ(IniText(), "[A]\r\nk=2\r\nkeep=yes\r\n");
    struct stat info {};
    ASSERT_EQ(stat(Linux("windows/DASKIN.INI").c_str(), &info), 0);
    // The file was set to 0600 above, so this shows that the replacement takes over the old mode.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(Linux("windows"))) ++count;
    EXPECT_EQ(count, 1u);
}

// Kept in memory, a profile is read from disk once; writes are seen by later
// reads and never reach the file, until the kept texts are forgotten.
TEST_F(Profile, AProfileKeptInMemoryIsReadOnceAndWrittenOnlyThere) {
    WriteIni("[A]\r\nk=1\r\n");
    SetProfilesInMemory(true);
    EXPECT_EQ(Read("A", "k", ""), "1");
    WriteIni("[A]\r\nk=disk\r\n");
    EXPECT_EQ(Read("A", "k", ""), "1");
    ASSERT_TRUE(WritePrivateProfileString("A", "new", "2", "DASKIN.INI"));
    EXPECT_EQ(Read("A", "new", ""), "2");
    EXPECT_EQ(IniText(), "[A]\r\nk=disk\r\n");
    // Turning the switch on again also forgets the kept texts, so the next read gets the file's
    // own "disk", and the key "new", which was never written to it, is gone.
    SetProfilesInMemory(true);
    EXPECT_EQ(Read("A", "k", ""), "disk");
    EXPECT_EQ(Read("A", "new", "none"), "none");
    // This sends writes to the file again, and it has to happen before the test ends, as TearDown
    // doesn't reset it.
    SetProfilesInMemory(false);
    ASSERT_TRUE(WritePrivateProfileString("A", "k", "3", "DASKIN.INI"));
    EXPECT_EQ(IniText(), "[A]\r\nk=3\r\n");
}

TEST_F(Profile, WritingKeepsEveryOtherLineAsItWas) {
    WriteIni("; comment kept\r\n[RUNZEPH]\r\nFrameWindowRect = 1 2 3 4\r\nOther=x\r\n\r\n[Keep]\r\n weird line\r\n");
    // The file's spelling of the key is kept, but the changed line is written without the blanks
    // around "=".
    ASSERT_TRUE(WritePrivateProfileString("runzeph", "framewindowrect", "5 6 7 8", "DASKIN.INI"));
    EXPECT_EQ(IniText(), "; comment kept\r\n[RUNZEPH]\r\nFrameWindowRect=5 6 7 8\r\nOther=x\r\n\r\n[Keep]\r\n weird line\r\n");
    // A new key goes after the section's last line with text, before the blank line that separates
    // it from [Keep].
    ASSERT_TRUE(WritePrivateProfileString("RUNZEPH", "New", "n", "DASKIN.INI"));
    EXPECT_EQ(IniText(),
              "; comment kept\r\n[RUNZEPH]\r\nFrameWindowRect=5 6 7 8\r\nOther=x\r\nNew=n\r\n\r\n[Keep]\r\n weird line\r\n");
    // A new section goes to the end, set off by one blank line.
    ASSERT_TRUE(WritePrivateProfileString("Added", "k", "v", "DASKIN.INI"));
    EXPECT_EQ(IniText(), "; comment kept\r\n[RUNZEPH]\r\nFrameWindowRect=5 6 7 8\r\nOther=x\r\nNew=n\r\n\r\n[Keep]\r\n"
                         " weird line\r\n\r\n[Added]\r\nk=v\r\n");
    ASSERT_TRUE(WritePrivateProfileString("RUNZEPH", "Other", nullptr, "DASKIN.INI"));
    // A null key removes the whole section, including the line that isn't a key and the blank line
    // after it, so one blank line remains before [Added].
    ASSERT_TRUE(WritePrivateProfileString("Keep", nullptr, nullptr, "DASKIN.INI"));
    EXPECT_EQ(IniText(), "; comment kept\r\n[RUNZEPH]\r\nFrameWindowRect=5 6 7 8\r\nNew=n\r\n\r\n[Added]\r\nk=v\r\n");
    // Removing what is not there changes nothing and succeeds.
    EXPECT_TRUE(WritePrivateProfileString("RUNZEPH", "None", nullptr, "DASKIN.INI"));
    EXPECT_TRUE(WritePrivateProfileString("None", nullptr, nullptr, "DASKIN.INI"));
    EXPECT_EQ(Read("runzeph", "NEW", ""), "n");
    // Nothing is left beside the file.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(Linux("windows"))) {
        names.push_back(entry.path().filename());
    }
    EXPECT_EQ(names, std::vector<std::string>{"DASKIN.INI"});
}

TEST_F(Profile, AFileWithUnixLineEndsGetsUnixLineEnds) {
    WriteIni("[a]\nx=1");
    // The last line has no line end, so one must be added before the new key; otherwise the file
    // would hold "x=1y=2".
    ASSERT_TRUE(WritePrivateProfileString("a", "y", "2", "DASKIN.INI"));
    EXPECT_EQ(IniText(), "[a]\nx=1\ny=2\n");
}

TEST_F(Profile, TheFirstWriteMakesTheWindowsDirectory) {
    // QRV_WINDIR names this directory, but nothing has created it yet.
    EXPECT_FALSE(LinuxExists("windows"));
    ASSERT_TRUE(WriteProfileString("windows", "SwapMouseButtons", "yes"));
    // A new file has no line ends to copy and gets "\r\n".
    EXPECT_EQ(ReadLinuxFile("windows/WIN.INI"), "[windows]\r\nSwapMouseButtons=yes\r\n");
    char buffer[8];
    EXPECT_EQ(GetProfileString("Windows", "swapmousebuttons", "no", buffer, sizeof(buffer)), 3);
    EXPECT_STREQ(buffer, "yes");
    EXPECT_EQ(GetProfileInt("windows", "missing", 3), 3u);
    EXPECT_TRUE(WritePrivateProfileString("s", "k", "v", "daskin.ini"));
    EXPECT_TRUE(LinuxExists("windows/daskin.ini"));
}

TEST_F(Profile, ABareNameIsFoundWithoutCaseAndAPathAsAnyDosPath) {
    MakeLinuxFolder("windows");
    WriteLinuxFile("windows/daskin.ini", "[RUVEDI]\r\nPortableFonts=0\r\n");
    EXPECT_EQ(GetPrivateProfileInt("ruvedi", "portablefonts", 1, "DASKIN.INI"), 0u);
    // The write goes into the existing lower-case file; a second file differing just in case would
    // split the settings.
    ASSERT_TRUE(WritePrivateProfileString("RUVEDI", "PortableFonts", "2", "DASKIN.INI"));
    EXPECT_EQ(ReadLinuxFile("windows/daskin.ini"), "[RUVEDI]\r\nPortableFonts=2\r\n");
    EXPECT_FALSE(LinuxExists("windows/DASKIN.INI"));

    MakeLinuxFolder("Stacks");
    WriteLinuxFile("Stacks/LOCAL.INI", "[a]\r\nb=c\r\n");
    char buffer[8];
    // A name with a folder in it is looked up from the current folder of the selected drive Q:,
    // again without regard to case.
    EXPECT_EQ(GetPrivateProfileString("a", "b", "", buffer, sizeof(buffer), "stacks\\local.ini"), 1);
    EXPECT_EQ(GetPrivateProfileString("a", "b", "", buffer, sizeof(buffer), Dos("Stacks\\LOCAL.INI").c_str()), 1);
    // Unlike the Windows directory, a missing folder in a given path isn't created, and the write
    // fails.
    EXPECT_FALSE(WritePrivateProfileString("a", "b", "d", Dos("NoFolder\\X.INI").c_str()));
    // Without a file name the default is returned, and 4 is the length of "none".
    EXPECT_EQ(GetPrivateProfileString("a", "b", "none", buffer, sizeof(buffer), nullptr), 4);
}

TEST_F(Profile, RefusesTextsThatWouldAddLines) {
    WriteIni("[s]\r\nk=v\r\n");
    struct Row { const char* name; const char* section; const char* key; const char* value; };
    // The texts given here would break the file's line structure. In the row with seven 0xE4
    // bytes, six form three pairs and the seventh would take the closing "]" as its second byte.
    // In the last row, cutting the blank would leave 0x83 in the same place.
    const Row rows[] = {{"line break in a value", "s", "k", "v\r\n[evil]\r\nx=1"},
                        {"line feed in a key", "s", "k\nx", "v"},
                        {"equals in a key", "s", "a=b", "v"},
                        {"section start as a key", "s", "[x]", "v"},
                        {"comment as a key", "s", " ;x", "v"},
                        {"bracket in a section", "s]x", "k", "v"},
                        {"line break in a section", "s\r\n", "k", "v"},
                        // Found by tests/fuzz/profile_fuzz: "]" became the second byte.
                        {"a section ending in a lead byte", "2\xe4\xe4\xe4\xe4\xe4\xe4\xe4", "k", "v"},
                        {"a lead byte before blanks", "s\x83 ", "k", "v"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(WritePrivateProfileString(row.section, row.key, row.value, "DASKIN.INI"));
    }
    // The refusals must leave the file untouched, without a partly written line.
    EXPECT_EQ(IniText(), "[s]\r\nk=v\r\n");
}

// Names with blanks around them, from a file whose key held zero bytes
// (found by tests/fuzz/profile_fuzz): a write appended a line that no
// read found, and each write one more.
TEST_F(Profile, NamesGivenWithBlanksAreTheFilesTrimmedNames) {
    using namespace std::string_literals;
    // The file is a std::string because one row holds zero bytes; a plain char pointer would end
    // at the first.
    struct Row { const char* name; std::string file; const char* section; const char* key; };
    const Row rows[] = {
        {"a key cut at a zero byte", "[Desk]\nWallpaper \0\0\0\0= \"a b.bmp\" \n"s, "Desk", "Wallpaper "},
        {"a section with blanks", "[ Desk ]\nk=1\n"s, " Desk\t", "k"},
        {"a new section and key", "[Other]\nk=1\n"s, "New ", " k "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        WriteIni(row.file);
        ASSERT_TRUE(WritePrivateProfileString(row.section, row.key, "written", "DASKIN.INI"));
        // The names are passed untrimmed here too, so reading and writing have to trim alike to
        // meet at one key.
        EXPECT_EQ(Read(row.section, row.key, "missing"), "written");
        std::string once = IniText();
        ASSERT_TRUE(WritePrivateProfileString(row.section, row.key, "written", "DASKIN.INI"));
        EXPECT_EQ(IniText(), once) << "a second write finds the first";
    }
}

TEST_F(Profile, DoubleByteNamesCompareExactly) {
    // 0x83 0x41 and 0x83 0x61 are two different katakana; their second bytes
    // only look like "A" and "a". 0x81 0x5D ends in what looks like "]".
    ASSERT_TRUE(WritePrivateProfileString("\x81\x5D", "\x83\x41", "upper", "DASKIN.INI"));
    // Folding case byte by byte would turn 0x61 into 0x41, and this write would replace "upper"
    // instead of adding a second key.
    ASSERT_TRUE(WritePrivateProfileString("\x81\x5D", "\x83\x61", "lower", "DASKIN.INI"));
    EXPECT_EQ(Read("\x81\x5D", "\x83\x41", ""), "upper");
    EXPECT_EQ(Read("\x81\x5D", "\x83\x61", ""), "lower");
    EXPECT_EQ(IniText(), "[\x81\x5D]\r\n\x83\x41=upper\r\n\x83\x61=lower\r\n");
}

TEST_F(Profile, AReadOnlyProfileIsNotWritten) {
    WriteIni("[s]\r\nk=v\r\n");
    // The folder stays writable, so the mode of the file itself has to be what stops the write.
    ASSERT_EQ(chmod(Linux("windows/DASKIN.INI").c_str(), 0444), 0);
    EXPECT_FALSE(WritePrivateProfileString("s", "k", "w", "DASKIN.INI"));
    EXPECT_EQ(IniText(), "[s]\r\nk=v\r\n");
}

TEST_F(Profile, TheWindowsDirectoryIsGivenAsADosPath) {
    char buffer[64];
    UINT length = GetWindowsDirectory(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "Q:\\windows");
    // On success the length leaves out the terminator: "Q:\windows" has 10 characters.
    EXPECT_EQ(length, 10u);
    // A buffer of 10 has no room for the terminator, so the result is the size needed, 11.
    EXPECT_EQ(GetWindowsDirectory(buffer, 10), 11u);
    SetEnvironment("QRV_WINDIR", "");
    // The directory now comes from XDG_CONFIG_HOME with a folder name added. C: maps the root and
    // would cover this path too, but the answer uses Q:, whose folder is the closer match.
    SetEnvironment("XDG_CONFIG_HOME", Folder() + "/config");
    length = GetWindowsDirectory(buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "Q:\\config\\quorvel");
}

}  // namespace
