// Stacks found by name among the open ones, beside the current folder and
// in the folders of the "stacks" global; new stacks; idle files closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/services/script_services.h"
#include "core/numbers/ticks.h"
#include "shell/dialogs/dialogs.h"
#include "platform/backend/clock.h"
#include "tests/stack/open_parts_fixture.h"

namespace {

// Checks how stacks are looked up, created, purged and used as libraries by watching what the
// shell would show or send. RecordAlert stands in for the alert dialogs and fills gShown;
// RecordMessage stands in for the script services and fills gMessages. Both are globals because
// the hooks are plain functions, so each fixture clears its list in SetUp. StackOpeningTest builds
// real stack files with the builder tool, and LibraryStacksTest adds the message hook and a change
// of current folder on top of it.
struct Shown {
    int16_t id;
    std::vector<std::string> texts;
};
std::vector<Shown> gShown;

// An alert comes with four Pascal strings, a length byte followed by the characters. They are
// copied into std::string here, so the checks don't depend on the caller's buffers after the alert
// returns.
void RecordAlert(int16_t id, const uint8_t* const* texts) {
    Shown shown{id, {}};
    for (int i = 0; i < 4; ++i) shown.texts.emplace_back(reinterpret_cast<const char*>(texts[i] + 1), texts[i][0]);
    gShown.push_back(shown);
}

// The length has to fit in one byte, so text may hold at most 255 characters. "GO.STA" becomes the
// byte 6 and then its six characters.
std::vector<uint8_t> PascalOf(const std::string& text) {
    std::vector<uint8_t> out{static_cast<uint8_t>(text.size())};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

const char kSmallStack[] = R"(stack
background 1004
card 4001 background 1004
)";

class StackOpeningTest : public OpenPartsTest {
protected:
    // The base fixture comes first, then the alert state is reset, because suppression and the
    // stacks global are process-wide and an earlier test may have changed them.
    void SetUp() override {
        OpenPartsTest::SetUp();
        gShown.clear();
        SetStackAlertReporter(RecordAlert);
        SetSuppressNotFoundAlert(false);
        SetStacksGlobal("");
    }
    // Stacks opened by name must be in owned_ before the base TearDown runs, so they are collected
    // here, after the reporter has been taken away.
    void TearDown() override {
        SetStackAlertReporter(nullptr);
        SetStacksGlobal("");
        DisposeOwnedOpenStacks();
        OpenPartsTest::TearDown();
    }
    // Stacks this test opened by name are disposed with the others.
    void DisposeOwnedOpenStacks() {
        // A slot can be empty, and a test may already have put its stack in owned_ itself, so both
        // cases are passed over; a stack entered twice would be disposed twice.
        for (int16_t number = 0; number < OpenStackSlotCount(); ++number) {
            ObjectHandle stack = StackSlot(number);
            if (stack == nullptr || stack == go_ || stack == one_) continue;
            bool owned = false;
            for (ObjectHandle o : owned_) owned = owned || o == stack;
            if (!owned) owned_.push_back(stack);
        }
    }
    void BuildInto(const std::string& folder, const std::string& name) {
        std::filesystem::create_directories(Linux(folder));
        std::string source = Linux(folder + "/" + name + ".txt");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the source before the builder reads it.
        std::ofstream(source, std::ios::binary) << kSmallStack;
        std::string command = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " + source + " " +
                              Linux(folder + "/" + name) + " >/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }
    intptr_t Find(const std::string& name, bool quiet = false) {
        return FindStackByName(PascalOf(name).data(), 0, false, quiet);
    }
    // Joins the stack's folder, which ends in a backslash, with its file name; an empty string
    // means the slot holds no stack.
    std::string PathOf(intptr_t number) {
        ObjectHandle stack = StackSlot(static_cast<int16_t>(number));
        if (stack == nullptr) return "";
        PascalString folder;
        FileReferenceDirectory(StackOf(stack)->fileReference, folder);
        const FileReference& reference = StackOf(stack)->fileReference;
        return std::string(reinterpret_cast<const char*>(folder + 1), folder[0]) +
               std::string(reinterpret_cast<const char*>(reference.fileName + 1), reference.fileName[0]);
    }
};

TEST_F(StackOpeningTest, ABareNameEqualToAnOpenStacksFileAnswersItWithoutTheDisk) {
    // With the file moved away, only a match among the open stacks can succeed. The names differ
    // in case from the real ones, so the match must ignore case.
    std::filesystem::rename(Linux("GO.STA"), Linux("ELSEWHERE"));
    EXPECT_EQ(Find("go.sta"), Number(go_));
    EXPECT_EQ(Find("One.Sta"), Number(one_));
    EXPECT_TRUE(gShown.empty());
}

TEST_F(StackOpeningTest, TheStacksFoldersAreTriedInOrderAndTheFirstReadableWins) {
    BuildInto("B", "LIB.STA");
    BuildInto("C", "LIB.STA");
    // Folders are separated by carriage returns. A does not exist and is passed over, while B and
    // C both hold the file, so the answer shows the order.
    SetStacksGlobal("Q:\\A\\\rQ:\\B\\\rQ:\\C\\");
    intptr_t found = Find("LIB.STA");
    ASSERT_GE(found, 0);
    EXPECT_EQ(PathOf(found), "Q:\\B\\LIB.STA");
    EXPECT_TRUE(gShown.empty());
    EXPECT_EQ(StackOf(StackSlot(static_cast<int16_t>(found)))->cardCount, 1);
}

TEST_F(StackOpeningTest, AnUnreadableStackInAStacksFolderStopsTheSearch) {
    std::filesystem::create_directories(Linux("A"));
    std::ofstream(Linux("A/LIB.STA"), std::ios::binary) << "this is no stack file at all, not even close to one";
    BuildInto("B", "LIB.STA");
    SetStacksGlobal("Q:\\A\\\rQ:\\B\\");
    const int16_t before = OpenStackSlotCount();
    EXPECT_EQ(Find("LIB.STA"), -7);
    ASSERT_EQ(gShown.size(), 1u);  // the bad stack alone: the search ends there
    EXPECT_EQ(gShown[0].id, kBadStackAlertId);
    // Slots added during the search must be empty again, so the failed open leaves no stack object
    // behind.
    for (int16_t number = before; number < OpenStackSlotCount(); ++number) EXPECT_EQ(StackSlot(number), nullptr);
}

TEST_F(StackOpeningTest, AnEmptyLineEndsTheStacksFolders) {
    BuildInto("B", "LIB.STA");
    // The two carriage returns in a row make an empty second line, so B is never searched although
    // it holds the file.
    SetStacksGlobal("Q:\\A\\\r\rQ:\\B\\");
    EXPECT_LT(Find("LIB.STA", true), 0);
}

TEST_F(StackOpeningTest, AStackNotFoundShowsTheLargeAlertUnlessQuietOrSuppressed) {
    SetStacksGlobal("Q:\\A\\");
    EXPECT_LT(Find("NOWHERE.STA"), 0);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].id, kLargeErrorAlertId);
    EXPECT_EQ(gShown[0].texts[0], "\xBD\xC0\xAF\xB8\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1: " " ");
    EXPECT_EQ(gShown[0].texts[1], "NOWHERE.STA");
    EXPECT_EQ(gShown[0].texts[2], ". ");
    EXPECT_EQ(gShown[0].texts[3], "");
    gShown.clear();
    // Quiet silences a single call, while the suppress flag silences calls that don't ask for
    // quiet. Both still answer a negative number.
    EXPECT_LT(Find("NOWHERE.STA", true), 0);
    SetSuppressNotFoundAlert(true);
    EXPECT_LT(Find("NOWHERE.STA"), 0);
    SetSuppressNotFoundAlert(false);
    EXPECT_TRUE(gShown.empty());
}

TEST_F(StackOpeningTest, AStackOpenedFromAFileAddsItsFolderToTheStacksGlobalOnce) {
    BuildInto("D", "X.STA");
    ASSERT_GE(Find("Q:\\D\\X.STA"), 0);
    // The second call must not append the folder again; the global started empty, so it ends as
    // exactly one line.
    ASSERT_GE(Find("Q:\\D\\X.STA"), 0);
    EXPECT_EQ(StacksGlobal(), "Q:\\D\\");
}

TEST_F(StackOpeningTest, ANewStackHasOneBackgroundAndOneCardAndReopens) {
    ASSERT_EQ(CreateNewStack("Q:\\NEW.STA", 0), 0);
    ObjectHandle stack = NewStackObject("Q:\\NEW.STA", false);
    ASSERT_NE(stack, nullptr);
    owned_.push_back(stack);
    // The counts and ID lists are checked only after the load, since making the object does not by
    // itself show that the file can be read.
    ASSERT_EQ(Send(stack, msgLoad), 0);
    ASSERT_EQ(StackOf(stack)->cardCount, 1);
    ASSERT_EQ(StackOf(stack)->backgroundCount, 1);
    const int32_t backgroundId = static_cast<const int32_t*>(HandleData(StackOf(stack)->backgroundIDs))[0];
    const int32_t cardId = static_cast<const int32_t*>(HandleData(StackOf(stack)->cardIDs))[0];
    EXPECT_NE(backgroundId, cardId);
    ObjectHandle card = FindCard(Number(stack), cardId);
    ASSERT_NE(card, nullptr);
    // The link is checked from both sides: the card names its background, and the background
    // counts one card.
    EXPECT_EQ(CardOf(card)->backgroundID, static_cast<uint32_t>(backgroundId));
    ObjectHandle background = FindBackground(Number(stack), backgroundId);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(BackgroundOf(background)->cardCount, 1);
}

TEST_F(StackOpeningTest, CreatingAtThePathOfAnOpenStackAnswersMinus8AndMakesNothing) {
    ASSERT_EQ(Send(go_, msgOpen), 0);
    ASSERT_NE(StackOf(go_)->fileOpen, 0);
    // Size and modification time together show that the open file was neither truncated nor
    // rewritten.
    const auto size = std::filesystem::file_size(Linux("GO.STA"));
    const auto time = std::filesystem::last_write_time(Linux("GO.STA"));
    EXPECT_EQ(CreateNewStack("Q:\\GO.STA", 0), -8);
    EXPECT_EQ(std::filesystem::file_size(Linux("GO.STA")), size);
    EXPECT_EQ(std::filesystem::last_write_time(Linux("GO.STA")), time);
    EXPECT_EQ(StackOf(go_)->cardCount, 6);
}

// Each ".\" stays in the same folder, so only the length is wrong. From 3 characters the loop
// reaches 253, and the name makes 260; cutting at 255 would keep just two letters of it. Counting
// the directory entries catches such a stray file.
TEST_F(StackOpeningTest, APathTooLongToKeepCreatesNothing) {
    // Cut to 255 characters the path would name the file "NE".
    std::string path = "Q:\\";
    while (path.size() < 253) path += ".\\";
    path += "NEW.STA";
    const auto files = std::distance(std::filesystem::directory_iterator(Linux("")), {});
    EXPECT_EQ(CreateNewStack(path.c_str(), 0), -2);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Linux("")), {}), files);
}

// The forced pass starts the interval. After 1,000 ms 60 ticks have gone and the file stays open;
// 2,000 ms more make 180, which is already enough. The last forced pass follows at once and still
// closes the file.
TEST_F(StackOpeningTest, TimedStackPurgesRunOnceIn180TicksAndForcedOnesAlways) {
    PurgeOpenStacks(true);
    EXPECT_EQ(StackOf(go_)->fileOpen, 0);
    ASSERT_EQ(Send(go_, msgOpen), 0);
    AdvanceVirtualClock(1000);  // 60 ticks
    PurgeOpenStacks(false);
    EXPECT_NE(StackOf(go_)->fileOpen, 0);
    AdvanceVirtualClock(2000);  // 180 ticks since the forced pass
    PurgeOpenStacks(false);
    EXPECT_EQ(StackOf(go_)->fileOpen, 0);
    ASSERT_EQ(Send(go_, msgOpen), 0);
    PurgeOpenStacks(true);
    EXPECT_EQ(StackOf(go_)->fileOpen, 0);
}

TEST_F(StackOpeningTest, ThePurgeLeavesTheCurrentStacksFileOpen) {
    ObjectHandle card = FindCard(Number(go_), 2001);
    ASSERT_NE(card, nullptr);
    // Making one of its cards current is what protects the stack; one_ has no such card and is
    // closed by the same pass.
    SetCurrentParts(card);
    PurgeOpenStacks(true);
    EXPECT_NE(StackOf(go_)->fileOpen, 0);
    EXPECT_EQ(StackOf(one_)->fileOpen, 0);
}

}  // namespace

namespace {

std::vector<std::pair<ObjectHandle, std::string>> gMessages;
// Returns false just as NoneTakes does, so recording a message does not change what the sender is
// told.
bool RecordMessage(ObjectHandle object, const uint8_t* message, const uint8_t*) {
    gMessages.emplace_back(object, std::string(reinterpret_cast<const char*>(message + 1), message[0]));
    return false;
}
bool NoneTakes(ObjectHandle, const uint8_t*, const uint8_t*) { return false; }

class LibraryStacksTest : public StackOpeningTest {
protected:
    // The current folder is moved to the empty Q: so that a search for the System stack can't find
    // one where the tests were started. The old folder and drive are kept for TearDown.
    void SetUp() override {
        StackOpeningTest::SetUp();
        ResetLibraryStacks();
        gMessages.clear();
        // No System stack stands in the folder the tests start in.
        ASSERT_EQ(CurrentDirectory(startFolder_, &startDrive_), kNoError);
        ASSERT_EQ(ChangeDirectory("Q:\\", 17), kNoError);
        InstallScriptServices(ScriptServices{.sendMessageToObject = RecordMessage});
    }
    // Libraries are released before the base fixture disposes the stacks. The hook is then swapped
    // for NoneTakes, so messages sent during disposal are not recorded, and the current folder
    // leaves Q: before the base cleans up.
    void TearDown() override {
        ReleaseAllLibraryStacks();
        ResetLibraryStacks();
        InstallScriptServices(ScriptServices{.sendMessageToObject = NoneTakes});
        ChangeDirectory(startFolder_, startDrive_);
        StackOpeningTest::TearDown();
    }
    char startFolder_[kPathBufferSize] = {};
    int16_t startDrive_ = 0;
};

TEST_F(LibraryStacksTest, ASystemDotStaIsFoundWithoutAnAlertWhenSystemIsMissing) {
    BuildInto("P", "System.sta");
    SetStacksGlobal("Q:\\P\\");
    ObjectHandle system = FindSystemStack(false);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(PathOf(Number(system)), "Q:\\P\\System.sta");
    // Missing "System" is not reported when "System.sta" turns up; the later call must answer the
    // same object and not open a second one.
    EXPECT_TRUE(gShown.empty());
    EXPECT_EQ(FindSystemStack(true), system);
}

TEST_F(LibraryStacksTest, NoSystemStackWithReportShowsTheNotFoundAlertOnce) {
    EXPECT_EQ(FindSystemStack(false), nullptr);
    EXPECT_TRUE(gShown.empty());
    EXPECT_EQ(FindSystemStack(true), nullptr);
    ASSERT_EQ(gShown.size(), 1u);
    EXPECT_EQ(gShown[0].texts[1], "System");
}

TEST_F(LibraryStacksTest, UsingAStackTwiceSendsLibrarystackOnceAndReleasingGoesLastFirst) {
    StartUsingStack(go_);
    StartUsingStack(go_);
    StartUsingStack(one_);
    ASSERT_EQ(LibraryStackCount(), 2);
    EXPECT_EQ(GetLibraryStack(0), go_);
    // With two libraries the valid indexes are 0 and 1, and one past the end answers null.
    EXPECT_EQ(GetLibraryStack(2), nullptr);
    using Message = std::pair<ObjectHandle, std::string>;
    EXPECT_EQ(gMessages, (std::vector<Message>{{go_, "librarystack"}, {one_, "librarystack"}}));
    gMessages.clear();
    ReleaseAllLibraryStacks();
    EXPECT_EQ(gMessages, (std::vector<Message>{{one_, "releasestack"}, {go_, "releasestack"}}));
    EXPECT_EQ(LibraryStackCount(), 0);
    EXPECT_EQ(StackOf(go_)->activationCount, 0);
}

TEST_F(LibraryStacksTest, ALibraryStacksFileStaysOpenThroughThePurgeAndStoppingSendsReleasestack) {
    ASSERT_EQ(Send(go_, msgOpen), 0);
    StartUsingStack(go_);
    PurgeOpenStacks(true);
    EXPECT_NE(StackOf(go_)->fileOpen, 0);
    gMessages.clear();
    // Stopping a stack that isn't in use must send nothing; only the stack that was in use gets
    // the message.
    StopUsingStack(one_);
    EXPECT_TRUE(gMessages.empty());
    StopUsingStack(go_);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0].second, "releasestack");
    EXPECT_FALSE(IsLibraryStack(go_));
}

// Calls back into the library list while it is being released, which is the reentry the next test
// needs.
bool StopUsingFromReleasestack(ObjectHandle object, const uint8_t* message, const uint8_t* parameters) {
    RecordMessage(object, message, parameters);
    if (std::string(reinterpret_cast<const char*>(message + 1), message[0]) == "releasestack") StopUsingStack(object);
    return false;
}

TEST_F(LibraryStacksTest, AStackStoppingItsOwnUseWhileReleasedAtShutdownHearsReleasestackOnce) {
    InstallScriptServices(ScriptServices{.sendMessageToObject = StopUsingFromReleasestack});
    StartUsingStack(go_);
    StartUsingStack(one_);
    gMessages.clear();
    ReleaseAllLibraryStacks();
    using Message = std::pair<ObjectHandle, std::string>;
    EXPECT_EQ(gMessages, (std::vector<Message>{{one_, "releasestack"}, {go_, "releasestack"}}));
    EXPECT_EQ(LibraryStackCount(), 0);
    // Zero shows that the nested stop and the outer release together undo each activation once,
    // not twice.
    EXPECT_EQ(StackOf(go_)->activationCount, 0);
    EXPECT_EQ(StackOf(one_)->activationCount, 0);
}

TEST_F(LibraryStacksTest, ADisposedStackLeavesTheLibraryStacksThoughItsFileWasClosed) {
    // The file is closed before the use starts, so disposal must look in the library list itself
    // and not rely on an open file.
    ASSERT_EQ(Send(one_, msgClose), 0);
    StartUsingStack(one_);
    ASSERT_TRUE(IsLibraryStack(one_));
    gMessages.clear();
    Send(one_, msgDispose);
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0].second, "releasestack");
    EXPECT_EQ(LibraryStackCount(), 0);
    gMessages.clear();
    ReleaseAllLibraryStacks();
    EXPECT_TRUE(gMessages.empty());
}

}  // namespace
