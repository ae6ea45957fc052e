// shell/window_objects/window_objects.h: the window objects. A 'WINH' owns one window record
// and its platform window, stands at the top of the owner chain of the views
// inside it and draws what they ask for, directly or through an offscreen
// world, collecting the requests of a drawing batch or of a locked screen as
// a pending pair of rectangles. 'RWHD', the document window, shows one
// content view at an offset and passes the mouse to it; 'WNCD', the card
// window, and 'DGCD', the dialog-card window, which is modal while active,
// derive from it. Also the making of card windows with their close
// procedures, and the switches that show or hide parts of the card window.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "shell/views/views.h"
#include "shell/windows/windows.h"

constexpr uint32_t kWindowObjectClassCode = FourCharCode("WINH");
constexpr uint32_t kDocumentWindowClassCode = FourCharCode("RWHD");
constexpr uint32_t kCardWindowClassCode = FourCharCode("WNCD");
// kDialogCardClassCode ('DGCD') is in windows.h.

// Asked by msgClose with the window object and its data; 0 refuses.
using WindowCloseProcedure = uint8_t (*)(ObjectHandle window, intptr_t data);

// The class record of 'WINH' and its descendants: the defaults of a new
// window, put back by msgInitClass after every msgCreateWindow, so that a
// caller may change them for one window.
struct WindowClassRecord {
    ClassRecord base;
    CoordRect defaultRect;        // client rectangle of a new window
    const uint8_t* defaultTitle;  // PascalString
    int16_t definitionNumber;
    uint8_t closeBox;
};

struct WindowObject {
    EventHandlerObject handler;
    WindowPortRecord* windowRecord;  // null until msgCreateWindow
    int16_t minHeight;
    int16_t minWidth;
    int16_t maxHeight;
    int16_t maxWidth;
    int16_t sizeHeight;  // bottom and right of the port rectangle
    int16_t sizeWidth;
    int16_t batchDepth;   // open drawing batches
    CoordRect pendingA;   // still to draw; a rectangle whose top is its bottom is free
    CoordRect pendingB;
    Handle offscreenWorld;  // null when none
    WindowCloseProcedure closeProcedure;  // null: closing is never refused
    intptr_t closeData;
    uint8_t useOffscreen;
    int16_t windowType;   // the definition number in use
    uint8_t visible;      // meant to be shown
    uint8_t showAllowed;
    uint8_t eraseOnRedraw;
    uint8_t titleText[256];  // PascalString, the window's own title text
};

struct DocumentWindowObject {
    WindowObject window;
    ObjectHandle contentView;  // disposed with the window
    uint8_t paintMargins;      // paint outside the content in the window colour
    CoordPoint contentOffset;  // where the content's 0, 0 lies in the window
};

struct DialogCardWindowObject {
    DocumentWindowObject document;
    uint8_t savedTextArrows;  // the application's textarrows while active
};

inline WindowObject* WindowObjectOf(ObjectHandle object) { return static_cast<WindowObject*>(HandleData(object)); }
inline DocumentWindowObject* DocumentWindowOf(ObjectHandle object) {
    return static_cast<DocumentWindowObject*>(HandleData(object));
}
inline DialogCardWindowObject* DialogCardWindowOf(ObjectHandle object) {
    return static_cast<DialogCardWindowObject*>(HandleData(object));
}

// Limits a new window object starts with.
constexpr int16_t kWindowMinimumSide = 64;
constexpr int16_t kWindowMaximumSide = 16000;

// The window type without a title bar (msgSetWindowType takes the menu bar
// out with it) and the type that gives the title bar back.
constexpr int16_t kWindowTypeNoTitleBar = 2;
constexpr int16_t kWindowTypeTitleBar = 8;

// NewCardWindow's flags.
constexpr int32_t kNewCardWindowTyped = 0x4000;   // the window type is given
constexpr int32_t kNewCardWindowDialog = 0x8000;  // a dialog card

// Registration, in this order after 'EVTH': each makes its class and enters
// its handlers, then sends msgInitClass to it; null when the superclass is
// missing or memory runs out.
ClassRecord* RegisterWindowObjectClass();
ClassRecord* RegisterDocumentWindowClass();
ClassRecord* RegisterCardWindowClass();
ClassRecord* RegisterDialogCardWindowClass();

// The window object last activated, null when none; the hidden window object
// made at start-up, whose window record is the default drawing port.
ObjectHandle ActiveWindowObject();
ObjectHandle MainWindowObject();
void SetMainWindowObject(ObjectHandle object);

// Window objects and their records. Each is false or does nothing for null.
bool IsWindowObjectIconic(ObjectHandle object);
bool IsWindowObjectZoomed(ObjectHandle object);
// A 'WINH' whose platform window still exists.
bool IsLiveWindowObject(ObjectHandle object);
void UseWindowObjectPort(ObjectHandle object);
// The owner of a record of a kind above 8, else null.
ObjectHandle ObjectOfWindow(WindowPortRecord* record);
// The size box at the bottom right of the object's rectangle moved to 0, 0.
void GetSizeBoxRect(ObjectHandle object, CoordRect* out);
// Moves a dialog card's window so that its top-left (in frame-client
// coordinates, offset by the screen origin when relative) stays on the screen.
void MoveDialogCardWindowPort(WindowPortRecord* record, int16_t left, int16_t top, bool isRelative);

// Card windows. NewCardWindow makes a 'WNCD' with CardWindowCloseProc, or
// with kNewCardWindowDialog a 'DGCD' with DialogCardCloseProc, drawing
// offscreen, the application object its next handler and a new 'CFRM' its
// content view; null when memory runs out.
ObjectHandle NewCardWindow(int16_t windowType, int32_t flags);
// Sends the close messages for leaving the current card; false when a part
// refuses, else goes to no card, purges and answers true.
uint8_t CardWindowCloseProc(ObjectHandle window, intptr_t data);
// Goes to no card and ends the dialog-card loop, which closes the window:
// always false.
uint8_t DialogCardCloseProc(ObjectHandle window, intptr_t data);

// Display switches of the current card window: non-zero shows. With no
// current card window nothing is sent. SetTitleBarShown answers the window
// type read, or the answer of the set.
void SetVerticalScrollBarShown(int32_t flag);
void SetHorizontalScrollBarShown(int32_t flag);
void SetScrollBarsShown(int32_t flag);
void SetSizeBoxShown(int32_t flag);
void SetScrollFrameShown(int32_t flag);
void SetRulersShown(int32_t flag);
intptr_t SetTitleBarShown(int32_t flag);
void BringCardWindowToFront();
