/*
 * Builds one sound stack file, then for 250 rounds damages a copy of its bytes, opens it and
 * drives the record calls on whatever opens. A round that gets a store goes through find, add,
 * save copy and close in that order, with one store variable carrying the handle from open to
 * close. The generator has a fixed seed, so a failing round number, shown by the trace, points to
 * the same damage on every run.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "stack/stack.h"
#include "tests/stack/stack_fixture.h"

namespace {

using DamagedStores = StackFileTest;

// Reads every record by position; answers how many were found.
int32_t FindEach(RecordStoreHandle store) {
    // Stops at the first position that answers a code, so a store of 60 records ends at position
    // 61 and gives 60. The buffer is released whenever one came back, even beside a failure code.
    for (int32_t position = 1; position <= 500; ++position) {
        RecordDescriptor question;
        InitRecordDescriptor(&question);
        question.kind = kFindByPosition;
        question.position = position;
        RecordRefHandle ref = nullptr;
        Handle buffer = nullptr;
        ErrorCode code = RecordFind(store, question, &ref, &buffer);
        if (buffer != nullptr) RecordRelease(ref, buffer);
        RecordRefDispose(ref);
        if (code != kNoError) return position - 1;
    }
    return 500;
}

}  // namespace

// Bytes changed at random in a sound stack file: every operation ends with
// a code, nothing is written by a failed one, and a copy saved from what
// could be read opens again.
TEST_F(DamagedStores, RandomDamageEndsInCodesAndSoundCopies) {
    RecordStoreHandle store = nullptr;
    Handle root = nullptr;
    ASSERT_EQ(NewRecordBuffer(FourCharCode("STAK"), 64, 0, &root), kNoError);
    ASSERT_EQ(StoreCreate(Dos("SOUND.STA").c_str(), &store, root), kNoError);
    for (uint32_t id = 1; id <= 90; ++id) {
        RecordKey key{};
        key.type = id % 5 == 0 ? FourCharCode("BKGD") : FourCharCode("CRDH");
        key.id = id;
        key.position = kAppendPosition;
        std::string name = "part " + std::to_string(id);
        key.name[0] = static_cast<uint8_t>(name.size());
        std::copy(name.begin(), name.end(), key.name + 1);
        Handle content = nullptr;
        ASSERT_EQ(NewRecordBuffer(key.type, 50 + id * 7, 0, &content), kNoError);
        RecordRefHandle ref = nullptr;
        ASSERT_EQ(RecordAdd(store, key, &ref, content), kNoError);
        // Every third record is deleted, leaving 60 of the 90, so the file that gets damaged has
        // had records removed as well as added.
        if (id % 3 == 0) {
            ASSERT_EQ(RecordDelete(store, ref), kNoError);
        } else {
            RecordRefDispose(ref);
        }
    }
    ASSERT_EQ(StoreClose(store), kNoError);
    const std::vector<uint8_t> sound = ReadFile("SOUND.STA");

    std::mt19937 random(2024);
    int opened = 0;
    for (int round = 0; round < 250; ++round) {
        SCOPED_TRACE(round);
        std::vector<uint8_t> bytes = sound;
        int changes = 1 + static_cast<int>(random() % 6);
        for (int change = 0; change < changes; ++change) {
            size_t at = random() % bytes.size();
            // Mostly the fixed blocks and the directory, where counts live.
            if (random() % 2 == 0) at = random() % std::min<size_t>(bytes.size(), 8192);
            // About a third of the changes write 0xFF, which tends to make a count or offset very
            // large; the rest take a random byte.
            bytes[at] = static_cast<uint8_t>(random() % 3 == 0 ? 0xFF : random());
        }
        WriteFile("STACK.STA", bytes);
        ErrorCode code = StoreOpen(Dos("STACK.STA").c_str(), kFileRecordReadWrite, &store, nullptr);
        if (store == nullptr) {
            EXPECT_NE(code, kNoError);
            continue;
        }
        ++opened;
        FindEach(store);
        RecordKey key{};
        key.type = FourCharCode("CRDH");
        key.id = 5000;
        key.position = 1;
        Handle content = nullptr;
        ASSERT_EQ(NewRecordBuffer(key.type, 20, 0, &content), kNoError);
        // Read after the open and the finds, so only bytes written by the add itself can make the
        // comparison fail.
        std::vector<uint8_t> before = ReadFile("STACK.STA");
        RecordRefHandle ref = nullptr;
        if (RecordAdd(store, key, &ref, content) == kNoError) {
            RecordRefDispose(ref);
        } else {
            EXPECT_EQ(ReadFile("STACK.STA"), before) << "a failed change writes nothing";
        }
        if (StoreSaveCopy(store, Dos("COPY.STA").c_str()) == kNoError) {
            RecordStoreHandle copy = nullptr;
            ASSERT_EQ(StoreOpen(Dos("COPY.STA").c_str(), kFileRecordRead, &copy, nullptr), kNoError);
            FindEach(copy);
            EXPECT_EQ(StoreClose(copy), kNoError);
        }
        EXPECT_EQ(StoreClose(store), kNoError);
        // Drops the closed handle, so it cannot be taken for the result of the next open.
        store = nullptr;
    }
    EXPECT_GT(opened, 30) << "enough damaged files get past the open checks";
}
