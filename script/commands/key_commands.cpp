// script/commands/key_commands.cpp: returnkey, enterkey, tabkey, functionkey,
// arrowkey, type and remotekey. The named keys go to the event target as
// control keys; arrowkey and type build events and dispatch them at once,
// so that the target sees them as it sees real typing.
#include <cstring>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/services/stack_services.h"
#include "platform/user/virtual_keys.h"
#include "script/commands/input_commands.h"
#include "script/script_internal.h"
#include "shell/events/dispatch.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/menus.h"

namespace {

const uint8_t kWith[] = {4, 'w', 'i', 't', 'h'};
const uint8_t kShiftKey[] = {8, 's', 'h', 'i', 'f', 't', 'k', 'e', 'y'};
const uint8_t kOptionKey[] = {9, 'o', 'p', 't', 'i', 'o', 'n', 'k', 'e', 'y'};
const uint8_t kCommandKey[] = {10, 'c', 'o', 'm', 'm', 'a', 'n', 'd', 'k', 'e', 'y'};

// Function keys 1 to 15 go as the keyboard's F1 to F15 do, character 0
// and the key's virtual code, so the card hears the same "functionkey n"
// from the command as from the key.
constexpr int32_t kLastFunctionKeyNumber = 15;

constexpr uint8_t kDeleteCharacter = 127;

bool IsPrintable(uint8_t byte) { return byte >= 32 && byte != kDeleteCharacter; }

void DispatchKeyEvent(int16_t type, uint8_t character, uint16_t modifiers) {
    QueuedEvent event{};
    event.type = type;
    event.key.character = character;
    event.key.keyCode = 0;
    event.key.modifiers = modifiers;
    DispatchEvent(event);
}

// One byte typed with the modifiers.
void DispatchOneByte(uint8_t byte, uint16_t modifiers) {
    if ((modifiers & kModifierControl) != 0) {
        SetUpMenusForTarget();
        // A bound key answers its menu in the high byte and its item in the low one.
        const int16_t command = MenuCommandForKey(byte);
        if (command != 0) {
            QueuedEvent event{};
            event.type = kMenuCommandEvent;
            event.menu.menuId = static_cast<int16_t>((command >> 8) & 0xFF);
            event.menu.item = static_cast<int16_t>(command & 0xFF);
            DispatchEvent(event);
            return;
        }
        DispatchKeyEvent(kControlLetterEvent, byte, modifiers);
        return;
    }
    DispatchKeyEvent(IsPrintable(byte) ? kKeyEvent : kControlCharEvent, byte, modifiers);
}

void NamedKey(uint8_t character, uint8_t keyCode) {
    NextToken();
    SendKeyToTarget(character, keyCode);
    SetResult(nullptr);
}

}  // namespace

uint16_t ParseModifierKeys() {
    uint16_t modifiers = 0;
    if (!TokenIsWord(kWith)) return 0;
    do {
        NextToken();
        if (TokenIsWord(kShiftKey)) {
            modifiers |= kModifierShift;
        } else if (TokenIsWord(kOptionKey)) {
            modifiers |= kModifierAlt;
        } else if (TokenIsWord(kCommandKey)) {
            modifiers |= kModifierControl;
        } else {
            RaiseFailure(kScriptErrorExpectedKey);
        }
        NextToken();
    } while (GetTokenType() == kTokenComma);
    return modifiers;
}

void SendKeyToTarget(uint8_t character, uint8_t keyCode) {
    ObjectHandle target = GetEventTarget();
    if (target == nullptr) return;
    ScannerState saved;
    SaveScanner(&saved);
    const int16_t code = RunProtected([&] {
        Send(target, msgControlKey, static_cast<intptr_t>(character), intptr_t{0}, static_cast<intptr_t>(keyCode));
    });
    RestoreScanner(saved);
    if (code != 0) ReraiseFailure();
}

intptr_t ReturnKeyCommand(intptr_t) {
    NamedKey(13, 36);
    return 0;
}

intptr_t EnterKeyCommand(intptr_t) {
    NamedKey(3, 76);
    return 0;
}

intptr_t TabKeyCommand(intptr_t) {
    NamedKey(9, 48);
    return 0;
}

// functionkey n
intptr_t FunctionKeyCommand(intptr_t) {
    NextToken();
    const int32_t n = EvaluateInteger();
    if (n < 1 || n > kLastFunctionKeyNumber) {
        RaiseFailure(kScriptErrorBadFunctionKey);
        return 0;
    }
    SendKeyToTarget(0, static_cast<uint8_t>(VK_F1 + n - 1));
    SetResult(nullptr);
    return 0;
}

// arrowkey direction: the direction exactly as written, in lower case.
intptr_t ArrowKeyCommand(intptr_t) {
    static const char* const kDirections[] = {"left", "right", "up", "down"};
    NextToken();
    PascalString direction;
    EvaluateStringInto(direction);
    for (uint8_t i = 0; i < 4; ++i) {
        const size_t length = std::strlen(kDirections[i]);
        if (direction[0] == length && std::memcmp(direction + 1, kDirections[i], length) == 0) {
            DispatchKeyEvent(kControlCharEvent, static_cast<uint8_t>(28 + i), 0);
            SetResult(nullptr);
            return 0;
        }
    }
    RaiseFailure(kScriptErrorBadArrowKey);
    return 0;
}

// type text [with modifier-words]: runs of printable bytes as typed-text
// events of at most kTypedTextMax, anything else a byte at a time.
intptr_t TypeCommand(intptr_t) {
    NextToken();
    PascalString text;
    EvaluateStringInto(text);
    const uint16_t modifiers = ParseModifierKeys();
    const int32_t length = text[0];
    int32_t at = 1;
    while (at <= length) {
        const int32_t left = length - at + 1;
        if (modifiers == 0 && left >= 2 && IsPrintable(text[at]) && IsPrintable(text[at + 1])) {
            QueuedEvent event{};
            event.type = kTypedTextEvent;
            int16_t count = 0;
            while (count < kTypedTextMax && at <= length && IsPrintable(text[at])) {
                event.typedText.characters[count++] = text[at++];
            }
            event.typedText.count = count;
            DispatchEvent(event);
            continue;
        }
        DispatchOneByte(text[at++], modifiers);
    }
    SetResult(nullptr);
    return 0;
}

// remotekey n, m
intptr_t RemoteKeyCommand(intptr_t) {
    NextToken();
    const int32_t first = EvaluateInteger();
    NextToken();
    const int32_t second = EvaluateInteger();
    ObjectHandle card = CurrentCard();
    if (card != nullptr) Send(card, msgRemoteKey, static_cast<intptr_t>(first), static_cast<intptr_t>(second));
    SetResult(nullptr);
    return 0;
}
