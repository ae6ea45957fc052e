// platform/user/input.cpp: the backend's raw events become queued input.
// Mouse: the window under the pointer (or the capture) is asked WM_NCHITTEST
// and WM_SETCURSOR, a press in an inactive window WM_MOUSEACTIVATE, and the
// message is WM_MOUSEMOVE / WM_xBUTTONxxx in client coordinates over the
// client area or WM_NCxxx with the hit code elsewhere. A second press within
// GetDoubleClickTime and SM_CXDOUBLECLK / SM_CYDOUBLECLK of the first, on the
// same window and area, is a double click (for client areas only with
// CS_DBLCLKS). With the buttons swapped the physical left button gives right
// button messages; GetAsyncKeyState reports the physical buttons. The swap
// and the double-click time start from WIN.INI's [windows] section.
// Keys: WM_KEYDOWN / WM_KEYUP to the focus, or WM_SYSKEYDOWN / WM_SYSKEYUP
// when Alt is held, for F10, or to the active window when nothing has the
// focus. lParam: repeat count 1, scan code in bits 16-23, the extended-key
// bit 24, Alt held bit 29, previous state bit 30, release bit 31. A Text
// event that follows its key-down rides on it until TranslateMessage; text
// alone (an input method's) becomes WM_CHAR bytes, lead byte first.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/backend/backend.h"
#include "platform/gdi/window_dc.h"
#include "platform/kernel/profile.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

constexpr UINT kDefaultDoubleClickMs = 500;

struct PointerState {
    POINT position{0, 0};
    bool isKnown = false;
};

struct ClickState {
    HWND window = nullptr;
    UINT message = 0;  // the button-down message of the last press
    int hitCode = HTNOWHERE;
    uint32_t timeMs = 0;
    POINT position{0, 0};
};

struct InputSettings {
    bool isRead = false;  // from WIN.INI at first use
    UINT doubleClickMs = kDefaultDoubleClickMs;
    bool isSwapped = false;
    bool wasAltAlone = false;  // Alt went down and nothing else since
    bool wasLastTakenLoneAlt = false;
};

PointerState& Pointer() {
    static PointerState pointer;
    return pointer;
}

ClickState& LastClick() {
    static ClickState click;
    return click;
}

bool IsYes(const char* value) {
    return strcasecmp(value, "yes") == 0 || strcasecmp(value, "true") == 0 || strcasecmp(value, "on") == 0 ||
           strcmp(value, "1") == 0;
}

// WIN.INI [windows] SwapMouseButtons and DoubleClickSpeed, read once.
InputSettings& Settings() {
    static InputSettings settings;
    if (!settings.isRead) {
        settings.isRead = true;
        char value[16];
        GetProfileString("windows", "SwapMouseButtons", "no", value, sizeof value);
        settings.isSwapped = IsYes(value);
        UINT speed = GetProfileInt("windows", "DoubleClickSpeed", kDefaultDoubleClickMs);
        settings.doubleClickMs = speed == 0 ? kDefaultDoubleClickMs : speed;
    }
    return settings;
}

void SetKeyDown(std::array<BYTE, 256>& keys, int virtualKey, bool isDown) {
    BYTE& state = keys[static_cast<size_t>(virtualKey) & 0xFF];
    if (isDown && (state & 0x80) == 0) {
        state ^= 0x01;  // the toggle flips on each press
    }
    state = static_cast<BYTE>(isDown ? (state | 0x80) : (state & ~0x80));
}

void NoteModifiers(uint32_t modifiers) {
    auto& keys = Keys().async;
    BYTE& numLock = keys[VK_NUMLOCK];
    numLock = static_cast<BYTE>((numLock & 0x80) | ((modifiers & backend::kModNumLock) != 0 ? 1 : 0));
}

WPARAM MouseKeyFlags(const std::array<BYTE, 256>& keys) {
    WPARAM flags = 0;
    bool isSwapped = Settings().isSwapped;
    bool left = (keys[VK_LBUTTON] & 0x80) != 0;
    bool right = (keys[VK_RBUTTON] & 0x80) != 0;
    if (isSwapped ? right : left) flags |= MK_LBUTTON;
    if (isSwapped ? left : right) flags |= MK_RBUTTON;
    if ((keys[VK_MBUTTON] & 0x80) != 0) flags |= MK_MBUTTON;
    if ((keys[VK_SHIFT] & 0x80) != 0) flags |= MK_SHIFT;
    if ((keys[VK_CONTROL] & 0x80) != 0) flags |= MK_CONTROL;
    return flags;
}

// Which logical button a physical one is: 0 left, 1 right, 2 middle.
int LogicalButton(int backendButton) {
    int physical = backendButton == 2 ? 1 : backendButton == 3 ? 2 : 0;
    if (Settings().isSwapped && physical < 2) {
        physical = 1 - physical;
    }
    return physical;
}

int PhysicalButtonKey(int backendButton) {
    return backendButton == 2 ? VK_RBUTTON : backendButton == 3 ? VK_MBUTTON : VK_LBUTTON;
}

// The client-area message for a logical button: down, up, double click.
UINT ButtonMessage(int logical, int kind) {
    static const UINT kMessages[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                         {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                         {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
    return kMessages[logical][kind];
}

Window* MouseTarget(POINT screen) {
    Window* capture = FindWindowRecord(GetCapture());
    if (capture != nullptr) {
        return capture;
    }
    return FindWindowRecord(WindowFromPoint(screen));
}

int HitTest(Window& window, POINT screen) {
    if (FindWindowRecord(GetCapture()) == &window) {
        return HTCLIENT;
    }
    if ((window.style & WS_DISABLED) != 0) {
        return HTERROR;
    }
    return static_cast<int>(static_cast<int16_t>(
        SendTo(window, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)))));
}

QueuedInput MakeMouseInput(Window& window, UINT clientMessage, UINT ncMessage, int hitCode, POINT screen) {
    QueuedInput input;
    input.keyStates = Keys().async;
    input.msg.hwnd = window.handle;
    input.msg.time = NowMs();
    input.msg.pt = screen;
    if (hitCode == HTCLIENT) {
        POINT origin = ClientOriginOnScreen(window);
        input.msg.message = clientMessage;
        input.msg.wParam = MouseKeyFlags(input.keyStates);
        input.msg.lParam = MAKELPARAM(static_cast<WORD>(screen.x - origin.x), static_cast<WORD>(screen.y - origin.y));
    } else {
        input.msg.message = ncMessage;
        input.msg.wParam = static_cast<WPARAM>(hitCode);
        input.msg.lParam = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    }
    return input;
}

void MouseMoved(POINT screen) {
    SetPointerOnScreen(screen);
    Window* window = MouseTarget(screen);
    if (window == nullptr) {
        return;
    }
    HWND handle = window->handle;
    int hitCode = HitTest(*window, screen);
    if (FindWindowRecord(handle) == nullptr) {
        return;
    }
    if (GetCapture() == nullptr) {
        SendTo(*window, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle),
               MAKELPARAM(static_cast<WORD>(hitCode), static_cast<WORD>(WM_MOUSEMOVE)));
    }
    if (FindWindowRecord(handle) != nullptr && hitCode != HTERROR && hitCode != HTNOWHERE) {
        PostInputMessage(MakeMouseInput(*window, WM_MOUSEMOVE, WM_NCMOUSEMOVE, hitCode, screen));
    }
}

bool IsDoubleClick(const Window& window, UINT downMessage, int hitCode, POINT screen) {
    const ClickState& last = LastClick();
    if (last.window != window.handle || last.message != downMessage || (last.hitCode == HTCLIENT) != (hitCode == HTCLIENT)) {
        return false;
    }
    if (hitCode == HTCLIENT && (window.windowClass->info.style & CS_DBLCLKS) == 0) {
        return false;
    }
    if (NowMs() - last.timeMs > Settings().doubleClickMs) {
        return false;
    }
    return std::abs(screen.x - last.position.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
           std::abs(screen.y - last.position.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
}

// A press in a window whose top-level window is not active asks the window
// whether to activate; answers false when the click is to be eaten.
bool ActivateByClick(Window& window, int hitCode, UINT message) {
    Window* top = TopLevelOf(&window);
    if (top == nullptr || top->handle == GetActiveWindow() || top == &DesktopRecord()) {
        return true;
    }
    LRESULT answer = SendTo(window, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->handle),
                            MAKELPARAM(static_cast<WORD>(hitCode), static_cast<WORD>(message)));
    if (answer == MA_NOACTIVATE) {
        return true;
    }
    if (FindWindowRecord(top->handle) != nullptr && (top->style & WS_DISABLED) == 0) {
        ActivateWindow(top, WA_CLICKACTIVE);
    }
    return answer != MA_ACTIVATEANDEAT;
}

void MouseButton(const backend::InputEvent& event, bool isDown) {
    POINT screen{event.x, event.y};
    SetPointerOnScreen(screen);
    SetKeyDown(Keys().async, PhysicalButtonKey(event.button), isDown);
    if (isDown) {
        Keys().pressedSinceAsk[static_cast<size_t>(PhysicalButtonKey(event.button))] = true;
    }
    int logical = LogicalButton(event.button);
    Window* window = MouseTarget(screen);
    if (window == nullptr) {
        return;
    }
    HWND handle = window->handle;
    int hitCode = HitTest(*window, screen);
    if (FindWindowRecord(handle) == nullptr) {
        return;
    }
    UINT downMessage = ButtonMessage(logical, 0);
    UINT message = isDown ? downMessage : ButtonMessage(logical, 1);
    if (GetCapture() == nullptr) {
        SendTo(*window, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle),
               MAKELPARAM(static_cast<WORD>(hitCode), static_cast<WORD>(message)));
        if (FindWindowRecord(handle) == nullptr) {
            return;
        }
    }
    if (hitCode == HTERROR || hitCode == HTNOWHERE) {
        return;
    }
    int kind = isDown ? 0 : 1;
    if (isDown) {
        if (IsDoubleClick(*window, downMessage, hitCode, screen)) {
            kind = 2;
            LastClick() = ClickState{};
        } else {
            LastClick() = {handle, downMessage, hitCode, NowMs(), screen};
        }
        if (!ActivateByClick(*window, hitCode, message) || FindWindowRecord(handle) == nullptr) {
            return;
        }
    }
    UINT clientMessage = ButtonMessage(logical, kind);
    UINT ncMessage = clientMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    PostInputMessage(MakeMouseInput(*window, clientMessage, ncMessage, hitCode, screen));
}

LPARAM KeyParam(const backend::InputEvent& event, bool wasDown, bool isUp) {
    uint32_t value = 1 | (static_cast<uint32_t>(event.scanCode & 0xFF) << 16);
    if (event.isExtendedKey) value |= 1u << 24;
    if ((Keys().async[VK_MENU] & 0x80) != 0) value |= 1u << 29;
    if (wasDown) value |= 1u << 30;
    if (isUp) value |= 1u << 31;
    return static_cast<LPARAM>(static_cast<int32_t>(value));
}

void Key(const backend::InputEvent& event, bool isDown) {
    int virtualKey = event.virtualKey & 0xFF;
    auto& keys = Keys().async;
    bool wasDown = (keys[static_cast<size_t>(virtualKey)] & 0x80) != 0;
    SetKeyDown(keys, virtualKey, isDown);
    if (isDown) {
        Keys().pressedSinceAsk[static_cast<size_t>(virtualKey)] = true;
        if (virtualKey != VK_MENU) {
            Settings().wasAltAlone = false;
        } else if (!wasDown) {
            Settings().wasAltAlone = true;
        }
    }
    bool isAltHeld = (keys[VK_MENU] & 0x80) != 0 || virtualKey == VK_MENU;
    bool isControlHeld = (keys[VK_CONTROL] & 0x80) != 0;
    HWND target = GetFocus();
    bool isSystem = (isAltHeld && !isControlHeld) || virtualKey == VK_F10;
    if (target == nullptr) {
        target = GetActiveWindow();
        isSystem = true;
    }
    if (!isDown && virtualKey == VK_MENU) {
        isSystem = true;
    }
    if (target == nullptr) {
        return;
    }
    QueuedInput input;
    input.keyStates = keys;
    input.msg.hwnd = target;
    input.msg.message = isDown ? (isSystem ? WM_SYSKEYDOWN : WM_KEYDOWN) : (isSystem ? WM_SYSKEYUP : WM_KEYUP);
    input.msg.wParam = static_cast<WPARAM>(virtualKey);
    input.msg.lParam = KeyParam(event, isDown ? wasDown : true, !isDown);
    input.msg.time = NowMs();
    input.msg.pt = PointerOnScreen();
    input.isLoneAltRelease = !isDown && virtualKey == VK_MENU && Settings().wasAltAlone;
    PostInputMessage(input);
}

void Text(const backend::InputEvent& event) {
    QueuedInput* last = LastQueuedInput();
    if (last != nullptr && (last->msg.message == WM_KEYDOWN || last->msg.message == WM_SYSKEYDOWN) &&
        last->typedText.empty()) {
        last->typedText = event.text;
        return;
    }
    HWND target = GetFocus() != nullptr ? GetFocus() : GetActiveWindow();
    if (target == nullptr) {
        return;
    }
    for (unsigned char byte : event.text) {
        QueuedInput input;
        input.keyStates = Keys().async;
        input.msg = {target, WM_CHAR, byte, 1, NowMs(), PointerOnScreen()};
        PostInputMessage(input);
    }
}

}  // namespace

KeyboardState& Keys() {
    static KeyboardState keys;
    return keys;
}

POINT PointerOnScreen() {
    PointerState& pointer = Pointer();
    if (!pointer.isKnown) {
        int x = 0;
        int y = 0;
        uint32_t buttons = 0;
        GdiBackend().PointerState(x, y, buttons);
        pointer.position = {x, y};
        pointer.isKnown = true;
    }
    return pointer.position;
}

void SetPointerOnScreen(POINT point) {
    Pointer().position = point;
    Pointer().isKnown = true;
}

bool IsSwapButtons() {
    return Settings().isSwapped;
}

bool AltWasPressedAlone() {
    return Settings().wasLastTakenLoneAlt;
}

void NoteInputTaken(const QueuedInput& input) {
    Settings().wasLastTakenLoneAlt = input.isLoneAltRelease;
}

void ForgetInputState() {
    Keys() = KeyboardState{};
    Pointer() = PointerState{};
    LastClick() = ClickState{};
    Settings() = InputSettings{};
}

void PumpBackendInput() {
    backend::Backend& backend = GdiBackend();
    backend::InputEvent event;
    while (backend.PollInput(event)) {
        NoteModifiers(event.modifiers);
        switch (event.kind) {
        case backend::InputKind::MouseMove:
            MouseMoved({event.x, event.y});
            break;
        case backend::InputKind::MouseDown:
            MouseButton(event, true);
            break;
        case backend::InputKind::MouseUp:
            MouseButton(event, false);
            break;
        case backend::InputKind::KeyDown:
            Key(event, true);
            break;
        case backend::InputKind::KeyUp:
            Key(event, false);
            break;
        case backend::InputKind::Text:
            Text(event);
            break;
        case backend::InputKind::Quit:
            PostQuitMessage(0);
            break;
        }
        event = backend::InputEvent{};
    }
}

}  // namespace user

int GetKeyState(int virtualKey) {
    BYTE state = user::Keys().sync[static_cast<size_t>(virtualKey) & 0xFF];
    return static_cast<int16_t>(((state & 0x80) != 0 ? 0xFF80 : 0) | (state & 0x01));
}

int GetAsyncKeyState(int virtualKey) {
    user::PumpBackendInput();
    size_t index = static_cast<size_t>(virtualKey) & 0xFF;
    BYTE state = user::Keys().async[index];
    bool wasPressed = user::Keys().pressedSinceAsk[index];
    user::Keys().pressedSinceAsk[index] = false;
    return static_cast<int16_t>(((state & 0x80) != 0 ? 0x8000 : 0) | (wasPressed ? 1 : 0));
}

void GetKeyboardState(BYTE* keyStates) {
    if (keyStates != nullptr) {
        std::copy(user::Keys().sync.begin(), user::Keys().sync.end(), keyStates);
    }
}

void SetKeyboardState(const BYTE* keyStates) {
    if (keyStates != nullptr) {
        std::copy(keyStates, keyStates + 256, user::Keys().sync.begin());
    }
}

UINT GetDoubleClickTime() {
    return user::Settings().doubleClickMs;
}

void SetDoubleClickTime(UINT ms) {
    user::Settings().doubleClickMs = ms == 0 ? user::kDefaultDoubleClickMs : ms;
}

BOOL SwapMouseButton(BOOL swap) {
    BOOL was = user::Settings().isSwapped ? TRUE : FALSE;
    user::Settings().isSwapped = swap != FALSE;
    return was;
}

void GetCursorPos(POINT* point) {
    if (point != nullptr) {
        user::PumpBackendInput();
        *point = user::PointerOnScreen();
    }
}

void SetCursorPos(int x, int y) {
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    POINT point{std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1)};
    user::SetPointerOnScreen(point);
    user::MouseMoved(point);
}
