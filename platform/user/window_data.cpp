// platform/user/window_data.cpp: a window's words and longs, its procedure,
// its text and its parent. Extra bytes are a program's own: a long written at
// an offset keeps its low 32 bits in the bytes (so a word read sees them)
// and its whole pointer-sized value beside them, which a later long read
// answers while the bytes still match.
#include <algorithm>
#include <cstring>

#include "platform/user/user_internal.h"

namespace user {
namespace {

// Callers test the range here before touching the bytes. The sign test comes first because a
// negative offset cast to size_t can wrap round: -4 plus a size of 4 would come to 0 and pass.
// With 8 extra bytes a long fits at offsets 0 to 4 and a word at 0 to 6.
bool ExtraFits(const Window& window, int offset, size_t size) {
    return offset >= 0 && static_cast<size_t>(offset) + size <= window.extraBytes.size();
}

// Needs an offset that ExtraFits accepted for 4 bytes. The top byte is made unsigned before its
// shift, since a value of 0x80 or more would otherwise run into the sign bit of an int.
uint32_t ReadLow32(const Window& window, int offset) {
    const uint8_t* bytes = window.extraBytes.data() + offset;
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
}

// Lowest byte first, the order ReadLow32 and the word functions expect: 0x12345678 at offset 0 is
// kept as 78 56 34 12, so the word at 0 reads 0x5678 and the word at 2 reads 0x1234.
void WriteLow32(Window& window, int offset, uint32_t value) {
    uint8_t* bytes = window.extraBytes.data() + offset;
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

}  // namespace

// Calls the procedure directly, not through the queue. A handler may destroy its window, so the
// reference can be dead on return; FindWindowRecord on a saved handle tells.
LRESULT SendTo(Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProc(window.proc, window.handle, message, wParam, lParam);
}

}  // namespace user

using user::FindWindowRecord;
using user::Window;

LRESULT CallWindowProc(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null or already freed handle answers 0 without the procedure being called.
    if (proc == nullptr || FindWindowRecord(window) == nullptr) {
        return 0;
    }
    return proc(window, message, wParam, lParam);
}

intptr_t GetWindowLong(HWND handle, int index) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return 0;
    }
    switch (index) {
    case GWL_WNDPROC:
        return reinterpret_cast<intptr_t>(window->proc);
    case GWL_STYLE:
        return static_cast<intptr_t>(window->style);
    case GWL_EXSTYLE:
        return static_cast<intptr_t>(window->exStyle);
    case GWL_ID:
        return window->id;
    default:
        break;
    }
    // Four bytes are enough although the answer may be pointer-sized, because the rest of the
    // value lives in wideLongs.
    if (!user::ExtraFits(*window, index, 4)) {
        return 0;
    }
    uint32_t low = user::ReadLow32(*window, index);
    auto wide = window->wideLongs.find(index);
    // A word written into these bytes makes the wide value stale. After 0x123456789 is stored at
    // 0, the low half is 0x23456789; a word 0 written at 0 turns it into 0x23450000, the two no
    // longer match, and the bytes alone are answered.
    if (wide != window->wideLongs.end() && static_cast<uint32_t>(wide->second) == low) {
        return wide->second;
    }
    // Sign-extended, so four bytes of 0xFF read as -1.
    return static_cast<int32_t>(low);
}

intptr_t SetWindowLong(HWND handle, int index, intptr_t value) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return 0;
    }
    // Read before any branch writes, so each successful path can answer the previous value.
    intptr_t old = GetWindowLong(handle, index);
    switch (index) {
    case GWL_WNDPROC:
        window->proc = reinterpret_cast<WNDPROC>(value);
        return old;
    case GWL_STYLE:
        // The kind of window and its visibility are not changed by a style write.
        window->style = (static_cast<DWORD>(value) & ~(WS_CHILD | WS_VISIBLE)) |
                        (window->style & (WS_CHILD | WS_VISIBLE));
        return old;
    case GWL_EXSTYLE:
        window->exStyle = static_cast<DWORD>(value);
        return old;
    case GWL_ID:
        // Ids are 16 bits wide: 0x12345 is kept as 0x2345, which GetWindowWord can answer whole.
        window->id = static_cast<UINT>(value & 0xFFFF);
        return old;
    default:
        break;
    }
    if (!user::ExtraFits(*window, index, 4)) {
        return 0;
    }
    user::WriteLow32(*window, index, static_cast<uint32_t>(value));
    window->wideLongs[index] = value;
    return old;
}

WORD GetWindowWord(HWND handle, int index) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return 0;
    }
    switch (index) {
    case GWW_HINSTANCE:
        return static_cast<WORD>(HandleIndex(window->instance));
    case GWW_HWNDPARENT:
        // GetParent answers the owner for a window without WS_CHILD.
        return static_cast<WORD>(HandleIndex(GetParent(handle)));
    case GWW_ID:
        return static_cast<WORD>(window->id);
    default:
        break;
    }
    if (!user::ExtraFits(*window, index, 2)) {
        return 0;
    }
    const uint8_t* bytes = window->extraBytes.data() + index;
    return static_cast<WORD>(bytes[0] | (bytes[1] << 8));
}

WORD SetWindowWord(HWND handle, int index, WORD value) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return 0;
    }
    WORD old = GetWindowWord(handle, index);
    // The id is the one named index that can be written as a word; the other negative ones fail
    // ExtraFits and answer 0.
    if (index == GWW_ID) {
        window->id = value;
        return old;
    }
    if (!user::ExtraFits(*window, index, 2)) {
        return 0;
    }
    uint8_t* bytes = window->extraBytes.data() + index;
    bytes[0] = LOBYTE(value);
    bytes[1] = HIBYTE(value);
    return old;
}

// A null text is sent as an empty string, so the procedure gets a readable pointer either way.
void SetWindowText(HWND window, LPCSTR text) {
    SendMessage(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text == nullptr ? "" : text));
}

int GetWindowText(HWND window, LPSTR buffer, int bufferSize) {
    if (buffer == nullptr || bufferSize <= 0) {
        return 0;
    }
    // Ended before the message goes out, so the buffer holds an empty string even when the window
    // does not exist or its procedure writes nothing.
    buffer[0] = '\0';
    return static_cast<int>(SendMessage(window, WM_GETTEXT, static_cast<WPARAM>(bufferSize),
                                        reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND window) {
    return static_cast<int>(SendMessage(window, WM_GETTEXTLENGTH, 0, 0));
}

// Only a child has an id here; for other windows CreateWindowEx takes the same argument as a menu.
int GetDlgCtrlID(HWND handle) {
    Window* window = FindWindowRecord(handle);
    return window == nullptr || (window->style & WS_CHILD) == 0 ? 0 : static_cast<int>(window->id);
}

HWND SetParent(HWND child, HWND newParent) {
    Window* window = FindWindowRecord(child);
    Window* parent = FindWindowRecord(newParent == nullptr ? GetDesktopWindow() : newParent);
    // A window may not move under itself or one of its descendants: the parent chain would become
    // a loop, and walks up it such as ClientOriginOnScreen would not end.
    if (window == nullptr || parent == nullptr || child == GetDesktopWindow() || parent == window ||
        IsChild(child, parent->handle)) {
        return nullptr;
    }
    HWND old = window->parent;
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    if (wasVisible) {
        ShowWindow(child, SW_HIDE);
    }
    // UnlinkFromParent finds the list through window->parent, so it must run before that field
    // changes, or the old parent would keep the handle. The rectangles are left alone: a window at
    // 10, 10 is now at 10, 10 in the new parent's client area.
    user::UnlinkFromParent(*window);
    window->parent = parent->handle;
    user::LinkIntoZOrder(*window, HWND_TOP);
    if (wasVisible) {
        ShowWindow(child, SW_SHOWNA);
    }
    return old;
}
