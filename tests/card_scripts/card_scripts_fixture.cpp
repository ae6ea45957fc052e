/*
 * Builds a small stack in a temporary folder with the command-line builder, starts the player in
 * this process and goes to the stack's first card, so tests can run scripts against live objects.
 * SetUp's order matters: the stack file must exist before the player opens it, and the object
 * libraries must be installed before the stack's parts are used. Each script run replaces the
 * current card's script, sends the card a message and reads back either the result or the failure
 * code that the error display left in gError. TearDown stops the player and then removes the
 * folder.
 */
#include "tests/card_scripts/card_scripts_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/services/stack_services.h"
#include "program/startup.h"
#include "script/handlers/handlers.h"
#include "script/script.h"
#include "stack/navigation.h"
#include "stack/stack.h"
#include "text/text.h"
#include "stack/stack_internal.h"

namespace {

// The objects of a card are listed bottom first, which is why CardObjectNames gives "A" before
// "B".
const char kDescription[] = R"(stack
background 1001
card 2001 background 1001
  object +BUT 1
    name "A"
    rect 10 10 30 80
  end
  object +BUT 2
    name "B"
    rect 40 10 60 80
  end
card 2002 background 1001
)";

int16_t gError = 0;

// Takes the code from the current failure and ignores the text it is handed. If several errors are
// shown in one run, the last code stays.
void KeepError(const uint8_t*, bool, bool) { gError = CurrentFailureCode(); }

// Expects an absolute path: "/a/b.KBX" becomes "C:\a\b.KBX", which leads back to the same file
// because SetUp maps drive C to the root.
std::string WindowsPath(const std::string& path) {
    std::string windows = "C:";
    for (char c : path) windows += c == '/' ? '\\' : c;
    return windows;
}

}  // namespace

void CardScripts::SetUp() {
    // The template must be a writable array, because mkdtemp puts the real name over the X's. Each
    // test gets a folder of its own, so tests running side by side don't share a stack.
    char pattern[] = "/tmp/qrv_card_scripts_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // Drive Q is the temporary folder, so "Q:\EDIT.STA" below is the file the builder writes
    // there.
    setenv("QRV_DRIVES", ("C=/;Q=" + folder_).c_str(), 1);
    // The stream is a temporary that closes at the end of this statement, so the description is
    // fully on disk before the builder reads it.
    std::ofstream(folder_ + "/EDIT.txt") << Description();
    std::vector<std::string> libraries;
    for (const std::string& each : Libraries()) libraries.push_back(std::string(QRV_BINARY_DIR) + "/bin/objects/" + each);
    std::string plugins;
    // The builder is given the same libraries as the player, in the same order.
    for (const std::string& each : libraries) plugins += " --plugin " + each;
    const std::string command = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack" + plugins +
                                " build " + folder_ + "/EDIT.txt " + folder_ + "/EDIT.STA >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // As the player starts: the layers above the shell first.
    InstallStackClassServices();
    InstallTextEngine();
    InstallScriptEngine();
    ToolboxStartup();
    // The test libraries beside the tests say what they skip.
    ::testing::internal::CaptureStderr();
    StartApplication();
    ::testing::internal::GetCapturedStderr();
    // Every library gets the same list, and the install passes run once over it after the last
    // library has loaded. The list can go after that.
    Handle entries = NewRecordList(sizeof(InstallEntryRecord));
    ASSERT_NE(entries, nullptr);
    for (const std::string& each : libraries) LoadObjectLibrary(WindowsPath(each).c_str(), reinterpret_cast<intptr_t>(entries));
    RunInstallPasses(entries);
    DisposeRecordList(entries);
    BuildLayerKindTable();
    ASSERT_NE(LookUpClass(kButtonClass), nullptr);
    PascalString name;
    CToPascal("Q:\\EDIT.STA", name);
    ASSERT_TRUE(GoToStackNamed(name, 0, 0));
    ASSERT_EQ(CardId(), 2001);
    // Set last, so gError only sees errors shown after the stack is open.
    SetScriptErrorDisplay(KeepError);
}

const char* CardScripts::Description() const { return kDescription; }

std::vector<std::string> CardScripts::ShippedLibraries() {
    // By file name, as the objects folder is read.
    return {"AQRVCR_P.KBX", "QRVBMP_P.KBX", "QRVBTN_P.KBX", "QRVCHRTP.KBX", "QRVFLD_P.KBX",
            "QRVGRP_P.KBX", "QRVLST_P.KBX", "QRVMCQTP.KBX", "QRVMOV_P.KBX", "QRVPAL_P.KBX",
            "QRVPAT_P.KBX", "QRVSHP_P.KBX", "QRVSND_P.KBX", "QRVTMR_P.KBX", "XQRDST_P.KBX"};
}

// The order is kept through building and loading. An override still has to bring in the button
// class, because SetUp asserts that it exists.
std::vector<std::string> CardScripts::Libraries() const {
    std::vector<std::string> libraries{"QRVBTN_P.KBX"};
    for (const std::string& more : MoreLibraries()) libraries.push_back(more);
    return libraries;
}

void CardScripts::TearDown() {
    StopApplication();
    ToolboxShutdown();
    std::error_code ignored;
    // The error_code form doesn't throw, so a file that can't be removed won't fail the test.
    std::filesystem::remove_all(folder_, ignored);
}

std::string CardScripts::Run(const std::string& body) { return RunCardScript("", body); }

std::string CardScripts::RunCardScript(const std::string& handlers, const std::string& body) {
    ObjectHandle card = Card();
    if (card == nullptr) return "no card";
    // Script lines end in a carriage return. The body "return it" becomes "on qrvtest", "return
    // it" and "end qrvtest", with any extra handlers before it.
    const std::string script = handlers + "on qrvtest\r" + body + "\rend qrvtest\r";
    Handle text = HandleFromBytes(script.data(), static_cast<int32_t>(script.size()));
    Send(card, msgSetScript, text);
    FreeHandle(text);
    gError = 0;
    // Without this and the reset of gError, a body that returns nothing would answer with the
    // value or error of the run before.
    SetResult(nullptr);
    PascalString message;
    CToPascal("qrvtest", message);
    SendMessageTo(card, message, nullptr, kMessageSystem);
    // An error wins over any result the handler had already set.
    if (gError != 0) return "error " + std::to_string(gError);
    Handle result = GetResultHandle();
    if (result == nullptr || HandleSize(result) == 0) return "";
    return std::string(static_cast<const char*>(HandleData(result)), static_cast<size_t>(HandleSize(result)));
}

ObjectHandle CardScripts::Card() { return CurrentCard(); }

int32_t CardScripts::CardId() {
    ObjectHandle card = CurrentCard();
    return card != nullptr ? HeaderOf(card)->id : 0;
}

std::vector<std::string> CardScripts::CardObjectNames(ObjectHandle card) {
    std::vector<std::string> names;
    for (int32_t n = 1; n <= CardOf(card)->objectCount; ++n) {
        ObjectHandle part = GetCardPart(card, n);
        PascalString name;
        name[0] = 0;
        // A missing part keeps the empty name set above, so the list always has objectCount
        // entries.
        if (part != nullptr) Send(part, msgGetName, name);
        names.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
    }
    return names;
}

int32_t CardScripts::StackCardCount() {
    ObjectHandle stack = CurrentStack();
    return stack != nullptr ? StackOf(stack)->cardCount : 0;
}
