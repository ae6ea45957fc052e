// stack/card_class.cpp: 'CRDH', the part the card window shows: its
// picture layer, its card objects and its background, the card properties,
// renaming, and the open-cards list. The stored record, loading, storing,
// saving and deleting are in card_record.cpp; the card objects' storage and
// lookup in card_object_storage.cpp.
#include <cstring>
#include <vector>

#include "core/objects/highlight_owner.h"
#include "core/objects/object_kinds.h"
#include "shell/windows/windows.h"
#include "stack/card_editing.h"
#include "stack/stack_internal.h"

namespace {

constexpr uint16_t kCardMethodHint = 80;
// Pascal strings: the first byte is the length, 4. The literal is split in two because the letters
// c and a are hex digits, so "\x04card" would be read as one longer escape.
const uint8_t kCardScriptName[] = "\x04" "card";
const uint8_t kCardDisplayName[] = "\x04" "Card";

// A disposed card leaves its slot empty for the next one.
std::vector<ObjectHandle> gOpenCards;
// Set while a closing stack disposes its cards: a failed save does not
// keep them then.
bool gForcedDispose = false;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// The order matters twice: kWords lists its strings in the same order, and InternAtoms takes every
// word from kShort on as a modifier. A new property word therefore goes before kShort in both
// lists.
enum Word : int { kShowPict, kColorDepth, kStyle, kId, kShort, kLong, kWordCount };
const char* const kWords[kWordCount] = {"showpict", "colordepth", "style", "id", "short", "long"};
int16_t gAtoms[kWordCount];
bool gAtomsKnown = false;

// Interned when the class is registered; at first use when no engine was
// there then. "short" and "long" are modifier words.
void InternAtoms() {
    for (int i = 0; i < kWordCount; ++i) {
        uint8_t name[32];
        CToPascalLimited(kWords[i], name, sizeof name);
        gAtoms[i] = i >= kShort ? InternModifierAtom(name) : InternPropertyName(name);
    }
    // The first atom stands for the whole set. If it came back negative the flag stays false, and
    // the next call of Is interns the words again.
    gAtomsKnown = gAtoms[kShowPict] >= 0;
}

// The test for a negative atom is needed because a word that could not be interned may hold a
// negative value in gAtoms; without it, "no atom" could match such a word.
bool Is(int16_t atom, Word word) {
    if (!gAtomsKnown) InternAtoms();
    return atom >= 0 && atom == gAtoms[word];
}

// Modifiers are atoms of the parser's modifier list, not property names.
bool IsModifier(int16_t modifier, Word word) {
    // A negative modifier means that the script gave none, so it matches no word. The atom is
    // looked up by name on each call, not taken from gAtoms.
    if (modifier < 0) return false;
    uint8_t name[32];
    CToPascalLimited(kWords[word], name, sizeof name);
    return modifier == ModifierAtom(name);
}

// The size is clamped while still 32 bits wide. Were it narrowed to 16 bits first, 65546 would
// turn into 10 and be held to the wrong end of the range.
int16_t HeldSize(int32_t size) {
    return static_cast<int16_t>(size < kCardSizeMinimum ? kCardSizeMinimum : (size > kCardSizeMaximum ? kCardSizeMaximum : size));
}

// The count includes slot 0, which belongs to the picture, so card objects sit at 1 to count - 1.
// A card without a layer handle, as during its disposal, counts 0, and loops over its layers then
// do nothing.
int32_t LayerCount(ObjectHandle card) {
    Handle layers = CardOf(card)->layers;
    return layers == nullptr ? 0 : HandleSize(layers) / static_cast<int32_t>(sizeof(ObjectHandle));
}

// A background that has been disposed is reported as nullptr, so callers need to test for null
// only and never send to a dead object.
ObjectHandle Background(ObjectHandle card) {
    ObjectHandle background = CardOf(card)->background;
    return IsLiveObject(background) ? background : nullptr;
}

}  // namespace

// Makes the picture on first demand and keeps it in slot 0, so merely asking can create a layer.
// Code that only wants an existing picture reads slot 0 itself and tests it with IsLiveObject.
// When creation fails the slot is left as it was, and the next call tries again.
ObjectHandle CardPictureLayer(ObjectHandle card) {
    ObjectHandle layer = CardLayers(card)[0];
    if (IsLiveObject(layer)) return layer;
    layer = NewPictureLayer(kBitmapClassCode, card, RectViewOf(card)->bounds);
    if (layer == nullptr) return nullptr;
    HeaderOf(layer)->objectNumber = kCardPictureNumber;
    HeaderOf(layer)->stackNumber = HeaderOf(card)->stackNumber;
    HeaderOf(layer)->id = HeaderOf(card)->id;
    EventHandlerOf(layer)->nextHandler = card;
    EventHandlerOf(layer)->active = EventHandlerOf(card)->active;
    Send(layer, msgSetDataChanged, 1);
    // The slot is looked up afresh here; a pointer to it taken before the layer was created could
    // be stale if the handle's block had moved.
    CardLayers(card)[0] = layer;
    return layer;
}

namespace {

// Runs the base initialization first, then clears only the bytes that the card adds after
// PartObject, so what the base has set up there survives. Zero is the wanted start for most of
// these fields: hidePicture 0 shows the picture and selectedPart 0 means no part is selected.
QRV_METHOD(CardInit) {
    ObjectHandle card = Self(receiver);
    SendToPartBase(card, msgInit);
    Handle layers = AllocateHandle(sizeof(ObjectHandle));
    CardPartObject* fields = CardOf(card);
    std::memset(reinterpret_cast<uint8_t*>(fields) + sizeof(PartObject), 0, sizeof(CardPartObject) - sizeof(PartObject));
    fields->layers = layers;
    // Set after the clearing because this flag has the opposite sense of the script's "can't
    // delete": left at 0, a new card would refuse deletion.
    fields->canDelete = 1;
    if (layers != nullptr) *static_cast<ObjectHandle*>(HandleData(layers)) = nullptr;
    HeaderOf(card)->kind = kPartKindCard;
    HeaderOf(card)->stackNumber = kNoStackNumber;
    EventHandlerOf(card)->wantsIdle = 1;
    EventHandlerOf(card)->nextHandler = ApplicationObject();
    // Takes the first empty slot, or appends when there is none. The other cards keep their slot
    // numbers either way.
    size_t slot = 0;
    while (slot < gOpenCards.size() && gOpenCards[slot] != nullptr) ++slot;
    if (slot == gOpenCards.size()) {
        gOpenCards.push_back(card);
    } else {
        gOpenCards[slot] = card;
    }
    // Even when the layer handle could not be allocated, the card is already in the open list, so
    // it has to be disposed, not just dropped. NewCard recognizes this case by the null layers
    // field.
    return layers != nullptr ? 0 : kMemNotEnough;
}

// Returning 0 does not prove that the card is gone: a card in use is only marked, and one whose
// save failed may be kept. Past those two exits the order counts: the card saves itself while its
// layers still exist, then stops being the current card, then loses its layers and data, and goes
// to the base class last, since every earlier step still reads its fields.
QRV_METHOD(CardDispose) {
    ObjectHandle card = Self(receiver);
    // While in use the card stays whole; the last user disposes it.
    if (HeaderOf(card)->useCount != 0) {
        HeaderOf(card)->disposalPending = 1;
        return 0;
    }
    if (IsHighlightOwner(card)) ClearHighlightOwner();
    if (RespondsTo(card, msgSaveToStack)) Send(card, msgSaveToStack);
    // A modified card whose save failed stays, so that nothing of it is
    // lost, until a save succeeds or its stack closes for good.
    if (CardOf(card)->saveFailed != 0 && !gForcedDispose && Send(card, msgGetModified) != 0) return 0;
    if (card == CurrentCard()) GoToCard(nullptr, kGoToNoCard);
    CardOf(card)->hiliteHolder = nullptr;
    Handle layers = CardOf(card)->layers;
    // The handle is detached before the layers are disposed, so that anything asking the card for
    // its layers meanwhile finds a count of 0 and not a list of half-disposed objects.
    CardOf(card)->layers = nullptr;
    if (layers != nullptr) {
        int32_t count = HandleSize(layers) / static_cast<int32_t>(sizeof(ObjectHandle));
        for (int32_t i = 0; i < count; ++i) {
            // The data pointer is fetched anew on each turn, because disposing a layer can free
            // memory and move blocks.
            ObjectHandle layer = static_cast<ObjectHandle*>(HandleData(layers))[i];
            if (IsLiveObject(layer)) Send(layer, msgDispose);
        }
        FreeHandle(layers);
    }
    CardPartObject* fields = CardOf(card);
    if (fields->rawObjectData != nullptr) FreeHandle(fields->rawObjectData);
    CardOf(card)->rawObjectData = nullptr;
    Send(card, msgClose);
    if (CardOf(card)->backgroundObjectData != nullptr) FreeHandle(CardOf(card)->backgroundObjectData);
    CardOf(card)->backgroundObjectData = nullptr;
    ForgetCardInParts(card);
    ForgetCachedCard(card);
    ForgetCurrentPart(card);
    for (ObjectHandle& slot : gOpenCards) {
        // The slot is emptied, not erased. DisposeOpenCardsOf walks the list by index while cards
        // are removing themselves, and erasing would make it skip the next card.
        if (slot == card) slot = nullptr;
    }
    return SendToPartBase(card, msgDispose);
}

// (property atom, value, element index).
QRV_METHOD(CardSetProperty) {
    // Returns 1 for a property dealt with here. Atoms that match none of the card's own words go
    // on to the base class with their arguments unchanged.
    ObjectHandle card = Self(receiver);
    auto atom = static_cast<int16_t>(a1);
    const auto* value = reinterpret_cast<const ScriptValue*>(a2);
    auto element = static_cast<int32_t>(a3);
    if (Is(atom, kShowPict)) {
        Send(card, msgSetShowPict, ValueToBoolean(value) ? 1 : 0);
        return 1;
    }
    if (Is(atom, kColorDepth)) {
        // A color depth belongs to the whole picture, so an element index of 0 or more is an
        // error; a negative one means that none was given.
        if (element >= 0) RaiseFailure(kScriptErrorBadModifier);
        uint8_t name[256] = {};
        name[0] = static_cast<uint8_t>(ValueToPascalText(value, name, 255));
        int16_t code = ColorDepthFromName(name);
        if (code < 0 || code == kColorDepthDyuv) RaiseFailure(kScriptErrorBadColorDepth);
        ObjectHandle layer = CardLayers(card)[0];
        // Setting the depth creates no picture: without a live layer, or with one already at this
        // depth, the request counts as done. Reading the depth differs, as it goes through
        // CardPictureLayer and may create one.
        if (!IsLiveObject(layer) || Send(layer, msgGetColorDepth) == code) return 1;
        layer = ConvertPictureLayer(&layer, code);
        // The conversion may return a different object, so slot 0 must be given the result before
        // anything else uses the layer; its bounds are then taken from the card again, as the two
        // have one size.
        CardLayers(card)[0] = layer;
        RectViewOf(layer)->bounds = RectViewOf(card)->bounds;
        if (RespondsTo(layer, msgSetColorDepth)) Send(layer, msgSetColorDepth, code);
        PostRedraw(layer);
        return 1;
    }
    if (Is(atom, kStyle)) {
        ObjectHandle background = Background(card);
        return background != nullptr ? Send(background, msgSetProperty, a1, a2, a3) : 1;
    }
    return SendToPartBase(card, msgSetProperty, a1, a2, a3);
}

// (property atom, modifier atom or -1, element index).
QRV_METHOD(CardGetProperty) {
    // The answer goes into the script accumulator; the return value 1 only says that the property
    // was handled.
    ObjectHandle card = Self(receiver);
    auto atom = static_cast<int16_t>(a1);
    auto modifier = static_cast<int16_t>(a2);
    if (Is(atom, kId)) {
        // The id has three forms. For a card with id 12, "short" gives the bare number 12; no
        // modifier gives the text "card " and the card's designation; "long" adds " of stack " and
        // the stack's designation.
        if (modifier >= 0 && IsModifier(modifier, kShort)) {
            SetAccumulatorInteger(HeaderOf(card)->id);
            return 1;
        }
        if (modifier >= 0 && !IsModifier(modifier, kLong)) RaiseFailure(kScriptErrorBadModifier);
        uint8_t text[256] = {};
        AppendCToPascal("card ", text);
        AppendPartDesignation(card, text, false);
        ObjectHandle stack = OpenStackByNumber(HeaderOf(card)->stackNumber);
        // Any modifier that gets this far is "long", the others having been refused above. If the
        // stack is not open, its part is left out and the answer is the same as without a
        // modifier.
        if (modifier >= 0 && IsLiveObject(stack)) {
            AppendCToPascal(" of stack ", text);
            AppendPartDesignation(stack, text, true);
        }
        SetAccumulatorToPascal(text);
        return 1;
    }
    if (Is(atom, kShowPict)) {
        SetAccumulatorBoolean(CardOf(card)->hidePicture == 0);
        return 1;
    }
    if (Is(atom, kColorDepth)) {
        if (modifier >= 0) RaiseFailure(kScriptErrorBadModifier);
        ObjectHandle layer = CardPictureLayer(card);
        uint8_t name[256] = {};
        if (layer != nullptr) ColorDepthName(static_cast<int16_t>(Send(layer, msgGetColorDepth)), name);
        SetAccumulatorToPascal(name);
        return 1;
    }
    if (Is(atom, kStyle)) {
        ObjectHandle background = Background(card);
        if (background != nullptr) return Send(background, msgGetProperty, a1, a2, a3);
        uint8_t empty[1] = {0};
        SetAccumulatorToPascal(empty);
        return 1;
    }
    return SendToPartBase(card, msgGetProperty, a1, a2, a3);
}

// (rectangle address): a card, its picture layer and its background always
// have one size.
QRV_METHOD(CardSetRect) {
    // Only the size of the asked rectangle counts; its position is dropped. Top 10 and bottom 210
    // give top 0 and bottom 200, provided that 200 lies within the limits of HeldSize.
    ObjectHandle card = Self(receiver);
    const auto* asked = reinterpret_cast<const CoordRect*>(a1);
    if (asked == nullptr) return 0;
    CoordRect rect{0, 0, HeldSize(static_cast<int32_t>(asked->bottom) - asked->top),
                   HeldSize(static_cast<int32_t>(asked->right) - asked->left)};
    const CoordRect& now = RectViewOf(card)->bounds;
    // An unchanged size ends here, before any layer, background or window is told, which spares a
    // needless redraw.
    if (now.top == rect.top && now.left == rect.left && now.bottom == rect.bottom && now.right == rect.right) return 0;
    ObjectHandle layer = CardLayers(card)[0];
    // Slot 0 is read directly, so that resizing a card without a picture does not create one.
    if (IsLiveObject(layer)) Send(layer, msgSetRect, &rect);
    SendToPartBase(card, msgSetRect, reinterpret_cast<intptr_t>(&rect));
    // The bounds are written once more after the base class has run, so the card ends with exactly
    // this rectangle whatever the base did with it.
    RectViewOf(card)->bounds = rect;
    ObjectHandle background = Background(card);
    if (background != nullptr) Send(background, msgSetRect, &rect);
    ObjectHandle owner = EventHandlerOf(card)->owner;
    if (IsLiveObject(owner)) PostAllChanges(owner);
    return 0;
}

QRV_METHOD(CardGetID) { return HeaderOf(Self(receiver))->id; }
QRV_METHOD(AnswerOne) { return 1; }
QRV_METHOD(AnswerZero) { return 0; }

// Besides real users, two states count as use: a failed save, whose changes exist only in memory,
// and a missing background. The card's objects are checked from slot 1, since slot 0 is the
// picture, and the background's objects last.
QRV_METHOD(CardIsInUse) {
    ObjectHandle card = Self(receiver);
    if (HeaderOf(card)->useCount > 0 || CardOf(card)->saveFailed != 0) return 1;
    ObjectHandle background = Background(card);
    if (background == nullptr) return 1;
    for (int32_t i = 1; i < LayerCount(card); ++i) {
        ObjectHandle object = CardLayers(card)[i];
        if (IsLiveObject(object) && HeaderOf(object)->useCount > 0) return 1;
    }
    return BackgroundObjectsInUse(background) ? 1 : 0;
}

// The card itself counts as selected when no part on it is, which selectedPart shows by 0.
QRV_METHOD(CardGetSelected) { return CardOf(Self(receiver))->selectedPart == 0 ? 1 : 0; }

QRV_METHOD(CardGetSelectedPart) {
    ObjectHandle card = Self(receiver);
    return Send(card, msgGetPartByID, 0, CardOf(card)->selectedPart);
}

QRV_METHOD(CardGetEditMode) { return CardOf(Self(receiver))->editMode; }

QRV_METHOD(CardGetShowPict) { return CardOf(Self(receiver))->hidePicture == 0 ? 1 : 0; }

QRV_METHOD(CardSetShowPict) {
    ObjectHandle card = Self(receiver);
    // The field holds the opposite of the argument: a1 of 1 stores 0. Comparing the stored form
    // first keeps a repeated setting from marking the card modified.
    auto hide = static_cast<uint8_t>(a1 != 0 ? 0 : 1);
    if (CardOf(card)->hidePicture == hide) return 0;
    CardOf(card)->hidePicture = hide;
    PostRedraw(card);
    Send(card, msgMarkModified);
    return 0;
}

QRV_METHOD(CardGetDontPrint) { return CardOf(Self(receiver))->dontPrint; }

QRV_METHOD(CardSetDontPrint) {
    ObjectHandle card = Self(receiver);
    auto flag = static_cast<uint8_t>(a1 != 0 ? 1 : 0);
    if (CardOf(card)->dontPrint == flag) return 0;
    CardOf(card)->dontPrint = flag;
    Send(card, msgMarkModified);
    return 0;
}

QRV_METHOD(CardSetCantDelete) {
    ObjectHandle card = Self(receiver);
    // Stored inverted, as canDelete. Unlike the two setters above, this one marks the card
    // modified even when the value stays the same.
    CardOf(card)->canDelete = a1 != 0 ? 0 : 1;
    Send(card, msgMarkModified);
    return 0;
}

QRV_METHOD(CardGetCantDelete) { return CardOf(Self(receiver))->canDelete == 0 ? 1 : 0; }

// (out point).
QRV_METHOD(CardGetLastClickPoint) {
    auto* point = reinterpret_cast<CoordPoint*>(a1);
    if (point != nullptr) *point = CardOf(Self(receiver))->lastClickPoint;
    return 0;
}

// (value): redraws every card and background object when it changes.
QRV_METHOD(CardSetCardWideValue) {
    ObjectHandle card = Self(receiver);
    auto value = static_cast<int16_t>(a1);
    if (CardOf(card)->cardWideValue == value) return 0;
    CardOf(card)->cardWideValue = value;
    // Both loops start at 1 to pass over the picture in slot 0. This one stops before LayerCount,
    // which includes the picture, while the background's loop runs up to and including
    // objectCount, which does not.
    for (int32_t i = 1; i < LayerCount(card); ++i) {
        if (IsLiveObject(CardLayers(card)[i])) PostRedraw(CardLayers(card)[i]);
    }
    ObjectHandle background = Background(card);
    if (background != nullptr) {
        for (int32_t i = 1; i <= BackgroundOf(background)->objectCount; ++i) {
            if (IsLiveObject(BackgroundLayers(background)[i])) PostRedraw(BackgroundLayers(background)[i]);
        }
    }
    return 0;
}

// (path, file type, data, 0, length, target): the card's picture takes the
// file when the target is the card, else the background's.
QRV_METHOD(CardImportFile) {
    ObjectHandle card = Self(receiver);
    ObjectHandle layer = nullptr;
    ObjectHandle background = Background(card);
    // The card's own picture also takes the file when there is no background, whatever the target.
    // In both cases a missing picture is asked for through a call that can create it.
    if (reinterpret_cast<ObjectHandle>(a6) == card || background == nullptr) {
        layer = CardPictureLayer(card);
    } else {
        layer = BackgroundPictureLayer(background);
    }
    return layer != nullptr ? Send(layer, msgImportFile, a1, a2, a3, a4, a5, a6) : 0;
}

QRV_METHOD(CardSetStyle) {
    ObjectHandle background = Background(Self(receiver));
    return background != nullptr ? Send(background, msgSetStyle, a1, a2) : 0;
}

QRV_METHOD(CardGetStyle) {
    ObjectHandle background = Background(Self(receiver));
    return background != nullptr ? Send(background, msgGetStyle) : 0;
}

QRV_METHOD(CardAcceptsEditCommands) { return CardOf(Self(receiver))->paintingPicture == 1 ? 0 : 1; }

// (holder, path count, path entries, start, end).
QRV_METHOD(CardSetHilitedChunk) {
    // Moves the highlight from one holder to another: the old holder is told to show nothing, the
    // card's selected part is cleared, then the new chunk is stored and the new holder is told to
    // show it. A null holder stops after the first step.
    ObjectHandle card = Self(receiver);
    auto holder = reinterpret_cast<ObjectHandle>(a1);
    CardPartObject* fields = CardOf(card);
    if (holder == nullptr && fields->hiliteHolder == nullptr) return 0;
    ObjectHandle old = fields->hiliteHolder;
    if (IsLiveObject(old) && RespondsTo(old, msgHiliteChunk)) {
        int32_t none[3] = {0, 0, 0};
        Send(old, msgHiliteChunk, 0, none, 0, 0);
    }
    if (holder == nullptr) {
        // Only the holder is cleared; path, start and end keep their old values. They mean
        // something only while the holder is not null.
        CardOf(card)->hiliteHolder = nullptr;
        return 0;
    }
    Send(card, msgSetSelectedPart, 0);
    // The field pointer is fetched again because the messages sent above may have run code that
    // moved the card's memory.
    fields = CardOf(card);
    auto count = static_cast<int32_t>(a2);
    // A path has at most 3 entries, and unused ones are set to 0. A count of 5 is cut to 3; a
    // count of 2 with the path 4, 7 is stored as 4, 7, 0.
    count = count < 0 ? 0 : (count > 3 ? 3 : count);
    const auto* path = reinterpret_cast<const int32_t*>(a3);
    fields->hiliteHolder = holder;
    fields->hiliteChunkCount = count;
    for (int32_t i = 0; i < 3; ++i) fields->hiliteChunkPath[i] = path != nullptr && i < count ? path[i] : 0;
    fields->hiliteStart = static_cast<int32_t>(a4);
    fields->hiliteEnd = static_cast<int32_t>(a5);
    if (RespondsTo(holder, msgHiliteChunk)) {
        Send(holder, msgHiliteChunk, count, fields->hiliteChunkPath, a4, a5);
    }
    return 0;
}

// (out path count, out path entries, out start, out end).
QRV_METHOD(CardGetHilitedChunk) {
    // Each output may be null and is then skipped. The path output receives the whole stored
    // array, not just the entries in use, so the caller needs room for all of it. The returned
    // holder tells whether the rest is valid.
    const CardPartObject* fields = CardOf(Self(receiver));
    if (auto* count = reinterpret_cast<int32_t*>(a1)) *count = fields->hiliteChunkCount;
    if (auto* path = reinterpret_cast<int32_t*>(a2)) std::memcpy(path, fields->hiliteChunkPath, sizeof fields->hiliteChunkPath);
    if (auto* start = reinterpret_cast<int32_t*>(a3)) *start = fields->hiliteStart;
    if (auto* end = reinterpret_cast<int32_t*>(a4)) *end = fields->hiliteEnd;
    return reinterpret_cast<intptr_t>(fields->hiliteHolder);
}

QRV_METHOD(CardIsLayerTransparent) {
    ObjectHandle card = Self(receiver);
    auto layer = reinterpret_cast<ObjectHandle>(a1);
    ObjectHandle background = Background(card);
    if (background == nullptr) return 0;
    // The background's picture is the lowest layer, so its answer depends on the background's
    // style alone. For any other layer the question is whether the background has something to
    // show: an object, or a picture that is not hidden.
    if (layer != nullptr && layer == BackgroundLayers(background)[0]) return BackgroundOf(background)->style != 0 ? 1 : 0;
    return BackgroundOf(background)->objectCount > 0 || BackgroundOf(background)->hidePicture == 0 ? 1 : 0;
}

// (PascalString): kCardNameInUse when another card of the stack has the name.
QRV_METHOD(CardSetName) {
    ObjectHandle card = Self(receiver);
    const auto* name = reinterpret_cast<const uint8_t*>(a1);
    static const uint8_t kEmpty[] = {0};
    if (name == nullptr) name = kEmpty;
    // During loading the name comes from the stored record, so it is set without the comparison
    // and without the search for a duplicate.
    if (PartOf(card)->loadState == kPartLoading) return SendToPartBase(card, msgSetName, a1);
    if (IsObjectNamed(card, name)) return 0;
    ObjectHandle stack = OpenStackByNumber(HeaderOf(card)->stackNumber);
    // Duplicates are looked for only when the stack is open and has a record. The card itself is
    // passed along so that its own stored name is not taken for a conflict.
    if (IsLiveObject(stack) && StackOf(stack)->hasRecord != 0) {
        // The record's name key changes when the card is saved, in the
        // commit that writes its record.
        if (CardNameInUse(HeaderOf(card)->stackNumber, name, card)) return kCardNameInUse;
    }
    return SendToPartBase(card, msgSetName, reinterpret_cast<intptr_t>(name));
}

QRV_METHOD(CardGetObjectSize) {
    ObjectHandle card = Self(receiver);
    LoadPartObjects(card);
    intptr_t size = SendToPartBase(card, msgGetObjectSize);
    size += HandleSize(CardOf(card)->layers);
    if (CardOf(card)->backgroundObjectData != nullptr) size += HandleSize(CardOf(card)->backgroundObjectData);
    for (int32_t i = 0; i < LayerCount(card); ++i) {
        ObjectHandle layer = CardLayers(card)[i];
        if (IsLiveObject(layer)) size += Send(layer, msgGetObjectSize);
    }
    return size;
}

// A card is modified when its base part, one of its layers or one of its own versions of the
// background objects is. The cheapest test comes first, and the first hit ends the search.
QRV_METHOD(CardGetModified) {
    ObjectHandle card = Self(receiver);
    if (SendToPartBase(card, msgGetModified) != 0) return 1;
    for (int32_t i = 0; i < LayerCount(card); ++i) {
        ObjectHandle layer = CardLayers(card)[i];
        if (IsLiveObject(layer) && Send(layer, msgGetModified) != 0) return 1;
    }
    ObjectHandle background = Background(card);
    // The background's objects hold the data of one card at a time. When they are bound to another
    // card, their changes are not this card's and must not count here.
    if (background == nullptr || BackgroundOf(background)->boundCardID != HeaderOf(card)->id) return 0;
    if (BackgroundOf(background)->layers == nullptr) return 0;
    for (int32_t i = 1; i <= BackgroundOf(background)->objectCount; ++i) {
        ObjectHandle object = BackgroundLayers(background)[i];
        // An object with shared data belongs to the background as a whole, so only objects with
        // sharedData 0 can make this card modified.
        if (IsLiveObject(object) && CardObjectOf(object)->sharedData == 0 && Send(object, msgGetModified) != 0) return 1;
    }
    return 0;
}

QRV_METHOD(CardSetModified) {
    ObjectHandle card = Self(receiver);
    SendToPartBase(card, msgSetModified, a1);
    // Setting the flag stops at the card, as one changed part is enough. Clearing must reach each
    // layer too, or CardGetModified would still find a modified one.
    if (a1 != 0) return 0;
    for (int32_t i = 0; i < LayerCount(card); ++i) {
        ObjectHandle layer = CardLayers(card)[i];
        if (IsLiveObject(layer)) Send(layer, msgSetModified, 0);
    }
    return 0;
}

QRV_METHOD(CardSetLoadState) {
    PartOf(Self(receiver))->loadState = static_cast<int16_t>(a1);
    return 0;
}

}  // namespace

// A slot within range can still be empty, so callers looping up to OpenCardSlotCount have to
// expect nullptr.
ObjectHandle OpenCardBySlot(int32_t slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= gOpenCards.size()) return nullptr;
    return gOpenCards[slot];
}

int32_t OpenCardSlotCount() { return static_cast<int32_t>(gOpenCards.size()); }

void ResetOpenCards() { gOpenCards.clear(); }

// Disposes the open cards of one stack with gForcedDispose set, so that a failed save no longer
// keeps a card. A card still in use is only marked for disposal. The loop uses an index and reads
// the size on each turn, because disposal runs other code that could change the list.
void DisposeOpenCardsOf(ObjectHandle stack) {
    const int16_t number = HeaderOf(stack)->stackNumber;
    gForcedDispose = true;
    for (size_t slot = 0; slot < gOpenCards.size(); ++slot) {
        ObjectHandle card = gOpenCards[slot];
        if (!IsLiveObject(card) || HeaderOf(card)->stackNumber != number) continue;
        Send(card, msgDispose);
    }
    gForcedDispose = false;
}

// Both numbers are compared because a card id identifies a card only within its stack. Returns
// nullptr when the card is not open; it never loads one.
ObjectHandle FindOpenCard(int16_t stackNumber, int32_t id) {
    for (ObjectHandle card : gOpenCards) {
        if (card != nullptr && IsLiveObject(card) && HeaderOf(card)->stackNumber == stackNumber && HeaderOf(card)->id == id) {
            return card;
        }
    }
    return nullptr;
}

ObjectHandle NewCard(ObjectHandle stack, int32_t id) {
    ObjectHandle card = NewObject(kCardClassCode);
    if (card == nullptr) return nullptr;
    // Initialization reports its lack of memory through the null layers field, so the unusable
    // card is disposed here, which also empties its slot in the open list.
    if (CardOf(card)->layers == nullptr) {
        Send(card, msgDispose);
        return nullptr;
    }
    HeaderOf(card)->id = id;
    HeaderOf(card)->stackNumber = IsLiveObject(stack) ? HeaderOf(stack)->stackNumber : kNoStackNumber;
    // The id and stack number are filled in first, so that the stack finds them when it is asked
    // for the card's number. Without a live stack, or with a negative answer, the number is 0.
    CardOf(card)->number = IsLiveObject(stack) ? static_cast<int32_t>(Send(stack, msgGetNumberOf, card)) : 0;
    if (CardOf(card)->number < 0) CardOf(card)->number = 0;
    return card;
}

void InstallCardClassServices() {
    // mouseclick and the script's click moves keep the click where the
    // card's own presses keep it.
    InstallStackServices(StackServices{.setCardClickLocation = [](ObjectHandle card, CoordPoint point) {
        // The kind is checked as well as the liveness, because lastClickPoint exists only in a
        // card's own fields; writing it to another kind of object would overwrite unrelated
        // memory.
        if (IsLiveObject(card) && IsKindOf(card, kCardClassCode)) CardOf(card)->lastClickPoint = point;
    }});
    InstallOpenPartsServices();
    InstallCardGoingServices();
    InstallCardWindowServices();
    InstallCardEditingServices();
}

ClassRecord* RegisterCardClass() {
    // Two sizes are given: the class record with the part class data that is filled in below, and
    // the size of one card object, which has to cover all of CardPartObject because CardInit
    // clears up to its end.
    ClassRecord* record = CreateClass(kCardClassCode, kPartClassCode, sizeof(ClassRecord) + sizeof(PartClassData),
                                      kCardMethodHint, sizeof(CardPartObject));
    if (record == nullptr) return nullptr;
    PartClassData* data = PartClassDataOf(record);
    data->scriptName = kCardScriptName;
    // Scripts count and name these kinds by the built-in kind table ("the
    // number of cards").
    data->builtinKindId = AddBuiltinKindName(kCardScriptName, record);
    data->displayName = kCardDisplayName;
    data->newDeleteMessages = 1;
    // The alias "cd" is the engine's own, in its alias table.
    InternAtoms();
    // A new card message needs an entry here to reach its handler. The handlers not defined above,
    // such as CardLoad, are those of the record, lookup and editing code.
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, CardInit},
        {msgDispose, CardDispose},
        {msgSetRect, CardSetRect},
        {msgSetProperty, CardSetProperty},
        {msgGetProperty, CardGetProperty},
        {msgIsEditable, AnswerOne},
        {msgIsInUse, CardIsInUse},
        {msgGetEditMode, CardGetEditMode},
        {msgGetSelected, CardGetSelected},
        {msgGetSelectedPart, CardGetSelectedPart},
        {msgGetShowPict, CardGetShowPict},
        {msgSetShowPict, CardSetShowPict},
        {msgGetDontPrint, CardGetDontPrint},
        {msgSetDontPrint, CardSetDontPrint},
        {msgGetID, CardGetID},
        {msgGetPartByName, CardGetPartByName},
        {msgGetPartByID, CardGetPartByID},
        {msgGetPartByNumber, CardGetPartByNumber},
        {msgCountByClass, CardCountByClass},
        {msgGetNumberOf, CardGetNumberOf},
        {msgGetLastClickPoint, CardGetLastClickPoint},
        {msgSetCardWideValue, CardSetCardWideValue},
        {msgSetCantDelete, CardSetCantDelete},
        {msgGetCantDelete, CardGetCantDelete},
        {msgImportFile, CardImportFile},
        {msgSetStyle, CardSetStyle},
        {msgGetStyle, CardGetStyle},
        {msgAcceptsEditCommands, CardAcceptsEditCommands},
        {msgSetName, CardSetName},
        {msgLoad, CardLoad},
        {msgSetRecord, CardSetRecord},
        {msgSetChunk, CardSetChunk},
        {msgOpen, CardOpen},
        {msgGetObjectSize, CardGetObjectSize},
        {msgSetHilitedChunk, CardSetHilitedChunk},
        {msgGetHilitedChunk, CardGetHilitedChunk},
        {msgIsLayerTransparent, CardIsLayerTransparent},
        {msgGetModified, CardGetModified},
        {msgSetModified, CardSetModified},
        {msgStoreRecord, CardStoreRecord},
        {msgSaveToStack, CardSaveToStack},
        {msgGetRecord, CardGetRecord},
        {msgGetChunk, CardGetChunk},
        {msgGetChunkTags, CardGetChunkTags},
        {msgDeleteRecord, CardDeleteRecord},
        {msgWriteStoredForm, AnswerZero},
        {msgSetLoadState, CardSetLoadState},
    };
    for (const auto& method : methods) {
        // One method that cannot be added makes the whole registration fail, so callers never
        // receive a card class with part of its methods.
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    if (!AddCardEventMethods(record) || !AddCardEditingMethods(record)) return nullptr;
    return record;
}
