// shell/events/events.h: events and time. Window procedures turn platform messages
// into QueuedEvent records and post them in a short queue that the main loop
// empties one event at a time; objects that want regular time steps register
// in the idle-object list. The event manager answers the rest of the player's
// questions about input and time (buttons, modifier keys, ticks) from the
// platform, and owns the message pump with its accelerator tables and the
// paint-and-idle service that runs while a script runs.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "platform/user/user.h"

struct WindowPortRecord;

// Event types.
constexpr int16_t kNullEvent = 0;            // idle; also while a modal dialog runs
constexpr int16_t kPointerMovedEvent = 1;    // mouse: window, localPoint
constexpr int16_t kMouseDownEvent = 2;       // mouse: every field
constexpr int16_t kMouseStillDownEvent = 3;  // mouse: all but clickCount
constexpr int16_t kMouseUpEvent = 4;         // mouse: all but clickCount
constexpr int16_t kKeyEvent = 5;             // key
constexpr int16_t kTypedTextEvent = 6;       // typedText
constexpr int16_t kControlCharEvent = 7;     // key
constexpr int16_t kControlLetterEvent = 8;   // key
constexpr int16_t kUpdateEvent = 9;          // window; never queued, dispatched at once
constexpr int16_t kActivateEvent = 10;       // window and flag (1 activate, 0 deactivate)
constexpr int16_t kMenuCommandEvent = 11;    // menu
constexpr int16_t kObjectMessageEvent = 12;  // objectMessage
constexpr int16_t kCloseEvent = 13;          // window
// Type 14 is neither made nor handled.
constexpr int16_t kIdleStepEvent = 15;       // no fields; never queued, the fetcher answers it

// The modifiers word; other bits are 0.
constexpr uint16_t kModifierButtonUp = 0x0080;  // the primary mouse button is up
constexpr uint16_t kModifierControl = 0x0100;
constexpr uint16_t kModifierShift = 0x0200;
constexpr uint16_t kModifierAlt = 0x0800;

// Characters a typed-text event carries at most.
constexpr int16_t kTypedTextMax = 16;

// The window of a mouse, update, activate or close event is the object that
// owns the window record, not the record; the dialog window procedure posts
// mouse events with a null object, for the modal dialog loop. Global points
// are in frame-window client coordinates (screen coordinates for pop-ups).
struct MouseEventFields {
    ObjectHandle window;
    CoordPoint localPoint;
    CoordPoint globalPoint;
    uint16_t modifiers;
    int16_t clickCount;  // 1 for a single click
};
// Key code: the scan code for characters, the virtual-key code for keys
// taken from key-down messages.
struct KeyEventFields {
    uint8_t character;
    uint8_t keyCode;
    uint16_t modifiers;
};
// Element 0 is the first character typed.
struct TypedTextFields {
    int16_t count;  // 2 to kTypedTextMax
    uint8_t characters[kTypedTextMax];
    uint8_t keyCodes[kTypedTextMax];
    uint16_t modifiers[kTypedTextMax];
};
struct WindowEventFields {
    ObjectHandle window;
    uint8_t flag;  // activate events only
};
struct MenuCommandFields {
    int16_t menuId;
    int16_t item;
};
// Item commands of a dialog: null object, valueA 0, valueB the item number.
struct ObjectMessageFields {
    ObjectHandle object;
    int16_t valueA;
    intptr_t valueB;
};

// Every type takes a record of the same size; the queue stores whole records.
struct QueuedEvent {
    int16_t type;
    union {
        TypedTextFields typedText;  // the largest, first, so that {} clears every byte
        MouseEventFields mouse;
        KeyEventFields key;
        WindowEventFields window;
        MenuCommandFields menu;
        ObjectMessageFields objectMessage;
    };
};

// The event queue: a RecordList of QueuedEvent, made at toolbox start-up.
constexpr int16_t kEventQueueLimit = 16;
// Toolbox start-up, once: a new empty queue and an empty idle-object list;
// false when memory ran out. Shutdown disposes the queue.
bool InitEventQueue();
void DisposeEventQueue();
// Null while no queue exists.
Handle EventQueue();
// A null, pointer-moved or still-down event first removes the first queued
// event of its type, so that at most one of each waits, at the back. Then a
// queue of kEventQueueLimit events drops the new one (typing beyond it is
// lost); otherwise the copy goes at the end.
void EnqueueEvent(const QueuedEvent& event);
// Copies the first event out and removes it; false when none waits.
bool TakeFirstEvent(QueuedEvent& event);
// Fills type 11 when menuId is non-zero and the item exists and is enabled;
// otherwise answers false and leaves the event as it was.
bool MakeMenuCommandEvent(QueuedEvent& event, int16_t item, int16_t menuId);
// Character codes 5 and 27, which a text field does not insert.
bool IsNonTextKey(uint8_t character);

// Event state the window procedures and the fetcher share. The click window
// is the window record of the last left-button press in a card window, null
// when none. While the mouse is captured (a tool that takes several clicks
// owns it), presses elsewhere than the click window are ignored, keys make
// no events and the poll reports the button as still down.
WindowPortRecord* ClickWindow();
void SetClickWindow(WindowPortRecord* window);
// A window object that goes away stops being the click window's owner: the
// click window becomes null when the object owns it.
void ForgetClickWindow(ObjectHandle object);
bool IsMouseCaptured();
void SetMouseCaptured(uint8_t isCaptured);

// Idle objects: at most kIdleObjectSlots, in order of registration.
constexpr int16_t kIdleObjectSlots = 8;
// Nothing for an object already there; when all slots are taken the oldest
// registration is dropped, and then gets msgIdleObjectDropped when its
// class answers it.
void AddIdleObject(ObjectHandle object);
// Nothing when the object is not registered.
void RemoveIdleObject(ObjectHandle object);
bool HasIdleObjects();
bool IsIdleObject(ObjectHandle object);
// Sends msgPlayTick to every registered object whose class handles it, and
// then, unless a script is running, msgIdle to it when it is still in its
// slot and alive. A step may register or unregister objects; a failure
// raised by a step goes on to the caller's frame.
void RunIdleObjects();
// The idle processing of a null event.
void DispatchIdle();
// Sends msgAdjustCursor(&localPoint) to a non-null object; the arrow for
// null. Either way the cursor-adjust request is answered.
void AdjustCursorFor(ObjectHandle object, const CoordPoint& localPoint);
// The watch image becomes the pointer until the cursor is next adjusted.
void ShowWatchCursor();
bool IsCursorAdjustRequested();

// The keyboard message being turned into an event, rewritten for each one.
struct KeyState {
    uint8_t isCharacter;   // 1 for WM_CHAR, 0 for WM_KEYDOWN and WM_SYSKEYDOWN
    uint8_t shift;
    uint8_t control;
    uint8_t alt;
    uint8_t scanCode;      // bits 16 to 23 of lParam
    uint8_t keyCode;       // low byte of wParam: a virtual key, or a character
    uint8_t documentChar;  // keyCode in the documents' character set; 3 for the keypad Enter
};
KeyState& CurrentKeyState();

// Modifiers and keys. The key tests read CurrentKeyState's keyCode.
bool ModifiersHaveShift(uint16_t modifiers);
bool ModifiersHaveAlt(uint16_t modifiers);
bool ModifiersHaveControlOrAlt(uint16_t modifiers);
bool IsFunctionKey();  // F1 to F16
bool IsArrowKey();
bool IsPageKey();      // Page Up, Page Down, End, Home
bool IsDeleteKey();
// 1 to 15 for F1 to F15; 0 for anything else, F16 included.
int16_t FunctionKeyNumber(uint8_t character, uint16_t modifiers, uint8_t keyCode);
// The modifiers word from the buttons and keys as they are now.
uint16_t CurrentModifiers();
// As of the message being handled.
bool IsShiftDown();
bool IsAltDown();
bool IsControlDown();
// Control with "." or "," held now.
bool CommandPeriodDown();
// Whether the user asked a running script to stop, as far as the input
// taken so far tells: Control with "." or with Break pressed (the press is
// taken out of the queue), or, in a running player, the platform's quit
// waiting (left for the main loop).
bool TakeStopRequest();
// Whether a key event (character, key code, modifiers) gives a menu
// shortcut character with the required modifiers (kModifierControl and
// kModifierShift); the keypad's Insert and Delete stand for "," and ".".
bool KeyMatchesShortcut(uint8_t character, uint8_t keyCode, uint16_t eventModifiers, uint8_t shortcut,
                        uint16_t requiredModifiers);

// The mouse. The primary button is the right one while the buttons are
// swapped; the flag is set at program entry from the platform's setting.
bool AreMouseButtonsSwapped();
void SetMouseButtonsSwapped(uint8_t isSwapped);
// WIN.INI [windows] SwapMouseButtons is "yes", whatever its case.
bool ReadSwapMouseButtons();
// The platform's settings changed: the swap flag is read again.
void OnWinIniChange();
bool IsButtonDownNow();
// False while a button release or a later button message (0x0202 to
// 0x0209) waits, whatever the button does; else the primary button now.
bool PointerButtonHeld();
// The pointer in the current port's coordinates; the current port must be
// a window's.
void ReadPointerLocation(CoordPoint* point);
// Takes a waiting left-button press together with its waiting release;
// false, taking nothing, unless both wait.
bool TakePendingClick();

// Time. Ticks (TicksFromMilliseconds, CurrentTicks) are core/numbers/ticks.h's.
uint32_t CurrentMilliseconds();  // the multimedia clock, for visual effects
uint32_t DoubleClickTicks();
uint32_t MessageTime();          // milliseconds, of the last message taken

// The message pump. Accelerator tables translate for the frame window: the
// main one (the program's table 777, which the window manager loads) first,
// then the script menus' (made by the menu manager; null when none).
void SetMainAcceleratorTable(HACCEL table);
void SetScriptAcceleratorTable(HACCEL table);
bool IsMessageWaiting();
// Waits for a message and forwards it; false, forwarding nothing, for the
// platform's quit message.
bool PumpOneMessage();
// An accelerator's command, else the message translated and dispatched.
void ForwardMessage(const MSG& message);
// Finds a character message, taking it when remove is set. Without remove,
// a waiting key-down counts too. With remove, key messages ahead of it are
// taken and forwarded until a key-down has been, and its character is taken.
bool TakeCharacterMessage(MSG& message, uint8_t remove);
// Paint messages of the frame window are forwarded (it paints itself);
// answers the next other window with one, or stores 0 and answers false.
bool NextPaintWindow(HWND& window);
// The update event of the next window to paint; a window without an object
// is validated instead, drawing nothing, and the answer is false.
bool NextUpdateEvent(QueuedEvent& event);
// Serves waiting paint messages and, while the main loop runs and a script
// is running, the idle objects.
void ServicePaintAndIdle();
// Called with span 1 for each statement of a running script, and by waits
// with 0 or the time still to wait: serves on one statement in eleven, at
// once for a span of 0 or above 7.
void MaybeServicePaintAndIdle(int32_t span);
// The next call serves.
void ForcePaintAndIdleService();
// The active window is the frame window, or contains it when hosted.
bool IsPlayerActive();
