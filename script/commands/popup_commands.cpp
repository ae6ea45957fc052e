// script/commands/popup_commands.cpp: popup and dismiss, tell and save. A popup
// shows a card as a modal dialog card until a dismiss ends it; the text
// that dismiss leaves becomes "it" after the popup. Popups nest: each sets
// the outer dialog value aside and puts it back.
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <string>

#include "core/objects/class_registration.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/resources/resources.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "script/properties/application_object.h"
#include "script/commands/command_procedures.h"
#include "script/script_internal.h"
#include "stack/navigation.h"
#include "stack/parts.h"

namespace {

constexpr int16_t kDefaultPopupStyle = 5;  // moveabledialog
constexpr int16_t kStackErrorListId = 2;
constexpr int16_t kItemStackInUse = 37;
constexpr int16_t kItemCheckDiskSpace = 39;
constexpr intptr_t kStackInUseCode = -8;

const uint8_t kWith[] = {4, 'w', 'i', 't', 'h'};
const uint8_t kAs[] = {2, 'a', 's'};
const uint8_t kAt[] = {2, 'a', 't'};
const uint8_t kTitled[] = {6, 't', 'i', 't', 'l', 'e', 'd'};
const uint8_t kTo[] = {2, 't', 'o'};
const uint8_t kA[] = {1, 'a'};
const uint8_t kCopy[] = {4, 'c', 'o', 'p', 'y'};
const uint8_t kOverwrite[] = {9, 'o', 'v', 'e', 'r', 'w', 'r', 'i', 't', 'e'};
const uint8_t kIt[] = {2, 'i', 't'};
const uint8_t kNoSuchCard[] = "\x0c" "No such card";

// What the clauses of the popup being run have set. The dialogValue handle is owned here and goes
// through FreeDialogValue; it may be null, which means no value was given.
struct PopupState {
    Handle dialogValue = nullptr;
    int16_t style = kDefaultPopupStyle;
    PascalString title = {0};
    CoordPoint location{};
    bool locationGiven = false;
};
PopupState gPopup;

// A node of a class's tell list, in a block of its own.
struct TellNode {
    // Owned by the node; AddTellMessage makes the copy. A null next ends the list.
    Handle name;        // PascalString
    uint32_t selector;
    Handle next;
};

// Sets "it" in the running context and does nothing without one. The handle stays the caller's,
// and null is allowed.
void PutIt(Handle text) {
    ObjectHandle context = ExecutionContext();
    if (context == nullptr) return;
    ScriptValue value;
    InitValue(&value);
    if (text != nullptr && HandleSize(text) > 0) {
        SetValueTextCopy(text, &value, false);
    } else {
        SetValuePascalText(reinterpret_cast<const uint8_t*>(""), &value, false);
    }
    Send(context, msgPutVariable, reinterpret_cast<intptr_t>(kIt), 0, kPutInto, reinterpret_cast<intptr_t>(&value));
    DisposeValue(&value);
}

void FreeDialogValue() {
    if (gPopup.dialogValue != nullptr) FreeHandle(gPopup.dialogValue);
    // Cleared so that a second call, or a later popup, does not free the same handle again.
    gPopup.dialogValue = nullptr;
}

// Compares Pascal strings without regard to case, byte by byte. Differing lengths settle it at
// once, which also keeps the loop inside both strings.
bool SameFolded(const uint8_t* a, const uint8_t* b) {
    if (a[0] != b[0]) return false;
    for (int i = 1; i <= a[0]; ++i) {
        if (std::tolower(a[i]) != std::tolower(b[i])) return false;
    }
    return true;
}

// Reads the popup's clauses, each once, up to the statement's end.
void ReadPopupClauses() {
    // One flag for each clause: they may come in any order, but a repeated one is a syntax error,
    // just as an unknown word is.
    bool seen[4] = {};
    while (!IsStatementEnd()) {
        int clause = -1;
        if (TokenIsWord(kWith)) clause = 0;
        if (TokenIsWord(kAs)) clause = 1;
        if (TokenIsWord(kAt)) clause = 2;
        if (TokenIsWord(kTitled)) clause = 3;
        if (clause < 0 || seen[clause]) {
            RaiseFailure(kScriptErrorSyntax);
            return;
        }
        seen[clause] = true;
        NextToken();
        switch (clause) {
            case 0:
                FreeDialogValue();
                // Stored in gPopup before the text is evaluated, so that if the evaluation fails
                // PopupCommand still finds the handle and frees it.
                gPopup.dialogValue = AllocateHandle(0);
                EvaluateToTextInto(gPopup.dialogValue);
                break;
            case 1: {
                PascalString name;
                EvaluateStringInto(name);
                if (!WindowStyleNamed(name, &gPopup.style)) RaiseFailure(kScriptErrorBadWindowType);
                break;
            }
            case 2:
                EvaluatePoint(&gPopup.location);
                // Set after the point has been read, so PopupDialogPosition does not hand out a
                // half-read location.
                gPopup.locationGiven = true;
                break;
            default: EvaluateStringInto(gPopup.title); break;
        }
    }
}

// A card keeps in use the part whose mouse event it is handling; the
// dialog takes the mouse, so that part's mouse-up never comes to end it.
void ReleaseTrackedPart(ObjectHandle card) {
    // The fields are reached by a cast, so the object must be live, a card, and large enough to
    // hold them.
    if (!IsLiveObject(card) || ClassIdOf(card) != kCardClassCode ||
        HeaderOf(card)->classRecord->instanceSize < sizeof(CardPartObject)) {
        return;
    }
    CardPartObject* fields = CardOf(card);
    if (fields->pressedPart == 0) return;
    // The field holds a part id, with 0 for none, so the part is looked up again and may be gone
    // by now. Its use is ended only if the count shows one is still open.
    auto part = reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByID, 0, fields->pressedPart));
    if (IsLiveObject(part) && HeaderOf(part)->useCount > 0) EndObjectUse(part);
    // Cleared even when the part was not found, so the second release in ShowDialogCard does not
    // end a use twice.
    fields->pressedPart = 0;
}

void ShowDialogCard(ObjectHandle card) {
    // Style and title are handed over before the card is shown, since the window is made from
    // them.
    SetCardWindowStyle(gPopup.style, gPopup.title);
    const int32_t nesting = MessageNestingCount();
    SetMessageNestingCount(nesting + 1);
    // Before the dialog the card behind it lets go of its pressed part; afterwards the dialog card
    // does the same, as the click that dismissed it may still be held.
    ReleaseTrackedPart(CurrentCard());
    const int16_t code = RunProtected([&] { GoToCardWithMessages(card, kGoModeDialog); });
    ReleaseTrackedPart(card);
    // Put back to the saved number instead of counted down, so whatever a failed run left in the
    // count is undone.
    SetMessageNestingCount(nesting);
    if (code == 0) return;
    // The failure is the popup's to report once no message is left to pass
    // it on to.
    if (MessageNestingCount() > 0) ReraiseFailure();
    // Reported once at most. The function then returns normally, so PopupCommand goes on to set
    // "it" and treats the popup as finished.
    if (!ErrorWasReported()) {
        ReportScriptFailure();
        SetErrorReported(true);
    }
}

void ResultFromList(int16_t item) {
    PascalString text;
    // Begins as an empty string, so a lookup that writes nothing yields an empty result and not
    // stray bytes.
    text[0] = 0;
    ResourceString(text, kStackErrorListId, item, kPascalMaximum);
    SetResult(text);
}

// Where the dialog card's window goes: the popup's "at" point, while that
// popup is shown.
bool PopupDialogPosition(CoordPoint* position) {
    // On false the position is left untouched, and the caller has to choose one of its own.
    if (!gPopup.locationGiven) return false;
    *position = gPopup.location;
    return true;
}

}  // namespace

void InstallPopupServices() { InstallStackServices(StackServices{.dialogCardPosition = PopupDialogPosition}); }

bool WindowStyleNamed(const uint8_t* name, int16_t* style) {
    // The table ends at a row with a null name. The style is written only on a match, so a
    // caller's default survives an unknown name.
    for (const NamedValue* row = kWindowStyleTable; row->name != nullptr; ++row) {
        PascalString rowName;
        CToPascal(row->name, rowName);
        if (SameFolded(rowName, name)) {
            *style = row->code;
            return true;
        }
    }
    return false;
}

int16_t PopupWindowStyle() { return gPopup.style; }
const uint8_t* PopupTitle() { return gPopup.title; }
int16_t PopupDepth() { return DialogDepth(); }

void ResetPopupState() {
    // Must come before the assignment, which would otherwise overwrite the handle and leave its
    // block allocated.
    FreeDialogValue();
    gPopup = PopupState{};
}

namespace {

// Null when nobody watches. It is called after "it" is set and gets the popup's own handle, which
// PopupCommand frees right afterwards, so a watcher must not keep it.
PopupChoiceWatcher gPopupChoiceWatcher = nullptr;

}  // namespace

void SetPopupChoiceWatcher(PopupChoiceWatcher watcher) { gPopupChoiceWatcher = watcher; }

intptr_t PopupCommand(intptr_t) {
    NextToken();
    // The outer popup's value waits in this local while the inner one uses gPopup. Style, title
    // and location start afresh, so no clause carries over from an earlier popup.
    Handle setAside = gPopup.dialogValue;
    gPopup.dialogValue = nullptr;
    gPopup.style = kDefaultPopupStyle;
    gPopup.title[0] = 0;
    gPopup.locationGiven = false;
    const int16_t code = RunProtected([&] {
        ObjectHandle card = ParseCardDestination();
        // The clauses are read before the card is checked, so the whole statement is consumed even
        // when there is no such card.
        ReadPopupClauses();
        if (card == nullptr || HeaderOf(card)->kind != kPartKindCard) {
            // The result is set only while a handler is running. Returning here counts as success:
            // nothing is shown and "it" keeps its value.
            if (HandlerNestingDepth() > 0) SetResult(kNoSuchCard);
            return;
        }
        ShowDialogCard(card);
        // ShowDialogCard returns once the dialog has ended, so this is the text a dismiss left, or
        // the popup's own "with" text if the dismiss gave none.
        PutIt(gPopup.dialogValue);
        if (gPopupChoiceWatcher != nullptr) gPopupChoiceWatcher(gPopup.dialogValue);
    });
    // The inner value is freed first and the outer one put back after it; the other way round, the
    // outer popup would lose its value.
    FreeDialogValue();
    gPopup.dialogValue = setAside;
    gPopup.locationGiven = false;
    if (code != 0) ReraiseFailure();
    // Only when the outermost popup has closed: a go put off during the dialogs is now carried
    // out, and the dialog counts return to zero.
    if (DialogDepth() == 0) {
        ObjectHandle deferred = TakeDeferredGo();
        if (deferred != nullptr) GoToCardWithMessages(deferred, kGoModeCommand);
        SetDialogCounts(0, 0);
    }
    return 0;
}

intptr_t DismissCommand(intptr_t) {
    NextToken();
    bool withValue = false;
    if (AcceptWord(kWith) && !IsStatementEnd()) {
        // A popup without a "with" clause has no handle yet. The one made here stays in gPopup and
        // is freed by PopupCommand; an existing one has its text replaced.
        if (gPopup.dialogValue == nullptr) gPopup.dialogValue = AllocateHandle(0);
        EvaluateToTextInto(gPopup.dialogValue);
        withValue = true;
    }
    // Extra words fail before the window is dismissed, so the dialog stays up after a syntax
    // error.
    if (!IsStatementEnd()) RaiseFailure(kScriptErrorSyntax);
    DismissCardWindow();
    // Sets "it" for the script doing the dismissing. PopupCommand sets it once more for the script
    // that opened the popup.
    if (withValue) PutIt(gPopup.dialogValue);
    SetResult(nullptr);
    return 0;
}

bool AddTellMessage(ClassRecord* classRecord, const uint8_t* name, uint32_t selector) {
    // A class whose record has no list cannot take tell messages; the caller learns this from the
    // false.
    if (classRecord == nullptr || name == nullptr || classRecord->tellMessages == nullptr) return false;
    // One byte more than the text, for the length byte in front.
    Handle nameCopy = HandleFromBytes(name, name[0] + 1);
    Handle node = AllocateHandle(sizeof(TellNode));
    if (nameCopy == nullptr || node == nullptr) {
        if (nameCopy != nullptr) FreeHandle(nameCopy);
        if (node != nullptr) FreeHandle(node);
        return false;
    }
    auto* list = static_cast<TellMessageList*>(HandleData(classRecord->tellMessages));
    *static_cast<TellNode*>(HandleData(node)) = TellNode{nameCopy, selector, list->firstNode};
    // The new node already points to the former head, so nothing is lost. As it goes in front, a
    // name added twice is found with its latest selector.
    list->firstNode = node;
    ++list->count;
    return true;
}

// Returns 0 for "not found", so 0 cannot serve as the selector of a message. Names match without
// regard to case.
uint32_t FindTellMessage(ClassRecord* classRecord, const uint8_t* name) {
    if (classRecord == nullptr || classRecord->tellMessages == nullptr) return 0;
    const auto* list = static_cast<const TellMessageList*>(HandleData(classRecord->tellMessages));
    for (Handle node = list->firstNode; node != nullptr;) {
        const auto* entry = static_cast<const TellNode*>(HandleData(node));
        if (SameFolded(static_cast<const uint8_t*>(HandleData(entry->name)), name)) return entry->selector;
        node = entry->next;
    }
    return 0;
}

namespace {

// A message no one takes does nothing and reports nothing: the words after
// it, which only its handler would read, are passed over.
void PassOverStatement() {
    while (!IsStatementEnd()) NextToken();
}

}  // namespace

intptr_t TellCommand(intptr_t) {
    NextToken();
    SetResult(nullptr);
    ObjectHandle object = ParseObjectReference();
    if (object == nullptr) {
        PassOverStatement();
        return 0;
    }
    AcceptWord(kTo);
    PascalString name;
    EvaluateStringInto(name);
    // Only the list of the object's own class record is searched; this lookup does not climb to a
    // parent class.
    const uint32_t selector = FindTellMessage(HeaderOf(object)->classRecord, name);
    if (selector == 0) {
        PassOverStatement();
        return 0;
    }
    Send(object, selector);
    return 0;
}

intptr_t SaveCommand(intptr_t) {
    NextToken();
    SetResult(nullptr);
    // A bare "save" is passed to the application object and makes no copy.
    if (IsStatementEnd()) {
        SendUnlessNull(ApplicationObject(), msgSaveAll);
        return 0;
    }
    AcceptWord(kA);
    if (!AcceptWord(kCopy)) {
        // Recorded before the failure is raised, so that the report can name the word that was not
        // understood.
        SetOffendingWord(GetTokenText());
        RaiseFailure(kScriptErrorCantUnderstand);
    }
    AcceptWord(kAs);
    PascalString name;
    EvaluateStringInto(name);
    AcceptWord(kOverwrite);
    // The first byte is the length, so the path starts at the second; the string supplies the
    // closing zero that c_str needs.
    const std::string path(reinterpret_cast<const char*>(name + 1), name[0]);
    ObjectHandle stack = CurrentStack();
    // Without a current stack the answer is -1, which ends in the disk space message like any
    // other failure but -8. An answer of 0 keeps the empty result set at the start.
    const intptr_t answer = stack != nullptr ? SaveStackCopyAs(stack, path.c_str(), 0) : -1;
    if (answer == kStackInUseCode) {
        ResultFromList(kItemStackInUse);
    } else if (answer != 0) {
        ResultFromList(kItemCheckDiskSpace);
    }
    return 0;
}
