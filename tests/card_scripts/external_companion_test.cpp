// tests/card_scripts/external_companion_test.cpp: a stack's companion
// library (COMP.KBX beside COMP.STA, here a copy of the script tests'
// external library) hears the messages that reach its stack, and loads
// only from a trusted folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/bytes/pascal_string.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "platform/backend/settings.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/module.h"
#include "stack/navigation.h"
#include "stack/parts.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

namespace fs = std::filesystem;

// Opens stacks by go, by the library command and by send, and checks through script answers and
// the module table whether the COMP library was loaded and heard the message. Every test starts
// with a folder T that holds a stack and its library, and with QRV_TRUSTED_FOLDERS unset. That
// variable is state of the whole process, so a test that wants the library loaded sets it before
// the stack is opened. The last two tests leave stacks alone and put the setting's rules straight
// to the folder check and the settings check.
class CompanionLibrary : public CardScripts {
protected:
    void SetUp() override {
        // A value inherited from the shell would change which folders count, so it goes before the
        // base fixture starts the player.
        unsetenv("QRV_TRUSTED_FOLDERS");
        CardScripts::SetUp();
        // A fatal assertion in the base SetUp only returns from that function; without this check
        // the copies below would run on a folder that may not be there.
        if (HasFatalFailure()) return;
        companionFolder_ = folder_ + "/T";
        fs::create_directory(companionFolder_);
        fs::copy_file(folder_ + "/EDIT.STA", companionFolder_ + "/COMP.STA");
        fs::copy_file(QRV_BINARY_DIR "/tests/externals/XFNLIB.XCM", companionFolder_ + "/COMP.KBX");
    }
    // The setting is cleared here as well, so that it does not reach tests of other fixtures in
    // the same process.
    void TearDown() override {
        unsetenv("QRV_TRUSTED_FOLDERS");
        CardScripts::TearDown();
    }
    // The path is a DOS one: drive Q: stands for folder_, so Q:\T\COMP.STA is the copy in
    // companionFolder_. Navigation takes a length-prefixed name, hence the conversion.
    static bool Go(const char* stack) {
        PascalString name;
        CToPascal(stack, name);
        return GoToStackNamed(name, 0, 0);
    }
    // Must run before the stack is opened. The folder is the second entry, after one that does not
    // match, so a check that read only the first entry would fail these tests.
    void TrustCompanionFolder() { setenv("QRV_TRUSTED_FOLDERS", ("/nowhere;" + companionFolder_).c_str(), 1); }
    // GetModuleHandle only looks a module up and never loads it, so asking does not disturb the
    // answer.
    static bool CompanionLoaded() { return GetModuleHandle("COMP") != nullptr; }
    std::string companionFolder_;
};

TEST_F(CompanionLibrary, ACompanionLibraryBesideAStackOutsideTheTrustedFoldersIsNotLoaded) {
    ::testing::internal::CaptureStderr();
    // The capture is already running, and it spans both visits to COMP.STA so that repeated
    // warnings would be seen.
    ASSERT_TRUE(Go("Q:\\T\\COMP.STA"));
    EXPECT_FALSE(CompanionLoaded());
    // With no library to take it, the command ends as a message nothing handled, error 13; the
    // function call further down fails with its own number, 65.
    EXPECT_EQ(Run("companion 1\rreturn the result"), "error 13");
    ASSERT_TRUE(Go("Q:\\EDIT.STA"));
    ASSERT_TRUE(Go("Q:\\T\\COMP.STA"));
    EXPECT_EQ(Run("return companion(1)"), "error 65");
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Said once, naming the library, however often the stack opens.
    const size_t at = said.find("COMP.KBX is not loaded");
    ASSERT_NE(at, std::string::npos) << said;
    // The search starts one character past the first hit, so any second mention of the library is
    // found.
    EXPECT_EQ(said.find("COMP.KBX", at + 1), std::string::npos) << said;
    EXPECT_FALSE(CompanionLoaded());
}

TEST_F(CompanionLibrary, OneInATrustedFolderHearsTheMessagesThatReachItsStack) {
    TrustCompanionFolder();
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(Go("Q:\\T\\COMP.STA"));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(CompanionLoaded());
    const struct {
        const char* handlers;
        const char* body;
        const char* answer;
    } rows[] = {
        {"", "companion 1, 2+3\rreturn the result", "companion heard 1 5"},
        {"", "return companion(\"x\")", "companion heard x"},
        // The card's own handler comes first; one that passes lets it on.
        {"on companion\rreturn \"card\"\rend companion\r", "companion\rreturn the result", "card"},
        {"on companion\rpass companion\rend companion\r", "companion 7\rreturn the result", "companion heard 7"},
    };
    // Arguments reach the library already evaluated: "companion 1, 2+3" is heard as 1 and 5. The
    // "card" row shows that a handler which does not pass the message keeps it from the library.
    for (const auto& row : rows) EXPECT_EQ(RunCardScript(row.handlers, row.body), row.answer) << row.body;
    // A stack that is left closes its library.
    ASSERT_TRUE(Go("Q:\\EDIT.STA"));
    EXPECT_FALSE(CompanionLoaded());
    // The same message that was answered a moment ago is unhandled again once the stack has been
    // left.
    EXPECT_EQ(Run("companion\rreturn the result"), "error 13");
}

TEST_F(CompanionLibrary, ALibraryStacksCompanionHearsWhatPassesTheCurrentStack) {
    TrustCompanionFolder();
    // EDIT.STA stays the current stack here; the message goes through it unhandled and then on to
    // the library stack's companion.
    EXPECT_EQ(Run("library \"Q:\\T\\COMP.STA\"\rcompanion 3\rreturn the result"), "companion heard 3");
    // The library stack's script comes before its library.
    ObjectHandle library = GetLibraryStack(LibraryStackCount() - 1);
    ASSERT_NE(library, nullptr);
    // One handler passes and the other answers, so the two runs below tell the stack's script from
    // its library: "other" ends in the script, "companion" goes through it.
    const std::string script = "on companion\rpass companion\rend companion\ron other\rreturn \"script\"\rend other\r";
    Handle text = HandleFromBytes(script.data(), static_cast<int32_t>(script.size()));
    Send(library, msgSetScript, text);
    // The test still owns the text handle after the Send and frees it itself.
    FreeHandle(text);
    EXPECT_EQ(Run("other\rreturn the result"), "script");
    EXPECT_EQ(Run("companion 4\rreturn the result"), "companion heard 4");
    EXPECT_EQ(Run("release library \"Q:\\T\\COMP.STA\"\rcompanion 3\rreturn the result"), "error 13");
}

// EDIT.STA is the current stack and a library stack at once, so a message could meet its script by
// both routes. The handler counts its calls and passes the message on; a second visit would make
// the count 2.
TEST_F(CompanionLibrary, ALibraryStackThatIsTheTargetsOwnIsVisitedOnce) {
    EXPECT_EQ(Run("library \"Q:\\EDIT.STA\"\rreturn the result"), "");
    ObjectHandle stack = CurrentStack();
    ASSERT_TRUE(IsLibraryStack(stack));
    const std::string script = "on tick\rglobal ticks\radd 1 to ticks\rpass tick\rend tick\r";
    Handle text = HandleFromBytes(script.data(), static_cast<int32_t>(script.size()));
    Send(stack, msgSetScript, text);
    FreeHandle(text);
    // The error is expected: the handler passes tick and nothing after it takes it. The error ends
    // this run, so the count is read from the global in a second one.
    EXPECT_EQ(Run("global ticks\rput 0 into ticks\rtick"), "error 13");
    EXPECT_EQ(Run("global ticks\rreturn ticks"), "1");
}

TEST_F(CompanionLibrary, AMessageSentToAStackElsewhereOpensItsLibraryForTheLookupOnly) {
    TrustCompanionFolder();
    EXPECT_EQ(Run("send \"companion 4\" to stack \"Q:\\T\\COMP.STA\"\rreturn the result"), "companion heard 4");
    // The library answered the send, yet is gone afterwards, and nobody had to leave or release
    // the stack.
    EXPECT_FALSE(CompanionLoaded());
}

TEST_F(CompanionLibrary, TheTrustedFoldersAreTheSettingsOrTheProgramsOwn) {
    char program[4096];
    // readlink writes no terminating zero and returns -1 on failure, so the length is checked
    // first and then used to build the string.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    ASSERT_GT(length, 0);
    const std::string programFolder = fs::path(std::string(program, static_cast<size_t>(length))).parent_path();
    fs::create_directory_symlink(companionFolder_, folder_ + "/link");
    // Unset and empty both mean the program's own folder, while a list replaces that folder
    // instead of adding to it. ANY.KBX is not created here: the answer rests on the folder in the
    // path.
    const struct {
        const char* setting;  // null: unset
        std::string file;
        BOOL trusted;
    } rows[] = {
        {nullptr, programFolder + "/ANY.KBX", TRUE},
        {nullptr, companionFolder_ + "/COMP.KBX", FALSE},
        {nullptr, "Q:\\T\\COMP.KBX", FALSE},
        {"", programFolder + "/ANY.KBX", TRUE},
        {"/nowhere", programFolder + "/ANY.KBX", FALSE},
        {"/nowhere", companionFolder_ + "/COMP.KBX", FALSE},
        {"LINK", "Q:\\T\\COMP.KBX", TRUE},                     // the link is followed
        {"LINK", "Q:\\T\\..\\T\\COMP.KBX", TRUE},
        {"LINK", "Q:\\COMP.KBX", FALSE},                       // the folder above is not trusted
        {"LINK", "Q:\\T\\SUB\\COMP.KBX", FALSE},               // nor one below
        {"T", "Q:\\T\\COMP.KBX", FALSE},                       // a relative entry counts for nothing
    };
    const std::string link = folder_ + "/link";
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.setting != nullptr ? row.setting : "(unset)") + " " + row.file);
        if (row.setting == nullptr) {
            unsetenv("QRV_TRUSTED_FOLDERS");
        } else {
            const std::string setting = row.setting;
            // LINK is a placeholder, since the link's path is known only at run time. The list
            // built for it also has an empty entry in the middle, which must not stop the search
            // before the link.
            setenv("QRV_TRUSTED_FOLDERS", setting == "LINK" ? ("/nowhere;;" + link).c_str() : row.setting, 1);
        }
        EXPECT_EQ(IsTrustedLibraryFolder(row.file.c_str()), row.trusted);
    }
}

TEST_F(CompanionLibrary, ATrustedFolderListOfRelativeFoldersIsABadSetting) {
    // Empty entries are accepted, as in ";/a;;", but a single relative entry makes the whole
    // setting bad, as "b" does in "/a;b".
    const struct {
        const char* setting;
        bool bad;
    } rows[] = {{"/opt/stacks;/media/cd", false}, {";/a;;", false}, {"stacks", true}, {"/a;b", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.setting);
        setenv("QRV_TRUSTED_FOLDERS", row.setting, 1);
        const std::string problem = backend::FirstBadSetting();
        // Looking for the variable's name keeps a complaint about some other setting from counting
        // as one about this list.
        EXPECT_EQ(problem.find("QRV_TRUSTED_FOLDERS") != std::string::npos, row.bad) << problem;
    }
}

}  // namespace
