// core/sjis/sjis_compare.cpp: case-blind equality and order of Shift-JIS texts.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/sjis/sjis_text.h"

namespace {

// A folded copy of count bytes: double-byte characters and katakana kept,
// every other byte through the fold table.
void FoldCopy(const uint8_t* text, int32_t count, uint8_t* out)
{
    int32_t i = 0;
    while (i < count) {
        const uint8_t byte = text[i];
        // A pair is kept whole, since its second byte may look like a letter: 0x83 0x61 stays as
        // it is and does not become 0x83 0x41. A lead byte in the last place has no partner and
        // goes to the other branch, where 0x81 folds to 'A'.
        if (IsDbcsLeadByte(byte) && i + 1 < count) {
            out[i] = byte;
            out[i + 1] = text[i + 1];
            i += 2;
        } else {
            out[i] = IsHalfwidthKana(byte) ? byte : FoldChar(byte);
            ++i;
        }
    }
}

bool IsBlank(uint8_t byte)
{
    return byte == ' ' || byte == '\r';
}

} // namespace

bool EqualTextFolded(const uint8_t* a, const uint8_t* b, int32_t count)
{
    // This also keeps a negative count from turning into a huge vector size below.
    if (count <= 0) {
        return true;
    }
    std::vector<uint8_t> foldedA(count);
    std::vector<uint8_t> foldedB(count);
    FoldCopy(a, count, foldedA.data());
    FoldCopy(b, count, foldedB.data());
    return foldedA == foldedB;
}

bool TrimmedTextEquals(const uint8_t* text, int32_t length, const uint8_t* word, int32_t wordLength)
{
    int32_t first = 0;
    while (first < length && IsBlank(text[first])) {
        ++first;
    }
    // The length test must come first, since EqualTextFolded reads wordLength bytes from both
    // sides. For "  Yes\r" and the word "yes", first is 2, four bytes remain for three, and the
    // folded bytes agree.
    if (length - first < wordLength || !EqualTextFolded(text + first, word, wordLength)) {
        return false;
    }
    // Only blanks may follow the word, so "yes sir" fails at its 's'. Nothing left at all counts
    // as a match.
    return std::all_of(text + first + wordLength, text + length, IsBlank);
}

bool TrimmedTextEqualsC(const uint8_t* text, int32_t length, const char* word)
{
    return TrimmedTextEquals(text, length, reinterpret_cast<const uint8_t*>(word),
                             static_cast<int32_t>(std::strlen(word)));
}

bool TrimmedTextEqualsPascal(const uint8_t* text, int32_t length, const uint8_t* word)
{
    return TrimmedTextEquals(text, length, word + 1, word[0]);
}

bool PascalEqualsCFolded(const char* text, const uint8_t* name)
{
    // The zero-ended text is measured up to the name's length only, never
    // read past its own end.
    if (strnlen(text, name[0] + 1) != name[0]) {
        return false;
    }
    // The length test above has shown that text holds name[0] bytes before its zero, so both reads
    // stay in range.
    return EqualTextFolded(reinterpret_cast<const uint8_t*>(text), name + 1, name[0]);
}

int16_t ComparePascalFolded(const uint8_t* a, const uint8_t* b)
{
    return CompareFolded(a + 1, b + 1, a[0], b[0]);
}

int16_t CompareFolded(const uint8_t* a, const uint8_t* b, int32_t lengthA, int32_t lengthB)
{
    // No character walk here: second bytes and katakana are folded too. 0x83 0x61 and 0x83 0x41
    // therefore compare as 0, while EqualTextFolded tells them apart.
    const int32_t shorter = std::min(lengthA, lengthB);
    for (int32_t i = 0; i < shorter; ++i) {
        const uint8_t foldedA = FoldChar(a[i]);
        const uint8_t foldedB = FoldChar(b[i]);
        if (foldedA != foldedB) {
            return foldedA > foldedB ? 1 : -1;
        }
    }
    if (lengthA == lengthB) {
        return 0;
    }
    return lengthA < lengthB ? -1 : 1;
}

bool NameMatchesFolded(const uint8_t* storedName, int32_t storedLength, const uint8_t* name)
{
    // Equal lengths let one index serve both names and keep the reads of given within its length
    // byte.
    if (storedLength != name[0]) {
        return false;
    }
    const uint8_t* given = name + 1;
    int32_t i = 0;
    while (i < storedLength) {
        const uint8_t byte = storedName[i];
        // The stored name alone decides where characters begin. Once its lead byte equals the
        // given one, both names hold a pair at i.
        if (IsDbcsLeadByte(byte) && i + 1 < storedLength) {
            if (byte != given[i] || storedName[i + 1] != given[i + 1]) {
                return false;
            }
            i += 2;
            continue;
        }
        const bool equal = IsHalfwidthKana(byte) ? byte == given[i] : FoldChar(byte) == FoldChar(given[i]);
        if (!equal) {
            return false;
        }
        ++i;
    }
    return true;
}
