// script/find_engine.h: the search of the find command. The matcher tests
// one object's text; the found strings record the last match for the
// foundtext, foundchunk and foundobject functions.
#pragma once
#include <cstdint>

#include "core/memory.h"

using ObjectHandle = Handle;

// Kinds of search.
constexpr int16_t kFindPlain = 0;   // every word begins a word of the text
constexpr int16_t kFindChars = 1;   // every word anywhere
constexpr int16_t kFindWord = 2;    // every word as a whole word
constexpr int16_t kFindString = 3;  // the whole text anywhere

constexpr int16_t kMaximumChunkLevels = 3;

// Where a match lies: its chunk counters (0-based, one per level), its byte
// offsets and character counts from the start of its innermost chunk, and
// the bytes found, as the search text spells them.
struct FindPosition {
    int32_t counters[kMaximumChunkLevels] = {0, 0, 0};
    int32_t startOffset = 0;
    int32_t endOffset = 0;
    int32_t startCharacter = 0;
    int32_t endCharacter = 0;
    uint8_t found[256] = {0};  // a PascalString
};

// The first delimiter equal to the character; its index goes to index.
bool IsChunkDelimiter(uint8_t character, const uint8_t* delimiters, int16_t count, int16_t* index);

// Tests the text for the search text (a PascalString). No match begins
// before the resume point: position's counters and start offset on the way
// in. On a match the position is the first search word's.
bool FindInText(const uint8_t* searchText, int16_t kind, const uint8_t* text, int32_t length,
                const uint8_t* delimiters, int16_t levels, bool matchCase, FindPosition* position);

// The found strings, PascalStrings of at most 255 characters.
const uint8_t* FoundText();
const uint8_t* FoundChunk();
const uint8_t* FoundObject();
// Empties the three.
void ClearFoundState();
// Records a match in the object; a null object empties them.
void SetFoundState(ObjectHandle object, int16_t levels, const FindPosition& position);
