// platform/user/clipboard.cpp: the clipboard's formats and their owner.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/kernel/global_memory.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

constexpr UINT kFirstRegisteredFormat = 0xC000;
constexpr UINT kLastRegisteredFormat = 0xFFFF;

struct ClipboardState {
    std::vector<std::pair<UINT, HANDLE>> formats;  // in the order set
    std::vector<std::string> registeredNames;      // format kFirstRegisteredFormat + index
    HWND openedBy = nullptr;
    bool isOpen = false;
    HWND owner = nullptr;
};

ClipboardState& Clipboard() {
    static ClipboardState state;
    return state;
}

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

}  // namespace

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
    state.isOpen = true;
    state.openedBy = owner;
    return TRUE;
}

BOOL CloseClipboard() {
    user::ClipboardState& state = user::Clipboard();
    if (!state.isOpen) {
        return FALSE;
    }
    state.isOpen = false;
    state.openedBy = nullptr;
    return TRUE;
}

BOOL EmptyClipboard() {
    user::ClipboardState& state = user::Clipboard();
    if (!state.isOpen) {
        return FALSE;
    }
    if (state.owner != nullptr && IsWindow(state.owner)) {
        SendMessage(state.owner, WM_DESTROYCLIPBOARD, 0, 0);
    }
    for (auto& [format, data] : state.formats) {
        user::FreeData(format, data);
    }
    state.formats.clear();
    state.owner = state.openedBy;
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
    user::ClipboardState& state = user::Clipboard();
    if (!state.isOpen || format == 0) {
        return nullptr;
    }
    for (auto& entry : state.formats) {
        if (entry.first == format) {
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
    size_t length = std::min(name.size(), static_cast<size_t>(bufferSize - 1));
    memcpy(buffer, name.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

HWND GetClipboardOwner() {
    HWND owner = user::Clipboard().owner;
    return IsWindow(owner) ? owner : nullptr;
}

HWND GetOpenClipboardWindow() {
    return user::Clipboard().isOpen ? user::Clipboard().openedBy : nullptr;
}
