// core/out_of_memory.cpp: the end of the program when memory is exhausted in
// the fatal mode.
#include <cstdio>
#include <cstdlib>

#include "core/memory_internal.h"

namespace {

// Exit status of a player that ends this way, as every player shutdown does.
constexpr int kShutdownStatus = 255;

void (*gPlayerShutdown)() = nullptr;

}  // namespace

void SetPlayerShutdown(void (*shutdown)()) { gPlayerShutdown = shutdown; }

void OutOfMemoryShutdown(int32_t) {
    if (!Manager().fatalMode) return;
    // FIXME: the platform's USER layer (MessageBox, LoadString) has not landed;
    // until it does the message goes to the standard error stream.
    std::fputs("Quorvel is out of memory. Quit other applications and restart Quorvel.\n", stderr);
    if (gPlayerShutdown != nullptr) gPlayerShutdown();
    std::exit(kShutdownStatus);
}
