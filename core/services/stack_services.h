// core/services/stack_services.h: what the core asks of the stack document model. The
// document model installs its routines with InstallStackServices at start-up;
// until it does, the core sees a player with no stack open: no part has a
// parent, no stack is current, and a reference resolves only to the object it
// was made from while that object still carries the same identity. The one
// exception is the first stack: a player without a document model has no
// stack to look for, so it answers as though its system stack were in use
// and a stack had started, and the shell runs its main loop.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"

using ObjectHandle = Handle;
struct ClassRecord;

// The persistent reference to a stack part. The first five fields mirror the
// identity fields of the object's root header.
struct ObjectRef {
    uint8_t kind;               // kPartKind*, kPartKindNone for no object
    uint8_t subKind;
    int16_t stackNumber;
    int32_t id;                 // for a card object, the ID of its card
    int16_t objectNumber;
    ObjectHandle cachedObject;
};

// Where a card lies: the position of no card is {0, 0, -1}.
struct CardPositionRecord {
    int32_t cardId;
    int32_t backgroundId;
    int16_t stackNumber;
};
constexpr int16_t kNoStackNumber = -1;

// The levels of SendCloseMessages and what it answers besides the next
// level: messages locked, nothing to close, or a part refused to close.
constexpr int16_t kCloseCardLevel = 2;
constexpr int16_t kCloseBackgroundLevel = 1;
constexpr int16_t kCloseStackLevel = 0;
constexpr int16_t kCloseMessagesLocked = -1;
constexpr int16_t kCloseNothingLeft = -2;
constexpr int16_t kCloseRefused = -3;

// The mode of a go that leaves no card current, as when a card window closes.
constexpr int32_t kGoToNoCard = 4;
// The mode of ActivateCardWindow for the card window made at start-up.
constexpr int32_t kActivateStartupWindow = 4;

// The purge priorities of the document model's callbacks.
constexpr int32_t kAskStacksPurgePriority = 1;
constexpr int32_t kPurgePartsPriority = 5;

// Where a go leads: up to three selectors (stack, background, card), each a
// kind with a value or a name; the document model resolves it and goes there.
struct GoDestination {
    int16_t reserved0;
    int16_t cardKind;           // kSelect*
    int16_t backgroundKind;
    int16_t stackKind;
    uint8_t reserved12;
    uint8_t stackReadOnly;      // used when the stack is opened by name
    int32_t reserved14;
    int32_t cardValue;          // number or ID of the card selector
    int32_t backgroundValue;
    int32_t stackValue;         // stack number (by ID) or directory number (by name)
    uint8_t reserved30;
    uint8_t cardName[64];       // PascalStrings
    uint8_t backgroundName[64];
    uint8_t stackName[256];
    int16_t resultCode;         // why the destination did not resolve; 0 when it did
};

// Selector kinds of a GoDestination; 0 is no selector at that level.
constexpr int16_t kSelectNone = 0;
constexpr int16_t kSelectByNumber = 1;  // 1-based
constexpr int16_t kSelectById = 2;      // for a stack, its stack number
constexpr int16_t kSelectByName = 3;
constexpr int16_t kSelectFirst = 4;
constexpr int16_t kSelectLast = 5;
constexpr int16_t kSelectMiddle = 6;    // (count + 1) / 2
constexpr int16_t kSelectAny = 7;       // at random, 1 to count
constexpr int16_t kSelectPrevious = 8;
constexpr int16_t kSelectNext = 9;
constexpr int16_t kSelectThis = 10;
// GoDestination result codes: resolved; no such part or the selector does
// not apply; not found (a number out of range, an ID or name of no part).
constexpr int16_t kGoResolved = 0;
constexpr int16_t kGoNoSuchPart = 1;
constexpr int16_t kGoNotFound = 2;

// The number of fill patterns of a stack and the bytes of each.
constexpr int32_t kStackPatternCount = 40;
constexpr int32_t kPatternBytes = 8;

struct StackServices {
    // The part that a reference names, looked up again when the cached
    // object no longer matches it; null when it is gone.
    ObjectHandle (*resolveObjectRef)(ObjectRef& ref) = nullptr;
    // A card object's card, a card's background, a background's stack.
    ObjectHandle (*getParentPart)(ObjectHandle part) = nullptr;
    // The stack's read-only word: its file could not be opened for writing.
    bool (*isStackReadOnly)(ObjectHandle stack) = nullptr;
    // A background's number of cards.
    int32_t (*backgroundCardCount)(ObjectHandle background) = nullptr;
    // The current stack's kStackPatternCount patterns, or null.
    const uint8_t* (*currentStackPatterns)() = nullptr;
    // Goes to the stack of that name or path (a PascalString) in the
    // numbered directory (0 the current one); flag 1 for the host's
    // open-stack request. True when the stack was reached.
    bool (*goToStackByName)(const uint8_t* name, int16_t directory, uint8_t flag) = nullptr;
    // The current card and stack, the current card window (a 'WNCD', or a
    // 'DGCD' for a dialog card) and its content frame; null when absent.
    ObjectHandle (*currentCard)() = nullptr;
    ObjectHandle (*currentStack)() = nullptr;
    ObjectHandle (*currentBackground)() = nullptr;
    ObjectHandle (*currentCardWindow)() = nullptr;
    ObjectHandle (*currentCardFrame)() = nullptr;
    // The dialog card's remembered position: true, with the point, while
    // it is in force.
    bool (*dialogCardPosition)(CoordPoint* position) = nullptr;
    // The card window's caption follows the part's stack.
    void (*updateWindowTitle)(ObjectHandle part) = nullptr;
    // Scrolls the card to its remembered scroll position when it has one.
    void (*scrollToRememberedPosition)(ObjectHandle card) = nullptr;
    // The object that takes key and menu events now; null when none.
    ObjectHandle (*getEventTarget)() = nullptr;
    // The position of a card, or of no card for null; true.
    bool (*cardPosition)(ObjectHandle card, CardPositionRecord* position) = nullptr;
    // Sends "closecard", "closebackground" and "closestack" from the level
    // on, as leaving the one position for the other requires; answers the
    // next lower level or one of kClose*.
    int16_t (*sendCloseMessages)(int16_t level, const CardPositionRecord* from,
                                 const CardPositionRecord* to) = nullptr;
    // Makes the card current (null with kGoToNoCard: none) and tells the
    // card frame.
    void (*goToCard)(ObjectHandle card, int32_t mode) = nullptr;
    // Dispose of the open cards, backgrounds and stacks nothing holds; at
    // most every 180 ticks unless forced.
    void (*purgeUnusedParts)(uint8_t force) = nullptr;
    void (*purgeUnusedStacks)(uint8_t force) = nullptr;
    // Compacts the stack's file (opening it and making the stack active
    // when it is not); true on success.
    bool (*compactStack)(ObjectHandle stack) = nullptr;

    // The first stack. Whether the system stack ("System", open or as a
    // file, else "System.sta") is found, looked for quietly unless report
    // is set; putting it in use as a library stack; whether the "startup"
    // message has gone out in this run.
    bool (*hasSystemStack)(uint8_t report) = nullptr;
    void (*useSystemStack)() = nullptr;
    bool (*startupWasSent)() = nullptr;
    // Start-up and shutdown of the application: the recent-card history
    // set to no card; the library stack list made empty, and released last
    // first at the end (each stack hears "releasestack"); every open stack
    // disposed; the card cache on (capacity 5 when it has none) or off and
    // emptied.
    void (*resetRecentCards)() = nullptr;
    void (*initLibraryStacks)() = nullptr;
    void (*releaseLibraryStacks)() = nullptr;
    void (*disposeOpenStacks)() = nullptr;
    void (*setCardCaching)(uint8_t on) = nullptr;
    // Makes the window object the current card window and goes to the
    // card its frame shows.
    void (*activateCardWindow)(ObjectHandle window, int32_t mode) = nullptr;
    // Purge callbacks: each answers the bytes it freed.
    int32_t (*askStacksToReleaseMemory)(int32_t bytesNeeded, intptr_t userData) = nullptr;
    int32_t (*purgePartsForMemory)(int32_t bytesNeeded, intptr_t userData) = nullptr;
    // Resolves the destination and goes to its card in the navigation mode,
    // with the usual open and close messages; answers 0, the go's answer,
    // or the destination's result code when it named no card.
    int16_t (*goToDestination)(GoDestination* destination, int32_t mode) = nullptr;
    // Keeps the point (the card's coordinates) as the card's click location.
    void (*setCardClickLocation)(ObjectHandle card, CoordPoint point) = nullptr;
    // The part the destination names without going there: its card when a
    // card is wanted, else the deepest part its selectors name; null with
    // the result code set when there is none.
    ObjectHandle (*resolveGoDestination)(GoDestination* destination, uint8_t cardWanted) = nullptr;
    // The object that last held the text selection, null when none or gone.
    ObjectHandle (*getSelectionHolder)() = nullptr;
    // A new part of the class on the card, on the layer being edited, with
    // a new ID and its kind's name; null when none was made.
    ObjectHandle (*createPartOfKind)(ObjectHandle card, ClassRecord* classRecord) = nullptr;
};

// Replaces the routines; a null entry keeps the one in place.
void InstallStackServices(const StackServices& services);

// Copies the object's identity and keeps the object as the cached one; a
// null object gives kind kPartKindNone.
void MakeObjectRef(ObjectHandle object, ObjectRef& ref);
ObjectHandle ResolveObjectRef(ObjectRef& ref);
ObjectHandle GetParentPart(ObjectHandle part);
bool IsStackReadOnly(ObjectHandle stack);
int32_t BackgroundCardCount(ObjectHandle background);
const uint8_t* CurrentStackPatterns();
bool GoToStackByName(const uint8_t* name, int16_t directory, uint8_t flag);
ObjectHandle CurrentCard();
void SetCardClickLocation(ObjectHandle card, CoordPoint point);
ObjectHandle CurrentStack();
ObjectHandle CurrentBackground();
ObjectHandle CurrentCardWindow();
ObjectHandle CurrentCardFrame();
bool DialogCardPosition(CoordPoint* position);
void UpdateWindowTitle(ObjectHandle part);
void ScrollToRememberedPosition(ObjectHandle card);
// With no stack open the target is the application object's answer to
// msgGetTarget.
ObjectHandle GetEventTarget();
bool CardPosition(ObjectHandle card, CardPositionRecord* position);
int16_t SendCloseMessages(int16_t level, const CardPositionRecord* from, const CardPositionRecord* to);
void GoToCard(ObjectHandle card, int32_t mode);
void PurgeUnusedParts(uint8_t force);
void PurgeUnusedStacks(uint8_t force);
bool CompactStack(ObjectHandle stack);
bool HasSystemStack(uint8_t report);
void UseSystemStack();
bool StartupWasSent();
void ResetRecentCards();
void InitLibraryStacks();
void ReleaseLibraryStacks();
void DisposeOpenStacks();
void SetCardCaching(uint8_t on);
void ActivateCardWindow(ObjectHandle window, int32_t mode);
int32_t AskStacksToReleaseMemory(int32_t bytesNeeded, intptr_t userData);
int32_t PurgePartsForMemory(int32_t bytesNeeded, intptr_t userData);
// Empties every selector, value, name and the result code.
void ClearGoDestination(GoDestination& destination);
int16_t GoToDestination(GoDestination& destination, int32_t mode);
ObjectHandle ResolveGoDestination(GoDestination& destination, bool cardWanted);
ObjectHandle GetSelectionHolder();
ObjectHandle CreatePartOnCard(ObjectHandle card, ClassRecord* classRecord);
