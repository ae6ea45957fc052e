// script/chunks/chunk_words.cpp: the chunk-name and chunk-counter tables, and the
// built-in counting rules.
#include <bitset>
#include <cstddef>
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/sjis/sjis_text.h"
#include "script/script_internal.h"

namespace {

// One registered chunk name, kept as raw bytes in the gChunkNames array. The name has to stay the
// first field, because FindChunkName compares a Pascal string directly at the start of each stored
// entry.
struct ChunkNameEntry {
    uint8_t name[kChunkNameMaximum + 1];
    int16_t dimension;
};
// The array measures its elements in two-byte words, so an odd size would lose its last byte in
// the division by 2.
static_assert(sizeof(ChunkNameEntry) % 2 == 0);

struct ChunkCounterEntry {
    uint8_t name[kChunkNameMaximum + 1];
    ChunkCounter counter;
};
static_assert(sizeof(ChunkCounterEntry) % 2 == 0);

// An entry's position here is the chunkName that ParseChunk stores in its descriptors, so entries
// are replaced in place and keep their index.
Handle gChunkNames = nullptr;
// The lengths the chunk names have: most words a script reads have none of
// them and are no chunk word.
std::bitset<256> gChunkNameLengths;
Handle gChunkCounters = nullptr;

// The built-in counters, in the order start-up registers them.
enum BuiltInCounter : int16_t { kWords, kChars, kCharacters, kLines, kItems, kColumns, kRows, kBuiltInCount };
// Filled by RegisterBuiltInChunkCounters. Until then each is -1, which no index reaching the
// comparisons in CountBuiltInChunks can equal, since that function turns negative indexes away
// first.
int16_t gBuiltInIndexes[kBuiltInCount] = {-1, -1, -1, -1, -1, -1, -1};

constexpr uint8_t kReturn = 13;
constexpr uint8_t kTab = 9;
constexpr uint8_t kSpace = 32;
constexpr uint8_t kQuoteChar = 34;

// Copies at most kChunkNameMaximum characters and corrects the length byte to match, so the result
// fits the name field of an entry.
void CutName(const uint8_t* name, uint8_t* out) {
    const uint8_t length = name[0] > kChunkNameMaximum ? kChunkNameMaximum : name[0];
    out[0] = length;
    std::memcpy(out + 1, name + 1, length);
}

// Exact byte comparison, case included. Lengths are compared first, so memcmp reads only bytes
// that both names have.
bool SameName(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

int32_t FindCounterIndex(const uint8_t* name) {
    const int32_t count = DynArrayCount(gChunkCounters);
    for (int32_t index = 0; index < count; ++index) {
        ChunkCounterEntry entry;
        DynArrayGet(gChunkCounters, index, &entry);
        if (SameName(entry.name, name)) return index;
    }
    return -1;
}

// Both bytes must lie inside the text: a lone 0x81 as the last byte is no space.
bool IsFullWidthSpace(const uint8_t* text, int32_t at, int32_t length) {
    return at + 1 < length && text[at] == 0x81 && text[at + 1] == 0x40;
}

// The script of a character for words: single-byte, double-byte or
// half-width katakana.
int16_t WordScript(uint8_t byte) {
    const int16_t kind = CharacterClass(byte);
    return kind == kLeadByteClass || kind == kHalfwidthKanaClass ? kind : kWordCharClass;
}

}  // namespace

// Answers how many bytes the blank takes, 0 for none, so that callers can step over both bytes of
// a full-width space. The byte is read unchecked: at must be below length.
int32_t WordBlankLength(const uint8_t* text, int32_t at, int32_t length) {
    const uint8_t byte = text[at];
    if (byte == kSpace || byte == kReturn || byte == kTab) return 1;
    return IsFullWidthSpace(text, at, length) ? 2 : 0;
}

// The last byte counts as one even when it is a lead byte, so a walk by this length ends exactly
// at length.
int32_t CharacterLengthAt(const uint8_t* text, int32_t at, int32_t length) {
    if (at + 1 >= length) return 1;
    const uint8_t byte = text[at];
    if (IsDbcsLeadByte(byte)) return 2;
    // A half-width kana and the voicing mark after it count as one character of two bytes.
    if (IsHalfwidthKana(byte) && (text[at + 1] == kVoicedMark || text[at + 1] == kSemiVoicedMark)) return 2;
    return 1;
}

// The position must not be on a blank, or the answer is at itself and a counting loop would not
// advance. For ab"c d" the word from 0 ends at 2, where the quote begins, and the quoted word from
// 2 ends at 7, its inner space included.
int32_t WordEndAt(const uint8_t* text, int32_t at, int32_t length) {
    if (text[at] == kQuoteChar) {
        int32_t position = at + 1;
        while (position < length && text[position] != kQuoteChar) ++position;
        // An unclosed quote takes the rest of the text as one word.
        return position < length ? position + 1 : length;
    }
    const int16_t script = WordScript(text[at]);
    int32_t position = at;
    while (position < length && WordBlankLength(text, position, length) == 0 && text[position] != kQuoteChar &&
           WordScript(text[position]) == script) {
        // Steps by whole characters, so the second byte of a double-byte character is never taken
        // for a change of script.
        position += CharacterLengthAt(text, position, length);
    }
    return position < length ? position : length;
}

// The array and the length set describe the same names and are started afresh together. A name of
// dimension 0, such as "label", is parsed without a number after it.
void InitChunkNames() {
    gChunkNames = NewDynArray(sizeof(ChunkNameEntry) / 2, 1);
    gChunkNameLengths.reset();
    const struct {
        const char* name;
        int16_t dimension;
    } names[] = {{"item", 1}, {"char", 1}, {"character", 1}, {"word", 1}, {"line", 1},
                 {"column", 1}, {"col", 1}, {"row", 1}, {"label", 0}};
    for (const auto& entry : names) {
        PascalString name;
        CToPascal(entry.name, name);
        RegisterChunkName(name, entry.dimension);
    }
}

int16_t RegisterChunkName(const uint8_t* name, int16_t dimension) {
    ChunkNameEntry entry{};
    CutName(name, entry.name);
    entry.dimension = static_cast<int16_t>(dimension & 3);
    // Searched by the cut name, the form the entries hold, so two long names that agree up to the
    // limit share one entry.
    int16_t index = FindChunkName(entry.name);
    if (index >= 0) {
        DynArrayPut(gChunkNames, index, &entry);
        return index;
    }
    // Without this bit FindChunkName would turn the new name away before looking at the array.
    gChunkNameLengths.set(entry.name[0]);
    return static_cast<int16_t>(DynArrayAppend(gChunkNames, &entry));
}

// Every word a script reads may be a chunk word: the names are compared
// where they lie.
int16_t FindChunkName(const uint8_t* name) {
    // Stored names are cut, so no bit above kChunkNameMaximum is set and a longer word fails here.
    if (gChunkNames == nullptr || !gChunkNameLengths.test(name[0])) return -1;
    const auto* block = static_cast<const uint8_t*>(HandleData(gChunkNames));
    const auto* header = reinterpret_cast<const DynArrayHeader*>(block);
    const int32_t size = header->elementWords * 2;
    for (int32_t index = 0; index < header->count; ++index) {
        // Entries follow the array header without gaps, each elementWords * 2 bytes long.
        const uint8_t* entry = block + sizeof(DynArrayHeader) + static_cast<ptrdiff_t>(index) * size;
        if (SameName(entry, name)) return static_cast<int16_t>(index);
    }
    return -1;
}

int16_t ChunkNameDimension(int16_t index) {
    ChunkNameEntry entry;
    if (index < 0 || !DynArrayGet(gChunkNames, index, &entry)) return 0;
    return entry.dimension;
}

void InitChunkCounters() { gChunkCounters = NewDynArray(sizeof(ChunkCounterEntry) / 2, 1); }

// Needs the array that InitChunkCounters makes. All seven names share one function, which tells
// them apart by the indexes saved here.
void RegisterBuiltInChunkCounters() {
    const char* const names[kBuiltInCount] = {"words", "chars", "characters", "lines", "items", "columns", "rows"};
    for (int16_t which = 0; which < kBuiltInCount; ++which) {
        PascalString name;
        CToPascal(names[which], name);
        gBuiltInIndexes[which] = RegisterChunkCounter(name, CountBuiltInChunks);
    }
}

// The first registration of a name wins: a later one gets the existing index and its counter is
// ignored, whereas RegisterChunkName overwrites.
int16_t RegisterChunkCounter(const uint8_t* pluralName, ChunkCounter counter) {
    const int32_t found = FindCounterIndex(pluralName);
    if (found >= 0) return static_cast<int16_t>(found);
    if (counter == nullptr) return -1;
    ChunkCounterEntry entry{};
    CutName(pluralName, entry.name);
    entry.counter = counter;
    return static_cast<int16_t>(DynArrayAppend(gChunkCounters, &entry));
}

// Tries the current token as written, then the name its alias stands for. The outputs are set only
// on success, and the token is not passed over here.
bool FindChunkCounter(int16_t* index, ChunkCounter* counter) {
    if (!TokenIsPlainWord()) return false;
    int32_t found = FindCounterIndex(GetTokenText());
    if (found < 0) {
        PascalString name;
        if (!ResolveNameAlias(GetTokenText(), name)) return false;
        found = FindCounterIndex(name);
        if (found < 0) return false;
    }
    ChunkCounterEntry entry;
    DynArrayGet(gChunkCounters, found, &entry);
    *index = static_cast<int16_t>(found);
    *counter = entry.counter;
    return true;
}

// Counts in the accumulator's value, which is first turned into text in place. A text value
// without data raises a failure, while an empty slice leaves length 0 and counts as nothing.
int32_t CountBuiltInChunks(int16_t index) {
    ScriptValue* value = GetAccumulatorValue();
    ValueToText(value);
    const uint8_t* text = nullptr;
    int32_t length = 0;
    if (value->type == kValueText) {
        if (value->text.text == nullptr || value->text.text->data == nullptr) RaiseFailure(kScriptErrorNoData);
        text = static_cast<const uint8_t*>(HandleData(value->text.text));
        length = HandleSize(value->text.text);
    } else if (value->type == kValueSlice && value->slice.characters != nullptr && value->slice.length > 0) {
        text = value->slice.characters;
        length = value->slice.length;
    }
    if (index < 0) return 0;
    if (index == gBuiltInIndexes[kWords]) return CountWordsIn(text, length);
    if (index == gBuiltInIndexes[kChars] || index == gBuiltInIndexes[kCharacters]) {
        return CountCharactersIn(text, length);
    }
    if (index == gBuiltInIndexes[kLines]) return CountLinesIn(text, length);
    if (index == gBuiltInIndexes[kItems]) return CountItemsIn(text, length, ItemDelimiter());
    if (index == gBuiltInIndexes[kColumns]) return CountColumnsIn(text, length);
    if (index == gBuiltInIndexes[kRows]) return CountRowsIn(text, length);
    return 0;
}

int32_t CountReturns(Handle text) {
    if (text == nullptr || text->data == nullptr) return 0;
    const auto* bytes = static_cast<const uint8_t*>(HandleData(text));
    const int32_t length = HandleSize(text);
    int32_t count = 0;
    for (int32_t at = 0; at < length; ++at) count += bytes[at] == kReturn;
    return count;
}

// Counts only a CR directly followed by a line feed; stopping one byte early keeps the look ahead
// inside the text.
int32_t CountReturnLineFeeds(Handle text) {
    if (text == nullptr || text->data == nullptr) return 0;
    const auto* bytes = static_cast<const uint8_t*>(HandleData(text));
    const int32_t length = HandleSize(text);
    int32_t count = 0;
    for (int32_t at = 0; at + 1 < length; ++at) count += bytes[at] == kReturn && bytes[at + 1] == 10;
    return count;
}

int32_t CountWordsIn(const uint8_t* text, int32_t length) {
    int32_t count = 0;
    int32_t at = 0;
    while (at < length) {
        const int32_t blank = WordBlankLength(text, at, length);
        if (blank > 0) {
            at += blank;
            continue;
        }
        at = WordEndAt(text, at, length);
        ++count;
    }
    return count;
}

int32_t CountCharactersIn(const uint8_t* text, int32_t length) {
    int32_t count = 0;
    for (int32_t at = 0; at < length; at += CharacterLengthAt(text, at, length)) ++count;
    return count;
}

// A CR at the end closes the last line and starts no new one: "a", CR, "b" has 2 lines, and so has
// the same text with a CR added. CountRowsIn answers 3 for the latter.
int32_t CountLinesIn(const uint8_t* text, int32_t length) {
    if (length <= 0) return 0;
    int32_t count = 0;
    for (int32_t at = 0; at < length; ++at) count += text[at] == kReturn;
    return text[length - 1] == kReturn ? count : count + 1;
}

// Blanks before an item are skipped before it is counted, so nothing but blanks after the last
// delimiter adds no item: with a comma, "a,b, " has 2. An empty item between delimiters does
// count: ",,a" has 3. A letter as delimiter matches in either case.
int32_t CountItemsIn(const uint8_t* text, int32_t length, uint8_t delimiter) {
    const uint8_t wanted = ToLowerChar(delimiter);
    int32_t count = 0;
    int32_t at = 0;
    while (true) {
        while (at < length && (text[at] == kSpace || text[at] == kReturn || IsFullWidthSpace(text, at, length))) {
            // The loop condition has already checked the second byte, so 0x81 alone identifies the
            // full-width space.
            at += text[at] == 0x81 ? 2 : 1;
        }
        if (at >= length) return count;
        ++count;
        while (at < length && ToLowerChar(text[at]) != wanted) ++at;
        if (at >= length) return count;
        ++at;
    }
}

// The widest row decides: a row with one tab and another with two give 3 columns. Tabs are counted
// afresh after each CR.
int32_t CountColumnsIn(const uint8_t* text, int32_t length) {
    if (length <= 0) return 0;
    int32_t most = 0;
    int32_t tabs = 0;
    for (int32_t at = 0; at < length; ++at) {
        if (text[at] == kReturn) {
            tabs = 0;
        } else if (text[at] == kTab && ++tabs > most) {
            most = tabs;
        }
    }
    return most + 1;
}

int32_t CountRowsIn(const uint8_t* text, int32_t length) {
    if (length <= 0) return 0;
    int32_t count = 1;
    for (int32_t at = 0; at < length; ++at) count += text[at] == kReturn;
    return count;
}
