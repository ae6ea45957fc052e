// platform/user/module_resources.cpp: menus, accelerator tables and dialogs
// read from a module's resources.
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/global_memory.h"
#include "platform/kernel/resource.h"
#include "platform/user/dialog_internal.h"

namespace user {

std::vector<BYTE> ResourceBytes(HINSTANCE instance, LPCSTR name, LPCSTR type) {
    HRSRC found = FindResource(instance, name, type);
    if (found == nullptr) {
        return {};
    }
    DWORD size = SizeofResource(instance, found);
    HGLOBAL loaded = LoadResource(instance, found);
    const BYTE* data = static_cast<const BYTE*>(LockResource(loaded));
    std::vector<BYTE> bytes;
    if (data != nullptr && size > 0) {
        bytes.assign(data, data + size);
    }
    UnlockResource(loaded);
    FreeResource(loaded);
    return bytes;
}

uint32_t ReadLittleEndian(const BYTE* bytes, int count) {
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[i];
    return value;
}

namespace {

// A loaded accelerator table is a resource of its module: loading it again
// answers the same table, which lives as long as the process.
std::map<std::pair<HINSTANCE, std::string>, HACCEL>& LoadedAccelerators() {
    static std::map<std::pair<HINSTANCE, std::string>, HACCEL> tables;
    return tables;
}

std::string ResourceKey(LPCSTR name) {
    if (IS_INTRESOURCE(name)) {
        // Appended, not a literal plus a temporary: g++ -O3 warns falsely on that.
        std::string key(1, '#');
        key += std::to_string(reinterpret_cast<uintptr_t>(name));
        return key;
    }
    return name;
}

}  // namespace
}  // namespace user

HMENU LoadMenu(HINSTANCE instance, LPCSTR name) {
    std::vector<BYTE> bytes = user::ResourceBytes(instance, name, RT_MENU);
    return bytes.empty() ? nullptr : LoadMenuFromBytes(bytes.data(), bytes.size());
}

HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name) {
    auto key = std::make_pair(instance, user::ResourceKey(name));
    auto found = user::LoadedAccelerators().find(key);
    if (found != user::LoadedAccelerators().end()) return found->second;
    std::vector<BYTE> bytes = user::ResourceBytes(instance, name, RT_ACCELERATOR);
    if (bytes.empty()) {
        return nullptr;
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
    void* data = GlobalLock(block);
    if (data == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    memcpy(data, bytes.data(), bytes.size());
    GlobalUnlock(block);
    HACCEL table = AcceleratorsFromGlobal(block);
    if (table != nullptr) user::LoadedAccelerators()[key] = table;
    return table;
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    std::vector<BYTE> bytes = user::ResourceBytes(instance, name, RT_DIALOG);
    return bytes.empty() ? nullptr : CreateDialogIndirectParam(instance, bytes.data(), bytes.size(), owner, proc, param);
}

HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    return CreateDialogParam(instance, name, owner, proc, 0);
}

int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param) {
    std::vector<BYTE> bytes = user::ResourceBytes(instance, name, RT_DIALOG);
    return bytes.empty() ? -1 : DialogBoxIndirectParam(instance, bytes.data(), bytes.size(), owner, proc, param);
}

int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc) {
    return DialogBoxParam(instance, name, owner, proc, 0);
}
