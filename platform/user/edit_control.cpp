// platform/user/edit_control.cpp: the EDIT class, single line. The text is
// Shift-JIS; the caret and the selection never split a double-byte
// character (a lead byte typed alone waits for its trail byte). The caret is
// a steady one-pixel bar while the control has the focus. Typing and
// deleting notify EN_UPDATE then EN_CHANGE; Ctrl+C, Ctrl+X and Ctrl+V go
// through the clipboard's CF_TEXT.
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/controls_internal.h"

namespace user {
namespace {

// The limit counts bytes, not characters, so 30000 bytes hold 15000 double-byte characters.
// EM_LIMITTEXT with 0 returns to this value.
constexpr size_t kDefaultLimit = 30000;
// Pixels left free at both ends of the line. Painting, hit testing and scrolling share it, so a
// click lands on the character that was drawn there.
constexpr int kMargin = 2;

// What a control remembers between messages; the text itself stays in Window::text. The offsets
// are bytes into that text, so code that replaces the text must set them again. The anchor may lie
// after the caret (a drag to the left), which is why users of the selection take the min and max
// of the two.
struct EditState {
    size_t selStart = 0;   // the anchor
    size_t selEnd = 0;     // the caret
    size_t scroll = 0;     // first byte shown
    size_t limit = kDefaultLimit;
    bool hasFocus = false;
    bool isModified = false;
    bool isSelecting = false;
    // An int, so that -1 for "none" stays distinct from the byte values 0 to 255.
    int pendingLead = -1;  // a lead byte typed, waiting for its trail
};

// std::map keeps references to its elements valid while other entries come and go. EditProc relies
// on this: it holds a reference across notifications, during which the parent may create or
// destroy other controls.
std::map<HWND, EditState>& Edits() {
    static std::map<HWND, EditState> edits;
    return edits;
}

// The gap from 0xA0 to 0xDF is left out because Shift-JIS has its single-byte katakana there.
bool IsLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// Byte offsets where characters start, and the end.
std::vector<size_t> Boundaries(const std::string& text) {
    // The walk has to start at the front: a trail byte can have the value of a lead byte or of an
    // ASCII letter, so an offset alone doesn't tell where a character begins. The bytes 41 82 A0
    // 42 give 0, 1, 3, 4; empty text gives just 0.
    std::vector<size_t> starts;
    for (size_t i = 0; i < text.size();) {
        starts.push_back(i);
        // A lead byte at the very end has no trail and counts as one byte, so the walk doesn't
        // step past the text.
        i += IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
    }
    starts.push_back(text.size());
    return starts;
}

// Moves one character forward or back and stays put at the ends of the text. With starts 0, 1, 3,
// 4, a step forward from 1 gives 3 and a step back from 3 gives 1.
size_t Step(const std::string& text, size_t at, int direction) {
    std::vector<size_t> starts = Boundaries(text);
    auto it = std::lower_bound(starts.begin(), starts.end(), at);
    if (direction > 0) {
        // The last entry is the text's end; testing for it first keeps it + 1 inside the vector.
        return it == starts.end() || *it == text.size() ? text.size() : *(it + 1);
    }
    return it == starts.begin() ? 0 : *(it - 1);
}

// The stars match the text byte for byte, so offsets into window.text also fit the shown string. A
// double-byte character therefore shows as two stars.
std::string ShownText(const Window& window) {
    if ((window.style & ES_PASSWORD) != 0) {
        return std::string(window.text.size(), '*');
    }
    return window.text;
}

int TextWidth(HDC dc, const std::string& text, size_t from, size_t to) {
    // Besides the empty range, this catches a reversed one, whose unsigned difference would wrap
    // to a huge length.
    if (to <= from) return 0;
    // GetTextExtent packs the width in the low word and the height in the high word.
    return LOWORD(GetTextExtent(dc, text.c_str() + from, static_cast<int>(to - from)));
}

// Borrows the window's DC with the control's font selected, for measuring outside WM_PAINT.
// Without the font the widths would not match what Paint draws.
struct EditDC {
    explicit EditDC(HWND handle) : window(handle), dc(GetDC(handle)) {
        old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(handle)));
    }
    ~EditDC() {
        // The old font goes back before the DC is released, so the control's font isn't left
        // selected in it.
        SelectObject(dc, old);
        ReleaseDC(window, dc);
    }
    HWND window;
    HDC dc;
    HGDIOBJ old;
};

// Changes the scroll just as far as the caret requires. Call it after the caret or the text has
// changed and before redrawing, since Paint starts at state.scroll.
void KeepCaretVisible(Window& window, EditState& state) {
    EditDC edit(window.handle);
    RECT client;
    GetClientRect(window.handle, &client);
    // The floor of 1 keeps the room positive in a client area narrower than its margins.
    int room = std::max(1, static_cast<int>(client.right) - 2 * kMargin);
    std::string shown = ShownText(window);
    if (state.selEnd < state.scroll) {
        state.scroll = state.selEnd;
    }
    // Drops characters from the left until the caret fits. With 10-pixel characters and 96 pixels
    // of room, a caret at 12 moves the scroll from 0 to 3, leaving 90 pixels. The loop ends at the
    // caret at the latest, where the width is 0.
    while (state.scroll < state.selEnd && TextWidth(edit.dc, shown, state.scroll, state.selEnd) > room) {
        // Steps through the real text, not the stars, because character boundaries can be found
        // only there.
        state.scroll = Step(window.text, state.scroll, 1);
    }
}

// Paints in layers: background, the whole visible text, the selected part again over a highlight
// bar, and the caret on top.
void Paint(Window& window, HDC dc) {
    EditState& state = Edits()[window.handle];
    RECT client;
    GetClientRect(window.handle, &client);
    HBRUSH brush = ControlColors(window.handle, dc, CTLCOLOR_EDIT);
    FillRect(dc, &client, brush);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(window.handle)));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // Centres the line: a client height of 24 and a font height of 16 give y = 4.
    int y = (client.bottom - metrics.tmHeight) / 2;
    std::string shown = ShownText(window);
    size_t from = std::min(state.selStart, state.selEnd);
    size_t to = std::max(state.selStart, state.selEnd);
    bool showsSelection = state.hasFocus || (window.style & ES_NOHIDESEL) != 0;
    // Transparent text leaves the highlight bar visible between the glyphs.
    SetBkMode(dc, TRANSPARENT);
    // Set after ControlColors has had the DC, so the gray is what a disabled control's text is
    // drawn in.
    if ((window.style & WS_DISABLED) != 0) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    int x = kMargin;
    size_t begin = state.scroll;
    TextOut(dc, x, y, shown.c_str() + begin, static_cast<int>(shown.size() - begin));
    if (showsSelection && to > from && to > begin) {
        // A selection that starts left of the visible part is clipped to it: bytes 2 to 8 with a
        // scroll of 5 highlight 5 to 8.
        size_t selFrom = std::max(from, begin);
        int left = x + TextWidth(dc, shown, begin, selFrom);
        int right = left + TextWidth(dc, shown, selFrom, to);
        RECT highlight{left, y, right, y + metrics.tmHeight};
        FillWithSystemColor(dc, highlight, COLOR_HIGHLIGHT);
        SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        TextOut(dc, left, y, shown.c_str() + selFrom, static_cast<int>(to - selFrom));
    }
    if (state.hasFocus && state.selEnd >= begin) {
        int caretX = x + TextWidth(dc, shown, begin, state.selEnd);
        FillWithSystemColor(dc, {caretX, y, caretX + 1, y + metrics.tmHeight}, COLOR_WINDOWTEXT);
    }
    SelectObject(dc, oldFont);
}

// The common path for typing, deleting, cutting and pasting; an empty insert deletes the
// selection. With notify false the parent hears nothing, not even EN_MAXTEXT.
void ReplaceSelection(Window& window, EditState& state, const std::string& insert, bool notify) {
    size_t from = std::min(state.selStart, state.selEnd);
    size_t to = std::max(state.selStart, state.selEnd);
    std::string text = window.text;
    std::string piece = insert;
    // Room is the limit less what remains once the selection is gone: limit 10, text 9 and
    // selection 2 leave 3 bytes. The comparison comes first because a lowered limit can be below
    // the remaining length, and the unsigned subtraction would wrap.
    size_t room = state.limit > text.size() - (to - from) ? state.limit - (text.size() - (to - from)) : 0;
    if (piece.size() > room) {
        // Cut at a character's start.
        size_t cut = 0;
        // Takes the last boundary that fits. Two double-byte characters with room for 3 bytes have
        // starts 0, 2, 4, so 2 bytes go in and no half character does.
        for (size_t start : Boundaries(piece)) {
            if (start <= room) cut = start;
        }
        piece.resize(cut);
        if (notify) NotifyParent(window.handle, EN_MAXTEXT);
    }
    text.replace(from, to - from, piece);
    window.text = text;
    state.selStart = state.selEnd = from + piece.size();
    state.isModified = true;
    KeepCaretVisible(window, state);
    // The parent hears EN_UPDATE before the redraw and EN_CHANGE after it; by then the text,
    // selection and scroll already agree with each other.
    if (notify) NotifyParent(window.handle, EN_UPDATE);
    RedrawControl(window.handle);
    if (notify) NotifyParent(window.handle, EN_CHANGE);
}

void Copy(Window& window, EditState& state) {
    size_t from = std::min(state.selStart, state.selEnd);
    size_t to = std::max(state.selStart, state.selEnd);
    // OpenClipboard stands last so that it isn't opened when there is nothing to copy; the early
    // return would otherwise leave it open. Password text is refused here, which covers both keys
    // and messages.
    if (to <= from || (window.style & ES_PASSWORD) != 0 || !OpenClipboard(window.handle)) {
        return;
    }
    EmptyClipboard();
    // One byte more for the terminating zero that CF_TEXT requires.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(to - from + 1));
    if (char* bytes = static_cast<char*>(GlobalLock(block))) {
        memcpy(bytes, window.text.data() + from, to - from);
        bytes[to - from] = '\0';
        GlobalUnlock(block);
        // The block is unlocked before it is handed over. From then on it belongs to the
        // clipboard, so it isn't freed here.
        SetClipboardData(CF_TEXT, block);
    }
    CloseClipboard();
}

void Paste(Window& window, EditState& state) {
    if (!OpenClipboard(window.handle)) {
        return;
    }
    HGLOBAL block = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
    std::string text;
    if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
        // The block's size bounds the search, in case the text has no terminating zero.
        size_t length = strnlen(bytes, GlobalSize(block));
        // A single-line control takes the first line: "ab\r\ncd" pastes "ab".
        for (size_t i = 0; i < length && bytes[i] != '\r' && bytes[i] != '\n'; ++i) {
            text += bytes[i];
        }
        GlobalUnlock(block);
    }
    // Closed before the replacement, whose notifications run the parent's code, which may want the
    // clipboard itself.
    CloseClipboard();
    ReplaceSelection(window, state, text, true);
}

// Finds the last character whose left edge is at or before x + 2. With 10-pixel characters and no
// scroll the edges are at 2, 12, 22, so x = 10 already picks offset 1 while x = 9 picks 0. A point
// left of the text gives the first visible character, one beyond it the text's end.
size_t OffsetAt(Window& window, EditState& state, int x) {
    EditDC edit(window.handle);
    std::string shown = ShownText(window);
    size_t best = state.scroll;
    for (size_t start : Boundaries(window.text)) {
        if (start < state.scroll) continue;
        if (kMargin + TextWidth(edit.dc, shown, state.scroll, start) <= x + 2) best = start;
    }
    return best;
}

// Moving without extend brings the anchor along and so drops the selection; with it the anchor
// stays and the range grows or shrinks.
void MoveCaret(Window& window, EditState& state, size_t to, bool extend) {
    state.selEnd = to;
    if (!extend) state.selStart = to;
    KeepCaretVisible(window, state);
    RedrawControl(window.handle);
}

}  // namespace

LRESULT EditProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return 0;
    }
    // Must precede the lookup below, so that the reference is to the fresh state.
    if (message == WM_NCCREATE) {
        Edits()[handle] = EditState{};  // a handle used before starts afresh
    }
    EditState& state = Edits()[handle];
    bool isReadOnly = (window->style & ES_READONLY) != 0;
    switch (message) {
    case WM_PAINT:
        PaintControl(handle, *window, Paint);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state.hasFocus = message == WM_SETFOCUS;
        RedrawControl(handle);
        NotifyParent(handle, message == WM_SETFOCUS ? EN_SETFOCUS : EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(handle);
        // With the capture, moves and the button's release still arrive when the pointer leaves
        // the control during a drag.
        SetCapture(handle);
        state.isSelecting = true;
        // The 16-bit cast keeps the sign: under capture a pointer left of the control gives a
        // negative x, such as 0xFFFB for -5.
        MoveCaret(*window, state, OffsetAt(*window, state, static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)))),
                  (wParam & MK_SHIFT) != 0);
        return 0;
    case WM_MOUSEMOVE:
        if (state.isSelecting) {
            MoveCaret(*window, state, OffsetAt(*window, state, static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)))), true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state.isSelecting) {
            state.isSelecting = false;
            ReleaseCapture();
        }
        return 0;
    case WM_CHAR: {
        unsigned char byte = static_cast<unsigned char>(wParam);
        // Comes before the other tests because the trail byte may itself look like a letter or a
        // lead byte. Both bytes go in with one call, so the limit keeps or drops them together.
        if (state.pendingLead >= 0) {
            std::string pair{static_cast<char>(state.pendingLead), static_cast<char>(byte)};
            // Cleared even when the control is read-only, or the next byte would be taken for a
            // trail.
            state.pendingLead = -1;
            if (!isReadOnly) ReplaceSelection(*window, state, pair, true);
            return 0;
        }
        if (IsLeadByte(byte)) {
            state.pendingLead = byte;
            return 0;
        }
        if (byte == 8) {
            if (!isReadOnly) {
                // With no selection, the anchor moves back one character, so that the replacement
                // deletes a whole character, one byte or two.
                if (state.selStart == state.selEnd) state.selStart = Step(window->text, state.selEnd, -1);
                ReplaceSelection(*window, state, "", true);
            }
        } else if (byte == 3) {
            Copy(*window, state);
        } else if (byte == 24) {
            Copy(*window, state);
            if (!isReadOnly) ReplaceSelection(*window, state, "", true);
        } else if (byte == 22) {
            if (!isReadOnly) Paste(*window, state);
        } else if (byte >= 0x20 && !isReadOnly) {
            char c = static_cast<char>(byte);
            // Changes ASCII letters only; double-byte characters were inserted above and don't
            // come here.
            if ((window->style & ES_UPPERCASE) != 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            if ((window->style & ES_LOWERCASE) != 0 && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            ReplaceSelection(*window, state, std::string(1, c), true);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        bool shift = GetKeyState(VK_SHIFT) < 0;
        switch (wParam) {
        case VK_LEFT: MoveCaret(*window, state, Step(window->text, state.selEnd, -1), shift); break;
        case VK_RIGHT: MoveCaret(*window, state, Step(window->text, state.selEnd, 1), shift); break;
        case VK_HOME: MoveCaret(*window, state, 0, shift); break;
        case VK_END: MoveCaret(*window, state, window->text.size(), shift); break;
        case VK_DELETE:
            if (!isReadOnly) {
                // Here the caret moves forward to form the selection; the replacement then puts it
                // back at the lower offset, where it was.
                if (state.selStart == state.selEnd) state.selEnd = Step(window->text, state.selEnd, 1);
                ReplaceSelection(*window, state, "", true);
            }
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_SETTEXT: {
        std::string text = lParam == 0 ? "" : reinterpret_cast<const char*>(lParam);
        if (text.size() > state.limit) text.resize(state.limit);
        window->text = text;
        // The old offsets could lie beyond the new text, so they go to 0 together with the scroll.
        state.selStart = state.selEnd = 0;
        state.scroll = 0;
        state.isModified = false;
        RedrawControl(handle);
        NotifyParent(handle, EN_CHANGE);
        return TRUE;
    }
    case WM_COPY:
        Copy(*window, state);
        return 0;
    case WM_CUT:
        Copy(*window, state);
        if (!isReadOnly) ReplaceSelection(*window, state, "", true);
        return 0;
    case WM_PASTE:
        if (!isReadOnly) Paste(*window, state);
        return 0;
    case WM_CLEAR:
        if (!isReadOnly) ReplaceSelection(*window, state, "", true);
        return 0;
    case WM_SETFONT:
        SetControlFont(handle, reinterpret_cast<HFONT>(wParam));
        if (lParam != 0) RedrawControl(handle);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    case EM_GETSEL:
        // Reported in ascending order, whichever end the caret is at.
        return MAKELONG(static_cast<WORD>(std::min(state.selStart, state.selEnd)),
                        static_cast<WORD>(std::max(state.selStart, state.selEnd)));
    case EM_SETSEL: {
        // Win16: LOWORD(lParam) the start, HIWORD the end; an end of -1 (0xFFFF) is the text's end.
        size_t size = window->text.size();
        size_t start = LOWORD(static_cast<uintptr_t>(lParam));
        size_t end = HIWORD(static_cast<uintptr_t>(lParam));
        state.selStart = std::min(start, size);
        // 0xFFFF is tested before clamping; the end becomes the caret, and KeepCaretVisible
        // scrolls to it.
        state.selEnd = end == 0xFFFF ? size : std::min(end, size);
        KeepCaretVisible(*window, state);
        RedrawControl(handle);
        return TRUE;
    }
    case EM_REPLACESEL:
        ReplaceSelection(*window, state, lParam == 0 ? "" : reinterpret_cast<const char*>(lParam), false);
        return 0;
    case EM_LIMITTEXT:
        // A lower limit doesn't cut text already present; it only restricts later insertions.
        state.limit = wParam == 0 ? kDefaultLimit : static_cast<size_t>(wParam);
        return 0;
    case EM_GETMODIFY:
        return state.isModified ? TRUE : FALSE;
    case EM_SETMODIFY:
        state.isModified = wParam != 0;
        return 0;
    case EM_LINELENGTH:
        return static_cast<LRESULT>(window->text.size());
    case WM_NCDESTROY:
        // Without this the map would keep an entry for each destroyed control.
        Edits().erase(handle);
        return 0;
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace user
