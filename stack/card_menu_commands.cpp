// stack/card_menu_commands.cpp: what the card does with the commands of
// menus 2 to 10 (Edit on parts, View, layer order, New, Delete, Info, part
// requests, scripts) and how it enables the Edit menu. A menu item's
// identifier is menu × 256 + item; items here are the item numbers.
#include "shell/menus/menu_commands.h"
#include "shell/window_objects/message_windows.h"
#include "stack/card_editing.h"
#include "stack/stack_internal.h"

namespace {

// Carries out menu commands on a card and its selected part, and works out which Edit items are
// enabled. CardMenuCommandHandler reduces the message to a menu and an item number and passes them
// to CardMenuCommand, which answers whether the command was taken; one that was not goes on to the
// base class. Commands on a part look the selection up through SelectedPart, and Cut, Clear, Paste
// and CreatePartOfKind check the user level before they change anything. Making a card or
// background runs between SaveToolState and RestoreToolState, which must stay paired because the
// first locks the screen and the second unlocks it.
ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

constexpr int16_t kViewMenuId = 4;
constexpr int16_t kLayerMenuId = 5;
constexpr int16_t kNewMenuId = 6;
constexpr int16_t kDeleteMenuId = 7;
constexpr int16_t kInfoMenuId = 8;
constexpr int16_t kPartRequestMenuId = 9;
constexpr int16_t kEditScriptMenuId = 10;
constexpr int16_t kFullScreenItem = 10;
constexpr int32_t kPaintToolMode = 2;
constexpr int32_t kFirstObjectToolMode = 3;

ObjectHandle Application() { return ApplicationObject(); }
bool EditingBackground() { return SendUnlessNull(Application(), msgGetEditBackground) != 0; }
bool InEditMode(ObjectHandle card) { return Send(card, msgGetEditMode) != 0; }

// Answers null unless the selection is a live object of the 'COBJ' kind, so callers need only one
// null check. The number test comes first and rules out an empty selection and the picture layer
// before the card is asked for the part.
ObjectHandle SelectedPart(ObjectHandle card) {
    if (!HasSelectedPart(card)) return nullptr;
    auto part = reinterpret_cast<ObjectHandle>(Send(card, msgGetSelectedPart));
    return IsLiveObject(part) && IsKindOf(part, kCardObjectClassCode) ? part : nullptr;
}

// The part that is edited: the background while its layer is edited.
ObjectHandle EditedLayer(ObjectHandle card) {
    if (EditingBackground() && IsLiveObject(CardOf(card)->background)) return CardOf(card)->background;
    return card;
}

// The tool state kept around a new card or background.
struct ToolStateSave {
    int16_t toolMode;
    int16_t paintTool;
    int16_t editBackground;
};

ToolStateSave SaveToolState() {
    ObjectHandle application = Application();
    ToolStateSave state{static_cast<int16_t>(SendUnlessNull(application, msgGetToolMode)),
                        static_cast<int16_t>(SendUnlessNull(application, msgGetTool)),
                        static_cast<int16_t>(SendUnlessNull(application, msgGetEditBackground))};
    // The settings are read before the screen is locked. Every path after this must reach
    // RestoreToolState, or the screen stays locked.
    SendUnlessNull(application, msgSetLockScreen, 1);
    return state;
}

void RestoreToolState(const ToolStateSave& state) {
    ObjectHandle application = Application();
    SendUnlessNull(application, msgSetEditBackground, state.editBackground);
    SendUnlessNull(application, msgSetTool, state.paintTool);
    SetToolMode(state.toolMode);
    // The current card is looked up only now, so that the tool state lands on the card that is
    // current after the creation, not on the one the command started from.
    ObjectHandle card = CurrentCardPart();
    if (IsLiveObject(card)) {
        if (state.toolMode == kPaintToolMode) {
            // In paint mode the picture of the edited layer has to be the selection again. The
            // dependents are told with the selection's own selector, so that they refresh as they
            // would after a change of selection.
            Send(card, msgSetSelectedPart, EditLayerPicture(card));
            CardOf(card)->paintingPicture = 1;
            Send(card, msgNotifyDependents, static_cast<intptr_t>(msgSetSelectedPart));
        } else {
            CardOf(card)->paintingPicture = 0;
        }
    }
    SendUnlessNull(application, msgSetLockScreen, 0);
}

// The part goes when it may, the user may and nothing uses it.
bool MayTakeAway(ObjectHandle part) {
    // CheckUserLevel answers true when the level is too low, hence the negation. The tests run
    // from left to right and stop at the first refusal.
    return IsDeleteAllowed(part) && !CheckUserLevel(kAuthoringLevel, true) && CheckObjectNotInUse(part);
}

bool TakeAwaySelectedPart(ObjectHandle card, bool toClipboard) {
    if (!IsLiveObject(card) || !InEditMode(card)) return false;
    ObjectHandle part = SelectedPart(card);
    if (part == nullptr) return false;
    // A refusal still counts as handled. Answering false would send the command on to the base
    // class.
    if (!MayTakeAway(part)) return true;
    // The undo owner and the clipboard copy need the part, so both come before the removal. The
    // handle is not used after msgRemovePart.
    SetHighlightOwner(card, msgUndoPartChange);
    if (toClipboard) CopyObjectToClipboard(part);
    Send(card, msgRemovePart, part);
    return true;
}

// Sends the selector when the object's own class, not a base, answers it.
void SendIfOwnHandler(ObjectHandle object, Selector selector) {
    if (!IsLiveObject(object)) return;
    // An inherited method is found as the same function address as the base's, so equal handlers
    // mean that the object's class adds nothing of its own. A handler from a class between the
    // base and the object's class counts as its own.
    MethodHandler own = LookUpMethod(HeaderOf(object)->classRecord, selector);
    if (own == nullptr) return;
    ClassRecord* base = LookUpClass(kCardObjectClassCode);
    if (IsKindOf(object, kCardObjectClassCode) && base != nullptr && LookUpMethod(base, selector) == own) return;
    ClassRecord* part = LookUpClass(kPartClassCode);
    if (part != nullptr && LookUpMethod(part, selector) == own) return;
    Send(object, selector);
}

// Items 1 to 3 name the card, its background and its stack. Any other item means the selected
// part, or the caller's fallback when none is selected, so the answer can be null.
ObjectHandle InfoTarget(ObjectHandle card, int16_t item, ObjectHandle otherwise) {
    switch (item) {
    case 1: return card;
    case 2: return CardOf(card)->background;
    case 3: return StackByNumber(HeaderOf(card)->stackNumber);
    default: {
        ObjectHandle part = SelectedPart(card);
        return part != nullptr ? part : otherwise;
    }
    }
}

bool NewPartCommand(bool withBackground) {
    if (!IsLiveObject(CurrentStackPart())) return false;
    const ToolStateSave state = SaveToolState();
    const bool made = withBackground ? NewBackground() : NewCard();
    RestoreToolState(state);
    // The messages go out after the tool state is back and the screen is unlocked, the
    // background's before the card's. A creation that failed sends none, yet the command counts as
    // handled.
    if (made && withBackground) SendNewMessages(CurrentBackgroundPart());
    if (made) SendNewMessages(CurrentCardPart());
    return true;
}

bool EditMenuCommand(ObjectHandle card, int16_t item) {
    switch (item) {
    case kEditUndoItem: return UndoLastPartChange(card);
    case kEditCutItem: return CutSelectedPart(card);
    case kEditCopyItem: return CopySelectedPart(card);
    case kEditPasteItem: return PasteCardObject(card);
    case kEditClearItem: return ClearSelectedPart(card);
    default: return false;
    }
}

bool LayerMenuCommand(ObjectHandle card, int16_t item) {
    if (item < 4 || item > 7) return false;
    ObjectHandle part = SelectedPart(card);
    if (part == nullptr) return true;
    // Even items move towards the top and odd ones towards the bottom; 4 and 5 pass a count of 1,
    // 6 and 7 a count of 0. Item 6 therefore gives kLayerTowardsTop with count 0.
    const int16_t direction = item == 4 || item == 6 ? kLayerTowardsTop : kLayerTowardsBottom;
    const int16_t count = item <= 5 ? 1 : 0;
    MoveObjectLayer(card, part, direction, count);
    PostRedraw(part);
    return true;
}

// (menu id, item).
QRV_METHOD(CardMenuCommandHandler) {
    ObjectHandle card = Self(receiver);
    const auto menuId = static_cast<int16_t>(a1);
    auto item = static_cast<int16_t>(a2);
    // The item may arrive as a whole identifier. Menu 5, item 6 is 5 × 256 + 6 = 1286: 1286 / 256
    // is 5, which matches the menu, and the remainder 6 is the item. The base class still gets the
    // arguments as they came.
    if (item >= 256 && item / 256 == menuId) item = static_cast<int16_t>(item % 256);
    if (CardMenuCommand(card, menuId, item)) return 1;
    return SendToPartBase(card, msgMenuCommand, a1, a2, a3, a4);
}

QRV_METHOD(CardSetUpMenus) {
    ObjectHandle card = Self(receiver);
    // The base sets up its menus first, so that the card's own enabling has the last word.
    intptr_t answer = SendToPartBase(card, msgSetUpMenus, a1, a2, a3, a4);
    EnableFileMenu();
    EnableEditMenu(card);
    return answer;
}

}  // namespace

bool HasSelectedPart(ObjectHandle card) {
    if (!IsLiveObject(card) || !IsKindOf(card, kCardClassCode)) return false;
    const int16_t selected = CardOf(card)->selectedPart;
    // The number is signed: 0 is no selection, and the picture layer's number in either sign means
    // a picture, not a part.
    return selected != 0 && selected != kPictureLayerNumber && selected != -kPictureLayerNumber;
}

void ChooseToolForPart(ObjectHandle part) {
    if (!IsLiveObject(part)) return;
    ClassRecord* own = HeaderOf(part)->classRecord;
    for (int16_t i = 0; i < LayerKindCount(); ++i) {
        if (KindClassByIndex(i) == own) {
            // A kind's tool mode is its index plus 2, so index 1 gives mode 3. Only the exact
            // class record matches; a class that is not listed itself, even one derived from a
            // listed class, gets the default mode below.
            SetToolMode(i + 2);
            return;
        }
    }
    SetToolMode(kFirstObjectToolMode);
}

ObjectHandle CreatePartOfKind(ObjectHandle card, ClassRecord* classRecord) {
    if (!IsLiveObject(card) || !IsKindOf(card, kCardClassCode) || classRecord == nullptr) return nullptr;
    if (CheckUserLevel(kAuthoringLevel, true)) return nullptr;
    if (!IsModifyAllowed(EditedLayer(card))) return nullptr;
    ObjectHandle part = NewObject(classRecord->classCode);
    if (part == nullptr) return nullptr;
    if (!IsKindOf(part, kCardObjectClassCode)) {
        Send(part, msgDispose);
        return nullptr;
    }
    CoordRect rect{};
    Send(part, msgGetRect, &rect);
    // The part is centred in the area of the card that the window shows, or in the whole card when
    // there is no live frame or the two do not meet. For a card from 0 to 400 across and a window
    // showing 200 to 500, the meeting is 200 to 400, and a part 100 wide lands at 250 to 350.
    CoordRect visible = RectViewOf(card)->bounds;
    ObjectHandle frame = CardWindowFrameNow();
    if (IsLiveObject(frame)) {
        CoordRect content{};
        Send(frame, msgGetVisibleContentRect, &content);
        CoordRect meeting{};
        if (RectIntersect(content, RectViewOf(card)->bounds, &meeting)) visible = meeting;
    }
    RectCenterIn(&rect, visible);
    Send(part, msgSetRect, &rect);
    if (Send(card, msgAddPart, part, kAddPartNew, 0) == 0) {
        // A failed add may already have disposed of the part, so it is disposed of here only while
        // it is live.
        if (IsLiveObject(part)) Send(part, msgDispose);
        return nullptr;
    }
    return IsLiveObject(part) ? part : nullptr;
}

// Unlike CreatePartOfKind this checks neither user level nor modify permission, leaves the
// rectangle as the class made it and takes the layer from the caller. The part is hidden before it
// is added, so it never joins the card visible.
ObjectHandle CreateHiddenPart(ObjectHandle card, ClassRecord* classRecord, bool backgroundLayer) {
    if (!IsLiveObject(card) || !IsKindOf(card, kCardClassCode) || classRecord == nullptr) return nullptr;
    ObjectHandle part = NewObject(classRecord->classCode);
    if (part == nullptr) return nullptr;
    if (!IsKindOf(part, kCardObjectClassCode)) {
        Send(part, msgDispose);
        return nullptr;
    }
    Send(part, msgSetVisible, 0);
    if (Send(card, msgAddPart, part, kAddPartCreated, backgroundLayer ? 1 : 0) == 0) {
        if (IsLiveObject(part)) Send(part, msgDispose);
        return nullptr;
    }
    return IsLiveObject(part) ? part : nullptr;
}

bool CutSelectedPart(ObjectHandle card) { return TakeAwaySelectedPart(card, true); }
bool ClearSelectedPart(ObjectHandle card) { return TakeAwaySelectedPart(card, false); }

bool CopySelectedPart(ObjectHandle card) {
    if (!IsLiveObject(card) || !InEditMode(card)) return false;
    ObjectHandle part = SelectedPart(card);
    if (part == nullptr) return false;
    if (!CheckUserLevel(kAuthoringLevel, true)) CopyObjectToClipboard(part);
    return true;
}

bool PasteCardObject(ObjectHandle card) {
    if (!IsLiveObject(card) || !ClipboardHasCardObject()) return false;
    if (CheckUserLevel(kAuthoringLevel, true)) return true;
    ObjectHandle messages = MessageWindowObjectHandle();
    Send(card, msgDrawingBatch, 1);
    SendUnlessNull(messages, msgDrawingBatch, 1);
    // Paste, unlike Cut and Copy, also works outside edit mode. The mode is switched on for the
    // add and its earlier value is put back afterwards.
    const intptr_t editMode = Send(card, msgGetEditMode);
    Send(card, msgSetEditMode, 1);
    ObjectHandle part = PasteObjectFromClipboard();
    if (part != nullptr) {
        if (Send(card, msgAddPart, part, kAddPartPasted, 0) != 0) {
            SetHighlightOwner(card, msgUndoChange);
        } else if (IsLiveObject(part)) {
            Send(part, msgDispose);
        }
    }
    // The card is checked again because it may not outlive the add. The message window's batch is
    // ended in either case, to match its start above.
    if (IsLiveObject(card)) {
        Send(card, msgSetEditMode, editMode);
        Send(card, msgDrawingBatch, 0);
    }
    SendUnlessNull(messages, msgDrawingBatch, 0);
    return true;
}

bool UndoLastPartChange(ObjectHandle card) {
    if (!IsLiveObject(card) || !InEditMode(card)) return false;
    ObjectHandle owner = GetHighlightOwner();
    if (owner == nullptr) return false;
    // The owner need not be this very handle: another card or card object whose header carries
    // this card's ID is accepted too.
    const bool ours = owner == card || (IsKindOf(owner, kCardClassCode) && HeaderOf(owner)->id == HeaderOf(card)->id) ||
                      (IsKindOf(owner, kCardObjectClassCode) && HeaderOf(owner)->id == HeaderOf(card)->id);
    if (!ours) return false;
    BlinkHighlight();
    return true;
}

bool CardMenuCommand(ObjectHandle card, int16_t menuId, int16_t item) {
    if (!IsLiveObject(card)) return false;
    switch (menuId) {
    case kEditMenuId: return EditMenuCommand(card, item);
    case kViewMenuId:
        if (item != kFullScreenItem) return false;
        SendUnlessNull(Application(), msgSetFullScreen, SendUnlessNull(Application(), msgGetFullScreen) == 0 ? 1 : 0);
        return true;
    case kLayerMenuId: return LayerMenuCommand(card, item);
    case kNewMenuId:
        if (item == 1 || item == 2) return NewPartCommand(item == 2);
        if (item == 3) return false;
        // Kinds start at item 4, so item 5 makes the kind at index 1. Item 3 is left to the base
        // class.
        CreatePartOfKind(card, KindClassByIndex(static_cast<int16_t>(item - 4)));
        return true;
    case kDeleteMenuId:
        // Item 1 deletes the card unless it is in use. Any other item clears the selected part and
        // follows the rules of Edit Clear, edit mode included.
        if (item != 1) return ClearSelectedPart(card);
        if (Send(card, msgIsInUse) == 0) DeleteCard(card, false);
        return true;
    case kInfoMenuId:
        if (ObjectHandle target = InfoTarget(card, item, nullptr); target != nullptr) EditObjectInfo(target);
        return true;
    case kPartRequestMenuId:
        SendIfOwnHandler(InfoTarget(card, item, EditedLayer(card)), msgPartMenuRequest);
        return true;
    case kEditScriptMenuId: SendIfOwnHandler(InfoTarget(card, item, card), msgEditScript); return true;
    default: return false;
    }
}

void EnableFileMenu() { EnableMenuCommand(kFileMenuId, kQuitItem, true); }

// Answers a mask in which bit n stands for item n, or kEditMenuRefused alone when the selected
// part turns the edit commands down. Nothing is enabled here; EnableEditMenu acts on the mask.
uint32_t EditMenuItemsToEnable(ObjectHandle card) {
    if (!IsLiveObject(card) || !IsKindOf(card, kCardClassCode)) return 0;
    ObjectHandle part = SelectedPart(card);
    if (part != nullptr && !IsKindOf(part, kFieldClassCode)) {
        ClassRecord* base = LookUpClass(kCardObjectClassCode);
        MethodHandler own = LookUpMethod(HeaderOf(part)->classRecord, msgAcceptsEditCommands);
        // The part is asked only when its class has a handler other than the base's. Fields are
        // not asked at all.
        if (own != nullptr && (base == nullptr || LookUpMethod(base, msgAcceptsEditCommands) != own) &&
            Send(part, msgAcceptsEditCommands) == 0) {
            return kEditMenuRefused;
        }
    }
    const bool modifiable = !CheckUserLevel(kAuthoringLevel, false) && IsModifyAllowed(card);
    const bool selectedInEdit = part != nullptr && InEditMode(card);
    uint32_t items = 0;
    ObjectHandle owner = GetHighlightOwner();
    if (owner != nullptr && (owner == card || HeaderOf(owner)->id == HeaderOf(card)->id)) items |= 1u << kEditUndoItem;
    if (ClipboardHasCardObject() && modifiable) items |= 1u << kEditPasteItem;
    if (selectedInEdit) items |= 1u << kEditCopyItem;
    if (selectedInEdit && modifiable && IsModifyAllowed(part)) items |= 1u << kEditCutItem | 1u << kEditClearItem;
    return items;
}

void EnableEditMenu(ObjectHandle card) {
    const uint32_t items = EditMenuItemsToEnable(card);
    const int16_t partItems[] = {kEditUndoItem, kEditCutItem, kEditCopyItem, kEditPasteItem, kEditClearItem};
    // There are three outcomes: a refusal disables all five items, a set bit enables its item, and
    // a clear bit leaves the item as the earlier menu setup left it.
    for (int16_t item : partItems) {
        if ((items & kEditMenuRefused) != 0) {
            EnableMenuCommand(kEditMenuId, item, false);
        } else if ((items & (1u << item)) != 0) {
            EnableMenuCommand(kEditMenuId, item, true);
        }
    }
}

bool AddCardMenuMethods(ClassRecord* record) {
    return AddMethod(record, msgSetUpMenus, CardSetUpMenus) &&
           AddMethod(record, msgMenuCommand, CardMenuCommandHandler);
}

bool AddCardEditingMethods(ClassRecord* record) {
    return AddPartMembershipMethods(record) && AddCardMenuMethods(record);
}

// Code that creates parts through the stack services reaches CreatePartOfKind by this pointer, so
// its signature must match the service's.
void InstallCardEditingServices() { InstallStackServices(StackServices{.createPartOfKind = CreatePartOfKind}); }
