// core/sjis/sjis_search.cpp: text search that never starts a match on the second
// byte of a double-byte character.
#include "core/bytes/pascal_string.h"
#include "core/sjis/sjis_text.h"
#include "core/memory/verify.h"

// Patterns of single-byte letters fold through the table alone; patterns of
// double-byte characters and katakana alone compare exactly; a mix needs
// the character walk.
int16_t PatternCompareMode(const uint8_t* pattern, int32_t length)
{
    bool hasWide = false;
    bool hasNarrow = false;
    int32_t i = 0;
    while (i < length) {
        const uint8_t byte = pattern[i];
        if (IsDbcsLeadByte(byte) && i + 1 < length) {
            hasWide = true;
            i += 2;
            continue;
        }
        if (IsHalfwidthKana(byte)) {
            hasWide = true;
        } else {
            hasNarrow = true;
        }
        ++i;
    }
    if (!hasWide) {
        return kCompareTableFolded;
    }
    return hasNarrow ? kCompareWalkFolded : kCompareExact;
}

namespace {

bool Matches(const uint8_t* candidate, const uint8_t* pattern, int32_t length, bool exact, int16_t mode)
{
    return exact ? EqualBytes(candidate, pattern, length) : CompareByMode(candidate, pattern, length, mode);
}

} // namespace

bool CompareByMode(const uint8_t* text, const uint8_t* pattern, int32_t count, int16_t mode)
{
    if (mode == kCompareExact) {
        return EqualBytes(text, pattern, count);
    }
    if (mode == kCompareTableFolded) {
        for (int32_t i = 0; i < count; ++i) {
            if (FoldChar(text[i]) != FoldChar(pattern[i])) {
                return false;
            }
        }
        return true;
    }
    return EqualTextFolded(text, pattern, count);
}

const uint8_t* FindPattern(const uint8_t* start, const uint8_t* limit, const uint8_t* pattern, bool exact,
                           bool backwards, bool anywhere)
{
    // The byte past the far end is read by the word test; it cannot be
    // checked here, so callers give text that has one (see the header).
    QRV_VERIFY(start != nullptr && limit != nullptr && pattern != nullptr);
    const int32_t length = pattern[0];
    const uint8_t* low = backwards ? limit : start;
    const uint8_t* high = backwards ? start : limit;
    if (high - low < length) {
        return nullptr;
    }
    const int16_t mode = PatternCompareMode(pattern + 1, length);
    // The word test: the byte before is a separator or the range's first,
    // and the byte after the match (at most the one at high) is a separator.
    auto isWholeWord = [&](const uint8_t* candidate) {
        if (candidate != low && CharacterClass(candidate[-1]) != kSeparatorClass) {
            return false;
        }
        return CharacterClass(candidate[length]) == kSeparatorClass;
    };
    auto accepts = [&](const uint8_t* candidate) {
        return Matches(candidate, pattern + 1, length, exact, mode) && (anywhere || isWholeWord(candidate));
    };
    if (!backwards) {
        for (const uint8_t* candidate = low; candidate + length <= high;) {
            if (accepts(candidate)) {
                return candidate;
            }
            candidate += IsDbcsLeadByte(*candidate) ? 2 : 1;
        }
        return nullptr;
    }
    for (const uint8_t* candidate = high - length; candidate >= low; --candidate) {
        if (!IsTrailByteAt(low, candidate) && accepts(candidate)) {
            return candidate;
        }
        if (candidate == low) {
            break;
        }
    }
    return nullptr;
}
