// shell/window_objects/message_box_object.cpp: the message box class 'MBOX', a one-line
// entry text view. Return works as Enter and both are always consumed;
// function keys and Tab go to the current card; Control with the grave
// accent is Escape. Its parent 'ETEH' keeps the line procedure and handle.
#include "shell/events/events.h"
#include "shell/window_objects/message_windows.h"
#include "shell/window_objects/window_objects_internal.h"

namespace {

constexpr uint16_t kMessageBoxMethodHint = 6;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kEnter = 3;
constexpr uint8_t kTab = 9;
constexpr uint8_t kEscape = 27;
constexpr uint8_t kGraveAccent = 0x60;
constexpr uint16_t kControlModifier = 0x0100;
constexpr uint16_t kShiftModifier = 0x0200;
constexpr int16_t kLastFunctionKey = 15;
constexpr intptr_t kTextEnd = 32767;
// msgSetTextFlags bits the box turns on; their meaning is the text view's.
constexpr intptr_t kTextFlagFirst = 0x0001;
constexpr intptr_t kTextFlagSecond = 0x0020;

constexpr uint8_t kTabKeyMessage[] = "\x06tabkey";
const uint8_t kReturnText[] = {kReturn};

ObjectHandle gMessageBoxObject = nullptr;

intptr_t CallParent(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0) {
    return CallInherited(kEntryTextViewClassCode, receiver, selector, a1, a2, a3);
}

bool IsMessageWindowShown() {
    ObjectHandle window = MessageWindowObjectHandle();
    // A box without a message window is as hidden: nothing shows the typing.
    if (!IsLiveObject(window)) return false;
    const WindowPortRecord* record = MessageWindowOf(window)->window.windowRecord;
    return record != nullptr && record->visible != 0;
}

void OpenContainingWindow(ObjectHandle self) {
    SendUnlessNull(reinterpret_cast<ObjectHandle>(Send(self, msgGetWindow)), msgOpen);
}

QRV_METHOD(BoxInit) {
    ObjectHandle self = SelfOf(receiver);
    CallParent(receiver, msgInit);
    Send(self, msgSetTextFlags, kTextFlagFirst, 1);
    Send(self, msgSetTextFlags, kTextFlagSecond, 1);
    // One line: the box's text breaks only at returns.
    auto edit = reinterpret_cast<Handle>(Send(self, msgGetEditRecord));
    if (edit != nullptr) static_cast<EditRecord*>(HandleData(edit))->noWrap = kEditNoWrap;
    return 0;
}

QRV_METHOD(BoxDispose) {
    if (gMessageBoxObject == SelfOf(receiver) && HeaderOf(SelfOf(receiver))->useCount == 0) {
        gMessageBoxObject = nullptr;
    }
    return CallParent(receiver, msgDispose);
}

// While its window shows the box is also the application's next handler,
// and every key no part of the card took comes to it along the chain. Such
// a key, once the window is hidden and blind typing is off, ends here
// unheard, as with no box at all: typing on a card neither beeps nor runs
// the hidden line.
bool IsKeyFromTheChain(ObjectHandle self) {
    const auto next = reinterpret_cast<ObjectHandle>(SendUnlessNull(ApplicationObject(), msgGetNextHandler));
    return next == self && GetEventTarget() != self;
}
bool IsTypingBlind() { return Send(ApplicationObject(), msgGetBlindTyping) != 0; }

QRV_METHOD(BoxKey) {
    ObjectHandle self = SelfOf(receiver);
    NotifyContainingWindow(self);
    if (!IsMessageWindowShown() && !IsTypingBlind()) {
        if (!IsKeyFromTheChain(self)) AlertBeep(1);
        return 0;
    }
    CallParent(receiver, msgKey, a1, a2, a3);
    return 0;
}

void HandOnLine(ObjectHandle self, uint8_t character) {
    EntryTextFields* fields = EntryTextFieldsOf(self);
    if (fields->lineProcedure == nullptr) return;
    Send(self, msgCopySelectionText, fields->lineHandle);
    fields = EntryTextFieldsOf(self);
    if (HandleSize(fields->lineHandle) == 0) {
        Send(self, msgCopyCurrentLineText, fields->lineHandle);
        fields = EntryTextFieldsOf(self);
    }
    fields->lineProcedure(fields->lineData, fields->lineHandle, character);
}

QRV_METHOD(BoxControlKey) {
    ObjectHandle self = SelfOf(receiver);
    NotifyContainingWindow(self);
    const auto character = static_cast<uint8_t>(a1);
    const auto modifiers = static_cast<uint16_t>(a2);
    const bool isChained = IsKeyFromTheChain(self);
    if (isChained && !IsMessageWindowShown() && !IsTypingBlind()) return 0;
    if (character == kReturn || character == kEnter) {
        HandOnLine(self, character);
        return 0;
    }
    // A function key or Tab from the chain has been to the card already.
    const int16_t number = isChained ? 0 : FunctionKeyNumber(character, modifiers, static_cast<uint8_t>(a3));
    if (number >= 1 && number <= kLastFunctionKey) {
        uint8_t parameter[256];
        IntegerToPascal(number, parameter);
        AppendCharToPascal(kReturn, parameter, 255);
        parameter[parameter[0] + 1] = 0;  // the text also ends as a C string
        if (SendUnlessNull(CurrentCard(), msgFunctionKey, parameter + 1) == 0) {
            CallParent(receiver, msgControlKey, a1, a2, a3);
        }
        return 0;
    }
    if (character == kTab && !isChained) {
        ObjectHandle card = CurrentCard();
        if (card != nullptr && SendMessageToObject(card, kTabKeyMessage, nullptr)) return 0;
        SendUnlessNull(card, msgTabToField, 0, (modifiers & kShiftModifier) != 0 ? 1 : 0);
        return 0;
    }
    CallParent(receiver, msgControlKey, a1, a2, a3);
    return 0;
}

QRV_METHOD(BoxCtrlLetterKey) {
    const auto character = static_cast<uint8_t>(a1);
    if (KeyMatchesShortcut(character, static_cast<uint8_t>(a3), static_cast<uint16_t>(a2), kGraveAccent,
                           kControlModifier)) {
        Send(SelfOf(receiver), msgControlKey, kEscape, 0, 0);
        return 0;
    }
    CallParent(receiver, msgCtrlLetterKey, a1, a2, a3);
    return 0;
}

QRV_METHOD(BoxShowMessageLine) {
    ObjectHandle self = SelfOf(receiver);
    const auto* text = reinterpret_cast<const uint8_t*>(a1);
    const auto length = static_cast<int32_t>(a2);
    int32_t lineLength = 0;
    while (lineLength < length && text[lineLength] != kReturn) ++lineLength;
    NotifyContainingWindow(self);
    if (IsPlayerActive()) OpenContainingWindow(self);
    Send(self, msgInsertText, text, lineLength);
    SendUnlessNull(CurrentCardWindow(), msgBringToFront);
    return 0;
}

QRV_METHOD(BoxMessageBoxCommand) {
    ObjectHandle self = SelfOf(receiver);
    NotifyContainingWindow(self);
    GraphicsPort* saved = nullptr;
    GetCurrentPort(&saved);
    OpenContainingWindow(self);
    switch (static_cast<int16_t>(a1)) {
        case kMessageBoxCaretAtStart:
            Send(self, msgSetSelection, 0, 0);
            break;
        case kMessageBoxCaretAtEnd:
            Send(self, msgSetSelection, kTextEnd, kTextEnd);
            break;
        case kMessageBoxEmpty:
            Send(self, msgSetSelection, 0, kTextEnd);
            Send(self, msgClear);
            break;
        case kMessageBoxCaretAfterLine: {
            int16_t start = 0;
            int16_t end = 0;
            Send(self, msgGetCurrentLineRange, &start, &end);
            Send(self, msgSetSelection, end, end);
            break;
        }
        case kMessageBoxInsertReturn:
            Send(self, msgInsertText, kReturnText, 1);
            break;
        default:
            break;
    }
    SetCurrentPort(saved);
    return 0;
}

}  // namespace

EntryTextFields* EntryTextFieldsOf(ObjectHandle box) {
    // At the end of the 'ETEH' part, which subclasses extend past.
    const uint16_t instanceSize = LookUpClass(kEntryTextViewClassCode)->instanceSize;
    return reinterpret_cast<EntryTextFields*>(static_cast<uint8_t*>(HandleData(box)) + instanceSize -
                                              sizeof(EntryTextFields));
}

intptr_t NotifyContainingWindow(ObjectHandle object) {
    ObjectHandle window = reinterpret_cast<ObjectHandle>(SendUnlessNull(object, msgGetWindow));
    return SendUnlessNull(window, msgNotifyWindow);
}

ObjectHandle MessageBoxObjectHandle() { return gMessageBoxObject; }
void SetMessageBoxObject(ObjectHandle box) { gMessageBoxObject = box; }

ClassRecord* RegisterMessageBoxClass() {
    ClassRecord* parent = LookUpClass(kEntryTextViewClassCode);
    if (parent == nullptr) return nullptr;
    // 'MBOX' adds no fields or class-wide data of its own.
    ClassRecord* record = CreateClass(kMessageBoxClassCode, kEntryTextViewClassCode, parent->recordSize,
                                      kMessageBoxMethodHint, parent->instanceSize);
    if (record == nullptr) return nullptr;
    const MethodRow methods[] = {
        {msgInit, BoxInit},
        {msgDispose, BoxDispose},
        {msgKey, BoxKey},
        {msgControlKey, BoxControlKey},
        {msgCtrlLetterKey, BoxCtrlLetterKey},
        {msgShowMessageLine, BoxShowMessageLine},
        {msgMessageBoxCommand, BoxMessageBoxCommand},
    };
    if (!AddMethods(record, methods)) return nullptr;
    return record;
}
