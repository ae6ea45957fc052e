// plugins/common/host_handles.h: a library's blocks through the host's
// memory calls. A null handle has no bytes and a size of 0.
#pragma once
#include <cstdint>

namespace host_handles {

uint8_t* HandleBytes(intptr_t handle);
int32_t HandleSize(intptr_t object, intptr_t handle);
// 0 for a negative size, or when the host has no room.
intptr_t NewHandle(intptr_t object, int32_t size);
// Grows the block to end bytes at least; false when it cannot.
bool ReserveBlock(intptr_t object, intptr_t block, int64_t end);

}  // namespace host_handles
