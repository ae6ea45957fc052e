// script/chunks/chunk_ranges.cpp: the byte range a chunk list selects in a text.
// Chunk numbers come from scripts and may be anything: every walk stops at
// the end of the current range, and growth is checked before it is made.
#include <cstring>
#include <vector>

#include "core/lists/dyn_array.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/numbers/random.h"
#include "core/sjis/sjis_text.h"
#include "core/services/text_services.h"
#include "script/script_internal.h"

namespace {

constexpr uint8_t kReturn = 13;

// The current range within the text; the text pointer is taken again after
// anything that grows the handle.
struct Range {
    Handle text;
    int32_t start;
    int32_t end;
    const uint8_t* Bytes() const { return static_cast<const uint8_t*>(HandleData(text)); }
};

enum class TextChunk { kItem, kCharacter, kWord, kLine, kNone };

TextChunk KindOf(const TextContainerClassData* names, int16_t chunkName) {
    if (chunkName == names->item) return TextChunk::kItem;
    if (chunkName == names->character || chunkName == names->characterLong) return TextChunk::kCharacter;
    if (chunkName == names->word) return TextChunk::kWord;
    if (chunkName == names->line) return TextChunk::kLine;
    return TextChunk::kNone;
}

int32_t CountIn(const Range& range, TextChunk kind) {
    const uint8_t* text = range.Bytes() + range.start;
    const int32_t length = range.end - range.start;
    switch (kind) {
    case TextChunk::kItem: return CountItemsIn(text, length, ItemDelimiter());
    case TextChunk::kCharacter: return CountCharactersIn(text, length);
    case TextChunk::kWord: return CountWordsIn(text, length);
    case TextChunk::kLine: return CountLinesIn(text, length);
    case TextChunk::kNone: break;
    }
    return 0;
}

bool IsOrdinal(int32_t start) { return start == kChunkLast || start == kChunkMiddle || start == kChunkAny; }

// Any other number below 1 counts as 1 where the chunk is found.
void ResolveOrdinal(ChunkDescriptor* chunk, const Range& range, TextChunk kind) {
    const int32_t count = CountIn(range, kind);
    int32_t number = count;
    if (chunk->start == kChunkMiddle) {
        number = count / 2 + 1;
    } else if (chunk->start == kChunkAny) {
        number = RandomInRange(count > 0 ? count : 1);
    }
    chunk->start = number;
    chunk->end = number;
}

// Inserts count copies of the byte at the range end; the range becomes the
// empty point after them. False, with nothing changed, when the text cannot
// grow that far.
bool InsertAtRangeEnd(Range* range, uint8_t byte, int64_t count) {
    const int32_t size = HandleSize(range->text);
    if (count <= 0) {
        range->start = range->end;
        return true;
    }
    if (!TextSizeFits(size + count)) return false;
    const uint8_t wasFatal = SetMemoryFatalMode(0);
    const int16_t error = ResizeHandle(range->text, static_cast<int32_t>(size + count));
    SetMemoryFatalMode(wasFatal);
    if (error != 0) return false;
    auto* bytes = static_cast<uint8_t*>(HandleData(range->text));
    MoveBytes(bytes + range->end, bytes + range->end + count, size - range->end);
    std::memset(bytes + range->end, byte, static_cast<size_t>(count));
    range->end += static_cast<int32_t>(count);
    range->start = range->end;
    return true;
}

// A missing item or line: made when asked, else the empty point at the
// range end. A field's text is changed only by the field, which inserts the
// delimiters at its selection: at the range end for items, at the end of
// its text for lines. A field that takes no text (a locked one) keeps it.
bool MakeMissing(Range* range, uint8_t delimiter, int64_t missing, bool extend, ObjectHandle textObject,
                 bool atTextEnd) {
    if (!extend || missing <= 0) {
        range->start = range->end;
        return true;
    }
    if (textObject == nullptr) return InsertAtRangeEnd(range, delimiter, missing);
    const int32_t size = HandleSize(range->text);
    if (!TextSizeFits(size + missing)) return false;
    const std::vector<uint8_t> delimiters(static_cast<size_t>(missing), delimiter);
    const int32_t at = atTextEnd ? size : range->end;
    SetTextObjectSelection(textObject, at, at);
    InsertTextIntoObject(textObject, delimiters.data(), static_cast<int32_t>(missing));
    if (HandleSize(range->text) == size + missing) range->end = at + static_cast<int32_t>(missing);
    range->start = range->end;
    return true;
}

// Where a walk begins: chunk number at byte offset at of the range. Answered
// back as the chunk asked for and where it begins, when it was found.
struct Resume {
    int32_t number;
    int32_t at;
};

// Where the last chunk of each kind found in a value's text began, so that
// walking item 1, 2, 3 ... of one text costs a step each. The handle's stamp
// changes with any resize or rewrite, which forgets the position.
struct RememberedChunk {
    Handle text = nullptr;
    uint32_t stamp = 0;
    int32_t rangeStart = 0;
    int32_t rangeEnd = 0;
    uint8_t delimiter = 0;
    Resume resume{0, 0};
};

RememberedChunk gRemembered[static_cast<int>(TextChunk::kNone)];

Resume RememberedStart(const Range& range, TextChunk kind, uint8_t delimiter, int32_t first) {
    const RememberedChunk& memo = gRemembered[static_cast<int>(kind)];
    if (memo.text == range.text && memo.stamp == HandleStamp(range.text) && memo.rangeStart == range.start &&
        memo.rangeEnd == range.end && memo.delimiter == delimiter && memo.resume.number >= 1 &&
        memo.resume.number <= first) {
        return memo.resume;
    }
    return Resume{1, range.start};
}

void Remember(const Range& outer, TextChunk kind, uint8_t delimiter, const Resume& found) {
    RememberedChunk& memo = gRemembered[static_cast<int>(kind)];
    memo.text = outer.text;
    memo.stamp = HandleStamp(outer.text);
    memo.rangeStart = outer.start;
    memo.rangeEnd = outer.end;
    memo.delimiter = delimiter;
    memo.resume = found;
}

// Where count characters from at end, or the limit. Bytes below 0x80 are
// one character each, so a run of them is passed eight at a time.
int32_t StepCharacters(const uint8_t* text, int32_t at, int32_t limit, int64_t count) {
    constexpr uint64_t kHighBits = 0x8080808080808080;
    while (count > 0 && at < limit) {
        if (count >= 8 && limit - at >= 8) {
            uint64_t eight;
            std::memcpy(&eight, text + at, sizeof eight);
            if ((eight & kHighBits) == 0) {
                at += 8;
                count -= 8;
                continue;
            }
        }
        at += CharacterLengthAt(text, at, limit);
        --count;
    }
    return at;
}

void SelectCharacters(Range* range, int32_t first, int32_t last, Resume* resume) {
    const uint8_t* text = range->Bytes();
    const int32_t at = StepCharacters(text, resume->at, range->end, static_cast<int64_t>(first) - resume->number);
    *resume = Resume{at < range->end ? first : 0, at};
    const int32_t stop = StepCharacters(text, at, range->end, static_cast<int64_t>(last) - first + 1);
    range->start = at < range->end ? at : range->end;
    range->end = stop < range->end ? stop : range->end;
}

// The start of the next word at or after at, or the range end.
int32_t NextWordStart(const uint8_t* text, int32_t at, int32_t limit) {
    while (at < limit) {
        const int32_t blank = WordBlankLength(text, at, limit);
        if (blank == 0) return at;
        at += blank;
    }
    return limit;
}

void SelectWords(Range* range, int32_t first, int32_t last, bool deleteFlag, Resume* resume) {
    const uint8_t* text = range->Bytes();
    const int32_t limit = range->end;
    int32_t at = resume->number == 1 ? NextWordStart(text, resume->at, limit) : resume->at;
    for (int32_t number = resume->number; number < first && at < limit; ++number) {
        at = NextWordStart(text, WordEndAt(text, at, limit), limit);
    }
    *resume = Resume{at < limit ? first : 0, at};
    if (at >= limit) {
        range->start = limit;
        return;
    }
    int32_t stop = WordEndAt(text, at, limit);
    for (int64_t number = first + 1; number <= last; ++number) {
        const int32_t next = NextWordStart(text, stop, limit);
        if (next >= limit) break;
        stop = WordEndAt(text, next, limit);
    }
    if (deleteFlag && stop < limit) ++stop;
    range->start = at;
    range->end = stop;
}

bool SelectItems(Range* range, int32_t first, int32_t last, bool extend, bool deleteFlag, ObjectHandle textObject,
                 uint8_t delimiter, Resume* resume) {
    const uint8_t wanted = ToLowerChar(delimiter);
    const uint8_t* text = range->Bytes();
    int32_t at = resume->at;
    const int32_t resumed = resume->number;
    *resume = Resume{0, 0};
    for (int32_t passed = resumed - 1; passed < first - 1; ++passed) {
        while (at < range->end && ToLowerChar(text[at]) != wanted) ++at;
        if (at >= range->end) {
            return MakeMissing(range, delimiter, static_cast<int64_t>(first - 1) - passed, extend, textObject, false);
        }
        ++at;
    }
    *resume = Resume{first, at};
    int32_t stop = at;
    for (int64_t number = first;; ++number) {
        while (stop < range->end && ToLowerChar(text[stop]) != wanted) ++stop;
        if (number >= last || stop >= range->end) break;
        ++stop;
    }
    if (deleteFlag) {
        if (stop < range->end) {
            ++stop;
        } else if (at > range->start) {
            --at;
        }
    }
    range->start = at;
    range->end = stop;
    return true;
}

bool SelectLines(Range* range, int32_t first, int32_t last, bool extend, bool deleteFlag, ObjectHandle textObject,
                 Resume* resume) {
    const uint8_t* text = range->Bytes();
    int32_t at = resume->at;
    const int32_t resumed = resume->number;
    *resume = Resume{0, 0};
    for (int32_t passed = resumed - 1; passed < first - 1; ++passed) {
        while (at < range->end && text[at] != kReturn) ++at;
        if (at >= range->end) {
            return MakeMissing(range, kReturn, static_cast<int64_t>(first - 1) - passed, extend, textObject, true);
        }
        ++at;
    }
    *resume = Resume{first, at};
    int32_t stop = at;
    for (int64_t number = first; number <= last && stop < range->end; ++number) {
        while (stop < range->end && text[stop] != kReturn) ++stop;
        if (stop < range->end) ++stop;
    }
    // The last line counted keeps its CR only when it is being deleted.
    if (!deleteFlag && stop > at && text[stop - 1] == kReturn) --stop;
    range->start = at;
    range->end = stop;
    return true;
}

}  // namespace

namespace {

Handle gSpareChunkList = nullptr;

}  // namespace

Handle NewChunkList() {
    Handle list = gSpareChunkList;
    if (list == nullptr) return NewDynArray(kChunkDescriptorWords, kChunkListGrowth);
    gSpareChunkList = nullptr;
    DynArrayClear(list);
    return list;
}

void DisposeChunkList(Handle chunkList) {
    if (chunkList == nullptr || chunkList == gSpareChunkList) return;
    if (gSpareChunkList != nullptr) FreeHandle(gSpareChunkList);
    gSpareChunkList = chunkList;
}

int32_t AppendChunk(Handle chunkList, const ChunkDescriptor& chunk) { return DynArrayAppend(chunkList, &chunk); }

namespace {

bool FindRange(ClassRecord* textContainerClass, Handle text, Handle chunkList, bool extend, int32_t* start,
               int32_t* end, bool deleteFlag, ObjectHandle textObject, bool remembering) {
    *start = 0;
    *end = text != nullptr && text->data != nullptr ? HandleSize(text) : 0;
    const int32_t count = DynArrayCount(chunkList);
    if (count == 0) return true;
    if (text == nullptr || text->data == nullptr) return false;
    if (textContainerClass == nullptr) textContainerClass = LookUpClass(kTextContainerClassCode);
    if (textContainerClass == nullptr) return false;
    const TextContainerClassData* names = TextContainerDataOf(textContainerClass);
    Range range{text, *start, *end};
    for (int32_t index = count - 1; index >= 0; --index) {
        ChunkDescriptor chunk;
        DynArrayGet(chunkList, index, &chunk);
        const TextChunk kind = KindOf(names, chunk.chunkName);
        if (kind == TextChunk::kNone || chunk.dimension != 1) return false;
        if (IsOrdinal(chunk.start)) {
            ResolveOrdinal(&chunk, range, kind);
            DynArrayPut(chunkList, index, &chunk);
        }
        const bool deleting = deleteFlag && index == 0;
        if (kind == TextChunk::kLine && chunk.start <= 0 && chunk.end == chunk.start) {
            range.end = range.start;
            continue;
        }
        const int32_t first = chunk.start < 1 ? 1 : chunk.start;
        const int32_t last = chunk.end < first ? first : chunk.end;
        const uint8_t delimiter = kind == TextChunk::kItem ? ItemDelimiter() : 0;
        const Range outer = range;
        Resume resume = remembering ? RememberedStart(range, kind, delimiter, first) : Resume{1, range.start};
        switch (kind) {
        case TextChunk::kCharacter: SelectCharacters(&range, first, last, &resume); break;
        case TextChunk::kWord: SelectWords(&range, first, last, deleting, &resume); break;
        case TextChunk::kItem:
            if (!SelectItems(&range, first, last, extend, deleting, textObject, delimiter, &resume)) return false;
            break;
        case TextChunk::kLine:
            if (!SelectLines(&range, first, last, extend, deleting, textObject, &resume)) return false;
            break;
        case TextChunk::kNone: return false;
        }
        if (remembering && resume.number > 0) {
            Remember(outer, kind, delimiter, resume);
        }
    }
    *start = range.start;
    *end = range.end;
    return true;
}

}  // namespace

bool FindChunkRange(ClassRecord* textContainerClass, Handle text, Handle chunkList, bool extend, int32_t* start,
                    int32_t* end, bool deleteFlag, ObjectHandle textObject) {
    return FindRange(textContainerClass, text, chunkList, extend, start, end, deleteFlag, textObject, false);
}

bool FindValueChunkRange(ClassRecord* textContainerClass, Handle text, Handle chunkList, int32_t* start,
                         int32_t* end) {
    return FindRange(textContainerClass, text, chunkList, false, start, end, false, nullptr, true);
}

bool FindChunkRangeSimple(ClassRecord* textContainerClass, Handle text, Handle chunkList, bool extend,
                          int32_t* start, int32_t* end, ObjectHandle textObject) {
    return FindChunkRange(textContainerClass, text, chunkList, extend, start, end, false, textObject);
}

int32_t LineOfOffset(const uint8_t* text, int32_t offset, int32_t* lineStart) {
    int32_t line = 1;
    int32_t startOfLine = 0;
    for (int32_t at = 0; at < offset; ++at) {
        if (text[at] == kReturn) {
            ++line;
            startOfLine = at + 1;
        }
    }
    if (lineStart != nullptr) *lineStart = startOfLine;
    return line;
}

int32_t LineStartOffset(Handle text, int32_t n) {
    if (text == nullptr || text->data == nullptr || n <= 1) return 0;
    const auto* bytes = static_cast<const uint8_t*>(HandleData(text));
    const int32_t length = HandleSize(text);
    int32_t returns = 0;
    for (int32_t at = 0; at < length; ++at) {
        if (bytes[at] == kReturn && ++returns == n - 1) return at + 1;
    }
    return length;
}
