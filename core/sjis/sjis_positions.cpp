// core/sjis/sjis_positions.cpp: character positions and counts. Every routine
// walks from the text's start, a lead byte and the byte after it as one
// step, since a second byte cannot be told from a character on its own.
#include "core/sjis/sjis_text.h"

namespace {

bool IsVoicedMark(uint8_t byte)
{
    return byte == kVoicedMark || byte == kSemiVoicedMark;
}

// The offset of the character that holds offset (its lead byte for a
// double-byte character).
int32_t CharacterStartOf(const uint8_t* text, int32_t offset)
{
    int32_t position = 0;
    while (position < offset) {
        const int32_t step = IsDbcsLeadByte(text[position]) ? 2 : 1;
        if (position + step > offset) {
            return position;
        }
        position += step;
    }
    return position;
}

} // namespace

bool IsTrailByteAt(const uint8_t* start, const uint8_t* address)
{
    const int32_t offset = static_cast<int32_t>(address - start);
    return offset > 0 && CharacterStartOf(start, offset) != offset;
}

bool IsTrailByteInPascal(const uint8_t* text, int16_t position)
{
    if (position <= 1 || position > text[0]) {
        return false;
    }
    return IsTrailByteAt(text + 1, text + position);
}

bool IsDoubleByteBefore(const uint8_t* text, int32_t offset)
{
    if (offset <= 0) {
        return false;
    }
    // The character that ends at offset, or that offset falls inside.
    return IsDbcsLeadByte(text[CharacterStartOf(text, offset - 1)]);
}

bool IsInsideDoubleByte(const uint8_t* text, int32_t offset)
{
    return offset > 0 && CharacterStartOf(text, offset) != offset;
}

int32_t CountCharactersBetween(const uint8_t* start, const uint8_t* end)
{
    const int32_t byteCount = static_cast<int32_t>(end - start);
    int32_t position = 0;
    int32_t characters = 0;
    while (position < byteCount) {
        const uint8_t byte = start[position];
        int32_t step = 1;
        if (IsDbcsLeadByte(byte)) {
            step = 2;
        } else if (IsHalfwidthKana(byte) && position + 1 < byteCount && IsVoicedMark(start[position + 1])) {
            step = 2;
        }
        position += step;
        ++characters;
    }
    return position == byteCount ? characters : byteCount;
}

int32_t CountCharacters(const uint8_t* start, const uint8_t* end)
{
    return CountCharactersBetween(start, end);
}

// When the characters run out first, byteCount becomes the bytes they take;
// when the bytes run out exactly, charCount becomes the characters still
// wanted; a character straddling byteCount answers false.
bool CountBytesForCharacters(const uint8_t* text, int32_t* byteCount, int32_t* charCount)
{
    int32_t bytes = 0;
    int32_t characters = 0;
    while (characters < *charCount && bytes < *byteCount) {
        const uint8_t byte = text[bytes];
        int32_t step = 1;
        if (IsDbcsLeadByte(byte)) {
            step = 2;
        } else if (IsHalfwidthKana(byte) && bytes + 1 < *byteCount && IsVoicedMark(text[bytes + 1])) {
            step = 2;
        }
        if (bytes + step > *byteCount) {
            return false;
        }
        bytes += step;
        ++characters;
    }
    if (characters == *charCount) {
        *byteCount = bytes;
    } else {
        *charCount -= characters;
    }
    return true;
}

bool HasDoubleByte(const uint8_t* address, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        if (IsDbcsLeadByte(address[i])) {
            return true;
        }
    }
    return false;
}

bool CharKindsDiffer(const uint8_t* a, const uint8_t* b)
{
    const bool wideA = IsDbcsLeadByte(*a);
    const bool wideB = IsDbcsLeadByte(*b);
    const bool kanaA = IsHalfwidthKana(*a);
    const bool kanaB = IsHalfwidthKana(*b);
    if ((wideA && wideB) || (kanaA && kanaB)) {
        return false;
    }
    return wideA || wideB || kanaA || kanaB;
}
