// script/commands/find_engine.h: the search of the find command. The matcher tests
// one object's text; the found strings record the last match for the
// foundtext, foundchunk and foundobject functions.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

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

// What a find asks for.
constexpr int16_t kFindScopeAll = 0;
constexpr int16_t kFindScopeObject = 1;
constexpr int16_t kFindScopeClass = 2;
constexpr int16_t kFindScopeLayer = 3;
constexpr int16_t kFindBothLayers = 0;
constexpr int16_t kFindCardLayer = 1;
constexpr int16_t kFindBackgroundLayer = 2;
constexpr int16_t kFindAnyCard = 0;
constexpr int16_t kFindOneCard = 1;
constexpr int16_t kFindBackgroundCards = 2;
// Selector kinds as a GoDestination's: 1 number, 2 ID, 3 name, 5 last,
// 6 middle, 7 any.
struct FindRequest {
    uint8_t searchText[256] = {0};  // a PascalString
    int16_t kind = kFindPlain;
    int16_t scope = kFindScopeAll;
    int16_t layer = kFindBothLayers;
    int16_t objectSelector = 0;
    int16_t objectValue = 0;
    uint8_t objectName[64] = {0};
    uint32_t classCode = 0;
    int16_t cardRestriction = kFindAnyCard;
    int16_t cardSelector = 0;
    int32_t cardValue = 0;
    uint8_t cardName[64] = {0};
    uint8_t matchCase = 0;
};

// Walks the current stack's cards from the current one, resuming after the
// match highlighted there and wrapping round. Answers the found card's
// number (1-based) with the object, its chunk levels and the match's
// position, or 0 when nothing was found.
int32_t FindInStack(FindRequest& request, ObjectHandle* object, int16_t* levels, FindPosition* position);

// The found strings, PascalStrings of at most 255 characters.
const uint8_t* FoundText();
const uint8_t* FoundChunk();
const uint8_t* FoundObject();
// Empties the three.
void ClearFoundState();
// Records a match in the object; a null object empties them.
void SetFoundState(ObjectHandle object, int16_t levels, const FindPosition& position);
