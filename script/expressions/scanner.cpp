// script/expressions/scanner.cpp: the one scanner that reads script text token by
// token, straight from the handler's text. Lines end with a carriage
// return; a backslash followed only by blanks before the return continues
// the line, and so does a 0xFD byte, which also hides the rest of its line.
// Script text is outside input: every byte read is inside the scan limit,
// and every token that starts before the limit moves the scan pointer on.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <functional>

#include "core/sjis/sjis_text.h"
#include "script/script_internal.h"

ScriptToken gScannerToken{kTokenLineEnd, nullptr, nullptr, {0}, 0, 0, 0};

namespace {

constexpr uint8_t kReturn = 13;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kTabByte = 9;
constexpr uint8_t kSpaceByte = ' ';
constexpr uint8_t kBackslash = '\\';
constexpr uint8_t kContinuationMark = 0xFD;
// The full-width space, a blank of two bytes.
constexpr uint8_t kWideSpaceLead = 0x81;
constexpr uint8_t kWideSpaceTrail = 0x40;
// A byte that the class table lets start a word but that is no word
// character: taken as a token of its own.
constexpr uint8_t kStrayWordByte = 0x80;
constexpr int32_t kLongestLiteral = INT16_MAX;
constexpr int16_t kBlankClass = -32;

// The class of each byte as a token's first character: 0 a word, 1 a string
// literal, 2 a number, 18 and up the token code itself, -32 a blank, -39 any
// other character.
constexpr std::array<int8_t, 256> MakeClasses() {
    std::array<int8_t, 256> classes{};
    for (int byte = 0; byte < 256; ++byte) classes[byte] = kTokenOther;
    for (int byte = 'A'; byte <= 'Z'; ++byte) classes[byte] = kTokenWord;
    for (int byte = 'a'; byte <= 'z'; ++byte) classes[byte] = kTokenWord;
    for (int byte = 0x80; byte <= 0x9F; ++byte) classes[byte] = kTokenWord;
    for (int byte = 0xA1; byte <= 0xEF; ++byte) classes[byte] = kTokenWord;
    for (int byte = '0'; byte <= '9'; ++byte) classes[byte] = kTokenInteger;
    classes['_'] = kTokenWord;
    classes['"'] = kTokenString;
    classes['.'] = kTokenInteger;
    classes[kReturn] = kTokenLineEnd;
    classes[','] = kTokenComma;
    classes['('] = kTokenOpenParen;
    classes[')'] = kTokenCloseParen;
    classes['+'] = kTokenPlus;
    classes['-'] = kTokenMinus;
    classes['*'] = kTokenTimes;
    classes['/'] = kTokenDivide;
    classes['^'] = kTokenPower;
    classes['<'] = kTokenLess;
    classes['>'] = kTokenGreater;
    classes['='] = kTokenEqual;
    classes['&'] = kTokenConcat;
    classes[kTabByte] = kBlankClass;
    classes[kLineFeed] = kBlankClass;
    classes[kSpaceByte] = kBlankClass;
    return classes;
}
constexpr std::array<int8_t, 256> kClasses = MakeClasses();

// The core's character classes and lower case, copied once: the scanner
// asks them for every character of every word.
struct ByteTables {
    std::array<int16_t, 256> classes;
    std::array<uint8_t, 256> lower;
};
const ByteTables& Tables() {
    static const ByteTables tables = [] {
        ByteTables made{};
        for (int byte = 0; byte < 256; ++byte) {
            made.classes[byte] = CharacterClass(static_cast<uint8_t>(byte));
            made.lower[byte] = ToLowerChar(static_cast<uint8_t>(byte));
        }
        return made;
    }();
    return tables;
}

// Where the text ends; null: at its first zero byte.
const uint8_t* gLimit = nullptr;
// Where the text being read begins; null when not known.
const uint8_t* gBase = nullptr;
// The text that a caller's own text is read in place of.
const uint8_t* gOuterBase = nullptr;
const uint8_t* gOuterLimit = nullptr;
PascalString gSourceLower;

// Whether a byte is there to read at p.
bool More(const uint8_t* p) { return gLimit != nullptr ? p < gLimit : *p != 0; }

// The bytes of the blank at p, 0 when there is none. A stray line feed is
// a blank too.
int BlankWidth(const uint8_t* p) {
    const uint8_t byte = *p;
    if (byte == kSpaceByte || byte == kTabByte || byte == kLineFeed) return 1;
    if (byte == kWideSpaceLead && More(p + 1) && p[1] == kWideSpaceTrail) return 2;
    return 0;
}

// After a backslash: the place after the return when only blanks come
// before it, else null.
const uint8_t* ContinuationEnd(const uint8_t* p) {
    while (More(p)) {
        if (*p == kReturn) return p + 1;
        const int width = BlankWidth(p);
        if (width == 0) return nullptr;
        p += width;
    }
    return nullptr;
}

const uint8_t* PastPhysicalLine(const uint8_t* p) {
    while (More(p) && *p != kReturn) ++p;
    return More(p) ? p + 1 : p;
}

const uint8_t* SkipBlanksFrom(const uint8_t* p) {
    while (More(p)) {
        // Before every token: a single-byte blank or the token's first byte
        // is told apart at once.
        const uint8_t byte = *p;
        if (byte == kSpaceByte || byte == kTabByte || byte == kLineFeed) {
            ++p;
        } else if (byte != kWideSpaceLead && byte != kContinuationMark && byte != kBackslash) {
            break;
        } else if (const int width = BlankWidth(p)) {
            p += width;
        } else if (*p == kContinuationMark) {
            p = PastPhysicalLine(p + 1);
        } else if (const uint8_t* next = *p == kBackslash ? ContinuationEnd(p + 1) : nullptr) {
            p = next;
        } else {
            break;
        }
    }
    return p;
}

// The word (lower case) at the next non-blank place after from, as a whole
// word: the place after it, else null.
const uint8_t* FollowingWord(const uint8_t* from, const char* word) {
    const uint8_t* p = SkipBlanksFrom(from);
    for (; *word != '\0'; ++word, ++p) {
        if (!More(p) || ToLowerChar(*p) != static_cast<uint8_t>(*word)) return nullptr;
    }
    if (More(p) && CharacterClass(*p) != kSeparatorClass) return nullptr;
    return p;
}

// Ends the scan past the logical line that starts at p.
const uint8_t* LogicalLineEnd(const uint8_t* p) {
    bool returnContinues = false;
    while (More(p)) {
        const uint8_t byte = *p;
        if (byte == kContinuationMark) {
            returnContinues = true;
            ++p;
        } else if (byte == kBackslash) {
            const uint8_t* next = ContinuationEnd(p + 1);
            p = next != nullptr ? next : p + 1;
        } else if (IsDbcsLeadByte(byte)) {
            p += More(p + 1) ? 2 : 1;
        } else if (byte == kReturn) {
            ++p;
            if (!returnContinues) break;
            returnContinues = false;
        } else {
            ++p;
        }
    }
    return p;
}

void ReadCompounds() {
    const uint8_t* after = nullptr;
    switch (gScannerToken.type) {
        case kTokenEnd:
            if ((after = FollowingWord(gScannerToken.scan, "if")) != nullptr) {
                gScannerToken.type = kTokenEndIf;
            } else if ((after = FollowingWord(gScannerToken.scan, "repeat")) != nullptr) {
                gScannerToken.type = kTokenEndRepeat;
            }
            break;
        case kTokenExit:
            if ((after = FollowingWord(gScannerToken.scan, "repeat")) != nullptr) gScannerToken.type = kTokenExitRepeat;
            break;
        case kTokenNext:
            if ((after = FollowingWord(gScannerToken.scan, "repeat")) != nullptr) gScannerToken.type = kTokenNextRepeat;
            break;
        case kTokenEqual:
            if (const uint8_t* afterNot = FollowingWord(gScannerToken.scan, "not")) {
                if ((after = FollowingWord(afterNot, "in")) != nullptr) {
                    gScannerToken.type = kTokenIsNotIn;
                } else if ((after = FollowingWord(afterNot, "within")) != nullptr) {
                    gScannerToken.type = kTokenIsNotWithin;
                } else {
                    after = afterNot;
                    gScannerToken.type = kTokenNotEqual;
                }
            } else if ((after = FollowingWord(gScannerToken.scan, "in")) != nullptr) {
                gScannerToken.type = kTokenIsIn;
            } else if ((after = FollowingWord(gScannerToken.scan, "within")) != nullptr) {
                gScannerToken.type = kTokenIsWithin;
            }
            break;
        default: break;
    }
    if (after != nullptr) gScannerToken.scan = after;
}

// Single-byte characters lower-cased, double-byte characters and half-width
// katakana as they are; past 255 bytes the rest of the word is skipped, and
// a double-byte character is never split.
void ReadWord() {
    const ByteTables& tables = Tables();
    const uint8_t* p = gScannerToken.start;
    uint8_t* text = gScannerToken.text;
    int16_t kept = 0;
    bool isFull = false;
    while (More(p)) {
        const uint8_t byte = *p;
        const int16_t charClass = tables.classes[byte];
        if (charClass == kSeparatorClass) break;
        int width = 1;
        if (charClass == kLeadByteClass) {
            if (byte == kWideSpaceLead && More(p + 1) && p[1] == kWideSpaceTrail) break;
            width = More(p + 1) ? 2 : 1;
        }
        if (!isFull && kept + width <= kPascalMaximum) {
            text[kept + 1] = charClass == kWordCharClass ? tables.lower[byte] : byte;
            if (width == 2) text[kept + 2] = p[1];
            kept = static_cast<int16_t>(kept + width);
        } else {
            isFull = true;
        }
        p += width;
    }
    text[0] = static_cast<uint8_t>(kept);
    gScannerToken.length = kept;
    gScannerToken.scan = p;
    int16_t code;
    intptr_t value;
    if (LookUpReservedWord(text, &code, &value)) {
        gScannerToken.type = code;
        gScannerToken.value = value;
        gScannerToken.isReserved = 1;
        ReadCompounds();
    }
}

// A run of quotes ends the literal at its last quote; a return ends it
// unseen unless a backslash or 0xFD stands before it; the end of the text
// leaves it open.
void ReadLiteral() {
    const uint8_t* first = gScannerToken.scan;
    const uint8_t* p = first;
    const uint8_t* end;
    for (;;) {
        if (!More(p)) {
            end = p;
            break;
        }
        if (*p == '"') {
            while (More(p + 1) && p[1] == '"') ++p;
            end = p++;
            break;
        }
        if (*p == kReturn && p[-1] != kBackslash && p[-1] != kContinuationMark) {
            end = p;
            break;
        }
        ++p;
    }
    gScannerToken.scan = p;
    gScannerToken.length = static_cast<int16_t>(std::min<std::ptrdiff_t>(end - first, kLongestLiteral));
}

// Digits with at most one point; a point makes it a real, also as the
// first character.
void ReadNumber() {
    const uint8_t* p = gScannerToken.scan;
    bool hasPoint = *gScannerToken.start == '.';
    if (hasPoint) gScannerToken.type = kTokenReal;
    while (More(p)) {
        if (*p >= '0' && *p <= '9') {
            ++p;
        } else if (*p == '.' && !hasPoint) {
            hasPoint = true;
            gScannerToken.type = kTokenReal;
            ++p;
        } else {
            break;
        }
    }
    gScannerToken.scan = p;
    gScannerToken.length = static_cast<int16_t>(std::min<std::ptrdiff_t>(p - gScannerToken.start, kLongestLiteral));
}

// The second character of "<=", "=<", "<>", "><", ">=", "=>" and "&&".
void ReadPair(uint8_t second, int16_t code) {
    if (More(gScannerToken.scan) && *gScannerToken.scan == second) {
        gScannerToken.type = code;
        ++gScannerToken.scan;
    }
}

}  // namespace

void SetScanLimit(const uint8_t* end) {
    gLimit = end;
    gBase = nullptr;
}
const uint8_t* GetScanLimit() { return gLimit; }

void SetScanText(const uint8_t* begin, const uint8_t* end) {
    gBase = begin;
    gLimit = end;
    gOuterBase = gOuterLimit = nullptr;
}

namespace {

// Texts of different blocks are compared by address alone.
bool Within(const uint8_t* place, const uint8_t* base, const uint8_t* limit) {
    const std::less_equal<const uint8_t*> notAfter;
    return limit != nullptr && notAfter(place, limit) && (base == nullptr || notAfter(base, place));
}

}  // namespace

void SetScanPlace(const uint8_t* place) {
    if (place == nullptr || Within(place, gBase, gLimit)) return;
    if (Within(place, gOuterBase, gOuterLimit)) {
        gBase = gOuterBase;
        gLimit = gOuterLimit;
        gOuterBase = gOuterLimit = nullptr;
        return;
    }
    // Only a text with an end of its own needs it back; a zero-ended one
    // reads the same without.
    if (gLimit != nullptr) {
        gOuterBase = gBase;
        gOuterLimit = gLimit;
    }
    gBase = place;
    gLimit = nullptr;
}

void ScanFrom(const uint8_t* text) {
    if (text == nullptr) return;
    gScannerToken.scan = text;
    NextToken();
}

void ScanTextFrom(const uint8_t* text, int32_t count) {
    if (text == nullptr) return;
    SetScanText(text, text + std::max<int32_t>(count, 0));
    ScanFrom(text);
}

void SetScanPointer(const uint8_t* text) { gScannerToken.scan = text; }
const uint8_t* GetScanPointer() { return gScannerToken.scan; }
const uint8_t* GetTokenStart() { return gScannerToken.start; }
void ForgetTokenStart() { gScannerToken.start = nullptr; }

namespace {

// A token's text between two buffers of a whole PascalString each: a short
// word, the rule, by a copy of fixed size.
void CopyTokenText(const uint8_t* from, uint8_t* to) {
    constexpr size_t kShortText = 32;
    if (from[0] < kShortText) {
        std::memcpy(to, from, kShortText);
    } else {
        std::memcpy(to, from, from[0] + 1u);
    }
}

}  // namespace

void SaveScanner(ScannerState* state) {
    state->scanPointer = gScannerToken.scan;
    state->tokenStart = gScannerToken.start;
    state->tokenType = gScannerToken.type;
    state->tokenLength = gScannerToken.length;
    state->isReserved = gScannerToken.isReserved;
    state->tokenValue = gScannerToken.value;
    state->scanLimit = gLimit;
    state->scanBase = gBase;
    state->outerBase = gOuterBase;
    state->outerLimit = gOuterLimit;
    CopyTokenText(gScannerToken.text, state->tokenText);
}

void RestoreScanner(const ScannerState& state) {
    gScannerToken.scan = state.scanPointer;
    gScannerToken.start = state.tokenStart;
    gScannerToken.type = state.tokenType;
    gScannerToken.length = state.tokenLength;
    gScannerToken.isReserved = state.isReserved;
    gScannerToken.value = state.tokenValue;
    gLimit = state.scanLimit;
    gBase = state.scanBase;
    gOuterBase = state.outerBase;
    gOuterLimit = state.outerLimit;
    CopyTokenText(state.tokenText, gScannerToken.text);
}

namespace {

// Tokens of a text a loop reads again on every run, by the place each was
// read from. A stamp names one text's memo: a memo made again starts afresh.
// Words longer than a memo's text are read again each time: entries stay
// small enough to stay in the cache.
constexpr int32_t kMemoTextBytes = 40;
struct MemoToken {
    uint32_t stamp;
    int16_t type;
    int16_t length;
    const uint8_t* from;
    const uint8_t* start;
    const uint8_t* scan;
    intptr_t value;
    uint8_t isReserved;
    uint8_t text[kMemoTextBytes];
};
constexpr uintptr_t kMemoSlots = 512;  // a power of two
MemoToken gMemo[kMemoSlots];
uint32_t gLastMemoStamp = 0;
TokenMemoState gActiveMemo{};

void ScanToken() {
    const uint8_t* p = SkipBlanksFrom(gScannerToken.scan);
    gScannerToken.start = p;
    gScannerToken.text[0] = 0;
    gScannerToken.isReserved = 0;
    if (!More(p)) {
        // The end of the text reads as a line end that stays where it is.
        gScannerToken.type = kTokenLineEnd;
        gScannerToken.scan = p;
        gScannerToken.length = 0;
        return;
    }
    const uint8_t first = *p;
    gScannerToken.scan = p + 1;
    gScannerToken.type = kClasses[first];
    switch (gScannerToken.type) {
        case kTokenWord:
            if (first == kStrayWordByte) {
                gScannerToken.type = kTokenOther;
            } else {
                ReadWord();
            }
            break;
        case kTokenString: ReadLiteral(); break;
        case kTokenInteger: ReadNumber(); break;
        case kTokenMinus:
            if (More(gScannerToken.scan) && *gScannerToken.scan == '-') {
                gScannerToken.type = kTokenLineEnd;
                gScannerToken.scan = LogicalLineEnd(gScannerToken.scan + 1);
            }
            break;
        case kTokenLess:
            ReadPair('>', kTokenNotEqual);
            ReadPair('=', kTokenLessOrEqual);
            break;
        case kTokenGreater:
            ReadPair('<', kTokenNotEqual);
            ReadPair('=', kTokenGreaterOrEqual);
            break;
        case kTokenEqual:
            ReadPair('<', kTokenLessOrEqual);
            ReadPair('>', kTokenGreaterOrEqual);
            break;
        case kTokenConcat: ReadPair('&', kTokenConcatSpace); break;
        default: break;
    }
}

// Kept out of the way of the memo's answers, which are most readings.
[[gnu::noinline]] void ScanIntoMemo(MemoToken& slot, const uint8_t* from) {
    ScanToken();
    const ScriptToken& token = gScannerToken;
    if (token.text[0] >= kMemoTextBytes) return;
    slot.stamp = gActiveMemo.stamp;
    slot.type = token.type;
    slot.length = token.length;
    slot.from = from;
    slot.start = token.start;
    slot.scan = token.scan;
    slot.value = token.value;
    slot.isReserved = token.isReserved;
    std::memcpy(slot.text, token.text, token.text[0] + 1u);
}

}  // namespace

void NextToken() {
    const uint8_t* from = gScannerToken.scan;
    if (from == nullptr) return;
    const TokenMemoState& memo = gActiveMemo;
    if (memo.stamp == 0 || gLimit != memo.limit || from < memo.begin || from >= memo.limit) {
        ScanToken();
        return;
    }
    MemoToken& slot = gMemo[reinterpret_cast<uintptr_t>(from) & (kMemoSlots - 1)];
    ScriptToken& token = gScannerToken;
    if (slot.stamp == memo.stamp && slot.from == from) {
        token.type = slot.type;
        token.start = slot.start;
        token.scan = slot.scan;
        token.length = slot.length;
        token.isReserved = slot.isReserved;
        // A token that is no reserved word keeps the value of the one
        // before, as it does when read.
        if (slot.isReserved != 0) token.value = slot.value;
        // The whole entry: a copy of fixed size is cheaper than one of the length.
        std::memcpy(token.text, slot.text, kMemoTextBytes);
        return;
    }
    ScanIntoMemo(slot, from);
}

TokenMemoState BeginTokenMemo(const uint8_t* begin, const uint8_t* limit) {
    const TokenMemoState outer = gActiveMemo;
    // A loop within a loop of the same text keeps the memo it is read by.
    if (begin == nullptr || limit == nullptr || (outer.stamp != 0 && outer.begin == begin && outer.limit == limit)) {
        return outer;
    }
    if (++gLastMemoStamp == 0) {
        for (MemoToken& slot : gMemo) slot.stamp = 0;
        gLastMemoStamp = 1;
    }
    gActiveMemo = TokenMemoState{gLastMemoStamp, begin, limit};
    return outer;
}

void EndTokenMemo(const TokenMemoState& outer) { gActiveMemo = outer; }

const uint8_t* SkipBlanks() {
    if (gScannerToken.scan != nullptr) gScannerToken.scan = SkipBlanksFrom(gScannerToken.scan);
    return gScannerToken.scan;
}

void SkipToLineEnd() {
    if (gScannerToken.scan != nullptr) gScannerToken.scan = LogicalLineEnd(gScannerToken.scan);
}

void BlankContinuations(Handle text) {
    if (text == nullptr || text->data == nullptr) return;
    uint8_t* bytes = static_cast<uint8_t*>(HandleData(text));
    const int32_t size = HandleSize(text);
    for (int32_t i = 0; i + 1 < size; ++i) {
        if ((bytes[i] == kBackslash || bytes[i] == kContinuationMark) && bytes[i + 1] == kReturn) {
            bytes[i] = kSpaceByte;
            bytes[i + 1] = kSpaceByte;
            ++i;
        }
    }
}

const uint8_t* GetTokenSourceLower() {
    gSourceLower[0] = 0;
    const ScriptToken& token = gScannerToken;
    if (token.start == nullptr || token.scan == nullptr || token.scan < token.start) return gSourceLower;
    const std::ptrdiff_t count = std::min<std::ptrdiff_t>(gScannerToken.scan - gScannerToken.start, kPascalMaximum);
    for (std::ptrdiff_t i = 0; i < count; ++i) gSourceLower[i + 1] = ToLowerChar(gScannerToken.start[i]);
    gSourceLower[0] = static_cast<uint8_t>(count);
    return gSourceLower;
}

uint8_t GetTokenFirstChar() {
    if (gScannerToken.start == nullptr || !More(gScannerToken.start)) return kReturn;
    return *gScannerToken.start;
}

void SetTokenType(int16_t type) { gScannerToken.type = type; }
