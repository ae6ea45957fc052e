// stack/record_directory.h: the record directories a numbered block can
// own: two B-trees of "BNOD" nodes (by ID and by type and name) and an
// order list, anchored by an "INFO" block that the owner's block table
// entry names. Every routine answers 0, a store code, a file-system or a
// memory code; a failure leaves changes in the cache only, for the store to
// revert.
#pragma once
#include <cstdint>

#include "stack/record_store.h"
#include "stack/stack_file.h"

// Directory tree nodes, 512 bytes with room in memory for one more entry.
//   OFFSET  SIZE  FIELD
//      0     16   record block header {"BNOD", 512, 0, own number}
//     16      4   parent node, 0 for the root
//     20      4   previous node on the level, 0 for the first
//     24      4   next node on the level, 0 for the last
//     28      4   entry count
//     32      4   1 leaf, 0 inner node
//     36      4   inner: leftmost child; leaf: the value of the separator
//                 that leads here, 0 for none
//     40    472   entries {key (k bytes), u32 value} in ascending key order
constexpr uint32_t kDirectoryNodeType = FourCharCode("BNOD");
constexpr uint32_t kDirectoryNodeSize = 512;
constexpr int32_t kNodeParentAt = 16;
constexpr int32_t kNodePreviousAt = 20;
constexpr int32_t kNodeNextAt = 24;
constexpr int32_t kNodeCountAt = 28;
constexpr int32_t kNodeLeafAt = 32;
constexpr int32_t kNodeFirstAt = 36;
constexpr int32_t kNodeEntriesAt = 40;
constexpr int32_t kNodeEntryBytes = 472;
// Keys: an ID big-endian; a type code and a 64-byte name field.
constexpr int32_t kIdKeyLength = 4;
constexpr int32_t kNameKeyLength = 68;
constexpr int32_t kNameFieldSize = kRecordNameFieldSize;
constexpr int32_t kNameFieldMaxLength = 63;  // a length byte and 63 characters
// Deeper than any tree of 2^32 keys: a walk that goes further is a cycle.
constexpr int32_t kMaxTreeDepth = 40;

constexpr int32_t NodeCapacity(int32_t keyLength) { return kNodeEntryBytes / (keyLength + 4); }

// Unsigned bytes, the first difference decides.
int CompareKeyBytes(const uint8_t* a, const uint8_t* b, int32_t keyLength);
// The 64-byte name field of a PascalString name, cut to 63 characters and
// zero after them.
void MakeNameField(const uint8_t* name, uint8_t field[kNameFieldSize]);
void MakeNameKey(uint32_t type, const uint8_t field[kNameFieldSize], uint8_t key[kNameKeyLength]);

// Trees. root 0 is an empty tree; the caller answers kStoreNotFound for it.
ErrorCode DirectoryInsert(StackFileHandle stackFile, uint32_t value, const uint8_t* key, int32_t keyLength,
                          uint32_t* root, bool* rootChanged);
ErrorCode DirectoryLookup(StackFileHandle stackFile, uint32_t root, const uint8_t* key, int32_t keyLength,
                          uint32_t* value);
ErrorCode DirectoryDeleteValue(StackFileHandle stackFile, uint32_t firstLeaf, uint32_t value, int32_t keyLength,
                               bool* rootChanged, uint32_t* newRoot);
// A node fetched and checked: kStoreBadNode for anything but a 512-byte
// "BNOD" block whose count fits.
ErrorCode LoadDirectoryNode(StackFileHandle stackFile, uint32_t number, int32_t keyLength, Handle* buffer);

// Directory anchors "INFO", 512 bytes.
//   OFFSET  SIZE  FIELD
//      0     16   record block header {"INFO", 512, 0, own number}
//     16      4   name tree root        20   4   name tree first leaf
//     24      4   ID tree root          28   4   ID tree first leaf
//     32      4   the order list's block number, 0 for none
//     36    476   reserved, zero
constexpr uint32_t kDirectoryInfoType = FourCharCode("INFO");
constexpr int32_t kInfoNameRootAt = 16;
constexpr int32_t kInfoNameFirstLeafAt = 20;
constexpr int32_t kInfoIdRootAt = 24;
constexpr int32_t kInfoIdFirstLeafAt = 28;
constexpr int32_t kInfoOrderListAt = 32;

// Order lists "LIST", growing by 512 bytes.
//   OFFSET  SIZE  FIELD
//      0     16   record block header {"LIST", size, 0, own number}
//     16      4   entry count
//     20    8 x n {record type, record block number}, capacity (size - 20) / 8
constexpr uint32_t kOrderListType = FourCharCode("LIST");
constexpr int32_t kListCountAt = 16;
constexpr int32_t kListEntriesAt = 20;
constexpr int32_t kListEntrySize = 8;

ErrorCode LoadOrderList(StackFileHandle stackFile, uint32_t number, Handle* buffer);
ErrorCode NewOrderList(StackFileHandle stackFile, uint32_t type, uint32_t record, uint32_t* number);
ErrorCode OrderListInsert(StackFileHandle stackFile, uint32_t list, uint32_t record, uint32_t type, int32_t position);
ErrorCode OrderListAt(StackFileHandle stackFile, uint32_t list, int32_t position, uint32_t* type, uint32_t* record);
ErrorCode OrderListNthOfType(StackFileHandle stackFile, uint32_t list, uint32_t type, int32_t n, uint32_t* record);
ErrorCode OrderListRemove(StackFileHandle stackFile, uint32_t list, uint32_t record);
ErrorCode FreeOrderList(StackFileHandle stackFile, uint32_t list);


// The directory of block parent.
ErrorCode LoadDirectoryInfo(StackFileHandle stackFile, uint32_t block, Handle* buffer, uint32_t* number);
ErrorCode StoreDirectoryInfo(StackFileHandle stackFile, uint32_t block, Handle buffer);
ErrorCode AddChildRecord(StackFileHandle stackFile, uint32_t parent, uint32_t* record, Handle recordBuffer,
                         const RecordKey& key);
// recordBuffer may be null; a found record is fetched into it otherwise.
ErrorCode FindChildRecord(StackFileHandle stackFile, uint32_t parent, uint32_t* record, Handle* recordBuffer,
                          const RecordDescriptor& descriptor);
ErrorCode DeleteChildRecord(StackFileHandle stackFile, uint32_t parent, uint32_t record);
// name is a PascalString; an empty one removes the name key.
ErrorCode SetRecordName(StackFileHandle stackFile, uint32_t parent, uint32_t record, uint32_t type,
                        const uint8_t* name);
