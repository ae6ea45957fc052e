// core/byte_order.h: big-endian numbers at a raw address. Stack files, part
// records, resource forks and the stored data of every object class keep
// their numbers most significant byte first; the processor does not.
// Callers check the address against their buffer's end first.
#pragma once
#include <cstdint>

// Reads and writes.
uint16_t ReadBe16(const uint8_t* address);
uint32_t ReadBe32(const uint8_t* address);
// The few little-endian words of stack part records.
uint32_t ReadLe32(const uint8_t* address);
void WriteBe16(uint8_t* address, uint16_t value);
void WriteBe32(uint8_t* address, uint32_t value);
// Stores a little-endian 32-bit value given as its two halves.
void WriteLe32Halves(uint8_t* address, uint16_t lowHalf, uint16_t highHalf);

// Read, add, write back; each answers the sum.
uint32_t AddToBe32(uint8_t* address, uint32_t delta);
uint16_t AddToBe16(uint8_t* address, uint16_t delta);
// Four big-endian 16-bit values at address, +2, +4, +6 into out; answers the last.
uint16_t ReadBeRect(const uint8_t* address, uint16_t out[4]);

// In-place conversion of stored values to native order; each answers the
// (first) native value.
uint16_t SwapBe16InPlace(uint8_t* address);
uint32_t SwapBe32InPlace(uint8_t* address);
// A point is two 16-bit fields; the second is swapped first.
uint16_t SwapBePointInPlace(uint8_t* address);
// A rectangle is two points.
uint16_t SwapBeRectInPlace(uint8_t* address);
