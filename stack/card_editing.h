// stack/card_editing.h: changing what a stack holds. Card objects join and
// leave a card or background with an ID of their layer (1 to 32700, handed
// out in turn and wrapping to 1), a default name of their kind and ID, and
// the "new" and "delete" messages of their class; cards and backgrounds are
// made after the current one and deleted with their alerts; one object, or
// a whole card with its background, travels through the clipboard; a card
// moves to another background. The script commands create, delete, cut,
// copy, paste and clear and the card's menu commands all come here.
#pragma once
#include <cstdint>

#include "core/core.h"

// The modes of msgAddPart (object, mode, number) on a card:
//   pasted    the layer being edited, a new ID; a default name is renewed
//   new       the layer being edited, a new ID, the default name
//   restored  the layer and ID of number (the object's old number), name kept
//   created   the layer number names (1 background, 0 card), a new ID, the
//             default name, not selected and edit mode untouched
constexpr intptr_t kAddPartPasted = 0;
constexpr intptr_t kAddPartNew = 1;
constexpr intptr_t kAddPartRestored = 2;
constexpr intptr_t kAddPartCreated = 3;
// msgRemovePart (object, or 0 for the selected part). msgUndoPartChange
// (kind, flag, record) and msgUndoChange (kind, record) keep one undoable
// part change in record, a handle of the object's stored form followed by
// its 16-bit number; kinds 0 remember, 1 put back, 2 take away, 3 forget
// (msgUndoChange exchanges 1 and 2).
constexpr intptr_t kUndoRemember = 0;
constexpr intptr_t kUndoPutBack = 1;
constexpr intptr_t kUndoTakeAway = 2;
constexpr intptr_t kUndoForget = 3;

// The alerts of deleting a card: the only card of its stack (OK), and the
// last card of a background, which goes too (OK, Cancel).
constexpr int16_t kOnlyCardAlertId = 1057;
constexpr int16_t kLastCardOfBackgroundAlertId = 1056;
constexpr int16_t kAlertOk = 1;
// Who shows a card-editing alert and answers its button; null restores the
// program's alerts.
using CardAlertRunner = int16_t (*)(int16_t alertId);
void SetCardAlertRunner(CardAlertRunner runner);

// Part IDs and layers. NextFreePartID answers 0 when the layer is full.
int16_t NextFreePartID(ObjectHandle card, bool backgroundLayer);
// The default name of a new object: its class's script name, " id " and
// the ID, a PascalString into name (256 bytes).
void DefaultPartName(ObjectHandle object, int32_t id, uint8_t* name);
// Enters the object into its layer's list, or takes it out; answers
// whether the object is in the list afterwards.
bool CommitPartMembership(ObjectHandle object, bool remove);
// The card the object records (its stack number and card ID) removes it,
// with the delete messages; true when it went.
bool DeletePart(ObjectHandle object);
// Direction 0 towards the bottom, 1 towards the top; count 0 all the way.
// True when the object moved.
constexpr int16_t kLayerTowardsBottom = 0;
constexpr int16_t kLayerTowardsTop = 1;
bool MoveObjectLayer(ObjectHandle card, ObjectHandle object, int16_t direction, int16_t count);

// Announcing parts: "new" or "delete" and the class's script name, then
// "newobject" or "deleteobject" for a card object, when the class asks for
// them.
void SendNewMessages(ObjectHandle object);
void SendDeleteMessages(ObjectHandle object);

// The selection and the tools.
bool HasSelectedPart(ObjectHandle card);
// The object tool of the part's class becomes the tool.
void ChooseToolForPart(ObjectHandle part);
// A new part of the class on the card's layer being edited, centred in the
// visible part of the card, selected; null when none was made.
ObjectHandle CreatePartOfKind(ObjectHandle card, ClassRecord* classRecord);
// The create command's part: hidden, on the card's layer or the
// background's, with a new ID and its kind's name, neither selected nor
// changing the card's edit mode; null when none was made.
ObjectHandle CreateHiddenPart(ObjectHandle card, ClassRecord* classRecord, bool backgroundLayer);

// One card object through the clipboard ('COBJ' and its picture). The paste
// answers a new object not yet on any card, or null.
bool CopyObjectToClipboard(ObjectHandle part);
ObjectHandle PasteObjectFromClipboard();
bool ClipboardHasCardObject();
// The Edit menu's part commands on a card, as the menu and the script
// commands run them; each answers true when it took the command.
bool CutSelectedPart(ObjectHandle card);
bool CopySelectedPart(ObjectHandle card);
bool PasteCardObject(ObjectHandle card);
bool ClearSelectedPart(ObjectHandle card);
bool UndoLastPartChange(ObjectHandle card);

// Cards and backgrounds. NewCard and NewBackground make one after the
// current card and go to it; false when nothing was made.
bool NewCard();
bool NewBackground();
// Deletes the card, asking first unless noPrompt; true when it went.
bool DeleteCard(ObjectHandle card, bool noPrompt);
// An open card of the background, else its first card; null when none.
ObjectHandle FindCardOfBackground(ObjectHandle background);

// A whole card through the clipboard ('card' and 'bkgd', and its picture).
bool CardClipboardHasCard();
bool CopyCardToClipboard(ObjectHandle card);
// True when a new card was made from the clipboard and gone to.
bool PasteCardFromClipboard();
// Moves the card to the background; position -1 is the end of its cards.
bool StickCard(ObjectHandle card, ObjectHandle background, int32_t position);
bool DetachCardFromBackground(ObjectHandle card);
bool PlaceCardInBackground(ObjectHandle card, int32_t position);

// The card's menu commands (item identifiers are menu × 256 + item) and
// its Edit menu enabling; each command answers true when it took it.
bool CardMenuCommand(ObjectHandle card, int16_t menuId, int16_t item);
void EnableFileMenu();
void EnableEditMenu(ObjectHandle card);
// What EnableEditMenu does: bit n set for Edit menu item n to enable; with
// kEditMenuRefused the part commands are disabled instead.
constexpr uint32_t kEditMenuRefused = 0x80000000u;
constexpr int16_t kEditUndoItem = 1;
constexpr int16_t kEditCutItem = 3;
constexpr int16_t kEditCopyItem = 4;
constexpr int16_t kEditPasteItem = 5;
constexpr int16_t kEditClearItem = 6;
uint32_t EditMenuItemsToEnable(ObjectHandle card);
// The card's handlers of msgAddPart, msgRemovePart, msgUndoPartChange,
// msgUndoChange, msgMenuCommand and msgSetUpMenus, entered at its
// registration; false when memory runs out.
bool AddCardEditingMethods(ClassRecord* record);
void InstallCardEditingServices();
