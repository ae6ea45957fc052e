// stack/record_directory.cpp: the record directory a numbered block owns,
// found through its block table entry. Every record of it is in the ID
// tree and the order list, and in the name tree while its name is not
// empty; all three map to the record's block number.
//   anchor "INFO": {header, name root, name first leaf, ID root, ID first
//   leaf, order list, zeros}
#include <cstring>

#include "stack/record_directory.h"
#include "stack/stack_internal.h"

namespace {

// Offsets count from the first byte of the block, header included, so the kInfo and the kBlock
// constants both fit. The bytes are looked up through the handle on each call; no address is kept
// between calls.
uint32_t Get(Handle info, int32_t at) { return ReadBe32(BlockBytes(info) + at); }
void Set(Handle info, int32_t at, uint32_t value) { WriteBe32(BlockBytes(info) + at, value); }

// An anchor loaded, or a new one that is not in the cache yet.
struct Anchor {
    Handle buffer = nullptr;
    uint32_t number = 0;  // 0 for a new anchor
    // Set once a root, a first leaf or the order list number in the buffer differs from the loaded
    // one.
    bool isChanged = false;
};

// A failure leaves nothing to release. kStoreNoDirectory is passed on because the callers read it
// differently: AddChildRecord starts a new anchor, FindChildRecord answers not found,
// RemoveEmptyDirectory counts it as success.
ErrorCode LoadAnchor(StackFileHandle stackFile, uint32_t block, Anchor* anchor) {
    *anchor = Anchor{};
    return LoadDirectoryInfo(stackFile, block, &anchor->buffer, &anchor->number);
}

// Ends the anchor's use: stored when changed, else released.
ErrorCode FinishAnchor(StackFileHandle stackFile, uint32_t block, Anchor& anchor) {
    if (anchor.number == 0 || anchor.isChanged) return StoreDirectoryInfo(stackFile, block, anchor.buffer);
    return ReleaseBlock(stackFile, anchor.number);
}

// Ends the anchor's use after a failure. A new anchor has no number to release by, so its buffer
// is freed directly; a changed one is abandoned because its bytes no longer match the stored
// anchor.
void DropAnchor(StackFileHandle stackFile, Anchor& anchor) {
    if (anchor.number == 0) {
        DisposeBuffer(anchor.buffer);
    } else if (anchor.isChanged) {
        AbandonBlock(stackFile, anchor.number);
    } else {
        ReleaseBlock(stackFile, anchor.number);
    }
    anchor.buffer = nullptr;
}

// rootAt and firstLeafAt pick the tree and must come from the same one: 24 and 28 for the ID tree,
// 16 and 20 for the name tree.
ErrorCode InsertKey(StackFileHandle stackFile, Anchor& anchor, int32_t rootAt, int32_t firstLeafAt,
                    const uint8_t* key, int32_t keyLength, uint32_t record) {
    uint32_t root = Get(anchor.buffer, rootAt);
    bool rootChanged = false;
    if (ErrorCode code = DirectoryInsert(stackFile, record, key, keyLength, &root, &rootChanged)) return code;
    if (rootChanged) {
        Set(anchor.buffer, rootAt, root);
        // The first key makes a node that is both root and first leaf. Later root changes move the
        // root alone: with root 7 and first leaf 7, a new root 9 is stored as root while 7 stays
        // the first leaf, where RemoveKey starts.
        if (Get(anchor.buffer, firstLeafAt) == 0) Set(anchor.buffer, firstLeafAt, root);
        anchor.isChanged = true;
    }
    return kNoError;
}

// kStoreMissing when the tree is empty or has no entry of the record.
ErrorCode RemoveKey(StackFileHandle stackFile, Anchor& anchor, int32_t rootAt, int32_t firstLeafAt,
                    int32_t keyLength, uint32_t record) {
    // The search goes by value, since the caller knows the record's number but not its key; it
    // therefore starts at the first leaf and not at the root.
    uint32_t firstLeaf = Get(anchor.buffer, firstLeafAt);
    if (firstLeaf == 0) return kStoreMissing;
    bool rootChanged = false;
    uint32_t newRoot = 0;
    if (ErrorCode code = DirectoryDeleteValue(stackFile, firstLeaf, record, keyLength, &rootChanged, &newRoot)) {
        return code;
    }
    if (rootChanged) {
        Set(anchor.buffer, rootAt, newRoot);
        // A new root of 0 means the last key is gone. The first leaf has to become 0 with it,
        // because RemoveKey and RemoveEmptyDirectory tell an empty tree by that field.
        if (newRoot == 0) Set(anchor.buffer, firstLeafAt, 0);
        anchor.isChanged = true;
    }
    return kNoError;
}

// Enters the record in the ID tree, the order list and then the name tree. A failure part-way
// leaves the earlier entries in the cache, so the caller must pass the code on for the change to
// be reverted. ID 0 and type 0 are refused before anything changes.
ErrorCode AddToDirectory(StackFileHandle stackFile, Anchor& anchor, uint32_t record, const RecordKey& key) {
    if (key.id == 0 || key.type == 0) return kStoreBadKind;
    uint8_t idKey[kIdKeyLength];
    // Big-endian bytes compare in numeric order: 255 is 00 00 00 FF and sorts before 256, which is
    // 00 00 01 00.
    WriteBe32(idKey, key.id);
    if (ErrorCode code = InsertKey(stackFile, anchor, kInfoIdRootAt, kInfoIdFirstLeafAt, idKey, kIdKeyLength, record)) {
        return code;
    }
    uint32_t list = Get(anchor.buffer, kInfoOrderListAt);
    if (list != 0) {
        if (ErrorCode code = OrderListInsert(stackFile, list, record, key.type, key.position)) return code;
    } else {
        // The first record is the list's only entry, so key.position plays no part here.
        if (ErrorCode code = NewOrderList(stackFile, key.type, record, &list)) return code;
        // Only a new list changes the anchor; entries added to an existing one go into the list's
        // own block.
        Set(anchor.buffer, kInfoOrderListAt, list);
        anchor.isChanged = true;
    }
    // The first byte is the length, so 0 is the empty name. The type leads the name key, which
    // keeps equal names of different types apart.
    if (key.name[0] != 0) {
        uint8_t field[kNameFieldSize];
        MakeNameField(key.name, field);
        uint8_t nameKey[kNameKeyLength];
        MakeNameKey(key.type, field, nameKey);
        if (ErrorCode code =
                InsertKey(stackFile, anchor, kInfoNameRootAt, kInfoNameFirstLeafAt, nameKey, kNameKeyLength, record)) {
            return code;
        }
    }
    return kNoError;
}

ErrorCode FindInDirectory(StackFileHandle stackFile, Handle info, const RecordDescriptor& descriptor,
                          uint32_t* record) {
    uint32_t list = Get(info, kInfoOrderListAt);
    switch (descriptor.kind) {
    case kFindByPosition: {
        if (list == 0) return kStoreNotFound;
        uint32_t type = 0;
        return OrderListAt(stackFile, list, descriptor.position, &type, record);
    }
    case kFindByTypePosition:
        if (list == 0) return kStoreNotFound;
        // The position counts records of this type only: in a list of types A, B, A, position 2 of
        // type A is the third entry.
        return OrderListNthOfType(stackFile, list, descriptor.type, descriptor.position, record);
    case kFindByName: {
        uint32_t root = Get(info, kInfoNameRootAt);
        if (root == 0) return kStoreNotFound;
        uint8_t field[kNameFieldSize];
        // The field is built by the same routine as on insertion, so the cut and the zero fill
        // agree and the whole 68-byte key can match.
        MakeNameField(descriptor.name, field);
        uint8_t key[kNameKeyLength];
        MakeNameKey(descriptor.type, field, key);
        return DirectoryLookup(stackFile, root, key, kNameKeyLength, record);
    }
    // FindChildRecord lets only kinds 1, 2, 3 and 5 through, so this is the search by ID.
    default: {
        uint32_t root = Get(info, kInfoIdRootAt);
        if (root == 0) return kStoreNotFound;
        uint8_t key[kIdKeyLength];
        WriteBe32(key, descriptor.id);
        return DirectoryLookup(stackFile, root, key, kIdKeyLength, record);
    }
    }
}

}  // namespace

void InitRecordDescriptor(RecordDescriptor* descriptor) { std::memset(descriptor, 0, sizeof *descriptor); }
void ClearRecordDescriptor(RecordDescriptor* descriptor) { std::memset(descriptor, 0, sizeof *descriptor); }

// After success the caller holds the fetched block and has to release, abandon or store it under
// *number; after a failure both outputs stay null and 0.
ErrorCode LoadDirectoryInfo(StackFileHandle stackFile, uint32_t block, Handle* buffer, uint32_t* number) {
    *buffer = nullptr;
    *number = 0;
    if (!IsValidBlockNumber(stackFile, block)) return kStoreBadBlockNumber;
    uint32_t anchor = ReadTableEntry(stackFile, block).directory;
    if (anchor == 0) return kStoreNoDirectory;
    Handle info = nullptr;
    if (ErrorCode code = FetchBlock(stackFile, anchor, &info, 0, kPriorityDirectory)) return code;
    if (Get(info, kBlockTypeAt) != kDirectoryInfoType || Get(info, kBlockSizeAt) != kBlockUnit ||
        Get(info, kBlockReservedAt) != 0) {
        AbandonBlock(stackFile, anchor);
        return QRV_STORE_DAMAGE(kStoreBadAnchor);
    }
    *buffer = info;
    *number = anchor;
    return kNoError;
}

// An owner that already has an anchor gets it written back under the same number. Otherwise the
// buffer gets a new number and is placed first, and the owner's entry names it last, so a failure
// in between leaves the owner without a directory.
ErrorCode StoreDirectoryInfo(StackFileHandle stackFile, uint32_t block, Handle buffer) {
    uint32_t anchor = ReadTableEntry(stackFile, block).directory;
    if (anchor != 0) return WriteBackBlock(stackFile, anchor, buffer);
    if (ErrorCode code = NewBlockNumber(stackFile, &anchor)) return code;
    if (ErrorCode code = PlaceNewBlock(stackFile, anchor, buffer, kPriorityDirectory)) return code;
    // The whole entry is read and only its directory field replaced, which keeps the place of the
    // owner's own block.
    BlockTableEntry entry = ReadTableEntry(stackFile, block);
    entry.directory = anchor;
    WriteTableEntry(stackFile, block, entry);
    StackFileOf(stackFile)->blockTableChanged = 1;
    return kNoError;
}

// The number comes first because the trees and the list store it. Without a recordBuffer the
// record is listed but has no content yet; RecordWrite can supply it later. *record stays 0 unless
// every step succeeds.
ErrorCode AddChildRecord(StackFileHandle stackFile, uint32_t parent, uint32_t* record, Handle recordBuffer,
                         const RecordKey& key) {
    *record = 0;
    Anchor anchor;
    ErrorCode code = LoadAnchor(stackFile, parent, &anchor);
    if (code == kStoreNoDirectory) {
        code = NewBlockBuffer(kDirectoryInfoType, kBlockUnit, 0, &anchor.buffer);
        anchor.number = 0;
    }
    if (code != kNoError) return code;
    uint32_t number = 0;
    code = NewBlockNumber(stackFile, &number);
    if (code == kNoError) code = AddToDirectory(stackFile, anchor, number, key);
    if (code != kNoError) {
        DropAnchor(stackFile, anchor);
        return code;
    }
    if (anchor.number == 0 || anchor.isChanged) {
        code = StoreDirectoryInfo(stackFile, parent, anchor.buffer);
        if (code != kNoError) {
            DropAnchor(stackFile, anchor);
            return code;
        }
    } else {
        ReleaseBlock(stackFile, anchor.number);
    }
    if (recordBuffer != nullptr) {
        if (ErrorCode failed = PlaceNewBlock(stackFile, number, recordBuffer, kPriorityRecord)) return failed;
    }
    *record = number;
    return kNoError;
}

ErrorCode FindChildRecord(StackFileHandle stackFile, uint32_t parent, uint32_t* record, Handle* recordBuffer,
                          const RecordDescriptor& descriptor) {
    *record = 0;
    if (recordBuffer != nullptr) *recordBuffer = nullptr;
    Anchor anchor;
    ErrorCode code = LoadAnchor(stackFile, parent, &anchor);
    if (code == kStoreNoDirectory) return kStoreNotFound;
    if (code != kNoError) return code;
    // A descriptor that was only zeroed has kind 0 and ends here, as does 7; kinds 4 and 6 are in
    // range but get their own code.
    if (descriptor.kind < 1 || descriptor.kind > 6) {
        code = kStoreBadKind;
    } else if (descriptor.kind == 4 || descriptor.kind == 6) {
        code = kStoreUnsupportedKind;
    } else {
        code = FindInDirectory(stackFile, anchor.buffer, descriptor, record);
    }
    // The anchor was only read, so it is released whether or not the search succeeded, before the
    // code is looked at.
    ReleaseBlock(stackFile, anchor.number);
    if (code != kNoError) {
        *record = 0;
        return code;
    }
    if (recordBuffer != nullptr) return FetchBlock(stackFile, *record, recordBuffer, 0, kPriorityRecord);
    return kNoError;
}

ErrorCode DeleteChildRecord(StackFileHandle stackFile, uint32_t parent, uint32_t record) {
    Anchor anchor;
    ErrorCode code = LoadAnchor(stackFile, parent, &anchor);
    if (code == kStoreNoDirectory) return kStoreMissing;
    if (code != kNoError) return code;
    // The ID tree goes first because every record is in it: an unknown record ends here with
    // kStoreMissing, before the list or the name tree is touched.
    code = RemoveKey(stackFile, anchor, kInfoIdRootAt, kInfoIdFirstLeafAt, kIdKeyLength, record);
    if (code == kNoError) {
        uint32_t list = Get(anchor.buffer, kInfoOrderListAt);
        code = list == 0 ? kStoreMissing : OrderListRemove(stackFile, list, record);
    }
    if (code == kNoError) {
        // A record without a name has no entry there.
        code = RemoveKey(stackFile, anchor, kInfoNameRootAt, kInfoNameFirstLeafAt, kNameKeyLength, record);
        if (code == kStoreMissing) code = kNoError;
    }
    if (code != kNoError) {
        DropAnchor(stackFile, anchor);
        return code;
    }
    if (ErrorCode failed = FinishAnchor(stackFile, parent, anchor)) return failed;
    // The number is freed last, when no tree or list maps to it; freed sooner, it could be given
    // to a new record while the old entries still named it.
    return FreeBlockNumber(stackFile, record);
}

// Name and type are the key itself, so a rename removes the old entry and inserts a new one. A
// null or empty name, or type 0, stops after the removal.
ErrorCode SetRecordName(StackFileHandle stackFile, uint32_t parent, uint32_t record, uint32_t type,
                        const uint8_t* name) {
    Anchor anchor;
    if (ErrorCode code = LoadAnchor(stackFile, parent, &anchor)) return code;
    ErrorCode code = RemoveKey(stackFile, anchor, kInfoNameRootAt, kInfoNameFirstLeafAt, kNameKeyLength, record);
    if (code == kStoreMissing) code = kNoError;
    if (code == kNoError && name != nullptr && name[0] != 0 && type != 0) {
        uint8_t field[kNameFieldSize];
        MakeNameField(name, field);
        uint8_t key[kNameKeyLength];
        MakeNameKey(type, field, key);
        code = InsertKey(stackFile, anchor, kInfoNameRootAt, kInfoNameFirstLeafAt, key, kNameKeyLength, record);
    }
    if (code != kNoError) {
        DropAnchor(stackFile, anchor);
        return code;
    }
    return FinishAnchor(stackFile, parent, anchor);
}

ErrorCode RemoveEmptyDirectory(StackFileHandle stackFile, uint32_t block) {
    Anchor anchor;
    ErrorCode code = LoadAnchor(stackFile, block, &anchor);
    if (code == kStoreNoDirectory) return kNoError;
    if (code != kNoError) return code;
    // RemoveKey sets the first leaf to 0 with the last key, so both fields are 0 once every record
    // is deleted.
    if (Get(anchor.buffer, kInfoNameFirstLeafAt) != 0 || Get(anchor.buffer, kInfoIdFirstLeafAt) != 0) {
        ReleaseBlock(stackFile, anchor.number);
        return kStoreNotEmpty;
    }
    uint32_t list = Get(anchor.buffer, kInfoOrderListAt);
    // Deleting records never clears the list number in the anchor, so an emptied list block still
    // exists and is freed here.
    if (list != 0) {
        if (ErrorCode failed = FreeOrderList(stackFile, list)) {
            ReleaseBlock(stackFile, anchor.number);
            return failed;
        }
    }
    ReleaseBlock(stackFile, anchor.number);
    BlockTableEntry entry = ReadTableEntry(stackFile, block);
    // The owner stops naming the anchor before the anchor's number is freed, so the entry never
    // points to a free number.
    entry.directory = 0;
    WriteTableEntry(stackFile, block, entry);
    StackFileOf(stackFile)->blockTableChanged = 1;
    return FreeBlockNumber(stackFile, anchor.number);
}
