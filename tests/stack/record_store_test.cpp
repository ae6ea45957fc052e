/*
 * Tests the record store against real files: creating, adding, finding by ID, name and position,
 * renaming, deleting, growing, batching, and commits that fail partway. The RecordStores fixture
 * holds one open store in store_, and a test that closes it must set store_ to null before opening
 * another. Add fills a record with the low byte of its ID, so Find can tell which record came
 * back. The failure tests build a store first, then arm a fault on writes, extensions or flushes,
 * run one change, read the call count, clear the fault, and compare the file or the reopened store
 * with the last commit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "stack/record_directory.h"
#include "stack/stack.h"
#include "tests/stack/stack_fixture.h"

namespace {

constexpr uint32_t kCard = FourCharCode("CRDH");
constexpr uint32_t kBackground = FourCharCode("BKGD");

// The members are public because the lambdas in the commit test reach them through a RecordStores
// reference, which protected access from a derived test class would not allow.
class RecordStores : public StackFileTest {
public:
    // Closes the store before the base fixture cleans up. Tests that close it themselves set
    // store_ to null, which keeps it from being closed twice here.
    void TearDown() override {
        if (store_ != nullptr) StoreClose(store_);
        store_ = nullptr;
        StackFileTest::TearDown();
    }

    std::string Path() const { return Dos("STACK.STA"); }
    // Builds a record buffer with its header in place and the content filled with one byte value.
    // The callers pass it straight to StoreCreate or RecordAdd and do not free it.
    static Handle Content(uint32_t type, uint32_t contentSize, uint8_t fill) {
        Handle buffer = nullptr;
        EXPECT_EQ(NewRecordBuffer(type, contentSize, 0, &buffer), kNoError);
        FillBytes(BlockBytes(buffer) + kRecordContentStart, static_cast<int32_t>(contentSize), fill);
        return buffer;
    }
    void CreateWithRoot() {
        // A fatal failure here ends just this helper; the test that called it goes on, with store_
        // as StoreCreate left it.
        ASSERT_EQ(StoreCreate(Path().c_str(), &store_, Content(FourCharCode("STAK"), 100, 0x5A)), kNoError);
    }
    // The name is stored as a PascalString: "seven" puts 5 in name[0] and the letters from
    // name[1]. Nothing shortens it, so it must fit the field.
    static RecordKey Key(uint32_t type, uint32_t id, int32_t position = kAppendPosition, const std::string& name = "") {
        RecordKey key{};
        key.type = type;
        key.id = id;
        key.position = position;
        key.name[0] = static_cast<uint8_t>(name.size());
        std::copy(name.begin(), name.end(), key.name + 1);
        return key;
    }
    ErrorCode Add(uint32_t type, uint32_t id, int32_t position = kAppendPosition, const std::string& name = "",
                  uint32_t contentSize = 100) {
        RecordRefHandle ref = nullptr;
        // The cast keeps the low byte of the ID as the fill: ID 7 gives 7, and ID 300 gives 44.
        ErrorCode code = RecordAdd(store_, Key(type, id, position, name), &ref,
                                   Content(type, contentSize, static_cast<uint8_t>(id)));
        if (code == kNoError) RecordRefDispose(ref);
        return code;
    }
    // Starts from InitRecordDescriptor so that fields not set here have their initial values.
    // Callers pass 0 for what a kind of lookup does not use, as IdAtPosition does for type and ID.
    static RecordDescriptor Question(uint32_t kind, uint32_t type, uint32_t id, int32_t position,
                                     const std::string& name = "") {
        RecordDescriptor descriptor;
        InitRecordDescriptor(&descriptor);
        descriptor.kind = kind;
        descriptor.type = type;
        descriptor.id = id;
        descriptor.position = position;
        descriptor.name[0] = static_cast<uint8_t>(name.size());
        std::copy(name.begin(), name.end(), descriptor.name + 1);
        return descriptor;
    }
    // The first content byte of the record found, which Add sets to its ID
    // (low byte); the code when it is not found.
    ErrorCode Find(const RecordDescriptor& descriptor, uint32_t* firstByte = nullptr) {
        RecordRefHandle ref = nullptr;
        Handle buffer = nullptr;
        ErrorCode code = RecordFind(store_, descriptor, &ref, &buffer);
        if (code == kNoError) {
            if (firstByte != nullptr) *firstByte = BlockBytes(buffer)[kRecordContentStart];
            RecordRelease(ref, buffer);
        }
        // Disposed after a failure too, because a lookup that finds nothing in an open store still
        // gives back a reference, one with block number 0.
        RecordRefDispose(ref);
        return code;
    }
    // Gives the low byte of the ID, so an ID above 255 must be masked before comparing. When the
    // lookup fails it records a failure and answers 0.
    uint32_t IdAtPosition(int32_t position) {
        uint32_t first = 0;
        EXPECT_EQ(Find(Question(kFindByPosition, 0, 0, position), &first), kNoError) << position;
        return first;
    }
    StackFileHandle File() const { return static_cast<RecordStore*>(HandleData(store_))->stackFile; }
    // Loads the directory info of block 1, the root; number receives the block to release. The
    // release comes before the return, so read the handle at once, as AnchorField does, and do not
    // hold it across other store calls.
    Handle Anchor() {
        Handle info = nullptr;
        uint32_t number = 0;
        EXPECT_EQ(LoadDirectoryInfo(File(), 1, &info, &number), kNoError);
        ReleaseBlock(File(), number);
        return info;
    }
    uint32_t AnchorField(int32_t at) { return ReadBe32(BlockBytes(Anchor()) + at); }

    RecordStoreHandle store_ = nullptr;
};

}  // namespace

TEST_F(RecordStores, ANewStoreWithARootIs5120Bytes) {
    CreateWithRoot();
    std::vector<uint8_t> file = ReadFile("STACK.STA");
    // The 5120 bytes are 512 up to the gap, a 2048-byte gap, the 512-byte root at 2560, the block
    // table from 3072 and the free list from 4096, 1024 bytes each.
    ASSERT_EQ(file.size(), 5120u);
    EXPECT_EQ(Be32At(file, kHeaderTableOffsetAt), 3072u);
    EXPECT_EQ(Be32At(file, kHeaderFreeListOffsetAt), 4096u);
    EXPECT_EQ(Be32At(file, kHeaderFileSizeAt), 5120u);
    EXPECT_EQ(Be32At(file, 3072 + 24), 512u) << "root entry: size";
    EXPECT_EQ(Be32At(file, 3072 + 28), 2560u) << "root entry: offset";
    EXPECT_EQ(Be32At(file, 2560), FourCharCode("STAK"));
    EXPECT_EQ(Be32At(file, 2560 + 12), 1u);
    EXPECT_EQ(file[2560 + 16], 0x5A);
    EXPECT_EQ(Be32At(file, 4096 + kFreeCountAt), 1u);
    EXPECT_EQ(Be32At(file, 4096 + kFreeTotalAt), 2048u);
    // The first free entry gives the size and then the offset: 2048 bytes at 512, just up to the
    // root at 2560.
    EXPECT_EQ(Be32At(file, 4096 + 28), 2048u);
    EXPECT_EQ(Be32At(file, 4096 + 32), 512u);
    // The gap header repeats the size from the free list: the bytes 0, 0, 8, 0 are 2048 in
    // big-endian order.
    const std::vector<uint8_t> gap = {'G', 'A', 'P', ' ', 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 512, file.begin() + 528), gap);
}

TEST_F(RecordStores, AStoreWithoutARootRecordOpensAndSaysSo) {
    ASSERT_EQ(StoreCreate(Path().c_str(), &store_, nullptr), kNoError);
    ASSERT_EQ(StoreClose(store_), kNoError);
    store_ = nullptr;
    EXPECT_EQ(ReadFile("STACK.STA").size(), 2560u);
    Handle root = nullptr;
    // This code is not a plain failure: the store is open and store_ is set, so it must still be
    // closed, which TearDown does.
    EXPECT_EQ(StoreOpen(Path().c_str(), kFileRecordReadWrite, &store_, &root), kStoreNeverWritten);
    ASSERT_NE(store_, nullptr) << "the store stays open";
    EXPECT_EQ(root, nullptr);
}

TEST_F(RecordStores, ARootRecordReadsBackAfterReopening) {
    CreateWithRoot();
    ASSERT_EQ(Add(kCard, 7, kAppendPosition, "seven"), kNoError);
    ASSERT_EQ(StoreClose(store_), kNoError);
    store_ = nullptr;
    Handle root = nullptr;
    ASSERT_EQ(StoreOpen(Path().c_str(), kFileRecordRead, &store_, &root), kNoError);
    EXPECT_EQ(BlockBytes(root)[kRecordContentStart], 0x5A);
    uint32_t first = 0;
    EXPECT_EQ(Find(Question(kFindByName, kCard, 0, 0, "seven"), &first), kNoError);
    EXPECT_EQ(first, 7u);
    // Name lookup minds case, and the type is part of the key: neither "Seven" as a card nor
    // "seven" as a background finds the record.
    EXPECT_EQ(Find(Question(kFindByName, kCard, 0, 0, "Seven")), kStoreNotFound);
    EXPECT_EQ(Find(Question(kFindByName, kBackground, 0, 0, "seven")), kStoreNotFound);
}

TEST_F(RecordStores, PositionsOrderTheRecords) {
    CreateWithRoot();
    ASSERT_EQ(Add(kCard, 1), kNoError);
    ASSERT_EQ(Add(kCard, 2), kNoError);
    // Inserting at position 1 moves the others up, so the order 1, 2 becomes 3, 1, 2. Positions
    // count from 1.
    ASSERT_EQ(Add(kCard, 3, 1), kNoError);
    EXPECT_EQ(IdAtPosition(1), 3u);
    EXPECT_EQ(IdAtPosition(2), 1u);
    EXPECT_EQ(IdAtPosition(3), 2u);
    // With three records, 4 is past the end; 0 and -1 are before the start. All three give the
    // same code.
    EXPECT_EQ(Find(Question(kFindByPosition, 0, 0, 4)), kStoreBadPosition);
    EXPECT_EQ(Find(Question(kFindByPosition, 0, 0, 0)), kStoreBadPosition);
    EXPECT_EQ(Find(Question(kFindByPosition, 0, 0, -1)), kStoreBadPosition);
    EXPECT_EQ(Add(kCard, 4, 5), kStoreBadPosition);
    EXPECT_EQ(Add(kCard, 4, 0), kStoreBadPosition);
}

TEST_F(RecordStores, RecordsOfATypeCountByPosition) {
    CreateWithRoot();
    // B1 C1 C2 B2 C3, IDs 11, 21, 22, 12, 23.
    ASSERT_EQ(Add(kBackground, 11), kNoError);
    ASSERT_EQ(Add(kCard, 21), kNoError);
    ASSERT_EQ(Add(kCard, 22), kNoError);
    ASSERT_EQ(Add(kBackground, 12), kNoError);
    ASSERT_EQ(Add(kCard, 23), kNoError);
    struct Row { int32_t position; ErrorCode code; uint32_t id; };
    // Card 3 is ID 23, the fifth record overall. Position 4 is within the five records but there
    // is no fourth card, so the record is missing; 0 and 6 lie outside the range of the whole
    // store and are bad positions.
    const Row rows[] = {{1, kNoError, 21}, {3, kNoError, 23}, {4, kStoreMissing, 0}, {0, kStoreBadPosition, 0},
                        {6, kStoreBadPosition, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.position);
        uint32_t first = 0;
        EXPECT_EQ(Find(Question(kFindByTypePosition, kCard, 0, row.position), &first), row.code);
        if (row.code == kNoError) {
            EXPECT_EQ(first, row.id);
        }
    }
    uint32_t first = 0;
    EXPECT_EQ(Find(Question(kFindByTypePosition, kBackground, 0, 2), &first), kNoError);
    EXPECT_EQ(first, 12u);
    // Kinds 4 and 6 are recognized but not supported, while 0 and 7 are not kinds at all; the two
    // cases have different codes.
    EXPECT_EQ(Find(Question(4, kCard, 0, 1)), kStoreUnsupportedKind);
    EXPECT_EQ(Find(Question(6, kCard, 0, 1)), kStoreUnsupportedKind);
    EXPECT_EQ(Find(Question(7, kCard, 0, 1)), kStoreBadKind);
    EXPECT_EQ(Find(Question(0, kCard, 0, 1)), kStoreBadKind);
}

TEST_F(RecordStores, The62ndRecordGrowsTheOrderList) {
    CreateWithRoot();
    for (uint32_t id = 1; id <= 61; ++id) ASSERT_EQ(Add(kCard, id), kNoError);
    // The block number is read once and used again after the growth: the list keeps its number
    // while its table entry changes size.
    uint32_t list = AnchorField(kInfoOrderListAt);
    EXPECT_EQ(ReadTableEntry(File(), list).size, 512u);
    // Inserting at the front makes the list grow and shift in the same change, so the old last
    // record, 61, must end up at position 62.
    ASSERT_EQ(Add(kCard, 62, 1), kNoError);
    EXPECT_EQ(ReadTableEntry(File(), list).size, 1024u);
    EXPECT_EQ(IdAtPosition(1), 62u);
    EXPECT_EQ(IdAtPosition(62), 61u);
}

TEST_F(RecordStores, AMissingRecordLeavesAnEmptyReference) {
    CreateWithRoot();
    RecordRefHandle ref = nullptr;
    EXPECT_EQ(RecordFind(store_, Question(kFindById, 0, 5, 0), &ref, nullptr), kStoreNotFound);
    // A miss gives a reference all the same, with block number 0, and reading through it reports
    // that there is no store instead of returning a record.
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(static_cast<RecordRef*>(HandleData(ref))->blockNumber, 0u);
    Handle buffer = nullptr;
    EXPECT_EQ(RecordRead(ref, &buffer), kStoreNoStore);
    RecordRefDispose(ref);
    EXPECT_EQ(RecordRead(nullptr, &buffer), kStoreNoStore);
    // ref still holds the handle disposed above, so the null check after this call shows that
    // RecordFind clears its output even without a store.
    EXPECT_EQ(RecordFind(nullptr, Question(kFindById, 0, 5, 0), &ref, nullptr), kStoreNoStore);
    EXPECT_EQ(ref, nullptr);
    ASSERT_EQ(Add(kCard, 5, kAppendPosition, ""), kNoError);
    EXPECT_EQ(Find(Question(kFindByName, kCard, 0, 0, "")), kStoreNotFound) << "no name, no name key";
}

TEST_F(RecordStores, ADuplicateLeavesFileAndCacheAsTheyWere) {
    CreateWithRoot();
    for (uint32_t id = 1; id <= 8; ++id) ASSERT_EQ(Add(kCard, id, kAppendPosition, "n" + std::to_string(id)), kNoError);
    std::vector<uint8_t> file = ReadFile("STACK.STA");
    auto cacheState = [&] {
        std::vector<uint64_t> state;
        for (const BlockCacheEntry& slot : static_cast<BlockCache*>(HandleData(StackFileOf(File())->cache))->slots) {
            // Packs one slot into a number: the block number in the top 32 bits, then dirty from
            // bit 24, priority from bit 16 and the use count below. Block 5, dirty 1, priority 2,
            // use count 0 gives 0x501020000.
            state.push_back(uint64_t{slot.blockNumber} << 32 | uint64_t{slot.dirty} << 24 | uint64_t{slot.priority} << 16 |
                            slot.useCount);
        }
        return state;
    };
    auto fixedBlocks = [&] {
        std::vector<uint8_t> bytes;
        // These three blocks are held by the stack file itself, outside the cache slots, so a
        // revert has to restore them separately.
        for (Handle block : {StackFileOf(File())->header, StackFileOf(File())->freeList, StackFileOf(File())->blockTable}) {
            bytes.insert(bytes.end(), BlockBytes(block), BlockBytes(block) + HandleSize(block));
        }
        return bytes;
    };
    std::vector<uint64_t> cache = cacheState();
    std::vector<uint8_t> fixed = fixedBlocks();
    // ID 3 is taken, which is found before anything changes. That is why even the cache slots must
    // match here, down to their use counts and priorities.
    EXPECT_EQ(Add(kCard, 3, kAppendPosition, "other"), kStoreKeyTaken);
    EXPECT_EQ(ReadFile("STACK.STA"), file);
    EXPECT_EQ(cacheState(), cache);
    EXPECT_EQ(fixedBlocks(), fixed);
    // A name taken fails after the ID tree and the order list changed: the
    // revert drops those blocks from the cache, and the file stays.
    EXPECT_EQ(Add(kCard, 30, kAppendPosition, "n3"), kStoreKeyTaken);
    EXPECT_EQ(ReadFile("STACK.STA"), file);
    EXPECT_EQ(fixedBlocks(), fixed);
    // ID 30 had gone into the ID tree and the order list before the name was refused. It must be
    // gone from both: the lookup by ID fails, and position 9 is again past the end.
    EXPECT_EQ(Find(Question(kFindById, 0, 30, 0)), kStoreNotFound);
    EXPECT_EQ(IdAtPosition(8), 8u);
    EXPECT_EQ(Find(Question(kFindByPosition, 0, 0, 9)), kStoreBadPosition);
}

TEST_F(RecordStores, RenamingReplacesTheNameKey) {
    CreateWithRoot();
    RecordRefHandle ref = nullptr;
    ASSERT_EQ(RecordAdd(store_, Key(kCard, 9, kAppendPosition, "old"), &ref, Content(kCard, 10, 9)), kNoError);
    const uint8_t empty[] = {0};
    const uint8_t fresh[] = {3, 'n', 'e', 'w'};
    ASSERT_EQ(RecordSetName(store_, ref, kCard, empty), kNoError);
    EXPECT_EQ(Find(Question(kFindByName, kCard, 0, 0, "old")), kStoreNotFound);
    // "old" was the only name in the store, so removing its key empties the name tree, and both
    // the root and the first leaf go back to 0. The next rename has to start a new tree.
    EXPECT_EQ(AnchorField(kInfoNameRootAt), 0u);
    EXPECT_EQ(AnchorField(kInfoNameFirstLeafAt), 0u);
    ASSERT_EQ(RecordSetName(store_, ref, kCard, fresh), kNoError);
    EXPECT_EQ(Find(Question(kFindByName, kCard, 0, 0, "new")), kNoError);
    ASSERT_EQ(Add(kCard, 10, kAppendPosition, "taken"), kNoError);
    const uint8_t taken[] = {5, 't', 'a', 'k', 'e', 'n'};
    EXPECT_EQ(RecordSetName(store_, ref, kCard, taken), kStoreKeyTaken);
    EXPECT_EQ(Find(Question(kFindByName, kCard, 0, 0, "new")), kNoError) << "a failed rename reverts";
    RecordRefDispose(ref);
}

TEST_F(RecordStores, DeletingEveryRecordEmptiesTheDirectory) {
    CreateWithRoot();
    // Seventy records are more than the 61 that fit the first order list, so deletion also runs on
    // a list that has grown.
    for (uint32_t id = 1; id <= 70; ++id) ASSERT_EQ(Add(kCard, id, kAppendPosition, "c" + std::to_string(id)), kNoError);
    for (uint32_t id = 1; id <= 70; ++id) {
        RecordRefHandle ref = nullptr;
        ASSERT_EQ(RecordFind(store_, Question(kFindById, 0, id, 0), &ref, nullptr), kNoError) << id;
        ASSERT_EQ(RecordDelete(store_, ref), kNoError) << id;
        EXPECT_EQ(Find(Question(kFindById, 0, id, 0)), kStoreNotFound);
    }
    EXPECT_EQ(AnchorField(kInfoIdRootAt), 0u);
    EXPECT_EQ(AnchorField(kInfoIdFirstLeafAt), 0u);
    EXPECT_EQ(AnchorField(kInfoNameRootAt), 0u);
    EXPECT_EQ(AnchorField(kInfoNameFirstLeafAt), 0u);
    // Unlike the trees, whose anchor fields return to 0, the order list keeps its block when empty
    // and just has a count of 0. That is why three table entries remain in use.
    uint32_t list = AnchorField(kInfoOrderListAt);
    Handle listBuffer = nullptr;
    ASSERT_EQ(LoadOrderList(File(), list, &listBuffer), kNoError);
    EXPECT_EQ(ReadBe32(BlockBytes(listBuffer) + kListCountAt), 0u);
    ReleaseBlock(File(), list);
    EXPECT_EQ(TableUsedCount(File()), 3u) << "the root, its anchor and the order list";
}

TEST_F(RecordStores, ARecordGrowsWhenWrittenBack) {
    CreateWithRoot();
    ASSERT_EQ(Add(kCard, 4), kNoError);
    RecordRefHandle ref = nullptr;
    Handle buffer = nullptr;
    ASSERT_EQ(RecordFind(store_, Question(kFindById, 0, 4, 0), &ref, &buffer), kNoError);
    // The record was added with 100 bytes of content and so held a 512-byte block; 3000 bytes
    // cannot be written back in that space. The content address is taken after the resize.
    ASSERT_EQ(ResizeRecordBuffer(buffer, 3000, 0), kNoError);
    FillBytes(BlockBytes(buffer) + kRecordContentStart, 3000, 0x44);
    ASSERT_EQ(RecordWrite(ref, buffer), kNoError);
    ASSERT_EQ(StoreClose(store_), kNoError);
    RecordRefDispose(ref);
    store_ = nullptr;
    ASSERT_EQ(StoreOpen(Path().c_str(), kFileRecordRead, &store_, nullptr), kNoError);
    ASSERT_EQ(RecordFind(store_, Question(kFindById, 0, 4, 0), &ref, &buffer), kNoError);
    // Content starts 16 bytes into the block, so 3000 bytes need 3016, which rounds up to six
    // units of 512, or 3072.
    EXPECT_EQ(BlockSizeField(buffer), 3072u);
    EXPECT_EQ(BlockBytes(buffer)[kRecordContentStart + 2999], 0x44);
    RecordRelease(ref, buffer);
    RecordRefDispose(ref);
}

TEST_F(RecordStores, ACommitCutOffAnywhereLeavesTheStateBeforeOrAfter) {
    // One change to be cut off at every possible write: run makes the change and gives its code,
    // isDone tells the new state from the old.
    struct Operation {
        const char* name;
        std::function<ErrorCode(RecordStores&)> run;
        std::function<bool(RecordStores&)> isDone;  // asked of the reopened store
    };
    const Operation operations[] = {
        {"add", [](RecordStores& t) { return t.Add(kCard, 77, 2, "added", 1200); },
         [](RecordStores& t) { return t.Find(t.Question(kFindById, 0, 77, 0)) == kNoError; }},
        {"delete",
         [](RecordStores& t) {
             RecordRefHandle ref = nullptr;
             ErrorCode code = RecordFind(t.store_, t.Question(kFindById, 0, 5, 0), &ref, nullptr);
             // Each step runs only if the one before it worked, so the code returned is that of
             // the first failure.
             if (code == kNoError) code = RecordDelete(t.store_, ref);
             return code;
         },
         [](RecordStores& t) { return t.Find(t.Question(kFindById, 0, 5, 0)) == kStoreNotFound; }},
        {"write",
         [](RecordStores& t) {
             RecordRefHandle ref = nullptr;
             Handle buffer = nullptr;
             ErrorCode code = RecordFind(t.store_, t.Question(kFindById, 0, 3, 0), &ref, &buffer);
             if (code == kNoError) code = ResizeRecordBuffer(buffer, 2000, 0);
             if (code == kNoError) {
                 FillBytes(BlockBytes(buffer) + kRecordContentStart, 2000, 0xC3);
                 code = RecordWrite(ref, buffer);
             }
             RecordRefDispose(ref);
             return code;
         },
         [](RecordStores& t) {
             uint32_t first = 0;
             // Finding record 3 proves nothing by itself, since it exists in both states. Its
             // first byte tells them apart: 3 from Add before the change, 0xC3 after it.
             return t.Find(t.Question(kFindById, 0, 3, 0), &first) == kNoError && first == 0xC3;
         }},
    };
    for (const Operation& operation : operations) {
        // With kNoError the lost writes still report success, as when power goes before the data
        // arrive; with kDiskFull the store is told and has to revert.
        for (ErrorCode faultCode : {kNoError, kDiskFull}) {
            bool sawBefore = false;
            bool sawAfter = false;
            // The loop has no bound of its own. It ends at the first cut the operation does not
            // reach, after that complete run has been checked as well.
            for (int32_t cut = 1;; ++cut) {
                SCOPED_TRACE(std::string(operation.name) + " cut at write " + std::to_string(cut) + " code " +
                             std::to_string(faultCode));
                if (store_ != nullptr) StoreClose(store_);
                store_ = nullptr;
                // Faults are cleared before the store is rebuilt, so that creating it and adding
                // the twelve cards cannot be cut.
                ClearFileRecordFaults();
                CreateWithRoot();
                for (uint32_t id = 1; id <= 12; ++id) {
                    ASSERT_EQ(Add(kCard, id, kAppendPosition, "card " + std::to_string(id)), kNoError);
                }
                // Armed after the setup, so that cut counts the writes of the operation alone.
                SetFileRecordFault({kFaultWrite, cut, kFaultEveryLaterCall, faultCode});
                ErrorCode code = operation.run(*this);
                // Read before the faults are cleared, because clearing starts the count again, as
                // the check for 0 writes after the close relies on.
                bool reachedCut = FileRecordCallCount(kFaultWrite) >= cut;
                if (faultCode == kNoError || !reachedCut) {
                    EXPECT_EQ(code, kNoError);
                } else {
                    EXPECT_EQ(code, kDiskFull);
                }
                ClearFileRecordFaults();
                if (faultCode != kNoError) {
                    // A failed change reverted: the store goes on from its last commit.
                    for (uint32_t id : {1u, 3u, 12u}) ASSERT_EQ(Find(Question(kFindById, 0, id, 0)), kNoError) << id;
                }
                // The power fails: what is in memory goes, the file stays.
                ASSERT_EQ(StoreClose(store_), kNoError);
                store_ = nullptr;
                // No write since the faults were cleared means that StoreClose added nothing to
                // the file, so closing has the same effect on it as a loss of power.
                EXPECT_EQ(FileRecordCallCount(kFaultWrite), 0) << "nothing was pending";
                ASSERT_EQ(StoreOpen(Path().c_str(), kFileRecordReadWrite, &store_, nullptr), kNoError);
                bool isDone = operation.isDone(*this);
                (isDone ? sawAfter : sawBefore) = true;
                for (uint32_t id = 1; id <= 12; ++id) {
                    // After a cut delete, record 5 may be there or not; isDone has already
                    // recorded which.
                    if (std::string(operation.name) == "delete" && id == 5) continue;
                    uint32_t first = 0;
                    ASSERT_EQ(Find(Question(kFindById, 0, id, 0), &first), kNoError) << id;
                    // Record 3 may hold 0xC3 only if the write took effect. If it did not, the old
                    // byte 3 must still be there, so a half-written record is caught.
                    if (!(std::string(operation.name) == "write" && id == 3 && isDone)) {
                        EXPECT_EQ(first, id);
                    }
                    ASSERT_EQ(Find(Question(kFindByName, kCard, 0, 0, "card " + std::to_string(id))), kNoError);
                }
                if (!reachedCut) break;
            }
            // Both outcomes must turn up over the cuts. If one did not, the cuts would have missed
            // the point where a commit takes effect.
            EXPECT_TRUE(sawBefore) << operation.name;
            EXPECT_TRUE(sawAfter) << operation.name;
        }
    }
}

namespace {

// The free extents the file's header names, {size, offset}.
std::vector<std::pair<uint32_t, uint32_t>> FileFreeExtents(const std::vector<uint8_t>& file) {
    // Works on the bytes of the file and not on the open store: the header gives the offset of the
    // free list, which holds a count and then entries of size and offset. For a new store with a
    // root this gives the one pair {2048, 512}.
    uint32_t listAt = Be32At(file, kHeaderFreeListOffsetAt);
    uint32_t count = Be32At(file, listAt + kFreeCountAt);
    std::vector<std::pair<uint32_t, uint32_t>> extents;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = listAt + kFreeFixedBytes + kFreeEntrySize * i;
        extents.emplace_back(Be32At(file, at), Be32At(file, at + 4));
    }
    return extents;
}

// Whether after is before as far as a committed file goes: every byte the
// same but those inside free extents past their gap headers.
::testing::AssertionResult SameCommittedFile(const std::vector<uint8_t>& before, const std::vector<uint8_t>& after) {
    if (before.size() != after.size()) {
        return ::testing::AssertionFailure() << "length " << after.size() << " for " << before.size();
    }
    // Marks the bytes that must match. For an extent of 2048 bytes at 512, those from 512 +
    // kGapHeaderSize to 2559 may differ, while the gap header before them still counts. The
    // extents come from before, since that is the state the file must still describe.
    std::vector<bool> counts(before.size(), true);
    for (const auto& [size, offset] : FileFreeExtents(before)) {
        for (uint32_t at = offset + kGapHeaderSize; at < offset + size && at < counts.size(); ++at) counts[at] = false;
    }
    for (size_t at = 0; at < before.size(); ++at) {
        if (counts[at] && before[at] != after[at]) return ::testing::AssertionFailure() << "byte " << at << " differs";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

// A full disk is found when the file must grow, and every place a commit
// needs is taken before it writes: the file stays as it was. A write that
// fails once leaves free space written over; the revert puts the gap
// headers back.
TEST_F(RecordStores, AFailedCommitLeavesTheFileAsItsLastCommitLeftIt) {
    // A full disk fails from the chosen call on, but the write fault strikes once, so the writes
    // the revert needs can go through.
    struct Fault { const char* name; int16_t operation; int32_t callCount; };
    const Fault faults[] = {{"the disk is full", kFaultExtend, kFaultEveryLaterCall},
                            {"a write fails once", kFaultWrite, 1}};
    for (const Fault& fault : faults) {
        for (int32_t cut = 1;; ++cut) {
            SCOPED_TRACE(std::string(fault.name) + " from call " + std::to_string(cut));
            if (store_ != nullptr) StoreClose(store_);
            store_ = nullptr;
            ClearFileRecordFaults();
            CreateWithRoot();
            for (uint32_t id = 1; id <= 12; ++id) ASSERT_EQ(Add(kCard, id, kAppendPosition, "c" + std::to_string(id)), kNoError);
            RecordRefHandle ref = nullptr;
            ASSERT_EQ(RecordFind(store_, Question(kFindById, 0, 9, 0), &ref, nullptr), kNoError);
            // Deleting a record from the middle leaves free space in the file before the fault is
            // armed, so the adds below do not start from a tightly packed file.
            ASSERT_EQ(RecordDelete(store_, ref), kNoError);
            std::vector<uint8_t> committed = ReadFile("STACK.STA");

            SetFileRecordFault({fault.operation, cut, fault.callCount, kDiskFull});
            ErrorCode code = Add(kCard, 40, 3, "added", 1500);
            // If the first add gets through, it has committed, so the file to compare with moves
            // on. The second, larger add then continues toward the same numbered call.
            if (code == kNoError) {
                committed = ReadFile("STACK.STA");
                code = Add(kCard, 41, kAppendPosition, "more", 6000);
            }
            bool reachedCut = FileRecordCallCount(fault.operation) >= cut;
            ClearFileRecordFaults();
            // The chosen call did not happen, so both adds must have worked, and higher numbers
            // would test nothing new.
            if (!reachedCut) {
                EXPECT_EQ(code, kNoError);
                break;
            }
            ASSERT_EQ(code, kDiskFull);
            std::vector<uint8_t> file = ReadFile("STACK.STA");
            // A failure once the header is written leaves the new state.
            bool tookEffect = !std::equal(file.begin(), file.begin() + kHeaderWrittenBytes, committed.begin());
            if (!tookEffect) {
                // Compared only while the header is still the committed one. Once it has changed,
                // the file describes the new state and the old bytes are no longer the measure.
                EXPECT_TRUE(SameCommittedFile(committed, file));
            }
            // Holds for either state: each extent in the free list that the header names must
            // begin with a gap header giving the same size, even where the failed commit had
            // written over it.
            for (const auto& [size, offset] : FileFreeExtents(file)) {
                EXPECT_EQ(Be32At(file, offset), kGapHeaderType) << offset;
                EXPECT_EQ(Be32At(file, offset + 4), size) << offset;
            }
            if (fault.operation == kFaultExtend) {
                // Stricter than SameCommittedFile: the free space must be unchanged too, because
                // the failure comes before the first write.
                EXPECT_EQ(file, committed) << "a full disk writes nothing";
            }
        }
    }
}

// The data are on the medium before the header names them, and the commit
// returns only once the header is too.
TEST_F(RecordStores, ACommitFlushesItsDataBeforeTheHeaderAndTheHeaderBeforeItReturns) {
    CreateWithRoot();
    for (uint32_t id = 1; id <= 4; ++id) ASSERT_EQ(Add(kCard, id), kNoError);
    // A call count of 0 makes nothing fail and serves to count the flushes. One add gives two, one
    // for the data and one for the header.
    SetFileRecordFault({kFaultFlush, 1, 0, kNoError});
    ASSERT_EQ(Add(kCard, 5), kNoError);
    EXPECT_EQ(FileRecordCallCount(kFaultFlush), 2);

    std::vector<uint8_t> committed = ReadFile("STACK.STA");
    // Makes the first flush fail, the one for the data. The header must not have been written by
    // then, so its bytes are compared with the committed ones.
    SetFileRecordFault({kFaultFlush, 1, 1, kInputOutputError});
    EXPECT_EQ(Add(kCard, 6), kInputOutputError);
    ClearFileRecordFaults();
    std::vector<uint8_t> file = ReadFile("STACK.STA");
    EXPECT_TRUE(std::equal(committed.begin(), committed.begin() + kHeaderWrittenBytes, file.begin()));
    EXPECT_TRUE(SameCommittedFile(committed, file));
    // The store in memory must agree with the file: 6 is gone, and 5 from the commit before is
    // still found.
    EXPECT_EQ(Find(Question(kFindById, 0, 6, 0)), kStoreNotFound);
    EXPECT_EQ(Find(Question(kFindById, 0, 5, 0)), kNoError);
}

// A batch writes nothing until its end, however many parts it holds (more
// changed blocks than the cache has slots), and then commits once.
TEST_F(RecordStores, ABatchCommitsEveryChangeAtItsEndInOneCommit) {
    CreateWithRoot();
    std::vector<uint8_t> before = ReadFile("STACK.STA");
    SetFileRecordFault({kFaultFlush, 1, 0, kNoError});
    ASSERT_EQ(StoreBeginBatch(store_), kNoError);
    ASSERT_EQ(StoreBeginBatch(store_), kNoError);  // batches nest
    constexpr uint32_t kCards = 700;
    for (uint32_t id = 1; id <= kCards; ++id) {
        ASSERT_EQ(Add(kCard, id, kAppendPosition, "card " + std::to_string(id)), kNoError) << id;
    }
    // Starts at a value that is not kNoError, so the check after the call shows that StoreEndBatch
    // set it.
    ErrorCode inside = -1;
    // Ends just the inner batch. The header must still be the old one and no flush may have
    // happened, as the outer batch is open.
    ASSERT_EQ(StoreEndBatch(store_, &inside), kNoError);
    EXPECT_EQ(inside, kNoError);
    std::vector<uint8_t> file = ReadFile("STACK.STA");
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + kHeaderWrittenBytes, file.begin()));
    EXPECT_EQ(FileRecordCallCount(kFaultFlush), 0);
    ASSERT_EQ(StoreEndBatch(store_, &inside), kNoError);
    // The outer end commits 700 adds with two flushes; added one at a time, they would take two
    // each, 1400 in all.
    EXPECT_EQ(FileRecordCallCount(kFaultFlush), 2);

    ASSERT_EQ(StoreClose(store_), kNoError);
    store_ = nullptr;
    ASSERT_EQ(StoreOpen(Path().c_str(), kFileRecordRead, &store_, nullptr), kNoError);
    // The cards were appended in ID order, so position and ID are equal. The stored byte is the
    // low byte of the ID: 44 for 300, 10 for 522 and 188 for 700.
    for (uint32_t id : {1u, 300u, 522u, kCards}) {
        uint32_t first = 0;
        ASSERT_EQ(Find(Question(kFindByName, kCard, 0, 0, "card " + std::to_string(id)), &first), kNoError) << id;
        EXPECT_EQ(first, id & 0xFF);
        EXPECT_EQ(IdAtPosition(static_cast<int32_t>(id)), id & 0xFF);
    }
    file = ReadFile("STACK.STA");
    for (const auto& [size, offset] : FileFreeExtents(file)) EXPECT_EQ(Be32At(file, offset), kGapHeaderType) << offset;
}

// A failure inside a batch takes back what the batch did before it, and the
// batch's end says so; what comes after is committed.
TEST_F(RecordStores, AFailureInsideABatchIsGivenAtItsEnd) {
    CreateWithRoot();
    ASSERT_EQ(Add(kCard, 1), kNoError);
    ASSERT_EQ(StoreBeginBatch(store_), kNoError);
    ASSERT_EQ(Add(kCard, 2), kNoError);
    // Refused because ID 1 is taken. The revert goes back to the last commit, which holds card 1
    // alone, so card 2 is lost although its own add succeeded. Card 3, added afterwards, is what
    // the end of the batch commits.
    EXPECT_EQ(Add(kCard, 1), kStoreKeyTaken);
    ASSERT_EQ(Add(kCard, 3), kNoError);
    ErrorCode inside = kNoError;
    // Two results come back: the return value is that of the commit itself, which works, while
    // inside carries the earlier failure. A caller that checks just the return value would miss
    // the loss of card 2.
    ASSERT_EQ(StoreEndBatch(store_, &inside), kNoError);
    EXPECT_EQ(inside, kStoreKeyTaken);
    ASSERT_EQ(StoreClose(store_), kNoError);
    store_ = nullptr;
    // Reopened so that the lookups read what was committed to the file and not what the store had
    // in memory.
    ASSERT_EQ(StoreOpen(Path().c_str(), kFileRecordRead, &store_, nullptr), kNoError);
    EXPECT_EQ(Find(Question(kFindById, 0, 1, 0)), kNoError);
    EXPECT_EQ(Find(Question(kFindById, 0, 2, 0)), kStoreNotFound);
    EXPECT_EQ(Find(Question(kFindById, 0, 3, 0)), kNoError);
}
