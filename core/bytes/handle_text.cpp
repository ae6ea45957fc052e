// core/bytes/handle_text.cpp: editing a text handle's contents in place. The
// handle may move on every resize, so its data is read again after each.
#include <algorithm>

#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"

namespace {

uint8_t* TextOf(Handle text)
{
    return static_cast<uint8_t*>(HandleData(text));
}

} // namespace

uint8_t* HandleToPascal(Handle text, uint8_t* out)
{
    // A null handle counts as an empty text. BytesToPascal then copies nothing, so `out` only
    // fills the address argument and TextOf is not called on null.
    const int32_t size = text == nullptr ? 0 : HandleSize(text);
    return BytesToPascal(size > 0 ? TextOf(text) : out, std::min(size, int32_t{kPascalMaximum}), out);
}

void QuoteHandle(Handle text)
{
    const uint8_t quote = '"';
    InsertIntoHandle(text, 0, 1, &quote);
    // The size is read again because the first insert changed it: a text of 2 bytes is now 3, and
    // the closing quote goes in at offset 3.
    InsertIntoHandle(text, HandleSize(text), 1, &quote);
}

void InsertIntoHandle(Handle text, int32_t offset, int32_t count, const void* data)
{
    if (count <= 0) {
        return;
    }
    const int32_t size = HandleSize(text);
    // An offset past the text inserts at its end; no byte outside it moves.
    offset = std::clamp(offset, int32_t{0}, size);
    // Growing comes first, so a refused resize returns before any byte has moved.
    if (ResizeHandle(text, size + count) != kNoError) {
        return;
    }
    // The tail must leave the gap before the gap is filled. With size 5, offset 2 and count 3, the
    // 3 bytes at 2 move to 5.
    MoveBytes(TextOf(text) + offset, TextOf(text) + offset + count, size - offset);
    if (data != nullptr) {
        MoveBytes(data, TextOf(text) + offset, count);
    } else {
        FillBytes(TextOf(text) + offset, count, 0);
    }
}

void DeleteFromHandle(Handle text, int32_t offset, int32_t count)
{
    const int32_t size = HandleSize(text);
    if (count <= 0 || offset < 0 || offset >= size) {
        return;
    }
    // Written as a subtraction because offset + count could overflow for a huge count.
    count = std::min(count, size - offset);
    // The gap is closed before shrinking, as the resize would cut off the tail. With size 10,
    // offset 3 and count 4, 3 bytes move from 7 to 3 and the size becomes 6.
    MoveBytes(TextOf(text) + offset + count, TextOf(text) + offset, size - offset - count);
    ResizeHandle(text, size - count);
}

void ReplaceInHandle(Handle text, int32_t offset, int32_t oldLength, int32_t newLength, const void* data)
{
    const int32_t size = HandleSize(text);
    offset = std::clamp(offset, int32_t{0}, size);
    // Relies on the offset already being clamped: with size 10, offset 8 and oldLength 5, only 2
    // bytes are replaced and the tail is 0.
    oldLength = std::clamp(oldLength, int32_t{0}, size - offset);
    newLength = std::max(newLength, int32_t{0});
    const int32_t tail = size - offset - oldLength;
    // A longer replacement needs the room before its tail can move up; a shorter one must move its
    // tail down before the end is cut. Equal lengths need neither.
    if (newLength > oldLength) {
        if (ResizeHandle(text, size + newLength - oldLength) != kNoError) {
            return;
        }
        MoveBytes(TextOf(text) + offset + oldLength, TextOf(text) + offset + newLength, tail);
    } else if (newLength < oldLength) {
        MoveBytes(TextOf(text) + offset + oldLength, TextOf(text) + offset + newLength, tail);
        ResizeHandle(text, size + newLength - oldLength);
    }
    // `data` must not point into this text, since the resize above may have moved it.
    MoveBytes(data, TextOf(text) + offset, newLength);
}

void CopyHandleContents(Handle source, Handle destination)
{
    const int32_t size = HandleSize(source);
    if (ResizeHandle(destination, size) != kNoError) {
        return;
    }
    MoveBytes(TextOf(source), TextOf(destination), size);
}

void CopyHandleData(Handle source, Handle destination)
{
    CopyHandleContents(source, destination);
}

int32_t HandleToCString(Handle source, Handle destination, int32_t offset)
{
    const int32_t size = source == nullptr ? 0 : HandleSize(source);
    const int32_t needed = offset + size + 1;
    // The destination grows when too small but never shrinks. On failure the unchanged offset
    // comes back, which a success never answers.
    if (HandleSize(destination) < needed && ResizeHandle(destination, needed) != kNoError) {
        return offset;
    }
    if (size > 0) {
        MoveBytes(TextOf(source), TextOf(destination) + offset, size);
    }
    TextOf(destination)[offset + size] = 0;
    // For offset 4 and size 3 this is 8, just past the zero byte at 7, so it can serve as the
    // offset of a next string.
    return needed;
}
