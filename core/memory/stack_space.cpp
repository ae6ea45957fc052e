// core/memory/stack_space.cpp: how much of the thread's stack is left, measured from
// the address of a local down to the low end of the stack.
#include <pthread.h>

#include <algorithm>
#include <climits>
#include <cstdint>

#include "core/memory/memory.h"

namespace {

// The lowest usable address of this thread's stack (above its guard area);
// 0 when the platform cannot tell.
uintptr_t StackLowEnd() {
    thread_local uintptr_t lowEnd = 0;
    thread_local bool isKnown = false;
    if (!isKnown) {
        isKnown = true;
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            void* base = nullptr;
            size_t size = 0;
            size_t guard = 0;
            if (pthread_attr_getstack(&attributes, &base, &size) == 0) {
                pthread_attr_getguardsize(&attributes, &guard);
                lowEnd = reinterpret_cast<uintptr_t>(base) + guard;
            }
            pthread_attr_destroy(&attributes);
        }
    }
    return lowEnd;
}

}  // namespace

int32_t StackBytesLeft() {
    uintptr_t lowEnd = StackLowEnd();
    volatile char here = 0;
    auto position = reinterpret_cast<uintptr_t>(&here);
    if (lowEnd == 0) return INT32_MAX;
    if (position <= lowEnd) return 0;
    return static_cast<int32_t>(std::min<uintptr_t>(position - lowEnd, INT32_MAX));
}

bool StackIsLow() { return StackBytesLeft() < kLowStackBytes; }
