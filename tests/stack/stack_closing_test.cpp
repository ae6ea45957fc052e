#include <gtest/gtest.h>

#include <string>

#include "tests/stack/card_fixture.h"

namespace {

class StackClosing : public CardTest {
protected:
    ObjectHandle Background(ObjectHandle stack) { return FindBackground(HeaderOf(stack)->stackNumber, 2030); }
};

constexpr char kStackNotSavedText[] = "\xBD\xC0\xAF\xB8\x82\xAA\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1";

// The records of the cards the file holds, by ID.
int32_t StoredCards(const std::string& path, const std::vector<int32_t>& ids) {
    RecordStoreHandle store = nullptr;
    if (StoreOpen(path.c_str(), kFileRecordRead, &store, nullptr) != kNoError) return -1;
    int32_t found = 0;
    for (int32_t id : ids) {
        RecordDescriptor question;
        InitRecordDescriptor(&question);
        question.kind = kFindById;
        question.id = static_cast<uint32_t>(id);
        RecordRefHandle ref = nullptr;
        if (RecordFind(store, question, &ref, nullptr) == kNoError) ++found;
        RecordRefDispose(ref);
    }
    StoreClose(store);
    return found;
}

}  // namespace

// The parts a close saves go into one commit: one flush before the header
// and one after, whatever their number.
TEST_F(StackClosing, TheChangedPartsOfAClosingStackAreSavedInOneCommit) {
    const std::vector<int32_t> ids = {2031, 2040, 2050, 2060};
    ObjectHandle stack = NewStackWithCards(ids);
    for (int32_t id : ids) NewCardOf(stack, id, Background(stack));
    ASSERT_EQ(Send(stack, msgSaveToStack), 0);
    SetFileRecordFault({kFaultFlush, 1, 0, kNoError});
    ASSERT_EQ(CloseStackFile(stack, true), 0);
    EXPECT_EQ(FileRecordCallCount(kFaultFlush), 2);
    ClearFileRecordFaults();
    EXPECT_EQ(StoredCards(Dos("HOME.STA"), ids), 4);
    EXPECT_TRUE(SaveReports().empty());
}

// A part's save that fails inside the close takes back the saves before
// it: the part tells its failure, and the stack tells that it was not saved.
TEST_F(StackClosing, APartThatCannotBeSavedInsideTheCloseIsToldAndSoIsTheStack) {
    const std::vector<int32_t> ids = {2031, 2040, 2050};
    ObjectHandle stack = NewStackWithCards(ids);
    for (int32_t id : ids) NewCardOf(stack, id, Background(stack));
    ASSERT_EQ(Send(stack, msgSaveToStack), 0);
    SaveReports().clear();
    SetFileRecordFault({kFaultExtend, 2, 1, kDiskFull});
    CloseStackFile(stack, true);
    ClearFileRecordFaults();
    ASSERT_GE(SaveReports().size(), 2u);
    EXPECT_EQ(SaveReports().front().find(kStackNotSavedText), std::string::npos) << "a part's failure first";
    EXPECT_EQ(SaveReports().back().find(kStackNotSavedText), 0u) << SaveReports().back();
    EXPECT_LT(StoredCards(Dos("HOME.STA"), ids), 3) << "the saves before the failure were taken back";
}

// Saving every open part, as autosave and quit do, is one commit a stack.
TEST_F(StackClosing, SavingEveryOpenPartIsOneCommit) {
    const std::vector<int32_t> ids = {2031, 2040, 2050, 2060};
    ObjectHandle stack = NewStackWithCards(ids);
    std::vector<ObjectHandle> cards;
    for (int32_t id : ids) cards.push_back(NewCardOf(stack, id, Background(stack)));
    ASSERT_EQ(Send(stack, msgSaveToStack), 0);
    for (ObjectHandle card : cards) ASSERT_EQ(Send(card, msgGetModified), 1);
    SetFileRecordFault({kFaultFlush, 1, 0, kNoError});
    SaveOpenPartsInOneCommit();
    EXPECT_EQ(FileRecordCallCount(kFaultFlush), 2);
    ClearFileRecordFaults();
    for (ObjectHandle card : cards) EXPECT_EQ(Send(card, msgGetModified), 0);
    // Nothing is left for the close to write.
    ASSERT_EQ(CloseStackFile(stack, true), 0);
    EXPECT_EQ(StoredCards(Dos("HOME.STA"), ids), 4);
    EXPECT_TRUE(SaveReports().empty());
}

// A failure inside the save takes back the saves before it, so those parts
// stay changed and the next save writes them all.
TEST_F(StackClosing, PartsWhoseSaveWasTakenBackStayChangedForTheNextSave) {
    const std::vector<int32_t> ids = {2031, 2040, 2050};
    ObjectHandle stack = NewStackWithCards(ids);
    std::vector<ObjectHandle> cards;
    for (int32_t id : ids) cards.push_back(NewCardOf(stack, id, Background(stack)));
    ASSERT_EQ(Send(stack, msgSaveToStack), 0);
    SaveReports().clear();
    SetFileRecordFault({kFaultExtend, 2, 1, kDiskFull});
    SaveOpenPartsInOneCommit();
    ClearFileRecordFaults();
    EXPECT_FALSE(SaveReports().empty());
    for (ObjectHandle card : cards) EXPECT_EQ(Send(card, msgGetModified), 1);
    SaveReports().clear();
    SaveOpenPartsInOneCommit();
    EXPECT_TRUE(SaveReports().empty());
    for (ObjectHandle card : cards) EXPECT_EQ(Send(card, msgGetModified), 0);
    ASSERT_EQ(CloseStackFile(stack, true), 0);
    EXPECT_EQ(StoredCards(Dos("HOME.STA"), ids), 3);
}
