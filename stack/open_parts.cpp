// stack/open_parts.cpp: the current card, background and stack, and the
// lookups that answer a background or a card by its stack number and ID or
// name: the current part, then the open ones, then the stack's file.
#include "core/sjis/sjis_text.h"
#include "stack/stack_internal.h"

namespace {

// These handles can outlast their objects. They are read through LiveOrNull or through a match
// that tests for a live object first, and ForgetCurrentPart clears them.
ObjectHandle gCurrentCard = nullptr;
ObjectHandle gCurrentBackground = nullptr;
ObjectHandle gCurrentStack = nullptr;
// While set, FindCardBy answers only cards that are already open and reads none from the store.
// FindBackgroundBy does not look at it.
bool gOpenOnlyLookup = false;

ObjectHandle LiveOrNull(ObjectHandle part) { return IsLiveObject(part) ? part : nullptr; }

bool HasIdentity(ObjectHandle part, int16_t stackNumber, int32_t id) {
    return IsLiveObject(part) && HeaderOf(part)->stackNumber == stackNumber && HeaderOf(part)->id == id;
}

bool HasName(ObjectHandle part, int16_t stackNumber, const uint8_t* name) {
    return IsLiveObject(part) && HeaderOf(part)->stackNumber == stackNumber && IsObjectNamedOrCut(part, name);
}

void MakeDescriptor(uint32_t type, int32_t id, const uint8_t* name, RecordDescriptor* descriptor) {
    InitRecordDescriptor(descriptor);
    descriptor->type = type;
    // A name takes precedence and the ID is then ignored. The name is lower-cased and cut to fit
    // the record's name field, so a hit in the store can still be a part whose full name differs.
    if (name != nullptr) {
        descriptor->kind = kFindByName;
        CopyLowerPascal(name, descriptor->name, kRecordNameFieldSize - 1);
    } else {
        descriptor->kind = kFindById;
        descriptor->id = static_cast<uint32_t>(id);
    }
}

// The open card or background of the stack with the ID other than except.
ObjectHandle OpenPartWithId(uint32_t type, int16_t stackNumber, int32_t id, ObjectHandle except) {
    // Any type other than the card class is searched among the open backgrounds.
    const bool cards = type == kCardClassCode;
    const int32_t count = cards ? OpenCardSlotCount() : OpenBackgroundSlotCount();
    for (int32_t slot = 0; slot < count; ++slot) {
        ObjectHandle part = cards ? OpenCardBySlot(slot) : OpenBackgroundBySlot(slot);
        // The exception is by handle, not by ID, so a second object standing for the same record
        // is still found.
        if (part != except && HasIdentity(part, stackNumber, id)) return part;
    }
    return nullptr;
}

// Reads the new part from the stack's store; a failure disposes it. The
// store keeps at most 63 characters of a name, so a part read by a longer
// name must bear the whole of it, else it is another part; a name of 63 may
// be a longer one cut.
ObjectHandle LoadPart(ObjectHandle stack, ObjectHandle part, uint32_t type, int32_t id, const uint8_t* name) {
    // Takes over the new object: it comes back filled, or it is disposed and null is answered. A
    // null from the constructor passes straight through, so callers need no test between the two
    // calls.
    if (part == nullptr) return nullptr;
    RecordDescriptor descriptor;
    MakeDescriptor(type, id, name, &descriptor);
    // The file is opened when needed. A failure to open it skips the load and falls through to the
    // disposal below.
    intptr_t code = StackOf(stack)->fileOpen != 0 ? 0 : Send(stack, msgOpen);
    if (code == 0) {
        // The part is marked in use for the length of the load, as SendWhileInUse does for its
        // target.
        code = SendWhileInUse(part, msgLoad, reinterpret_cast<intptr_t>(StackOf(stack)->store),
                              reinterpret_cast<intptr_t>(&descriptor));
    }
    // A record found by a name key not yet changed for an open part's
    // rename is that part, which no longer bears the name.
    if (code == 0 && IsLiveObject(part) && OpenPartWithId(type, HeaderOf(part)->stackNumber, HeaderOf(part)->id, part)) {
        code = kStackNoRecord;
    }
    if (code != 0 || !IsLiveObject(part) || (name != nullptr && !IsObjectNamedOrCut(part, name))) {
        // What was read of a record that failed is not the record: the part
        // goes without writing it back.
        if (IsLiveObject(part)) Send(part, msgSetModified, 0);
        if (IsLiveObject(part)) Send(part, msgDispose);
        return nullptr;
    }
    return part;
}

// With a name the ID is not compared, and without one the ID decides. The current background is
// tried first, then the open ones, and the store last, so a part already in memory is not read a
// second time.
ObjectHandle FindBackgroundBy(int16_t stackNumber, int32_t id, const uint8_t* name) {
    auto matches = [&](ObjectHandle part) {
        return name != nullptr ? HasName(part, stackNumber, name) : HasIdentity(part, stackNumber, id);
    };
    if (matches(gCurrentBackground)) return gCurrentBackground;
    for (int32_t slot = 0; slot < OpenBackgroundSlotCount(); ++slot) {
        ObjectHandle background = OpenBackgroundBySlot(slot);
        if (matches(background)) return background;
    }
    ObjectHandle stack = StackSlot(stackNumber);
    // When backgroundsInCards is set, no background is loaded from the store and only one already
    // open can be found.
    if (stack == nullptr || StackOf(stack)->hasRecord == 0 || StackOf(stack)->backgroundsInCards != 0) return nullptr;
    return LoadPart(stack, NewBackgroundObject(stack, id), kBackgroundClassCode, id, name);
}

ObjectHandle FindCardBy(int16_t stackNumber, int32_t id, const uint8_t* name) {
    auto matches = [&](ObjectHandle part) {
        return name != nullptr ? HasName(part, stackNumber, name) : HasIdentity(part, stackNumber, id);
    };
    ObjectHandle card = nullptr;
    if (matches(gCurrentCard)) card = gCurrentCard;
    // The null test in the loop condition skips the search when the current card matched and ends
    // it at the first hit.
    for (int32_t slot = 0; card == nullptr && slot < OpenCardSlotCount(); ++slot) {
        if (matches(OpenCardBySlot(slot))) card = OpenCardBySlot(slot);
    }
    if (card == nullptr) {
        // This comes before the stack is looked up, so an open-only search neither opens a file
        // nor makes a card object.
        if (gOpenOnlyLookup) return nullptr;
        ObjectHandle stack = StackSlot(stackNumber);
        if (stack == nullptr || StackOf(stack)->hasRecord == 0) return nullptr;
        card = LoadPart(stack, NewCard(stack, id), kCardClassCode, id, name);
        if (card == nullptr) return nullptr;
    }
    // Runs for cards that were already open as well as for those just loaded.
    CardCacheLoad(card);
    return card;
}

// The excluded part is recognised by handle and also by ID, so another object for the same record
// does not count as a rival. If the excluded part is null or no longer live, each part bearing the
// name counts.
bool IsOtherNamed(ObjectHandle part, int16_t stackNumber, const uint8_t* name, ObjectHandle excluded) {
    if (part == nullptr || part == excluded || !HasName(part, stackNumber, name)) return false;
    return !IsLiveObject(excluded) || HeaderOf(part)->id != HeaderOf(excluded)->id;
}

// Whether the store holds a record of the type with the name, other than
// the excluded part's own.
bool StoreHasName(ObjectHandle stack, uint32_t type, const uint8_t* name, ObjectHandle excluded) {
    // A stack with no record, or whose file will not open, has no stored names to clash with, so
    // the answer is that the name is free.
    if (StackOf(stack)->hasRecord == 0) return false;
    if (StackOf(stack)->fileOpen == 0 && Send(stack, msgOpen) != 0) return false;
    RecordDescriptor descriptor;
    MakeDescriptor(type, 0, name, &descriptor);
    RecordRefHandle ref = nullptr;
    Handle buffer = nullptr;
    if (RecordFind(StackOf(stack)->store, descriptor, &ref, &buffer) != kNoError) {
        // A failed find may still have handed back a reference, which has to be disposed here too.
        if (ref != nullptr) RecordRefDispose(ref);
        return false;
    }
    // The name counts as taken until the record proves otherwise. When no buffer comes back, or it
    // does not begin with a complete info chunk, the answer stays true.
    bool inUse = true;
    if (buffer != nullptr) {
        int32_t capacity = 0;
        int32_t start = 0;
        uint32_t recordType = 0;
        RecordBufferInfo(buffer, &capacity, &start, &recordType);
        const auto* bytes = static_cast<const uint8_t*>(HandleData(buffer));
        // The size must cover the chunk header and the four bytes after it, which hold the
        // record's ID with the high byte first. Testing it before the tag keeps both reads inside
        // the buffer.
        if (HandleSize(buffer) >= start + kChunkHeaderSize + 4 && ReadBe32(bytes + start) == kTagInfo) {
            const auto id = static_cast<int32_t>(ReadBe32(bytes + start + kChunkHeaderSize));
            // An open part's own name was asked already: its key may still
            // hold a name it gave up and has not saved yet.
            inUse = !(IsLiveObject(excluded) && id == HeaderOf(excluded)->id) &&
                    OpenPartWithId(type, HeaderOf(stack)->stackNumber, id, nullptr) == nullptr;
        }
        // The buffer is released through the reference, so this must come before the reference is
        // disposed. Without a buffer only the disposal is due.
        RecordRelease(ref, buffer);
    }
    RecordRefDispose(ref);
    return inUse;
}

}  // namespace

ObjectHandle CurrentCardPart() { return LiveOrNull(gCurrentCard); }
ObjectHandle CurrentBackgroundPart() { return LiveOrNull(gCurrentBackground); }
ObjectHandle CurrentStackPart() { return LiveOrNull(gCurrentStack); }

// The card decides all three: its background comes from its own link and its stack from its stack
// number. All are cleared before that, so a null or dead card leaves no current part, and no
// background or stack of the previous card stays behind.
void SetCurrentParts(ObjectHandle card) {
    gCurrentCard = LiveOrNull(card);
    gCurrentBackground = nullptr;
    gCurrentStack = nullptr;
    if (gCurrentCard == nullptr) return;
    // The link is read only from an object of the card class, since CardOf would misread the
    // fields of another kind.
    if (IsKindOf(gCurrentCard, kCardClassCode)) gCurrentBackground = LiveOrNull(CardOf(gCurrentCard)->background);
    gCurrentStack = StackSlot(HeaderOf(gCurrentCard)->stackNumber);
}

// Compares bare handles without asking whether the part is live, so it also works for an object on
// its way out. The other current parts keep their values.
void ForgetCurrentPart(ObjectHandle part) {
    if (part == nullptr) return;
    if (gCurrentCard == part) gCurrentCard = nullptr;
    if (gCurrentBackground == part) gCurrentBackground = nullptr;
    if (gCurrentStack == part) gCurrentStack = nullptr;
}

bool OpenOnlyLookup() { return gOpenOnlyLookup; }
void SetOpenOnlyLookup(bool on) { gOpenOnlyLookup = on; }

// Null stands both for a number with no open stack and for a stack object that is no longer live,
// so callers need one test only.
ObjectHandle StackSlot(int16_t stackNumber) { return LiveOrNull(OpenStackByNumber(stackNumber)); }
ObjectHandle StackByNumber(int16_t stackNumber) { return StackSlot(stackNumber); }

bool StackHasRecord(int16_t stackNumber) {
    ObjectHandle stack = StackSlot(stackNumber);
    return stack != nullptr && StackOf(stack)->hasRecord != 0;
}

void DisposeAllStacks() {
    // The slot count is asked again on each pass and empty slots are skipped, so stacks may go
    // while the loop runs.
    for (int16_t number = 0; number < OpenStackSlotCount(); ++number) {
        ObjectHandle stack = StackSlot(number);
        if (stack != nullptr) Send(stack, msgDispose);
    }
}

ObjectHandle FindBackground(int16_t stackNumber, int32_t id) { return FindBackgroundBy(stackNumber, id, nullptr); }

ObjectHandle FindBackgroundByName(int16_t stackNumber, const uint8_t* name) {
    // The first byte of a PascalString is its length, so 0 means an empty name, which finds
    // nothing.
    if (name == nullptr || name[0] == 0) return nullptr;
    return FindBackgroundBy(stackNumber, 0, name);
}

ObjectHandle FindCard(int16_t stackNumber, int32_t id) { return FindCardBy(stackNumber, id, nullptr); }

ObjectHandle FindCardByName(int16_t stackNumber, const uint8_t* name) {
    if (name == nullptr || name[0] == 0) return nullptr;
    return FindCardBy(stackNumber, 0, name);
}

// Open backgrounds are asked before the store because a rename in memory may not have been saved
// yet. The current one is tested on its own, then those in the slots, and the store is searched
// only when none of them bears the name. An empty name is never in use.
bool BackgroundNameInUse(int16_t stackNumber, const uint8_t* name, ObjectHandle excluded) {
    if (name == nullptr || name[0] == 0) return false;
    if (IsOtherNamed(gCurrentBackground, stackNumber, name, excluded)) return true;
    for (int32_t slot = 0; slot < OpenBackgroundSlotCount(); ++slot) {
        if (IsOtherNamed(OpenBackgroundBySlot(slot), stackNumber, name, excluded)) return true;
    }
    ObjectHandle stack = StackSlot(stackNumber);
    return stack != nullptr && StoreHasName(stack, kBackgroundClassCode, name, excluded);
}

// Follows the same order as BackgroundNameInUse, over the cards. Passing the part being renamed as
// excluded keeps its own name from counting against it.
bool CardNameInUse(int16_t stackNumber, const uint8_t* name, ObjectHandle excluded) {
    if (name == nullptr || name[0] == 0) return false;
    if (IsOtherNamed(gCurrentCard, stackNumber, name, excluded)) return true;
    for (int32_t slot = 0; slot < OpenCardSlotCount(); ++slot) {
        if (IsOtherNamed(OpenCardBySlot(slot), stackNumber, name, excluded)) return true;
    }
    ObjectHandle stack = StackSlot(stackNumber);
    return stack != nullptr && StoreHasName(stack, kCardClassCode, name, excluded);
}

void MakePartKey(ObjectHandle card, CardPositionRecord* key) {
    *key = CardPositionRecord{0, 0, kNoStackNumber};
    // A null or dead card leaves the key empty, in the form PartKeyIsEmpty recognises.
    if (!IsLiveObject(card)) return;
    key->cardId = HeaderOf(card)->id;
    key->stackNumber = HeaderOf(card)->stackNumber;
    // For an object of another class the background ID stays 0, while the card ID and stack number
    // are still filled in.
    if (IsKindOf(card, kCardClassCode)) key->backgroundId = static_cast<int32_t>(CardOf(card)->backgroundID);
}

bool PartKeyIsEmpty(const CardPositionRecord& key) {
    // All three fields must hold their empty values: a key with card ID 0 but a real stack number
    // is not empty, and can still lead to that stack.
    return key.cardId == 0 && key.backgroundId == 0 && key.stackNumber == kNoStackNumber;
}

// Cards and backgrounds may be read from the stack's store to answer this, whereas a stack is
// found only if it is already open.
ObjectHandle FindPartByKey(const CardPositionRecord& key, uint32_t classCode) {
    if (PartKeyIsEmpty(key)) return nullptr;
    if (classCode == kBackgroundClassCode) return FindBackground(key.stackNumber, key.backgroundId);
    if (classCode == kCardClassCode) return FindCard(key.stackNumber, key.cardId);
    if (classCode == kStackClassCode) return StackSlot(key.stackNumber);
    return nullptr;
}

namespace {

// The small functions here adapt the lookups to the service table's signatures, turning bytes into
// bool and a pointer into a reference.
ObjectHandle ResolveRefService(ObjectRef& ref) { return ResolvePartRef(ref); }
ObjectHandle ResolveDestinationService(GoDestination* destination, uint8_t cardWanted) {
    return ResolveDestination(*destination, cardWanted != 0);
}
void SetCardCachingService(uint8_t on) { SetCardCachingOn(on != 0); }
bool CardPositionService(ObjectHandle card, CardPositionRecord* position) {
    if (position == nullptr) return false;
    MakePartKey(card, position);
    // False only for a null position. A dead card still answers true, with an empty key.
    return true;
}

}  // namespace

// Hands these lookups to the stack layer as a table of functions, so it must run before anything
// there asks for the current card, a parent or a destination.
void InstallOpenPartsServices() {
    InstallStackServices(StackServices{.resolveObjectRef = ResolveRefService,
                                       .getParentPart = ParentOfPart,
                                       .currentCard = CurrentCardPart,
                                       .currentStack = CurrentStackPart,
                                       .currentBackground = CurrentBackgroundPart,
                                       .cardPosition = CardPositionService,
                                       .disposeOpenStacks = DisposeAllStacks,
                                       .setCardCaching = SetCardCachingService,
                                       .resolveGoDestination = ResolveDestinationService});
}
