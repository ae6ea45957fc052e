// script/commands/find_engine.cpp: matching a find's search text in one object's
// text, character by character (a Shift-JIS double-byte character is one),
// with the text's chunk delimiters counted so a match can be named by its
// chunk, and the found strings a match leaves.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/objects/object.h"
#include "core/bytes/pascal_string.h"
#include "core/selectors.h"
#include "core/sjis/sjis_text.h"
#include "script/commands/find_engine.h"

namespace {

// Decides whether a text satisfies a find and where the match lies, and keeps the strings that
// describe the last match. FindInText splits the search text into words and runs FindWord for each
// one: the first word supplies the position, while the others merely have to occur somewhere.
// SetFoundState later turns that position into the three strings below, which last until they are
// next cleared or set.
PascalString gFoundText;
PascalString gFoundChunk;
PascalString gFoundObject;

// This applies to the text being searched. SearchWords divides the search text at spaces alone.
bool IsBlank(uint8_t byte) { return byte == ' ' || byte == '\r' || byte == '\t'; }

int32_t CharLength(const uint8_t* text, int32_t at, int32_t length) {
    // A lead byte at the very end of the text has no partner and counts as one byte, so callers do
    // not read past the end.
    return IsDbcsLeadByte(text[at]) && at + 1 < length ? 2 : 1;
}

// 0 single-byte, 1 double-byte, 2 half-width katakana.
int Script(const uint8_t* text, int32_t at, int32_t length) {
    // The double-byte test comes first, so a lead byte with its partner is not examined as a
    // single-byte character.
    if (CharLength(text, at, length) == 2) return 1;
    return IsHalfwidthKana(text[at]) ? 2 : 0;
}

// Points into the caller's search text without copying it, so that text must outlive the words.
struct SearchWord {
    const uint8_t* bytes;
    int32_t length;
};

// The search text's words: the whole text for a string search, else its
// pieces between spaces, trailing spaces ignored.
std::vector<SearchWord> SearchWords(const uint8_t* searchText, int16_t kind) {
    // For "red  car " the length drops from 9 to 8, and the words are "red" at offset 0 and "car"
    // at offset 5. The double space makes no empty word.
    const uint8_t* bytes = searchText + 1;
    int32_t length = searchText[0];
    std::vector<SearchWord> words;
    if (kind == kFindString) {
        words.push_back({bytes, length});
        return words;
    }
    while (length > 0 && bytes[length - 1] == ' ') --length;
    int32_t at = 0;
    while (at < length) {
        while (at < length && bytes[at] == ' ') ++at;
        const int32_t start = at;
        while (at < length && bytes[at] != ' ') at += IsDbcsLeadByte(bytes[at]) && at + 1 < length ? 2 : 1;
        if (at > start) words.push_back({bytes + start, at - start});
    }
    return words;
}

// One character of the search word against one of the text.
bool CharactersMatch(const uint8_t* search, int32_t searchLength, const uint8_t* text, int32_t textLength,
                     bool matchCase) {
    if (searchLength != textLength) return false;
    // Double-byte characters are compared exactly whether or not case matters; folding is for
    // single bytes.
    if (searchLength == 2) return search[0] == text[0] && search[1] == text[1];
    return matchCase ? search[0] == text[0] : FoldChar(search[0]) == FoldChar(text[0]);
}

struct ScanState {
    int32_t at = 0;           // byte in the text
    int32_t chunkStart = 0;   // first byte of the innermost chunk
    int32_t counters[kMaximumChunkLevels] = {0, 0, 0};
};

// Compares chunk counters from the outermost level inwards, then the offset within the chunk. With
// one level and a resume point of counter 1, offset 5, a character in chunk 0 is before it at any
// offset, as is offset 4 of chunk 1; offset 5 of chunk 1 may begin a match.
bool BeforeResume(const ScanState& state, const FindPosition& resume, int16_t levels) {
    for (int16_t level = 0; level < levels; ++level) {
        if (state.counters[level] != resume.counters[level]) return state.counters[level] < resume.counters[level];
    }
    return state.at - state.chunkStart < resume.startOffset;
}

// Searches one word; on a match the position is filled when asked.
bool FindWord(const SearchWord& word, int16_t kind, const uint8_t* text, int32_t length, const uint8_t* delimiters,
              int16_t levels, bool matchCase, const FindPosition* resume, FindPosition* position) {
    ScanState state;
    int32_t previous = -1;  // the previous character's first byte
    // The other two kinds, kFindChars and kFindString, may begin a match at any character.
    const bool atWordStarts = kind == kFindPlain || kind == kFindWord;
    while (state.at < length) {
        const int32_t at = state.at;
        const int32_t size = CharLength(text, at, length);
        int16_t level;
        // The size test keeps a byte of a double-byte character from being taken for a delimiter.
        if (size == 1 && IsChunkDelimiter(text[at], delimiters, levels, &level)) {
            ++state.counters[level];
            // A delimiter starts its own level's next chunk and restarts the deeper ones: counters
            // 2, 1, 4 become 2, 2, 0 at a delimiter of level 1. The reset runs through unused
            // levels as well, so those stay 0.
            for (int16_t deeper = level + 1; deeper < kMaximumChunkLevels; ++deeper) state.counters[deeper] = 0;
            state.at = at + 1;
            state.chunkStart = state.at;
            previous = at;
            continue;
        }
        bool wordStart;
        if (previous < 0) {
            wordStart = !IsBlank(text[at]);
        } else {
            wordStart = IsBlank(text[previous]) && !IsBlank(text[at]);
            // A whole-word search also starts a word where the script changes, so a double-byte
            // character directly after a Latin letter can begin a match without a blank between
            // them.
            if (kind == kFindWord && !IsBlank(text[previous]) && !IsBlank(text[at]) &&
                Script(text, previous, length) != Script(text, at, length)) {
                wordStart = true;
            }
        }
        const bool mayBegin = (resume == nullptr || !BeforeResume(state, *resume, levels)) &&
                              (!atWordStarts || wordStart);
        if (mayBegin) {
            int32_t q = at;
            int32_t s = 0;
            int32_t characters = 0;
            int32_t last = at;
            bool matched = true;
            // Compares character by character. On success q is just past the match and last is the
            // first byte of its final character.
            while (s < word.length) {
                const int32_t searchSize = IsDbcsLeadByte(word.bytes[s]) && s + 1 < word.length ? 2 : 1;
                if (q >= length) {
                    matched = false;
                    break;
                }
                const int32_t textSize = CharLength(text, q, length);
                // A delimiter in the text ends the attempt, so a match lies within one innermost
                // chunk and a single pair of offsets can describe it.
                if ((textSize == 1 && IsChunkDelimiter(text[q], delimiters, levels, &level)) ||
                    !CharactersMatch(word.bytes + s, searchSize, text + q, textSize, matchCase)) {
                    matched = false;
                    break;
                }
                last = q;
                q += textSize;
                s += searchSize;
                ++characters;
            }
            if (matched && kind == kFindWord) {
                int16_t unused;
                // The match must end at the end of the text, a blank, a delimiter or a change of
                // script. "car" is refused in "cars", since r and s are of the same script.
                const bool endsWord = !IsBlank(text[last]) &&
                                      (q >= length || IsBlank(text[q]) ||
                                       IsChunkDelimiter(text[q], delimiters, levels, &unused) ||
                                       Script(text, last, length) != Script(text, q, length));
                matched = endsWord;
            }
            if (matched) {
                if (position != nullptr) {
                    std::copy(std::begin(state.counters), std::end(state.counters), position->counters);
                    // With a carriage return as the one delimiter, "cat" in "ab\rmy cat" starts at
                    // byte 6, and its chunk starts at byte 3. The counters are 1, 0, 0, the
                    // offsets 3 and 6, and the characters 3 and 6.
                    position->startOffset = at - state.chunkStart;
                    position->endOffset = q - state.chunkStart;
                    position->startCharacter = CountCharactersBetween(text + state.chunkStart, text + at);
                    position->endCharacter = position->startCharacter + characters;
                    BytesToPascal(word.bytes, std::min<int32_t>(q - at, word.length), position->found);
                }
                return true;
            }
        }
        previous = at;
        state.at = at + size;
    }
    return false;
}

}  // namespace

// The index found is also the chunk level, 0 being the outermost. It is left unwritten when the
// answer is false.
bool IsChunkDelimiter(uint8_t character, const uint8_t* delimiters, int16_t count, int16_t* index) {
    for (int16_t k = 0; k < count; ++k) {
        if (delimiters[k] == character) {
            *index = k;
            return true;
        }
    }
    return false;
}

bool FindInText(const uint8_t* searchText, int16_t kind, const uint8_t* text, int32_t length,
                const uint8_t* delimiters, int16_t levels, bool matchCase, FindPosition* position) {
    if (searchText == nullptr || searchText[0] == 0 || text == nullptr || length <= 0) return false;
    levels = std::clamp<int16_t>(levels, 0, kMaximumChunkLevels);
    const std::vector<SearchWord> words = SearchWords(searchText, kind);
    if (words.empty()) return false;
    for (const SearchWord& word : words) {
        // SearchWords keeps the spaces of a string search, so a search text of nothing but spaces
        // gets this far and is refused here.
        bool onlySpaces = true;
        for (int32_t k = 0; k < word.length; ++k) onlySpaces = onlySpaces && word.bytes[k] == ' ';
        if (onlySpaces) return false;
    }
    // The position is both the resume point and the result. It is copied so that a failed search
    // leaves the caller's value as it was.
    const FindPosition resume = *position;
    FindPosition first;
    if (!FindWord(words[0], kind, text, length, delimiters, levels, matchCase, &resume, &first)) return false;
    for (size_t k = 1; k < words.size(); ++k) {
        // The later words are sought from the start of the text, in any order and regardless of
        // the resume point: "red car" is found in "car red", at "red".
        if (!FindWord(words[k], kind, text, length, delimiters, levels, matchCase, nullptr, nullptr)) return false;
    }
    *position = first;
    return true;
}

const uint8_t* FoundText() { return gFoundText; }
const uint8_t* FoundChunk() { return gFoundChunk; }
const uint8_t* FoundObject() { return gFoundObject; }

void ClearFoundState() {
    gFoundText[0] = 0;
    gFoundChunk[0] = 0;
    gFoundObject[0] = 0;
}

void SetFoundState(ObjectHandle object, int16_t levels, const FindPosition& position) {
    // Clearing first leaves a string empty when the object does not respond to the message that
    // would fill it.
    ClearFoundState();
    if (object == nullptr) return;
    const int32_t count = std::clamp(position.endOffset - position.startOffset, 0, 255);
    BytesToPascal(position.found + 1, std::min<int32_t>(count, position.found[0]), gFoundText);
    int32_t counters[kMaximumChunkLevels];
    // The search counts chunks from 0, the description from 1. The character range likewise
    // changes from a 0-based start and exclusive end to 1-based and inclusive: 3 and 6 become
    // characters 4 to 6.
    for (int k = 0; k < kMaximumChunkLevels; ++k) counters[k] = position.counters[k] + 1;
    if (RespondsTo(object, msgGetChunkDescription)) {
        Send(object, msgGetChunkDescription, levels, reinterpret_cast<intptr_t>(counters),
             position.startCharacter + 1, position.endCharacter, kPascalMaximum,
             reinterpret_cast<intptr_t>(gFoundChunk));
    }
    if (RespondsTo(object, msgGetChunkOwnerText)) {
        Send(object, msgGetChunkOwnerText, kPascalMaximum, reinterpret_cast<intptr_t>(gFoundObject));
    }
}
