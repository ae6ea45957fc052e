// tests/core/bytes/text_fixture.h: PascalStrings made from and read back as
// std::string, so that tests can write texts as literals (Shift-JIS as
// byte escapes).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

struct TestPascal {
    std::array<uint8_t, 256> bytes{};
    uint8_t* data() { return bytes.data(); }
    const uint8_t* data() const { return bytes.data(); }
    operator uint8_t*() { return bytes.data(); }
    operator const uint8_t*() const { return bytes.data(); }
};

// The text cut to 255 bytes.
TestPascal MakePascal(std::string_view text);
std::string PascalText(const uint8_t* text);
const uint8_t* Bytes(std::string_view text);

struct HandleRecord;
using Handle = HandleRecord*;

// A handle holding the bytes, and a handle's bytes back.
Handle TextHandle(std::string_view text);
std::string HandleText(Handle handle);
