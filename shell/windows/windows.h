// shell/windows/windows.h: the window manager. Every window is a WindowPortRecord, a
// graphics port followed by window fields, kept in one front-to-back list;
// each record owns a platform window of the class "VortaWindows" or, for a
// dialog, "VortaDialogs". The first window made is the frame window: it
// carries the menu bar, is the parent of every later window, and its
// placement is written to DASKIN.INI at exit. Also the screen metrics, the
// update bracket of painting, the card window's full-screen mode and the
// fitting of the card window to the current card.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "graphics/graphics.h"
#include "platform/user/user.h"

// The record of a window. 216 bytes in the original; larger here, since its
// handles and pointers are 64 bits.
struct WindowPortRecord {
    // The window's drawing port; its window is the client window. Its byte
    // reserved2 (after penIsStock) holds the window style byte.
    GraphicsPort port;
    int16_t kind;              // kWindowKind*; above 8 the owner names an object
    uint8_t visible;           // 1 while shown
    uint8_t hilited;           // 1 while drawn as the active window
    uint8_t closeBox;          // 1 when made with a close box
    uint8_t spare;
    Handle structureRegion;    // not used
    Handle contentRegion;      // not used
    Handle updateRegion;       // RegionRecord of the area being painted, made at creation
    int32_t definition;        // the window definition number
    intptr_t dataHandle;       // not used
    Handle title;              // PascalString; an empty one when made without a title
    int16_t titleWidth;        // not used
    Handle controls;           // the first WindowControl, null when none
    WindowPortRecord* next;    // next record of the window list, null at the end
    intptr_t picture;          // not used
    ObjectHandle owner;        // the owner object while kind is above 8
    HWND frameWindow;          // the platform window
    HWND clientWindow;         // the window the port draws into: frameWindow here
    uint8_t dialog;            // 1 when made as a dialog ("VortaDialogs")
};

constexpr int16_t kWindowKindPlain = 0;
constexpr int16_t kWindowKindObject = 9;    // a window object owns the window
constexpr int16_t kWindowKindHosted = 666;  // made inside the host window
constexpr int16_t kLastPlainWindowKind = 8;

// The window style byte.
constexpr uint8_t kWindowStyleOrdinary = 0;
constexpr uint8_t kWindowStyleDialog = 1;
constexpr uint8_t kWindowStylePalette = 2;  // a pop-up with a trimmed system menu

// Window definition numbers; the bit kDefinitionBoxesBit adds the minimise
// and maximise boxes and is removed before the look-up. Any number not named
// here gives kDefinitionDocument's frame.
constexpr int32_t kDefinitionDocument = 0;    // caption, system menu, sizing frame
constexpr int32_t kDefinitionDialogFrame = 1;
constexpr int32_t kDefinitionThinBorder = 2;
constexpr int32_t kDefinitionCaption = 4;     // caption and system menu
constexpr int32_t kDefinitionModal = 5;       // caption and system menu, modal dialog frame
constexpr int32_t kDefinitionBoxesBit = 8;

// The platform window's first extra word holds the record's address.
constexpr int kWindowRecordExtraOffset = 0;
constexpr int kWindowExtraBytes = 4;
constexpr char kCardWindowClassName[] = "VortaWindows";
constexpr char kDialogWindowClassName[] = "VortaDialogs";
// The window class's icon.
constexpr char kProgramIconName[] = "Cards";
// The program's accelerator table, loaded at start-up for the message pump.
constexpr uint16_t kMainAcceleratorTableId = 777;

// Where CreateWindowPort links a new record: null at the back of the list,
// kFrontOfList at its head, or a record to go right behind.
inline WindowPortRecord* const kFrontOfList = reinterpret_cast<WindowPortRecord*>(intptr_t{-1});

// A window's place as the platform keeps it, relative to its parent's client
// area or to the screen for a window without a parent. 14 bytes in the
// original; the handles are pointer-sized here.
struct WindowFrameRecord {
    int16_t flags;       // 0
    int16_t height;
    int16_t width;
    int16_t top;
    int16_t left;
    HWND insertAfter;    // 0
    HWND window;
};

// PlaceWindow's flags (each names the platform flag it sets or leaves out).
constexpr uint16_t kPlaceSize = 0x01;
constexpr uint16_t kPlaceMove = 0x02;
constexpr uint16_t kPlaceZOrder = 0x04;
constexpr uint16_t kPlaceShow = 0x08;
constexpr uint16_t kPlaceHide = 0x10;
constexpr uint16_t kPlaceNoRedraw = 0x20;
constexpr uint16_t kPlaceKeepOwnerOrder = 0x40;
constexpr uint16_t kPlaceActivate = 0x80;
constexpr uint16_t kPlaceNeverActivate = 0x100;

// FindWindowAtPoint's part code for a point over a window of the player.
constexpr int16_t kInWindowContent = 3;

// The six values of GetScreenMetrics, in order.
struct ScreenMetrics {
    int16_t screenWidth;
    int16_t screenHeight;
    int16_t frameWidth;      // sizing frame, or the border when not sizable
    int16_t frameHeight;
    int16_t captionHeight;
    int16_t menuBarHeight;
};

// The placement of the frame window, written at exit except when hosted.
constexpr char kPlacementProfileFile[] = "DASKIN.INI";
constexpr char kPlacementSection[] = "RUNZEPH";
constexpr char kFrameWindowRectKey[] = "FrameWindowRect";
constexpr char kMaximizedWord[] = "Maximize";
constexpr char kPlacementNotSavedText[] = "Can not save configuration";

// The largest card: 960 x 960. A larger area is refused with string
// kCardSizeWarningString of the string table, unless the warning is quiet.
constexpr int32_t kLargestCardArea = 921600;
constexpr uint16_t kCardSizeWarningString = 139;
bool CheckCardArea(int32_t area);
void SetCardSizeWarningQuiet(bool isQuiet);

// The saved dialog-card location mode's bits.
constexpr int32_t kCardLocationScroll = 0x01;
constexpr int32_t kCardLocationScrollToo = 0x02;
constexpr int32_t kCardLocationPlace = 0x80;
constexpr uint32_t kDialogCardClassCode = FourCharCode("DGCD");

// Start-up and shutdown, in the toolbox's.
void InitWindowManager();
void InitFramePort();
void RegisterWindowClasses();
void SaveWindowPlacement();

// Creation and closing. rect is the client rectangle on the way in and the
// outer window rectangle on the way out, in pixels of the parent's client
// area (of the screen for a pop-up). A null storage is allocated;
// CloseWindowPort keeps the storage, DisposeWindowPort frees it.
WindowPortRecord* CreateWindowPort(WindowPortRecord* storage, CoordRect* rect, const uint8_t* title, uint8_t visible,
                                   int32_t definition, WindowPortRecord* behind, uint8_t closeBox, ObjectHandle owner,
                                   uint8_t styleByte);
WindowPortRecord* NewWindowPort(WindowPortRecord* storage, CoordRect* rect, const uint8_t* title, uint8_t visible,
                                int32_t definition, WindowPortRecord* behind, uint8_t closeBox, ObjectHandle owner);
WindowPortRecord* NewPaletteWindowPort(WindowPortRecord* storage, CoordRect* rect, const uint8_t* title,
                                       uint8_t visible, int32_t definition, WindowPortRecord* behind,
                                       uint8_t closeBox, ObjectHandle owner);
WindowPortRecord* NewDialogWindowPort(WindowPortRecord* storage, CoordRect* rect, const uint8_t* title,
                                      uint8_t visible, int32_t definition, WindowPortRecord* behind,
                                      uint8_t closeBox, ObjectHandle owner);
void CloseWindowPort(WindowPortRecord* record);
void DisposeWindowPort(WindowPortRecord* record);
// The platform style and extended style of a definition number, for a
// window with or without a parent yet.
void WindowStyleFor(int32_t definition, uint8_t styleByte, HWND parent, DWORD* style, DWORD* extendedStyle);

// Records and platform windows. WindowFromHandle answers null for a window
// without a record, or whose record has left the list.
void BindWindowHandle(HWND window, WindowPortRecord* record);
WindowPortRecord* WindowFromHandle(HWND window);
HWND WindowHandleOf(WindowPortRecord* record);
// The record CreateWindowPort is making, for the window procedures to bind
// messages sent during creation; null otherwise.
WindowPortRecord* PendingWindowRecord();
void ClearPendingWindowRecord();
// True while the window manager itself moves or sizes a window.
bool IsPlacingWindow();

// Process-wide windows: 0 and null before the first window is made.
HWND FrameWindowHandle();
HWND ParentWindowHandle();
WindowPortRecord* FrameWindowRecord();
WindowPortRecord* WindowListHead();
HWND DesktopWindowHandle();

// The list, the front window and activation.
WindowPortRecord* FrontWindow();
WindowPortRecord* FrontDocumentWindow();
bool IsWindowInList(WindowPortRecord* record);
void MoveToFrontOfList(WindowPortRecord* record);
void BringWindowToFront(WindowPortRecord* record);
WindowPortRecord* ActiveWindow();
void SetHiliteWindow(WindowPortRecord* record);
void ClearAllHilites();
void SelectWindowPort(WindowPortRecord* record);

// Showing, hiding and enabling.
void RevealWindow(WindowPortRecord* record);
void HideWindowPort(WindowPortRecord* record);
void EnableWindowPort(WindowPortRecord* record, bool isEnabled);
void EnableFrameWindow(bool isEnabled);
void EnableCardWindow(bool isEnabled);

// Placing and sizing. insertAfter is HWND_TOP, HWND_BOTTOM or a window.
bool PlaceWindow(HWND window, HWND insertAfter, int16_t x, int16_t y, int16_t width, int16_t height, uint16_t flags);
void MoveWindowPort(WindowPortRecord* record, int16_t left, int16_t top, bool isSelected);
void SizeWindowPort(WindowPortRecord* record, int16_t width, int16_t height);
// A negative definition keeps the style; a null rect keeps the client area.
void ChangeWindowDefinition(WindowPortRecord* record, int32_t definition, const CoordRect* rect);
void ReadWindowFrame(HWND window, WindowFrameRecord* frame);
bool GetWindowOrigin(WindowPortRecord* record, CoordPoint* origin);
void GetWindowBounds(HWND window, CoordRect* bounds);
bool CoversScreen(HWND window);
int16_t FindWindowUnderPointer(WindowPortRecord** record);
int16_t FindWindowAtPoint(int32_t point, WindowPortRecord** record);
void CenterWindowOver(HWND window, HWND other);
int32_t ClampPackedPoint(const CoordRect& rect, int32_t point);
void CaptureMouse(HWND window);
// While the button is held, a grey inverted outline of the window follows
// the pointer over the frame window, from start (a screen point); after the
// release the window moves up or down by the distance dragged, its left
// edge staying. A non-null limit (screen) keeps the pointer's point inside it.
void DragWindowPort(WindowPortRecord* record, CoordPoint start, const CoordRect* limit);

// Titles, PascalStrings of at most 255 characters.
void SetWindowPortTitle(WindowPortRecord* record, const uint8_t* title);
void GetWindowPortTitle(WindowPortRecord* record, uint8_t* title);

// Painting. An update event is dispatched between BeginWindowUpdate and
// EndWindowUpdate, with the port's visible region cut to the paint area.
void BeginWindowUpdate(WindowPortRecord* record);
void EndWindowUpdate(WindowPortRecord* record);
void InvalidatePortRect(const CoordRect& rect);
void ValidatePortRect(const CoordRect& rect);
// Paints the rectangle of the current port white (colour index 0), leaving
// the back colour, then resets the colours.
void PaintRectWhite(CoordRect rect);
void FitPortToClient(WindowPortRecord* record);
void SetPortBoundsToScreen(WindowPortRecord* record);

// The screen.
void GetScreenMetrics(ScreenMetrics* metrics, bool isSizable);
void GetScreenRect(CoordRect* rect);
void GetScreenSizeRect(CoordRect* rect);
void ResetScreenBounds();
void SaveFrameRect();
void GetCurrentPortRect(CoordRect* rect);
void GetScreenOrigin(CoordPoint* origin);

// The card window: the current card window of the document model, fitted to
// the current card. Insets are {top, left, bottom, right} of the frame
// around the card window's content.
bool GetWindowInsets(CoordRect* insets);
void CenterCardRect(CoordRect* windowRect, CoordRect* contentRect);
void ClipCardRect(const CoordRect& saved, CoordRect* windowRect, CoordRect* contentRect);
bool FitCardWindowToCard(bool isApplied);
void ShowCardInWindow(int32_t mode, bool isFitted);
void SetSavedCardLocation(int32_t mode);
int32_t GetSavedCardLocation();

// Full screen. The card window's frame and caption go; its place is kept to
// give back.
void SetCardWindowFullScreen(bool isOn);
void EnterFullScreen();
void LeaveFullScreen();
bool IsFullScreen();
