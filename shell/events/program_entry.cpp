// shell/events/program_entry.cpp: the command line's launch option, the hosted
// state it sets, the first stack and the quit request.
#include "shell/events/program_entry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "graphics/graphics.h"
#include "platform/user/user.h"
#include "shell/dialogs/dialogs.h"
#include "shell/events/dispatch.h"
#include "shell/events/events.h"
#include "shell/windows/frame_window.h"
#include "shell/menus/menus.h"
#include "shell/dialogs/modal_loops.h"
#include "shell/windows/windows.h"

namespace {
intptr_t launchValue = 0;
HWND pendingHostWindow = nullptr;
HINSTANCE programInstance = nullptr;
bool isQuitRequested = false;

constexpr char kLaunchOption[] = "-npp ";
constexpr size_t kLaunchOptionLength = sizeof kLaunchOption - 1;
// Item 36 of the start-up string list: no stack to run, the player ends.
constexpr int32_t kStartupStringList = 1;
constexpr int32_t kNoStackStartedItem = 36;

}  // namespace

HINSTANCE ProgramInstance() { return programInstance; }
void SetProgramInstance(HINSTANCE instance) { programInstance = instance; }

void SetLaunchValue(intptr_t value) { launchValue = value; }
intptr_t GetLaunchValue() { return launchValue; }
bool IsPluginMode() { return launchValue != 0; }

// The number is an opaque window id from the host, never an address to
// follow: a value that names no window leaves the player unhosted.
HWND HostWindowFromLaunchValue() {
    if (launchValue == 0) return nullptr;
    HWND window = HandleFromIndex<HWND>(static_cast<uintptr_t>(launchValue));
    return IsWindow(window) ? window : nullptr;
}

void SetPendingHostWindow(HWND window) { pendingHostWindow = window; }

HWND TakePendingHostWindow(bool clear) {
    HWND window = pendingHostWindow;
    if (clear) pendingHostWindow = nullptr;
    return window;
}

bool ScanLaunchOption(const char* commandLine) {
    const char* at = commandLine;
    while (*at != '\0') {
        at = std::strchr(at, '-');
        if (at == nullptr) return false;
        // strncmp stops at the terminator, so a short tail never matches.
        if (std::strncmp(at, kLaunchOption, kLaunchOptionLength) != 0) {
            ++at;
            continue;
        }
        at += kLaunchOptionLength;
        // Digits past 32 bits would wrap onto some other window's id: such a
        // number names no window.
        uint64_t number = 0;
        for (; *at >= '0' && *at <= '9'; ++at) {
            if (number <= UINT32_MAX) number = number * 10 + static_cast<uint64_t>(*at - '0');
        }
        SetLaunchValue(number <= UINT32_MAX ? static_cast<intptr_t>(number) : 0);
        return true;
    }
    return false;
}

void ClearQuitRequest() { isQuitRequested = false; }

// The player quits whatever a handler of "quit" answers. The request is
// marked first, so that what the handler does cannot ask a second time.
void RequestQuit() {
    if (isQuitRequested) return;
    isQuitRequested = true;
    SendQuitToCard();
    if (IsPluginMode()) {
        StopMainLoop();
    } else {
        PostQuitMessage(0);
    }
}

bool OpenFirstStack() {
    const bool hasSystemStack = HasSystemStack(0);
    if (hasSystemStack) UseSystemStack();
    if (IsPluginMode()) return true;
    // No system stack: the player ends without a word.
    if (!hasSystemStack) return false;
    OpenCommandLineStack();
    if (StartupWasSent()) return true;
    std::fprintf(stderr, "QRVPLAY: no stack was started; the player ends\n");
    PascalString text{};
    CopyPascal(IndexedStringStatic(kNoStackStartedItem << 16 | kStartupStringList), text, kPascalMaximum);
    const auto* empty = reinterpret_cast<const uint8_t*>("");
    ShowLargeErrorAlert(text, empty, empty, empty);
    return false;
}
