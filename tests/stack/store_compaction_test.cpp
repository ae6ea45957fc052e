/*
 * Exercises compacting a record store in place and saving a compacted copy of it, both on real
 * files in a test folder. The fixture's helpers fill a store with numbered records, delete some to
 * open gaps, and look records up by ID, name or position. Tests compare block offsets, file bytes
 * and folder contents before and after, and inject rename or write faults to see what a failure
 * leaves behind. All of them share one open store handle, which must be null whenever no store is
 * open, because the teardown closes whatever it still holds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "stack/record_directory.h"
#include "stack/stack.h"
#include "tests/stack/stack_fixture.h"

namespace {

constexpr uint32_t kCard = FourCharCode("CRDH");

class Compaction : public StackFileTest {
protected:
    // A test that closes the store itself must set store_ to null afterwards, or the same store
    // would be closed a second time here.
    void TearDown() override {
        if (store_ != nullptr) StoreClose(store_);
        store_ = nullptr;
        StackFileTest::TearDown();
    }
    std::string Path() const { return Dos("STACK.STA"); }
    // Reaches into the open store for its stack file, so it can be called only while store_ is
    // set.
    StackFileHandle File() const { return static_cast<RecordStore*>(HandleData(store_))->stackFile; }

    void Create() {
        Handle root = nullptr;
        ASSERT_EQ(NewRecordBuffer(FourCharCode("STAK"), 100, 0, &root), kNoError);
        ASSERT_EQ(StoreCreate(Path().c_str(), &store_, root), kNoError);
    }
    // Appends a record named "card <id>" whose content bytes all hold the low byte of the ID.
    // Found returns that byte, so a lookup shows which record came back; IDs must stay below 256
    // to be told apart.
    ErrorCode Add(uint32_t id, uint32_t contentSize) {
        RecordKey key{};
        key.type = kCard;
        key.id = id;
        key.position = kAppendPosition;
        std::string name = "card " + std::to_string(id);
        // The name is a length byte followed by its characters, without a terminator.
        key.name[0] = static_cast<uint8_t>(name.size());
        std::copy(name.begin(), name.end(), key.name + 1);
        Handle buffer = nullptr;
        EXPECT_EQ(NewRecordBuffer(kCard, contentSize, 0, &buffer), kNoError);
        FillBytes(BlockBytes(buffer) + kRecordContentStart, static_cast<int32_t>(contentSize), static_cast<uint8_t>(id));
        RecordRefHandle ref = nullptr;
        ErrorCode code = RecordAdd(store_, key, &ref, buffer);
        RecordRefDispose(ref);
        return code;
    }
    ErrorCode Delete(uint32_t id) {
        RecordDescriptor question;
        InitRecordDescriptor(&question);
        question.kind = kFindById;
        question.id = id;
        RecordRefHandle ref = nullptr;
        ErrorCode code = RecordFind(store_, question, &ref, nullptr);
        // A found reference is handed on to RecordDelete and not disposed of here; only the
        // failing path disposes of it.
        if (code == kNoError) return RecordDelete(store_, ref);
        RecordRefDispose(ref);
        return code;
    }
    // The first content byte of the record the question finds, or -code.
    int32_t Found(uint32_t kind, uint32_t id, int32_t position, const std::string& name = "") {
        // Callers set the field that the kind of search uses and pass 0 or an empty name for the
        // others.
        RecordDescriptor question;
        InitRecordDescriptor(&question);
        question.kind = kind;
        question.type = kCard;
        question.id = id;
        question.position = position;
        question.name[0] = static_cast<uint8_t>(name.size());
        std::copy(name.begin(), name.end(), question.name + 1);
        RecordRefHandle ref = nullptr;
        Handle buffer = nullptr;
        ErrorCode code = RecordFind(store_, question, &ref, &buffer);
        int32_t answer = -code;
        if (code == kNoError) {
            // The byte is copied out before RecordRelease gives the buffer up. The reference
            // itself is disposed of on both paths.
            answer = BlockBytes(buffer)[kRecordContentStart];
            RecordRelease(ref, buffer);
        }
        RecordRefDispose(ref);
        return answer;
    }
    // Lists the whole test folder, so a temporary file left behind shows up. The names are sorted
    // because directory iteration has no fixed order.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Linux(""))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    RecordStoreHandle store_ = nullptr;
};

}  // namespace

TEST_F(Compaction, LeavesNoFreeSpaceAndTheLiveBlocksInOrder) {
    Create();
    // Every third record is larger, so live blocks and gaps come in different sizes; deleting the
    // even IDs then leaves 50 records with holes among them.
    for (uint32_t id = 1; id <= 100; ++id) ASSERT_EQ(Add(id, id % 3 == 0 ? 700 : 100), kNoError);
    for (uint32_t id = 2; id <= 100; id += 2) ASSERT_EQ(Delete(id), kNoError);
    uint32_t freeBefore = 0;
    ASSERT_EQ(StoreFreeBytes(store_, &freeBefore), kNoError);
    EXPECT_GT(freeBefore, 0u);

    ASSERT_EQ(StoreCompact(store_), kNoError);
    // Starts at 1 so that a call which never writes the result cannot pass for zero free bytes.
    uint32_t freeBytes = 1;
    ASSERT_EQ(StoreFreeBytes(store_, &freeBytes), kNoError);
    EXPECT_EQ(freeBytes, 0u);
    EXPECT_EQ(FreeExtentCount(File()), 0u);

    // Header, free list, table, then root, anchor, name tree, ID tree,
    // order list, then the rest by number, with nothing between.
    StackFileHandle file = File();
    uint32_t tableSize = BlockSizeField(StackFileOf(file)->blockTable);
    // Collects block numbers in the order their blocks should lie in the file. The root is block
    // 1.
    std::vector<uint32_t> order = {1};
    uint32_t anchor = ReadTableEntry(file, 1).directory;
    order.push_back(anchor);
    Handle info = nullptr;
    uint32_t anchorNumber = 0;
    ASSERT_EQ(LoadDirectoryInfo(file, 1, &info, &anchorNumber), kNoError);
    uint32_t nameRoot = ReadBe32(BlockBytes(info) + kInfoNameRootAt);
    uint32_t idRoot = ReadBe32(BlockBytes(info) + kInfoIdRootAt);
    uint32_t list = ReadBe32(BlockBytes(info) + kInfoOrderListAt);
    // The three block numbers have been copied out by now, so the info block can be released.
    ReleaseBlock(file, anchorNumber);
    // Visits a tree node first and then its children from left to right, which is the order
    // expected on disk. k is the key length, which sets the entry stride; node 0 stands for an
    // empty tree.
    std::function<void(uint32_t, int32_t)> walk = [&](uint32_t node, int32_t k) {
        if (node == 0) return;
        order.push_back(node);
        Handle buffer = nullptr;
        ASSERT_EQ(LoadDirectoryNode(file, node, k, &buffer), kNoError);
        std::vector<uint32_t> children;
        if (ReadBe32(BlockBytes(buffer) + kNodeLeafAt) == 0) {
            children.push_back(ReadBe32(BlockBytes(buffer) + kNodeFirstAt));
            uint32_t count = ReadBe32(BlockBytes(buffer) + kNodeCountAt);
            // An entry is k key bytes followed by a 4-byte child number, so child i lies at i * (k
            // + 4) + k. With the first child held apart, a node of 2 entries has 3 children.
            for (uint32_t i = 0; i < count; ++i) {
                children.push_back(ReadBe32(BlockBytes(buffer) + kNodeEntriesAt + i * (k + 4) + k));
            }
        }
        // Released before the recursion, which works from the copied child numbers.
        ReleaseBlock(file, node);
        for (uint32_t child : children) walk(child, k);
    };
    walk(nameRoot, kNameKeyLength);
    walk(idRoot, kIdKeyLength);
    order.push_back(list);
    // Blocks in use that the walk did not reach follow in ascending number; free table entries
    // have no place in the file.
    for (uint32_t number = 1; number <= TableCapacity(file); ++number) {
        if (ReadTableEntry(file, number).offset != kOffsetFree &&
            std::find(order.begin(), order.end(), number) == order.end()) {
            order.push_back(number);
        }
    }
    // The header and free list fill the first 1536 bytes and the table follows, so the root starts
    // right behind it.
    uint32_t at = 1536 + tableSize;
    for (uint32_t number : order) {
        SCOPED_TRACE(number);
        BlockTableEntry entry = ReadTableEntry(file, number);
        EXPECT_EQ(entry.offset, at);
        // Each block must start where the one before it ends, so a single gap or overlap shifts
        // every later expectation.
        at += entry.size;
    }
    EXPECT_EQ(RecordedFileSize(file), at);
    EXPECT_EQ(ReadTableEntry(file, 1).directory, anchor) << "the root keeps its directory";
    EXPECT_EQ(ReadFile("STACK.STA").size(), at);

    // The 50 odd IDs survive in their old order. Positions count from 1, so ID 1 is at 1, ID 3 at
    // 3 / 2 + 1 = 2 and ID 99 at 50.
    for (uint32_t id = 1; id <= 99; id += 2) {
        SCOPED_TRACE(id);
        EXPECT_EQ(Found(kFindById, id, 0), static_cast<int32_t>(id));
        EXPECT_EQ(Found(kFindByName, 0, 0, "card " + std::to_string(id)), static_cast<int32_t>(id));
        EXPECT_EQ(Found(kFindByPosition, 0, static_cast<int32_t>(id / 2 + 1)), static_cast<int32_t>(id));
    }
    EXPECT_EQ(Found(kFindById, 2, 0), -kStoreNotFound);

    // The compacted file stands on its own.
    ASSERT_EQ(StoreClose(store_), kNoError);
    store_ = nullptr;
    ASSERT_EQ(StoreOpen(Path().c_str(), kFileRecordReadWrite, &store_, nullptr), kNoError);
    EXPECT_EQ(Found(kFindById, 51, 0), 51);
    ASSERT_EQ(Add(200, 100), kNoError);
    // 50 records survived, so the appended one takes position 51.
    EXPECT_EQ(Found(kFindByPosition, 0, 51), 200);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"STACK.STA"});
}

TEST_F(Compaction, AFailedRenameLeavesTheOriginalWholeAndInUse) {
    Create();
    for (uint32_t id = 1; id <= 20; ++id) ASSERT_EQ(Add(id, 300), kNoError);
    // Removes 1, 4, 7 and so on up to 19; ID 2, looked up below, stays.
    for (uint32_t id = 1; id <= 20; id += 3) ASSERT_EQ(Delete(id), kNoError);
    std::vector<uint8_t> before = ReadFile("STACK.STA");
    // Makes the first rename fail once, at the point where the finished copy would take the
    // original's name.
    SetFileRecordFault({kFaultRename, 1, 1, kInputOutputError});
    EXPECT_EQ(StoreCompact(store_), kInputOutputError);
    EXPECT_EQ(ReadFile("STACK.STA"), before);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"STACK.STA"}) << "the copy goes";
    EXPECT_EQ(Found(kFindById, 2, 0), 2);
    ASSERT_EQ(Add(50, 100), kNoError) << "the store goes on on its file";
    ASSERT_EQ(StoreClose(store_), kNoError);
    store_ = nullptr;
    // Reopening shows that the record added after the failure reached the file and not just
    // memory.
    ASSERT_EQ(StoreOpen(Path().c_str(), kFileRecordRead, &store_, nullptr), kNoError);
    EXPECT_EQ(Found(kFindById, 50, 0), 50);
}

TEST_F(Compaction, AFailedCopyLeavesTheOriginalWhole) {
    Create();
    for (uint32_t id = 1; id <= 10; ++id) ASSERT_EQ(Add(id, 300), kNoError);
    std::vector<uint8_t> before = ReadFile("STACK.STA");
    // Fails the first, second and third write in turn on the same open store, so each round also
    // shows that the previous failure left it usable.
    for (int32_t failing = 1; failing <= 3; ++failing) {
        SCOPED_TRACE(failing);
        SetFileRecordFault({kFaultWrite, failing, 1, kDiskFull});
        EXPECT_EQ(StoreCompact(store_), kDiskFull);
        EXPECT_EQ(ReadFile("STACK.STA"), before);
        EXPECT_EQ(FolderNames(), std::vector<std::string>{"STACK.STA"});
        EXPECT_EQ(Found(kFindById, 7, 0), 7);
    }
}

TEST_F(Compaction, ARootWithoutADirectoryKeepsOnlyItself) {
    Create();
    ASSERT_EQ(StoreCompact(store_), kNoError);
    // No record was added, so only the root follows the table: it starts at 2560 and ends at 3072,
    // which makes the table 2560 - 1536 = 1024 bytes and the root block 512.
    EXPECT_EQ(ReadFile("STACK.STA").size(), 3072u);
    EXPECT_EQ(ReadTableEntry(File(), 1).offset, 2560u);
    ASSERT_EQ(Add(1, 10), kNoError);
    EXPECT_EQ(Found(kFindById, 1, 0), 1);
}

TEST_F(Compaction, ASavedCopyReplacesItsTargetAndLeavesTheStoreAlone) {
    Create();
    for (uint32_t id = 1; id <= 30; ++id) ASSERT_EQ(Add(id, 200), kNoError);
    for (uint32_t id = 1; id <= 30; id += 2) ASSERT_EQ(Delete(id), kNoError);
    // Three bytes that are no store make it plain whether the target was kept or replaced.
    WriteFile("COPY.STA", {'o', 'l', 'd'});
    std::vector<uint8_t> own = ReadFile("STACK.STA");

    SetFileRecordFault({kFaultRename, 1, 1, kInputOutputError});
    EXPECT_EQ(StoreSaveCopy(store_, Dos("COPY.STA").c_str()), kInputOutputError);
    EXPECT_EQ(ReadFile("COPY.STA"), (std::vector<uint8_t>{'o', 'l', 'd'})) << "the target is untouched";
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"COPY.STA", "STACK.STA"}));

    ClearFileRecordFaults();
    // The lower-case name still means the store's own file, since DOS names ignore case.
    EXPECT_EQ(StoreSaveCopy(store_, Dos("stack.sta").c_str()), kFileBusy) << "not over its own file";
    ASSERT_EQ(StoreSaveCopy(store_, Dos("COPY.STA").c_str()), kNoError);
    // The gaps from the deletions stay in the source; only the copy, opened below, has no free
    // bytes.
    EXPECT_EQ(ReadFile("STACK.STA"), own);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"COPY.STA", "STACK.STA"}));
    ASSERT_EQ(StoreClose(store_), kNoError);
    store_ = nullptr;
    ASSERT_EQ(StoreOpen(Dos("COPY.STA").c_str(), kFileRecordRead, &store_, nullptr), kNoError);
    uint32_t freeBytes = 1;
    ASSERT_EQ(StoreFreeBytes(store_, &freeBytes), kNoError);
    EXPECT_EQ(freeBytes, 0u);
    for (uint32_t id = 2; id <= 30; id += 2) EXPECT_EQ(Found(kFindById, id, 0), static_cast<int32_t>(id));
    EXPECT_EQ(Found(kFindById, 3, 0), -kStoreNotFound);
}

TEST_F(Compaction, AStoreThatCannotCommitStaysOpen) {
    Create();
    ASSERT_EQ(Add(1, 10), kNoError);
    // A change left pending, as after an outside write to the tables.
    StackFileOf(File())->blockTableChanged = 1;
    // Every write from the first on fails, so a retry inside the close cannot succeed.
    SetFileRecordFault({kFaultWrite, 1, kFaultEveryLaterCall, kDiskFull});
    EXPECT_EQ(StoreClose(store_), kDiskFull);
    ClearFileRecordFaults();
    // The failed close leaves the handle valid, so the store still answers and can be closed again
    // once writes work.
    EXPECT_EQ(Found(kFindById, 1, 0), 1);
    EXPECT_EQ(StoreClose(store_), kNoError);
    store_ = nullptr;
}

TEST_F(Compaction, AReadOnlyStoreIsNotCompacted) {
    Create();
    for (uint32_t id = 1; id <= 6; ++id) ASSERT_EQ(Add(id, 300), kNoError);
    // The deletion gives compaction something to reclaim, so an unchanged file comes from the
    // refusal.
    ASSERT_EQ(Delete(3), kNoError);
    ASSERT_EQ(StoreClose(store_), kNoError);
    store_ = nullptr;
    std::vector<uint8_t> before = ReadFile("STACK.STA");
    ASSERT_EQ(StoreOpen(Path().c_str(), kFileRecordRead, &store_, nullptr), kNoError);
    EXPECT_NE(StoreCompact(store_), kNoError);
    EXPECT_EQ(ReadFile("STACK.STA"), before);
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"STACK.STA"});
    EXPECT_EQ(Found(kFindById, 4, 0), 4);
}
