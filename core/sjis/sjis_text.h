// core/sjis/sjis_text.h: Shift-JIS text compared, folded, searched and counted
// character by character. A lead byte (0x81-0x9F, 0xE0-0xEF) and the byte
// after it are one character, whatever that second byte looks like; case
// tables apply only to single-byte characters that are not half-width
// katakana. A lead byte with no byte behind it inside the range is a single
// byte, so the accented letters 0x81-0x9F of the documents' character set
// fold as letters when they stand alone at the end.
#pragma once
#include <cstdint>

struct HandleRecord;
using Handle = HandleRecord*;

// Character classes.
constexpr int16_t kSeparatorClass = 0;
constexpr int16_t kWordCharClass = 1;
constexpr int16_t kLeadByteClass = 2;
constexpr int16_t kHalfwidthKanaClass = 3;
// The voiced sound marks that join a half-width katakana where characters
// are counted.
constexpr uint8_t kVoicedMark = 0xDE;
constexpr uint8_t kSemiVoicedMark = 0xDF;

int16_t CharacterClass(uint8_t byte);
bool IsDbcsLeadByte(uint8_t byte);
bool IsHalfwidthKana(uint8_t byte);

// Case. ToLowerChar and ToUpperChar apply the table to the byte alone; the
// copies walk characters and cut at the maximum, dropping a double-byte
// character that would not fit whole.
uint8_t ToLowerChar(uint8_t byte);
uint8_t ToUpperChar(uint8_t byte);
// The comparison fold: letters to capitals, accented letters to their
// plain capitals.
uint8_t FoldChar(uint8_t byte);
uint8_t* CopyLowerPascal(const uint8_t* source, uint8_t* destination, int16_t maximum);
uint8_t* CopyUpperPascal(const uint8_t* source, uint8_t* destination, int16_t maximum);
void UpperCasePascal(uint8_t* text);
// A zero-ended copy of at most maximum bytes; answers the bytes written.
int16_t PascalToLowerC(const uint8_t* text, char* destination, int16_t maximum);

// Case-blind equality and order.
bool EqualTextFolded(const uint8_t* a, const uint8_t* b, int32_t count);
// The text, less spaces and carriage returns around it, is the word.
bool TrimmedTextEquals(const uint8_t* text, int32_t length, const uint8_t* word, int32_t wordLength);
bool TrimmedTextEqualsC(const uint8_t* text, int32_t length, const char* word);
bool TrimmedTextEqualsPascal(const uint8_t* text, int32_t length, const uint8_t* word);
bool HandleTrimmedEquals(Handle text, const char* word);
bool HandleEqualsTextFolded(Handle text, const uint8_t* address, int32_t count);
bool PascalEqualsCFolded(const char* text, const uint8_t* name);
int16_t ComparePascalFolded(const uint8_t* a, const uint8_t* b);
// Through the fold table alone: -1, 0 or 1; a prefix sorts first.
int16_t CompareFolded(const uint8_t* a, const uint8_t* b, int32_t lengthA, int32_t lengthB);
// The name test of stack parts: the same length, double-byte characters and
// half-width katakana exactly, other bytes folded. Two empty names match.
bool NameMatchesFolded(const uint8_t* storedName, int32_t storedLength, const uint8_t* name);

// Search. Comparison modes: exact bytes, folded through the character walk,
// folded through the table alone.
constexpr int16_t kCompareExact = 0;
constexpr int16_t kCompareWalkFolded = 1;
constexpr int16_t kCompareTableFolded = 2;
bool CompareByMode(const uint8_t* text, const uint8_t* pattern, int32_t count, int16_t mode);
// The mode a search uses for a pattern when not exact.
int16_t PatternCompareMode(const uint8_t* pattern, int32_t length);
// The first match of the pattern between start and limit, or null. Forwards
// the range is start..limit; backwards it is limit..start and a match ends
// at or before start. Unless anywhere, a match is a whole word. The word
// test reads the byte right after a match, so callers give text with one
// readable byte past its end (forwards at limit, backwards at start): a
// zero-ended text's zero, or a handle's block, which always has room.
const uint8_t* FindPattern(const uint8_t* start, const uint8_t* limit, const uint8_t* pattern, bool exact,
                           bool backwards, bool anywhere);
// Offset of the first match at or after start, -1 when none.
int32_t FindInHandle(Handle text, int32_t start, Handle pattern, bool exact);

// Positions: the text is walked from its start one character at a time.
bool IsTrailByteAt(const uint8_t* start, const uint8_t* address);
// position is 1-based.
bool IsTrailByteInPascal(const uint8_t* text, int16_t position);
// On an edit record's text: whether the character ending at offset (or
// holding it) is double-byte, and whether offset falls inside one.
bool IsDoubleByteBefore(const uint8_t* text, int32_t offset);
bool IsInsideDoubleByte(const uint8_t* text, int32_t offset);
// Characters in start..end; the byte count when the last one straddles end.
int32_t CountCharactersBetween(const uint8_t* start, const uint8_t* end);
int32_t CountCharacters(const uint8_t* start, const uint8_t* end);
// Walks at most byteCount bytes and charCount characters; see sjis_positions.cpp.
bool CountBytesForCharacters(const uint8_t* text, int32_t* byteCount, int32_t* charCount);
bool HasDoubleByte(const uint8_t* address, int32_t count);
bool CharKindsDiffer(const uint8_t* a, const uint8_t* b);
