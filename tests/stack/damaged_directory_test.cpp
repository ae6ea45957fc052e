/*
 * Checks that a damaged record directory is reported with the right error and never made worse. A
 * small sound stack file is built in memory, one field is spoiled, and the file is opened and
 * asked for its card by ID and by position. The two questions share the anchor but then part, one
 * going through the tree and the other through the order list, so most damage breaks just one of
 * them. Last a record is added, and if that fails the file must still hold the bytes it started
 * with.
 */
#include <gtest/gtest.h>

#include <functional>

#include "stack/record_directory.h"
#include "stack/stack.h"
#include "tests/stack/stack_fixture.h"

namespace {

using DamagedDirectories = StackFileTest;

// The blocks are 512 bytes each and lie end to end after the root at 2560, so the card block ends
// at 4608 + 512 = 5120, the last size given to StackImage.
constexpr uint32_t kAnchorAt = 3072;
constexpr uint32_t kNodeAt = 3584;
constexpr uint32_t kListAt = 4096;
constexpr uint32_t kCardAt = 4608;

// A root (1) whose directory (anchor 2) holds one card, ID 5 in block 5,
// through an ID leaf (3) and an order list (4).
StackImage OneCardImage() {
    StackImage image(512, 1024, 1536, 1024, 5120);
    image.Place(1, 2560, 512, FourCharCode("STAK"));
    // The root's entry in the block table, which stands at 1536, names block 2 as its directory
    // anchor. Both lookups start from this link.
    image.Put32(1536 + kBlockHeaderSize + kTableEntrySize * 1 + kEntryDirectoryAt, 2);
    image.Place(2, kAnchorAt, 512, kDirectoryInfoType);
    // A tree of one node has the same block as its root and as its first leaf.
    image.Put32(kAnchorAt + kInfoIdRootAt, 3);
    image.Put32(kAnchorAt + kInfoIdFirstLeafAt, 3);
    image.Put32(kAnchorAt + kInfoOrderListAt, 4);
    image.Place(3, kNodeAt, 512, kDirectoryNodeType);
    image.Put32(kNodeAt + kNodeCountAt, 1);
    image.Put32(kNodeAt + kNodeLeafAt, 1);
    image.Put32(kNodeAt + kNodeEntriesAt, 5);
    // The second word of an entry is the block number. The damaged row that makes a node its own
    // child writes to this same place.
    image.Put32(kNodeAt + kNodeEntriesAt + 4, 5);
    image.Place(4, kListAt, 512, kOrderListType);
    image.Put32(kListAt + kListCountAt, 1);
    image.Put32(kListAt + kListEntriesAt, FourCharCode("CRDH"));
    image.Put32(kListAt + kListEntriesAt + 4, 5);
    image.Place(5, kCardAt, 512, FourCharCode("CRDH"));
    // A mark in the card's content, read back after a successful lookup to show that the right
    // block was found.
    image.Put32(kCardAt + 16, 0xCA7D);
    return image;
}

}  // namespace

TEST_F(DamagedDirectories, EachDamageAnswersItsCodeAndWritesNothing) {
    // Each row expects two codes, since damage to the tree leaves a lookup by position working and
    // damage to the order list leaves one by ID working. The sound row is the control: it shows
    // that the errors come from the damage and not from the image.
    struct Row {
        const char* name;
        std::function<void(StackImage&)> damage;
        ErrorCode byId;
        ErrorCode byPosition;
    };
    const Row rows[] = {
        {"sound", [](StackImage&) {}, kNoError, kNoError},
        {"anchor of another type", [](StackImage& i) { i.Put32(kAnchorAt, FourCharCode("INFX")); }, kStoreBadAnchor,
         kStoreBadAnchor},
        {"anchor reserved word set", [](StackImage& i) { i.Put32(kAnchorAt + 8, 1); }, kStoreBadAnchor,
         kStoreBadAnchor},
        {"node count past its capacity", [](StackImage& i) { i.Put32(kNodeAt + kNodeCountAt, 60); }, kStoreBadNode,
         kNoError},
        {"node of another type", [](StackImage& i) { i.Put32(kNodeAt, FourCharCode("LIST")); }, kStoreBadNode,
         kNoError},
        {"inner node that is its own child",
         [](StackImage& i) {
             // The leaf becomes an inner node whose first child and only entry both lead back to
             // block 3. Whatever ID is sought, the way down never reaches a leaf, so the search
             // has to notice this and stop with an error.
             i.Put32(kNodeAt + kNodeLeafAt, 0);
             i.Put32(kNodeAt + kNodeFirstAt, 3);
             i.Put32(kNodeAt + kNodeEntriesAt + 4, 3);
         },
         kStoreBrokenTree, kNoError},
        {"tree root past the table", [](StackImage& i) { i.Put32(kAnchorAt + kInfoIdRootAt, 900); },
         kStoreBadBlockNumber, kNoError},
        {"order list count past its capacity", [](StackImage& i) { i.Put32(kListAt + kListCountAt, 62); }, kNoError,
         kStoreBadOrderList},
        {"order list of another type", [](StackImage& i) { i.Put32(kListAt, FourCharCode("BNOD")); }, kNoError,
         kStoreBadOrderList},
        {"order list never written", [](StackImage& i) { i.Put32(kAnchorAt + kInfoOrderListAt, 6); },
         kNoError, kStoreBlockNotInUse},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StackImage image = OneCardImage();
        row.damage(image);
        WriteFile("STACK.STA", image.Bytes());
        RecordStoreHandle store = nullptr;
        // Opening succeeds in every row: the damage only comes to light when a lookup walks into
        // it.
        ASSERT_EQ(StoreOpen(Dos("STACK.STA").c_str(), kFileRecordReadWrite, &store, nullptr), kNoError);
        RecordDescriptor question;
        InitRecordDescriptor(&question);
        question.kind = kFindById;
        question.id = 5;
        RecordRefHandle ref = nullptr;
        Handle buffer = nullptr;
        EXPECT_EQ(RecordFind(store, question, &ref, &buffer), row.byId);
        // A failed lookup leaves the buffer null, so the content is checked only in rows where the
        // card is found.
        if (buffer != nullptr) {
            EXPECT_EQ(ReadBe32(BlockBytes(buffer) + 16), 0xCA7Du);
            RecordRelease(ref, buffer);
        }
        RecordRefDispose(ref);
        question.kind = kFindByPosition;
        question.position = 1;
        EXPECT_EQ(RecordFind(store, question, &ref, nullptr), row.byPosition);
        RecordRefDispose(ref);
        // Adding through a damaged directory fails whole.
        RecordKey key{};
        key.type = FourCharCode("CRDH");
        key.id = 6;
        key.position = kAppendPosition;
        Handle content = nullptr;
        ASSERT_EQ(NewRecordBuffer(key.type, 10, 0, &content), kNoError);
        ErrorCode added = RecordAdd(store, key, &ref, content);
        // A new record has to enter both the tree and the order list, so damage to either one must
        // make the whole add fail and leave no reference.
        if (row.byId != kNoError || row.byPosition != kNoError) {
            EXPECT_NE(added, kNoError);
            EXPECT_EQ(ref, nullptr);
        }
        RecordRefDispose(ref);
        EXPECT_EQ(StoreClose(store), kNoError);
        // The file is compared after the store is closed, so a write held back until then would
        // show too. The image already includes the damage, so equality means that nothing was
        // altered, not even repaired.
        if (added != kNoError) {
            EXPECT_EQ(ReadFile("STACK.STA"), image.Bytes());
        }
    }
}
