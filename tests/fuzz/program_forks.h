// tests/fuzz/program_forks.h: the fuzz program's own resource directory.
// Its entries are the Macintosh forks of the type slots (type 9999, ids 1
// to 10), which a target points at the bytes the resource manager is to
// read; the platform copies them when the manager loads a fork.
#pragma once
#include <cstdint>
#include <vector>

// size 0 takes the slot's fork away. The bytes must outlive the next
// InitResourceManager.
void SetProgramFork(int16_t slot, const uint8_t* bytes, uint32_t size);
void ClearProgramForks();

// A well-formed fork of one resource of the type, id 128, named "Fuzz",
// holding data.
std::vector<uint8_t> ForkOfOne(uint32_t type, const uint8_t* data, uint32_t size);
constexpr int16_t kForkOfOneId = 128;
