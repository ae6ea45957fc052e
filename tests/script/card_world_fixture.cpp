// tests/script/card_world_fixture.cpp: the cards, card objects and stack
// services of CardWorld.
#include "tests/script/card_world_fixture.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "graphics/graphics.h"
#include "script/commands/command_procedures.h"
#include "script/script.h"
#include "stack/navigation.h"
#include "stack/parts.h"
#include "tools/qrvscript/script_harness.h"

namespace {

// The classes and stack services of this world answer from handles and logs kept at file level.
// Methods write what they were sent to gSent, and GoToWorldCard writes card changes to gGos. A go
// request passes through Resolve, which picks a card, and then GoToWorldCard, which moves
// gCurrent; the current card, the owner of a part and its parent are then read from gCurrent.
// SetUp has to register classes before it makes objects and fills the handles that the services
// read. TearDown swaps in services that answer null before it disposes those objects.
constexpr uint32_t kWorldCardClass = FourCharCode("CRDH");
constexpr uint32_t kWorldStackClass = FourCharCode("STKW");
constexpr uint32_t kWorldButtonClass = FourCharCode("BTNW");
constexpr uint32_t kWorldSoundClass = FourCharCode("SNDW");
constexpr Selector kPlaySelector = 0x0397AC5C;
// Kept in lower case because Resolve lowers the name it is asked for before comparing; a capital
// here would never match.
const char* const kCardNames[] = {"one", "two", "three"};

ObjectHandle gStack = nullptr;
ObjectHandle gCards[3] = {};
ObjectHandle gButtons[2] = {};
ObjectHandle gSound = nullptr;
int gCurrent = 0;
std::vector<CardWorld::Go> gGos;
std::vector<std::string> gSent;
std::function<void()> gDialogBody;
CoordRect gButtonRect{};

// The first byte is the length, so the bytes 3, o, n, e give "one".
std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

// Null is turned away first because the slots of gCards are null outside a test, and a null card
// would otherwise match slot 0.
int IndexOfCard(ObjectHandle card) {
    if (card == nullptr) return -1;
    for (int i = 0; i < 3; ++i) {
        if (gCards[i] == card) return i;
    }
    return -1;
}

// (layer, class code, number): card buttons 1 and 2 and card sound 1.
QRV_METHOD(CardPartByNumber) {
    const auto classCode = static_cast<uint32_t>(a2);
    if (a1 != 1) return 0;
    // Part numbers start at 1 and the array at 0, so number 2 gives gButtons[1], while number 3
    // falls through to the null answer. The receiving card is not looked at: the three cards
    // answer with the same parts.
    if (classCode == kWorldButtonClass && a3 >= 1 && a3 <= 2) return reinterpret_cast<intptr_t>(gButtons[a3 - 1]);
    if (classCode == kWorldSoundClass && a3 == 1) return reinterpret_cast<intptr_t>(gSound);
    return 0;
}
// Handed in by SetSelection and not owned here; SetUp clears it so that no test sees the selection
// of the one before.
ObjectHandle gSelected = nullptr;
bool gEditMode = false;
QRV_METHOD(CardSelectedPart) { return reinterpret_cast<intptr_t>(gSelected); }
QRV_METHOD(CardGetEditMode) { return gEditMode ? 1 : 0; }
QRV_METHOD(CardSetEditMode) {
    // Any nonzero value turns the mode on, but the log keeps the number as given, so a test can
    // tell 2 from 1.
    gEditMode = a1 != 0;
    gSent.push_back("edit mode " + std::to_string(a1));
    return 1;
}

QRV_METHOD(StackGetName) {
    // The caller's buffer must hold five bytes, the length and four letters.
    CToPascal("Home", reinterpret_cast<uint8_t*>(a1));
    return 1;
}

// The setters for visibility, hilite and enable keep no state; what a script did shows just in the
// log.
QRV_METHOD(ButtonSetVisible) {
    gSent.push_back("visible " + std::to_string(a1));
    return 1;
}
// One rectangle serves both buttons and the sound, so setting it through one object changes what
// the others answer.
QRV_METHOD(ButtonGetRect) {
    *reinterpret_cast<CoordRect*>(a1) = gButtonRect;
    return 1;
}
QRV_METHOD(ButtonSetRect) {
    gButtonRect = *reinterpret_cast<const CoordRect*>(a1);
    gSent.push_back("rect " + std::to_string(gButtonRect.top) + "," + std::to_string(gButtonRect.left) + "," +
                    std::to_string(gButtonRect.bottom) + "," + std::to_string(gButtonRect.right));
    return 1;
}
QRV_METHOD(ButtonSetHilite) {
    gSent.push_back("hilite " + std::to_string(a1));
    return 1;
}
QRV_METHOD(ButtonSetEnable) {
    gSent.push_back("enable " + std::to_string(a1));
    return 1;
}
// The owner follows gCurrent: once the world has moved to card two, both buttons and the sound
// belong to card two.
QRV_METHOD(PartGetOwner) { return reinterpret_cast<intptr_t>(gCards[gCurrent]); }
QRV_METHOD(SoundPlay) {
    gSent.push_back("play");
    return 1;
}

// Success is written to the result code first and the failing paths overwrite it. A nonzero
// cardWanted means that the stack itself will not do as an answer.
ObjectHandle Resolve(GoDestination* destination, uint8_t cardWanted) {
    destination->resultCode = kGoResolved;
    if (gStack == nullptr) {
        destination->resultCode = kGoNotFound;
        return nullptr;
    }
    // Stack ID 0 and the spellings "home" and "Home" mean this stack; another ID or spelling,
    // "HOME" included, is not found. Other kinds of stack selection pass as this stack.
    const bool otherStack =
        (destination->stackKind == kSelectById && destination->stackValue != 0) ||
        (destination->stackKind == kSelectByName && Text(destination->stackName) != "home" &&
         Text(destination->stackName) != "Home");
    if (otherStack) {
        destination->resultCode = kGoNotFound;
        return nullptr;
    }
    int found = -1;
    switch (destination->cardKind) {
        case kSelectNone:
            // A destination without a card gives the stack, or the current card when a card is
            // wanted, as GoToWorldDestination asks.
            if (cardWanted == 0) return gStack;
            found = gCurrent;
            break;
        case kSelectById:
            // ID 1002 sets found to 1; an ID that no card has leaves it at -1, which becomes the
            // not-found answer below.
            for (int i = 0; i < 3; ++i) {
                if (HeaderOf(gCards[i])->id == destination->cardValue) found = i;
            }
            break;
        case kSelectByNumber:
            if (destination->cardValue >= 1 && destination->cardValue <= 3) found = destination->cardValue - 1;
            break;
        case kSelectByName:
            for (int i = 0; i < 3; ++i) {
                std::string name = Text(destination->cardName);
                // The cast to unsigned char is needed because tolower is undefined for negative
                // values, which a byte above 127 can be in a plain char.
                for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                if (name == kCardNames[i]) found = i;
            }
            break;
        case kSelectThis: found = gCurrent; break;
        case kSelectFirst: found = 0; break;
        case kSelectLast: found = 2; break;
        // The cards form a ring: from index 2, (2 + 1) % 3 gives 0.
        case kSelectNext: found = (gCurrent + 1) % 3; break;
        // Adding 2 steps back by one without going negative: from index 0 it gives 2. Subtracting
        // 1 would give -1 there, which reads as not found.
        case kSelectPrevious: found = (gCurrent + 2) % 3; break;
        default: break;
    }
    if (found < 0) {
        destination->resultCode = kGoNotFound;
        return nullptr;
    }
    return gCards[found];
}

void GoToWorldCard(ObjectHandle card, int32_t mode) {
    const int index = IndexOfCard(card);
    // Logged before the index is tested, so a request for a card outside this world still shows
    // up, with card ID -1, although gCurrent stays where it was.
    gGos.push_back(CardWorld::Go{index >= 0 ? HeaderOf(card)->id : -1, mode});
    if (index < 0) return;
    const int before = gCurrent;
    gCurrent = index;
    // The body runs while the dialog card is current, and the earlier card comes back afterwards,
    // even if the body moved elsewhere. With no body set, a dialog request leaves the new card
    // current like an ordinary go.
    if ((mode & kGoDialogCard) != 0 && gDialogBody) {
        gDialogBody();
        gCurrent = before;
    }
}

int16_t GoToWorldDestination(GoDestination* destination, int32_t mode) {
    ObjectHandle card = Resolve(destination, 1);
    // Resolve has already stored the reason in the destination, so that code is passed on and
    // nothing is logged as a go.
    if (card == nullptr) return destination->resultCode;
    GoToWorldCard(card, mode);
    return 0;
}

bool WorldCardPosition(ObjectHandle card, CardPositionRecord* position) {
    *position = CardPositionRecord{0, 0, kNoStackNumber};
    // A null or foreign card still answers true; kNoStackNumber in the position is what tells the
    // caller that there is no place.
    if (card == nullptr || IndexOfCard(card) < 0) return true;
    *position = CardPositionRecord{HeaderOf(card)->id, 2001, 0};
    return true;
}

// The chain runs from a part to the current card, then to the stack, and ends there with null.
ObjectHandle WorldParent(ObjectHandle part) {
    if (part == gButtons[0] || part == gButtons[1] || part == gSound) return gCards[gCurrent];
    if (IndexOfCard(part) >= 0) return gStack;
    return nullptr;
}

// Nothing is moved, just logged. Cards are counted from 1 in the text, so a card outside this
// world appears as card 0.
void RecordLayerMove(ObjectHandle card, ObjectHandle object, int16_t direction, int16_t count) {
    const std::string which = object == gButtons[0] ? "button 1" : object == gButtons[1] ? "button 2" : "other";
    gSent.push_back("layer " + which + " of card " + std::to_string(IndexOfCard(card) + 1) + " direction " +
                    std::to_string(direction) + " count " + std::to_string(count));
}

ClassRecord* MakeClass(uint32_t code, uint32_t superclass) {
    // The superclass record is read at once, so it must be registered before this is called; the
    // new class takes over its record and instance sizes.
    ClassRecord* super = LookUpClass(superclass);
    return CreateClass(code, superclass, super->recordSize, 8, super->instanceSize);
}

void SetIdentity(ObjectHandle object, uint8_t kind, int32_t id) {
    HeaderOf(object)->kind = kind;
    HeaderOf(object)->id = id;
    HeaderOf(object)->stackNumber = 0;
}

}  // namespace

void CardWorld::SetUp() {
    qrvscript::RestartHarness();
    GraphicsStartup();
    ResetCardGoing();
    ResetPopupState();
    ResetPointerHidingDepth();
    ResetCardEditingHooks();
    ClearAbortRequest();
    // Has to come before the button and sound classes, which MakeClass builds on this one.
    ClassRecord* cardObject = RegisterCardObjectClass();
    ASSERT_NE(cardObject, nullptr);
    ClassRecord* button = MakeClass(kWorldButtonClass, kCardObjectClassCode);
    ClassRecord* sound = MakeClass(kWorldSoundClass, kCardObjectClassCode);
    ClassRecord* card = MakeClass(kWorldCardClass, kPartClassCode);
    ClassRecord* stack = MakeClass(kWorldStackClass, kRootClassCode);
    ASSERT_TRUE(button && sound && card && stack);
    // Both are made on the card, as the shipped classes are.
    PartClassDataOf(button)->createdOnCard = 1;
    PartClassDataOf(sound)->createdOnCard = 1;
    // The first byte is the length. The literal is split because "b" is a hex digit and would
    // otherwise be read as part of the escape.
    ASSERT_GE(AddPluginClassName(reinterpret_cast<const uint8_t*>("\x06" "button"), button), 0);
    ASSERT_GE(AddPluginClassName(reinterpret_cast<const uint8_t*>("\x05" "sound"), sound), 0);
    for (ClassRecord* record : {button, sound}) {
        AddMethod(record, msgSetVisible, ButtonSetVisible);
        AddMethod(record, msgGetRect, ButtonGetRect);
        AddMethod(record, msgSetRect, ButtonSetRect);
        AddMethod(record, msgGetOwner, PartGetOwner);
    }
    AddMethod(button, msgSetHilite, ButtonSetHilite);
    AddMethod(button, msgSetEnable, ButtonSetEnable);
    AddMethod(sound, kPlaySelector, SoundPlay);
    AddMethod(card, msgGetPartByNumber, CardPartByNumber);
    AddMethod(card, msgGetSelectedPart, CardSelectedPart);
    AddMethod(card, msgGetEditMode, CardGetEditMode);
    AddMethod(card, msgSetEditMode, CardSetEditMode);
    gSelected = nullptr;
    gEditMode = false;
    AddMethod(stack, msgGetName, StackGetName);
    gStack = NewObject(kWorldStackClass);
    SetIdentity(gStack, kPartKindStack, 0);
    for (int i = 0; i < 3; ++i) {
        gCards[i] = NewObject(kWorldCardClass);
        // IDs run in the order of gCards, so card number 2, ID 1002 and the name "two" lead to the
        // same card.
        SetIdentity(gCards[i], kPartKindCard, 1001 + i);
    }
    for (ObjectHandle& object : gButtons) {
        object = NewObject(kWorldButtonClass);
        // Both buttons and the sound share this ID, which is also that of the first card, so the
        // code here tells objects apart by handle and not by ID.
        SetIdentity(object, kPartKindCardObject, 1001);
    }
    gSound = NewObject(kWorldSoundClass);
    SetIdentity(gSound, kPartKindCardObject, 1001);
    // File-level state outlives the fixture object, so position, logs, dialog body and rectangle
    // are put back for each test.
    gCurrent = 0;
    gGos.clear();
    gSent.clear();
    gDialogBody = nullptr;
    gButtonRect = CoordRect{10, 20, 50, 120};
    // The services read the globals when they are called, so a later SetCurrentCard takes effect
    // without installing them again.
    InstallStackServices(StackServices{.getParentPart = WorldParent,
                                       .currentCard = [] { return gCards[gCurrent]; },
                                       .currentStack = [] { return gStack; },
                                       .cardPosition = WorldCardPosition,
                                       .sendCloseMessages = [](int16_t, const CardPositionRecord*,
                                                               const CardPositionRecord*) -> int16_t {
                                           return kCloseNothingLeft;
                                       },
                                       .goToCard = GoToWorldCard,
                                       .goToDestination = GoToWorldDestination,
                                       .resolveGoDestination = Resolve});
    InstallCardEditingHooks(CardEditingHooks{.moveObjectLayer = RecordLayerMove});
}

void CardWorld::TearDown() {
    // Installed before the objects go, so a question about the current card or a parent asked
    // during disposal gets null and not a handle on its way out.
    InstallStackServices(StackServices{.getParentPart = [](ObjectHandle) -> ObjectHandle { return nullptr; },
                                       .currentCard = []() -> ObjectHandle { return nullptr; },
                                       .currentStack = []() -> ObjectHandle { return nullptr; },
                                       .resolveGoDestination = [](GoDestination*, uint8_t) -> ObjectHandle {
                                           return nullptr;
                                       }});
    ResetCardEditingHooks();
    ResetCardGoing();
    ResetPopupState();
    ClearAbortRequest();
    gDialogBody = nullptr;
    // Clearing each slot makes Resolve and IndexOfCard treat the world as empty until the next
    // SetUp.
    for (ObjectHandle* object : {&gStack, &gCards[0], &gCards[1], &gCards[2], &gButtons[0], &gButtons[1], &gSound}) {
        Send(*object, msgDispose);
        *object = nullptr;
    }
    DisposeExecutionContext();
}

std::vector<std::string> CardWorld::RunLines(const std::string& body) {
    qrvscript::Options options;
    options.text = body;
    return qrvscript::RunScript(options).lines;
}

// Takes the last line shown, so the run must show at least one.
std::string CardWorld::Run(const std::string& body) { return RunLines(body).back(); }

std::string CardWorld::Result() {
    // A missing result and an empty one both read as "". The length comes from the handle, so the
    // text needs no terminator.
    Handle result = GetResultHandle();
    if (result == nullptr || HandleSize(result) == 0) return "";
    return std::string(static_cast<const char*>(HandleData(result)), static_cast<size_t>(HandleSize(result)));
}

// Given by reference, as is Sent, so a test can clear the log between two runs; here just SetUp
// does so.
std::vector<CardWorld::Go>& CardWorld::Gos() { return gGos; }
Handle CardWorld::Card(int index) { return gCards[index]; }
Handle CardWorld::Button(int index) { return gButtons[index]; }
Handle CardWorld::Sound() { return gSound; }
// Moves without adding an entry to Gos.
void CardWorld::SetCurrentCard(int index) { gCurrent = index; }
int32_t CardWorld::CurrentCardId() { return HeaderOf(gCards[gCurrent])->id; }
std::vector<std::string>& CardWorld::Sent() { return gSent; }
void CardWorld::SetDialogBody(std::function<void()> body) { gDialogBody = std::move(body); }
CoordRect& CardWorld::ButtonRect() { return gButtonRect; }

void CardWorld::SetCardScript(int index, const std::string& script) {
    // This method owns the handle and frees it once the card has been sent the script.
    Handle text = HandleFromBytes(script.data(), static_cast<int32_t>(script.size()));
    Send(gCards[index], msgSetScript, text);
    FreeHandle(text);
}

// Sets the mode directly, so no "edit mode" line appears in Sent; that line comes from the card's
// own method.
void CardWorld::SetSelection(Handle part, bool editMode) {
    gSelected = part;
    gEditMode = editMode;
}
bool CardWorld::EditMode() { return gEditMode; }
