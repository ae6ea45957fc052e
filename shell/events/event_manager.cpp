// shell/events/event_manager.cpp: the player's questions about the keyboard, the
// mouse and time, answered from the platform's key, button and clock state.
#include <strings.h>

#include "graphics/graphics.h"
#include "platform/kernel/kernel.h"
#include "platform/mmsystem/mmsystem.h"
#include "shell/events/events.h"
#include "shell/events/program_entry.h"

namespace {
uint8_t areButtonsSwapped = 0;
KeyState keyState{};

// Virtual keys of the main keyboard's punctuation.
constexpr int kCommaKey = 0xBC;
constexpr int kPeriodKey = 0xBE;
constexpr int kSlashKey = 0xBF;  // "/" and "?"
// A shortcut of "?" is also typed as this byte.
constexpr uint8_t kAlternateQuestionMark = 0xDB;

// The platform's key state words are negative while the key is down.
bool IsKeyDownNow(int virtualKey) { return GetAsyncKeyState(virtualKey) < 0; }
bool WasKeyDown(int virtualKey) { return GetKeyState(virtualKey) < 0; }

int PrimaryButtonKey() { return areButtonsSwapped != 0 ? VK_RBUTTON : VK_LBUTTON; }

// The shortcut character an event's character stands for with the given
// modifiers (high byte). Code page 932 upper-cases the ASCII letters only.
uint8_t ShortcutCharVariant(uint16_t characterWithFlags) {
    auto character = static_cast<uint8_t>(characterWithFlags & 0xFF);
    if (character == kAlternateQuestionMark) return '?';
    if ((characterWithFlags & kModifierShift) != 0 && character >= 'a' && character <= 'z') {
        return static_cast<uint8_t>(character - 'a' + 'A');
    }
    return character;
}
}  // namespace

KeyState& CurrentKeyState() { return keyState; }

bool ModifiersHaveShift(uint16_t modifiers) { return (modifiers & kModifierShift) != 0; }
bool ModifiersHaveAlt(uint16_t modifiers) { return (modifiers & kModifierAlt) != 0; }
bool ModifiersHaveControlOrAlt(uint16_t modifiers) { return (modifiers & (kModifierControl | kModifierAlt)) != 0; }

bool IsFunctionKey() { return keyState.keyCode >= VK_F1 && keyState.keyCode <= VK_F16; }
bool IsArrowKey() { return keyState.keyCode >= VK_LEFT && keyState.keyCode <= VK_DOWN; }
bool IsPageKey() { return keyState.keyCode >= VK_PRIOR && keyState.keyCode <= VK_HOME; }
bool IsDeleteKey() { return keyState.keyCode == VK_DELETE; }

int16_t FunctionKeyNumber(uint8_t, uint16_t, uint8_t keyCode) {
    constexpr int kF15 = VK_F1 + 14;
    if (keyCode < VK_F1 || keyCode > kF15) return 0;
    return static_cast<int16_t>(keyCode - VK_F1 + 1);
}

uint16_t CurrentModifiers() {
    uint16_t modifiers = 0;
    if (!IsKeyDownNow(PrimaryButtonKey())) modifiers |= kModifierButtonUp;
    if (IsKeyDownNow(VK_CONTROL)) modifiers |= kModifierControl;
    if (IsKeyDownNow(VK_SHIFT)) modifiers |= kModifierShift;
    if (IsKeyDownNow(VK_MENU)) modifiers |= kModifierAlt;
    return modifiers;
}

bool IsShiftDown() { return WasKeyDown(VK_SHIFT); }
bool IsAltDown() { return WasKeyDown(VK_MENU); }
bool IsControlDown() { return WasKeyDown(VK_CONTROL); }

bool CommandPeriodDown() {
    return IsKeyDownNow(VK_CONTROL) && (IsKeyDownNow(kPeriodKey) || IsKeyDownNow(kCommaKey));
}

bool TakeStopRequest() {
    // Only a running player has a main loop to take the quit; a harness of
    // the engine alone lets its scripts run on.
    if (ProgramInstance() != nullptr && IsQuitPosted()) return true;
    // Break arrives as Cancel, or as Pause where nothing translated it.
    return TakeControlKeyDown(kPeriodKey) || TakeControlKeyDown(VK_CANCEL) || TakeControlKeyDown(VK_PAUSE);
}

bool KeyMatchesShortcut(uint8_t character, uint8_t keyCode, uint16_t eventModifiers, uint8_t shortcut,
                        uint16_t requiredModifiers) {
    constexpr uint16_t kControlAndShift = kModifierControl | kModifierShift;
    const bool eventHasControl = (eventModifiers & kModifierControl) != 0;
    const bool requiresControl = (requiredModifiers & kModifierControl) != 0;
    // The platform keeps toggle states only as of the message being handled,
    // which is the key event's own.
    const bool isNumLockOff = (GetKeyState(VK_NUMLOCK) & 1) == 0;
    // With Num Lock off the keypad's 0 and "." arrive as Insert and Delete;
    // Shift turns them back into the keypad's own keys.
    if (isNumLockOff && eventHasControl) {
        if ((requiredModifiers & kControlAndShift) == kControlAndShift) {
            if ((shortcut == ',' && keyCode == VK_NUMPAD0) || (shortcut == '.' && keyCode == VK_DECIMAL)) return true;
        } else if (requiresControl) {
            if ((shortcut == ',' && keyCode == VK_INSERT) || (shortcut == '.' && keyCode == VK_DELETE)) return true;
        }
    }
    if (requiresControl && (eventModifiers & kControlAndShift) == kControlAndShift && shortcut == '?' &&
        keyCode == kSlashKey) {
        return true;
    }
    const uint16_t required = requiredModifiers & 0xFF00;
    if ((eventModifiers & required) != required) return false;
    if ((shortcut == ',' && keyCode == VK_INSERT) || (shortcut == '.' && keyCode == VK_DELETE)) return true;
    const uint16_t variantFlags[] = {0, kModifierShift, kModifierAlt, kModifierAlt | kModifierShift};
    for (uint16_t flags : variantFlags) {
        if (ShortcutCharVariant(static_cast<uint16_t>(character | flags)) == shortcut) return true;
    }
    return false;
}

bool AreMouseButtonsSwapped() { return areButtonsSwapped != 0; }
void SetMouseButtonsSwapped(uint8_t isSwapped) { areButtonsSwapped = isSwapped; }

bool ReadSwapMouseButtons() {
    char value[8];
    GetProfileString("windows", "SwapMouseButtons", "no", value, sizeof value);
    return strcasecmp(value, "yes") == 0;
}

void OnWinIniChange() { areButtonsSwapped = ReadSwapMouseButtons() ? 1 : 0; }

bool IsButtonDownNow() { return IsKeyDownNow(PrimaryButtonKey()); }

bool PointerButtonHeld() {
    MSG waiting;
    if (PeekMessage(&waiting, nullptr, WM_LBUTTONUP, WM_MBUTTONDBLCLK, PM_NOREMOVE | PM_NOYIELD)) return false;
    return IsButtonDownNow();
}

void ReadPointerLocation(CoordPoint* point) {
    POINT pointer{};
    GetCursorPos(&pointer);
    GraphicsPort* port = CurrentPort();
    if (port != nullptr && port->window != nullptr) ScreenToClient(port->window, &pointer);
    DevicePointToPoint(pointer, point);
}

bool TakePendingClick() {
    MSG press;
    MSG release;
    if (!PeekMessage(&press, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE | PM_NOYIELD) ||
        !PeekMessage(&release, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_NOREMOVE | PM_NOYIELD)) {
        return false;
    }
    PeekMessage(&press, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE | PM_NOYIELD);
    PeekMessage(&release, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE | PM_NOYIELD);
    ObjectHandle card = CurrentCard();
    if (card != nullptr) {
        CoordPoint location{};
        Send(card, msgGetMouseLocation, &location);
        SetCardClickLocation(card, location);
    }
    return true;
}

uint32_t CurrentMilliseconds() { return timeGetTime(); }
uint32_t DoubleClickTicks() { return TicksFromMilliseconds(GetDoubleClickTime()); }
uint32_t MessageTime() { return static_cast<uint32_t>(GetMessageTime()); }
