// plugins/common/host_handles.cpp: the host's memory calls for a library's
// blocks.
#include "plugins/common/host_handles.h"

#include "plugins/common/plugin_support.h"

namespace host_handles {

// A handle is the address of a pointer to the bytes, so the result goes stale once the block
// moves.
uint8_t* HandleBytes(intptr_t handle) { return handle == 0 ? nullptr : *reinterpret_cast<uint8_t**>(handle); }

int32_t HandleSize(intptr_t object, intptr_t handle) {
    if (handle == 0) return 0;
    return static_cast<int32_t>(PluginCall(object, kHostHandleSize, handle));
}

intptr_t NewHandle(intptr_t object, int32_t size) {
    if (size < 0) return 0;
    return PluginCall(object, kHostAllocateHandle, size);
}

bool ReserveBlock(intptr_t object, intptr_t block, int64_t end) {
    if (block == 0 || end < 0 || end > INT32_MAX) return false;
    // A block that is already long enough is left alone, never shortened.
    if (HandleSize(object, block) >= end) return true;
    // The narrowing loses nothing after the range check above. The host answers 0 for success
    // here.
    return PluginCall(object, kHostResizeHandle, block, static_cast<int32_t>(end)) == 0;
}

}  // namespace host_handles
