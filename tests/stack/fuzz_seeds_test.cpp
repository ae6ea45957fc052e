/*
 * Opens each stack file of the fuzzing corpus through the record store and checks that it gives
 * the stated answer and can be searched and closed. Every seed is first copied into the fixture's
 * directory, then looked up by position and, where it has a record, by name and ID.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "stack/stack.h"
#include "tests/stack/stack_fixture.h"

namespace {

using FuzzSeeds = StackFileTest;

// A file that cannot be opened gives an empty vector, which the caller's check for emptiness turns
// into a failure.
std::vector<uint8_t> Seed(const std::string& name) {
    std::ifstream stream(std::string(QRV_SOURCE_DIR) + "/tests/fuzz/corpus/stack_file/" + name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(FuzzSeeds, TheStackFileSeedsAreSoundStacks) {
    struct Row { const char* name; ErrorCode open; int32_t records; };
    const Row rows[] = {{"new_file", kStoreNeverWritten, 0}, {"root_record", kNoError, 0}, {"one_card", kNoError, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> bytes = Seed(row.name);
        ASSERT_FALSE(bytes.empty());
        WriteFile("SEED.STA", bytes);
        RecordStoreHandle store = nullptr;
        Handle root = nullptr;
        ASSERT_EQ(StoreOpen(Dos("SEED.STA").c_str(), kFileRecordRead, &store, &root), row.open);
        RecordDescriptor question;
        InitRecordDescriptor(&question);
        question.kind = kFindByPosition;
        question.position = 1;
        RecordRefHandle ref = nullptr;
        // The search runs even after kStoreNeverWritten, since that answer still leaves a store to
        // search and close.
        EXPECT_EQ(RecordFind(store, question, &ref, nullptr), row.records > 0 ? kNoError : kStoreNotFound);
        RecordRefDispose(ref);
        if (row.records > 0) {
            InitRecordDescriptor(&question);
            question.kind = kFindByName;
            question.type = FourCharCode("CRDH");
            // The first byte is the length, so five bytes are copied for four letters.
            const uint8_t name[] = {4, 'H', 'o', 'm', 'e'};
            std::copy(name, name + 5, question.name);
            Handle buffer = nullptr;
            ASSERT_EQ(RecordFind(store, question, &ref, &buffer), kNoError);
            EXPECT_EQ(ReadBe32(BlockBytes(buffer) + kBlockNumberAt), 5u);
            RecordRelease(ref, buffer);
            RecordRefDispose(ref);
            InitRecordDescriptor(&question);
            question.kind = kFindById;
            question.id = 5;
            EXPECT_EQ(RecordFind(store, question, &ref, nullptr), kNoError);
            RecordRefDispose(ref);
        }
        // Opening can hand out the root block, number 1, which is released before the store
        // closes.
        if (root != nullptr) ReleaseBlock(static_cast<RecordStore*>(HandleData(store))->stackFile, 1);
        EXPECT_EQ(StoreClose(store), kNoError);
    }
}
