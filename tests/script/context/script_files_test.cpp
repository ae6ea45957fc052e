// tests/script/context/script_files_test.cpp: open, read, write and close file in a
// temporary folder, run as handler bodies through the script harness.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <chrono>
#include <string>
#include <thread>

#include "script/context/script_files.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

class ScriptFiles : public ::testing::Test {
protected:
    void SetUp() override {
        qrvscript::RestartHarness();
        // The folder carries the name of the running test, so tests do not see each other's files.
        folder_ = std::filesystem::path(::testing::TempDir()) /
                  ("qrv-files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears whatever an interrupted earlier run left behind, since such a run never reached
        // TearDown.
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Path(const std::string& name) const { return (folder_ / name).string(); }
    // Binary mode keeps CR and LF exactly as given. The temporary stream is closed at the end of
    // the statement, so the bytes are on disk before a script opens the file.
    void WriteBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // A file that cannot be opened reads as an empty string, so comparing with "" would not tell a
    // missing file from an empty one.
    std::string Bytes(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The body, with every @ standing for the quoted path of the file, on a
    // fresh engine: the files a run leaves open stay open for later runs.
    std::string Run(std::string body, const std::string& name = "f.txt") const {
        qrvscript::RestartHarness();
        const std::string quoted = "\"" + Path(name) + "\"";
        // The search goes on behind the inserted path, so an @ inside the path itself is not
        // replaced again.
        for (size_t at = body.find('@'); at != std::string::npos; at = body.find('@', at + quoted.size())) {
            body.replace(at, 1, quoted);
        }
        qrvscript::Options options;
        options.text = body;
        const std::string printed = qrvscript::RunScript(options).lines.back();
        // Closing here lets the test read or rewrite the file right after the run. The printed
        // line is copied beforehand.
        CloseAllScriptFiles();
        return printed;
    }

    std::filesystem::path folder_;
};

TEST_F(ScriptFiles, WritingConvertsLineEndsAndCutsTheFileAfterTheText) {
    // The script's "return" is a lone CR; on disk it becomes CR LF.
    EXPECT_EQ(Run("open file @\rwrite \"a\" & return & \"b\" to file @\rclose file @\rreturn the result"), "");
    EXPECT_EQ(Bytes("f.txt"), std::string("a\r\nb"));
    // Ten old bytes are there first, so finding just "xy" afterwards proves that the rest was cut
    // off.
    WriteBytes("f.txt", "0123456789");
    EXPECT_EQ(Run("open file @\rwrite \"xy\" to file @\rclose file @"), "");
    EXPECT_EQ(Bytes("f.txt"), "xy");
    EXPECT_EQ(Run("open file @\rwrite \"ab\" to file @\rwrite \"cd\" to file @\rclose file @"), "");
    EXPECT_EQ(Bytes("f.txt"), "abcd") << "each write goes on at the position";
    // Writing to a file that is not open goes to the result. The missing "to" and the missing
    // "file" in the next two runs are syntax errors and stop the script.
    EXPECT_EQ(Run("write 1 to file @\rreturn the result"), "Error writing to file");
    EXPECT_EQ(Run("open file @\rwrite 1 file @"), "error 15");
    EXPECT_EQ(Run("open file @\rwrite 1 to @"), "error 54");
}

TEST_F(ScriptFiles, ReadingUntilACharacterTakesLinesThenReportsTheEnd) {
    WriteBytes("f.txt", "line1\r\nline2");
    // The terminator is part of what is read, and CR LF comes in as a single "return". The second
    // read meets the end of the file first and still delivers "line2". Only the third, with
    // nothing left to read, gives an empty "it" and the end message.
    EXPECT_EQ(Run("open file @\rread from file @ until return\rput it into a\r"
                  "read from file @ until return\rput it into b\rread from file @ until return\r"
                  "put the result into c\rclose file @\r"
                  "return (a is \"line1\" & return) && (b is \"line2\") && (it is empty) && c"),
              "true true true End Of file");
    WriteBytes("f.txt", "ab,cd,");
    // Two reads take "ab," and "cd,", which empties the file exactly, yet the result stays empty:
    // the end is reported only by a further read.
    EXPECT_EQ(Run("open file @\rread from file @ until \",\"\rput it into a\rread from file @ until \",\"\r"
                  "return a & it & the result"),
              "ab,cd,");
    WriteBytes("f.txt", "abc");
    // A terminator that never occurs gives the rest of the file without any message.
    EXPECT_EQ(Run("open file @\rread from file @ until \"x\"\rreturn it & \"/\" & the result"), "abc/");
    // A two-byte terminator.
    WriteBytes("f.txt", "a\x82\xA0z\x82\xA1" "b");
    // Both two-byte characters begin with the same byte 82, so the search must compare the whole
    // pair; stopping at the first 82 would cut the text after "a".
    EXPECT_EQ(Run("open file @\rread from file @ until \"\x82\xA1\"\rreturn it"), "a\x82\xA0z\x82\xA1");
}

TEST_F(ScriptFiles, ReadingForACountTakesWholeCharacters) {
    // The literal is split because a hex escape takes every hex digit that follows, and the c of
    // "cdefg" would be swallowed.
    WriteBytes("f.txt", "ab\x82\xA0\x82\xA1" "cdefg");
    // Counts are characters, not bytes: 5 takes a, b, two two-byte characters and c, seven bytes
    // in all, and 3 takes four bytes. Zero and negative counts read nothing and are no error.
    const struct {
        const char* amount;
        const char* read;
    } rows[] = {
        {"for 5", "ab\x82\xA0\x82\xA1" "c"},
        {"for 3", "ab\x82\xA0"},
        {"for 0", ""},
        {"for -3", ""},
        {"until eof", "ab\x82\xA0\x82\xA1" "cdefg"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.amount);
        EXPECT_EQ(Run(std::string("open file @\rread from file @ ") + row.amount + "\rreturn it & \"/\" & the result"),
                  std::string(row.read) + "/");
    }
    // The first read takes "ab". The second must start right behind it and takes two characters of
    // two bytes each.
    EXPECT_EQ(Run("open file @\rread from file @ for 2\rread from file @ for 2\rreturn it"), "\x82\xA0\x82\xA1")
        << "the position moves back over the bytes not taken";
    // Unlike reading until a character, a second read until eof at the end leaves the result
    // empty.
    EXPECT_EQ(Run("open file @\rread from file @ until eof\rread from file @ until eof\rreturn it & \"/\" & the result"),
              "/");
    // The closing 1A byte, the old DOS end-of-file mark, does not reach the script, and a count
    // beyond the file's length simply stops at its end.
    WriteBytes("f.txt", "x\r\ny\x1A");
    EXPECT_EQ(Run("open file @\rread from file @ for 10\rreturn it is (\"x\" & return & \"y\")"), "true");
}

TEST_F(ScriptFiles, FailuresGoToTheResultAndSyntaxErrorsStopTheScript) {
    // A file that is already open cannot be opened a second time; the second attempt leaves the
    // first one's file in place and reports through the result.
    EXPECT_EQ(Run("open file @\ropen file @\rreturn the result"), "Error opening file");
    // The message is compared byte for byte in the encoding the scripts use, so it is written as
    // escapes.
    EXPECT_EQ(Run("close file @\rreturn the result"),
              "\xCC\xA7\xB2\xD9\x82\xCC\x95\xC2\x82\xB6\x82\xE9\x82\xCC\x82\xC9\x8E\xB8\x94\x73\x82\xB5\x82\xDC\x82\xB5"
              "\x82\xBD\x81\x42");
    EXPECT_EQ(Run("read from file @ for 3\rreturn the result"), "Error reading from file");
    EXPECT_EQ(Run("close printing\rreturn the result"), "Printing not open");
    EXPECT_EQ(Run("open file @\rclose file @\rclose file @\rreturn the result").empty(), false);
    // Opening creates a missing file but not a missing folder. The next check relies on the
    // earlier runs, since this test has not written f.txt itself.
    EXPECT_EQ(Run("open file \"" + folder_.string() + "/missing/x.txt\"\rreturn the result"), "Error opening file");
    EXPECT_TRUE(std::filesystem::exists(Path("f.txt"))) << "a missing file is made";
    const struct {
        const char* body;
        const char* printed;
    } errors[] = {
        {"read file @ for 1", "error 32"},
        {"read from @ for 1", "error 54"},
        {"read from file @ to 1", "error 55"},
        {"read from file @ until empty", "error 58"},
        {"close window", "error 104"},
    };
    for (const auto& row : errors) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
    }
    // Paths are told apart byte for byte.
    WriteBytes("F.TXT", "upper");
    // The second argument makes @ stand for F.TXT instead of the default f.txt.
    EXPECT_EQ(Run("open file @\rread from file @ until eof\rreturn it", "F.TXT"), "upper");
}

TEST_F(ScriptFiles, AClosedPathCanBeOpenedAgainAndAnErrorClosesTheFiles) {
    WriteBytes("f.txt", "abc");
    // Reopening starts at the beginning: the second one-character read gives "a" again, not "b".
    EXPECT_EQ(Run("open file @\rread from file @ for 1\rclose file @\ropen file @\rread from file @ for 1\rreturn it & "
                  "the result"),
              "a");
    // RunScript is called directly because Run restarts the engine and closes the files around
    // each body, which would hide what stays open between messages.
    qrvscript::Options options;
    options.text = "open file \"" + Path("f.txt") + "\"\rreturn the result";
    EXPECT_EQ(qrvscript::RunScript(options).lines.back(), "");
    EXPECT_EQ(qrvscript::RunScript(options).lines.back(), "Error opening file") << "files stay open between messages";
    // An unknown command raises an error, and that error must close the file the runs above left
    // open. The open that follows succeeds only if it did.
    options.text = "frobnicate";
    EXPECT_EQ(qrvscript::RunScript(options).lines.back(), "error 13 frobnicate");
    options.text = "open file \"" + Path("f.txt") + "\"\rreturn the result";
    EXPECT_EQ(qrvscript::RunScript(options).lines.back(), "") << "the error closed the files";
    CloseAllScriptFiles();
}

// open DOCUMENT with PROGRAM starts the program directly, the document its
// one argument whatever characters it holds.
TEST_F(ScriptFiles, OpenProgramHandsItsDocumentOverAsOneArgument) {
    // The probe writes its findings to this file. The marker below must never appear: the document
    // holds commands that would create it if a shell read the text.
    const std::string out = Path("arguments.out");
    const std::string marker = Path("injected");
    {
        std::ofstream probe(Path("probe.sh"));
        // The probe records the number of arguments and the first one. It writes to a .part file
        // and renames it when done, so the waiting loop never sees a half-written file.
        probe << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > " << out << ".part && mv " << out << ".part " << out
              << "\n";
    }
    // The script file needs the execute permission, or it could not be started as a program.
    std::filesystem::permissions(Path("probe.sh"), std::filesystem::perms::owner_all);
    const std::string document = "a b; touch " + marker + " $(touch " + marker + ")";
    qrvscript::Options options;
    options.text = "open \"" + document + "\" with \"" + Path("probe.sh") + "\"\rreturn the result";
    EXPECT_EQ(qrvscript::RunScript(options).lines.back(), "");
    // The started program runs on its own, so the test polls for its file, at most 500 times 10
    // ms, about five seconds. If it never comes, the comparison below fails on an empty string.
    for (int wait = 0; wait < 500 && !std::filesystem::exists(out); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The count of 1 shows that blanks did not split the document, and the text after the bar that
    // nothing in it was changed or expanded.
    EXPECT_EQ(Bytes("arguments.out"), "1|" + document);
    EXPECT_FALSE(std::filesystem::exists(marker));
    options.text = "open \"" + Path("no-such-program") + "\"\rreturn the result";
    // "指定されたｱﾌﾟﾘｹｰｼｮﾝを開けません。"
    EXPECT_EQ(qrvscript::RunScript(options).lines.back(), "\x8E\x77\x92\xE8\x82\xB3\x82\xEA\x82\xBD\xB1\xCC\xDF\xD8\xB9\xB0\xBC\xAE\xDD\x82\xF0\x8A\x4A\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81\x42")
        << "a program that does not start is reported";
    options.text = "open \"a\" with \"b\" c";
    EXPECT_EQ(qrvscript::RunScript(options).lines.back(), "error 12");
}

}  // namespace
