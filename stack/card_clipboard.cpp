// stack/card_clipboard.cpp: card objects and whole cards on the clipboard.
// A card object goes as 'COBJ', its stored form as the card-object block
// writer gives it for one object; a card as 'card', its part record from
// offset 0 to "TAIL", beside 'bkgd', its background's. Each goes with a
// picture of itself. What comes back from the clipboard is outside input:
// it is read by the same bounded readers as a stack file, and a scrap that
// does not read leaves nothing behind.
#include <cstring>

#include "graphics/worlds/world_clipboard.h"
#include "stack/card_editing.h"
#include "stack/stack_internal.h"

namespace {

// The part's record from offset 0, in a new handle; null when it has none.
Handle RecordOf(ObjectHandle part) {
    Handle buffer = AllocateHandle(0);
    if (buffer == nullptr) return nullptr;
    // The record is asked for twice: the first answer serves only as the size to allot, the second
    // call fills the buffer.
    const auto size = static_cast<int32_t>(Send(part, msgGetRecord, 1, buffer, 0, 0));
    if (size <= 0 || ResizeHandle(buffer, size) != 0) {
        FreeHandle(buffer);
        return nullptr;
    }
    // SameBytes compares whole records, so a byte the writer leaves untouched must hold the same
    // value in both buffers; without the zeros it would be leftover memory.
    std::memset(HandleData(buffer), 0, static_cast<size_t>(size));
    const auto written = static_cast<int32_t>(Send(part, msgGetRecord, 0, buffer, 0, 0));
    // A second answer that differs from the first means the buffer does not hold one complete
    // record, so it is given up.
    if (written != size) {
        FreeHandle(buffer);
        return nullptr;
    }
    return buffer;
}

bool SameBytes(Handle a, Handle b) {
    // Two records that could not be made are both null and count as different, so a failed write
    // never passes for a match.
    if (a == nullptr || b == nullptr || HandleSize(a) != HandleSize(b)) return false;
    return std::memcmp(HandleData(a), HandleData(b), static_cast<size_t>(HandleSize(a))) == 0;
}

// The temporary background, written as though it were the compared one.
bool IsSameBackground(ObjectHandle passing, ObjectHandle background) {
    Handle theirs = RecordOf(background);
    // Stack number, ID, card count and card list differ between a scrap and a background that is
    // otherwise the same. The passing object borrows these four from the background while its
    // record is written, so that they cannot cause a mismatch.
    RootHeader saved = *HeaderOf(passing);
    BackgroundObject* fields = BackgroundOf(passing);
    const int32_t ownCount = fields->cardCount;
    Handle ownIds = fields->cardIDs;
    HeaderOf(passing)->stackNumber = HeaderOf(background)->stackNumber;
    HeaderOf(passing)->id = HeaderOf(background)->id;
    BackgroundOf(passing)->cardCount = BackgroundOf(background)->cardCount;
    BackgroundOf(passing)->cardIDs = BackgroundOf(background)->cardIDs;
    Handle ours = RecordOf(passing);
    // The borrowed list still belongs to the background. It must be handed back before the caller
    // disposes of the passing object, or two objects would hold one handle at that moment.
    BackgroundOf(passing)->cardCount = ownCount;
    BackgroundOf(passing)->cardIDs = ownIds;
    HeaderOf(passing)->stackNumber = saved.stackNumber;
    HeaderOf(passing)->id = saved.id;
    const bool same = SameBytes(theirs, ours);
    if (theirs != nullptr) FreeHandle(theirs);
    if (ours != nullptr) FreeHandle(ours);
    return same;
}

// The stack's background whose record equals the scrap's, or null.
ObjectHandle FindEqualBackground(ObjectHandle stack, Handle scrap) {
    // In no stack, so that nothing of it is ever stored.
    ObjectHandle passing = NewBackgroundObject(nullptr, 0);
    if (passing == nullptr) return nullptr;
    ObjectHandle found = nullptr;
    if (Send(passing, msgSetRecord, scrap, 0) > 0) {
        const int16_t stackNumber = HeaderOf(stack)->stackNumber;
        // Count and ID list are fetched anew on each turn, since the messages sent in between may
        // run other code. Numbers are 1-based and the list 0-based, so background 1 is entry 0;
        // the first match ends the search.
        for (int32_t n = 1; n <= StackOf(stack)->backgroundCount && found == nullptr; ++n) {
            const int32_t id = static_cast<const int32_t*>(HandleData(StackOf(stack)->backgroundIDs))[n - 1];
            ObjectHandle background = FindBackground(stackNumber, id);
            if (IsLiveObject(background) && IsSameBackground(passing, background)) found = background;
        }
    }
    Send(passing, msgSetModified, 0);
    Send(passing, msgDispose);
    return found;
}

void DropRecordRef(ObjectHandle part) {
    if (PartOf(part)->recordRef != nullptr) RecordRefDispose(PartOf(part)->recordRef);
    // Cleared so that a second call finds null and does not dispose of the same reference again.
    PartOf(part)->recordRef = nullptr;
}

// The scrap read into a part made for it, keeping the part's own identity.
bool ReadScrapInto(ObjectHandle part, Handle scrap) {
    // A copy by value, because reading the scrap may overwrite the header with the ID and stack
    // number of the part that was copied. Both are put back even when the read fails, so that the
    // caller's msgDeleteRecord acts on the part under its own identity.
    const RootHeader saved = *HeaderOf(part);
    const intptr_t read = Send(part, msgSetRecord, scrap, 0);
    HeaderOf(part)->id = saved.id;
    HeaderOf(part)->stackNumber = saved.stackNumber;
    return read > 0;
}

void KeepNameUnlessTaken(ObjectHandle part, bool taken) {
    if (!taken) return;
    static const uint8_t kNoName[1] = {0};
    SetPartName(part, kNoName);
}

bool PasteCard(Handle backgroundScrap, Handle cardScrap) {
    ObjectHandle current = CurrentCardPart();
    ObjectHandle stack = CurrentStackPart();
    if (!IsLiveObject(current) || !IsLiveObject(stack)) return false;
    const int16_t stackNumber = HeaderOf(stack)->stackNumber;
    ObjectHandle background = FindEqualBackground(stack, backgroundScrap);
    ObjectHandle made = nullptr;
    int32_t positionInBackground = 1;
    if (background != nullptr) {
        // If the current card is the third of this same background, the pasted card becomes its
        // fourth; in another background 0 is passed. A background made below keeps the initial 1,
        // for its first card.
        positionInBackground = background == CardOf(current)->background ? CardOf(current)->numberInBackground + 1 : 0;
    } else {
        ObjectHandle currentBackground = CurrentBackgroundPart();
        const int32_t position = IsLiveObject(currentBackground) ? BackgroundOf(currentBackground)->number + 1 : 0;
        if (CreateBackgroundRecord(stack, position, &made) != 0) return false;
        // Kept before the read, which may replace it with the number the background had where it
        // was copied.
        const int32_t number = BackgroundOf(made)->number;
        if (!ReadScrapInto(made, backgroundScrap)) {
            Send(made, msgDeleteRecord, StackOf(stack)->store);
            return false;
        }
        BackgroundOf(made)->number = number;
        // The scrap's count and list name the cards of the source background. The new one has none
        // until CreateCardRecord is given it below.
        BackgroundOf(made)->cardCount = 0;
        ResizeHandle(BackgroundOf(made)->cardIDs, 0);
        uint8_t name[256];
        GetPartName(made, name);
        KeepNameUnlessTaken(made, name[0] != 0 && BackgroundNameInUse(stackNumber, name, made));
        DropRecordRef(made);
        background = made;
    }
    ObjectHandle card = nullptr;
    if (CreateCardRecord(stack, CardOf(current)->number + 1, background, positionInBackground, &card) != 0) {
        // Only a background made by this paste is taken away again; one found in the stack stays.
        if (made != nullptr) Send(made, msgDeleteRecord, StackOf(stack)->store);
        return false;
    }
    // Taken after creation and before the read, so it holds the placement CreateCardRecord chose;
    // the fields are put back from it below.
    const CardPartObject placed = *CardOf(card);
    if (!ReadScrapInto(card, cardScrap)) {
        Send(card, msgDeleteRecord, StackOf(stack)->store);
        return false;
    }
    // Where the card stands is the new card's, whatever the scrap said.
    CardOf(card)->background = placed.background;
    CardOf(card)->backgroundID = placed.backgroundID;
    CardOf(card)->number = placed.number;
    CardOf(card)->numberInBackground = placed.numberInBackground;
    // Comes after the background pointer is restored, since until then the card may carry what the
    // scrap said.
    RebindBackgroundParts(card);
    uint8_t name[256];
    GetPartName(card, name);
    KeepNameUnlessTaken(card, name[0] != 0 && CardNameInUse(stackNumber, name, card));
    DropRecordRef(card);
    LoadPartObjects(card);
    GoToCardWithMessages(card, kGoModeCommand);
    // Going to the card sends messages, and scripts may do anything meanwhile, so card and
    // background are checked again before they are marked.
    if (IsLiveObject(card)) {
        Send(card, msgSetModified, 1);
        Send(card, msgSetPartChanged, 1);
    }
    if (IsLiveObject(background)) {
        Send(background, msgSetModified, 1);
        Send(background, msgSetPartChanged, 1);
    }
    return true;
}

}  // namespace

bool ClipboardHasCardObject() { return ClipboardHasData(kCardObjectScrap); }

bool CopyObjectToClipboard(ObjectHandle part) {
    if (!IsLiveObject(part)) return false;
    ObjectHandle owner = EventHandlerOf(part)->owner;
    auto form = reinterpret_cast<Handle>(Send(part, msgWriteStoredForm));
    // Without a stored form the clipboard is not reset.
    if (form != nullptr) {
        ResetClipboard();
        PutHandleOnClipboard(kCardObjectScrap, form);
        FreeHandle(form);
    }
    // No selection marks in the picture.
    const bool ownerIsCard = IsLiveObject(owner) && IsKindOf(owner, kCardClassCode);
    const uint8_t editMode = ownerIsCard ? CardOf(owner)->editMode : 0;
    // The field is set directly and not through msgSetEditMode, which would drop the selection,
    // notify every layer and bring back the browse tool.
    if (ownerIsCard) CardOf(owner)->editMode = 0;
    CoordRect drawn{};
    Send(part, msgGetDrawRect, &drawn);
    CopyObjectImageToClipboard(part, &drawn);
    // Drawing sends messages, so the owner is checked again before its mode is put back.
    if (ownerIsCard && IsLiveObject(owner)) CardOf(owner)->editMode = editMode;
    return form != nullptr;
}

ObjectHandle PasteObjectFromClipboard() {
    Handle form = GetClipboardHandle(kCardObjectScrap);
    if (form == nullptr) return nullptr;
    ObjectHandle object = ObjectFromRecordHandle(form);
    // The form is released whether or not an object came of it.
    FreeHandle(form);
    return object;
}

// Looks for 'card' alone; PasteCardFromClipboard needs 'bkgd' as well, so true here does not
// promise a paste.
bool CardClipboardHasCard() { return ClipboardHasData(kCardScrap); }

bool CopyCardToClipboard(ObjectHandle card) {
    if (!IsLiveObject(card) || !IsKindOf(card, kCardClassCode)) return false;
    ObjectHandle stack = StackByNumber(HeaderOf(card)->stackNumber);
    if (!IsLiveObject(stack) || StackOf(stack)->fileOpen == 0) return false;
    ObjectHandle current = CurrentCardPart();
    if (IsLiveObject(current)) {
        // Dropping the selection sends msgEndEditing to the selected part. It comes before the
        // save, and both come before the records are written. The current card need not be the one
        // being copied.
        Send(current, msgSetSelectedPart, nullptr);
        Send(current, msgSaveToStack);
    }
    // One reset serves both scraps and the picture; another one further down would lose what was
    // already put there.
    ResetClipboard();
    LoadPartObjects(card);
    Handle record = RecordOf(card);
    if (record != nullptr) {
        PutHandleOnClipboard(kCardScrap, record);
        FreeHandle(record);
    }
    ObjectHandle background = CardOf(card)->background;
    // A card with no live background goes without 'bkgd'.
    Handle backgroundRecord = IsLiveObject(background) ? RecordOf(background) : nullptr;
    if (backgroundRecord != nullptr) {
        PutHandleOnClipboard(kBackgroundScrap, backgroundRecord);
        FreeHandle(backgroundRecord);
    }
    CoordRect rect = RectViewOf(card)->bounds;
    CopyObjectImageToClipboard(card, &rect);
    return true;
}

bool PasteCardFromClipboard() {
    ObjectHandle current = CurrentCardPart();
    // A true answer from CheckUserLevel means refusal, as in DeleteCard.
    if (!IsLiveObject(current) || CheckUserLevel(kAuthoringLevel, true)) return false;
    Send(current, msgSetSelectedPart, nullptr);
    Send(current, msgSaveToStack);
    Handle backgroundScrap = GetClipboardHandle(kBackgroundScrap);
    // Both scraps are required: with no background scrap the card scrap is not even fetched, and
    // PasteCard is not called.
    Handle cardScrap = backgroundScrap != nullptr ? GetClipboardHandle(kCardScrap) : nullptr;
    const bool pasted = cardScrap != nullptr && PasteCard(backgroundScrap, cardScrap);
    // PasteCard only borrows the two handles; they are released here on success and failure alike.
    if (backgroundScrap != nullptr) FreeHandle(backgroundScrap);
    if (cardScrap != nullptr) FreeHandle(cardScrap);
    return pasted;
}
