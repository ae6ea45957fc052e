// tests/host/misc_table_services_test.cpp: suite MISC's character tables,
// counted and zero-ended strings copied and turned in place, and text files
// read in the document form, as a plug-in calls them through the host table.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/libraries/host_services.h"
#include "host/host_services.h"
#include "tests/script/script_fixture.h"

namespace {

using Unit = intptr_t;
using Call1 = Unit (*)(Unit);
using Call2 = Unit (*)(Unit, Unit);
using Call3 = Unit (*)(Unit, Unit, Unit);

template <typename P>
Unit U(P* pointer) {
    return reinterpret_cast<Unit>(pointer);
}

class HostMiscTables : public ScriptContext {
protected:
    // The services are installed before the table is built, since Misc finds its suite through
    // that table.
    void SetUp() override {
        ScriptContext::SetUp();
        InstallHostLayerServices();
        BuildHostInterface();
    }
    template <typename F>
    static F Misc(int offset) {
        return SuiteService<F>(HostSuite(GetHostInterface(), kHostMiscSuite), offset);
    }
    // The first byte is the length and the text follows it, so embedded zeros would be kept.
    static std::string Text(const uint8_t* pascal) {
        return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
    }
};

TEST_F(HostMiscTables, TheCharacterTablesCopyEveryByteUnchanged) {
    // Holds a double-byte pair, a half-width katakana, a zero and 0xFF. The zero before the end
    // shows that the count, not a terminator, decides how much is copied.
    const uint8_t source[6] = {'A', 0x82, 0xA0, 0xB1, 0x00, 0xFF};
    for (int offset : {kMiscDocumentToWindowsChars, kMiscWindowsToDocumentChars}) {
        uint8_t out[7] = {9, 9, 9, 9, 9, 9, 9};
        Misc<Call3>(offset)(U(source), U(out), 0x10006);  // the count is the low 16 bits
        EXPECT_EQ(std::memcmp(out, source, 6), 0);
        EXPECT_EQ(out[6], 9) << "nothing past the count";
    }
    for (int offset : {kMiscDocumentToWindowsCString, kMiscWindowsToDocumentCString}) {
        char out[8];
        // The text takes indexes 0 to 2 and its zero index 3, so the 'x' at index 4 shows that
        // nothing more was written.
        std::memset(out, 'x', sizeof out);
        Misc<Call2>(offset)(U("ab\xB1"), U(out));
        EXPECT_STREQ(out, "ab\xB1");
        EXPECT_EQ(out[4], 'x');
    }
}

TEST_F(HostMiscTables, ACopyIsCutWithoutSplittingADoubleByteCharacter) {
    // A cut that falls inside a double-byte character drops the whole character. With a maximum of
    // 2, "a" and the pair 82 A0 need three bytes, so only "a" is left; with 3, two pairs shrink to
    // the first one. A maximum of 300, more than a length byte can hold, leaves a short text
    // whole.
    const struct {
        const char* text;
        Unit maximum;
        const char* copied;
    } rows[] = {
        {"abc", 2, "ab"},
        {"a\x82\xA0", 2, "a"},
        {"a\x82\xA0", 3, "a\x82\xA0"},
        {"\x82\xA0\x82\xA2", 3, "\x82\xA0"},
        {"\xB1\xB2\xB3", 2, "\xB1\xB2"},  // half-width katakana are single bytes
        {"abc", 0, ""},
        {"abc", 300, "abc"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.copied);
        PascalString source{};
        CToPascal(row.text, source);
        PascalString out{};
        Misc<Call3>(kMiscCopyPascal)(U(source), U(out), row.maximum);
        EXPECT_EQ(Text(out), row.copied);
    }
}

TEST_F(HostMiscTables, StringsAreTurnedBetweenCountedAndZeroEndedInPlace) {
    // Both forms need one byte beyond the text, for the length or for the zero, so "hello" takes
    // six bytes either way and turning it needs no further room.
    uint8_t buffer[256] = "hello";
    Misc<Call1>(kMiscCToPascalInPlace)(U(buffer));
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(Text(buffer), "hello");
    Misc<Call1>(kMiscPascalToCInPlace)(U(buffer));
    EXPECT_STREQ(reinterpret_cast<char*>(buffer), "hello");

    // The bytes after the length are leftovers; they must not be taken for text in either
    // direction.
    uint8_t empty[4] = {0, 'x', 'y', 'z'};
    Misc<Call1>(kMiscPascalToCInPlace)(U(empty));
    EXPECT_EQ(empty[0], 0);
    Misc<Call1>(kMiscCToPascalInPlace)(U(empty));
    EXPECT_EQ(empty[0], 0);
}

class HostTextFiles : public HostMiscTables {
protected:
    void SetUp() override {
        HostMiscTables::SetUp();
        // The process id keeps the directories of test runs going on at the same time apart.
        directory = std::filesystem::temp_directory_path() / ("qrv_text_" + std::to_string(getpid()));
        std::filesystem::create_directories(directory);
    }
    void TearDown() override {
        std::filesystem::remove_all(directory);
        HostMiscTables::TearDown();
    }
    // A FileSpecification naming the file by its path.
    std::vector<uint8_t> ByPath(const std::string& name, int16_t kind = 1) {
        // Turns the host path into a DOS one: /tmp/a/TEXT.TXT becomes C:\tmp\a\TEXT.TXT.
        std::string dos = "C:";
        for (char c : (directory / name).string()) dos += c == '/' ? '\\' : c;
        // The layout is a 16-bit kind at offset 0, zeros up to offset 10, a length byte there and
        // the path from 11. The length is a single byte, so the path must not be longer than 255.
        std::vector<uint8_t> bytes(10 + 1 + dos.size(), 0);
        std::memcpy(bytes.data(), &kind, sizeof kind);
        bytes[10] = static_cast<uint8_t>(dos.size());
        std::memcpy(bytes.data() + 11, dos.data(), dos.size());
        return bytes;
    }
    void Write(const std::string& name, const std::string& bytes) {
        // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
        // statement, so the file is complete before it is read.
        std::ofstream(directory / name, std::ios::binary) << bytes;
    }
    static Unit Read(const std::vector<uint8_t>& named, Unit maximum) {
        return Misc<Call2>(kMiscReadTextFile)(U(named.data()), maximum);
    }
    std::filesystem::path directory;
};

TEST_F(HostTextFiles, AFileIsReadInTheDocumentFormUpToTheMaximum) {
    // CR LF becomes a single CR, while a lone LF stays, and the closing 0x1A is left out. The
    // maximum counts bytes of the file, not of the result: the first 5 of "one\r\ntwo" are
    // "one\r\n", which turn into the 4 characters "one\r".
    const struct {
        const char* bytes;
        Unit maximum;
        std::string text;
    } rows[] = {
        {"one\r\ntwo\r\n\x1A", 1000, "one\rtwo\r"},
        {"one\r\ntwo", 5, "one\r"},
        {"a\nb\rc", 1000, "a\nb\rc"},
        {"", 1000, ""},
        {"abc", 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes);
        Write("TEXT.TXT", row.bytes);
        const Unit read = Read(ByPath("TEXT.TXT"), row.maximum);
        // An empty file or a maximum of 0 still gives a handle, of size 0; a zero answer is kept
        // for failure.
        ASSERT_NE(read, 0);
        auto* text = reinterpret_cast<Handle>(read);
        EXPECT_EQ(std::string(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text))),
                  row.text);
        // The handle belongs to the caller, who frees it.
        FreeHandle(text);
    }
}

TEST_F(HostTextFiles, AMissingFileOrAnotherKindOfSpecificationGivesNoHandle) {
    EXPECT_EQ(Read(ByPath("NONE.TXT"), 100), 0);
    Write("TEXT.TXT", "abc");
    // The file exists, so only the kind 2 can cause the refusal; the same path with kind 1 is then
    // read.
    EXPECT_EQ(Read(ByPath("TEXT.TXT", 2), 100), 0);
    const Unit read = Read(ByPath("TEXT.TXT", 1), 100);
    ASSERT_NE(read, 0);
    FreeHandle(reinterpret_cast<Handle>(read));
}

}  // namespace
