// shell/window_objects/message_windows.h: the message window and the message box. 'RMWH' is
// a floating window of a tool strip along its top, an area in which the part
// it refers to draws a summary of itself, and below them a content view, the
// message box. 'MBOX' is the one-line text view in which the user types a
// line and hands it on with Return or Enter; it passes function keys and Tab
// to the current card. The globals are null while no such object is made,
// and every reader skips its step then.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "shell/window_objects/window_objects.h"

constexpr uint32_t kMessageWindowClassCode = FourCharCode("RMWH");
constexpr uint32_t kMessageBoxClassCode = FourCharCode("MBOX");
constexpr uint32_t kEntryTextViewClassCode = FourCharCode("ETEH");
constexpr uint32_t kStripClassCode = FourCharCode("STIP");
constexpr uint32_t kPaintTextClassCode = FourCharCode("PTEH");
constexpr uint32_t kBitmapClassCode = FourCharCode("BMAP");

// The message window's strip modes: every layered kind has a cell, or a
// single cell shows layered kind 0; -k shows layered kind k.
constexpr int16_t kStripAllKinds = 1;
constexpr int16_t kStripFirstKind = 2;
// What a press tracks.
constexpr uint8_t kTrackingNothing = 0;
constexpr uint8_t kTrackingStripCell = 1;
constexpr uint8_t kTrackingPart = 2;
constexpr uint8_t kTrackingContent = 3;

// The message window's height, and its strip.
constexpr int16_t kMessageWindowHeight = 55;
constexpr int16_t kStripDragBarRight = 13;  // the drag bar lies left of this
constexpr int16_t kStripImageDragBar = 1200;
constexpr int16_t kStripImageBrowse = 1201;
constexpr int16_t kStripImageInfo = 1202;
constexpr int16_t kStripImageCard = 1203;
constexpr int16_t kStripImageBackground = 1204;

struct MessageWindowObject {
    WindowObject window;
    int16_t tool;           // the tool mode shown as chosen: 1 browse, 2 and up the layered kinds
    int16_t stripMode;      // kStrip* or -k
    int16_t pressedCell;
    uint8_t pressedHilite;  // the pointer is over the pressed cell
    uint8_t partAreaHidden;
    uint8_t backgroundShown;  // the last background-editing flag seen
    uint8_t tracking;         // kTracking*
    CoordRect partArea;
    CoordRect contentRect;
    ObjectHandle contentView;  // null until msgSetMessageContent
    ObjectRef referencedPart;
    ObjectHandle stripObject;  // null while 'STIP' is not registered
};
inline MessageWindowObject* MessageWindowOf(ObjectHandle object) {
    return static_cast<MessageWindowObject*>(HandleData(object));
}

// msgMessageBoxCommand's kinds.
constexpr int16_t kMessageBoxCaretAtStart = 0;
constexpr int16_t kMessageBoxCaretAtEnd = 1;
constexpr int16_t kMessageBoxEmpty = 2;
constexpr int16_t kMessageBoxCaretAfterLine = 3;
constexpr int16_t kMessageBoxInsertReturn = 4;

// Called with the line data, the line handle and the key (13 Return, 3 Enter).
using MessageLineProcedure = void (*)(intptr_t lineData, Handle lineHandle, uint8_t character);
// The fields of 'ETEH' that the message box reads: the last ones of every
// 'ETEH' instance, as the text engine lays it out.
struct EntryTextFields {
    MessageLineProcedure lineProcedure;  // null: Return and Enter do nothing
    intptr_t lineData;
    Handle lineHandle;  // made empty by 'ETEH''s msgInit, freed by its msgDispose
};
EntryTextFields* EntryTextFieldsOf(ObjectHandle box);

// Registration: 'RMWH' after 'WINH'; 'MBOX' after 'ETEH', so null while the
// text engine has not made it.
ClassRecord* RegisterMessageWindowClass();
ClassRecord* RegisterMessageBoxClass();

// The one message window and message box; null at start.
ObjectHandle MessageWindowObjectHandle();
void SetMessageWindowObject(ObjectHandle window);
ObjectHandle MessageBoxObjectHandle();
void SetMessageBoxObject(ObjectHandle box);
// What the application object hands the keys no part of the card took: the
// message box while its window is shown, else none, so that a hidden box
// changes nothing a card's keys do.
ObjectHandle MessageBoxKeyHandler();

// Sends msgNotifyWindow to the object's window and answers its answer.
intptr_t NotifyContainingWindow(ObjectHandle object);
// The message window object when it refers to the object, else null.
ObjectHandle IsMessageWindowPart(ObjectHandle object);
// The frame window was resized: with a message window object, resets the
// screen bounds, and a message window that was at the screen's left edge
// takes the new screen's left and right. Nothing without one.
void FitMessageWindowToScreen();
