// platform/user/clipboard.cpp: the clipboard's formats and their owner, and
// CF_TEXT exchanged with the desktop's clipboard where the backend has one.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/backend/backend.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// Keeps a single list of format and handle pairs that owns its handles, with at most one entry a
// format. Opening first takes in the desktop's text if it has changed; setting, getting and
// emptying need the clipboard open; closing sends CF_TEXT out if it was set meanwhile. The text
// last seen or given is remembered, so the program's own copy is not mistaken for another
// program's and does not wipe the formats set beside it.
constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kLastRegisteredFormat = 0xFFFF;

struct ClipboardState {
    std::vector<std::pair<UINT, HANDLE>> formats;  // in the order set
    // The index is the format's number, so names are only appended; EmptyClipboard leaves them
    // alone.
    std::vector<std::string> registeredNames;      // format kFirstRegisteredFormat + index
    HWND openedBy = nullptr;
    // Kept apart from openedBy, since a null owner can open the clipboard too.
    bool isOpen = false;
    HWND owner = nullptr;
    bool isTextSetWhileOpen = false;
    std::string desktopText;  // UTF-8: the desktop's text as last seen or given
};

ClipboardState& Clipboard() {
    static ClipboardState state;
    return state;
}

// The way of freeing must fit the format: GDI objects for bitmaps and palettes, global memory for
// the rest. Null entries occur because SetClipboardData stores a null handle as given.
void FreeData(UINT format, HANDLE data) {
    if (data == nullptr) {
        return;
    }
    if (format == CF_BITMAP || format == CF_PALETTE) {
        DeleteObject(static_cast<HGDIOBJ>(data));
    } else {
        GlobalFree(static_cast<HGLOBAL>(data));
    }
}

HANDLE FindFormat(UINT format) {
    for (auto& entry : Clipboard().formats) {
        if (entry.first == format) {
            return entry.second;
        }
    }
    return nullptr;
}

// Another program's copy on the desktop replaces what the clipboard held,
// as Windows' clipboard changes hands: its text arrives as CF_TEXT,
// Shift-JIS with CR LF line ends. Text that Shift-JIS cannot hold is left.
void TakeDesktopText() {
    ClipboardState& state = Clipboard();
    std::string utf8;
    if (!backend::CurrentBackend().GetDesktopClipboardText(utf8) || utf8 == state.desktopText) {
        return;
    }
    // Noted before the conversion, so that text Shift-JIS cannot hold is not tried again at each
    // call.
    state.desktopText = utf8;
    std::string withReturns;
    for (char c : utf8) {
        if (c == '\n') withReturns += '\r';
        withReturns += c;
    }
    std::string sjis;
    if (!Utf8ToSjis(withReturns, sjis)) {
        return;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(sjis.size() + 1));
    char* bytes = static_cast<char*>(GlobalLock(block));
    if (bytes == nullptr) {
        GlobalFree(block);
        return;
    }
    memcpy(bytes, sjis.c_str(), sjis.size() + 1);
    GlobalUnlock(block);
    // The old data goes only once the new block is filled, so a failed conversion or lock leaves
    // the clipboard as it was.
    for (auto& [format, data] : state.formats) {
        FreeData(format, data);
    }
    state.formats.assign(1, {CF_TEXT, block});
    // The text came from outside, so the next EmptyClipboard has no window to send
    // WM_DESTROYCLIPBOARD to.
    state.owner = nullptr;
}

// The program's CF_TEXT goes to the desktop when the clipboard closes.
void GiveDesktopText() {
    ClipboardState& state = Clipboard();
    HGLOBAL block = static_cast<HGLOBAL>(FindFormat(CF_TEXT));
    const char* bytes = static_cast<const char*>(GlobalLock(block));
    if (bytes == nullptr) {
        return;
    }
    // The text ends at its NUL or at the block's end, whichever comes first; a block is often
    // larger than its text.
    std::string sjis(bytes, strnlen(bytes, GlobalSize(block)));
    GlobalUnlock(block);
    std::string utf8;
    if (!SjisToUtf8(sjis, utf8)) {
        return;
    }
    std::string lines;
    for (size_t i = 0; i < utf8.size(); ++i) {
        // Drops a CR only when an LF follows: CR LF becomes LF, while a lone CR stays.
        if (!(utf8[i] == '\r' && i + 1 < utf8.size() && utf8[i + 1] == '\n')) lines += utf8[i];
    }
    state.desktopText = lines;
    backend::CurrentBackend().SetDesktopClipboardText(lines);
}

}  // namespace

// Resets everything, registered names and the open flag included, and frees the data without
// telling the owner.
void ForgetClipboard() {
    ClipboardState& state = Clipboard();
    for (auto& [format, data] : state.formats) {
        FreeData(format, data);
    }
    state = ClipboardState{};
}

}  // namespace user

BOOL OpenClipboard(HWND owner) {
    user::ClipboardState& state = user::Clipboard();
    if (state.isOpen) {
        return FALSE;
    }
    // Comes before the clipboard counts as open, so the contents are settled for the whole time
    // the caller has it.
    user::TakeDesktopText();
    state.isOpen = true;
    state.openedBy = owner;
    state.isTextSetWhileOpen = false;
    return TRUE;
}

BOOL CloseClipboard() {
    user::ClipboardState& state = user::Clipboard();
    if (!state.isOpen) {
        return FALSE;
    }
    state.isOpen = false;
    state.openedBy = nullptr;
    // Closing after only reading leaves the desktop's clipboard untouched.
    if (state.isTextSetWhileOpen) {
        user::GiveDesktopText();
    }
    return TRUE;
}

BOOL EmptyClipboard() {
    user::ClipboardState& state = user::Clipboard();
    if (!state.isOpen) {
        return FALSE;
    }
    // The owner hears this while its data still exists, so it comes before the freeing.
    if (state.owner != nullptr && IsWindow(state.owner)) {
        SendMessage(state.owner, WM_DESTROYCLIPBOARD, 0, 0);
    }
    for (auto& [format, data] : state.formats) {
        user::FreeData(format, data);
    }
    state.formats.clear();
    // An opener that passed null leaves the clipboard without an owner.
    state.owner = state.openedBy;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    user::ClipboardState& state = user::Clipboard();
    if (!state.isOpen || format == 0) {
        return nullptr;
    }
    if (format == CF_TEXT) {
        state.isTextSetWhileOpen = true;
    }
    for (auto& entry : state.formats) {
        if (entry.first == format) {
            // Setting the same handle again must not free it, as it stays in use. A replaced
            // format also keeps its place in the enumeration order.
            if (entry.second != data) {
                user::FreeData(format, entry.second);
            }
            entry.second = data;
            return data;
        }
    }
    state.formats.emplace_back(format, data);
    return data;
}

HANDLE GetClipboardData(UINT format) {
    user::ClipboardState& state = user::Clipboard();
    if (!state.isOpen) {
        return nullptr;
    }
    for (auto& entry : state.formats) {
        if (entry.first == format) {
            return entry.second;
        }
    }
    return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    // Skipped while open, because taking new text frees the handles GetClipboardData may have
    // given out.
    if (!user::Clipboard().isOpen) {
        user::TakeDesktopText();
    }
    for (auto& entry : user::Clipboard().formats) {
        if (entry.first == format && entry.second != nullptr) {
            return TRUE;
        }
    }
    return FALSE;
}

UINT EnumClipboardFormats(UINT format) {
    user::ClipboardState& state = user::Clipboard();
    if (!state.isOpen) {
        return 0;
    }
    auto& formats = state.formats;
    if (format == 0) {
        return formats.empty() ? 0 : formats.front().first;
    }
    // With CF_TEXT and CF_DIB held, 0 gives 1, 1 gives 8 and 8 gives 0. A format not in the list
    // also ends the walk.
    for (size_t i = 0; i + 1 < formats.size(); ++i) {
        if (formats[i].first == format) {
            return formats[i + 1].first;
        }
    }
    return 0;
}

int CountClipboardFormats() {
    return static_cast<int>(user::Clipboard().formats.size());
}

UINT RegisterClipboardFormat(LPCSTR name) {
    if (name == nullptr || name[0] == '\0') {
        return 0;
    }
    auto& names = user::Clipboard().registeredNames;
    for (size_t i = 0; i < names.size(); ++i) {
        if (strcasecmp(names[i].c_str(), name) == 0) {
            return user::kFirstRegisteredFormat + static_cast<UINT>(i);
        }
    }
    // 0xFFFF - 0xC000 is 0x3FFF, so 0x4000 names fit and the last gets 0xFFFF.
    if (names.size() > user::kLastRegisteredFormat - user::kFirstRegisteredFormat) {
        return 0;
    }
    names.emplace_back(name);
    return user::kFirstRegisteredFormat + static_cast<UINT>(names.size() - 1);
}

int GetClipboardFormatName(UINT format, LPSTR buffer, int bufferSize) {
    auto& names = user::Clipboard().registeredNames;
    if (format < user::kFirstRegisteredFormat || format - user::kFirstRegisteredFormat >= names.size() ||
        buffer == nullptr || bufferSize <= 0) {
        return 0;
    }
    const std::string& name = names[format - user::kFirstRegisteredFormat];
    // One byte is kept for the NUL: a buffer of 5 takes four characters of a longer name and
    // answers 4.
    size_t length = std::min(name.size(), static_cast<size_t>(bufferSize - 1));
    memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

HWND GetClipboardOwner() {
    // The stored owner may have been destroyed since, so it is checked at each call.
    HWND owner = user::Clipboard().owner;
    return IsWindow(owner) ? owner : nullptr;
}

// Null means either closed or opened without a window.
HWND GetOpenClipboardWindow() {
    return user::Clipboard().isOpen ? user::Clipboard().openedBy : nullptr;
}
