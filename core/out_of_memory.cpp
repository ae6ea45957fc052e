// core/out_of_memory.cpp: the end of the program when memory is exhausted in
// the fatal mode.
#include <cstdio>
#include <cstdlib>

#include "core/memory_internal.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"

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
    if (!Manager().fatalMode) return;
    HINSTANCE program = GetModuleHandle(nullptr);
    char message[kMessageBytes];
    char caption[kCaptionBytes];
    // FIXME: the program's string table arrives with its resources; until
    // then the message and its caption fall back to fixed English lines.
    if (LoadString(program, kOutOfMemoryString, message, kMessageBytes) == 0) {
        std::snprintf(message, sizeof message, "Quorvel is out of memory.\nQuit other applications and restart Quorvel.");
    }
    if (LoadString(program, kWarningCaptionString, caption, kCaptionBytes) == 0) {
        std::snprintf(caption, sizeof caption, "Quorvel");
    }
    // FIXME: USER's MessageBox has not landed; until it does the message goes
    // to the standard error stream.
    std::fprintf(stderr, "%s: %s\n", caption, message);
    if (gPlayerShutdown != nullptr) gPlayerShutdown();
    std::exit(kShutdownStatus);
}
