// platform/user/window_class.cpp: the class table. A program's class is
// found by name and instance; the system classes (BUTTON, LISTBOX ...) by
// name alone. Atoms count up from 0xC000 as Windows' string atoms do.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/user/user_internal.h"

namespace user {
namespace {

// Keeps one list of class records and answers the register, look-up and class-data calls from it.
// RegisterClass copies the caller's structure and strings into a heap record. Windows point
// straight at that record, so calls that take a window handle reach the class through the window,
// not by name, and a change made through one window shows through the class's other windows too.
// Records must outlive their windows: UnregisterClass refuses while one is left, and
// ResetUserState forgets the windows before the classes.
constexpr ATOM kFirstClassAtom = 0xC000;

struct ClassTable {
    // Held by pointer so that a record keeps its address when the vector grows:
    // Window::windowClass and the string pointers inside info depend on that.
    std::vector<std::unique_ptr<WindowClass>> classes;
    ATOM nextAtom = kFirstClassAtom;
};

ClassTable& Classes() {
    static ClassTable table;
    return table;
}

bool NameMatches(const WindowClass& windowClass, LPCSTR className) {
    // A class may be named by its atom, passed as a small integer in the pointer. That test must
    // come first, since such a value can't be read as a string.
    if (IS_INTRESOURCE(className)) {
        return windowClass.atom == reinterpret_cast<uintptr_t>(className);
    }
    return strcasecmp(windowClass.name.c_str(), className) == 0;
}

// Class extra bytes hold 16-bit words and pointer-sized longs alike; a long
// is kept whole in the first sizeof(intptr_t) bytes when they fit.
bool ExtraFits(const std::vector<uint8_t>& bytes, int offset, size_t size) {
    // The sign is tested before the cast, which would turn a negative offset into a huge one. With
    // 8 extra bytes, an 8-byte value fits at offset 0 but not at 4, as 4 + 8 is 12.
    return offset >= 0 && static_cast<size_t>(offset) + size <= bytes.size();
}

}  // namespace

// Null when nothing matches. A null instance accepts a program class of whichever instance comes
// first in the table.
WindowClass* FindClass(LPCSTR className, HINSTANCE instance) {
    if (className == nullptr) {
        return nullptr;
    }
    WindowClass* systemMatch = nullptr;
    for (auto& entry : Classes().classes) {
        if (!NameMatches(*entry, className)) {
            continue;
        }
        if (entry->isSystem || (entry->info.style & CS_GLOBALCLASS) != 0) {
            // Remembered, not returned, so that a program's own class of the same name wins even
            // when it stands later in the table.
            systemMatch = entry.get();
        } else if (entry->info.hInstance == instance || instance == nullptr) {
            return entry.get();
        }
    }
    return systemMatch;
}

void ForgetAllClasses() {
    Classes().classes.clear();
    Classes().nextAtom = kFirstClassAtom;
}

ATOM RegisterSystemClass(const WNDCLASS& info) {
    ATOM atom = ::RegisterClass(&info);
    if (atom != 0) {
        // RegisterClass appends its record at the end, so back() is the class just made.
        Classes().classes.back()->isSystem = true;
    }
    return atom;
}

}  // namespace user

using user::WindowClass;

ATOM RegisterClass(const WNDCLASS* windowClass) {
    // An integer can't serve as the name of a new class, because the name is copied as a string
    // below. A negative cbClsExtra would become an enormous size in the assign call.
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || IS_INTRESOURCE(windowClass->lpszClassName) ||
        windowClass->cbClsExtra < 0 || windowClass->cbWndExtra < 0) {
        return 0;
    }
    auto& table = user::Classes();
    for (auto& entry : table.classes) {
        // Two instances may each register the same name, but neither may reuse a system class's
        // name.
        if (strcasecmp(entry->name.c_str(), windowClass->lpszClassName) == 0 &&
            (entry->info.hInstance == windowClass->hInstance || entry->isSystem)) {
            return 0;
        }
    }
    auto record = std::make_unique<WindowClass>();
    // Taken only after the checks, so a refused registration uses up no atom.
    record->atom = table.nextAtom++;
    record->name = windowClass->lpszClassName;
    record->info = *windowClass;
    if (windowClass->lpszMenuName != nullptr && IS_INTRESOURCE(windowClass->lpszMenuName)) {
        // info.lpszMenuName keeps the integer as well, copied with the rest of the structure.
        record->menuId = reinterpret_cast<uintptr_t>(windowClass->lpszMenuName);
    } else if (windowClass->lpszMenuName != nullptr) {
        record->menuName = windowClass->lpszMenuName;
        // Points info at the record's own copy, so the caller may free its strings after the call.
        record->info.lpszMenuName = record->menuName.c_str();
    }
    record->info.lpszClassName = record->name.c_str();
    record->extraBytes.assign(static_cast<size_t>(windowClass->cbClsExtra), 0);
    ATOM atom = record->atom;
    table.classes.push_back(std::move(record));
    return atom;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE instance) {
    auto& classes = user::Classes().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        WindowClass& entry = **it;
        // The instance must match exactly here; null is no wildcard as it is in FindClass.
        if (entry.isSystem || !user::NameMatches(entry, className) ||
            entry.info.hInstance != instance) {
            continue;
        }
        // A class still used by a window stays.
        for (user::Window* window : user::AllWindows()) {
            if (window->windowClass == &entry) {
                return FALSE;
            }
        }
        // Frees the record and invalidates the iterator, so the loop must not go on.
        classes.erase(it);
        return TRUE;
    }
    return FALSE;
}

// The name and menu strings in the result still belong to the class record and last only as long
// as it does.
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* windowClass) {
    WindowClass* entry = user::FindClass(className, instance);
    if (entry == nullptr || windowClass == nullptr) {
        return FALSE;
    }
    *windowClass = entry->info;
    return TRUE;
}

int GetClassName(HWND window, LPSTR buffer, int bufferSize) {
    user::Window* record = user::FindWindowRecord(window);
    if (record == nullptr || buffer == nullptr || bufferSize <= 0) {
        return 0;
    }
    // One byte is kept for the terminator: "BUTTON" into a buffer of 5 gives "BUTT" and returns 4.
    size_t length = std::min(record->windowClass->name.size(), static_cast<size_t>(bufferSize - 1));
    memcpy(buffer, record->windowClass->name.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

intptr_t GetClassLong(HWND window, int index) {
    user::Window* record = user::FindWindowRecord(window);
    if (record == nullptr) {
        return 0;
    }
    WindowClass& entry = *record->windowClass;
    switch (index) {
    case GCL_WNDPROC:
        return reinterpret_cast<intptr_t>(entry.info.lpfnWndProc);
    case GCW_HBRBACKGROUND:
        return reinterpret_cast<intptr_t>(entry.info.hbrBackground);
    case GCW_HCURSOR:
        return reinterpret_cast<intptr_t>(entry.info.hCursor);
    case GCW_HICON:
        return reinterpret_cast<intptr_t>(entry.info.hIcon);
    case GCW_HMODULE:
        return reinterpret_cast<intptr_t>(entry.info.hInstance);
    case GCW_CBWNDEXTRA:
        return entry.info.cbWndExtra;
    case GCW_CBCLSEXTRA:
        return entry.info.cbClsExtra;
    case GCW_STYLE:
        return entry.info.style;
    default:
        // Other indexes are byte offsets into the class's extra bytes; a negative or too large one
        // reads as 0.
        if (!user::ExtraFits(entry.extraBytes, index, sizeof(intptr_t))) {
            return 0;
        }
        intptr_t value = 0;
        // memcpy, because the offset need not be aligned for an intptr_t.
        memcpy(&value, entry.extraBytes.data() + index, sizeof value);
        return value;
    }
}

intptr_t SetClassLong(HWND window, int index, intptr_t value) {
    user::Window* record = user::FindWindowRecord(window);
    if (record == nullptr) {
        return 0;
    }
    // Read before the switch overwrites it, as the old value is the result.
    intptr_t old = GetClassLong(window, index);
    WindowClass& entry = *record->windowClass;
    switch (index) {
    case GCL_WNDPROC:
        // Changes the class record only; the proc field of existing windows is left alone.
        entry.info.lpfnWndProc = reinterpret_cast<WNDPROC>(value);
        break;
    case GCW_HBRBACKGROUND:
        entry.info.hbrBackground = reinterpret_cast<HBRUSH>(value);
        break;
    case GCW_HCURSOR:
        entry.info.hCursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCW_HICON:
        entry.info.hIcon = reinterpret_cast<HICON>(value);
        break;
    case GCW_STYLE:
        entry.info.style = static_cast<UINT>(value);
        break;
    default:
        // An index without a case above is taken as an offset, so a negative one fails here and
        // changes nothing.
        if (!user::ExtraFits(entry.extraBytes, index, sizeof(intptr_t))) {
            return 0;
        }
        memcpy(entry.extraBytes.data() + index, &value, sizeof value);
        break;
    }
    return old;
}

WORD GetClassWord(HWND window, int index) {
    user::Window* record = user::FindWindowRecord(window);
    if (record == nullptr) {
        return 0;
    }
    if (index < 0) {
        // Named fields come from GetClassLong, cut to their low 16 bits.
        return static_cast<WORD>(GetClassLong(window, index));
    }
    if (!user::ExtraFits(record->windowClass->extraBytes, index, 2)) {
        return 0;
    }
    const uint8_t* bytes = record->windowClass->extraBytes.data() + index;
    // Low byte first: 0x34 then 0x12 reads as 0x1234. SetClassWord must store in the same order.
    return static_cast<WORD>(bytes[0] | (bytes[1] << 8));
}

WORD SetClassWord(HWND window, int index, WORD value) {
    user::Window* record = user::FindWindowRecord(window);
    if (record == nullptr) {
        return 0;
    }
    WORD old = GetClassWord(window, index);
    if (index < 0) {
        SetClassLong(window, index, value);
        return old;
    }
    // A word needs just two bytes, so with 4 extra bytes offset 2 is the last that fits.
    if (!user::ExtraFits(record->windowClass->extraBytes, index, 2)) {
        return 0;
    }
    uint8_t* bytes = record->windowClass->extraBytes.data() + index;
    bytes[0] = LOBYTE(value);
    bytes[1] = HIBYTE(value);
    return old;
}
