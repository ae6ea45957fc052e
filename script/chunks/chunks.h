// script/chunks/chunks.h: chunk words and chunk expressions. A chunk expression
// names a part of a text ("word 2 of line 3") as a chunk list, a DynArray of
// ChunkDescriptors in the order they are written, innermost first. The range
// finder applies them outermost first and answers a byte range of the text;
// it never reads or writes outside the text, whatever the numbers.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"

struct ClassRecord;
using ObjectHandle = Handle;

// One chunk of a chunk list. chunkName indexes the chunk-name table;
// dimension is the word's kind: 1 a range of numbers, 2 a range of points
// (start, start2 to end, end2). A negative start is an ordinal code
// (kChunkLast, kChunkMiddle, kChunkAny) that the range finder resolves
// against the range the outer chunks left, and writes back.
struct ChunkDescriptor {
    int16_t chunkName;
    int16_t dimension;
    int32_t start;
    int32_t end;
    int32_t start2;
    int32_t end2;
};
static_assert(sizeof(ChunkDescriptor) == 20);
constexpr int16_t kChunkDescriptorWords = 10;
constexpr int16_t kChunkListGrowth = 4;
// The ordinal codes are the values of the scanner's words "last", "middle"
// and "any" (kTokenLast, kTokenMiddle, kTokenAny in script.h).
constexpr int32_t kChunkLast = -14;
constexpr int32_t kChunkMiddle = -15;
constexpr int32_t kChunkAny = -16;

// Chunk lists. DisposeChunkList keeps the list for the next NewChunkList,
// which empties it: most expressions with a chunk make a list each.
Handle NewChunkList();
void DisposeChunkList(Handle chunkList);
// Appends; answers the index, -1 when the list cannot grow.
int32_t AppendChunk(Handle chunkList, const ChunkDescriptor& chunk);

// The chunk-name table: the words that name chunks, each with its dimension
// (0 to 2). Names are cut to kChunkNameMaximum characters. Start-up makes
// "item", "char", "character", "word", "line", "column", "col", "row" of
// dimension 1 and "label" of dimension 0, in that order.
constexpr int16_t kChunkNameMaximum = 15;
void InitChunkNames();
// Finds or appends the name; the dimension is stored either way.
int16_t RegisterChunkName(const uint8_t* name, int16_t dimension);
// -1 when the name is not a chunk word.
int16_t FindChunkName(const uint8_t* name);
int16_t ChunkNameDimension(int16_t index);

// The chunk-counter table: plural words ("words", "items") with the routine
// that counts them in the Accumulator's value. Start-up registers "words",
// "chars", "characters", "lines", "items", "columns", "rows" with
// CountBuiltInChunks.
using ChunkCounter = int32_t (*)(int16_t index);
void InitChunkCounters();
void RegisterBuiltInChunkCounters();
// A name already there keeps its routine; -1 when the name is missing and
// no routine is given.
int16_t RegisterChunkCounter(const uint8_t* pluralName, ChunkCounter counter);
// The current token, a plain word, or the name its alias stands for.
bool FindChunkCounter(int16_t* index, ChunkCounter* counter);
// Counts the Accumulator's text by the rule of a built-in counter; 0 for
// any other index. Raises kScriptErrorNoData for a text without its handle.
int32_t CountBuiltInChunks(int16_t index);
int32_t CountReturns(Handle text);
int32_t CountReturnLineFeeds(Handle text);

// The counting rules over bytes, as the counters and the range finder use
// them.
int32_t CountWordsIn(const uint8_t* text, int32_t length);
int32_t CountCharactersIn(const uint8_t* text, int32_t length);
int32_t CountLinesIn(const uint8_t* text, int32_t length);
int32_t CountItemsIn(const uint8_t* text, int32_t length, uint8_t delimiter);
int32_t CountColumnsIn(const uint8_t* text, int32_t length);
int32_t CountRowsIn(const uint8_t* text, int32_t length);

// Descriptions for the selection functions. PartShortName: "card " or
// "bkgnd " for a card object, the class's script name, a space and the
// part's number among the objects of its class on its layer ("card field
// 2"). CharacterDescription: "char S to E of " and the short name, where S
// and E count the characters of the part's text up to the byte offsets (S
// from 1). LineDescription: "line ", the line of the byte offset in the
// part's text, " of " and the short name. All write a PascalString.
void PartShortName(ObjectHandle part, uint8_t* out);
void CharacterDescription(ObjectHandle part, int32_t startByte, int32_t endByte, uint8_t* out);
void LineDescription(ObjectHandle part, int32_t byteOffset, uint8_t* out);

// The item delimiter: the application object's "itemdelim", "," without one.
uint8_t ItemDelimiter();

// Reading chunk expressions. ParseChunk answers 0 when no chunk is at the
// current token (the scanner is put back), 1 for a chunk followed by "of"
// or "in" (passed over), 2 for a chunk followed by neither. With the
// evaluation flag the evaluator's pending operation is kept around the
// numbers it reads. ParseChunkList reads chunks while each is followed by
// "of" or "in", making the list on the first chunk when none is given;
// with ofRequired a chunk without "of" raises kScriptErrorExpectedIn.
constexpr int16_t kNoChunk = 0;
constexpr int16_t kChunkThenOf = 1;
constexpr int16_t kChunkAlone = 2;
int16_t ParseChunk(ChunkDescriptor* chunk, bool evaluating);
Handle ParseChunkList(Handle chunkList, bool ofRequired, bool evaluating);
// Numbers below 0 are stored as 0; a chunk of points reads two numbers
// joined by a comma at each end.
// The number after a chunk word: a numeric expression cut to an integer
// (a larger one as 2147483647), else kScriptErrorNotInteger. With the evaluation flag the pending operation
// is kept around it.
int32_t ReadChunkNumber(bool evaluating);

// Finding a range. [*start, *end) is the byte range the chunk list selects
// in the text; a null or empty list selects the whole text. With extend,
// missing items and lines are made (delimiters or CRs added at the end of
// the range) so that the range is the empty point where they begin; with
// deleteFlag the innermost chunk takes its delimiter with it. Answers false
// for a chunk word that is not a text chunk (a plug-in's, "column", "row")
// or when a missing chunk cannot be made. textContainerClass may be null
// ('TXTC' is then looked up). textObject is a field whose text this is.
bool FindChunkRange(ClassRecord* textContainerClass, Handle text, Handle chunkList, bool extend, int32_t* start,
                    int32_t* end, bool deleteFlag, ObjectHandle textObject);
// The same for reading a value's text: remembers, per text and item
// delimiter, where the last chunk of each kind was found, so that walking
// item (line, word, char) 1, 2, 3 ... of an unchanged text costs a step each.
bool FindValueChunkRange(ClassRecord* textContainerClass, Handle text, Handle chunkList, int32_t* start,
                         int32_t* end);
bool FindChunkRangeSimple(ClassRecord* textContainerClass, Handle text, Handle chunkList, bool extend,
                          int32_t* start, int32_t* end, ObjectHandle textObject);
// Line of a byte offset (from 1), and the offset where that line starts.
int32_t LineOfOffset(const uint8_t* text, int32_t offset, int32_t* lineStart);
// Offset of line n's start: 0 for line 1 (or less), the text's length when
// the text has fewer lines.
int32_t LineStartOffset(Handle text, int32_t n);

// The text container 'TXTC': the object every text value made by scripts
// names, whose contents handlers put, get and delete chunks of a text
// handle. Its class keeps the chunk-name indexes the range finder compares.
constexpr uint32_t kTextContainerClassCode = 0x54585443;  // 'TXTC'
struct TextContainerClassData {
    int16_t item;
    int16_t character;   // "char"
    int16_t characterLong;  // "character"
    int16_t word;
    int16_t line;
    int16_t label;
    int16_t column;
    int16_t col;
    int16_t row;
};
ClassRecord* RegisterTextContainerClass();
const TextContainerClassData* TextContainerDataOf(ClassRecord* textContainerClass);
