// stack/part_membership.cpp: card objects joining and leaving a card or its
// background. IDs are per layer, handed out after the layer's last one and
// wrapping from 32700 to 1; a new object is named after its kind and ID
// ("button id 12"). An undo record is a handle of the object's stored form
// followed by its 16-bit number.
#include <cstdio>
#include <cstring>
#include <utility>

#include "stack/card_editing.h"
#include "stack/stack_internal.h"

namespace {

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

constexpr intptr_t kBrowseToolMode = 1;
constexpr const char kIdInfix[] = " id ";

// Pictures stand in the same layer lists as card objects but keep their own changed flag, so
// CommitPartMembership treats them apart.
bool IsPictureClass(ObjectHandle object) {
    return IsKindOf(object, kBitmapClassCode) || IsKindOf(object, kMpegClassCode) || IsKindOf(object, kDyuvClassCode);
}

// A reference into the card's or background's own fields, so it is used at once and asked for
// again after other calls. For the background layer the caller must have checked that the
// background is live.
int16_t& LastIdOf(ObjectHandle card, bool backgroundLayer) {
    if (backgroundLayer) return BackgroundOf(CardOf(card)->background)->lastObjectID;
    return CardOf(card)->lastObjectID;
}

bool EditingBackground() { return SendUnlessNull(ApplicationObject(), msgGetEditBackground) != 0; }

// The class's script name and " id ", a PascalString into prefix.
void DefaultPrefix(ObjectHandle object, uint8_t* prefix) {
    // The append calls extend what is there, so the buffer must start as an empty string. For a
    // class called "button" the result is "button id ".
    prefix[0] = 0;
    AppendPascal(PartScriptName(object), prefix, 255);
    AppendCToPascal(kIdInfix, prefix);
}

bool HasDefaultPrefix(ObjectHandle object) {
    uint8_t prefix[256];
    DefaultPrefix(object, prefix);
    uint8_t name[256];
    GetPartName(object, name);
    // Only the prefix is compared, byte for byte: "button id 12" and "button id x" both count as
    // default names, "Button id 12" does not.
    return name[0] >= prefix[0] && std::memcmp(name + 1, prefix + 1, prefix[0]) == 0;
}

// Whether the object's class keeps contents and the object has changed ones.
bool CarriesChangedContents(ObjectHandle object) {
    if (!IsKindOf(object, kCardObjectClassCode)) {
        return IsPictureClass(object) && PictureLayerOf(object)->dataChanged != 0;
    }
    PartClassData* data = PartClassDataOf(HeaderOf(object)->classRecord);
    const bool keepsContents = data != nullptr && (data->noTextContents == 0 || data->noStreamContents == 0);
    if (!keepsContents) {
        // CardAddPart marks every new object's data as changed; for a class without contents the
        // mark is taken off again here.
        CardObjectOf(object)->dataChanged = 0;
        return false;
    }
    return CardObjectOf(object)->dataChanged != 0;
}

bool ScriptModified(ObjectHandle object) {
    ObjectHandle script = PartOf(object)->script;
    return IsLiveObject(script) && Send(script, msgGetModified) != 0;
}

// Run once a change has been taken into the layer list, so that the next CommitPartMembership does
// not count the same change again.
void ClearChangeFlags(ObjectHandle object) {
    if (IsKindOf(object, kCardObjectClassCode)) CardObjectOf(object)->dataChanged = 0;
    Send(object, msgSetPartChanged, 0);
    ObjectHandle script = PartOf(object)->script;
    if (IsLiveObject(script)) Send(script, msgSetModified, 0);
}

// The layer list that holds the object: its card's, or the background's.
struct LayerList {
    // Both members point at the holder's own fields, so a resize or a new count lands in the card
    // or background itself. They are null when there is no live holder.
    Handle* layers = nullptr;
    int16_t* count = nullptr;
    ObjectHandle holder = nullptr;
};

// Without a live background the result stays empty; callers test layers for null before EntryOf,
// which does not.
LayerList ListOf(ObjectHandle card, bool backgroundLayer) {
    LayerList list;
    if (!backgroundLayer) {
        list = {&CardOf(card)->layers, &CardOf(card)->objectCount, card};
    } else if (IsLiveObject(CardOf(card)->background)) {
        ObjectHandle background = CardOf(card)->background;
        list = {&BackgroundOf(background)->layers, &BackgroundOf(background)->objectCount, background};
    }
    return list;
}

int32_t EntryOf(const LayerList& list, ObjectHandle object) {
    auto* entries = static_cast<ObjectHandle*>(HandleData(*list.layers));
    // Entries start at 1 and slot 0 is skipped, which leaves 0 free to mean that the object is not
    // in the list.
    for (int32_t i = 1; i <= *list.count; ++i) {
        if (entries[i] == object) return i;
    }
    return 0;
}

// Joins the lead and the class's script name into one message: "new" and "button" give
// "newbutton".
void SendNamed(ObjectHandle object, const char* lead, const uint8_t* scriptName) {
    uint8_t message[256] = {0};
    AppendCToPascal(lead, message);
    AppendPascal(scriptName, message, 255);
    SendMessageToObject(object, message, nullptr);
}

void Announce(ObjectHandle object, const char* lead, const char* objectMessage) {
    if (!IsLiveObject(object)) return;
    PartClassData* data = PartClassDataOf(HeaderOf(object)->classRecord);
    if (data == nullptr || data->newDeleteMessages == 0) return;
    const bool cardObject = IsKindOf(object, kCardObjectClassCode);
    BeginObjectUse(object);
    SendNamed(object, lead, data->scriptName != nullptr ? data->scriptName : CToStaticPascal(""));
    // The handler of the first message may have disposed of the object, so it is checked again
    // before the general message goes out.
    if (cardObject && IsLiveObject(object)) SendMessageToObject(object, CToStaticPascal(objectMessage), nullptr);
    EndObjectUse(object);
}

// The card's references to the object's number are cleared.
void ForgetNumber(ObjectHandle card, int16_t number) {
    // Numbers carry their layer in the sign, so removing background object 5 leaves a reference to
    // card object -5 alone.
    CardPartObject* fields = CardOf(card);
    if (fields->selectedPart == number) fields->selectedPart = 0;
    if (fields->hoveredPart == number) {
        fields->hoveredPart = 0;
        fields->withinToggle = 0;
    }
    if (fields->pressedPart == number) fields->pressedPart = 0;
}

// (object, mode, number).
QRV_METHOD(CardAddPart) {
    ObjectHandle card = Self(receiver);
    auto object = reinterpret_cast<ObjectHandle>(a1);
    const intptr_t mode = a2;
    const auto number = static_cast<int16_t>(a3);
    if (!IsLiveObject(object) || !IsKindOf(object, kCardObjectClassCode)) return 0;
    // The messages sent below can run scripts that do away with the card, so it is kept as a
    // reference and resolved again before later use.
    ObjectRef cardRef;
    MakeObjectRef(card, cardRef);
    bool backgroundLayer = false;
    int16_t id = 0;
    // A restored object takes back its exact number: 12 means ID 12 in the background, -12 means
    // ID 12 on the card. Zero gives no ID and is refused below.
    if (mode == kAddPartRestored) {
        backgroundLayer = number > 0;
        id = static_cast<int16_t>(number > 0 ? number : -number);
    } else {
        // For a created object only the sign of number counts, as the choice of layer; otherwise
        // the layer being edited decides. The ID is a new one in both cases.
        backgroundLayer = mode == kAddPartCreated ? number > 0 : EditingBackground();
        if (backgroundLayer && !IsLiveObject(CardOf(card)->background)) return 0;
        id = NextFreePartID(card, backgroundLayer);
    }
    if (id == 0) return 0;
    if (backgroundLayer && !IsLiveObject(CardOf(card)->background)) return 0;
    // These header fields must be set before CommitPartMembership, which finds the card by stack
    // number and ID and the layer by the sign of objectNumber.
    HeaderOf(object)->objectNumber = static_cast<int16_t>(backgroundLayer ? id : -id);
    HeaderOf(object)->stackNumber = HeaderOf(card)->stackNumber;
    HeaderOf(object)->id = HeaderOf(card)->id;
    // A pasted "button id 4" that gets ID 12 becomes "button id 12", while a pasted button with a
    // name of its own keeps it.
    const bool renamed =
        mode == kAddPartNew || mode == kAddPartCreated || (mode == kAddPartPasted && HasDefaultPrefix(object));
    if (renamed) {
        uint8_t name[256];
        DefaultPartName(object, id, name);
        Send(object, msgSetName, name);
    }
    // Without these marks CommitPartMembership could take the object for unchanged and leave it
    // out of the list.
    Send(object, msgSetDataChanged, 1);
    Send(object, msgSetPartChanged, 1);
    // An object its layer does not take stays the caller's.
    if (!CommitPartMembership(object, false)) return 0;
    Send(object, msgSetOwner, card);
    Send(object, msgActivate, Send(card, msgIsActive));
    Send(object, msgSetNextHandler, card);
    // An object made with kAddPartCreated leaves the selection and the edit mode as they are.
    if (mode != kAddPartCreated) {
        BeginUpdateLock(card);
        Send(card, msgSetSelectedPart, nullptr);
        ObjectHandle again = ResolveObjectRef(cardRef);
        if (IsLiveObject(again)) {
            Send(again, msgSetEditMode, 1);
            Send(again, msgSetSelectedPart, object);
            PostRedraw(object);
        }
        EndUpdateLock(card);
    }
    if (!backgroundLayer) Send(object, msgSetSharedData, 0);
    // Sent once the object is in its layer and has its owner and next handler, so scripts find it
    // complete.
    SendNewMessages(object);
    ObjectHandle again = ResolveObjectRef(cardRef);
    if (IsLiveObject(again)) {
        if (backgroundLayer) {
            SendUnlessNull(CardOf(again)->background, msgMarkModified);
        } else {
            Send(again, msgMarkModified);
        }
    }
    return reinterpret_cast<intptr_t>(object);
}

// (object, or 0 for the selected part): answers 1 when it went.
QRV_METHOD(CardRemovePart) {
    ObjectHandle card = Self(receiver);
    auto object = reinterpret_cast<ObjectHandle>(a1);
    // A null argument stands for the card's selected part.
    if (object == nullptr) object = reinterpret_cast<ObjectHandle>(Send(card, msgGetSelectedPart));
    if (!IsLiveObject(object) || !IsKindOf(object, kCardObjectClassCode)) return 0;
    if (GetParentPart(object) != card) return 0;
    const intptr_t tool = SendUnlessNull(ApplicationObject(), msgGetToolMode);
    // Permission and user level are asked only while a tool other than the browse tool is chosen.
    if (tool != kBrowseToolMode && tool != 0) {
        if (!IsDeleteAllowed(object) || CheckUserLevel(kAuthoringLevel, true)) return 0;
    }
    if (!CheckObjectNotInUse(object)) return 0;
    BeginObjectUse(object);
    ObjectRef cardRef;
    MakeObjectRef(card, cardRef);
    // Read now, because the object may be gone after the delete messages while its number is still
    // needed.
    const int16_t number = HeaderOf(object)->objectNumber;
    BeginUpdateLock(card);
    if (CardOf(card)->selectedPart == number) Send(card, msgSetSelectedPart, nullptr);
    // Scripts hear of the deletion while the object is still in its layer and can be asked about.
    // They may dispose of the object or the card, so both are checked again from here on.
    SendDeleteMessages(object);
    ObjectHandle again = ResolveObjectRef(cardRef);
    if (IsLiveObject(again)) {
        if (IsLiveObject(object)) PostRedraw(object);
        ForgetNumber(again, number);
    }
    if (IsLiveObject(object)) CommitPartMembership(object, true);
    EndUpdateLock(card);
    EndObjectUse(object);
    if (IsLiveObject(again)) {
        if (number > 0) {
            // A background object whose data is not shared has data of its own on the card, so its
            // removal changes the card as well as the background.
            if (IsLiveObject(object) && Send(object, msgGetSharedData) == 0) Send(again, msgMarkModified);
            SendUnlessNull(CardOf(again)->background, msgMarkModified);
        } else {
            Send(again, msgMarkModified);
        }
    }
    // Comes last, after the final question to the object, and is skipped if a handler has already
    // disposed of it.
    if (IsLiveObject(object)) Send(object, msgDispose);
    return 1;
}

// The undo record kept in the highlight owner's shared handle.
struct PartUndoRecord {
    Handle form;  // the object's stored form; null when nothing is kept
    int16_t number;
};

// A handle too short for the structure counts as empty, which is how a record cut to 0 bytes reads
// as nothing kept.
PartUndoRecord* UndoRecordIn(Handle record) {
    if (record == nullptr || HandleSize(record) < static_cast<int32_t>(sizeof(PartUndoRecord))) return nullptr;
    return static_cast<PartUndoRecord*>(HandleData(record));
}

void ForgetUndoRecord(Handle record) {
    PartUndoRecord* kept = UndoRecordIn(record);
    // The record holds the only reference to the stored form, so the form is freed before the
    // record is emptied.
    if (kept != nullptr && kept->form != nullptr) FreeHandle(kept->form);
    if (record != nullptr) ResizeHandle(record, 0);
}

// Every path answers 0, so a caller cannot tell from the answer whether anything was changed.
intptr_t UndoPartChange(ObjectHandle card, intptr_t kind, Handle record) {
    if (record == nullptr) return 0;
    switch (kind) {
    case kUndoRemember: {
        // Whatever another owner kept here was given up when it stopped owning.
        ResizeHandle(record, 0);
        ObjectHandle selected = reinterpret_cast<ObjectHandle>(Send(card, msgGetSelectedPart));
        if (!IsLiveObject(selected) || !IsKindOf(selected, kCardObjectClassCode)) return 0;
        auto form = reinterpret_cast<Handle>(Send(selected, msgWriteStoredForm));
        if (form == nullptr) return 0;
        // The stored form is taken first and the record sized after it, so a failure at either
        // step leaves the record empty.
        if (ResizeHandle(record, sizeof(PartUndoRecord)) != 0) {
            FreeHandle(form);
            return 0;
        }
        *UndoRecordIn(record) = PartUndoRecord{form, HeaderOf(selected)->objectNumber};
        return 0;
    }
    case kUndoPutBack: {
        PartUndoRecord* kept = UndoRecordIn(record);
        if (kept == nullptr || kept->form == nullptr) return 0;
        if (CheckUserLevel(kAuthoringLevel, true)) return 0;
        const int16_t number = kept->number;
        // Each put-back builds a new object from the stored form, and the form stays in the record
        // for another round.
        ObjectHandle object = ObjectFromRecordHandle(kept->form);
        if (object == nullptr) return 0;
        // If the old number has since been given to another object, the add runs as a paste and
        // picks a new ID; otherwise the object returns under its old number.
        const bool taken = number == 0 || FindPart(card, number < 0, 0, kFindPartById, number, nullptr) != nullptr;
        if (Send(card, msgAddPart, object, taken ? kAddPartPasted : kAddPartRestored, number) == 0 &&
            IsLiveObject(object)) {
            Send(object, msgDispose);
        }
        // The next take-away removes the object as it now is.
        kept = UndoRecordIn(record);
        // Adding sends messages that may change the record, so it is looked up again before it is
        // written.
        if (kept != nullptr && IsLiveObject(object)) kept->number = HeaderOf(object)->objectNumber;
        return 0;
    }
    case kUndoTakeAway: {
        PartUndoRecord* kept = UndoRecordIn(record);
        if (kept == nullptr || kept->number == 0) return 0;
        ObjectHandle object = FindPart(card, kept->number < 0, 0, kFindPartById, kept->number, nullptr);
        if (object == nullptr) return 0;
        // What goes is kept as it is now, for the next put-back.
        auto form = reinterpret_cast<Handle>(Send(object, msgWriteStoredForm));
        // The stored form had to be taken before this call, which disposes of the object. If the
        // removal is refused, that form is freed and the older one stays.
        if (Send(card, msgRemovePart, object) == 0) {
            if (form != nullptr) FreeHandle(form);
            return 0;
        }
        kept = UndoRecordIn(record);
        if (kept != nullptr && form != nullptr) {
            if (kept->form != nullptr) FreeHandle(kept->form);
            kept->form = form;
        } else if (form != nullptr) {
            FreeHandle(form);
        }
        return 0;
    }
    case kUndoForget: ForgetUndoRecord(record); return 0;
    default: return 0;
    }
}

// (kind, record), as the highlight owner sends its phases.
QRV_METHOD(CardUndoPartChange) { return UndoPartChange(Self(receiver), a1, reinterpret_cast<Handle>(a2)); }

// (kind, record): undoing an addition takes the object away, and back.
QRV_METHOD(CardUndoChange) {
    // The two phases change places because the change was an addition: putting the old state back
    // removes the object, and taking that back restores it from the form kept on removal.
    intptr_t kind = a1;
    if (kind == kUndoPutBack) {
        kind = kUndoTakeAway;
    } else if (kind == kUndoTakeAway) {
        kind = kUndoPutBack;
    }
    return UndoPartChange(Self(receiver), kind, reinterpret_cast<Handle>(a2));
}

}  // namespace

int16_t NextFreePartID(ObjectHandle card, bool backgroundLayer) {
    if (!IsLiveObject(card) || !IsKindOf(card, kCardClassCode)) return 0;
    if (backgroundLayer && !IsLiveObject(CardOf(card)->background)) return 0;
    // The layer's objects must be loaded before FindPart can tell which IDs are in use.
    LoadPartObjects(card);
    // A last ID out of range (a damaged record) counts as none given yet.
    int16_t value = LastIdOf(card, backgroundLayer);
    if (value < 0 || value > kMaximumObjectId) value = 0;
    bool found = false;
    // One try for each possible ID, so a full layer ends the loop with 0. After 9 with 10 in use
    // the answer is 11; after 32700 the search goes on at 1.
    for (int32_t tries = 0; tries < kMaximumObjectId && !found; ++tries) {
        value = static_cast<int16_t>(value < kMaximumObjectId ? value + 1 : 1);
        const int32_t number = backgroundLayer ? value : -value;
        found = FindPart(card, !backgroundLayer, 0, kFindPartById, number, nullptr) == nullptr;
    }
    if (!found) return 0;
    // Stored only on success, and at once: the ID counts as given out even if the object is not
    // added afterwards.
    LastIdOf(card, backgroundLayer) = value;
    return value;
}

void DefaultPartName(ObjectHandle object, int32_t id, uint8_t* name) {
    DefaultPrefix(object, name);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(id));
    AppendCToPascal(digits, name);
}

bool CommitPartMembership(ObjectHandle object, bool remove) {
    if (!IsLiveObject(object)) return false;
    ObjectHandle card = FindCard(HeaderOf(object)->stackNumber, HeaderOf(object)->id);
    const bool backgroundLayer = HeaderOf(object)->objectNumber > 0;
    LayerList list;
    if (IsLiveObject(card)) {
        LoadPartObjects(card);
        list = ListOf(card, backgroundLayer);
    }
    // Evaluated anew at each return, so the answer says whether the object is in the list at that
    // moment. After a removal that is false, and CardRemovePart therefore ignores it.
    auto listed = [&] { return list.layers != nullptr && *list.layers != nullptr && EntryOf(list, object) != 0; };
    bool changed = false;
    if (!remove && !IsPictureClass(object)) changed = Send(object, msgGetPartChanged) != 0 || ScriptModified(object);
    const bool contents = CarriesChangedContents(object);
    // Nothing new to take in, so the list is left alone; an unchanged object that is not listed is
    // not added here.
    if (!remove && !changed && !contents) return listed();
    // An object that knows msgIsOneBitDeep and answers 0 is not added, though it may already be
    // listed.
    if (!remove && RespondsTo(object, msgIsOneBitDeep) && Send(object, msgIsOneBitDeep) == 0) return listed();
    if (list.layers == nullptr || *list.layers == nullptr) return false;
    const int32_t entry = EntryOf(list, object);
    if (remove) {
        if (entry != 0) {
            auto* entries = static_cast<ObjectHandle*>(HandleData(*list.layers));
            // With 5 entries and entry 2, the 3 handles behind it move down one slot. The block is
            // then cut to 4 + 1 slots, the extra one being slot 0.
            std::memmove(entries + entry, entries + entry + 1,
                         static_cast<size_t>(*list.count - entry) * sizeof(ObjectHandle));
            --*list.count;
            ResizeHandle(*list.layers, (*list.count + 1) * static_cast<int32_t>(sizeof(ObjectHandle)));
        }
    } else if (entry == 0) {
        // Room for slot 0, the old entries and the new one: 4 entries need 6 slots, and the object
        // becomes entry 5. The count goes up only after the resize, so a failure leaves the list
        // as it was.
        if (ResizeHandle(*list.layers, (*list.count + 2) * static_cast<int32_t>(sizeof(ObjectHandle))) != 0) {
            return false;
        }
        ++*list.count;
        static_cast<ObjectHandle*>(HandleData(*list.layers))[*list.count] = object;
    }
    ClearChangeFlags(object);
    return listed();
}

bool DeletePart(ObjectHandle object) {
    if (!IsLiveObject(object) || !IsKindOf(object, kCardObjectClassCode)) return false;
    // The object does not need to know its card directly; stack number and ID in its header lead
    // to it.
    ObjectHandle card = FindCard(HeaderOf(object)->stackNumber, HeaderOf(object)->id);
    return IsLiveObject(card) && Send(card, msgRemovePart, object) != 0;
}

bool MoveObjectLayer(ObjectHandle card, ObjectHandle object, int16_t direction, int16_t count) {
    if (!IsLiveObject(card) || !IsKindOf(card, kCardClassCode) || !IsLiveObject(object)) return false;
    const bool backgroundLayer = HeaderOf(object)->objectNumber > 0;
    LoadPartObjects(card);
    LayerList list = ListOf(card, backgroundLayer);
    if (list.layers == nullptr || *list.layers == nullptr) return false;
    int32_t entry = EntryOf(list, object);
    if (entry == 0) return false;
    const bool up = direction == kLayerTowardsTop;
    // The last entry is the top. From entry 2 of 5 there are 3 steps up and 1 step down.
    int32_t room = up ? *list.count - entry : entry - 1;
    if (room <= 0) return false;
    // A count of 0 means all the way, and a larger count than there is room for is cut: 9 steps up
    // from entry 2 of 5 become 3.
    int32_t steps = count == 0 || count > room ? room : count;
    auto* entries = static_cast<ObjectHandle*>(HandleData(*list.layers));
    for (; steps > 0; --steps) {
        const int32_t next = up ? entry + 1 : entry - 1;
        // Moving by single swaps keeps the other objects in their order; nothing in the loop
        // resizes the list, so the address holds.
        std::swap(entries[entry], entries[next]);
        entry = next;
    }
    Send(list.holder, msgMarkModified);
    return true;
}

void SendNewMessages(ObjectHandle object) { Announce(object, "new", "newobject"); }
void SendDeleteMessages(ObjectHandle object) { Announce(object, "delete", "deleteobject"); }

// Stops at the first method that cannot be added, and the caller gets false for the whole set.
bool AddPartMembershipMethods(ClassRecord* record) {
    return AddMethod(record, msgAddPart, CardAddPart) && AddMethod(record, msgRemovePart, CardRemovePart) &&
           AddMethod(record, msgUndoPartChange, CardUndoPartChange) && AddMethod(record, msgUndoChange, CardUndoChange);
}
