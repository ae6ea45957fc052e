// tests/platform/resource/restest_fixture.h: the test library and a holder
// that frees it when a test ends.
#pragma once
#include <string>

#include "platform/kernel/module.h"

inline std::string RestestPath() { return std::string(QRV_BINARY_DIR) + "/tests/objects/RESTEST.KBX"; }

class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string& path) : handle_(LoadLibrary(path.c_str())) {}
    ~LoadedLibrary() { if (IsLoaded()) FreeLibrary(handle_); }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    HINSTANCE Handle() const { return handle_; }
    bool IsLoaded() const { return reinterpret_cast<uintptr_t>(handle_) > kLoadLastError; }

private:
    HINSTANCE handle_;
};
