// shell/window_objects/card_window_object.cpp: the card window 'WNCD', in which stacks are
// shown, and the dialog-card window 'DGCD', a card shown as a modal dialog:
// while it is active the frame window is disabled and the arrow keys move
// the text caret. Also the making of card windows and their close
// procedures, which close what the window shows and may refuse.
#include <algorithm>

#include "shell/views/frames.h"
#include "shell/menus/menu_commands.h"
#include "shell/dialogs/modal_loops.h"
#include "shell/window_objects/window_objects_internal.h"

namespace {

constexpr uint16_t kCardWindowMethodHint = 2;
constexpr uint16_t kDialogCardMethodHint = 8;
// A dialog card's drawing may reach this far either way before it is clipped.
constexpr int16_t kDialogCardClipReach = 32000;

// Byte 0 is the length, 0x0A for ten letters. W is not a hex digit, so the escape ends before it.
constexpr uint8_t kCardWindowTitle[] = "\x0AWindowCard";
// Written in two pieces because D is a hex digit: in one piece the escape would take in the
// title's first letter.
constexpr uint8_t kDialogCardTitle[] = "\x0A" "DialogCard";

constexpr int16_t kDialogCardDefinition = 1;

// The receiver of msgInitClass is the class record, not an instance. The inherited handler runs
// first so that it cannot overwrite the title and definition number set here. The title is stored
// as a pointer and must outlive the class, as the constant arrays above do.
void SetCardClassDefaults(void* receiver, const uint8_t* title, int16_t definition) {
    CallInherited(kWindowObjectClassCode, receiver, msgInitClass);
    auto* record = static_cast<WindowClassRecord*>(receiver);
    record->defaultTitle = title;
    record->definitionNumber = definition;
}

// Runs the window class's own msgCreateWindow handler instead of sending the message, so a
// subclass's handler for it is not reached from here.
QRV_METHOD(CardWindowInit) {
    CallInherited(kDocumentWindowClassCode, receiver, msgInit);
    CallInherited(kWindowObjectClassCode, receiver, msgCreateWindow);
    return 0;
}

QRV_METHOD(CardWindowInitClass) {
    SetCardClassDefaults(receiver, kCardWindowTitle, kWindowTypeTitleBar);
    return 0;
}

// Looks the instance up at each call, since its data can move when something allocates. Do not
// hold the result across a Send.
DialogCardWindowObject* Fields(void* receiver) { return DialogCardWindowOf(SelfOf(receiver)); }
WindowPortRecord* RecordOf(void* receiver) { return Fields(receiver)->document.window.windowRecord; }

QRV_METHOD(DialogCardInit) {
    ObjectHandle self = SelfOf(receiver);
    CallInherited(kDocumentWindowClassCode, receiver, msgInit);
    // Sent rather than inherited, so that DialogCardCreateWindow makes the window. It must come
    // before the window is brought to the front.
    Send(self, msgCreateWindow);
    Fields(receiver)->savedTextArrows = 0;
    BringWindowToFront(RecordOf(receiver));
    return 0;
}

QRV_METHOD(DialogCardDispose) {
    ObjectHandle self = SelfOf(receiver);
    // Deactivating puts back the textarrows setting and the frame window. It has to come before
    // the inherited disposal, while the saved setting can still be read. An object still in use is
    // not deactivated here.
    if (HeaderOf(self)->useCount == 0 && Send(self, msgIsActive) != 0) Send(self, msgActivate, 0);
    return CallInherited(kDocumentWindowClassCode, receiver, msgDispose);
}

// Modal while active: the frame window is disabled and the dialog card's
// window takes the focus; the textarrows setting is on meanwhile.
QRV_METHOD(DialogCardActivate) {
    ObjectHandle self = SelfOf(receiver);
    const bool isActivating = static_cast<uint8_t>(a1) != 0;
    // A repeated request must stop here. A second activation would read the setting the first had
    // turned on and save 1 over the user's 0, and the setting would then stay on after the dialog
    // card closed.
    if (isActivating == (Send(self, msgIsActive) != 0)) return 0;
    CallInherited(kDocumentWindowClassCode, receiver, msgActivate, a1);
    ObjectHandle application = ApplicationObject();
    if (isActivating) {
        const auto saved = static_cast<uint8_t>(Send(application, msgGetTextArrows));
        Fields(receiver)->savedTextArrows = saved;
        if (saved == 0) Send(application, msgSetTextArrows, 1);
        // The dialog card is enabled before the frame is disabled, and the other branch enables
        // the frame first, so neither order passes through a moment with both disabled.
        EnableWindowPort(RecordOf(receiver), true);
        EnableFrameWindow(false);
    } else {
        Send(application, msgSetTextArrows, Fields(receiver)->savedTextArrows);
        EnableFrameWindow(true);
        EnableWindowPort(RecordOf(receiver), false);
    }
    return 0;
}

QRV_METHOD(DialogCardSetRect) {
    PlaceWindowObject(SelfOf(receiver), *reinterpret_cast<const CoordRect*>(a1), msgMoveWindowTo);
    return 0;
}

// The left in a1 and the top in a2 count from the screen origin, not from where the window stands,
// so this is not a move by a distance.
QRV_METHOD(DialogCardMoveWindow) {
    MoveDialogCardWindowPort(RecordOf(receiver), static_cast<int16_t>(a1), static_cast<int16_t>(a2), true);
    return 0;
}

// Takes left and top as they are, without adding the screen origin.
QRV_METHOD(DialogCardMoveWindowTo) {
    MoveDialogCardWindowPort(RecordOf(receiver), static_cast<int16_t>(a1), static_cast<int16_t>(a2), false);
    return 0;
}

// A dialog card grown past the screen's right or bottom edge moves left or
// up first, so that it stays whole on the screen.
QRV_METHOD(DialogCardSetWindowSize) {
    WindowPortRecord* record = RecordOf(receiver);
    if (record == nullptr) return 0;
    const auto width = static_cast<int16_t>(a1);
    const auto height = static_cast<int16_t>(a2);
    const CoordRect& port = record->port.portRect;
    // An unchanged size ends here, with neither a move nor the inherited handler.
    if (port.right - port.left == width && port.bottom - port.top == height) return 0;
    const CoordPoint current = WindowTopLeft(record);
    CoordPoint moved = current;
    CoordRect screen{};
    GetScreenRect(&screen);
    // With the screen's right edge at 1024 and the window's left at 900, a width of 300 would end
    // at 1200, so left becomes 724. A window ending exactly at the edge stays where it is.
    if (moved.h + width > screen.right) moved.h = static_cast<int16_t>(screen.right - width);
    if (moved.v + height > screen.bottom) moved.v = static_cast<int16_t>(screen.bottom - height);
    if (!PointsEqual(moved, current)) MoveWindowPort(record, moved.h, moved.v, false);
    return CallInherited(kDocumentWindowClassCode, receiver, msgSetWindowSize, a1, a2);
}

// The inherited set-up runs first, so that the choices made here have the last word.
QRV_METHOD(DialogCardSetUpMenus) {
    CallInherited(kDocumentWindowClassCode, receiver, msgSetUpMenus);
    EnableMenuCommand(kFileMenuId, 0, false);
    EnableMenuCommand(kTextMenuId, 0, false);
    EnableMenuCommand(kFontMenuId, 0, false);
    EnableMenuCommand(kEditMenuId, 0, true);
    EnableMenuCommand(kEditMenuId, 17, false);
    EnableMenuCommand(kEditMenuId, 18, false);
    return 0;
}

QRV_METHOD(DialogCardCreateWindow) {
    ObjectHandle self = SelfOf(receiver);
    WindowPortRecord* old = RecordOf(receiver);
    // Detached before the disposal, so that code reaching this object meanwhile finds null and not
    // a port being torn down.
    WindowObjectOf(self)->windowRecord = nullptr;
    DisposeWindowPort(old);
    const auto* classRecord = reinterpret_cast<const WindowClassRecord*>(HeaderOf(self)->classRecord);
    // A copy, because its address is passed on and the class default must stay as it is for the
    // next window.
    CoordRect rect = classRecord->defaultRect;
    WindowPortRecord* record = NewPaletteWindowPort(nullptr, &rect, classRecord->defaultTitle, 0,
                                                    classRecord->definitionNumber, kFrontOfList,
                                                    classRecord->closeBox, self);
    // On failure the object keeps a null windowRecord, the old port being gone already. The size
    // and move handlers accept that and do nothing.
    if (record == nullptr) return 0;
    // A hosted port keeps its kind; any other is marked as belonging to a window object.
    if (record->kind != kWindowKindHosted) record->kind = kWindowKindObject;
    // Fetched only after the port is made, since making it can move the instance's data.
    WindowObject* window = WindowObjectOf(self);
    window->windowRecord = record;
    // Bottom and right serve as height and width, which holds for a port rectangle that starts at
    // 0, 0.
    window->sizeHeight = record->port.portRect.bottom;
    window->sizeWidth = record->port.portRect.right;
    window->visible = record->visible;
    // The clip call names no port, so the new one must be current first. It stays current on
    // return.
    SetCurrentPort(&record->port);
    SetClipToRect(CoordRect{-kDialogCardClipReach, -kDialogCardClipReach, kDialogCardClipReach, kDialogCardClipReach});
    return 0;
}

QRV_METHOD(DialogCardInitClass) {
    SetCardClassDefaults(receiver, kDialogCardTitle, kDialogCardDefinition);
    return 0;
}

}  // namespace

// Works out the wanted top-left corner, holds it to the screen and moves the port only if that
// differs from the present corner. With isRelative the screen origin is added; the window's own
// position never is.
void MoveDialogCardWindowPort(WindowPortRecord* record, int16_t left, int16_t top, bool isRelative) {
    if (record == nullptr) return;
    const CoordPoint current = WindowTopLeft(record);
    // CoordPoint holds v before h, so the top comes first.
    CoordPoint wanted{top, left};
    if (isRelative) {
        CoordPoint origin{};
        GetScreenOrigin(&origin);
        wanted.v = static_cast<int16_t>(wanted.v + origin.v);
        wanted.h = static_cast<int16_t>(wanted.h + origin.h);
    }
    CoordRect screen{};
    GetScreenRect(&screen);
    // std::clamp is undefined when its low bound exceeds its high one; std::max keeps them in
    // order even for a reversed rectangle. Only the corner is held: on a screen from 0 to 1024,
    // 1500 becomes 1024 and -20 becomes 0.
    wanted.h = std::clamp(wanted.h, screen.left, std::max(screen.left, screen.right));
    wanted.v = std::clamp(wanted.v, screen.top, std::max(screen.top, screen.bottom));
    if (!PointsEqual(wanted, current)) MoveWindowPort(record, wanted.h, wanted.v, false);
}

ClassRecord* RegisterCardWindowClass() {
    // The class record is sized as a WindowClassRecord because msgInitClass writes the window
    // defaults into it.
    ClassRecord* record = CreateClass(kCardWindowClassCode, kDocumentWindowClassCode, sizeof(WindowClassRecord),
                                      kCardWindowMethodHint, sizeof(DocumentWindowObject));
    if (record == nullptr) return nullptr;
    const MethodRow methods[] = {
        {msgInit, CardWindowInit},
        {msgInitClass, CardWindowInitClass},
    };
    if (!AddMethods(record, methods)) return nullptr;
    // Sent only after the handlers are entered, or CardWindowInitClass would not be found.
    SendToClassId(kCardWindowClassCode, msgInitClass);
    return record;
}

ClassRecord* RegisterDialogCardWindowClass() {
    ClassRecord* record = CreateClass(kDialogCardClassCode, kDocumentWindowClassCode, sizeof(WindowClassRecord),
                                      kDialogCardMethodHint, sizeof(DialogCardWindowObject));
    if (record == nullptr) return nullptr;
    const MethodRow methods[] = {
        {msgInit, DialogCardInit},
        {msgDispose, DialogCardDispose},
        {msgActivate, DialogCardActivate},
        {msgSetRect, DialogCardSetRect},
        {msgMoveWindow, DialogCardMoveWindow},
        {msgMoveWindowTo, DialogCardMoveWindowTo},
        {msgSetWindowSize, DialogCardSetWindowSize},
        {msgSetUpMenus, DialogCardSetUpMenus},
        {msgCreateWindow, DialogCardCreateWindow},
        {msgInitClass, DialogCardInitClass},
    };
    if (!AddMethods(record, methods)) return nullptr;
    // Fills in the title and definition number that DialogCardCreateWindow reads from the class
    // record, so it must run before the first dialog card is made.
    SendToClassId(kDialogCardClassCode, msgInitClass);
    return record;
}

// The windowType argument counts only when flags has kNewCardWindowTyped. Answers null when the
// window object cannot be made.
ObjectHandle NewCardWindow(int16_t windowType, int32_t flags) {
    const bool isDialogCard = (flags & kNewCardWindowDialog) != 0;
    ObjectHandle window = NewObject(isDialogCard ? kDialogCardClassCode : kCardWindowClassCode);
    if (window == nullptr) return nullptr;
    Send(window, msgSetOffscreen, 1);
    const WindowCloseProcedure procedure = isDialogCard ? DialogCardCloseProc : CardWindowCloseProc;
    Send(window, msgSetCloseProcedure, reinterpret_cast<intptr_t>(procedure), 0);
    if ((flags & kNewCardWindowTyped) != 0) Send(window, msgSetWindowType, windowType);
    Send(window, msgSetNextHandler, ApplicationObject());
    Send(window, msgSetContentView, NewObject(kCardFrameClassCode));
    return window;
}

// Asks level by level whether the current card may be left, then saves, leaves it and purges.
// Answers 1 to let the window close and 0 to keep it open.
uint8_t CardWindowCloseProc(ObjectHandle, intptr_t) {
    CardPositionRecord from{};
    CardPositionRecord to{};
    CardPosition(CurrentCard(), &from);
    CardPosition(nullptr, &to);
    int16_t level = kCloseCardLevel;
    int16_t answer = SendCloseMessages(level, &from, &to);
    // Each level answers the next lower one, so this ends; an answer that is
    // not lower would loop, and is taken as the end.
    while (answer >= 0 && answer < level) {
        level = answer;
        answer = SendCloseMessages(level, &from, &to);
    }
    // A refusal returns before anything is saved or the card is left. Any other answer that ends
    // the loop lets the close go on.
    if (answer == kCloseRefused) return 0;
    ObjectHandle application = ApplicationObject();
    if (RespondsTo(application, msgSaveAll)) Send(application, msgSaveAll);
    // Comes after the saving, which still needs the card in place, and before the purges, which
    // should find it no longer in use.
    GoToCard(nullptr, kGoToNoCard);
    Send(application, msgSetNextHandler, nullptr);
    PurgeUnusedParts(1);
    PurgeUnusedStacks(1);
    return 1;
}

// Leaves the card without sending the close messages or saving, so unlike CardWindowCloseProc it
// cannot be refused.
uint8_t DialogCardCloseProc(ObjectHandle, intptr_t) {
    GoToCard(nullptr, kGoToNoCard);
    Send(ApplicationObject(), msgSetNextHandler, nullptr);
    // The loop's end closes the window itself.
    EndDialogCardLoop();
    return 0;
}
