// core/memory/out_of_memory.cpp: the end of the program when memory is exhausted in
// the fatal mode.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/memory/memory_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "platform/user/user.h"

namespace {

// Strings of the program's string table.
constexpr UINT kOutOfMemoryString = 12;
constexpr UINT kWarningCaptionString = 1014;
constexpr int kMessageBytes = 256;   // at most 255 characters and the ending 0
constexpr int kCaptionBytes = 80;

// Exit status of a player that ends this way, as every player shutdown does.
constexpr int kShutdownStatus = 255;

void (*gPlayerShutdown)() = nullptr;

}  // namespace

void SetPlayerShutdown(void (*shutdown)()) { gPlayerShutdown = shutdown; }

void OutOfMemoryShutdown(int32_t) {
    // A manager that could not start has no mode yet: the end is fatal.
    if (IsMemoryManagerStarted() && !Manager().fatalMode) return;
    HINSTANCE program = GetModuleHandle(nullptr);
    char message[kMessageBytes];
    char caption[kCaptionBytes];
    // A module without the program's string table (a test program) still
    // says what happened.
    if (LoadString(program, kOutOfMemoryString, message, kMessageBytes) == 0) {
        std::snprintf(message, sizeof message, "Quorvel is out of memory.\nQuit other applications and restart Quorvel.");
    }
    if (LoadString(program, kWarningCaptionString, caption, kCaptionBytes) == 0) {
        std::snprintf(caption, sizeof caption, "Quorvel");
    }
    // The terminal hears it too: a player run from a shell may have no screen.
    std::string text;
    if (!SjisToUtf8(message, text)) text = message;
    std::fprintf(stderr, "QRVPLAY: %s\n", text.c_str());
    MessageBox(nullptr, message, caption, MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    if (gPlayerShutdown != nullptr) gPlayerShutdown();
    std::exit(kShutdownStatus);
}
