// tests/platform/resource/resource_bytes_fixture.cpp: see the header.
#include "tests/platform/resource/resource_bytes_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>

// Fetches a resource as a byte vector through the find, load, lock and free calls, and builds the
// expected bytes to compare it with. A resource that cannot be had is reported as a test failure
// and answered as an empty vector, so callers go on.
Bytes ResourceBytes(HINSTANCE module, LPCSTR name, LPCSTR type)
{
    HRSRC found = FindResource(module, name, type);
    if (found == nullptr) {
        ADD_FAILURE() << "resource not found";
        return {};
    }
    HGLOBAL loaded = LoadResource(module, found);
    auto* data = static_cast<const uint8_t*>(LockResource(loaded));
    if (data == nullptr) {
        ADD_FAILURE() << "resource does not load";
        return {};
    }
    // Copied while still locked, since the memory may go with the free below.
    Bytes bytes(data, data + SizeofResource(module, found));
    UnlockResource(loaded);
    FreeResource(loaded);
    return bytes;
}

// The left side comes by value, so a chain of sums leaves its operands unchanged.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Text(const std::string& bytes) { return Bytes(bytes.begin(), bytes.end()); }
Bytes Be16(uint16_t value) { return {static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)}; }
Bytes Be32(uint32_t value) { return Be16(static_cast<uint16_t>(value >> 16)) + Be16(static_cast<uint16_t>(value)); }
Bytes Le16(uint16_t value) { return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)}; }
Bytes Le32(uint32_t value) { return Le16(static_cast<uint16_t>(value)) + Le16(static_cast<uint16_t>(value >> 16)); }

Bytes Repeat(const Bytes& bytes, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i)
        out = out + bytes;
    return out;
}

std::string Hex(const Bytes& bytes)
{
    std::string out;
    // Two digits, a space and the closing zero fill the four characters exactly.
    char hex[4];
    for (uint8_t byte : bytes) {
        std::snprintf(hex, sizeof hex, "%02x ", byte);
        out += hex;
    }
    return out;
}
