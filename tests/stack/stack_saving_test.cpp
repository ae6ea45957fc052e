// A stack's file compacted in place and copied, checked through the stack
// builder's listing, an independent reader of the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/stack/open_parts_fixture.h"

namespace {

// Compacts and copies stack files, then judges the result in three ways: the builder's listing for
// content, raw header fields for layout, and a second stack object for what loads back.
// LeaveFreeSpace gives the file something to remove, ExpectCompacted checks the fixed blocks, and
// Reopen with CardName reads names from the written file. The failure tests compare file bytes or
// listings from before and after, and check that the stack's open and active state is put back.
class StackSavingTest : public OpenPartsTest {
protected:
    // The builder's description of the stack file; empty when it cannot
    // read the file.
    std::string Listing(const std::string& name) {
        std::string command =
            std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack list " + Linux(name) + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return "";
        std::string text;
        char chunk[4096];
        // Appends by count, so a chunk needs no terminating zero; a count of 0 ends the loop.
        for (size_t count; (count = fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, count);
        // The exit status is known only after pclose, and output from a builder that failed is
        // dropped even if some text arrived. Two failed listings would compare equal, so tests
        // first check that one is not empty.
        return pclose(pipe) == 0 ? text : "";
    }
    // Adds a large record to the stack's store and deletes it again, so
    // that the file holds free space.
    void LeaveFreeSpace(ObjectHandle stack) {
        // The stack is left open afterwards, so a test that needs it closed has to send msgClose
        // itself.
        ASSERT_EQ(Send(stack, msgOpen), 0);
        RecordStoreHandle store = StackOf(stack)->store;
        Handle buffer = nullptr;
        ASSERT_EQ(NewRecordBuffer(kCardClassCode, 6000, 0, &buffer), kNoError);
        RecordKey key{kCardClassCode, 9999, kAppendPosition, {}};
        RecordRefHandle ref = nullptr;
        ASSERT_EQ(RecordAdd(store, key, &ref, buffer), kNoError);
        ASSERT_EQ(RecordDelete(store, ref), kNoError);
        uint32_t freeBytes = 0;
        ASSERT_EQ(StoreFreeBytes(store, &freeBytes), kNoError);
        // Guards the tests that follow: without this much free space a compaction that did nothing
        // could pass unnoticed.
        ASSERT_GT(freeBytes, 6000u);
    }
    // A compacted file: the fixed blocks at their new places, an empty
    // free list, and the recorded size the file's own.
    void ExpectCompacted(const std::string& name) {
        const std::vector<uint8_t> bytes = ReadFile(name);
        // The fixed blocks follow each other without gaps: the free list takes 512 to 1,536 and
        // the table 1,024 bytes from there, which makes 2,560 the smallest possible size.
        ASSERT_GE(bytes.size(), 2560u);
        EXPECT_EQ(Be32At(bytes, kHeaderFreeListOffsetAt), 512u);
        EXPECT_EQ(Be32At(bytes, kHeaderFreeListSizeAt), 1024u);
        EXPECT_EQ(Be32At(bytes, kHeaderTableOffsetAt), 1536u);
        EXPECT_EQ(Be32At(bytes, kHeaderFileSizeAt), bytes.size());
        EXPECT_EQ(Be32At(bytes, 512 + kFreeCountAt), 0u);
        EXPECT_EQ(Be32At(bytes, 512 + kFreeTotalAt), 0u);
    }
    // A fresh 'STAK' on the file, loaded, with its cards as read back.
    ObjectHandle Reopen(const std::string& name) {
        ObjectHandle stack = NewStackObject(Dos(name).c_str(), false);
        EXPECT_NE(stack, nullptr);
        if (stack == nullptr) return nullptr;
        // Owned before the load, so the object is disposed even when loading fails.
        owned_.push_back(stack);
        EXPECT_EQ(Send(stack, msgLoad), 0);
        return stack;
    }
    std::string CardName(ObjectHandle stack, int32_t id) {
        ObjectHandle card = FindCard(Number(stack), id);
        // A text of its own keeps a missing card apart from a card whose name is empty.
        if (card == nullptr) return "no card";
        uint8_t name[256] = {};
        Send(card, msgGetName, name);
        return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
    }
};

TEST_F(StackSavingTest, CompactingRemovesTheFreeSpaceAndKeepsTheSameStack) {
    // Taken before the free space is made. The added record is deleted again, so the listing after
    // compaction must match this one exactly.
    const std::string before = Listing("GO.STA");
    ASSERT_NE(before, "");
    LeaveFreeSpace(go_);
    const auto grownSize = std::filesystem::file_size(Linux("GO.STA"));
    ASSERT_EQ(CompactStackFile(go_), 0);
    EXPECT_LT(std::filesystem::file_size(Linux("GO.STA")), grownSize);
    ExpectCompacted("GO.STA");
    EXPECT_EQ(Listing("GO.STA"), before);
    // The stack goes on using its store on the new file.
    EXPECT_NE(StackOf(go_)->fileOpen, 0);
    ObjectHandle card = FindCard(Number(go_), 2002);
    ASSERT_NE(card, nullptr);
    // Saving a card after the compaction proves that the store now writes to the new file and not
    // to the one it replaced. Closing before Reopen makes the second object read what reached the
    // disk.
    ASSERT_EQ(Set(card, "name", "two"), 0);
    ASSERT_EQ(Send(card, msgSaveToStack), 0);
    ASSERT_EQ(Send(go_, msgClose), 0);
    ObjectHandle again = Reopen("GO.STA");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(StackOf(again)->cardCount, 6);
    EXPECT_EQ(CardName(again, 2001), "one");
    EXPECT_EQ(CardName(again, 2002), "two");
    EXPECT_EQ(CardName(again, 2006), LongName('a'));
}

TEST_F(StackSavingTest, TheStackIsPutBackAsClosedOrInactiveAsItWas) {
    struct Row {
        const char* what;
        bool open;
        bool active;
    };
    const Row rows[] = {
        {"closed, inactive", false, false}, {"open, inactive", true, false}, {"open, active", true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(Send(one_, row.open ? msgOpen : msgClose), 0);
        if (row.active) {
            ASSERT_EQ(Send(one_, msgActivate, 1), 0);
        }
        // Taken just before the call, because compaction may open and activate the stack for its
        // own work and has to undo exactly that much.
        const int16_t count = StackOf(one_)->activationCount;
        ASSERT_EQ(CompactStackFile(one_), 0);
        EXPECT_EQ(StackOf(one_)->fileOpen != 0, row.open);
        EXPECT_EQ(StackOf(one_)->activationCount, count);
        EXPECT_EQ(Send(one_, msgIsActive) != 0, row.active);
        ExpectCompacted("ONE.STA");
        // Undone before the close, so the active row leaves no activation behind.
        if (row.active) Send(one_, msgActivate, 0);
        ASSERT_EQ(Send(one_, msgClose), 0);
    }
}

TEST_F(StackSavingTest, AStackThatCannotBeCompactedAnswersItsCodeAndKeepsItsFile) {
    LeaveFreeSpace(one_);
    ASSERT_EQ(Send(one_, msgClose), 0);
    // Read after the close, so the comparison is with the file at rest and includes its free
    // space.
    const std::vector<uint8_t> file = ReadFile("ONE.STA");
    StackOf(one_)->fileReference.readOnly = 1;
    EXPECT_EQ(CompactStackFile(one_), -9);
    EXPECT_FALSE(CompactStack(one_));
    EXPECT_EQ(StackOf(one_)->fileOpen, 0);
    EXPECT_EQ(ReadFile("ONE.STA"), file);

    std::filesystem::remove(Linux("ONE.STA"));
    // The flag is cleared so that the call gets past the read-only answer of -9 and meets the
    // missing file instead.
    StackOf(one_)->fileReference.readOnly = 0;
    EXPECT_EQ(CompactStackFile(one_), -14) << "no file, no store";
    EXPECT_EQ(StackOf(one_)->activationCount, 0);
    EXPECT_TRUE(CompactStack(go_)) << "the menu's compactStack service compacts";
}

TEST_F(StackSavingTest, ACopyHoldsTheUnsavedChangesAndTheStackStaysOnItsOwnFile) {
    LeaveFreeSpace(go_);
    ObjectHandle card = FindCard(Number(go_), 2003);
    ASSERT_NE(card, nullptr);
    // The name is set without msgSaveToStack, so it reaches the copy only if copying saves pending
    // changes first.
    ASSERT_EQ(Set(card, "name", "three"), 0);
    ASSERT_EQ(SaveStackCopyAs(go_, "Q:\\COPY.STA", 0), 0);
    ExpectCompacted("COPY.STA");
    const std::string copied = Listing("COPY.STA");
    EXPECT_NE(copied.find("name \"three\""), std::string::npos) << copied;
    EXPECT_EQ(Listing("GO.STA"), copied) << "the change was saved in the stack's file too";

    // A change saved after the copy may appear in GO.STA alone; if it showed up in the copy, the
    // stack would have moved over to the new file.
    ASSERT_EQ(Set(card, "name", "later"), 0);
    ASSERT_EQ(Send(card, msgSaveToStack), 0);
    EXPECT_NE(Listing("GO.STA").find("name \"later\""), std::string::npos);
    EXPECT_EQ(Listing("COPY.STA"), copied);
    ObjectHandle copy = Reopen("COPY.STA");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CardName(copy, 2003), "three");
}

TEST_F(StackSavingTest, ACopyOverAFileAStackHoldsIsRefusedWithMinus8) {
    struct Row {
        const char* what;
        const char* target;
        bool goOpen;
        bool oneOpen;
        bool oneCurrent;
    };
    // The stack's own file is refused even when closed, while another stack's file is refused
    // because that stack has it open. Bare names and full paths must both be recognized as the
    // same file.
    const Row rows[] = {
        {"the stack's own file, open", "Q:\\GO.STA", true, false, false},
        {"the stack's own file, closed", "GO.STA", false, false, false},
        {"another stack's open file", "ONE.STA", false, true, false},
        {"the current stack's file", "Q:\\ONE.STA", false, true, true},
    };
    PurgeOpenStacks(true);
    const std::vector<uint8_t> goFile = ReadFile("GO.STA");
    const std::vector<uint8_t> oneFile = ReadFile("ONE.STA");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.goOpen) {
            ASSERT_EQ(Send(go_, msgOpen), 0);
        }
        if (row.oneOpen) {
            ASSERT_EQ(Send(one_, msgOpen), 0);
        }
        if (row.oneCurrent) SetCurrentParts(FindCard(Number(one_), 3001));
        EXPECT_EQ(SaveStackCopyAs(go_, row.target, 0), -8);
        EXPECT_TRUE(IsLiveObject(go_));
        EXPECT_TRUE(IsLiveObject(one_));
        EXPECT_EQ(ReadFile("GO.STA"), goFile);
        EXPECT_EQ(ReadFile("ONE.STA"), oneFile);
        // The current parts are cleared before the purge, because the purge leaves the current
        // stack's file open and the next row would start in the wrong state.
        SetCurrentParts(nullptr);
        PurgeOpenStacks(true);
    }
}

TEST_F(StackSavingTest, ACopyOverTheFileOfAStackNothingHoldsDisposesThatStack) {
    // The slot number is kept now, since one_ can't be asked for it once the copy has disposed it.
    // Unlike in the refused cases, its file is closed and it isn't current.
    const int16_t number = Number(one_);
    ASSERT_EQ(Send(one_, msgClose), 0);
    ASSERT_EQ(SaveStackCopyAs(go_, "ONE.STA", 0), 0);
    EXPECT_EQ(StackSlot(number), nullptr);
    EXPECT_FALSE(IsLiveObject(one_));
    EXPECT_EQ(Listing("ONE.STA"), Listing("GO.STA"));
}

TEST_F(StackSavingTest, AFailedCompactionOrCopyAnswersMinus2AndPutsTheStackBack) {
    LeaveFreeSpace(one_);
    ASSERT_EQ(Send(one_, msgClose), 0);
    const std::vector<uint8_t> file = ReadFile("ONE.STA");
    const std::string listing = Listing("ONE.STA");
    // The rename fails, so the compacted file can't take the old one's place, and the original
    // must survive byte for byte.
    SetFileRecordFault({kFaultRename, 1, 1, kInputOutputError});
    EXPECT_EQ(CompactStackFile(one_), -2);
    ClearFileRecordFaults();
    EXPECT_EQ(StackOf(one_)->fileOpen, 0);
    EXPECT_EQ(StackOf(one_)->activationCount, 0);
    EXPECT_EQ(ReadFile("ONE.STA"), file);

    // Here the writes fail from the first one on, and the unfinished copy must not be left in the
    // folder.
    SetFileRecordFault({kFaultWrite, 1, kFaultEveryLaterCall, kDiskFull});
    EXPECT_EQ(SaveStackCopyAs(one_, "Q:\\COPY.STA", 0), -2);
    ClearFileRecordFaults();
    EXPECT_FALSE(std::filesystem::exists(Linux("COPY.STA")));
    EXPECT_EQ(SaveStackCopyAs(one_, "Q:\\NOWHERE\\COPY.STA", 0), -2);
    // Cut to 255 characters the path would name the file "CO".
    std::string longPath = "Q:\\";
    while (longPath.size() < 253) longPath += ".\\";
    longPath += "COPY.STA";
    EXPECT_EQ(SaveStackCopyAs(one_, longPath.c_str(), 0), -2);
    // Counts the entries in the folder, so a file made under any unexpected name is noticed too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Linux("")), {}), 4) << "no file made";
    EXPECT_EQ(StackOf(one_)->fileOpen, 0);
    EXPECT_EQ(StackOf(one_)->activationCount, 0);
    EXPECT_EQ(Listing("ONE.STA"), listing);
    EXPECT_EQ(SaveStackCopyAs(one_, "Q:\\COPY.STA", 0), 0) << "and it can be copied afterwards";
    EXPECT_EQ(Listing("COPY.STA"), listing);
}

TEST_F(StackSavingTest, ANewStackAndItsCopyAreReadByTheBuilder) {
    ASSERT_EQ(CreateNewStack("Q:\\NEW.STA", 0), 0);
    const std::string listing = Listing("NEW.STA");
    ASSERT_NE(listing, "");
    auto lines = [](const std::string& text, const std::string& start) {
        int count = 0;
        // The newline before the word ties a match to the start of a line, so indented lines don't
        // count, nor does the very first line. Moving on by one character steps past the newline
        // just found.
        for (size_t at = 0; (at = text.find("\n" + start, at)) != std::string::npos; ++at) ++count;
        return count;
    };
    EXPECT_EQ(lines(listing, "background "), 1) << listing;
    EXPECT_EQ(lines(listing, "card "), 1) << listing;
    ObjectHandle stack = Reopen("NEW.STA");
    ASSERT_NE(stack, nullptr);
    ASSERT_EQ(SaveStackCopyAs(stack, "Q:\\NEWCOPY.STA", 0), 0);
    ExpectCompacted("NEWCOPY.STA");
    EXPECT_EQ(Listing("NEWCOPY.STA"), listing);
}

}  // namespace
