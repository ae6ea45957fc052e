// platform/user/input.cpp: the backend's raw events, queued raw, and the
// messages they become when a retrieval reaches them. Mouse: the window under the pointer (or the capture) is asked WM_NCHITTEST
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
#include "platform/kernel/profile.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

constexpr UINT kDefaultDoubleClickMs = 500;

// isKnown marks whether the position has been learnt, from an event or by asking the backend; (0,
// 0) alone would be a valid position.
struct PointerState {
    POINT position{0, 0};
    bool isKnown = false;
};

// The last press that can still become the first half of a double click. With a null window it
// matches no window, which is how it is cleared.
struct ClickState {
    HWND window = nullptr;
    UINT message = 0;  // the button-down message of the last press
    int hitCode = HTNOWHERE;
    uint32_t timeMs = 0;
    POINT position{0, 0};
};

// Holds the WIN.INI settings together with the two Alt flags. The flags differ in time:
// wasAltAlone follows keys as they arrive, wasLastTakenLoneAlt the input that was last taken from
// the queue.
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
        // The flag makes later calls return the stored values, so a change through SwapMouseButton
        // or SetDoubleClickTime isn't overwritten. ForgetInputState clears it, and the next use
        // reads WIN.INI again.
        settings.isRead = true;
        char value[16];
        GetProfileString("windows", "SwapMouseButtons", "no", value, sizeof value);
        settings.isSwapped = IsYes(value);
        UINT speed = GetProfileInt("windows", "DoubleClickSpeed", kDefaultDoubleClickMs);
        settings.doubleClickMs = speed == 0 ? kDefaultDoubleClickMs : speed;
    }
    return settings;
}

// Bit 0x80 means down, bit 0x01 is the toggle. From 0x00, a press gives 0x81, its release 0x01,
// the next press 0x80 and its release 0x00.
void SetKeyDown(std::array<BYTE, 256>& keys, int virtualKey, bool isDown) {
    BYTE& state = keys[static_cast<size_t>(virtualKey) & 0xFF];
    // A key that is already down is repeating; flipping again would make the toggle depend on how
    // long it was held.
    if (isDown && (state & 0x80) == 0) {
        state ^= 0x01;  // the toggle flips on each press
    }
    state = static_cast<BYTE>(isDown ? (state | 0x80) : (state & ~0x80));
}

void NoteModifiers(uint32_t modifiers) {
    auto& keys = Keys().async;
    BYTE& numLock = keys[VK_NUMLOCK];
    // The toggle follows the backend's modifiers, since NumLock can change without a key event
    // arriving here. The down bit is kept.
    numLock = static_cast<BYTE>((numLock & 0x80) | ((modifiers & backend::kModNumLock) != 0 ? 1 : 0));
}

// Takes the key states as an argument so that callers can pass those saved with the event, not
// those at retrieval time.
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
    // The swap exchanges 0 and 1; the middle button keeps its number.
    if (Settings().isSwapped && physical < 2) {
        physical = 1 - physical;
    }
    return physical;
}

// Ignores the swap: the async key states record physical buttons, and MouseKeyFlags and
// LogicalButton apply the swap later.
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
    // Looking up the record means that a capture left on a destroyed window doesn't swallow the
    // mouse; the window under the pointer gets it instead.
    Window* capture = FindWindowRecord(GetCapture());
    if (capture != nullptr) {
        return capture;
    }
    return FindWindowRecord(WindowFromPoint(screen));
}

int HitTest(Window& window, POINT screen) {
    // A captured mouse counts as over the client area without asking, so that messages keep client
    // coordinates even outside the window.
    if (FindWindowRecord(GetCapture()) == &window) {
        return HTCLIENT;
    }
    if ((window.style & WS_DISABLED) != 0) {
        return HTERROR;
    }
    // The answer is cut to 16 bits and its sign restored, because hit codes can be negative:
    // 0xFFFE is HTERROR, -2.
    return static_cast<int>(static_cast<int16_t>(
        SendTo(window, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)))));
}

QueuedInput MakeMouseInput(const QueuedInput& raw, Window& window, UINT clientMessage, UINT ncMessage,
                           int hitCode) {
    QueuedInput input;
    input.keyStates = raw.keyStates;
    input.msg.hwnd = window.handle;
    input.msg.time = raw.msg.time;
    input.msg.pt = raw.msg.pt;
    POINT screen = raw.msg.pt;
    if (hitCode == HTCLIENT) {
        POINT origin = ClientOriginOnScreen(window);
        input.msg.message = clientMessage;
        input.msg.wParam = MouseKeyFlags(input.keyStates);
        // Under capture a coordinate can be negative: screen x 100 with an origin at 120 gives
        // -20, stored as 0xFFEC. The receiver has to read the words as signed.
        input.msg.lParam = MAKELPARAM(static_cast<WORD>(screen.x - origin.x), static_cast<WORD>(screen.y - origin.y));
    } else {
        input.msg.message = ncMessage;
        input.msg.wParam = static_cast<WPARAM>(hitCode);
        input.msg.lParam = MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y));
    }
    return input;
}

// Freezes the keys, the time and the pointer at arrival. Callers must therefore update the key
// table and the position before calling it.
QueuedInput RawInput(const backend::InputEvent& event) {
    QueuedInput raw;
    raw.isRaw = true;
    raw.event = event;
    raw.keyStates = Keys().async;
    raw.msg.time = NowMs();
    raw.msg.pt = PointerOnScreen();
    return raw;
}

void QueueMouseMove(const backend::InputEvent& event) {
    SetPointerOnScreen({event.x, event.y});
    QueuedInput raw = RawInput(event);
    // Moves coalesce: only the newest position of a resting pointer counts.
    QueuedInput* last = LastQueuedInput();
    // Merges just with the newest entry, so a move doesn't jump over a click or a key. The key
    // states must match as well, or the merged move would report the wrong MK_ flags.
    if (last != nullptr && last->isRaw && last->event.kind == backend::InputKind::MouseMove &&
        last->keyStates == raw.keyStates) {
        *last = raw;
        return;
    }
    PostInputMessage(raw);
}

// Turns a raw move into at most one message. The window is looked up again after WM_NCHITTEST and
// WM_SETCURSOR, because their handlers may destroy it.
void MouseMoved(std::vector<QueuedInput>& made, const QueuedInput& raw) {
    POINT screen = raw.msg.pt;
    Window* window = MouseTarget(screen);
    if (window == nullptr) {
        return;
    }
    HWND handle = window->handle;
    int hitCode = HitTest(*window, screen);
    if (FindWindowRecord(handle) == nullptr) {
        return;
    }
    // During a capture the cursor is left as it is, since the window isn't asked to choose one.
    if (GetCapture() == nullptr) {
        SendTo(*window, WM_SETCURSOR, reinterpret_cast<WPARAM>(handle),
               MAKELPARAM(static_cast<WORD>(hitCode), static_cast<WORD>(WM_MOUSEMOVE)));
    }
    // A disabled window still gets WM_SETCURSOR above, but no mouse message.
    if (FindWindowRecord(handle) != nullptr && hitCode != HTERROR && hitCode != HTNOWHERE) {
        made.push_back(MakeMouseInput(raw, *window, WM_MOUSEMOVE, WM_NCMOUSEMOVE, hitCode));
    }
}

bool IsDoubleClick(const Window& window, UINT downMessage, int hitCode, POINT screen, uint32_t timeMs) {
    const ClickState& last = LastClick();
    // Hit codes are compared only as client or non-client, so two presses on different parts of
    // the frame can still form a pair.
    if (last.window != window.handle || last.message != downMessage || (last.hitCode == HTCLIENT) != (hitCode == HTCLIENT)) {
        return false;
    }
    if (hitCode == HTCLIENT && (window.windowClass->info.style & CS_DBLCLKS) == 0) {
        return false;
    }
    // Unsigned subtraction survives the wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (timeMs - last.timeMs > Settings().doubleClickMs) {
        return false;
    }
    // The metrics give the full width and height of the area around the first press, so half
    // counts on either side: 4 allows 2 pixels each way.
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
    // The window stays inactive, but the press still reaches it.
    if (answer == MA_NOACTIVATE) {
        return true;
    }
    // Asking may have destroyed the top-level window, and a disabled one isn't activated.
    if (FindWindowRecord(top->handle) != nullptr && (top->style & WS_DISABLED) == 0) {
        ActivateWindow(top, WA_CLICKACTIVE);
    }
    return answer != MA_ACTIVATEANDEAT;
}

// A press over a child tells each parent up to the top-level window, with
// the point in that parent's client coordinates; a window with
// WS_EX_NOPARENTNOTIFY tells its parent nothing, nor do those above it.
void NotifyParentsOfPress(HWND child, UINT downMessage, POINT screen) {
    // Climbs by handle rather than pointer, because a parent may be destroyed while handling
    // WM_PARENTNOTIFY; the climb then ends.
    for (Window* window = FindWindowRecord(child); window != nullptr;) {
        if ((window->style & WS_CHILD) == 0 || (window->exStyle & WS_EX_NOPARENTNOTIFY) != 0) {
            return;
        }
        Window* parent = FindWindowRecord(window->parent);
        if (parent == nullptr || parent->handle == DesktopRecord().handle) {
            return;
        }
        HWND parentHandle = parent->handle;
        POINT origin = ClientOriginOnScreen(*parent);
        SendTo(*parent, WM_PARENTNOTIFY, downMessage,
               MAKELPARAM(static_cast<WORD>(screen.x - origin.x), static_cast<WORD>(screen.y - origin.y)));
        window = FindWindowRecord(parentHandle);
    }
}

void QueueMouseButton(const backend::InputEvent& event, bool isDown) {
    SetPointerOnScreen({event.x, event.y});
    // Done at arrival, before the snapshot: GetAsyncKeyState sees the button at once, and the
    // press's own message includes its MK_ flag while the release's doesn't.
    SetKeyDown(Keys().async, PhysicalButtonKey(event.button), isDown);
    if (isDown) {
        Keys().pressedSinceAsk[static_cast<size_t>(PhysicalButtonKey(event.button))] = true;
    }
    PostInputMessage(RawInput(event));
}

// The order is hit test, cursor, double-click test, activation, parents, then the message itself.
// Most of these steps send messages, so the window is looked up again before the next one uses it.
void MouseButton(std::vector<QueuedInput>& made, const QueuedInput& raw, bool isDown) {
    POINT screen = raw.msg.pt;
    int logical = LogicalButton(raw.event.button);
    Window* window = MouseTarget(screen);
    if (window == nullptr) {
        return;
    }
    HWND handle = window->handle;
    int hitCode = HitTest(*window, screen);
    if (FindWindowRecord(handle) == nullptr) {
        return;
    }
    // A press is identified by its plain down message even when it turns into a double click, so
    // the second press can be compared with the first.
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
        if (IsDoubleClick(*window, downMessage, hitCode, screen, raw.msg.time)) {
            kind = 2;
            // Forgetting the pair makes a third quick press a first press again, not another
            // double click.
            LastClick() = ClickState{};
        } else {
            LastClick() = {handle, downMessage, hitCode, raw.msg.time, screen};
        }
        // The press was recorded above, so one that is eaten here can still be the first half of a
        // double click.
        if (!ActivateByClick(*window, hitCode, message) || FindWindowRecord(handle) == nullptr) {
            return;
        }
        NotifyParentsOfPress(handle, downMessage, screen);
        window = FindWindowRecord(handle);
        if (window == nullptr) {
            return;
        }
    }
    UINT clientMessage = ButtonMessage(logical, kind);
    // The non-client messages follow the same order as the client ones, so a fixed distance
    // converts them: WM_LBUTTONDOWN 0x201 - 0x200 + 0xA0 = 0xA1, WM_NCLBUTTONDOWN.
    UINT ncMessage = clientMessage - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    made.push_back(MakeMouseInput(raw, *window, clientMessage, ncMessage, hitCode));
}

// Builds lParam from the keys as they were at the event. Releasing scan code 0x1E without Alt
// gives 0xC01E0001: count 1, the scan code, and bits 30 and 31.
LPARAM KeyParam(const QueuedInput& raw, bool wasDown, bool isUp) {
    uint32_t value = 1 | (static_cast<uint32_t>(raw.event.scanCode & 0xFF) << 16);
    if (raw.event.isExtendedKey) value |= 1u << 24;
    if ((raw.keyStates[VK_MENU] & 0x80) != 0) value |= 1u << 29;
    if (wasDown) value |= 1u << 30;
    if (isUp) value |= 1u << 31;
    // Going through int32_t keeps the sign in a wider LPARAM, so a release is negative there too.
    return static_cast<LPARAM>(static_cast<int32_t>(value));
}

void QueueKey(const backend::InputEvent& event, bool isDown) {
    int virtualKey = event.virtualKey & 0xFF;
    auto& keys = Keys().async;
    // Read before SetKeyDown changes it; this becomes the previous-state bit and tells a repeat
    // from a first press.
    bool wasDown = (keys[static_cast<size_t>(virtualKey)] & 0x80) != 0;
    SetKeyDown(keys, virtualKey, isDown);
    if (isDown) {
        Keys().pressedSinceAsk[static_cast<size_t>(virtualKey)] = true;
        // Another key ends the lone Alt. A repeat of Alt doesn't start it anew, so Alt, another
        // key, a repeat of Alt and its release don't count as Alt alone.
        if (virtualKey != VK_MENU) {
            Settings().wasAltAlone = false;
        } else if (!wasDown) {
            Settings().wasAltAlone = true;
        }
    }
    QueuedInput raw = RawInput(event);
    raw.wasKeyDown = wasDown;
    raw.isLoneAltRelease = !isDown && virtualKey == VK_MENU && Settings().wasAltAlone;
    PostInputMessage(raw);
}

// Runs at retrieval, so the key goes to the window that has the focus by then, while the modifiers
// are those of the moment it was pressed.
void Key(std::vector<QueuedInput>& made, const QueuedInput& raw, bool isDown) {
    int virtualKey = raw.event.virtualKey & 0xFF;
    const auto& keys = raw.keyStates;
    // When Alt itself is released the snapshot already shows it up, so the key is tested too.
    bool isAltHeld = (keys[VK_MENU] & 0x80) != 0 || virtualKey == VK_MENU;
    bool isControlHeld = (keys[VK_CONTROL] & 0x80) != 0;
    HWND target = GetFocus();
    // Control with Alt stays an ordinary key, since keyboards with AltGr report that key as the
    // two together.
    bool isSystem = (isAltHeld && !isControlHeld) || virtualKey == VK_F10;
    if (target == nullptr) {
        target = GetActiveWindow();
        isSystem = true;
    }
    // The release of Alt counts as a system key even while Control is held.
    if (!isDown && virtualKey == VK_MENU) {
        isSystem = true;
    }
    if (target == nullptr) {
        return;
    }
    QueuedInput input;
    input.keyStates = keys;
    input.typedText = raw.typedText;
    input.isLoneAltRelease = raw.isLoneAltRelease;
    input.msg.hwnd = target;
    input.msg.message = isDown ? (isSystem ? WM_SYSKEYDOWN : WM_KEYDOWN) : (isSystem ? WM_SYSKEYUP : WM_KEYUP);
    input.msg.wParam = static_cast<WPARAM>(virtualKey);
    // A release reports the key as previously down, whatever the table said.
    input.msg.lParam = KeyParam(raw, isDown ? raw.wasKeyDown : true, !isDown);
    input.msg.time = raw.msg.time;
    input.msg.pt = raw.msg.pt;
    made.push_back(input);
}

void QueueText(const backend::InputEvent& event) {
    QueuedInput* last = LastQueuedInput();
    // The newest entry may still be raw or already turned into a message; both can carry the text.
    bool isKeyDown = last != nullptr && (last->isRaw ? last->event.kind == backend::InputKind::KeyDown
                                                     : (last->msg.message == WM_KEYDOWN ||
                                                        last->msg.message == WM_SYSKEYDOWN));
    // A key-down carries one text. A second one is queued as an event of its own, so neither
    // overwrites the other.
    if (isKeyDown && last->typedText.empty()) {
        last->typedText = event.text;
        return;
    }
    PostInputMessage(RawInput(event));
}

void Text(std::vector<QueuedInput>& made, const QueuedInput& raw) {
    HWND target = GetFocus() != nullptr ? GetFocus() : GetActiveWindow();
    if (target == nullptr) {
        return;
    }
    // Read as unsigned, so bytes from 0x80 up don't turn into negative values in wParam. A
    // double-byte character such as 82 A0 becomes two WM_CHAR messages in that order, which the
    // EDIT class joins again.
    for (unsigned char byte : raw.event.text) {
        QueuedInput input;
        input.keyStates = raw.keyStates;
        input.msg = {target, WM_CHAR, byte, 1, raw.msg.time, raw.msg.pt};
        made.push_back(input);
    }
}

}  // namespace

KeyboardState& Keys() {
    static KeyboardState keys;
    return keys;
}

POINT PointerOnScreen() {
    PointerState& pointer = Pointer();
    // Before the first mouse event the backend is asked where the pointer is; afterwards the
    // position follows the events.
    if (!pointer.isKnown) {
        int x = 0;
        int y = 0;
        uint32_t buttons = 0;
        backend::CurrentBackend().PointerState(x, y, buttons);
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
    // Set when input is taken, so AltWasPressedAlone speaks of the message being handled, not of
    // keys still waiting in the queue.
    Settings().wasLastTakenLoneAlt = input.isLoneAltRelease;
}

void ForgetInputState() {
    Keys() = KeyboardState{};
    Pointer() = PointerState{};
    LastClick() = ClickState{};
    Settings() = InputSettings{};
}

// The result may be empty, for instance when no window is under the pointer or a click is eaten.
// The conversion sends messages and depends on the current focus and capture, so it belongs at the
// moment of retrieval, in queue order.
std::vector<QueuedInput> MessagesFromRawInput(const QueuedInput& raw) {
    std::vector<QueuedInput> made;
    switch (raw.event.kind) {
    case backend::InputKind::MouseMove:
        MouseMoved(made, raw);
        break;
    case backend::InputKind::MouseDown:
        MouseButton(made, raw, true);
        break;
    case backend::InputKind::MouseUp:
        MouseButton(made, raw, false);
        break;
    case backend::InputKind::KeyDown:
        Key(made, raw, true);
        break;
    case backend::InputKind::KeyUp:
        Key(made, raw, false);
        break;
    case backend::InputKind::Text:
        Text(made, raw);
        break;
    case backend::InputKind::Quit:
        break;
    }
    return made;
}

bool IsRawKeyboardInput(const QueuedInput& raw) {
    return raw.event.kind == backend::InputKind::KeyDown || raw.event.kind == backend::InputKind::KeyUp ||
           raw.event.kind == backend::InputKind::Text;
}

void PumpBackendInput() {
    backend::Backend& backend = backend::CurrentBackend();
    // Tells the backend before polling whether the queue already holds input.
    backend.NoteInputHeld(HasQueuedInput());
    backend::InputEvent event;
    while (backend.PollInput(event)) {
        // Before the event is queued, so that its snapshot has the right NumLock state.
        NoteModifiers(event.modifiers);
        switch (event.kind) {
        case backend::InputKind::MouseMove:
            QueueMouseMove(event);
            break;
        case backend::InputKind::MouseDown:
            QueueMouseButton(event, true);
            break;
        case backend::InputKind::MouseUp:
            QueueMouseButton(event, false);
            break;
        case backend::InputKind::KeyDown:
            QueueKey(event, true);
            break;
        case backend::InputKind::KeyUp:
            QueueKey(event, false);
            break;
        case backend::InputKind::Text:
            QueueText(event);
            break;
        case backend::InputKind::Quit:
            PostQuitMessage(0);
            break;
        }
        // A fresh event for the next poll, so that no text or button number is carried over into
        // an event that doesn't set it.
        event = backend::InputEvent{};
    }
}

}  // namespace user

int GetKeyState(int virtualKey) {
    // Reads the synchronous table, not the async one that arriving events change.
    BYTE state = user::Keys().sync[static_cast<size_t>(virtualKey) & 0xFF];
    // 0xFF80 makes the 16-bit result negative while the key is down, and bit 0 is the toggle: down
    // and toggled gives 0xFF81, -127.
    return static_cast<int16_t>(((state & 0x80) != 0 ? 0xFF80 : 0) | (state & 0x01));
}

int GetAsyncKeyState(int virtualKey) {
    // Events still waiting in the backend are fetched first, or the answer would be out of date.
    user::PumpBackendInput();
    size_t index = static_cast<size_t>(virtualKey) & 0xFF;
    BYTE state = user::Keys().async[index];
    // Catches a key that went down and up again between two calls: the first call then returns 1.
    // Asking clears the mark, so the next call doesn't report it again.
    bool wasPressed = user::Keys().pressedSinceAsk[index];
    user::Keys().pressedSinceAsk[index] = false;
    return static_cast<int16_t>(((state & 0x80) != 0 ? 0x8000 : 0) | (wasPressed ? 1 : 0));
}

void GetKeyboardState(BYTE* keyStates) {
    if (keyStates != nullptr) {
        std::copy(user::Keys().sync.begin(), user::Keys().sync.end(), keyStates);
    }
}

// Reads 256 bytes and changes what GetKeyState reports; the async table keeps the physical keys.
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
    // Raw presses already waiting are affected too, because the logical button is worked out at
    // retrieval.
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
    // Kept on the screen: at a width of 640, x = 700 becomes 639.
    POINT point{std::clamp(x, 0, width - 1), std::clamp(y, 0, height - 1)};
    backend::InputEvent event;
    event.kind = backend::InputKind::MouseMove;
    event.x = point.x;
    event.y = point.y;
    // Goes the way of a real move, so the program also gets WM_SETCURSOR and WM_MOUSEMOVE for the
    // new place.
    user::QueueMouseMove(event);
}
