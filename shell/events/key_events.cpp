// shell/events/key_events.cpp: key events from the platform's keyboard messages.
// Printable characters typed ahead are gathered into one typed-text event;
// control characters, Control-letters and the function, arrow, page and
// Delete keys become events of their own; Alt keys stay the platform's.
#include "core/sjis/charset.h"
#include "shell/events/dispatch_internal.h"

namespace {

constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kDeleteCharacter = 127;
constexpr uint8_t kReturnCharacter = 13;
// Control-Return is the documents' Enter.
constexpr uint8_t kControlReturnCharacter = 3;
constexpr uint32_t kExtendedKeyBit = 1u << 24;

bool IsPrintable(uint8_t character) { return character >= kFirstPrintable && character != kDeleteCharacter; }

// The character a key-down stands for; any other key gives its own code.
uint8_t KeyDownCharacter(uint8_t virtualKey) {
    struct Row {
        uint8_t key;
        uint8_t character;
    };
    static constexpr Row kRows[] = {
        {VK_TAB, 9},     {VK_RETURN, 13}, {VK_PRIOR, 11},   {VK_NEXT, 12},     {VK_END, 4},   {VK_HOME, 1},
        {VK_LEFT, 28},   {VK_UP, 30},     {VK_RIGHT, 29},   {VK_DOWN, 31},     {VK_DELETE, 127},
        {VK_HELP, '?'},  {VK_ADD, '+'},   {VK_SUBTRACT, '-'}, {0xBB, '+'},     {0xBD, '-'},   {0xDC, '?'},
    };
    for (const Row& row : kRows) {
        if (row.key == virtualKey) return row.character;
    }
    return virtualKey;
}

uint16_t ModifiersOfKeyState(const KeyState& state) {
    uint16_t modifiers = MessageModifiers() & kModifierButtonUp;
    if (state.control != 0) modifiers |= kModifierControl;
    if (state.shift != 0) modifiers |= kModifierShift;
    if (state.alt != 0) modifiers |= kModifierAlt;
    return modifiers;
}

void FillKey(QueuedEvent& event, int16_t type, uint8_t character, uint8_t keyCode, uint16_t modifiers) {
    event = QueuedEvent{};
    event.type = type;
    event.key.character = character;
    event.key.keyCode = keyCode;
    event.key.modifiers = modifiers;
}

// The next character typed ahead, left waiting: when only key messages
// wait, the key-ups and key-downs ahead of it are forwarded until a key-down
// has been, and its character is the one. False when none comes.
bool PeekNextCharacter(MSG& next) {
    if (!TakeCharacterMessage(next, 0)) return false;
    if (next.message == WM_CHAR) return true;
    for (;;) {
        MSG key;
        if (!PeekMessage(&key, nullptr, WM_KEYDOWN, WM_KEYUP, PM_REMOVE)) return false;
        ForwardMessage(key);
        if (key.message != WM_KEYUP) break;
    }
    return PeekMessage(&next, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE) != FALSE;
}

// A printable character and those typed ahead of the next event, up to
// kTypedTextMax, make one key or typed-text event.
void GatherTypedText(QueuedEvent& event, const KeyState& first, uint16_t modifiers) {
    TypedTextFields gathered{};
    gathered.characters[0] = first.documentChar;
    gathered.keyCodes[0] = first.scanCode;
    gathered.modifiers[0] = modifiers;
    int16_t count = 1;
    MSG next;
    while (count < kTypedTextMax && PeekNextCharacter(next)) {
        const auto character = static_cast<uint8_t>(next.wParam & 0xFF);
        const uint16_t typedModifiers = MessageModifiers();
        if (!IsPrintable(character) || (typedModifiers & kModifierControl) != 0) break;
        PeekMessage(&next, nullptr, WM_CHAR, WM_CHAR, PM_REMOVE);
        const bool isEnter = (static_cast<uint32_t>(next.lParam) & kExtendedKeyBit) != 0;
        gathered.characters[count] = WindowsToDocumentKey(character, isEnter);
        gathered.keyCodes[count] = static_cast<uint8_t>((next.lParam >> 16) & 0xFF);
        gathered.modifiers[count] = typedModifiers;
        ++count;
    }
    if (count == 1) {
        FillKey(event, kKeyEvent, first.documentChar, first.scanCode, modifiers);
        return;
    }
    event = QueuedEvent{};
    event.type = kTypedTextEvent;
    event.typedText = gathered;
    event.typedText.count = count;
}

bool BuildCharacterEvent(QueuedEvent& event, const KeyState& state, uint16_t modifiers) {
    if (state.control != 0) {
        // The key-down of the same press made the Control-letter event
        // already; a second one for its character would act twice.
        return false;
    }
    if (!IsPrintable(state.documentChar)) {
        FillKey(event, kControlCharEvent, state.documentChar, state.scanCode, modifiers);
        return true;
    }
    GatherTypedText(event, state, modifiers);
    return true;
}

bool BuildKeyDownEvent(QueuedEvent& event, const KeyState& state, uint16_t modifiers) {
    // Alt keys, such as menu access, are the platform's.
    if (state.alt != 0 && state.control == 0) return false;
    const bool isFunctionKey = state.keyCode >= VK_F1 && state.keyCode <= VK_F16;
    const bool isMovingKey = IsArrowKey() || IsPageKey();
    const bool isHeldWith = state.control != 0 || state.alt != 0;
    // Other keys make their event from the character message that follows.
    if (!isFunctionKey && !isMovingKey && !IsDeleteKey() && !isHeldWith) return false;
    if (isFunctionKey && isHeldWith) return false;
    // A function key's character is 0: its key code tells which it is.
    const uint8_t character = isFunctionKey ? 0 : KeyDownCharacter(state.keyCode);
    if (state.control != 0 && !isMovingKey) {
        if (character == kReturnCharacter) {
            FillKey(event, kControlCharEvent, kControlReturnCharacter, state.keyCode, modifiers);
        } else {
            FillKey(event, kControlLetterEvent, character, state.keyCode, modifiers);
        }
        return true;
    }
    FillKey(event, kControlCharEvent, character, state.keyCode, modifiers);
    return true;
}

}  // namespace

// Keys and buttons as of the message being handled: typed-ahead input has
// changed them since, and a key typed with Alt while the player was busy is
// still an Alt key.
uint16_t MessageModifiers() {
    const int primaryButton = AreMouseButtonsSwapped() ? VK_RBUTTON : VK_LBUTTON;
    uint16_t modifiers = 0;
    if (GetKeyState(primaryButton) >= 0) modifiers |= kModifierButtonUp;
    if (GetKeyState(VK_CONTROL) < 0) modifiers |= kModifierControl;
    if (GetKeyState(VK_SHIFT) < 0) modifiers |= kModifierShift;
    if (GetKeyState(VK_MENU) < 0) modifiers |= kModifierAlt;
    return modifiers;
}

void ReadKeyState(UINT message, WPARAM wParam, LPARAM lParam) {
    KeyState& state = CurrentKeyState();
    const uint16_t modifiers = MessageModifiers();
    state.shift = (modifiers & kModifierShift) != 0 ? 1 : 0;
    state.control = (modifiers & kModifierControl) != 0 ? 1 : 0;
    state.alt = (modifiers & kModifierAlt) != 0 ? 1 : 0;
    state.isCharacter = message == WM_CHAR ? 1 : 0;
    // The keyboard's AltGr characters arrive with Control and Alt held.
    if (state.isCharacter != 0 && state.control != 0 && state.alt != 0) {
        state.control = 0;
        state.alt = 0;
    }
    const auto bits = static_cast<uint32_t>(lParam);
    state.scanCode = static_cast<uint8_t>((bits >> 16) & 0xFF);
    state.keyCode = static_cast<uint8_t>(wParam & 0xFF);
    state.documentChar = WindowsToDocumentKey(state.keyCode, (bits & kExtendedKeyBit) != 0);
}

bool BuildKeyEvent(UINT message, WPARAM wParam, LPARAM lParam, QueuedEvent& event) {
    ReadKeyState(message, wParam, lParam);
    if (IsMouseCaptured()) return false;
    // Gathering forwards key messages, which rewrite the key state.
    const KeyState state = CurrentKeyState();
    const uint16_t modifiers = ModifiersOfKeyState(state);
    if (state.isCharacter != 0) return BuildCharacterEvent(event, state, modifiers);
    return BuildKeyDownEvent(event, state, modifiers);
}
