// core/bytes/pascal_string.h: exact, byte-wise routines over the three forms of
// text: PascalStrings, zero-ended strings (only at the Windows boundary) and
// text handles (whose whole size is the text). Nothing here folds case or
// knows double-byte characters; that is sjis_text.h.
//
// A maximum never lets a length byte pass it and is at most 255; overflow
// always cuts, nothing here fails.
#pragma once
#include <cstdint>

#include "core/coords.h"

struct HandleRecord;
using Handle = HandleRecord*;

// A PascalString: byte 0 is the length n (0 to 255), bytes 1 to n the text.
// Routines take its address; shorter fields (a name of 31) pass a maximum.
using PascalString = uint8_t[256];
constexpr int16_t kPascalMaximum = 255;

// Building (in place on the destination).
uint8_t* CopyPascal(const uint8_t* source, uint8_t* destination, int16_t maximum);
uint8_t* CharToPascal(uint8_t character, uint8_t* out);
// The code's four bytes in memory order; zero bytes are left out.
uint8_t* CodeToPascal(uint32_t code, uint8_t* out);
// On a full string only sets the length to the maximum.
void AppendCharToPascal(uint8_t character, uint8_t* text, int16_t maximum);
void AppendPascal(const uint8_t* source, uint8_t* destination, int16_t maximum);
void AppendCToPascal(const char* source, uint8_t* text);
void AppendBytesToPascal(const uint8_t* address, int32_t count, uint8_t* text);
// The character goes at position offset + 1; a full string loses its last
// character first; nothing when offset is not below the maximum.
void InsertCharIntoPascal(uint8_t character, uint8_t* text, int16_t offset, int16_t maximum);
// Inserts source after offset characters, cutting the inserted part first
// and then the moved tail.
void InsertPascal(const uint8_t* source, uint8_t* destination, int16_t offset, int16_t maximum);
// Removes count characters after offset characters.
void DeleteFromPascal(uint8_t* text, int16_t offset, int16_t count);
void AppendIntegerToPascal(int32_t value, uint8_t* text, int16_t maximum);
uint8_t* IntegerToPascal(int32_t value, uint8_t* out);
// Horizontal before vertical, the script language's order: "h,v" and
// "left,top,right,bottom".
uint8_t* PointToText(CoordPoint point, uint8_t* out);
uint8_t* RectToText(const CoordRect& rect, uint8_t* out);
void EncloseInChar(uint8_t* text, uint8_t character);
void QuotePascal(uint8_t* text);
// Removes enclosing double quotes; false when there are none.
bool UnquotePascal(uint8_t* text);

// Conversions. The two static buffers are shared: each call overwrites the
// last result, so callers copy it at once.
uint8_t* CToPascal(const char* source, uint8_t* out);
// At most bufferSize - 1 bytes, and never more than 255.
uint8_t* CToPascalLimited(const char* source, uint8_t* out, int16_t bufferSize);
uint8_t* CToStaticPascal(const char* source);
char* PascalToStaticC(const uint8_t* text);
// bufferSize is at least 1: at most bufferSize - 1 bytes and a zero byte.
char* PascalToCBuffer(const uint8_t* text, char* buffer, int16_t bufferSize);
void CopyToCLimited(const uint8_t* address, int32_t count, char* buffer, int16_t bufferSize);
// The same, ended by a carriage return instead of a zero byte.
void CopyLineWithReturn(const uint8_t* address, int32_t count, uint8_t* buffer, int16_t bufferSize);
// The bytes before the line's carriage return, trailing spaces not counted.
uint8_t* LineToPascal(const uint8_t* line, uint8_t* out);
uint8_t* BytesToPascal(const uint8_t* address, int32_t count, uint8_t* out);
// Copies min(length, width) bytes and pads the width with spaces; answers
// the bytes copied.
int16_t PascalToPadded(const uint8_t* text, uint8_t* buffer, int16_t width);
int32_t CStringLength(const char* text);
// The first or last byte, -1 when empty.
int16_t FirstCharOf(const uint8_t* text);
int16_t LastCharOf(const uint8_t* text);
// The second shared buffer, 256 bytes.
uint8_t* StaticScratchBuffer();

// Exact comparison and search of bytes.
bool EqualPascal(const uint8_t* a, const uint8_t* b);
bool EqualPascalText(const uint8_t* a, const uint8_t* b);
// Same answer as EqualPascal; the name tables' lookup test.
bool EqualPascalBlock(const uint8_t* a, const uint8_t* b);
// The unsigned difference at the first differing byte, else length a - length b.
int16_t ComparePascal(const uint8_t* a, const uint8_t* b);
bool EqualBytes(const void* a, const void* b, int32_t count);
// A last odd byte is not compared.
bool EqualWords(const void* a, const void* b, int32_t count);
bool EqualLongs(const void* a, const void* b, int16_t count);
// -1, 0 or 1 by the first differing byte taken as signed (0x80 sorts before 0).
int16_t CompareBytes(const void* a, const void* b, int32_t count);
// 1-based positions, 0 when absent; the search starts after position start.
int16_t FindCharInPascal(uint8_t character, const uint8_t* text, int16_t start);
int16_t FindLastCharInPascal(uint8_t character, const uint8_t* text);
// Indexes from 0, -1 when absent.
int32_t FindByte(const uint8_t* address, uint8_t byte, int32_t count);
// The index of the pair's second byte.
int32_t FindBytePair(const uint8_t* address, uint8_t first, uint8_t second, int32_t count);
int32_t FindByteAtMost(const uint8_t* address, uint8_t byte, int32_t count);
int32_t CommonPrefixLength(const uint8_t* a, const uint8_t* b, int32_t count);
int32_t CountLeadingBytes(const uint8_t* address, uint8_t byte, int32_t count);

// Text handles: the handle's whole size is the text. Offsets and counts
// outside the text are cut to it; edits that would need memory the manager
// cannot give (fatal mode off) change nothing.
uint8_t* HandleToPascal(Handle text, uint8_t* out);
void QuoteHandle(Handle text);
// Grows by count at offset and fills from data, or with zeros for null.
void InsertIntoHandle(Handle text, int32_t offset, int32_t count, const void* data);
void DeleteFromHandle(Handle text, int32_t offset, int32_t count);
// Replaces oldLength bytes at offset by newLength bytes of data.
void ReplaceInHandle(Handle text, int32_t offset, int32_t oldLength, int32_t newLength, const void* data);
void CopyHandleContents(Handle source, Handle destination);
void CopyHandleData(Handle source, Handle destination);
// The source's bytes at offset in the destination, then a zero byte;
// answers offset + size + 1.
int32_t HandleToCString(Handle source, Handle destination, int32_t offset);

// Raw ranges.
// Copies when the destination differs; an odd count also clears a non-zero
// pad byte after the range. Answers whether the destination changed.
bool CopyIfDifferent(const uint8_t* source, uint8_t* destination, int32_t count);
// Moves count bytes up by shift and fills the first shift bytes.
void ShiftRightAndFill(uint8_t* address, int32_t count, int32_t shift, uint8_t fill);
// Exchanges two ranges in 16-bit units (an odd count is rounded up).
void SwapBytes(uint8_t* a, uint8_t* b, int32_t count);

// Spaces.
int32_t CountWithoutTrailingSpaces(const uint8_t* address, int32_t count);
void TrimTrailingSpaces(uint8_t* text);
void TrimLeadingSpaces(uint8_t* text);
void RemoveAllSpaces(uint8_t* text);
