// platform/user/user_internal.h: what the files of USER share and nobody
// above them sees: the class and window records, the message queue's parts,
// input state and the non-client layout.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/user/user.h"

namespace user {

struct WindowClass {
    ATOM atom = 0;
    std::string name;         // as registered; looked up without regard to case
    std::string menuName;     // lpszMenuName when it was a string
    uintptr_t menuId = 0;     // lpszMenuName when it was an integer id
    WNDCLASS info{};          // lpszClassName and lpszMenuName point into the strings above
    std::vector<uint8_t> extraBytes;
    bool isSystem = false;    // the built-in classes: BUTTON, STATIC, LISTBOX, ...
};

// The minimised / maximised state a window shows.
enum class ShowState { Normal, Minimized, Maximized };

// A standard scroll bar's range and thumb position.
struct ScrollState {
    int minimum = 0;
    int maximum = 100;
    int position = 0;
};

struct Window {
    HWND handle = nullptr;
    WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HINSTANCE instance = nullptr;
    HWND parent = nullptr;          // the desktop for top-level windows
    HWND owner = nullptr;           // pop-ups and overlapped windows only
    std::vector<HWND> children;     // z-order, topmost first
    RECT windowRect{};              // in the parent's client coordinates
    RECT clientRect{};              // in the parent's client coordinates
    RECT restoreRect{};             // the normal placement while minimised or maximised
    ShowState showState = ShowState::Normal;
    std::string text;
    HMENU menu = nullptr;           // the menu bar of a top-level window
    UINT id = 0;                    // a child's control id
    std::vector<uint8_t> extraBytes;
    std::map<int, intptr_t> wideLongs;  // full values of SetWindowLong, by offset
    ScrollState verticalScroll;
    ScrollState horizontalScroll;
    HMENU systemMenu = nullptr;
    bool menuLayoutIsStale = true;
    HFONT font = nullptr;  // a control's WM_SETFONT font  // the menu bar's items must be measured again
    HWND lastActivePopup = nullptr;
    bool isActiveCaption = false;   // WM_NCACTIVATE's last state
    int pressedCaptionBox = HTNOWHERE;  // a minimise or maximise box held down
    bool isDestroying = false;
    // Painting: the update region in screen coordinates (null when none),
    // whether BeginPaint must erase first, whether a WM_ERASEBKGND sent before
    // it was answered 0 (so fErase stays TRUE) and whether the frame must be
    // drawn (WM_NCPAINT); the DC of a CS_OWNDC class.
    HRGN updateRegion = nullptr;
    bool mustErase = false;
    bool isEraseLeftToPaint = false;
    bool mustPaintFrame = false;
    HDC ownDC = nullptr;
};

// Records by handle; null for a handle that names no live window.
Window* FindWindowRecord(HWND window);
// Every live window, in no particular order.
std::vector<Window*> AllWindows();
HWND AllocateWindowHandle(std::unique_ptr<Window> window);
void FreeWindowHandle(HWND window);
void ForgetAllWindows();
// The desktop, made at first use with the screen's size.
Window& DesktopRecord();
// Ends all of USER's state: windows, classes, queue, timers, input. For tests.
void ResetUserState();

// Classes.
WindowClass* FindClass(LPCSTR className, HINSTANCE instance);
ATOM RegisterSystemClass(const WNDCLASS& info);
void ForgetAllClasses();

// Geometry.
POINT ClientOriginOnScreen(const Window& window);
RECT WindowRectOnScreen(const Window& window);
RECT ClientRectOnScreen(const Window& window);
bool IsTopLevel(const Window& window);
Window* TopLevelOf(Window* window);
// Visible with every ancestor visible.
bool IsShownOnScreen(const Window& window);

// Non-client layout: the frame thickness, whether a caption, menu bar and
// scroll bars are there, and the client rectangle they leave.
struct FrameLayout {
    int frameX = 0;
    int frameY = 0;
    bool hasCaption = false;
    bool hasMenuBar = false;
    bool hasVScroll = false;
    bool hasHScroll = false;
};
FrameLayout FrameLayoutFor(DWORD style, DWORD exStyle, bool hasMenu);
// menu: the window's menu bar, null for none.
RECT ClientRectForWindowRect(const RECT& windowRect, DWORD style, DWORD exStyle, HMENU menu);
// The rows a menu bar of this width takes: its items wrap as 3.1's do.
int MenuBarRows(HMENU menu, int barWidth);
// The hit-test code of a screen point over the window.
int HitTestNonClient(const Window& window, POINT screenPoint);
// Parts of the non-client area, in screen coordinates.
RECT CaptionRect(const Window& window);
RECT MenuBarRect(const Window& window);
RECT SystemMenuBoxRect(const Window& window);
RECT MinimizeBoxRect(const Window& window);
RECT MaximizeBoxRect(const Window& window);

// Messages sent inside USER's own calls.
LRESULT SendTo(Window& window, UINT message, WPARAM wParam, LPARAM lParam);

// The queue. Input waits there raw, as the backend told it (with the
// keyboard, the pointer and the time of the moment); it becomes a message,
// its window chosen (the focus; the capture or the window under the pointer),
// only when a retrieval reaches it, so that input typed ahead follows the
// focus changes the messages before it make.
struct QueuedInput {
    MSG msg{};  // raw: only time and pt are set
    std::array<BYTE, 256> keyStates{};  // the keyboard as the event came
    std::string typedText;              // a key-down's Shift-JIS text, for TranslateMessage
    bool isLoneAltRelease = false;      // Alt's release with no other key since its press
    bool isRaw = false;
    backend::InputEvent event;          // raw: the event
    bool wasKeyDown = false;            // raw key: the key's state before the event
};
void PostInputMessage(const QueuedInput& input);
// The newest input still queued, null when none.
QueuedInput* LastQueuedInput();
// A key-down taken from the queue leaves its typed text for TranslateMessage.
void RememberTypedText(const QueuedInput& input);
// Takes every waiting backend event and queues it raw.
void PumpBackendInput();
// Whether input (raw or made into messages) waits in the queue.
bool HasQueuedInput();
// The messages a raw event makes now (none for a click that is eaten or
// lands nowhere). Mouse events send WM_NCHITTEST, WM_SETCURSOR and
// WM_MOUSEACTIVATE on the way; keyboard events send nothing.
std::vector<QueuedInput> MessagesFromRawInput(const QueuedInput& raw);
bool IsRawKeyboardInput(const QueuedInput& raw);
// Forgets the queued messages, timers and capture of a dying window.
void ForgetWindowInQueue(HWND window);
// Timers: the milliseconds until the next one is due, or -1 when none.
int64_t MsUntilNextTimer(uint32_t nowMs, HWND filter);
bool TakeDueTimer(HWND filter, bool remove, uint32_t nowMs, MSG& message);
void KillWindowTimers(HWND window);
uint32_t NowMs();

// Input state.
struct KeyboardState {
    std::array<BYTE, 256> async{};  // as the backend last told
    std::array<BYTE, 256> sync{};   // as of the last message taken
    std::array<bool, 256> pressedSinceAsk{};
};
KeyboardState& Keys();
POINT PointerOnScreen();
void SetPointerOnScreen(POINT point);
// The message that reached a window procedure last through the queue.
void NoteMessageTaken(const MSG& message);

// Activation and focus.
void ActivateWindow(Window* window, WPARAM how);
// After a window was hidden or destroyed: gives activation to another one.
void ActivateOtherWindow(Window& leaving);
void ForgetFocusIn(Window& window);
bool IsSwapButtons();
// The Alt release taken last came with no other key since Alt's press:
// the menu bar's key.
bool AltWasPressedAlone();
void NoteInputTaken(const QueuedInput& input);

// Placement.
void ApplyWindowPos(Window& window, WINDOWPOS& pos);
void LinkIntoZOrder(Window& window, HWND insertAfter);
void UnlinkFromParent(Window& window);
void SendSizeAndMove(Window& window);
RECT ChangeShowState(Window& window, ShowState state);
// The limits a window starts WM_GETMINMAXINFO with.
MINMAXINFO DefaultMinMaxInfo(const Window& window);

// Text with "&" mnemonics, drawn at (x, y) with the DC's colours; its
// width; its mnemonic character (upper-cased ASCII), 0 for none.
void DrawMnemonicText(HDC dc, int x, int y, const std::string& text);
int MnemonicTextWidth(HDC dc, const std::string& text);
char MnemonicOf(const std::string& text);

// The frame: drawing it, and the user's dragging of it.
void PaintNonClient(Window& window);
// Follows the mouse over a caption box; true when released on it.
bool TrackCaptionButton(Window& window, int hitCode);
// SC_MOVE and SC_SIZE: moves or sizes the window's outline with the mouse
// (or the arrow keys), then places the window.
void TrackMoveOrSize(Window& window, WPARAM command, POINT screenStart);
// The menu modes: entered by a press on the bar (hitCode HTMENU) or the
// system-menu box (HTSYSMENU), or by Alt / F10 (character 0) and
// Alt+character.
void TrackMenuBarWithMouse(Window& window, int hitCode, POINT screen);
void TrackMenuBarWithKey(Window& window, int character);
// A solid brush of a system colour, kept by USER.
HBRUSH SystemColorBrush(int colorIndex);

// Scroll bars of WS_VSCROLL / WS_HSCROLL windows, inside the frame; a
// press on one sends the window WM_VSCROLL / WM_HSCROLL.
void DrawScrollBars(Window& window, HDC windowDC);
void ClickScrollBar(Window& window, int hitCode, POINT screen);
// Draws a raised grey box with a black triangle: 1 down, 2 up, 3 up over
// down, 4 left, 5 right (the caption and scroll bar arrows).
void DrawArrowBox(HDC dc, const RECT& box, bool isPressed, int arrows);
void FillWithSystemColor(HDC dc, const RECT& rect, int colorIndex);
int BeepsSoFar();

// Painting.
// The screen area a window's client (or whole window) shows, after its
// ancestors, the siblings above it and, with WS_CLIPCHILDREN, its children.
HRGN VisibleRegion(const Window& window, bool isClientArea);
// Adds a screen area to the update regions of the shown windows of a
// subtree (all windows when root is the desktop), with erasing.
void InvalidateScreenRegion(HRGN screenRegion, Window& root);
// The windows a placement invalidated, parents first, and whether each
// one's frame was reached.
struct PlacedArea {
    HWND window;
    bool isFrameReached;
};
// Invalidates what a placement changed, for EraseNow.
std::vector<PlacedArea> RedrawAfterPlacement(Window& window, const RECT& oldScreenRect, bool wasVisible, UINT flags);
// Sends WM_NCPAINT and WM_ERASEBKGND at once to the windows that need them,
// as SetWindowPos does before WM_WINDOWPOSCHANGED (a frame already drawn by
// WM_NCACTIVATE meanwhile is drawn again); WM_PAINT stays queued.
void EraseNow(const std::vector<PlacedArea>& areas);
// Open DCs follow their windows after anything moved.
void RefreshWindowDCs();
void ReleasePaintState(Window& window);
bool NeedsPaint(const Window& window);
Window* FindWindowToPaint(HWND filter);
// A WM_PAINT that its procedure answered without painting is not made again.
void ValidateAfterPaintMessage(HWND window);

// Module resources. A resource's bytes, copied out (empty when it is
// missing); a little-endian number of 1 to 4 bytes of resource data.
std::vector<BYTE> ResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type);
uint32_t ReadLittleEndian(const BYTE* bytes, int count);

}  // namespace user
