// stack/card_object_storage.cpp: the card objects inside card and
// background records, made when first asked for; background objects bound
// to one card at a time; and the lookup of parts by number, ID, name and
// position. One object record:
//   OFFSET  SIZE  FIELD
//      0      4   class code ('+DEF' writes the one it keeps)
//      4      4   record length: 16 + the chunks, rounded up to 16
//      8      4   version 0x01000000
//     12      4   the object's ID
//     16    ...   the object's chunks, then zero bytes to the length
// Numbers are big-endian.
#include <cstring>

#include "core/numbers/random.h"
#include "stack/stack_internal.h"

namespace {

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// Clears the low four bits after adding 15, so a multiple of 16 stays as it is: 32 gives 32 and 33
// gives 48.
int32_t RoundUp16(int32_t n) { return (n + 15) & ~15; }

// The length of the record at offset when it is one to step by: at least
// a header, a multiple of 16 and within the limit; else 0.
int32_t SteppableLength(Handle block, int32_t offset, int64_t limit) {
    // The sum is taken in 64 bits, so an offset near the top of the int32 range cannot wrap to a
    // negative number and pass the test.
    if (block == nullptr || offset < 0 || offset + static_cast<int64_t>(kObjectRecordHeaderBytes) > limit) return 0;
    uint32_t length = ReadBe32(static_cast<const uint8_t*>(HandleData(block)) + offset + 4);
    // The length stays unsigned here, so a value with its top bit set counts as huge and fails the
    // limit test. The minimum of one header matters to the loops that step by this result: a zero
    // length would keep them at the same record for ever.
    if (length < static_cast<uint32_t>(kObjectRecordHeaderBytes) || length % 16 != 0 || offset + static_cast<int64_t>(length) > limit) {
        return 0;
    }
    return static_cast<int32_t>(length);
}

ObjectHandle NewEmptyPlaceholder() {
    ObjectHandle object = NewObject(kPlaceholderObjectClassCode);
    return object;
}

// A live background without a layers handle also counts as none, so callers can index the
// background's layers after a plain null test.
ObjectHandle BackgroundOfCard(ObjectHandle card) {
    ObjectHandle background = CardOf(card)->background;
    return IsLiveObject(background) && BackgroundOf(background)->layers != nullptr ? background : nullptr;
}

bool StackHasRecord(ObjectHandle card) {
    ObjectHandle stack = OpenStackByNumber(HeaderOf(card)->stackNumber);
    return IsLiveObject(stack) && StackOf(stack)->hasRecord != 0;
}

// Links an object to the card it now serves.
void AttachToCard(ObjectHandle object, ObjectHandle card) {
    EventHandlerOf(object)->active = EventHandlerOf(card)->active;
    EventHandlerOf(object)->owner = card;
    EventHandlerOf(object)->nextHandler = card;
    HeaderOf(object)->stackNumber = HeaderOf(card)->stackNumber;
    // The header's id field holds the ID of the card whose data the object carries, while the
    // object's own ID is in objectNumber. The rebinding code compares this field with the card's
    // ID to decide whether the object's data must be loaded again, so it has to be set after that
    // data is read.
    HeaderOf(object)->id = HeaderOf(card)->id;
}

// FillEntries calls this after the record and the card data have been read, so the changes made by
// reading do not leave a new object marked as changed.
void ClearNewObjectFlags(ObjectHandle object) {
    Send(object, msgSetDataChanged, 0);
    Send(object, msgSetPartChanged, 0);
    HeaderOf(object)->modified = 0;
}

// Walks the layer's empty entries from first to count over the block from
// offset to offset + length; the layer sign is -1 on the card layer.
void FillEntries(ObjectHandle card, Handle layers, int32_t first, int32_t count, Handle block, int32_t offset,
                 int32_t length, int sign, Handle cardData) {
    const int64_t limit = block != nullptr ? static_cast<int64_t>(offset) + length : 0;
    int32_t at = offset;
    bool left = block != nullptr;
    for (int32_t i = first; i <= count; ++i) {
        // A filled entry is passed over without stepping in the block, so records go to the empty
        // entries in order, whatever their IDs. With entries 1 and 3 empty, the first record goes
        // to entry 1 and the second to entry 3.
        if (static_cast<ObjectHandle*>(HandleData(layers))[i] != nullptr) continue;
        ObjectHandle object = nullptr;
        if (left) {
            // A length that cannot be stepped by ends the reading for good, as the start of the
            // next record is then unknown. The remaining empty entries get placeholders.
            int32_t step = SteppableLength(block, at, limit);
            if (step == 0) {
                left = false;
            } else {
                // A record that fails to load still takes up its entry, as a placeholder, and the
                // offset still moves past it. The records after it therefore keep their places in
                // the layer.
                if (ReadObjectRecord(block, at, &object) != 0) object = nullptr;
                at += step;
                if (at >= limit) left = false;
            }
        }
        if (object != nullptr) {
            // Records store the ID without a sign, so the layer's sign is put back here: ID 5
            // becomes -5 on the card layer and stays 5 on the background.
            HeaderOf(object)->objectNumber = static_cast<int16_t>(sign * HeaderOf(object)->objectNumber);
            // Background objects carry contents that differ from card to card, so the card's own
            // data is laid over the background record. It is looked up by the object number set
            // just above.
            if (sign > 0) ReadObjectCardData(object, cardData, 0);
        } else {
            object = NewEmptyPlaceholder();
            if (object == nullptr) continue;
            // A placeholder with no record behind it takes its position in the layer as its
            // number, with the layer's sign.
            HeaderOf(object)->objectNumber = static_cast<int16_t>(sign * i);
        }
        ClearNewObjectFlags(object);
        AttachToCard(object, card);
        static_cast<ObjectHandle*>(HandleData(layers))[i] = object;
    }
}

// Both ends of the range are included, and a missing layers handle counts as having nothing to
// fill.
bool HasEmptyEntry(Handle layers, int32_t first, int32_t count) {
    if (layers == nullptr) return false;
    for (int32_t i = first; i <= count; ++i) {
        if (static_cast<ObjectHandle*>(HandleData(layers))[i] == nullptr) return true;
    }
    return false;
}

}  // namespace

// Returns the record's full padded length, or 0 when the object is not live or has nothing to
// write. When measuring, the block is not touched by this function and may be null. When writing,
// the object puts its chunks after the space left for the header, and the header is filled in once
// their size is known.
int32_t WriteObjectRecord(ObjectHandle object, bool measureOnly, Handle block, int32_t offset, intptr_t mode) {
    if (!IsLiveObject(object)) return 0;
    auto chunks = static_cast<int32_t>(
        Send(object, msgGetRecord, measureOnly ? 1 : 0, block, offset + kObjectRecordHeaderBytes, mode));
    if (chunks <= 0) return 0;
    // With 21 bytes of chunks the record is 16 + 21 = 37, rounded up to 48, and the last 11 bytes
    // are zeroed below.
    int32_t length = RoundUp16(kObjectRecordHeaderBytes + chunks);
    if (measureOnly) return length;
    // The padded length can reach past the last byte the object wrote, so room for it is secured
    // before the header and padding go in. The pointer into the block is taken after this call
    // because growing a block can move it.
    if (!ReservePartBlock(block, static_cast<int64_t>(offset) + length)) return 0;
    uint32_t classCode = ClassIdOf(object);
    // A placeholder standing in for an unknown class writes the class code it was read with, so
    // that code survives a read and a write.
    if (classCode == kPlaceholderObjectClassCode && PlaceholderOf(object)->keptClassCode != 0) {
        classCode = PlaceholderOf(object)->keptClassCode;
    }
    auto* at = static_cast<uint8_t*>(HandleData(block)) + offset;
    WriteBe32(at, classCode);
    WriteBe32(at + 4, static_cast<uint32_t>(length));
    WriteBe32(at + 8, kObjectRecordVersion);
    int16_t number = HeaderOf(object)->objectNumber;
    // The sign tells the layers apart in memory and is dropped in the record; FillEntries restores
    // it.
    WriteBe32(at + 12, static_cast<uint32_t>(number < 0 ? -number : number));
    int32_t end = kObjectRecordHeaderBytes + chunks;
    if (length > end) FillBytes(at + end, length - end, 0);
    return length;
}

// Answers 0 on success and 1 on failure. A null block is a success with a null object, so callers
// must test the object as well as the answer. On failure the object stays null and whatever was
// made is disposed of.
int32_t ReadObjectRecord(Handle block, int32_t offset, ObjectHandle* object) {
    *object = nullptr;
    if (block == nullptr) return 0;
    int32_t length = SteppableLength(block, offset, HandleSize(block));
    if (length == 0) return 1;
    const auto* header = static_cast<const uint8_t*>(HandleData(block)) + offset;
    uint32_t classCode = ReadBe32(header);
    auto id = static_cast<int32_t>(ReadBe32(header + 12));
    // The chunks are read from a copy of the record alone, so that none
    // reads past the record's length.
    Handle record = CopyBlockBytes(block, offset, length);
    if (record == nullptr) return 1;
    bool known = LookUpClass(classCode) != nullptr;
    // The setting is changed for the one NewObject call and then put back, so that objects made
    // later are not affected. The new object stays locked while its record is read, until
    // EndUpdateLock below.
    uint8_t wasLocked = KeepNewObjectLocked();
    SetKeepNewObjectLocked(1);
    ObjectHandle made = NewObject(known ? classCode : kPlaceholderObjectClassCode);
    SetKeepNewObjectLocked(wasLocked);
    if (made == nullptr) {
        FreeHandle(record);
        return 1;
    }
    // The class code comes from the record and may name a class that is no card object. Such an
    // object is refused before its card object fields are used.
    if (!IsKindOf(made, kCardObjectClassCode)) {
        Send(made, msgDispose);
        FreeHandle(record);
        return 1;
    }
    if (!known) PlaceholderOf(made)->keptClassCode = classCode;
    // An ID outside 0 to kMaximumObjectId is stored as 0 and does not get cut down to some other
    // 16-bit number.
    HeaderOf(made)->objectNumber = static_cast<int16_t>(id > kMaximumObjectId || id < 0 ? 0 : id);
    intptr_t read = Send(made, msgSetRecord, record, kObjectRecordHeaderBytes);
    FreeHandle(record);
    Send(made, msgSetDataChanged, 0);
    EndUpdateLock(made);
    // A negative answer means the chunks could not be read; zero and above count as success.
    if (read < 0) {
        Send(made, msgDispose);
        return 1;
    }
    *object = made;
    return 0;
}

// Returns the offset of the record's chunks, just past its header, or -1. It stops at the first
// record it cannot step by, so a match beyond that point is not found. For a match at offset 48
// the answer is 64.
int32_t FindObjectRecord(Handle block, int32_t start, int32_t id) {
    if (block == nullptr || start < 0) return -1;
    const int64_t limit = HandleSize(block);
    int32_t at = start;
    for (;;) {
        int32_t length = SteppableLength(block, at, limit);
        if (length == 0) return -1;
        if (static_cast<int32_t>(ReadBe32(static_cast<const uint8_t*>(HandleData(block)) + at + 12)) == id) {
            return at + kObjectRecordHeaderBytes;
        }
        at += length;
    }
}

intptr_t ReadObjectCardData(ObjectHandle object, Handle block, int32_t start) {
    BeginUpdateLock(object);
    int16_t number = HeaderOf(object)->objectNumber;
    int32_t found = FindObjectRecord(block, start, number < 0 ? -number : number);
    intptr_t answer = 0;
    if (found >= 0) {
        // Within the record's length only.
        auto length = static_cast<int32_t>(ReadBe32(static_cast<const uint8_t*>(HandleData(block)) + found - 12));
        Handle record = CopyBlockBytes(block, found - kObjectRecordHeaderBytes, length);
        if (record != nullptr) {
            answer = Send(object, msgSetRecord, record, kObjectRecordHeaderBytes);
            FreeHandle(record);
        }
    } else if (CardObjectOf(object)->sharedData == 0) {
        answer = Send(object, msgSetRecord, 0, -1);
    }
    EndUpdateLock(object);
    return answer;
}

ObjectHandle ObjectFromRecordHandle(Handle record) {
    ObjectHandle object = nullptr;
    return ReadObjectRecord(record, 0, &object) == 0 ? object : nullptr;
}

void LoadPartObjects(ObjectHandle card) {
    if (CardOf(card)->layers == nullptr) return;
    const bool hasRecord = StackHasRecord(card);
    const int32_t first = hasRecord ? 1 : 0;
    CardPartObject* fields = CardOf(card);
    // A stack without a record has no block to read, but its empty entries must still be filled,
    // so they get placeholders.
    if (fields->rawObjectData != nullptr || !hasRecord) {
        if (HasEmptyEntry(fields->layers, first < 1 ? 1 : first, fields->objectCount)) {
            FillEntries(card, fields->layers, first < 1 ? 1 : first, fields->objectCount, fields->rawObjectData,
                        fields->rawObjectOffset, fields->rawObjectLength, -1, nullptr);
        }
        fields = CardOf(card);
        // The raw block is used once. After its records have become objects, the objects hold the
        // data, and the cleared field keeps later calls from reading the block again.
        if (fields->rawObjectData != nullptr) FreeHandle(fields->rawObjectData);
        fields->rawObjectData = nullptr;
    }
    ObjectHandle background = BackgroundOfCard(card);
    if (background == nullptr) return;
    // Nothing is left to do when the block has been used up and the entries are filled, which
    // makes repeated calls cheap.
    if (BackgroundOf(background)->rawObjectData == nullptr && hasRecord &&
        !HasEmptyEntry(BackgroundOf(background)->layers, 1, BackgroundOf(background)->objectCount)) {
        return;
    }
    const BackgroundObject* from = BackgroundOf(background);
    // The background's block is a handle of its own holding the chunk's
    // content: its count first.
    Handle block = from->rawObjectData;
    // The four bytes of the count are skipped and taken off the length as well, so the end stays
    // the same: offset 0 with length 100 becomes offset 4 with length 96.
    int32_t offset = from->rawObjectOffset + 4;
    int32_t length = from->rawObjectLength - 4;
    if (block == nullptr) length = 0;
    FillEntries(card, from->layers, 1, from->objectCount, block, offset, length, 1, CardOf(card)->backgroundObjectData);
    BackgroundObject* into = BackgroundOf(background);
    if (into->rawObjectData != nullptr) FreeHandle(into->rawObjectData);
    into->rawObjectData = nullptr;
    into->boundCardID = HeaderOf(card)->id;
}

void LoadBackgroundPartCardData(ObjectHandle object, ObjectHandle card) {
    // A matching ID means the object already carries this card's data, and reading it again would
    // replace changes made since.
    if (!StackHasRecord(card) || HeaderOf(object)->id == HeaderOf(card)->id) return;
    if (CardObjectOf(object)->sharedData == 0) {
        // No change notice reaches the card the object leaves.
        ObjectHandle owner = EventHandlerOf(object)->owner;
        EventHandlerOf(object)->owner = nullptr;
        if (HeaderOf(object)->objectNumber > 0) {
            ReadObjectCardData(object, CardOf(card)->backgroundObjectData, 0);
        } else {
            ReadObjectCardData(object, CardOf(card)->rawObjectData, CardOf(card)->rawObjectOffset);
        }
        EventHandlerOf(object)->owner = owner;
    }
    // Objects with shared data get the new ID too, though nothing was read for them, so the next
    // call for this card returns at once.
    HeaderOf(object)->id = HeaderOf(card)->id;
}

// Moves the background's objects from the card they served to this one. Their per-card contents
// are first written back to the earlier card, if it is open, because loading the new card's data
// overwrites them.
void RebindBackgroundParts(ObjectHandle card) {
    ObjectHandle background = BackgroundOfCard(card);
    if (background == nullptr) return;
    const int32_t count = BackgroundOf(background)->objectCount;
    const int32_t bound = BackgroundOf(background)->boundCardID;
    if (bound != 0 && bound != HeaderOf(card)->id && StackHasRecord(card) && count > 0) {
        ObjectHandle first = BackgroundLayers(background)[1];
        // The earlier card is found through the ID in the first background object. It is looked up
        // among the open cards, and when it is not there the write-back is skipped.
        ObjectHandle previous = IsLiveObject(first) ? FindOpenCard(HeaderOf(card)->stackNumber, HeaderOf(first)->id) : nullptr;
        if (previous != nullptr) {
            // The count is raised while messages are sent and records written on the card's
            // behalf, and lowered again below.
            ++HeaderOf(previous)->useCount;
            for (int32_t i = 1; i <= count; ++i) {
                ObjectHandle object = BackgroundLayers(background)[i];
                // One changed object whose data is not shared is enough to mark the earlier card
                // as modified.
                if (IsLiveObject(object) && Send(object, msgGetSharedData) == 0 && Send(object, msgGetModified) != 0) {
                    Send(previous, msgMarkModified);
                }
            }
            int32_t total = 0;
            for (int32_t i = 1; i <= count; ++i) {
                // A measuring pass gives the block's size and a second pass fills it. Both must
                // use the same mode for the sizes to agree: records of 32 and 48 bytes need 80,
                // with the second one at offset 32.
                total += WriteObjectRecord(BackgroundLayers(background)[i], true, nullptr, 0, kRecordModeCardData);
            }
            Handle data = CardOf(previous)->backgroundObjectData;
            // With no per-card data at all, the card holds no block instead of an empty one.
            if (total == 0) {
                if (data != nullptr) FreeHandle(data);
                CardOf(previous)->backgroundObjectData = nullptr;
            } else {
                if (data == nullptr) {
                    data = AllocateHandle(total);
                } else if (ResizeHandle(data, total) != 0) {
                    data = nullptr;
                }
                if (data != nullptr) {
                    CardOf(previous)->backgroundObjectData = data;
                    int32_t at = 0;
                    for (int32_t i = 1; i <= count; ++i) {
                        at += WriteObjectRecord(BackgroundLayers(background)[i], false, data, at, kRecordModeCardData);
                    }
                }
            }
            --HeaderOf(previous)->useCount;
        }
    }
    BackgroundOf(background)->boundCardID = HeaderOf(card)->id;
    for (int32_t i = 1; i <= count; ++i) {
        ObjectHandle object = BackgroundLayers(background)[i];
        if (!IsLiveObject(object) || HeaderOf(object)->id == HeaderOf(card)->id) continue;
        // The data must be loaded before the object is attached. Attaching sets the object's ID to
        // the card's, and the load would then take the object as up to date and return.
        LoadBackgroundPartCardData(object, card);
        AttachToCard(object, card);
    }
}

void LoadAllPartObjects(ObjectHandle card) {
    LoadPartObjects(card);
    RebindBackgroundParts(card);
}

// The number is a position in the layer, not an object ID, and 0 stands for the picture layer.
// Objects are made at the first request that meets an empty entry.
ObjectHandle GetCardPart(ObjectHandle card, int32_t n) {
    if (n < 0 || n > CardOf(card)->objectCount) return nullptr;
    if (n == 0) return CardPictureLayer(card);
    if (CardLayers(card)[n] == nullptr) LoadPartObjects(card);
    return CardLayers(card)[n];
}

ObjectHandle GetBackgroundPart(ObjectHandle card, int32_t n) {
    ObjectHandle background = BackgroundOfCard(card);
    if (background == nullptr || n < 0 || n > BackgroundOf(background)->objectCount) return nullptr;
    if (n == 0) return BackgroundPictureLayer(background);
    if (BackgroundLayers(background)[n] == nullptr) LoadPartObjects(card);
    ObjectHandle object = BackgroundLayers(background)[n];
    if (n > 0 && IsLiveObject(object)) {
        // Rebinding comes before the links are set, so the contents are this card's by the time
        // the object is handed out. The links are set even when the IDs match, since rebinding
        // passes over such objects.
        if (HeaderOf(object)->id != HeaderOf(card)->id) RebindBackgroundParts(card);
        EventHandlerOf(object)->active = EventHandlerOf(card)->active;
        EventHandlerOf(object)->owner = card;
        EventHandlerOf(object)->nextHandler = card;
    }
    return object;
}

ObjectHandle FindPart(ObjectHandle card, bool cardLayer, uint32_t classCode, int16_t kind, int32_t value,
                      const uint8_t* name) {
    LoadPartObjects(card);
    ObjectHandle background = BackgroundOfCard(card);
    if (!cardLayer && background == nullptr) return nullptr;
    const int32_t count = cardLayer ? CardOf(card)->objectCount : BackgroundOf(background)->objectCount;
    // Looks the entry up through the layers at each call, so no pointer into them is held while
    // objects are tested.
    auto entry = [&](int32_t i) {
        return cardLayer ? CardLayers(card)[i] : BackgroundLayers(background)[i];
    };
    // The picture layer's number, with either sign, is turned into a request for position 0 of the
    // chosen layer, with no class to match.
    if (kind == kFindPartById && (value == kPictureLayerNumber || value == -kPictureLayerNumber)) {
        kind = kFindPartByNumber;
        value = 0;
        classCode = 0;
    }
    ObjectHandle found = nullptr;
    // Without a class, the number is the position itself and needs no search. With a class, it
    // counts the matching objects in the loop below.
    if (kind == kFindPartByNumber && classCode == 0) {
        if (value < 0 || value > count) return nullptr;
        found = cardLayer ? GetCardPart(card, value) : GetBackgroundPart(card, value);
    } else if (kind >= kFindPartFirst && kind <= kFindPartAny) {
        int32_t n = CountParts(card, cardLayer, classCode);
        if (n == 0) return nullptr;
        // The middle is rounded down for an even count: 5 parts give 3, and 4 parts give 2.
        int32_t which = kind == kFindPartFirst ? 1 : kind == kFindPartLast ? n : kind == kFindPartMiddle ? (n + 1) / 2
                                                                                                      : RandomInRange(n);
        // Keeps the choice within 1 to n before it is used as a number.
        if (which < 1) which = 1;
        if (which > n) which = n;
        // First, last, middle and any become a search by number with the same class, so the call
        // goes one level deeper and no further.
        return FindPart(card, cardLayer, classCode, kFindPartByNumber, which, nullptr);
    } else {
        int32_t seen = 0;
        for (int32_t i = 1; i <= count && found == nullptr; ++i) {
            ObjectHandle object = entry(i);
            if (object == nullptr) return nullptr;
            if (classCode != 0 && !IsKindOf(object, classCode)) continue;
            if (kind == kFindPartById) {
                // The signs must agree too: an object of the card layer is found by its negative
                // number.
                if (HeaderOf(object)->objectNumber == value) found = object;
            } else if (kind == kFindPartByNumber) {
                // Counts matches of the class: if they are at entries 2, 5 and 6, the number 2
                // finds entry 5.
                if (++seen == value) found = object;
            } else if (kind == kFindPartByName) {
                if (name != nullptr && IsObjectNamed(object, name)) found = object;
            }
        }
    }
    // A background object found by the search may still carry another card's contents, so it is
    // rebound before the caller sees it.
    if (found != nullptr && !cardLayer && HeaderOf(found)->id != HeaderOf(card)->id) RebindBackgroundParts(card);
    return found;
}

int32_t CountParts(ObjectHandle card, bool cardLayer, uint32_t classCode) {
    LoadPartObjects(card);
    ObjectHandle background = BackgroundOfCard(card);
    if (!cardLayer && background == nullptr) return 0;
    const int32_t count = cardLayer ? CardOf(card)->objectCount : BackgroundOf(background)->objectCount;
    // Without a class the answer is the layer's entry count, placeholders included. With one, the
    // live objects of that class or a class derived from it are counted.
    if (classCode == 0) return count;
    int32_t n = 0;
    for (int32_t i = 1; i <= count; ++i) {
        ObjectHandle object = cardLayer ? CardLayers(card)[i] : BackgroundLayers(background)[i];
        if (IsLiveObject(object) && IsKindOf(object, classCode)) ++n;
    }
    return n;
}

// Cuts the links from background objects to a card, so none of them keeps pointing to it. Objects
// that now serve another card are left alone. No contents are written back here.
void ForgetCardInParts(ObjectHandle card) {
    ObjectHandle background = CardOf(card)->background;
    if (!IsLiveObject(background)) return;
    if (BackgroundOf(background)->layers != nullptr) {
        for (int32_t i = 1; i <= BackgroundOf(background)->objectCount; ++i) {
            ObjectHandle object = BackgroundLayers(background)[i];
            if (IsLiveObject(object) && EventHandlerOf(object)->owner == card) {
                EventHandlerOf(object)->owner = nullptr;
                EventHandlerOf(object)->nextHandler = nullptr;
                // Zero stands for no card, so the next rebinding sees a different ID, loads the
                // object's data and attaches it.
                HeaderOf(object)->id = 0;
            }
        }
    }
    if (BackgroundOf(background)->boundCardID == HeaderOf(card)->id) BackgroundOf(background)->boundCardID = 0;
}

// (class code or 0, object number).
QRV_STACK_METHOD(CardGetPartByID) {
    // Cut to 16 bits with its sign, like the stored object number: 65531 becomes -5, which is
    // object 5 of the card layer. The sign then picks the layer to search.
    auto number = static_cast<int32_t>(static_cast<int16_t>(a2));
    if (number == 0) return 0;
    return reinterpret_cast<intptr_t>(
        FindPart(Self(receiver), number < 0, static_cast<uint32_t>(a1), kFindPartById, number, nullptr));
}

// (layer code, class code or 0, n): layer code 2 is the background layer.
QRV_STACK_METHOD(CardGetPartByNumber) {
    auto n = static_cast<int32_t>(a3);
    // First is the choice for 0 and for negative values other than -1, -2 and -3.
    int16_t kind = kFindPartFirst;
    if (n > 0) {
        kind = kFindPartByNumber;
    } else if (n == -1) {
        kind = kFindPartLast;
    } else if (n == -2) {
        kind = kFindPartMiddle;
    } else if (n == -3) {
        kind = kFindPartAny;
    }
    return reinterpret_cast<intptr_t>(FindPart(Self(receiver), a1 != 2, static_cast<uint32_t>(a2), kind, n, nullptr));
}

// (layer code, class code or 0, name PascalString).
QRV_STACK_METHOD(CardGetPartByName) {
    return reinterpret_cast<intptr_t>(FindPart(Self(receiver), a1 != 2, static_cast<uint32_t>(a2), kFindPartByName, 0,
                                               reinterpret_cast<const uint8_t*>(a3)));
}

// (class code or 0, layer code).
QRV_STACK_METHOD(CardCountByClass) { return CountParts(Self(receiver), a2 != 2, static_cast<uint32_t>(a1)); }

// (object, same-class flag): its 1-based position in its layer, 0 when absent.
QRV_STACK_METHOD(CardGetNumberOf) {
    ObjectHandle card = Self(receiver);
    auto object = reinterpret_cast<ObjectHandle>(a1);
    if (!IsLiveObject(object)) return 0;
    LoadPartObjects(card);
    // The sign of the object's number tells which layer to search, so the caller does not name
    // one.
    bool cardLayer = HeaderOf(object)->objectNumber < 0;
    ObjectHandle background = BackgroundOfCard(card);
    if (!cardLayer && background == nullptr) return 0;
    const int32_t count = cardLayer ? CardOf(card)->objectCount : BackgroundOf(background)->objectCount;
    int32_t position = 0;
    for (int32_t i = 1; i <= count; ++i) {
        ObjectHandle entry = cardLayer ? CardLayers(card)[i] : BackgroundLayers(background)[i];
        if (!IsLiveObject(entry)) continue;
        // With the flag set, the class must be exactly the same, and a derived class does not
        // count. In a layer of button, field, button, the last has position 3 without the flag and
        // 2 with it.
        if (a2 != 0 && ClassIdOf(entry) != ClassIdOf(object)) continue;
        ++position;
        if (entry == object) return position;
    }
    return 0;
}
