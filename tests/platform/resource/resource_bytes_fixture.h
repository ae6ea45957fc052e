// tests/platform/resource/resource_bytes_fixture.h: a module's resources as
// byte vectors, through the Windows calls, and byte literals for expected
// forms.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/kernel/resource.h"

using Bytes = std::vector<uint8_t>;

// The resource's bytes; empty (and a failure) when it cannot be had.
Bytes ResourceBytes(HINSTANCE module, LPCSTR name, LPCSTR type);

// Byte-building helpers for expected data.
Bytes operator+(Bytes a, const Bytes& b);
Bytes Text(const std::string& bytes);             // the bytes of a literal
Bytes Be16(uint16_t value);
Bytes Be32(uint32_t value);
Bytes Le16(uint16_t value);
Bytes Le32(uint32_t value);
Bytes Repeat(const Bytes& bytes, int times);
std::string Hex(const Bytes& bytes);
