// shell/events/event_dispatch.cpp: each event type's selector, sent to the window
// object of the event or to the current target. Mouse events go into the
// window object, which passes them inward along its views; keys and menu
// commands go to the target, whose next-handler chain carries them outward.
#include "shell/events/dispatch_internal.h"
#include "shell/menus/menu_commands.h"

namespace {

constexpr uint8_t kBackspace = 8;
constexpr uint8_t kDelete = 127;
// The Edit menu's Clear item, "ｸﾘｱ(L)".
constexpr uint8_t kClearCommandName[] = {6, 0xB8, 0xD8, 0xB1, '(', 'L', ')'};

// Every argument is a pointer-sized unit: bytes and modifiers widen without
// sign, other 16-bit values with it; points and arrays go as addresses into
// the event.
intptr_t Unsigned(uint16_t value) { return static_cast<intptr_t>(value); }
intptr_t Signed(int16_t value) { return static_cast<intptr_t>(value); }
intptr_t Address(const void* data) { return reinterpret_cast<intptr_t>(data); }

// The target may be null or dead: it then answers 0.
intptr_t SendToTarget(ObjectHandle target, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                      intptr_t a4 = 0) {
    return MethodOfOrNoop(target, selector)(target, selector, a1, a2, a3, a4, 0, 0, 0, 0);
}

bool IsWindowEvent(int16_t type) {
    return (type >= kPointerMovedEvent && type <= kMouseUpEvent) || type == kUpdateEvent ||
           type == kActivateEvent || type == kCloseEvent;
}

ObjectHandle WindowObjectOf(const QueuedEvent& event) {
    switch (event.type) {
        case kPointerMovedEvent:
        case kMouseDownEvent:
        case kMouseStillDownEvent:
        case kMouseUpEvent:
            return event.mouse.window;
        default:
            return event.window.window;
    }
}

void SendKey(Selector selector, const KeyEventFields& key) {
    SendToTarget(CurrentEventTarget(), selector, Unsigned(key.character), Unsigned(key.modifiers),
                 Unsigned(key.keyCode));
}

// Backspace and Delete with nothing selected to delete clear instead.
void DispatchControlCharacter(const KeyEventFields& key) {
    ObjectHandle target = CurrentEventTarget();
    if (key.character == kBackspace || key.character == kDelete) {
        if (SendToTarget(target, msgGetDeleteTarget) == 0) {
            SendToTarget(target, msgSetUpMenus);
            DoMenuCommandByName(kClearCommandName);
            return;
        }
    }
    if (RespondsTo(target, msgControlKey)) {
        SendToTarget(target, msgControlKey, Unsigned(key.character), Unsigned(key.modifiers), Unsigned(key.keyCode));
    }
}

void DispatchMenuCommand(const MenuCommandFields& menu) {
    if (SendDoMenuMessage(static_cast<int32_t>((menu.menuId & 0xFFFF) | (static_cast<uint32_t>(menu.item) << 16)))) return;
    SendToTarget(CurrentEventTarget(), msgMenuCommand, Signed(menu.menuId), Signed(menu.item));
}

// Draws the area the platform asks to paint, only while the window's paint
// message waits: the same update may be asked for twice in one paint. The
// look is for this window's paint alone: another window's waiting first
// must not leave this one unvalidated, or its paint would come back at once.
void DispatchUpdate(ObjectHandle object) {
    WindowPortRecord* window = WindowObjectOf(object)->windowRecord;
    HWND handle = WindowHandleOf(window);
    MSG paint;
    if (handle == nullptr || !PeekMessage(&paint, handle, WM_PAINT, WM_PAINT, PM_NOREMOVE | PM_NOYIELD)) return;
    GraphicsPort* previous = CurrentPort();
    SetCurrentPort(&window->port);
    BeginWindowUpdate(window);
    CoordRect area = RegionBounds(window->port.visRegion);
    // A failure in the drawing still ends the platform's painting, so that
    // the port's visible region is the whole window again.
    int16_t code = RunProtected([&] {
        if (RespondsTo(object, msgUpdateWithRect)) {
            Send(object, msgUpdateWithRect, &area);
        } else {
            Send(object, msgRedrawArea, &area, nullptr);
        }
    });
    EndWindowUpdate(window);
    SetCurrentPort(previous);
    if (code != 0) ReraiseFailure();
}

void DispatchMouse(QueuedEvent& event) {
    MouseEventFields& mouse = event.mouse;
    UseWindowObjectPort(mouse.window);
    const intptr_t local = Address(&mouse.localPoint);
    const intptr_t global = Address(&mouse.globalPoint);
    switch (event.type) {
        case kMouseDownEvent:
            Send(mouse.window, msgMouseDown, local, global, Unsigned(mouse.modifiers), Signed(mouse.clickCount));
            break;
        case kMouseStillDownEvent:
            Send(mouse.window, msgMouseStillDown, local, global, Unsigned(mouse.modifiers));
            break;
        default:
            Send(mouse.window, msgMouseUp, local, global, Unsigned(mouse.modifiers));
            break;
    }
}

}  // namespace

void DispatchEvent(QueuedEvent& event) {
    if (IsWindowEvent(event.type) && !IsLiveWindowObject(WindowObjectOf(event))) return;
    switch (event.type) {
        case kNullEvent:
            DispatchIdle();
            break;
        case kPointerMovedEvent:
            AdjustCursorFor(event.mouse.window, event.mouse.localPoint);
            break;
        case kMouseDownEvent:
        case kMouseStillDownEvent:
        case kMouseUpEvent:
            DispatchMouse(event);
            break;
        case kKeyEvent:
            SendKey(msgKey, event.key);
            break;
        case kTypedTextEvent: {
            TypedTextFields& text = event.typedText;
            SendToTarget(CurrentEventTarget(), msgKeyString, Address(text.characters), Address(text.modifiers),
                         Address(text.keyCodes), Signed(text.count));
            break;
        }
        case kControlCharEvent:
            DispatchControlCharacter(event.key);
            break;
        case kControlLetterEvent:
            SendKey(msgCtrlLetterKey, event.key);
            break;
        case kUpdateEvent:
            DispatchUpdate(event.window.window);
            break;
        case kActivateEvent:
            UseWindowObjectPort(event.window.window);
            Send(event.window.window, msgActivate, Unsigned(event.window.flag));
            break;
        case kMenuCommandEvent:
            DispatchMenuCommand(event.menu);
            break;
        case kObjectMessageEvent: {
            ObjectMessageFields& message = event.objectMessage;
            SendToTarget(message.object, msgObjectEvent, Signed(message.valueA), message.valueB);
            break;
        }
        case kCloseEvent:
            Send(event.window.window, msgClose);
            break;
        case kIdleStepEvent:
            RunIdleObjects();
            break;
        default:
            break;
    }
}
