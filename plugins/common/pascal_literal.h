// plugins/common/pascal_literal.h: PascalStrings written as plain literals,
// "paintobject"_pascal: a length byte the compiler counts, the characters,
// then a 0 byte. No count can disagree with its text, and a text of more
// than 255 bytes does not compile.
#pragma once
#include <cstddef>
#include <cstdint>

namespace pascal_literal {

template <size_t N>
struct Text {
    char chars[N];
    consteval Text(const char (&text)[N]) {
        for (size_t k = 0; k < N; ++k) chars[k] = text[k];
    }
};

template <Text text>
struct Counted {
    static constexpr size_t kLength = sizeof text.chars - 1;
    static_assert(kLength <= 255, "a PascalString holds at most 255 bytes");
    struct Bytes {
        uint8_t bytes[kLength + 2];
    };
    static constexpr Bytes kValue = [] {
        Bytes made{};
        made.bytes[0] = static_cast<uint8_t>(kLength);
        for (size_t k = 0; k < kLength; ++k) made.bytes[k + 1] = static_cast<uint8_t>(text.chars[k]);
        return made;
    }();
};

}  // namespace pascal_literal

// The bytes are one array for the whole program run.
template <pascal_literal::Text text>
consteval const auto& operator""_pascal() {
    return pascal_literal::Counted<text>::kValue.bytes;
}
