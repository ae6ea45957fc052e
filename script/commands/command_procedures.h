// script/commands/command_procedures.h: the command procedures that move between
// cards, deliver messages, show, hide, lock and wait, arm visual effects,
// play sounds, run popup dialogs, and act on menus, objects, libraries and
// the program. Each is entered with the scanner on its own keyword, reads
// its operands and follows the command table's calling contract.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "core/services/paint_services.h"

using ObjectHandle = Handle;
struct ClassRecord;

// A card-oriented reference, as go, push, lock and popup read it: the
// scanner is left after the phrases even when they name no card, which
// then answers null.
ObjectHandle ParseCardDestination();
// The same for a card, background or stack: the deepest part the phrases
// name.
ObjectHandle ParsePartDestination();

// Navigation and messaging.
intptr_t GoCommand(intptr_t rootObject);
intptr_t SendCommand(intptr_t rootObject);
intptr_t PushCommand(intptr_t rootObject);
intptr_t PopCommand(intptr_t rootObject);

// Display, lock and timing.
intptr_t BeepCommand(intptr_t rootObject);
intptr_t WaitCommand(intptr_t rootObject);
intptr_t ShowCommand(intptr_t rootObject);
intptr_t HideCommand(intptr_t rootObject);
intptr_t LockCommand(intptr_t rootObject);
intptr_t UnlockCommand(intptr_t rootObject);
// How many times scripts hid the pointer, less the times they showed it.
int16_t PointerHidingDepth();
void ResetPointerHidingDepth();
// Whether "at" and a point follow; the point is read.
bool ParseAtPoint(CoordPoint* point);

// Visual effects and sounds.
intptr_t VisualCommand(intptr_t rootObject);
intptr_t PlayCommand(intptr_t rootObject);
// At the effect's name: the request "visual" and "unlock screen with" arm.
void ParseEffectRequest(EffectRequest* request);
// Notes of a tune, 8 bytes each (core/system/sound_services.h), replace what the
// handle held. A quarter note is 96 units; a note lasts 1042 x its units /
// tempo, within 1..32767.
constexpr int16_t kNoteUnitsQuarter = 96;
void ParseNotes(const uint8_t* text, int32_t length, Handle events, int32_t tempo);
// The name of the last sound played, a PascalString.
const uint8_t* CurrentSoundName();

// Popup dialogs, dismiss, tell and save.
intptr_t PopupCommand(intptr_t rootObject);
intptr_t DismissCommand(intptr_t rootObject);
intptr_t TellCommand(intptr_t rootObject);
intptr_t SaveCommand(intptr_t rootObject);
// The window style number of a name (compared case-folded); false when the
// table has none.
bool WindowStyleNamed(const uint8_t* name, int16_t* style);
// The popup state tests look at: the style, title (a PascalString) and
// depth of the popup last shown.
int16_t PopupWindowStyle();
const uint8_t* PopupTitle();
int16_t PopupDepth();
void ResetPopupState();
// Who sees the choice a popup puts into it (a harness that prints it); null
// for none.
using PopupChoiceWatcher = void (*)(Handle choice);
void SetPopupChoiceWatcher(PopupChoiceWatcher watcher);
// Gives the card windows the popup's "at" point as the dialog card's
// position; InstallScriptEngine calls it.
void InstallPopupServices();
// Tell lists: a node is {name copy, selector, next}; the newest first.
bool AddTellMessage(ClassRecord* classRecord, const uint8_t* name, uint32_t selector);
// The selector the class's list gives the name; 0 when none.
uint32_t FindTellMessage(ClassRecord* classRecord, const uint8_t* name);

// Menus, objects, libraries and the program.
intptr_t EnableCommand(intptr_t rootObject);
intptr_t DisableCommand(intptr_t rootObject);
intptr_t HiliteCommand(intptr_t rootObject);
intptr_t UnhiliteCommand(intptr_t rootObject);
intptr_t CheckCommand(intptr_t rootObject);
intptr_t UncheckCommand(intptr_t rootObject);
intptr_t BringCommand(intptr_t rootObject);
intptr_t EmptyCacheCommand(intptr_t rootObject);
intptr_t LibraryCommand(intptr_t rootObject);
intptr_t ReleaseCommand(intptr_t rootObject);
intptr_t ShutdownCommand(intptr_t rootObject);
intptr_t QuitCommand(intptr_t rootObject);
intptr_t DoCommand(intptr_t rootObject);
intptr_t ReplaceCommand(intptr_t rootObject);
intptr_t ImportCommand(intptr_t rootObject);
intptr_t DumpCommand(intptr_t rootObject);

// Creating, deleting and the clipboard.
intptr_t CreateCommand(intptr_t rootObject);
intptr_t DeleteCommand(intptr_t rootObject);
intptr_t CutCommand(intptr_t rootObject);
intptr_t CopyCommand(intptr_t rootObject);
intptr_t PasteCommand(intptr_t rootObject);
intptr_t ClearCommand(intptr_t rootObject);

// What these commands ask of the card editor: its services
// (stack/card_editing.h) unless a caller installs its own.
// direction 0 towards the bottom, 1 towards the top; count 0 all the way.
struct CardEditingHooks {
    void (*moveObjectLayer)(ObjectHandle card, ObjectHandle object, int16_t direction, int16_t count) = nullptr;
    bool (*newCard)() = nullptr;
    bool (*newBackground)() = nullptr;
    void (*deleteCard)(bool noPrompt) = nullptr;
    // The card's part handling: mode 0 pasted, 3 created (number 1 the
    // background layer, 0 the card layer).
    bool (*addPart)(ObjectHandle card, ObjectHandle object, int16_t mode, int32_t number) = nullptr;
    bool (*removePart)(ObjectHandle card, ObjectHandle object) = nullptr;
    void (*undoOwner)(ObjectHandle card, bool removal) = nullptr;
    bool (*copyObjectToClipboard)(ObjectHandle object) = nullptr;
    bool (*clipboardHoldsPart)() = nullptr;
    ObjectHandle (*pasteObjectFromClipboard)() = nullptr;
    bool (*copyCardToClipboard)(ObjectHandle card) = nullptr;
    void (*pasteCardFromClipboard)() = nullptr;
    // The Edit menu brought up to date for the target.
    void (*setUpEditMenu)() = nullptr;
};
// A null entry keeps the one in place.
void InstallCardEditingHooks(const CardEditingHooks& hooks);
// Every entry back to the card editor's service.
void ResetCardEditingHooks();
const CardEditingHooks& CardEditing();
