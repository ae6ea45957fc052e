// core/bytes/pascal_string.cpp: building, cutting and converting PascalStrings.
#include "core/bytes/pascal_string.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// The two shared result buffers; every use overwrites the last.
uint8_t sharedStringBuffer[257];
uint8_t scratchBuffer[256];

int16_t ClampMaximum(int16_t maximum)
{
    // Keeps every limit within what a length byte can hold; a negative maximum becomes 0, which
    // leaves room for no text.
    return std::clamp<int16_t>(maximum, 0, kPascalMaximum);
}

} // namespace

uint8_t* CopyPascal(const uint8_t* source, uint8_t* destination, int16_t maximum)
{
    // The count is taken before anything is written and the move allows overlap, so source and
    // destination may be the same string, which is then cut in place.
    const int count = std::min<int>(source[0], ClampMaximum(maximum));
    std::memmove(destination + 1, source + 1, count);
    destination[0] = static_cast<uint8_t>(count);
    return destination;
}

uint8_t* CharToPascal(uint8_t character, uint8_t* out)
{
    out[0] = 1;
    out[1] = character;
    return out;
}

uint8_t* CodeToPascal(uint32_t code, uint8_t* out)
{
    uint8_t bytes[4];
    std::memcpy(bytes, &code, sizeof bytes);
    out[0] = 0;
    // On a little-endian machine the lowest byte comes first: 0x00004142 gives the bytes 0x42,
    // 0x41 and a length of 2.
    for (uint8_t byte : bytes) {
        if (byte != 0) {
            out[++out[0]] = byte;
        }
    }
    return out;
}

void AppendCharToPascal(uint8_t character, uint8_t* text, int16_t maximum)
{
    maximum = ClampMaximum(maximum);
    // The sum is computed as int, so a length of 255 gives 256 and fails the test instead of
    // wrapping to 0.
    if (text[0] + 1 <= maximum) {
        text[++text[0]] = character;
    } else {
        // Also shortens a string that was already longer than the maximum.
        text[0] = static_cast<uint8_t>(maximum);
    }
}

void AppendPascal(const uint8_t* source, uint8_t* destination, int16_t maximum)
{
    // The room is negative when the destination already exceeds the maximum; it is then left as it
    // is, unlike in AppendCharToPascal, which cuts it.
    const int room = ClampMaximum(maximum) - destination[0];
    if (room <= 0) {
        return;
    }
    const int count = std::min<int>(source[0], room);
    std::memmove(destination + 1 + destination[0], source + 1, count);
    // The length is written last, so a string can be appended to itself: "ab" becomes "abab".
    destination[0] = static_cast<uint8_t>(destination[0] + count);
}

void AppendCToPascal(const char* source, uint8_t* text)
{
    while (*source != '\0' && text[0] < kPascalMaximum) {
        text[++text[0]] = static_cast<uint8_t>(*source++);
    }
}

void AppendBytesToPascal(const uint8_t* address, int32_t count, uint8_t* text)
{
    // The upper bound cannot fall below 0, because a length byte is at most 255; a negative count
    // appends nothing.
    const int32_t taken = std::clamp<int32_t>(count, 0, kPascalMaximum - text[0]);
    std::memmove(text + 1 + text[0], address, taken);
    text[0] = static_cast<uint8_t>(text[0] + taken);
}

void InsertCharIntoPascal(uint8_t character, uint8_t* text, int16_t offset, int16_t maximum)
{
    maximum = ClampMaximum(maximum);
    if (offset < 0 || offset >= maximum) {
        return;
    }
    if (text[0] >= maximum) {
        // Dropping the last character makes room for the new one. The maximum is at least 1 here,
        // since a maximum of 0 has already returned at the offset test.
        text[0] = static_cast<uint8_t>(maximum - 1);
    }
    offset = std::min<int16_t>(offset, text[0]);
    // Moves the characters after the offset up by one. Inserting X into "abc" at offset 1 with
    // maximum 3 first cuts to "ab", then gives "aXb".
    std::memmove(text + offset + 2, text + offset + 1, text[0] - offset);
    text[offset + 1] = character;
    ++text[0];
}

void InsertPascal(const uint8_t* source, uint8_t* destination, int16_t offset, int16_t maximum)
{
    maximum = ClampMaximum(maximum);
    if (offset < 0) {
        return;
    }
    // An offset past the text appends. The second limit keeps the offset within the maximum, so
    // that neither count below can be negative.
    offset = std::min<int16_t>(offset, destination[0]);
    offset = std::min(offset, maximum);
    const int inserted = std::min<int>(source[0], maximum - offset);
    // The tail gets what the inserted part leaves. "XYZ" put into "abcdef" at offset 2 with
    // maximum 7 inserts 3 and keeps 2 of the 4 tail characters: "abXYZcd".
    const int keptTail = std::min<int>(destination[0] - offset, maximum - offset - inserted);
    // The source may be the destination itself: keep a copy of it first.
    uint8_t insertedBytes[256];
    std::memcpy(insertedBytes, source + 1, inserted);
    std::memmove(destination + 1 + offset + inserted, destination + 1 + offset, keptTail);
    std::memcpy(destination + 1 + offset, insertedBytes, inserted);
    destination[0] = static_cast<uint8_t>(offset + inserted + keptTail);
}

void DeleteFromPascal(uint8_t* text, int16_t offset, int16_t count)
{
    if (count <= 0 || offset < 0 || offset >= text[0]) {
        return;
    }
    // A count past the end removes the rest only; no byte outside the text moves.
    count = std::min<int16_t>(count, text[0] - offset);
    // Closes the gap while the old length still tells the size of the tail: "abcdef" with offset 1
    // and count 2 moves 3 characters and leaves "adef".
    std::memmove(text + 1 + offset, text + 1 + offset + count, text[0] - offset - count);
    text[0] = static_cast<uint8_t>(text[0] - count);
}

namespace {

void AppendDigits(uint32_t magnitude, uint8_t* text, int16_t maximum)
{
    // The recursion writes the higher digits first: 307 calls for 30, which calls for 3, and the
    // digits come out as 3, 0, 7. Zero still gives one digit.
    if (magnitude >= 10) {
        AppendDigits(magnitude / 10, text, maximum);
    }
    AppendCharToPascal(static_cast<uint8_t>('0' + magnitude % 10), text, maximum);
}

} // namespace

void AppendIntegerToPascal(int32_t value, uint8_t* text, int16_t maximum)
{
    if (value < 0) {
        AppendCharToPascal('-', text, maximum);
    }
    // The magnitude is taken unsigned so that -2147483648 has digits too.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    AppendDigits(magnitude, text, maximum);
}

uint8_t* IntegerToPascal(int32_t value, uint8_t* out)
{
    // Emptying the string first turns the append into a plain conversion. The longest result,
    // "-2147483648", has 11 characters, so 12 bytes are enough for `out`.
    out[0] = 0;
    AppendIntegerToPascal(value, out, kPascalMaximum);
    return out;
}

uint8_t* PointToText(CoordPoint point, uint8_t* out)
{
    // The first number resets `out`, the rest is appended. Two 16-bit numbers and a comma take at
    // most 13 characters.
    IntegerToPascal(point.h, out);
    AppendCharToPascal(',', out, kPascalMaximum);
    AppendIntegerToPascal(point.v, out, kPascalMaximum);
    return out;
}

uint8_t* RectToText(const CoordRect& rect, uint8_t* out)
{
    IntegerToPascal(rect.left, out);
    // The list sets the order of the text, which differs from the field order of CoordRect. At
    // most 27 characters result.
    for (int16_t field : {rect.top, rect.right, rect.bottom}) {
        AppendCharToPascal(',', out, kPascalMaximum);
        AppendIntegerToPascal(field, out, kPascalMaximum);
    }
    return out;
}

void EncloseInChar(uint8_t* text, uint8_t character)
{
    // The opening character goes in first, then the closing one at the new end; both fit when the
    // text has at most 253 characters.
    InsertCharIntoPascal(character, text, 0, kPascalMaximum);
    AppendCharToPascal(character, text, kPascalMaximum);
}

void QuotePascal(uint8_t* text)
{
    EncloseInChar(text, '"');
}

bool UnquotePascal(uint8_t* text)
{
    // The minimum of 2 keeps a lone quote from counting as both the opening and the closing one.
    if (text[0] < 2 || text[1] != '"' || text[text[0]] != '"') {
        return false;
    }
    std::memmove(text + 1, text + 2, text[0] - 2);
    text[0] = static_cast<uint8_t>(text[0] - 2);
    return true;
}

uint8_t* CToPascal(const char* source, uint8_t* out)
{
    // The limit is a buffer size including the length byte, hence 256 for 255 characters.
    return CToPascalLimited(source, out, kPascalMaximum + 1);
}

uint8_t* CToPascalLimited(const char* source, uint8_t* out, int16_t bufferSize)
{
    const int limit = std::clamp<int>(bufferSize - 1, 0, kPascalMaximum);
    int count = 0;
    // The limit is tested before the byte is read, so a source without a zero byte is read no
    // further than the limit. A bufferSize of 32 takes at most 31 characters.
    while (count < limit && source[count] != '\0') {
        ++count;
    }
    std::memmove(out + 1, source, count);
    out[0] = static_cast<uint8_t>(count);
    return out;
}

uint8_t* CToStaticPascal(const char* source)
{
    return CToPascal(source, sharedStringBuffer);
}

char* PascalToStaticC(const uint8_t* text)
{
    char* buffer = reinterpret_cast<char*>(sharedStringBuffer);
    // The buffer's 257 bytes hold 255 characters and the zero byte, so nothing is cut. The text
    // may lie in this same buffer: its length is read before the overlapping move.
    return PascalToCBuffer(text, buffer, sizeof sharedStringBuffer);
}

char* PascalToCBuffer(const uint8_t* text, char* buffer, int16_t bufferSize)
{
    CopyToCLimited(text + 1, text[0], buffer, bufferSize);
    return buffer;
}

void CopyToCLimited(const uint8_t* address, int32_t count, char* buffer, int16_t bufferSize)
{
    if (bufferSize < 1) {
        return;
    }
    // One byte is kept for the ending: count 10 with bufferSize 8 copies 7 bytes and puts the zero
    // at index 7.
    const int32_t copied = std::clamp<int32_t>(count, 0, bufferSize - 1);
    std::memmove(buffer, address, copied);
    buffer[copied] = '\0';
}

void CopyLineWithReturn(const uint8_t* address, int32_t count, uint8_t* buffer, int16_t bufferSize)
{
    if (bufferSize < 1) {
        return;
    }
    const int32_t copied = std::clamp<int32_t>(count, 0, bufferSize - 1);
    std::memmove(buffer, address, copied);
    buffer[copied] = '\r';
}

uint8_t* LineToPascal(const uint8_t* line, uint8_t* out)
{
    // The scan stops at 255 bytes, so a line without its return cannot run
    // past a PascalString.
    int count = 0;
    while (count < kPascalMaximum && line[count] != '\r') {
        ++count;
    }
    // Trimming follows the scan, so spaces count toward the 255 bytes scanned: "ab" with two
    // spaces before the return scans 4 and keeps 2.
    count = CountWithoutTrailingSpaces(line, count);
    std::memmove(out + 1, line, count);
    out[0] = static_cast<uint8_t>(count);
    return out;
}

uint8_t* BytesToPascal(const uint8_t* address, int32_t count, uint8_t* out)
{
    const int32_t copied = std::clamp<int32_t>(count, 0, kPascalMaximum);
    // An empty text may have no bytes at all: a null address.
    if (copied > 0) {
        std::memmove(out + 1, address, copied);
    }
    out[0] = static_cast<uint8_t>(copied);
    return out;
}

int16_t PascalToPadded(const uint8_t* text, uint8_t* buffer, int16_t width)
{
    if (width <= 0) {
        return 0;
    }
    const int16_t copied = std::min<int16_t>(text[0], width);
    std::memmove(buffer, text + 1, copied);
    // The buffer gets no length byte and no ending. "abc" in a width of 5 becomes "abc" and two
    // spaces, and the answer is 3.
    std::memset(buffer + copied, ' ', width - copied);
    return copied;
}

int32_t CStringLength(const char* text)
{
    return static_cast<int32_t>(std::strlen(text));
}

int16_t FirstCharOf(const uint8_t* text)
{
    // The 16-bit answer keeps -1 apart from every byte value, 0 to 255.
    return text[0] == 0 ? -1 : text[1];
}

int16_t LastCharOf(const uint8_t* text)
{
    // With the text starting at index 1, the length is also the index of the last character.
    return text[0] == 0 ? -1 : text[text[0]];
}

uint8_t* StaticScratchBuffer()
{
    return scratchBuffer;
}
