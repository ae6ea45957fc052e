// stack/background_class.cpp: 'BKGD', what the cards of a background share:
// the card size, the background picture, the card objects, the IDs of its
// cards in order and the background properties; and the open-backgrounds
// list. The stored record, loading, storing, saving and deleting are in
// background_record.cpp.
#include <cstring>
#include <vector>

#include "core/objects/object_kinds.h"
#include "shell/windows/windows.h"
#include "stack/stack_internal.h"

namespace {

// Passed to CreateClass when the class is registered; the table in RegisterBackgroundClass adds 35
// methods, which stays below this figure.
constexpr uint16_t kBackgroundMethodHint = 48;
// A Pascal string: the first byte, 10, is the length of "background". The literal is split because
// b, a and c are hex digits and would otherwise be read as part of the \x escape.
const uint8_t kBackgroundScriptName[] = "\x0A" "background";
const uint8_t kBackgroundDisplayName[] = "\x0A" "Background";
constexpr CoordRect kNewCardRect{0, 0, 342, 512};

// A disposed background leaves its slot empty for the next one.
std::vector<ObjectHandle> gOpenBackgrounds;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// Indexes both kWords and gAtoms, so the three must stay in step. InternAtoms takes everything
// from kShort on as a modifier, so a new property name goes before kShort.
enum Word : int { kShowPict, kBkgndSize, kColorDepth, kStyle, kId, kShort, kLong, kWordCount };
const char* const kWords[kWordCount] = {"showpict", "bkgndsize", "colordepth", "style", "id", "short", "long"};
int16_t gAtoms[kWordCount];
// Follows the "showpict" atom alone: while that atom is negative, Is tries to intern the whole
// table again at its next call.
bool gAtomsKnown = false;

// Interned when the class is registered; at first use when no engine was
// there then. "short" and "long" are modifier words.
void InternAtoms() {
    for (int i = 0; i < kWordCount; ++i) {
        uint8_t name[32];
        CToPascalLimited(kWords[i], name, sizeof name);
        gAtoms[i] = i >= kShort ? InternModifierAtom(name) : InternPropertyName(name);
    }
    gAtomsKnown = gAtoms[kShowPict] >= 0;
}

// A negative atom matches nothing, so a caller's -1 cannot equal a table entry that is itself
// negative because interning failed.
bool Is(int16_t atom, Word word) {
    if (!gAtomsKnown) InternAtoms();
    return atom >= 0 && atom == gAtoms[word];
}

// Modifiers are atoms of the parser's modifier list, not property names.
bool IsModifier(int16_t modifier, Word word) {
    // -1 is how the caller says there is no modifier, so it must fail before any name is looked
    // up.
    if (modifier < 0) return false;
    uint8_t name[32];
    CToPascalLimited(kWords[word], name, sizeof name);
    return modifier == ModifierAtom(name);
}

struct StyleName {
    const char* name;
    uint8_t code;
};
// The first name of a code is the one the style reads as.
constexpr StyleName kStyleNames[] = {
    {"plain", kBackgroundStylePlain}, {"white", kBackgroundStylePlain}, {"gray", kBackgroundStyleGray},
    {"grey", kBackgroundStyleGray},   {"3D", kBackgroundStyleGray},
};

// Gives the style code, or -1 for an unknown name. The length is compared first, so "gra" does not
// pass for "gray"; "grey" and "3D" both give kBackgroundStyleGray.
int16_t StyleFromName(const uint8_t* name) {
    for (const StyleName& entry : kStyleNames) {
        auto length = static_cast<uint8_t>(std::strlen(entry.name));
        if (name[0] == length && EqualTextFolded(name + 1, reinterpret_cast<const uint8_t*>(entry.name), length)) {
            return entry.code;
        }
    }
    return -1;
}

// The card size a bkgndsize value gives: "h,v", each held within the card
// size limits (read wide, so that 40000 is held rather than wrapped); a
// value of another form goes to the engine's point conversion, which raises
// its error.
CoordPoint CardSizeFromValue(const ScriptValue* value) {
    uint8_t text[256] = {};
    // At most 255 bytes are asked for, because the Pascal length byte can hold no more and text[0]
    // is taken up by it.
    text[0] = static_cast<uint8_t>(ValueToPascalText(value, text, 255));
    int64_t numbers[2] = {0, 0};
    int found = 0;
    int at = 1;
    const int end = 1 + text[0];
    // One round for each number, horizontal first. For "640, 480" the first round stores 640 and
    // steps over the comma, the second skips the space and stores 480, and found ends at 2.
    for (; found < 2; ++found) {
        while (at < end && text[at] == ' ') ++at;
        bool negative = at < end && text[at] == '-';
        if (negative) ++at;
        int digits = 0;
        int64_t number = 0;
        // Twelve digits are far from overflowing 64 bits. A thirteenth is left unread, where it
        // fails the comma test or the end test, so such a value goes to ValueToPoint.
        while (at < end && text[at] >= '0' && text[at] <= '9' && digits < 12) {
            number = number * 10 + (text[at++] - '0');
            ++digits;
        }
        if (digits == 0) break;
        numbers[found] = negative ? -number : number;
        while (at < end && text[at] == ' ') ++at;
        if (found == 0) {
            // Leaving here keeps found at 0, so a lone number such as "640" is not taken for a
            // size.
            if (at >= end || text[at] != ',') break;
            ++at;
        }
    }
    // Both numbers must be there with nothing after them: "640,480,1" stops at its second comma,
    // short of the end, and is passed on.
    if (found < 2 || at != end) return ValueToPoint(value);
    auto hold = [](int64_t n) {
        return static_cast<int16_t>(n < kCardSizeMinimum ? kCardSizeMinimum : (n > kCardSizeMaximum ? kCardSizeMaximum : n));
    };
    // A CoordPoint holds the vertical value first, while the text gives the horizontal one first,
    // hence the swapped indexes: "640,480" becomes v 480, h 640.
    return CoordPoint{hold(numbers[1]), hold(numbers[0])};
}

// Takes 32 bits because the difference of two 16-bit coordinates may not fit in 16: a bottom of
// 30000 and a top of -10000 give 40000, which is held to the maximum.
int16_t HeldSize(int32_t size) {
    return static_cast<int16_t>(size < kCardSizeMinimum ? kCardSizeMinimum : (size > kCardSizeMaximum ? kCardSizeMaximum : size));
}

// Whether the current card is one of this background's.
bool ShowsCurrentCard(ObjectHandle background) {
    ObjectHandle card = CurrentCard();
    if (card == nullptr) return false;
    CardPositionRecord position{};
    if (!CardPosition(card, &position)) return false;
    // Both numbers must match; a card with an equal background ID but another stack number does
    // not count.
    return position.stackNumber == HeaderOf(background)->stackNumber && position.backgroundId == HeaderOf(background)->id;
}

// The order of the tests matters: the handle must be known to be a live card before its header and
// its card fields are read.
bool IsCardOf(ObjectHandle card, ObjectHandle background) {
    return card != nullptr && IsLiveObject(card) && IsKindOf(card, kCardClassCode) &&
           HeaderOf(card)->stackNumber == HeaderOf(background)->stackNumber &&
           CardOf(card)->backgroundID == static_cast<uint32_t>(HeaderOf(background)->id);
}

// Empty slots and cards of other backgrounds are passed over by IsCardOf. The slot count is read
// again in each round, so a visit that changes the number of slots does not leave the loop with an
// old limit.
template <typename Visit>
void ForEachOpenCard(ObjectHandle background, Visit visit) {
    for (int32_t slot = 0; slot < OpenCardSlotCount(); ++slot) {
        ObjectHandle card = OpenCardBySlot(slot);
        if (IsCardOf(card, background)) visit(card);
    }
}

// Posts a redraw for every open card of the background, not just for one.
void RedrawACard(ObjectHandle background) {
    ForEachOpenCard(background, [](ObjectHandle card) { PostRedraw(card); });
}

QRV_METHOD(BackgroundInit) {
    ObjectHandle background = Self(receiver);
    // The base sets up its own fields first; the clearing below then starts after PartObject, so
    // that what the base wrote is kept.
    SendToPartBase(background, msgInit);
    // Room for one entry. Entry 0 is the background picture, and the card objects take entries 1
    // to objectCount, so the handle must always hold objectCount + 1 entries.
    Handle layers = AllocateHandle(sizeof(ObjectHandle));
    Handle cards = AllocateHandle(0);
    BackgroundObject* fields = BackgroundOf(background);
    // Must come before the two handles are stored, or it would wipe them and leak their memory.
    std::memset(reinterpret_cast<uint8_t*>(fields) + sizeof(PartObject), 0,
                sizeof(BackgroundObject) - sizeof(PartObject));
    fields->layers = layers;
    fields->cardIDs = cards;
    fields->canDelete = 1;
    // Null stands for a picture that has not been made; BackgroundPictureLayer makes it at first
    // need.
    if (layers != nullptr) *static_cast<ObjectHandle*>(HandleData(layers)) = nullptr;
    RectViewOf(background)->bounds = kNewCardRect;
    HeaderOf(background)->kind = kPartKindBackground;
    size_t slot = 0;
    while (slot < gOpenBackgrounds.size() && gOpenBackgrounds[slot] != nullptr) ++slot;
    if (slot == gOpenBackgrounds.size()) {
        gOpenBackgrounds.push_back(background);
    } else {
        gOpenBackgrounds[slot] = background;
    }
    // The background is in the open list even when an allocation failed. Disposing it empties the
    // slot again, and NewBackgroundObject does so when it finds either handle null.
    return layers != nullptr && cards != nullptr ? 0 : kMemNotEnough;
}

QRV_METHOD(BackgroundDispose) {
    ObjectHandle background = Self(receiver);
    // While in use the background stays whole; the last user disposes it.
    if (HeaderOf(background)->useCount != 0) {
        // Only a note for later: nothing is saved or freed, and the object is still live when the
        // caller gets its 0.
        HeaderOf(background)->disposalPending = 1;
        return 0;
    }
    ForgetCurrentPart(background);
    // A failed save is told by the save; the background goes all the same,
    // as a stack does when it is disposed.
    if (RespondsTo(background, msgSaveToStack)) Send(background, msgSaveToStack);
    Handle layers = BackgroundOf(background)->layers;
    // The field is cleared before the layers are disposed, so code that runs during their disposal
    // does not find half-disposed layers through the background.
    BackgroundOf(background)->layers = nullptr;
    if (layers != nullptr) {
        // Counted from the handle's size, which takes in the picture at entry 0 as well as the
        // objects.
        int32_t count = HandleSize(layers) / static_cast<int32_t>(sizeof(ObjectHandle));
        for (int32_t i = 0; i < count; ++i) {
            // The data address is fetched anew for each layer, not kept across the msgDispose
            // sends.
            ObjectHandle layer = static_cast<ObjectHandle*>(HandleData(layers))[i];
            if (IsLiveObject(layer)) Send(layer, msgDispose);
        }
        FreeHandle(layers);
    }
    for (Handle* owned : {&BackgroundOf(background)->rawObjectData, &BackgroundOf(background)->cardIDs}) {
        if (*owned != nullptr) FreeHandle(*owned);
        *owned = nullptr;
    }
    // By now the layers and the card IDs are gone and their fields are null, so whatever handles
    // msgClose must not count on them.
    Send(background, msgClose);
    // Done before the base disposes the object, so that the list never holds a handle to a
    // disposed background. The slot is emptied, not erased, which keeps the other slot numbers
    // valid.
    for (ObjectHandle& slot : gOpenBackgrounds) {
        if (slot == background) slot = nullptr;
    }
    return SendToPartBase(background, msgDispose);
}

// (property atom, value, element index).
QRV_METHOD(BackgroundSetProperty) {
    // Returns 1 for a property handled here; any other goes to the base with its arguments
    // unchanged.
    ObjectHandle background = Self(receiver);
    auto atom = static_cast<int16_t>(a1);
    const auto* value = reinterpret_cast<const ScriptValue*>(a2);
    auto element = static_cast<int32_t>(a3);
    if (Is(atom, kShowPict)) {
        // Sent as a message so that the redraw and the modified mark are done in one place,
        // BackgroundSetShowPict.
        Send(background, msgSetShowPict, ValueToBoolean(value) ? 1 : 0);
        return 1;
    }
    if (Is(atom, kBkgndSize) || Is(atom, kColorDepth) || Is(atom, kStyle)) {
        // These three properties have no elements, so an index of 0 or more is an error. The code
        // here and below relies on RaiseFailure not returning.
        if (element >= 0) RaiseFailure(kScriptErrorBadModifier);
    }
    if (Is(atom, kBkgndSize)) {
        CoordPoint size = CardSizeFromValue(value);
        // The order is top, left, bottom, right: "512,342" becomes {0, 0, 342, 512}.
        // BackgroundSetRect then passes the size on to the picture and the cards.
        CoordRect rect{0, 0, size.v, size.h};
        Send(background, msgSetRect, &rect);
        return 1;
    }
    if (Is(atom, kColorDepth)) {
        uint8_t name[256] = {};
        name[0] = static_cast<uint8_t>(ValueToPascalText(value, name, 255));
        int16_t code = ColorDepthFromName(name);
        // A background's picture cannot become a DYUV picture.
        if (code < 0 || code == kColorDepthDyuv) RaiseFailure(kScriptErrorBadColorDepth);
        // This makes the picture when there is none, so setting a depth may add a layer to the
        // background.
        ObjectHandle layer = BackgroundPictureLayer(background);
        if (layer == nullptr) RaiseFailure(kMemNotEnough);
        if (Send(layer, msgGetColorDepth) != code) {
            layer = ConvertPictureLayer(&layer, code);
            // The converted picture may be another object, so it must go back into entry 0 before
            // anything draws or saves the background.
            BackgroundLayers(background)[0] = layer;
            RectViewOf(layer)->bounds = RectViewOf(background)->bounds;
            // The layer's own changed flag makes the background modified.
            if (RespondsTo(layer, msgSetColorDepth)) Send(layer, msgSetColorDepth, code);
            RedrawACard(background);
        }
        return 1;
    }
    if (Is(atom, kStyle)) {
        uint8_t name[256] = {};
        name[0] = static_cast<uint8_t>(ValueToPascalText(value, name, 255));
        int16_t code = StyleFromName(name);
        if (code < 0) RaiseFailure(kScriptErrorNoSuchStyle);
        // With the force flag at 0, setting the style it already has neither redraws nor marks the
        // background.
        Send(background, msgSetStyle, code, 0);
        return 1;
    }
    return SendToPartBase(background, msgSetProperty, a1, a2, a3);
}

// (property atom, modifier atom or -1, element index).
QRV_METHOD(BackgroundGetProperty) {
    // The answer is left in the accumulator and 1 is returned; other properties go to the base.
    ObjectHandle background = Self(receiver);
    auto atom = static_cast<int16_t>(a1);
    auto modifier = static_cast<int16_t>(a2);
    if (Is(atom, kId)) {
        // "short" and "long" are accepted but change nothing: each form gives the plain ID number.
        // Any other modifier is an error.
        if (modifier >= 0 && !IsModifier(modifier, kShort) && !IsModifier(modifier, kLong)) {
            RaiseFailure(kScriptErrorBadModifier);
        }
        SetAccumulatorInteger(HeaderOf(background)->id);
        return 1;
    }
    if (Is(atom, kShowPict)) {
        SetAccumulatorBoolean(BackgroundOf(background)->hidePicture == 0);
        return 1;
    }
    if (Is(atom, kBkgndSize)) {
        const CoordRect& rect = RectViewOf(background)->bounds;
        // Top and left are held at 0, so bottom and right are the height and the width themselves.
        SetAccumulatorPoint(CoordPoint{rect.bottom, rect.right});
        return 1;
    }
    if (Is(atom, kColorDepth)) {
        ObjectHandle layer = BackgroundPictureLayer(background);
        // Starts out as an empty string, which is the answer when no picture could be made.
        uint8_t name[256] = {};
        if (layer != nullptr) ColorDepthName(static_cast<int16_t>(Send(layer, msgGetColorDepth)), name);
        SetAccumulatorToPascal(name);
        return 1;
    }
    if (Is(atom, kStyle)) {
        uint8_t name[16];
        // Names that share a code read back as one: a style set as "white" reads "plain", and one
        // set as "3D" reads "gray".
        CToPascalLimited(BackgroundOf(background)->style == kBackgroundStyleGray ? "gray" : "plain", name, sizeof name);
        SetAccumulatorToPascal(name);
        return 1;
    }
    return SendToPartBase(background, msgGetProperty, a1, a2, a3);
}

// (rectangle address): held to left 0, top 0 and a size of 32 to 32000.
QRV_METHOD(BackgroundSetRect) {
    ObjectHandle background = Self(receiver);
    const auto* asked = reinterpret_cast<const CoordRect*>(a1);
    if (asked == nullptr) return 0;
    // Only the size of the asked rectangle counts: top 10, left 20, bottom 352, right 532 becomes
    // {0, 0, 342, 512}.
    CoordRect rect{0, 0, HeldSize(static_cast<int32_t>(asked->bottom) - asked->top),
                   HeldSize(static_cast<int32_t>(asked->right) - asked->left)};
    const CoordRect& now = RectViewOf(background)->bounds;
    // An unchanged size ends here, so it does not mark the background modified or touch the cards.
    if (now.top == rect.top && now.left == rect.left && now.bottom == rect.bottom && now.right == rect.right) return 0;
    RectViewOf(background)->bounds = rect;
    // Entry 0 is read directly so that a resize does not create a picture; one made later takes
    // its bounds from the background.
    ObjectHandle layer = BackgroundLayers(background)[0];
    if (IsLiveObject(layer)) Send(layer, msgSetRect, &rect);
    Send(background, msgMarkModified);
    ForEachOpenCard(background, [&rect](ObjectHandle card) { Send(card, msgSetRect, &rect); });
    if (ShowsCurrentCard(background)) {
        // The current card must have its new size before the window is fitted to it. If it also
        // fills an open slot it gets the same rectangle twice.
        Send(CurrentCard(), msgSetRect, &rect);
        FitCardWindowToCard(true);
    }
    return 0;
}

QRV_METHOD(BackgroundGetID) { return HeaderOf(Self(receiver))->id; }

QRV_METHOD(BackgroundIsInUse) {
    ObjectHandle background = Self(receiver);
    // A failed save counts as use, so the background is reported as busy while its changes are not
    // stored.
    if (HeaderOf(background)->useCount > 0 || BackgroundOf(background)->saveFailed != 0) return 1;
    if (ShowsCurrentCard(background)) return 1;
    bool cardOpen = false;
    ForEachOpenCard(background, [&cardOpen](ObjectHandle) { cardOpen = true; });
    if (cardOpen) return 1;
    return BackgroundObjectsInUse(background) ? 1 : 0;
}

QRV_METHOD(BackgroundGetShowPict) { return BackgroundOf(Self(receiver))->hidePicture == 0 ? 1 : 0; }

QRV_METHOD(BackgroundSetShowPict) {
    ObjectHandle background = Self(receiver);
    // The field is the reverse of the message: asking to show stores 0. Keeping it to 0 or 1 makes
    // the comparison below exact.
    auto hide = static_cast<uint8_t>(a1 != 0 ? 0 : 1);
    if (BackgroundOf(background)->hidePicture == hide) return 0;
    BackgroundOf(background)->hidePicture = hide;
    RedrawACard(background);
    Send(background, msgMarkModified);
    return 0;
}

QRV_METHOD(BackgroundGetDontPrint) { return BackgroundOf(Self(receiver))->dontPrint; }

QRV_METHOD(BackgroundSetDontPrint) {
    ObjectHandle background = Self(receiver);
    auto flag = static_cast<uint8_t>(a1 != 0 ? 1 : 0);
    if (BackgroundOf(background)->dontPrint == flag) return 0;
    BackgroundOf(background)->dontPrint = flag;
    Send(background, msgMarkModified);
    return 0;
}

QRV_METHOD(BackgroundGetCardCount) { return BackgroundOf(Self(receiver))->cardCount; }

QRV_METHOD(BackgroundCountByClass) {
    // Cards are the only class counted here; -1 answers for any other.
    return static_cast<uint32_t>(a1) == kCardClassCode ? BackgroundOf(Self(receiver))->cardCount : -1;
}

// Gives the card's position counted from 1, or -1. With the IDs 7, 12, 9 the card with ID 12 is
// number 2. The ID list must hold at least cardCount entries.
QRV_METHOD(BackgroundGetNumberOf) {
    ObjectHandle background = Self(receiver);
    auto card = reinterpret_cast<ObjectHandle>(a1);
    if (!IsLiveObject(card) || !IsKindOf(card, kCardClassCode)) return -1;
    const auto* ids = static_cast<const int32_t*>(HandleData(BackgroundOf(background)->cardIDs));
    for (int32_t i = 0; i < BackgroundOf(background)->cardCount; ++i) {
        if (ids[i] == HeaderOf(card)->id) return i + 1;
    }
    return -1;
}

QRV_METHOD(BackgroundSetCantDelete) {
    ObjectHandle background = Self(receiver);
    // Stored reversed, as canDelete. There is no test for an equal value, so each call marks the
    // background modified.
    BackgroundOf(background)->canDelete = a1 != 0 ? 0 : 1;
    Send(background, msgMarkModified);
    return 0;
}

QRV_METHOD(BackgroundGetCantDelete) { return BackgroundOf(Self(receiver))->canDelete == 0 ? 1 : 0; }

// The first card of the background, found or read from the stack's file;
// null when the background has no card.
ObjectHandle FirstCardOf(ObjectHandle background) {
    const BackgroundObject* fields = BackgroundOf(background);
    // The size test asks for room for one 4-byte ID, so that reading entry 0 stays inside the
    // handle.
    if (fields->cardCount < 1 || fields->cardIDs == nullptr || HandleSize(fields->cardIDs) < 4) return nullptr;
    return FindCard(HeaderOf(background)->stackNumber, static_cast<const int32_t*>(HandleData(fields->cardIDs))[0]);
}

// (path, file type, data, 0, length, target): the current card takes it
// when it is one of this background's, else the background's first card.
QRV_METHOD(BackgroundImportFile) {
    ObjectHandle background = Self(receiver);
    ObjectHandle card = ShowsCurrentCard(background) ? CurrentCard() : FirstCardOf(background);
    return card != nullptr ? Send(card, msgImportFile, a1, a2, a3, a4, a5, a6) : 0;
}

QRV_METHOD(BackgroundImportFromPath) {
    // Unlike BackgroundImportFile, this takes the first card even when another card of the
    // background is current.
    ObjectHandle card = FirstCardOf(Self(receiver));
    return card != nullptr ? Send(card, msgImportFromPath, a1) : 0;
}

// (style code, force flag).
QRV_METHOD(BackgroundSetStyle) {
    ObjectHandle background = Self(receiver);
    auto style = static_cast<uint8_t>(a1);
    // A nonzero force flag redraws and marks the background even when the style stays the same.
    if (BackgroundOf(background)->style == style && a2 == 0) return 0;
    BackgroundOf(background)->style = style;
    RedrawACard(background);
    Send(background, msgMarkModified);
    return 0;
}

QRV_METHOD(BackgroundGetStyle) { return BackgroundOf(Self(receiver))->style; }
// Answers msgContainsPoint and msgIsLayerTransparent: a background never claims a point and never
// calls itself transparent.
QRV_METHOD(AnswerZero) { return 0; }


// (PascalString): -1 when another background of the stack has the name.
QRV_METHOD(BackgroundSetName) {
    ObjectHandle background = Self(receiver);
    const auto* name = reinterpret_cast<const uint8_t*>(a1);
    static const uint8_t kEmpty[] = {0};
    if (name == nullptr) name = kEmpty;
    // While the background is loading, the name goes straight to the base, without the tests for
    // an equal or a taken name.
    if (PartOf(background)->loadState == kPartLoading) return SendToPartBase(background, msgSetName, a1);
    if (IsObjectNamed(background, name)) return 0;
    ObjectHandle stack = OpenStackByNumber(HeaderOf(background)->stackNumber);
    if (IsLiveObject(stack) && StackOf(stack)->hasRecord != 0) {
        // The record's name key changes when the background is saved, in
        // the commit that writes its record.
        if (BackgroundNameInUse(HeaderOf(background)->stackNumber, name, background)) return -1;
    }
    // Passes name rather than a1, so that a null argument reaches the base as an empty Pascal
    // string.
    return SendToPartBase(background, msgSetName, reinterpret_cast<intptr_t>(name));
}

QRV_METHOD(BackgroundGetObjectSize) {
    ObjectHandle background = Self(receiver);
    intptr_t size = SendToPartBase(background, msgGetObjectSize);
    size += HandleSize(BackgroundOf(background)->layers) + HandleSize(BackgroundOf(background)->cardIDs);
    const int32_t count = BackgroundOf(background)->objectCount;
    // The limit is inclusive because of the picture: with 3 objects the entries 0 to 3 are
    // visited.
    for (int32_t i = 0; i <= count; ++i) {
        ObjectHandle layer = BackgroundLayers(background)[i];
        if (IsLiveObject(layer)) size += Send(layer, msgGetObjectSize);
    }
    return size;
}

QRV_METHOD(BackgroundGetModified) {
    ObjectHandle background = Self(receiver);
    // The background's own flag is tried first; after that a single changed layer is enough to
    // make the whole background modified.
    if (SendToPartBase(background, msgGetModified) != 0) return 1;
    const int32_t count = BackgroundOf(background)->objectCount;
    for (int32_t i = 0; i <= count; ++i) {
        ObjectHandle layer = BackgroundLayers(background)[i];
        if (IsLiveObject(layer) && Send(layer, msgGetModified) != 0) return 1;
    }
    return 0;
}

// The objects' unshared contents are the bound card's: clearing their
// flags for the background would lose its changes, so the card takes them
// over first.
void HandOverCardDataChanges(ObjectHandle background) {
    const int32_t bound = BackgroundOf(background)->boundCardID;
    if (bound == 0 || BackgroundOf(background)->layers == nullptr) return;
    ObjectHandle card = FindOpenCard(HeaderOf(background)->stackNumber, bound);
    if (card == nullptr) return;
    // Starts at 1 because entry 0 is the picture, not a card object, and has no sharedData to
    // test.
    for (int32_t i = 1; i <= BackgroundOf(background)->objectCount; ++i) {
        ObjectHandle object = BackgroundLayers(background)[i];
        if (IsLiveObject(object) && CardObjectOf(object)->sharedData == 0 && Send(object, msgGetModified) != 0) {
            Send(card, msgMarkModified);
            return;
        }
    }
}

QRV_METHOD(BackgroundSetModified) {
    ObjectHandle background = Self(receiver);
    SendToPartBase(background, msgSetModified, a1);
    // Setting the flag concerns the background alone; only clearing it goes on to the layers.
    if (a1 != 0) return 0;
    // Must run before the loop below, which clears the very flags it looks at.
    HandOverCardDataChanges(background);
    const int32_t count = BackgroundOf(background)->objectCount;
    for (int32_t i = 0; i <= count; ++i) {
        ObjectHandle layer = BackgroundLayers(background)[i];
        if (IsLiveObject(layer)) Send(layer, msgSetModified, 0);
    }
    return 0;
}

int32_t BackgroundCardCountService(ObjectHandle background) {
    if (!IsLiveObject(background) || !IsKindOf(background, kBackgroundClassCode)) return 0;
    return BackgroundOf(background)->cardCount;
}

}  // namespace

// Looks at the card objects only; the picture at entry 0 is left out.
bool BackgroundObjectsInUse(ObjectHandle background) {
    for (int32_t i = 1; i <= BackgroundOf(background)->objectCount; ++i) {
        ObjectHandle object = BackgroundLayers(background)[i];
        if (IsLiveObject(object) && HeaderOf(object)->useCount > 0) return true;
    }
    return false;
}

// Returns the live picture or makes a bitmap one of the background's size. On failure the result
// is null and entry 0 is left as it was.
ObjectHandle BackgroundPictureLayer(ObjectHandle background) {
    ObjectHandle layer = BackgroundLayers(background)[0];
    if (IsLiveObject(layer)) return layer;
    layer = NewPictureLayer(kBitmapClassCode, background, RectViewOf(background)->bounds);
    if (layer == nullptr) return nullptr;
    HeaderOf(layer)->stackNumber = HeaderOf(background)->stackNumber;
    // Marks the new picture as changed, which through BackgroundGetModified can make the
    // background count as modified although no one has drawn on it.
    Send(layer, msgSetDataChanged, 1);
    BackgroundLayers(background)[0] = layer;
    return layer;
}

void DisposeOpenBackgroundsOf(ObjectHandle stack) {
    const int16_t number = HeaderOf(stack)->stackNumber;
    // Walks by index and reads the size each time: disposing empties slots and may run code that
    // adds backgrounds, which would invalidate an iterator.
    for (size_t slot = 0; slot < gOpenBackgrounds.size(); ++slot) {
        ObjectHandle background = gOpenBackgrounds[slot];
        if (!IsLiveObject(background) || HeaderOf(background)->stackNumber != number) continue;
        Send(background, msgDispose);
        // A background still in use survives msgDispose with its disposal pending, so it is at
        // least closed here.
        if (IsLiveObject(background)) Send(background, msgClose);
    }
}

// Null both for a slot out of range and for one emptied by a disposal, so callers must test each
// result.
ObjectHandle OpenBackgroundBySlot(int32_t slot) {
    if (slot < 0 || static_cast<size_t>(slot) >= gOpenBackgrounds.size()) return nullptr;
    return gOpenBackgrounds[slot];
}

int32_t OpenBackgroundSlotCount() { return static_cast<int32_t>(gOpenBackgrounds.size()); }

// Only forgets the handles; it disposes nothing, so backgrounds that are still live drop out of
// every slot search.
void ResetOpenBackgrounds() { gOpenBackgrounds.clear(); }

ObjectHandle NewBackgroundObject(ObjectHandle stack, int32_t id) {
    ObjectHandle background = NewObject(kBackgroundClassCode);
    if (background == nullptr) return nullptr;
    // Checked here because later code reads entry 0 of the layers without testing the handle.
    if (BackgroundOf(background)->layers == nullptr || BackgroundOf(background)->cardIDs == nullptr) {
        Send(background, msgDispose);
        return nullptr;
    }
    HeaderOf(background)->id = id;
    HeaderOf(background)->stackNumber = IsLiveObject(stack) ? HeaderOf(stack)->stackNumber : kNoStackNumber;
    // Asked for after the ID and stack number are set, so the stack sees them when it looks for
    // the background. Without a live stack the number is -1.
    BackgroundOf(background)->number =
        IsLiveObject(stack) ? static_cast<int32_t>(Send(stack, msgGetNumberOf, background)) : -1;
    return background;
}

void InstallBackgroundClassServices() {
    InstallStackServices(StackServices{.backgroundCardCount = BackgroundCardCountService});
}

// Returns null when the class cannot be created or any method cannot be added. The record is sized
// to hold the PartClassData filled in below.
ClassRecord* RegisterBackgroundClass() {
    ClassRecord* record = CreateClass(kBackgroundClassCode, kPartClassCode,
                                      sizeof(ClassRecord) + sizeof(PartClassData), kBackgroundMethodHint,
                                      sizeof(BackgroundObject));
    if (record == nullptr) return nullptr;
    PartClassData* data = PartClassDataOf(record);
    data->scriptName = kBackgroundScriptName;
    // Scripts count and name these kinds by the built-in kind table ("the
    // number of cards").
    data->builtinKindId = AddBuiltinKindName(kBackgroundScriptName, record);
    data->displayName = kBackgroundDisplayName;
    data->newDeleteMessages = 1;
    // The aliases "bkgnd" and "bg" are the engine's own, in its alias table.
    InternAtoms();
    // Pairs each message with its handler. Those for loading, storing, saving and deleting are
    // defined outside this file but are registered here with the rest.
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, BackgroundInit},
        {msgDispose, BackgroundDispose},
        {msgSetProperty, BackgroundSetProperty},
        {msgGetProperty, BackgroundGetProperty},
        {msgSetRect, BackgroundSetRect},
        {msgGetID, BackgroundGetID},
        {msgIsInUse, BackgroundIsInUse},
        {msgGetShowPict, BackgroundGetShowPict},
        {msgSetShowPict, BackgroundSetShowPict},
        {msgGetDontPrint, BackgroundGetDontPrint},
        {msgSetDontPrint, BackgroundSetDontPrint},
        {msgGetBackgroundCardCount, BackgroundGetCardCount},
        {msgCountByClass, BackgroundCountByClass},
        {msgGetNumberOf, BackgroundGetNumberOf},
        {msgSetCantDelete, BackgroundSetCantDelete},
        {msgGetCantDelete, BackgroundGetCantDelete},
        {msgImportFile, BackgroundImportFile},
        {msgSetStyle, BackgroundSetStyle},
        {msgGetStyle, BackgroundGetStyle},
        {msgContainsPoint, AnswerZero},
        {msgSetName, BackgroundSetName},
        {msgLoad, BackgroundLoad},
        {msgSetRecord, BackgroundSetRecord},
        {msgSetChunk, BackgroundSetChunk},
        {msgOpen, BackgroundOpen},
        {msgGetObjectSize, BackgroundGetObjectSize},
        {msgIsLayerTransparent, AnswerZero},
        {msgGetModified, BackgroundGetModified},
        {msgSetModified, BackgroundSetModified},
        {msgImportFromPath, BackgroundImportFromPath},
        {msgStoreRecord, BackgroundStoreRecord},
        {msgSaveToStack, BackgroundSaveToStack},
        {msgGetChunk, BackgroundGetChunk},
        {msgGetChunkTags, BackgroundGetChunkTags},
        {msgDeleteRecord, BackgroundDeleteRecord},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
