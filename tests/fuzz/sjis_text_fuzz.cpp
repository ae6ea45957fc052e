// tests/fuzz/sjis_text_fuzz.cpp: Shift-JIS comparison, search and counting
// on arbitrary bytes. The input gives a text (with the one readable byte
// past its end that the search contract asks for), a pattern and the
// search's switches. A match starts on a character, lies inside the range
// and equals the pattern by the mode's own comparison; a search of the
// text for itself finds it; orders are antisymmetric; counts and cut
// copies stay inside their texts.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"
#include "core/sjis/sjis_text.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

// Searches once in the chosen direction and tests only what a reported match claims; a null answer
// is accepted, so a missed match does not show here.
void CheckSearch(const std::vector<uint8_t>& text, const PascalString pattern, bool exact, bool backwards,
                 bool anywhere) {
    // The text and, past it, its one readable byte: a zero, as a zero-ended text has.
    std::vector<uint8_t> buffer(text);
    // The push comes before data() is taken, since growing the vector may move its bytes.
    buffer.push_back(0);
    const uint8_t* start = buffer.data();
    const uint8_t* end = start + text.size();
    // A backward search takes its bounds swapped: it sets out at end and runs down to start.
    const uint8_t* found = backwards ? FindPattern(end, start, pattern, exact, true, anywhere)
                                     : FindPattern(start, end, pattern, exact, false, anywhere);
    if (found == nullptr) return;
    // pattern[0] is the length byte: a 3-byte pattern in a 5-byte text can match at start + 2 at
    // the latest.
    FuzzCheck(found >= start && found + pattern[0] <= end);
    // A trail byte can have the value of an ASCII letter: in 0x83 0x41 the second byte equals 'A',
    // and a search for "A" must not stop there.
    FuzzCheck(!IsTrailByteAt(start, found));
    const int16_t mode = exact ? kCompareExact : PatternCompareMode(pattern + 1, pattern[0]);
    FuzzCheck(CompareByMode(found, pattern + 1, pattern[0], mode));
}

// start may be any 32-bit value, negative or past the text's end; for one past the end, -1 is the
// only answer that passes.
void CheckHandles(const std::vector<uint8_t>& text, const PascalString pattern, int32_t start, bool exact) {
    Handle textHandle = HandleFromBytes(text.data(), static_cast<int32_t>(text.size()));
    Handle patternHandle = HandleFromBytes(pattern + 1, pattern[0]);
    if (textHandle != nullptr && patternHandle != nullptr) {
        int32_t offset = FindInHandle(textHandle, start, patternHandle, exact);
        FuzzCheck(offset == -1 || (offset >= start && offset + pattern[0] <= static_cast<int32_t>(text.size())));
        FuzzCheck(FindInHandle(textHandle, 0, textHandle, true) == 0);
        HandleEqualsTextFolded(textHandle, pattern + 1, pattern[0]);
    }
    if (textHandle != nullptr) FreeHandle(textHandle);
    if (patternHandle != nullptr) FreeHandle(patternHandle);
}

void CheckComparisons(const std::vector<uint8_t>& text, const PascalString pattern) {
    const auto length = static_cast<int32_t>(text.size());
    int16_t order = CompareFolded(text.data(), pattern + 1, length, pattern[0]);
    FuzzCheck(order >= -1 && order <= 1);
    FuzzCheck(CompareFolded(pattern + 1, text.data(), pattern[0], length) == -order);
    FuzzCheck(CompareFolded(text.data(), text.data(), length, length) == 0);
    FuzzCheck(EqualTextFolded(text.data(), text.data(), length));
    // EqualTextFolded takes one length for both sides, so the text must hold at least pattern[0]
    // bytes; 3 bytes against a 5-byte pattern would be read 2 past their end.
    if (length >= pattern[0]) {
        bool folded = EqualTextFolded(text.data(), pattern + 1, pattern[0]);
        FuzzCheck(EqualTextFolded(pattern + 1, text.data(), pattern[0]) == folded);
    }
    TrimmedTextEquals(text.data(), length, pattern + 1, pattern[0]);
    TrimmedTextEqualsPascal(text.data(), length, pattern);
    NameMatchesFolded(text.data(), length, pattern);
    if (length <= kPascalMaximum) {
        PascalString self;
        self[0] = static_cast<uint8_t>(length);
        // An empty vector's data() may be null, which memcpy does not allow even for zero bytes.
        if (!text.empty()) std::memcpy(self + 1, text.data(), text.size());
        FuzzCheck(NameMatchesFolded(text.data(), length, self));
    }
    ComparePascalFolded(pattern, pattern);
    // Both sides need a character to look at: an empty pattern is replaced by the text itself, and
    // an empty text skips the call.
    if (length >= 1) CharKindsDiffer(text.data(), pattern[0] > 0 ? pattern + 1 : text.data());
}

void CheckCounts(const std::vector<uint8_t>& text, const PascalString pattern, int32_t charCount) {
    const uint8_t* start = text.data();
    const auto length = static_cast<int32_t>(text.size());
    int32_t characters = CountCharacters(start, start + length);
    FuzzCheck(characters >= 0 && characters <= length);
    int32_t bytes = length;
    int32_t wanted = charCount;
    if (CountBytesForCharacters(start, &bytes, &wanted)) FuzzCheck(bytes >= 0 && bytes <= length);
    for (int32_t offset = 0; offset <= length && offset < 512; ++offset) {
        IsDoubleByteBefore(start, offset);
        IsInsideDoubleByte(start, offset);
    }
    HasDoubleByte(start, length);
    // Covers the length byte at 0 and one position past the text; for 255 bytes that is 256, which
    // an 8-bit counter would never reach.
    for (int16_t position = 0; position <= pattern[0] + 1; ++position) IsTrailByteInPascal(pattern, position);
    PascalString copy;
    for (int16_t maximum : {int16_t {0}, int16_t {1}, int16_t {7}, kPascalMaximum}) {
        CopyLowerPascal(pattern, copy, maximum);
        FuzzCheck(copy[0] <= maximum);
        CopyUpperPascal(pattern, copy, maximum);
        FuzzCheck(copy[0] <= maximum);
        char lowered[300];
        std::memset(lowered, 0x7F, sizeof lowered);
        int16_t written = PascalToLowerC(pattern, lowered, maximum);
        // maximum counts the closing zero: 7 allows 6 bytes of text, with the zero at index 6 at
        // the latest. With 0 there is no room for a zero, so only the sign of the result is
        // tested.
        FuzzCheck(written >= 0 && (maximum < 1 || (written < maximum && lowered[written] == '\0')));
        FuzzCheck(lowered[std::max<int16_t>(maximum, 0)] == 0x7F || maximum == kPascalMaximum);
    }
    std::memcpy(copy, pattern, pattern[0] + 1u);
    UpperCasePascal(copy);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x4000) return 0;
    FuzzedDataProvider input(data, size);
    // The order of the draws is the input's format: changing it gives saved inputs another
    // meaning.
    const bool exact = input.ConsumeBool(), backwards = input.ConsumeBool(), anywhere = input.ConsumeBool();
    const auto start = input.ConsumeIntegral<int32_t>();
    const auto charCount = input.ConsumeIntegralInRange<int32_t>(-2, 5000);
    PascalString pattern {};
    std::vector<uint8_t> patternBytes = input.ConsumeBytes<uint8_t>(input.ConsumeIntegralInRange<size_t>(0, 255));
    // ConsumeBytes gives fewer bytes than asked when the input runs out, so the length comes from
    // the vector; at most 255, it fits the length byte.
    pattern[0] = static_cast<uint8_t>(patternBytes.size());
    if (!patternBytes.empty()) std::memcpy(pattern + 1, patternBytes.data(), patternBytes.size());
    std::vector<uint8_t> text = input.ConsumeRemainingBytes<uint8_t>();
    CheckSearch(text, pattern, exact, backwards, anywhere);
    CheckHandles(text, pattern, start, exact);
    CheckComparisons(text, pattern);
    CheckCounts(text, pattern, charCount);
    return 0;
}
