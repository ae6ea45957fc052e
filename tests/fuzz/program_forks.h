// tests/fuzz/program_forks.h: the fuzz program's own resource directory.
// Its entries are the Macintosh forks of the type slots (type 9999, ids 1
// to 10), which a target points at the bytes the resource manager is to
// read, and a few Windows resources; the platform copies them when they
// are loaded.
#pragma once
#include <cstdint>
#include <vector>

// size 0 takes the slot's fork away. The bytes must outlive the next
// InitResourceManager.
void SetProgramFork(int16_t slot, const uint8_t* bytes, uint32_t size);
void ClearProgramForks();

// A well-formed fork of one resource of the type, id 128 unless given,
// named "Fuzz", holding data.
constexpr int16_t kForkOfOneId = 128;
std::vector<uint8_t> ForkOfOne(uint32_t type, const uint8_t* data, uint32_t size, int16_t id = kForkOfOneId);

// Windows resources of the program beside the forks (RT_GROUP_ICON and
// RT_ICON, say): entry 0 to kProgramResourceEntries - 1 holds the resource
// of typeId and nameId; size 0 takes it away. The bytes must outlive their
// next load.
constexpr int kProgramResourceEntries = 4;
void SetProgramResource(int entry, uint16_t typeId, uint16_t nameId, const uint8_t* bytes, uint32_t size);
