// stack/background_record.cpp: a background's record and its place in the
// stack file: reading and writing the chunks, loading, storing, saving and
// deleting. The record is a part record of type 'BKGD':
//   INFO    28 bytes after the part base's (which writes none):
//             OFFSET  SIZE  FIELD
//                0      4   ID (taken only by a background without one)
//                4      8   rectangle: top, left, bottom, right (16 bits each)
//               12      4   last object ID, sign-extended
//               16      1   can delete (non-zero 1)
//               17      1   hide picture
//               18      1   dontprint
//               19      1   cantmodify
//               20      4   style
//               24      4   0, not read
//   "bkgd"  the card-object block: u32 object count, then the object records
//   'BMAP', 'DYUV' or 'MPEG': the picture layer's stream
//   IDCD    "card", u32 count, the card IDs
// Numbers are big-endian.
#include <cstring>

#include "stack/stack_internal.h"

namespace {

// Moves a background between its live object and its record. Reading and writing are split by
// chunk tag: the part base answers first, then the tag picks a reader or writer for fields,
// objects, card IDs or picture. Each writer runs in a measuring and a writing mode, and both must
// yield the same size. The layers handle is shared by all of this: entry 0 is the picture, entries
// from 1 are the card objects. Saving opens the stack file if needed and clears the modified mark
// after success; deleting drops the record before it touches the stack's list and the numbers.
constexpr uint32_t kCardIdsKind = FourCharCode("card");
const uint8_t kBackgroundIdText[] = "\xCA\xDE\xAF\xB8\xB8\xDE\xD7\xDD\xC4\xDE ID:";
const uint8_t kCannotSaveText[] = "\x82\xAA\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42"
                                  "\x3B\x20\xBD\xC0\xAF\xB8\x96\xBC";

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// The tag of a picture chunk is also the class code of the layer that holds it, so one test serves
// reading and writing.
bool IsPictureClass(uint32_t tag) { return tag == kBitmapClassCode || tag == kDyuvClassCode || tag == kMpegClassCode; }

// Reads at fixed offsets without a length check: the caller must have made sure that 28 bytes are
// there.
void ReadBackgroundInfo(ObjectHandle background, const uint8_t* info) {
    if (HeaderOf(background)->id == 0) HeaderOf(background)->id = static_cast<int32_t>(ReadBe32(info));
    RectViewOf(background)->bounds = CoordRect{static_cast<int16_t>(ReadBe16(info + 4)), static_cast<int16_t>(ReadBe16(info + 6)),
                                               static_cast<int16_t>(ReadBe16(info + 8)),
                                               static_cast<int16_t>(ReadBe16(info + 10))};
    BackgroundObject* fields = BackgroundOf(background);
    // The cast keeps the low 16 bits, which undoes the sign extension: -2 is stored as FFFFFFFE
    // and comes back as -2.
    fields->lastObjectID = static_cast<int16_t>(ReadBe32(info + 12));
    fields->canDelete = info[16] != 0 ? 1 : 0;
    fields->hidePicture = info[17] != 0 ? 1 : 0;
    fields->dontPrint = info[18] != 0 ? 1 : 0;
    fields->part.cantModify = info[19] != 0 ? 1 : 0;
    // Four bytes in the record, one in the object: the low byte is kept, so 0x00000103 would give
    // 3.
    fields->style = static_cast<uint8_t>(ReadBe32(info + 20));
    // A record without card IDs thus ends with a count of 0. The fields have to be read before the
    // IDs, as a later read of them would wipe the count ReadCardIds has set.
    fields->cardCount = 0;
    ObjectHandle stack = OpenStackByNumber(HeaderOf(background)->stackNumber);
    // The number is not in the record but comes from the stack's order. Without an open stack it
    // is -1, which differs from 0: storing and saving skip a background numbered 0.
    BackgroundOf(background)->number = IsLiveObject(stack) ? static_cast<int32_t>(Send(stack, msgGetNumberOf, background)) : -1;
}

int32_t WriteBackgroundInfo(ObjectHandle background, bool measureOnly, Handle block, int32_t position) {
    if (measureOnly) return kBackgroundInfoBytes;
    // The sum is made in 64 bits so that a position near the 32-bit limit cannot wrap before the
    // check. Without room the result is 0, meaning nothing was written.
    if (!ReservePartBlock(block, static_cast<int64_t>(position) + kBackgroundInfoBytes)) return 0;
    const BackgroundObject* fields = BackgroundOf(background);
    const CoordRect rect = RectViewOf(background)->bounds;
    // Taken after the reservation, since growing the block may move its bytes.
    auto* at = static_cast<uint8_t*>(HandleData(block)) + position;
    WriteBe32(at, static_cast<uint32_t>(HeaderOf(background)->id));
    WriteBe16(at + 4, static_cast<uint16_t>(rect.top));
    WriteBe16(at + 6, static_cast<uint16_t>(rect.left));
    WriteBe16(at + 8, static_cast<uint16_t>(rect.bottom));
    WriteBe16(at + 10, static_cast<uint16_t>(rect.right));
    WriteBe32(at + 12, static_cast<uint32_t>(static_cast<int32_t>(fields->lastObjectID)));
    at[16] = fields->canDelete != 0 ? 1 : 0;
    at[17] = fields->hidePicture != 0 ? 1 : 0;
    at[18] = fields->dontPrint != 0 ? 1 : 0;
    at[19] = fields->part.cantModify != 0 ? 1 : 0;
    WriteBe32(at + 20, fields->style);
    WriteBe32(at + 24, 0);
    return kBackgroundInfoBytes;
}

// The block stays unread: a copy of it is kept whole until the card-object
// storage unpacks it.
intptr_t ReadObjectBlock(ObjectHandle background, Handle block, int32_t position, int32_t length) {
    // The count takes the first four bytes. A block of exactly 4 bytes passes when its count is 0.
    if (length < 4) return kChunkRefused;
    uint32_t count = ReadBe32(static_cast<const uint8_t*>(HandleData(block)) + position);
    // The count is outside input: a layer holds at most 32,700 objects, and
    // every record takes some bytes of the block.
    if (count > static_cast<uint32_t>(kMaximumObjectId) ||
        static_cast<int64_t>(count) * kMinimumObjectRecordBytes > length - 4) {
        return kChunkRefused;
    }
    // Copied before the old objects are touched, so a refusal up to here leaves the background as
    // it was.
    Handle copy = CopyBlockBytes(block, position, length);
    if (copy == nullptr) return kChunkRefused;
    BackgroundObject* fields = BackgroundOf(background);
    Handle layers = fields->layers;
    // The entries are counted from the handle's size, not from objectCount: a handle of five
    // entries is the picture and four objects.
    int32_t held = HandleSize(layers) / static_cast<int32_t>(sizeof(ObjectHandle));
    // Starts at 1 because entry 0 is the picture, which has its own chunk and must survive a new
    // object block.
    for (int32_t i = 1; i < held; ++i) {
        // The array's address is fetched anew on each pass, as disposing an object can move
        // memory.
        ObjectHandle object = static_cast<ObjectHandle*>(HandleData(layers))[i];
        if (IsLiveObject(object)) Send(object, msgDispose);
    }
    // One entry more than there are objects, for the picture: 3 objects need 4 entries. On failure
    // the copy is freed here because the background does not own it yet.
    if (ResizeHandle(layers, static_cast<int32_t>((count + 1) * sizeof(ObjectHandle))) != 0) {
        FreeHandle(copy);
        return kChunkRefused;
    }
    auto* entries = static_cast<ObjectHandle*>(HandleData(layers));
    // The old entries name disposed objects and added ones hold no defined value, so all are
    // emptied until the objects are unpacked.
    for (uint32_t i = 1; i <= count; ++i) entries[i] = nullptr;
    fields = BackgroundOf(background);
    if (fields->rawObjectData != nullptr) FreeHandle(fields->rawObjectData);
    // The background owns the copy from here on. It begins with the count, so the offset is 0 and
    // the length includes those four bytes.
    fields->rawObjectData = copy;
    fields->rawObjectOffset = 0;
    fields->rawObjectLength = length;
    fields->objectCount = static_cast<int16_t>(count);
    return length;
}

// Has two sources: while the raw copy exists its bytes go out unchanged, and without it each
// object writes its own record. Returns the size, or 0 when there is nothing to write or no room.
int32_t WriteObjectBlock(ObjectHandle background, bool measureOnly, Handle block, int32_t position) {
    BackgroundObject* fields = BackgroundOf(background);
    if (fields->rawObjectData == nullptr) {
        // Unpacked objects write their definitions; the cards keep the rest.
        const int16_t count = fields->objectCount;
        if (count <= 0 || fields->layers == nullptr) return 0;
        // Leaves room for the count, which is filled in last. With records of 30 and 40 bytes the
        // first starts at position + 4, the second at position + 34, and the length ends at 74.
        int32_t length = 4;
        for (int32_t i = 1; i <= count; ++i) {
            length += WriteObjectRecord(BackgroundLayers(background)[i], measureOnly, block, position + length,
                                        kRecordModeDefinition);
        }
        // Objects that produce no bytes give no block at all, not a lone count.
        if (length <= 4 || measureOnly) return length <= 4 ? 0 : length;
        if (!ReservePartBlock(block, static_cast<int64_t>(position) + 4)) return 0;
        WriteBe32(static_cast<uint8_t*>(HandleData(block)) + position, static_cast<uint32_t>(count));
        return length;
    }
    int32_t length = fields->rawObjectLength;
    // A raw block that is just its count holds no objects and is left out.
    if (length <= 4) return 0;
    // Set when measuring too, so the position of the latest call stands.
    fields->rawObjectNewOffset = position;
    if (measureOnly) return length;
    if (!ReservePartBlock(block, static_cast<int64_t>(position) + length)) return 0;
    fields = BackgroundOf(background);
    MoveBytes(static_cast<const uint8_t*>(HandleData(fields->rawObjectData)) + fields->rawObjectOffset,
              static_cast<uint8_t*>(HandleData(block)) + position, length);
    return length;
}

// Only the IDs the content holds are read.
intptr_t ReadCardIds(ObjectHandle background, Handle block, int32_t position, int32_t length) {
    if (length < 8) return kChunkRefused;
    const auto* content = static_cast<const uint8_t*>(HandleData(block)) + position;
    // A chunk of another kind is accepted and skipped, leaving the card list as it is; a refusal
    // would report it as bad.
    if (ReadBe32(content) != kCardIdsKind) return length;
    auto value = static_cast<int32_t>(ReadBe32(content + 4));
    int32_t held = (length - 8) / 4;
    // Limits the stated count to what the content holds: with a length of 20 there are (20 - 8) /
    // 4 = 3 IDs, so a stated 5 becomes 3, and a negative count becomes 0.
    int32_t count = value < 0 ? 0 : (value < held ? value : held);
    // The new list is allocated before the old one is freed, so running out of memory keeps the
    // old list and its count.
    Handle ids = AllocateHandle(count * static_cast<int32_t>(sizeof(int32_t)));
    if (ids == nullptr) return kChunkRefused;
    // Worked out again because the allocation may have moved the block.
    content = static_cast<const uint8_t*>(HandleData(block)) + position;
    auto* out = static_cast<int32_t*>(HandleData(ids));
    for (int32_t i = 0; i < count; ++i) out[i] = static_cast<int32_t>(ReadBe32(content + 8 + 4 * i));
    BackgroundObject* fields = BackgroundOf(background);
    if (fields->cardIDs != nullptr) FreeHandle(fields->cardIDs);
    fields->cardIDs = ids;
    fields->cardCount = count;
    return length;
}

// A background without cards writes nothing. Otherwise the size is 8 bytes plus 4 for each card,
// so 3 cards take 20.
int32_t WriteCardIds(ObjectHandle background, bool measureOnly, Handle block, int32_t position) {
    int32_t count = BackgroundOf(background)->cardCount;
    if (count <= 0) return 0;
    int32_t size = 8 + 4 * count;
    if (measureOnly) return size;
    if (!ReservePartBlock(block, static_cast<int64_t>(position) + size)) return 0;
    auto* at = static_cast<uint8_t*>(HandleData(block)) + position;
    WriteBe32(at, kCardIdsKind);
    WriteBe32(at + 4, static_cast<uint32_t>(count));
    const auto* ids = static_cast<const int32_t*>(HandleData(BackgroundOf(background)->cardIDs));
    for (int32_t i = 0; i < count; ++i) WriteBe32(at + 8 + 4 * i, static_cast<uint32_t>(ids[i]));
    return size;
}

void ReportBackgroundSaveFailure(ObjectHandle background, intptr_t code) {
    // One length byte and up to 255 characters, the most a Pascal string can hold.
    uint8_t text[256];
    ComposeBackgroundSaveFailureText(background, code, text);
    ReportSaveFailureText(text);
}

}  // namespace

// Builds a Pascal string, so text must have room for 256 bytes. If the stack is not open its name
// stays empty and the quotes enclose nothing.
void ComposeBackgroundSaveFailureText(ObjectHandle background, intptr_t code, uint8_t* text) {
    uint8_t name[256] = {};
    ObjectHandle stack = OpenStackByNumber(HeaderOf(background)->stackNumber);
    if (IsLiveObject(stack)) Send(stack, msgGetName, name);
    // The append calls extend what is there, so the length byte must be 0 before the first of
    // them.
    text[0] = 0;
    AppendCToPascal(reinterpret_cast<const char*>(kBackgroundIdText), text);
    AppendIntegerToPascal(HeaderOf(background)->id, text, 255);
    AppendCToPascal(reinterpret_cast<const char*>(kCannotSaveText), text);
    AppendCharToPascal('"', text, 255);
    AppendPascal(name, text, 255);
    AppendCharToPascal('"', text, 255);
    AppendCharToPascal('\r', text, 255);
    AppendSaveFailureReason(code, text);
}

// (block, position): the part base reads the chunks with the name checks
// off; a background read without a picture gets an empty one.
QRV_STACK_METHOD(BackgroundSetRecord) {
    ObjectHandle background = Self(receiver);
    PartOf(background)->loadState = kPartLoading;
    intptr_t read = SendToPartBase(background, msgSetRecord, a1, a2);
    // Reset whether or not the read succeeded, so that the loading state does not outlast this
    // call.
    PartOf(background)->loadState = 0;
    // Runs after a failed read as well. It has to follow the chunks, because the new layer takes
    // its size from the rectangle they set.
    if (!IsLiveObject(BackgroundLayers(background)[0])) {
        ObjectHandle layer = NewPictureLayer(kBitmapClassCode, background, RectViewOf(background)->bounds);
        if (layer != nullptr) {
            HeaderOf(layer)->stackNumber = HeaderOf(background)->stackNumber;
            HeaderOf(layer)->id = 0;
            // An empty picture in place of none is no change to the record.
            Send(layer, msgSetDataChanged, 0);
            BackgroundLayers(background)[0] = layer;
        }
    }
    return read;
}

// (tag, block, position, length, version).
QRV_STACK_METHOD(BackgroundSetChunk) {
    ObjectHandle background = Self(receiver);
    intptr_t base = SendToPartBase(background, msgSetChunk, a1, a2, a3, a4, a5);
    // Any non-zero answer of the base is final, be it a length taken or a refusal. 0 means the tag
    // is not the base's, and 0 from this method likewise means nobody took it.
    if (base != 0) return base;
    auto tag = static_cast<uint32_t>(a1);
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    auto length = static_cast<int32_t>(a4);
    if (tag == kTagInfo) {
        // A longer chunk is accepted: its extra bytes are ignored but count in the returned
        // length.
        if (length < kBackgroundInfoBytes) return kChunkRefused;
        ReadBackgroundInfo(background, static_cast<const uint8_t*>(HandleData(block)) + position);
        return length;
    }
    if (tag == kTagBackgroundObjects) return ReadObjectBlock(background, block, position, length);
    if (tag == kTagCardIds) return ReadCardIds(background, block, position, length);
    if (IsPictureClass(tag)) {
        ObjectHandle layer = BackgroundLayers(background)[0];
        bool read = ReadPictureLayerChunk(background, &layer, tag, block, position, length);
        // The reader gets the layer by address and may replace it, so the entry is updated even
        // when the read failed.
        BackgroundLayers(background)[0] = layer;
        if (read) BackgroundOf(background)->pictureStored = 1;
        return read ? length : kChunkRefused;
    }
    return 0;
}

// (tag, measure-only flag, block, position, version pointer).
QRV_STACK_METHOD(BackgroundGetChunk) {
    ObjectHandle background = Self(receiver);
    auto tag = static_cast<uint32_t>(a1);
    bool measureOnly = a2 != 0;
    auto block = reinterpret_cast<Handle>(a3);
    auto base = static_cast<int32_t>(SendToPartBase(background, msgGetChunk, a1, a2, a3, a4, a5));
    // The base's bytes come first and the background's follow. If the base wrote 10 bytes at
    // position 100, the fields start at 110 and the result is 10 + 28 = 38.
    int32_t at = static_cast<int32_t>(a4) + base;
    if (tag == kTagInfo) return base + WriteBackgroundInfo(background, measureOnly, block, at);
    if (tag == kTagBackgroundObjects) return base + WriteObjectBlock(background, measureOnly, block, at);
    if (tag == kTagCardIds) return base + WriteCardIds(background, measureOnly, block, at);
    ObjectHandle layer = BackgroundLayers(background)[0];
    // A picture is written just for the tag of its own class: a bitmap layer asked for another
    // picture tag adds nothing.
    if (IsPictureClass(tag) && IsLiveObject(layer) && ClassIdOf(layer) == tag) {
        if (!PictureLayerToBeStored(layer, BackgroundOf(background)->pictureStored)) return base;
        intptr_t size = Send(layer, msgWriteObjectStream, measureOnly, block, at);
        // Measuring leaves the flag alone, as nothing has reached the block then.
        if (!measureOnly && size > 0) BackgroundOf(background)->pictureStored = 1;
        // A negative size is an error code and must not shrink the total.
        return base + (size > 0 ? size : 0);
    }
    return base;
}

QRV_STACK_METHOD(BackgroundGetChunkTags) {
    ObjectHandle background = Self(receiver);
    auto* tags = reinterpret_cast<uint32_t*>(a1);
    if (tags == nullptr) return 0;
    // a2 is the number of tags already listed, and the result is how many were added. With 2
    // listed, 1 from the base and a live layer, the index runs from 3 to 6 and 4 is returned. The
    // caller must provide the room.
    intptr_t at = a2 + SendToPartBase(background, msgGetChunkTags, a1, a2, a3);
    tags[at++] = kTagBackgroundObjects;
    ObjectHandle layer = BackgroundLayers(background)[0];
    if (IsLiveObject(layer)) tags[at++] = ClassIdOf(layer);
    tags[at++] = kTagCardIds;
    return at - a2;
}

// (store or null, descriptor or null).
QRV_STACK_METHOD(BackgroundOpen) {
    ObjectHandle background = Self(receiver);
    // Opening twice is harmless: an existing record reference is kept and the arguments are
    // ignored.
    if (PartOf(background)->recordRef != nullptr) return 0;
    auto store = reinterpret_cast<RecordStoreHandle>(a1);
    // With a store passed in, the stack is not consulted. Otherwise its file is opened if
    // necessary and left open for the caller.
    if (store == nullptr) {
        ObjectHandle stack = OpenStackByNumber(HeaderOf(background)->stackNumber);
        if (!IsLiveObject(stack)) return kPartNotAttached;
        if (StackOf(stack)->hasRecord == 0) return kStackNoRecord;
        if (StackOf(stack)->fileOpen == 0) {
            intptr_t opened = Send(stack, msgOpen);
            if (opened != 0) return opened;
        }
        store = StackOf(stack)->store;
    }
    return SendToPartBase(background, msgOpen, reinterpret_cast<intptr_t>(store), a2);
}

// (store or null, descriptor or null).
QRV_STACK_METHOD(BackgroundLoad) {
    ObjectHandle background = Self(receiver);
    if (PartOf(background)->recordRef == nullptr) {
        intptr_t opened = Send(background, msgOpen, a1, a2);
        if (opened != 0) return opened;
    }
    RecordRefHandle ref = PartOf(background)->recordRef;
    if (ref == nullptr) return kStackNoRecord;
    Handle buffer = nullptr;
    ErrorCode code = RecordRead(ref, &buffer);
    // A record that was reserved but not yet written counts as no record, which callers can tell
    // from a read error.
    if (code == kStoreNeverWritten || code == kStoreNoStore) return kStackNoRecord;
    if (code != kNoError) return code;
    int32_t capacity = 0;
    int32_t start = 0;
    uint32_t type = 0;
    RecordBufferInfo(buffer, &capacity, &start, &type);
    if (type != kBackgroundClassCode) {
        // The buffer is given back while the reference is still held, before the close ends its
        // use.
        RecordRelease(ref, buffer);
        Send(background, msgClose);
        return kStackNotStackRecord;
    }
    intptr_t read = ReadPartRecordBuffer(background, buffer, start);
    if (read != 0) return read;
    // What was just read is what the record holds.
    Send(background, msgSetModified, 0);
    return 0;
}

// (stack store): writes the record, adding it when the store has none.
QRV_STACK_METHOD(BackgroundStoreRecord) {
    ObjectHandle background = Self(receiver);
    // BackgroundDeleteRecord leaves exactly this state, so a deleted background cannot write its
    // record back. Skipping counts as success.
    if (BackgroundOf(background)->number == 0 || HeaderOf(background)->stackNumber == kNoStackNumber) return 0;
    return StorePartRecord(background, kBackgroundClassCode, reinterpret_cast<RecordStoreHandle>(a1));
}

QRV_STACK_METHOD(BackgroundSaveToStack) {
    ObjectHandle background = Self(receiver);
    if (BackgroundOf(background)->number == 0 || HeaderOf(background)->stackNumber == kNoStackNumber) return 0;
    // A 0 from the part base ends the save here, with success and with the modified mark
    // untouched.
    if (SendToPartBase(background, msgSaveToStack) == 0) return 0;
    ObjectHandle stack = OpenStackByNumber(HeaderOf(background)->stackNumber);
    if (!IsLiveObject(stack) || StackOf(stack)->fileReference.readOnly != 0 || StackOf(stack)->backgroundsInCards != 0) {
        return 0;
    }
    bool openedHere = false;
    intptr_t code = 0;
    if (StackOf(stack)->fileOpen == 0) {
        // A file that cannot be opened is a failed save, not a saved one.
        code = Send(stack, msgOpen);
        openedHere = code == 0;
    }
    if (code == 0) {
        // Keeps the background marked as in use while its record is being written, and the mark is
        // lifted on failure too.
        BeginObjectUse(background);
        code = Send(background, msgStoreRecord, StackOf(stack)->store);
        EndObjectUse(background);
    }
    if (code == 0) {
        Send(background, msgSetModified, 0);
        BackgroundOf(background)->saveFailed = 0;
    } else {
        // The background stays modified and in use until a save succeeds.
        BackgroundOf(background)->saveFailed = 1;
        ReportBackgroundSaveFailure(background, code);
    }
    // Closes just what this call opened; a file that was open before stays open. The stack is
    // checked again because messages have run since the first check.
    if (openedHere && IsLiveObject(stack)) CloseStackFile(stack, false);
    return code;
}

// (stack store): the record goes, the background leaves its stack's list
// and disposes itself.
QRV_STACK_METHOD(BackgroundDeleteRecord) {
    ObjectHandle background = Self(receiver);
    ObjectHandle stack = OpenStackByNumber(HeaderOf(background)->stackNumber);
    if (!IsLiveObject(stack)) return kPartNotAttached;
    // The record goes first: if that fails, numbers and list are still unchanged and the
    // background stays in its stack.
    intptr_t code = SendToPartBase(background, msgDeleteRecord, a1);
    if (code != 0) return code;
    int32_t number = BackgroundOf(background)->number;
    for (int32_t slot = 0; slot < OpenBackgroundSlotCount(); ++slot) {
        ObjectHandle other = OpenBackgroundBySlot(slot);
        if (other == nullptr || other == background || !IsLiveObject(other)) continue;
        // Closes the gap among the open backgrounds of the same stack: after number 3 of 5 goes, 4
        // becomes 3 and 5 becomes 4.
        if (HeaderOf(other)->stackNumber == HeaderOf(background)->stackNumber && BackgroundOf(other)->number > number) {
            --BackgroundOf(other)->number;
        }
    }
    StackObject* fields = StackOf(stack);
    auto* ids = static_cast<int32_t*>(HandleData(fields->backgroundIDs));
    for (int32_t i = 0; i < fields->backgroundCount; ++i) {
        if (ids[i] != HeaderOf(background)->id) continue;
        // Moves the later IDs down by one: with 4 IDs and a match at index 1, two IDs or 8 bytes
        // move. The count is lowered next, so the resize cuts off the spare last entry.
        MoveBytes(ids + i + 1, ids + i, (fields->backgroundCount - i - 1) * static_cast<int32_t>(sizeof(int32_t)));
        --fields->backgroundCount;
        ResizeHandle(fields->backgroundIDs, fields->backgroundCount * static_cast<int32_t>(sizeof(int32_t)));
        Send(stack, msgMarkModified);
        Send(stack, msgSetPartChanged, 1);
        break;
    }
    // Cleared after the loops, which still compare the stack number, and before the disposal, so
    // that a store or save sent during it returns at once.
    BackgroundOf(background)->number = 0;
    HeaderOf(background)->stackNumber = kNoStackNumber;
    Send(background, msgDispose);
    return 0;
}
