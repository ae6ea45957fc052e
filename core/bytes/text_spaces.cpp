// core/bytes/text_spaces.cpp: trimming and removing spaces.
#include <algorithm>
#include <cstring>

#include "core/bytes/pascal_string.h"

int32_t CountWithoutTrailingSpaces(const uint8_t* address, int32_t count)
{
    while (count > 0 && address[count - 1] == ' ') {
        --count;
    }
    // The loop leaves a negative count untouched; here it becomes 0.
    return std::max(count, 0);
}

void TrimTrailingSpaces(uint8_t* text)
{
    text[0] = static_cast<uint8_t>(CountWithoutTrailingSpaces(text + 1, text[0]));
}

void TrimLeadingSpaces(uint8_t* text)
{
    const int32_t spaces = CountLeadingBytes(text + 1, ' ', text[0]);
    // Moves the rest down over the leading spaces; a text of spaces only moves nothing and ends
    // with length 0.
    std::memmove(text + 1, text + 1 + spaces, text[0] - spaces);
    text[0] = static_cast<uint8_t>(text[0] - spaces);
}

void RemoveAllSpaces(uint8_t* text)
{
    int kept = 0;
    for (int i = 1; i <= text[0]; ++i) {
        if (text[i] != ' ') {
            // `kept` never passes `i`, so no unread character is overwritten. The length changes
            // only after the loop it bounds.
            text[++kept] = text[i];
        }
    }
    text[0] = static_cast<uint8_t>(kept);
}
