// script/commands/object_commands.cpp: create, delete, cut, copy, paste and clear.
// What they ask of the card editor (adding and removing parts, layers, the
// clipboard, new and deleted cards) goes through CardEditingHooks, which
// hold the card editor's services unless a caller puts others in place.
#include <cstring>
#include <string>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/highlight_owner.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/resources/resources.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "script/commands/command_procedures.h"
#include "script/script_internal.h"
#include "shell/menus/menus.h"
#include "stack/card_editing.h"
#include "stack/parts.h"

namespace {

// Carries out the statements that make, remove and move objects through the clipboard, on menus,
// stacks, cards, parts and chunks of text. Commands first try the forms spelled with fixed words,
// then parse an object or chunk, and otherwise work on the current card's selected part. Changes
// to cards and parts go through one shared table of function pointers, gHooks, which starts as the
// card editor's own and can be replaced entry by entry. In edit mode the selected part itself is
// cut, copied or cleared; outside it, the part is sent the message if it responds to it.
constexpr int16_t kErrorNoClassName = 96;
constexpr int16_t kErrorExpectedCard = 45;
constexpr int16_t kStackErrorListId = 2;
constexpr uint32_t kCardHeaderClass = 0x43524448;  // 'CRDH'
constexpr auto kAddCreated = static_cast<int16_t>(kAddPartCreated);
constexpr auto kAddPasted = static_cast<int16_t>(kAddPartPasted);

const uint8_t kMenu[] = {4, 'm', 'e', 'n', 'u'};
const uint8_t kMenuItem[] = {8, 'm', 'e', 'n', 'u', 'i', 't', 'e', 'm'};
const uint8_t kStack[] = {5, 's', 't', 'a', 'c', 'k'};
const uint8_t kOf[] = {2, 'o', 'f'};
const uint8_t kCard[] = {4, 'c', 'a', 'r', 'd'};
const uint8_t kNoPrompt[] = {8, 'n', 'o', 'p', 'r', 'o', 'm', 'p', 't'};
const uint8_t kIt[] = {2, 'i', 't'};
const uint8_t kMenuSpace[] = {5, 'm', 'e', 'n', 'u', ' '};

void MoveLayer(ObjectHandle card, ObjectHandle object, int16_t direction, int16_t count) {
    MoveObjectLayer(card, object, direction, count);
}
void DeleteCurrentCard(bool noPrompt) { DeleteCard(CurrentCard(), noPrompt); }
// Answers false for a card that is no longer live. The object then still belongs to the caller,
// and CreateCommand disposes of it.
bool AddToCard(ObjectHandle card, ObjectHandle object, int16_t mode, int32_t number) {
    return IsLiveObject(card) && Send(card, msgAddPart, object, mode, number) != 0;
}
// A part named on another card goes through the card it records.
bool RemoveFromCard(ObjectHandle card, ObjectHandle object) {
    // The card is asked only when it is live and is the object's recorded parent. In all other
    // cases, a null card among them, DeletePart does the work.
    if (IsLiveObject(card) && GetParentPart(object) == card) return Send(card, msgRemovePart, object) != 0;
    return DeletePart(object);
}
// The card keeps the change for undo: a removal as a part change, an
// addition as a change whose undo takes the part away.
void OwnUndo(ObjectHandle card, bool removal) {
    if (IsLiveObject(card)) SetHighlightOwner(card, removal ? msgUndoPartChange : msgUndoChange);
}
bool CopyCard(ObjectHandle card) { return CopyCardToClipboard(card); }
void PasteCard() { PasteCardFromClipboard(); }
// The Edit menu is the shell's own: its set-up needs no card editor.
void SetUpEditMenu() { SetUpMenusForTarget(); }

// The entries are matched by position, so their order must follow the members of CardEditingHooks.
const CardEditingHooks kCardEditor{MoveLayer,
                                   NewCard,
                                   NewBackground,
                                   DeleteCurrentCard,
                                   AddToCard,
                                   RemoveFromCard,
                                   OwnUndo,
                                   CopyObjectToClipboard,
                                   ClipboardHasCardObject,
                                   PasteObjectFromClipboard,
                                   CopyCard,
                                   PasteCard,
                                   SetUpEditMenu};
CardEditingHooks gHooks = kCardEditor;

// A null entry leaves the slot as it stands, which may be an earlier installed hook and not the
// card editor's. Partial installs therefore add up until ResetCardEditingHooks.
template <typename T>
void Keep(T& slot, T given) {
    if (given != nullptr) slot = given;
}

// Does nothing when there is no execution context to hold the variable.
void PutIt(const uint8_t* text) {
    ObjectHandle context = ExecutionContext();
    if (context == nullptr) return;
    ScriptValue value;
    InitValue(&value);
    SetValuePascalText(text, &value, false);
    Send(context, msgPutVariable, reinterpret_cast<intptr_t>(kIt), 0, kPutInto, reinterpret_cast<intptr_t>(&value));
    DisposeValue(&value);
}

ObjectHandle SelectedPart(ObjectHandle card) {
    return reinterpret_cast<ObjectHandle>(SendUnlessNull(card, msgGetSelectedPart));
}

bool InEditMode(ObjectHandle card) { return SendUnlessNull(card, msgGetEditMode) != 0; }

// Accepts null and answers false, so callers can pass the outcome of a lookup without testing it
// first.
bool HasOwnHandler(ObjectHandle object, Selector selector) {
    return object != nullptr && RespondsTo(object, selector);
}

void ResultFromList(int16_t item) {
    PascalString text;
    text[0] = 0;
    ResourceString(text, kStackErrorListId, item, kPascalMaximum);
    SetResult(text);
}

void CreateStackForm() {
    PascalString name;
    EvaluateStringInto(name);
    // The name carries a length byte and no closing zero, so the path is built from the counted
    // bytes before it is passed on as a C string.
    const std::string path(reinterpret_cast<const char*>(name + 1), name[0]);
    const intptr_t answer = CreateStackAtPath(path.c_str());
    if (answer == 0) {
        SetResult(nullptr);
    } else {
        // Failures are told in the result and not raised. An answer of -8 picks string 37, -9
        // picks 38, and any other nonzero answer picks 39.
        ResultFromList(answer == -8 ? 37 : answer == -9 ? 38 : 39);
    }
    PutIt(reinterpret_cast<const uint8_t*>(""));
}

// Removes the part from its card in edit mode, the card's mode put back.
void RemoveInEditMode(ObjectHandle card, ObjectHandle part, bool toClipboard) {
    // A part that may not be deleted, or is in use, is left alone without an error, before the
    // card's mode or the clipboard is touched.
    if (!IsDeleteAllowed(part) || !CheckObjectNotInUse(part)) return;
    const intptr_t mode = Send(card, msgGetEditMode);
    Send(card, msgSetEditMode, 1);
    gHooks.undoOwner(card, true);
    // The copy has to come before the removal, while the part is still in place on its card.
    if (toClipboard) gHooks.copyObjectToClipboard(part);
    gHooks.removePart(card, part);
    Send(card, msgSetEditMode, mode);
}

}  // namespace

// Replaces only the entries given. A new hook needs its line here as well as its entry in
// kCardEditor, or installing it has no effect.
void InstallCardEditingHooks(const CardEditingHooks& hooks) {
    Keep(gHooks.moveObjectLayer, hooks.moveObjectLayer);
    Keep(gHooks.newCard, hooks.newCard);
    Keep(gHooks.newBackground, hooks.newBackground);
    Keep(gHooks.deleteCard, hooks.deleteCard);
    Keep(gHooks.addPart, hooks.addPart);
    Keep(gHooks.removePart, hooks.removePart);
    Keep(gHooks.undoOwner, hooks.undoOwner);
    Keep(gHooks.copyObjectToClipboard, hooks.copyObjectToClipboard);
    Keep(gHooks.clipboardHoldsPart, hooks.clipboardHoldsPart);
    Keep(gHooks.pasteObjectFromClipboard, hooks.pasteObjectFromClipboard);
    Keep(gHooks.copyCardToClipboard, hooks.copyCardToClipboard);
    Keep(gHooks.pasteCardFromClipboard, hooks.pasteCardFromClipboard);
    Keep(gHooks.setUpEditMenu, hooks.setUpEditMenu);
}

void ResetCardEditingHooks() { gHooks = kCardEditor; }
// Refers to the live table and not to a copy, so a caller that keeps the reference sees later
// installs and resets. The layer forms of send reach the editor through it.
const CardEditingHooks& CardEditing() { return gHooks; }

intptr_t CreateCommand(intptr_t) {
    NextToken();
    if (AcceptWord(kMenu)) {
        PascalString name;
        name[0] = 0;
        if (CreateScriptMenu(name)) {
            // The text names the new menu as a script would: a menu called Tools gives "menu
            // Tools".
            PascalString text;
            CopyPascal(kMenuSpace, text, kPascalMaximum);
            AppendPascal(name, text, kPascalMaximum);
            PutIt(text);
        } else {
            PutIt(reinterpret_cast<const uint8_t*>(""));
        }
        return 0;
    }
    if (AcceptWord(kStack)) {
        CreateStackForm();
        return 0;
    }
    const int16_t layer = CardOrBackgroundWord();
    // "card" or "background" may be a layer for the kind that follows or the whole statement. If
    // no kind follows, the scanner returns here, and only a statement that ends at once makes a
    // new card (layer 1) or a new background.
    ScannerState afterLayer;
    SaveScanner(&afterLayer);
    int16_t kindIndex = 0;
    ClassRecord* classRecord = nullptr;
    if (!ParseKindWord(&kindIndex, &classRecord) || classRecord == nullptr) {
        RestoreScanner(afterLayer);
        if (layer != 0 && IsStatementEnd()) {
            if (layer == 1) {
                gHooks.newCard();
            } else {
                gHooks.newBackground();
            }
            return 0;
        }
        RaiseFailure(kErrorNoClassName);
    }
    ObjectHandle card = CurrentCard();
    if (AcceptWord(kOf)) card = ParsePartDestination();
    // The destination after "of" may be any object, so its class is checked before a part is added
    // to it.
    if (card == nullptr || !IsKindOf(card, kCardHeaderClass)) RaiseFailure(kErrorExpectedCard);
    int16_t onLayer = layer;
    // With no layer word the class decides. A nonzero createdOnCard gives layer 1, the card; zero,
    // or no class data, gives layer 2, the background.
    if (onLayer == 0) {
        const PartClassData* data = PartClassDataOf(classRecord);
        onLayer = data != nullptr && data->createdOnCard != 0 ? 1 : 2;
    }
    auto object = reinterpret_cast<ObjectHandle>(SendToClassId(classRecord->classCode, msgNew));
    if (object == nullptr) RaiseFailure(kMemNotEnough);
    Send(object, msgSetVisible, 0);
    // The last argument is 1 for the background and 0 for the card. When the part is refused, the
    // new object has no owner and is disposed of here; the command then ends without raising a
    // failure.
    if (!gHooks.addPart(card, object, kAddCreated, onLayer == 2 ? 1 : 0)) {
        Send(object, msgDispose);
        return 0;
    }
    PascalString reference;
    reference[0] = 0;
    // The new object's reference is put into "it", so that the script can go on to address it.
    Send(object, msgGetReferenceText, 1, reference);
    PutIt(reference);
    return 0;
}

intptr_t DeleteCommand(intptr_t) {
    NextToken();
    if (AcceptWord(kMenu)) {
        DeleteScriptMenu();
        return 0;
    }
    if (AcceptWord(kMenuItem)) {
        DeleteScriptMenuItem();
        return 0;
    }
    // The frame's list is emptied first, since leftover entries would make a plain object deletion
    // look like the deletion of a chunk.
    Handle chunks = FrameChunkList();
    if (chunks != nullptr) DynArrayClear(chunks);
    chunks = ParseChunkList(chunks, true, true);
    // With chunks, text is deleted from within something; without them, the object itself goes.
    if (chunks != nullptr && DynArrayCount(chunks) > 0) {
        ScannerState start;
        SaveScanner(&start);
        ObjectHandle object = ParseObjectReference();
        // An object that responds to msgDeleteElement removes the chunk itself, and an answer of 0
        // means the chunk was bad. For anything else the words are read again as a container.
        if (object != nullptr && HasOwnHandler(object, msgDeleteElement)) {
            if (Send(object, msgDeleteElement, chunks) == 0) RaiseFailure(kScriptErrorBadChunk);
            SetResult(nullptr);
            return 0;
        }
        RestoreScanner(start);
        NamedContainer container;
        InitNamedContainer(&container);
        // The container's whole text is read, the chunk is cut from that copy, and the copy is put
        // back. For "delete word 2 of x" the variable x is thus rewritten as a whole, and only
        // when the cut changed something.
        const int16_t code = RunProtected([&] {
            ParseNamedContainer(&container, kParseDestinationOnly);
            ScriptValue value;
            InitValue(&value);
            GetFromNamedContainer(&container, &value);
            Handle text = AllocateHandle(0);
            ValueToTextInto(&value, text);
            DisposeValue(&value);
            uint8_t changed = 0;
            const bool done = Send(SharedTextContainer(), msgDeleteContents, text, chunks, &changed) != 0;
            if (done && changed != 0) {
                ScriptValue whole;
                InitValue(&whole);
                SetValueTextHandles(text, nullptr, nullptr, &whole, false);
                // The value now owns the text and frees it when disposed of. Clearing the pointer
                // keeps the FreeHandle below from freeing it a second time.
                text = nullptr;
                PutIntoNamedContainer(&container, &whole, kPutInto);
                DisposeValue(&whole);
            }
            if (text != nullptr) FreeHandle(text);
            // Raised only after the text has been released, because the failure leaves this block
            // at once.
            if (!done) RaiseFailure(kScriptErrorBadChunk);
        });
        FreeNamedContainer(&container);
        if (code != 0) ReraiseFailure();
        SetResult(nullptr);
        return 0;
    }
    ObjectHandle object = ParseObjectReference();
    if (object == nullptr) {
        // "delete card" without a card named means the current one, with "noprompt" as an optional
        // extra word. It has to end the line; anything more is reported as no such object.
        if (AcceptCardWord()) {
            const bool noPrompt = AcceptWord(kNoPrompt);
            if (GetTokenType() == kTokenLineEnd) {
                gHooks.deleteCard(noPrompt);
                return 0;
            }
        }
        RaiseFailure(kScriptErrorNoSuchObject);
    }
    ObjectHandle card = GetParentPart(object);
    // A parent that is not a card, such as a background, is replaced by the current card.
    // RemoveFromCard then finds that the parent does not match and uses DeletePart.
    if (card != nullptr && !IsKindOf(card, kCardHeaderClass)) card = CurrentCard();
    gHooks.removePart(card, object);
    return 0;
}

intptr_t CutCommand(intptr_t) {
    NextToken();
    gHooks.setUpEditMenu();
    ObjectHandle card = CurrentCard();
    ObjectHandle part = SelectedPart(card);
    if (part != nullptr) {
        // Outside edit mode a part that does not respond to msgCut is left as it is, and the
        // command still succeeds.
        if (InEditMode(card)) {
            RemoveInEditMode(card, part, true);
        } else if (HasOwnHandler(part, msgCut)) {
            Send(part, msgCut);
        }
    }
    SetResult(nullptr);
    return 0;
}

intptr_t CopyCommand(intptr_t) {
    NextToken();
    gHooks.setUpEditMenu();
    ObjectHandle card = CurrentCard();
    // The word "card" copies the whole card, whatever is selected on it.
    if (TokenIsWord(kCard)) {
        NextToken();
        gHooks.copyCardToClipboard(card);
    } else if (ObjectHandle part = SelectedPart(card); part != nullptr) {
        if (InEditMode(card)) {
            gHooks.copyObjectToClipboard(part);
        } else if (HasOwnHandler(part, msgCopy)) {
            Send(part, msgCopy);
        }
    }
    SetResult(nullptr);
    return 0;
}

intptr_t PasteCommand(intptr_t) {
    NextToken();
    gHooks.setUpEditMenu();
    ObjectHandle card = CurrentCard();
    if (TokenIsWord(kCard)) {
        NextToken();
        gHooks.pasteCardFromClipboard();
        SetResult(nullptr);
        return 0;
    }
    ObjectHandle part = SelectedPart(card);
    // The selected part is offered the paste first, but this does not end the command: if the
    // clipboard holds a part, that part is added to the card as well.
    if (HasOwnHandler(part, msgPaste)) Send(part, msgPaste);
    if (card != nullptr && gHooks.clipboardHoldsPart()) {
        const intptr_t mode = Send(card, msgGetEditMode);
        Send(card, msgSetEditMode, 1);
        ObjectHandle pasted = gHooks.pasteObjectFromClipboard();
        // Undo is set up only once the part has really been added. The card's former mode is put
        // back below whether or not that worked.
        if (pasted != nullptr && gHooks.addPart(card, pasted, kAddPasted, 0)) gHooks.undoOwner(card, false);
        Send(card, msgSetEditMode, mode);
    }
    SetResult(nullptr);
    return 0;
}

intptr_t ClearCommand(intptr_t) {
    NextToken();
    // The place before the chunks is kept because the named form is only a try. If no object there
    // responds to msgClear, the words are given back and the selection is cleared instead.
    ScannerState start;
    SaveScanner(&start);
    Handle chunks = FrameChunkList();
    if (chunks != nullptr) DynArrayClear(chunks);
    chunks = ParseChunkList(chunks, true, true);
    ObjectHandle object = ParseObjectReference();
    if (HasOwnHandler(object, msgClear)) {
        if (Send(object, msgClear, chunks) == 0) RaiseFailure(kScriptErrorBadChunk);
        SetResult(nullptr);
        return 0;
    }
    RestoreScanner(start);
    gHooks.setUpEditMenu();
    ObjectHandle card = CurrentCard();
    ObjectHandle part = SelectedPart(card);
    if (part != nullptr) {
        if (InEditMode(card)) {
            // Passing false leaves the clipboard as it was, which is the one difference from cut
            // in edit mode.
            RemoveInEditMode(card, part, false);
        } else if (HasOwnHandler(part, msgClear)) {
            // The selected part gets 0 where the named form passes its chunk list, so no chunk is
            // given.
            Send(part, msgClear, 0);
        }
    }
    SetResult(nullptr);
    return 0;
}
