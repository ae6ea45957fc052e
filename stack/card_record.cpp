// stack/card_record.cpp: a card's record and its place in the stack file:
// reading and writing the chunks, loading, storing, saving and deleting.
// The record is a part record of type 'CRDH':
//   INFO    28 bytes after the part base's (which writes none):
//             OFFSET  SIZE  FIELD
//                0      4   ID (taken only by a card without one)
//                4      4   background ID (likewise)
//                8      8   rectangle: top, left, bottom, right (16 bits
//                           each); a card takes its background's instead
//               16      4   last object ID, sign-extended
//               20      1   can delete (non-zero 1)
//               21      1   hide picture
//               22      1   dontprint
//               23      1   cantmodify
//               24      4   0, not read
//   "card"  the card-object block: u32 object count, then the full-form
//           object records
//   "bkgd"  the card's data for the background objects: card-data records
//   'BMAP', 'DYUV' or 'MPEG': the picture layer's stream
// A stack that keeps backgrounds inside card records writes the
// background's whole record first, then an empty 'BKGD' chunk header.
// Numbers are big-endian.
#include <cstring>

#include "stack/stack_internal.h"

namespace {

const uint8_t kCardIdText[] = "\xB6\xB0\xC4\xDE ID:";
const uint8_t kCannotSaveText[] = "\x82\xAA\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81\x42"
                                  "\x3B\x20\xBD\xC0\xAF\xB8\x96\xBC";

// The embedded background record of the card record being read.
Handle gEmbeddedBlock = nullptr;
// Null and -1 together mean that no embedded record is at hand. CardSetRecord sets the pair just
// before the card's own chunks are read and puts the earlier values back on each way out, so a
// card read from within another card's read does not disturb the outer one.
int32_t gEmbeddedStart = -1;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// A picture chunk's tag is the class code of the layer that wrote it, so one test serves both for
// tags being read and for tags being written.
bool IsPictureClass(uint32_t tag) { return tag == kBitmapClassCode || tag == kDyuvClassCode || tag == kMpegClassCode; }

// The stack is looked up by number at each call and no handle is kept in the card. The answer is
// null when the number leads to no live stack, so callers test it before use.
ObjectHandle StackOfCard(ObjectHandle card) {
    ObjectHandle stack = OpenStackByNumber(HeaderOf(card)->stackNumber);
    return IsLiveObject(stack) ? stack : nullptr;
}

bool KeepsBackgroundsInCards(ObjectHandle stack) {
    return stack != nullptr && StackOf(stack)->fileOpen != 0 && StackOf(stack)->hasRecord != 0 &&
           StackOf(stack)->backgroundsInCards != 0;
}

// Makes a layer part of the card: it takes the card's ID and stack number, and its events pass on
// to the card. It has to run again whenever slot 0 receives another layer, because a new layer
// knows none of this.
void LinkLayer(ObjectHandle card, ObjectHandle layer) {
    HeaderOf(layer)->objectNumber = kCardPictureNumber;
    HeaderOf(layer)->stackNumber = HeaderOf(card)->stackNumber;
    HeaderOf(layer)->id = HeaderOf(card)->id;
    EventHandlerOf(layer)->owner = card;
    EventHandlerOf(layer)->nextHandler = card;
    EventHandlerOf(layer)->active = EventHandlerOf(card)->active;
}

// Fills the card from an INFO chunk; info must hold kCardInfoBytes bytes. The background ID has to
// be settled first, since the background is found by it, and the bounds and the number in the
// background then come from that background.
void ReadCardInfo(ObjectHandle card, const uint8_t* info) {
    if (HeaderOf(card)->id == 0) HeaderOf(card)->id = static_cast<int32_t>(ReadBe32(info));
    if (CardOf(card)->backgroundID == 0) CardOf(card)->backgroundID = ReadBe32(info + 4);
    ObjectHandle stack = StackOfCard(card);
    // A background that already exists for this ID is shared. Only when the search finds none, and
    // CardSetRecord has left an embedded record, is a new one built by reading those bytes again.
    if (!IsLiveObject(CardOf(card)->background) && stack != nullptr) {
        ObjectHandle background = FindBackground(HeaderOf(stack)->stackNumber, static_cast<int32_t>(CardOf(card)->backgroundID));
        if (background == nullptr && KeepsBackgroundsInCards(stack) && gEmbeddedBlock != nullptr) {
            background = NewBackgroundObject(stack, static_cast<int32_t>(CardOf(card)->backgroundID));
            // A negative answer is a refused record. The half-read background is disposed and the
            // card goes on without one, which CardLoad later reports as kStackNoRecord.
            if (background != nullptr && Send(background, msgSetRecord, gEmbeddedBlock, gEmbeddedStart) < 0) {
                Send(background, msgDispose);
                background = nullptr;
            }
        }
        CardOf(card)->background = background;
    }
    ObjectHandle background = CardOf(card)->background;
    // Without a live background the card keeps the bounds it already has; the stored rectangle is
    // not used in that case either.
    if (IsLiveObject(background)) RectViewOf(card)->bounds = RectViewOf(background)->bounds;
    CardPartObject* fields = CardOf(card);
    // Only the low 16 bits are kept, which undoes the sign extension of WriteCardInfo: 0xFFFFFFFE
    // comes back as -2.
    fields->lastObjectID = static_cast<int16_t>(ReadBe32(info + 16));
    fields->canDelete = info[20] != 0 ? 1 : 0;
    fields->hidePicture = info[21] != 0 ? 1 : 0;
    fields->dontPrint = info[22] != 0 ? 1 : 0;
    fields->part.cantModify = info[23] != 0 ? 1 : 0;
    // Both numbers are asked of the lists that hold the card, as the record does not store them.
    // -1 stands for a missing stack or background; it must not be 0, because a card numbered 0 is
    // passed over when storing.
    fields->number = stack != nullptr ? static_cast<int32_t>(Send(stack, msgGetNumberOf, card)) : -1;
    CardOf(card)->numberInBackground =
        IsLiveObject(background) ? static_cast<int32_t>(Send(background, msgGetNumberOf, card)) : -1;
}

// Measuring answers the size without touching the block, which may then be null. When the block
// cannot grow the answer is 0, the same as nothing written.
int32_t WriteCardInfo(ObjectHandle card, bool measureOnly, Handle block, int32_t position) {
    if (measureOnly) return kCardInfoBytes;
    // The sum is formed in 64 bits so that a position near the top of the 32-bit range cannot wrap
    // round to a small size.
    if (!ReservePartBlock(block, static_cast<int64_t>(position) + kCardInfoBytes)) return 0;
    const CardPartObject* fields = CardOf(card);
    const CoordRect rect = RectViewOf(card)->bounds;
    // The data pointer is fetched after the reservation, since growing a block can move its bytes.
    auto* at = static_cast<uint8_t*>(HandleData(block)) + position;
    WriteBe32(at, static_cast<uint32_t>(HeaderOf(card)->id));
    WriteBe32(at + 4, fields->backgroundID);
    WriteBe16(at + 8, static_cast<uint16_t>(rect.top));
    WriteBe16(at + 10, static_cast<uint16_t>(rect.left));
    WriteBe16(at + 12, static_cast<uint16_t>(rect.bottom));
    WriteBe16(at + 14, static_cast<uint16_t>(rect.right));
    // The 16-bit ID is widened as a signed number first, so -2 is written as 0xFFFFFFFE and not as
    // 0x0000FFFE.
    WriteBe32(at + 16, static_cast<uint32_t>(static_cast<int32_t>(fields->lastObjectID)));
    at[20] = fields->canDelete != 0 ? 1 : 0;
    at[21] = fields->hidePicture != 0 ? 1 : 0;
    at[22] = fields->dontPrint != 0 ? 1 : 0;
    at[23] = fields->part.cantModify != 0 ? 1 : 0;
    WriteBe32(at + 24, 0);
    return kCardInfoBytes;
}

// The block stays unread: a copy of the records is kept until the objects
// are first asked for.
intptr_t ReadObjectBlock(ObjectHandle card, Handle block, int32_t position, int32_t length) {
    // Fewer than four bytes cannot hold the object count.
    if (length < 4) return kChunkRefused;
    uint32_t count = ReadBe32(static_cast<const uint8_t*>(HandleData(block)) + position);
    // The count is outside input, checked as a background's is.
    if (count > static_cast<uint32_t>(kMaximumObjectId) ||
        static_cast<int64_t>(count) * kMinimumObjectRecordBytes > length - 4) {
        // The product is formed in 64 bits, so a huge count cannot wrap round and pass. A count is
        // refused when even records of the smallest size would need more bytes than follow the
        // count field.
        return kChunkRefused;
    }
    // The copy is made before anything of the card changes, so a refusal here leaves its present
    // objects and raw data as they were.
    Handle copy = CopyBlockBytes(block, position + 4, length - 4);
    if (copy == nullptr) return kChunkRefused;
    Handle layers = CardOf(card)->layers;
    // Slot 0 of the table belongs to the picture layer, so the objects run from slot 1 and the
    // loop below leaves the picture alone.
    int32_t held = HandleSize(layers) / static_cast<int32_t>(sizeof(ObjectHandle));
    for (int32_t i = 1; i < held; ++i) {
        ObjectHandle object = static_cast<ObjectHandle*>(HandleData(layers))[i];
        if (IsLiveObject(object)) Send(object, msgDispose);
    }
    // One slot more than the count is needed because of the picture in slot 0: three objects take
    // four handles.
    if (ResizeHandle(layers, static_cast<int32_t>((count + 1) * sizeof(ObjectHandle))) != 0) {
        FreeHandle(copy);
        return kChunkRefused;
    }
    auto* entries = static_cast<ObjectHandle*>(HandleData(layers));
    // An empty slot stands for an object whose record is still waiting in the raw data. The table
    // pointer above was fetched after the resize, which can move the table.
    for (uint32_t i = 1; i <= count; ++i) entries[i] = nullptr;
    CardPartObject* fields = CardOf(card);
    if (fields->rawObjectData != nullptr) FreeHandle(fields->rawObjectData);
    fields->rawObjectData = copy;
    // The copy starts behind the count field, so the first record is at offset 0. A chunk of 104
    // bytes leaves a raw length of 100.
    fields->rawObjectOffset = 0;
    fields->rawObjectLength = length - 4;
    fields->objectCount = static_cast<int16_t>(count);
    return length;
}

// Writes the count and the records by one of two ways: the raw copy as a whole while it exists,
// otherwise object by object. An answer of 0 means there is no data for this chunk.
int32_t WriteObjectBlock(ObjectHandle card, bool measureOnly, Handle block, int32_t position) {
    const int16_t count = CardOf(card)->objectCount;
    if (count <= 0) return 0;
    int32_t length = 4;
    if (CardOf(card)->rawObjectData != nullptr) {
        // An untouched block goes back as it was read.
        CardOf(card)->rawObjectNewOffset = position + 4;
        // The length starts at 4 for the count field, so a raw length of 100 gives 104. A length
        // still at 4 means there are no records, and then no lone count is written.
        length += CardOf(card)->rawObjectLength;
        if (length <= 4) return 0;
        if (measureOnly) return length;
        if (!ReservePartBlock(block, static_cast<int64_t>(position) + length)) return 0;
        const CardPartObject* fields = CardOf(card);
        // Both addresses are taken after the reservation, because it can move the data they point
        // to.
        MoveBytes(static_cast<const uint8_t*>(HandleData(fields->rawObjectData)) + fields->rawObjectOffset,
                  static_cast<uint8_t*>(HandleData(block)) + position + 4, fields->rawObjectLength);
    } else {
        for (int32_t i = 1; i <= count; ++i) {
            // Each record goes behind the ones before it, with four bytes left free in front for
            // the count. Records of 30 and 50 bytes land at position + 4 and position + 34, and
            // the length ends at 84.
            length += WriteObjectRecord(CardLayers(card)[i], measureOnly, block, position + length, kRecordModeFull);
        }
        if (length <= 4) return 0;
        if (measureOnly) return length;
    }
    // Both ways meet here, and the count is filled in last, once it is known that records stand
    // behind it.
    if (!ReservePartBlock(block, static_cast<int64_t>(position) + 4)) return 0;
    WriteBe32(static_cast<uint8_t*>(HandleData(block)) + position, static_cast<uint32_t>(count));
    return length;
}

// Writes this card's data for the background objects. The data is in one of two places: in the
// background objects themselves while the background is bound to this card, or else in the copy
// the card keeps.
int32_t WriteBackgroundData(ObjectHandle card, bool measureOnly, Handle block, int32_t position) {
    ObjectHandle background = CardOf(card)->background;
    if (!IsLiveObject(background) || BackgroundOf(background)->objectCount <= 0) return 0;
    // The background's raw data must be gone as well: while it exists the background's objects are
    // still unbuilt records, and the card's kept copy is written in their place.
    if (BackgroundOf(background)->boundCardID == HeaderOf(card)->id && BackgroundOf(background)->rawObjectData == nullptr) {
        int32_t length = 0;
        for (int32_t i = 1; i <= BackgroundOf(background)->objectCount; ++i) {
            length += WriteObjectRecord(BackgroundLayers(background)[i], measureOnly, block, position + length,
                                        kRecordModeCardData);
        }
        return length;
    }
    Handle data = CardOf(card)->backgroundObjectData;
    if (data == nullptr || HandleSize(data) == 0) return 0;
    int32_t length = HandleSize(data);
    if (measureOnly) return length;
    if (!ReservePartBlock(block, static_cast<int64_t>(position) + length)) return 0;
    // The source address is fetched again here and not before the reservation, which can move
    // memory.
    MoveBytes(HandleData(CardOf(card)->backgroundObjectData), static_cast<uint8_t*>(HandleData(block)) + position, length);
    return length;
}

void ReportCardSaveFailure(ObjectHandle card, intptr_t code) {
    uint8_t text[256];
    ComposeCardSaveFailureText(card, code, text);
    ReportSaveFailureText(text);
}

// Takes the first entry equal to id out of the list and shortens both the count and the handle.
// With 5, 7, 9 and id 7, one entry moves down, the list becomes 5, 9 and the handle shrinks to 8
// bytes. An ID that is not listed changes nothing.
void RemoveId(Handle ids, int32_t* count, int32_t id) {
    if (ids == nullptr) return;
    auto* entries = static_cast<int32_t*>(HandleData(ids));
    for (int32_t i = 0; i < *count; ++i) {
        if (entries[i] != id) continue;
        // The source comes first, then the destination. The two ranges overlap when more than one
        // entry follows the removed one.
        MoveBytes(entries + i + 1, entries + i, (*count - i - 1) * static_cast<int32_t>(sizeof(int32_t)));
        --*count;
        ResizeHandle(ids, *count * static_cast<int32_t>(sizeof(int32_t)));
        return;
    }
}

}  // namespace

// Builds a Pascal string, so text must have room for 256 bytes: the length byte and up to 255
// characters. The parts are the card's ID, the failure text, the quoted stack name and, after a
// return, the reason for the code.
void ComposeCardSaveFailureText(ObjectHandle card, intptr_t code, uint8_t* text) {
    // The buffer starts as an empty Pascal string, so a stack that is gone gives a pair of quotes
    // with nothing between them.
    uint8_t name[256] = {};
    ObjectHandle stack = OpenStackByNumber(HeaderOf(card)->stackNumber);
    if (IsLiveObject(stack)) Send(stack, msgGetName, name);
    text[0] = 0;
    AppendCToPascal(reinterpret_cast<const char*>(kCardIdText), text);
    AppendIntegerToPascal(HeaderOf(card)->id, text, 255);
    AppendCToPascal(reinterpret_cast<const char*>(kCannotSaveText), text);
    AppendCharToPascal('"', text, 255);
    AppendPascal(name, text, 255);
    AppendCharToPascal('"', text, 255);
    AppendCharToPascal('\r', text, 255);
    AppendSaveFailureReason(code, text);
}

// (block, position): answers the bytes consumed.
QRV_STACK_METHOD(CardSetRecord) {
    ObjectHandle card = Self(receiver);
    auto block = reinterpret_cast<Handle>(a1);
    auto position = static_cast<int32_t>(a2);
    if (block == nullptr || position < 0) return 0;
    // The state marks the card as being read while its chunks arrive. Each way out below this line
    // has to set it back to 0.
    PartOf(card)->loadState = kPartLoading;
    int32_t at = position;
    ObjectHandle stack = StackOfCard(card);
    Handle savedBlock = gEmbeddedBlock;
    int32_t savedStart = gEmbeddedStart;
    gEmbeddedBlock = nullptr;
    gEmbeddedStart = -1;
    if (!IsLiveObject(CardOf(card)->background) && KeepsBackgroundsInCards(stack)) {
        // This background is made only to find out how long the embedded record is, and is
        // disposed at once. The one the card keeps is made in ReadCardInfo, where the card's
        // background ID is known and an existing background can be found first.
        ObjectHandle passing = NewBackgroundObject(stack, static_cast<int32_t>(CardOf(card)->backgroundID));
        if (passing != nullptr) {
            intptr_t read = Send(passing, msgSetRecord, block, position);
            Send(passing, msgDispose);
            if (read < 0) {
                PartOf(card)->loadState = 0;
                gEmbeddedBlock = savedBlock;
                gEmbeddedStart = savedStart;
                return read;
            }
            // The start of the embedded record is left for ReadCardInfo, which may have to read
            // the same bytes a second time.
            gEmbeddedBlock = block;
            gEmbeddedStart = position;
            // The card's own record begins behind the background's. With position 100 and a
            // background of 500 bytes it is looked for at 600, or behind the closing header if one
            // is there.
            at += static_cast<int32_t>(read);
            // The empty 'BKGD' chunk that closes the background's part.
            if (static_cast<int64_t>(at) + kChunkHeaderSize <= HandleSize(block) &&
                ReadBe32(static_cast<const uint8_t*>(HandleData(block)) + at) == kTagEmbeddedBackground) {
                at += kChunkHeaderSize;
            }
        }
    }
    intptr_t read = ReadPartRecord(card, block, at);
    // The outer values come back before the result is tested, so a failed read cannot leave a
    // reference to this block behind.
    gEmbeddedBlock = savedBlock;
    gEmbeddedStart = savedStart;
    PartOf(card)->loadState = 0;
    if (read < 0) return read;
    // Slot 0 must hold a layer even when the record has no picture chunk, so an empty bitmap layer
    // of the card's size is put there. Its changed flag is cleared because making it is no edit.
    if (!IsLiveObject(CardLayers(card)[0])) {
        ObjectHandle layer = NewPictureLayer(kBitmapClassCode, card, RectViewOf(card)->bounds);
        if (layer != nullptr) {
            LinkLayer(card, layer);
            Send(layer, msgSetDataChanged, 0);
            CardLayers(card)[0] = layer;
        }
    }
    // The answer covers the background's part too. With position 100, the card's part starting at
    // 620 and 300 bytes read there, it is 820.
    return at - position + read;
}

// (measure-only flag, block, position, mode).
QRV_STACK_METHOD(CardGetRecord) {
    ObjectHandle card = Self(receiver);
    bool measureOnly = a1 != 0;
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    int32_t at = position;
    ObjectHandle stack = StackOfCard(card);
    ObjectHandle background = CardOf(card)->background;
    if (stack != nullptr && StackOf(stack)->backgroundsInCards != 0 && IsLiveObject(background)) {
        // The background writes or measures itself at the current place, and the position moves on
        // by its answer. The card's part has to come after it, as CardSetRecord reads them in this
        // order.
        at += static_cast<int32_t>(Send(background, msgGetRecord, a1, a2, at, 0));
        if (!measureOnly) {
            if (!ReservePartBlock(block, static_cast<int64_t>(at) + kChunkHeaderSize)) return 0;
            auto* header = static_cast<uint8_t*>(HandleData(block)) + at;
            WriteBe32(header, kTagEmbeddedBackground);
            // The size is 0 because this chunk is only a header: it marks where the background's
            // part ends, and CardSetRecord steps over it.
            WriteBe32(header + 4, 0);
            WriteBe32(header + 8, kChunkVersion);
        }
        // The header is counted when measuring too, so that the measured size equals the size
        // written.
        at += kChunkHeaderSize;
    }
    return at - position + WritePartRecord(card, measureOnly, block, at, a4);
}

// (tag, block, position, length, version).
QRV_STACK_METHOD(CardSetChunk) {
    ObjectHandle card = Self(receiver);
    intptr_t base = SendToPartBase(card, msgSetChunk, a1, a2, a3, a4, a5);
    // The part base sees each chunk first. Whatever it answers other than 0, bytes taken or a
    // refusal, is final; 0 leaves the chunk to the card.
    if (base != 0) return base;
    auto tag = static_cast<uint32_t>(a1);
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    auto length = static_cast<int32_t>(a4);
    if (tag == kTagInfo) {
        // A longer chunk is accepted: the first 28 bytes are used and the whole length is reported
        // as consumed.
        if (length < kCardInfoBytes) return kChunkRefused;
        uint8_t info[kCardInfoBytes];
        // The fields are copied out first because ReadCardInfo sends messages, one of which can
        // read this same block again, and a pointer into the block might not stay valid through
        // them.
        std::memcpy(info, static_cast<const uint8_t*>(HandleData(block)) + position, sizeof info);
        ReadCardInfo(card, info);
        return length;
    }
    if (tag == kTagCardObjects) return ReadObjectBlock(card, block, position, length);
    if (tag == kTagBackgroundObjects) {
        // The records are kept unread as one copy. WriteBackgroundData gives them back as they are
        // unless the background is bound to this card with its objects built.
        Handle copy = CopyBlockBytes(block, position, length);
        if (copy == nullptr) return kChunkRefused;
        // The old data is freed only once the new copy exists, so a refusal leaves the card's data
        // untouched.
        if (CardOf(card)->backgroundObjectData != nullptr) FreeHandle(CardOf(card)->backgroundObjectData);
        CardOf(card)->backgroundObjectData = copy;
        return length;
    }
    if (IsPictureClass(tag)) {
        ObjectHandle layer = CardLayers(card)[0];
        bool read = ReadPictureLayerChunk(card, &layer, tag, block, position, length);
        // The reader is given the address of the handle and can change the layer, so the slot is
        // updated even when the read fails.
        CardLayers(card)[0] = layer;
        if (!read) return kChunkRefused;
        LinkLayer(card, layer);
        CardOf(card)->pictureStored = 1;
        return length;
    }
    return 0;
}

// (tag, measure-only flag, block, position, version pointer).
QRV_STACK_METHOD(CardGetChunk) {
    ObjectHandle card = Self(receiver);
    auto tag = static_cast<uint32_t>(a1);
    bool measureOnly = a2 != 0;
    auto block = reinterpret_cast<Handle>(a3);
    auto base = static_cast<int32_t>(SendToPartBase(card, msgGetChunk, a1, a2, a3, a4, a5));
    // The card's data starts behind whatever the part base wrote for the same tag, and the base's
    // bytes are part of each answer below.
    int32_t at = static_cast<int32_t>(a4) + base;
    if (tag == kTagInfo) return base + WriteCardInfo(card, measureOnly, block, at);
    if (tag == kTagCardObjects) return base + WriteObjectBlock(card, measureOnly, block, at);
    if (tag == kTagBackgroundObjects) return base + WriteBackgroundData(card, measureOnly, block, at);
    ObjectHandle layer = CardLayers(card)[0];
    // Only the tag of the layer's own class yields a stream. A bitmap layer asked for the 'MPEG'
    // chunk adds nothing to the base's bytes.
    if (IsPictureClass(tag) && IsLiveObject(layer) && ClassIdOf(layer) == tag) {
        if (!PictureLayerToBeStored(layer, CardOf(card)->pictureStored)) return base;
        intptr_t size = Send(layer, msgWriteObjectStream, measureOnly, block, at);
        // A measuring pass must not set the mark, since nothing has been stored by it.
        if (!measureOnly && size > 0) CardOf(card)->pictureStored = 1;
        return base + (size > 0 ? size : 0);
    }
    return base;
}

// Appends the tags of the chunks the card can write, starting at index a2, and answers how many
// were added. If a2 is 2 and the base adds one, the card's two tags go to 3 and 4, the layer's
// class to 5, and the answer is 4. The array must have room for them.
QRV_STACK_METHOD(CardGetChunkTags) {
    ObjectHandle card = Self(receiver);
    auto* tags = reinterpret_cast<uint32_t*>(a1);
    if (tags == nullptr) return 0;
    intptr_t at = a2 + SendToPartBase(card, msgGetChunkTags, a1, a2, a3);
    tags[at++] = kTagCardObjects;
    tags[at++] = kTagBackgroundObjects;
    ObjectHandle layer = CardLayers(card)[0];
    if (IsLiveObject(layer)) tags[at++] = ClassIdOf(layer);
    return at - a2;
}

// (store or null, descriptor or null).
QRV_STACK_METHOD(CardOpen) {
    ObjectHandle card = Self(receiver);
    // A card that already has its record reference counts as opened, and the store passed in is
    // then ignored.
    if (PartOf(card)->recordRef != nullptr) return 0;
    auto store = reinterpret_cast<RecordStoreHandle>(a1);
    if (store == nullptr) {
        ObjectHandle stack = StackOfCard(card);
        if (stack == nullptr || StackOf(stack)->hasRecord == 0) return kStackNoRecord;
        if (StackOf(stack)->fileOpen == 0) {
            // Opening the stack's file is what provides the store read below, so a failure ends
            // the open before the store is used.
            intptr_t opened = Send(stack, msgOpen);
            if (opened != 0) return opened;
        }
        store = StackOf(stack)->store;
    }
    return SendToPartBase(card, msgOpen, reinterpret_cast<intptr_t>(store), a2);
}

// (store or null, descriptor or null).
QRV_STACK_METHOD(CardLoad) {
    ObjectHandle card = Self(receiver);
    if (PartOf(card)->recordRef == nullptr) {
        intptr_t opened = Send(card, msgOpen, a1, a2);
        if (opened != 0) return opened;
    }
    RecordRefHandle ref = PartOf(card)->recordRef;
    if (ref == nullptr) return kStackNoRecord;
    Handle buffer = nullptr;
    ErrorCode code = RecordRead(ref, &buffer);
    int32_t capacity = 0;
    int32_t start = 0;
    uint32_t type = 0;
    if (code == kNoError) RecordBufferInfo(buffer, &capacity, &start, &type);
    // The record must be of the card class. A buffer was handed over only if the read succeeded,
    // so only then is it released, and the card is closed in both cases.
    if (code != kNoError || type != kCardClassCode) {
        if (code == kNoError) RecordRelease(ref, buffer);
        Send(card, msgClose);
        return kStackNotStackRecord;
    }
    // Here 0 means success, unlike msgSetRecord, which answers a number of bytes.
    intptr_t read = ReadPartRecordBuffer(card, buffer, start);
    if (read != 0) return read;
    // A card is of no use without its background, so a record that was read without one still
    // counts as a failed load.
    if (!IsLiveObject(CardOf(card)->background)) return kStackNoRecord;
    // What was just read is what the record holds.
    Send(card, msgSetModified, 0);
    return 0;
}

// (stack store): writes the record, adding it when the store has none.
QRV_STACK_METHOD(CardStoreRecord) {
    ObjectHandle card = Self(receiver);
    // CardDeleteRecord leaves both of these values behind, so a card on its way out is not written
    // back as a new record. The answer is 0, as after a good store.
    if (CardOf(card)->number == 0 || HeaderOf(card)->stackNumber == kNoStackNumber) return 0;
    return StorePartRecord(card, kCardClassCode, reinterpret_cast<RecordStoreHandle>(a1));
}

// Saves a modified card into its stack, opening the file for the purpose if needed and closing it
// again. The answer 0 also covers the cases with nothing to do: an unmodified card, a read-only
// stack, or one that keeps backgrounds inside card records.
QRV_STACK_METHOD(CardSaveToStack) {
    ObjectHandle card = Self(receiver);
    if (HeaderOf(card)->stackNumber == kNoStackNumber || CardOf(card)->number == 0) return 0;
    if (Send(card, msgGetModified) == 0) return 0;
    ObjectHandle stack = StackOfCard(card);
    if (stack == nullptr || StackOf(stack)->fileReference.readOnly != 0 || StackOf(stack)->backgroundsInCards != 0) {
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
        // The use count keeps the card from being disposed while its own store message is still
        // running.
        BeginObjectUse(card);
        code = Send(card, msgStoreRecord, StackOf(stack)->store);
        // The use ends without the deferred disposal it may have met: the
        // disposal is the caller's.
        --HeaderOf(card)->useCount;
    }
    if (code == 0) {
        Send(card, msgSetModified, 0);
        CardOf(card)->saveFailed = 0;
    } else {
        // The card stays modified and in use until a save succeeds.
        CardOf(card)->saveFailed = 1;
        ReportCardSaveFailure(card, code);
    }
    if (openedHere && IsLiveObject(stack)) {
        // Closing here leaves the other open parts alone; they are saved
        // when the stack closes for good. The card lets go of its record,
        // whose store goes, and finds it again when next stored.
        Send(card, msgClose);
        // The card has closed its record before the store it belongs to goes. The cleared store
        // and open flag then make CardOpen open the file afresh the next time.
        StoreClose(StackOf(stack)->store);
        StackOf(stack)->store = nullptr;
        StackOf(stack)->fileOpen = 0;
    }
    return code;
}

// (stack store): the record goes, the card leaves its stack's and its
// background's lists and disposes itself.
QRV_STACK_METHOD(CardDeleteRecord) {
    ObjectHandle card = Self(receiver);
    ObjectHandle stack = StackOfCard(card);
    if (stack == nullptr || StackOf(stack)->fileOpen == 0) return kPartNotAttached;
    intptr_t store = a1 != 0 ? a1 : reinterpret_cast<intptr_t>(StackOf(stack)->store);
    // The record goes first. If that fails, the lists, the numbers and the card itself are still
    // as they were.
    intptr_t code = SendToPartBase(card, msgDeleteRecord, store);
    if (code != 0) return code;
    const int32_t number = CardOf(card)->number;
    const int32_t inBackground = CardOf(card)->numberInBackground;
    for (int32_t slot = 0; slot < OpenCardSlotCount(); ++slot) {
        ObjectHandle other = OpenCardBySlot(slot);
        if (other == nullptr || other == card || !IsLiveObject(other)) continue;
        if (HeaderOf(other)->stackNumber != HeaderOf(card)->stackNumber) continue;
        // Open cards behind the deleted one move up by one. With card 4 deleted, open cards 3, 5
        // and 6 become 3, 4 and 5; the number in the background follows the same rule among cards
        // of that background.
        if (CardOf(other)->number > number) --CardOf(other)->number;
        if (CardOf(other)->backgroundID == CardOf(card)->backgroundID && CardOf(other)->numberInBackground > inBackground) {
            --CardOf(other)->numberInBackground;
        }
    }
    // The ID and the background are held in locals because both are needed after the card has
    // disposed itself.
    const int32_t id = HeaderOf(card)->id;
    RemoveId(StackOf(stack)->cardIDs, &StackOf(stack)->cardCount, id);
    Send(stack, msgMarkModified);
    Send(stack, msgSetPartChanged, 1);
    ObjectHandle background = CardOf(card)->background;
    if (IsLiveObject(background)) {
        RemoveId(BackgroundOf(background)->cardIDs, &BackgroundOf(background)->cardCount, id);
        Send(background, msgMarkModified);
        Send(background, msgSetPartChanged, 1);
    }
    // These two values must be set before the disposal: with them, a save or store sent to the
    // card on its way out does nothing.
    CardOf(card)->number = 0;
    HeaderOf(card)->stackNumber = kNoStackNumber;
    Send(card, msgDispose);
    if (!IsLiveObject(background)) return 0;
    // A background whose last card has gone is deleted as well, and its result becomes the answer.
    if (BackgroundOf(background)->cardCount == 0) return Send(background, msgDeleteRecord, store);
    // The background's objects were bound to the deleted card. Clearing the binding and the object
    // IDs keeps a dead card's ID from being taken for the current one.
    if (BackgroundOf(background)->boundCardID == id) {
        BackgroundOf(background)->boundCardID = 0;
        for (int32_t i = 1; i <= BackgroundOf(background)->objectCount; ++i) {
            ObjectHandle object = BackgroundLayers(background)[i];
            if (IsLiveObject(object)) HeaderOf(object)->id = 0;
        }
    }
    return 0;
}
