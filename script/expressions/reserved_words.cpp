// script/expressions/reserved_words.cpp: the reserved words, one table per word length
// (1 to 8; no word of one character is reserved), each ended by a null
// word, selected by length. Longer words are never reserved. Words such as
// "the", "of" and "card" are not reserved: commands read them as words.
#include <cstring>

#include "script/script_internal.h"

namespace {

struct ReservedWord {
    char word[9];  // held in place, so that a lookup follows no pointer
    int16_t code;
    intptr_t value;
};

// The constants' texts (PascalStrings) and pi's double, which the tokens'
// values point to.
const uint8_t kLinefeedText[] = {1, 10};
const uint8_t kFormfeedText[] = {1, 12};
const uint8_t kReturnText[] = {1, 13};
const uint8_t kTabText[] = {1, 9};
const uint8_t kSpaceText[] = {1, ' '};
const uint8_t kQuoteText[] = {1, '"'};
const uint8_t kEmptyText[] = {0};
const uint8_t kDownText[] = {4, 'd', 'o', 'w', 'n'};
const uint8_t kUpText[] = {2, 'u', 'p'};
const double kPi = 3.141592653589793;

intptr_t Address(const void* constant) { return reinterpret_cast<intptr_t>(constant); }

const ReservedWord kLength1[] = {{"", 0, 0}};
const ReservedWord kLength2[] = {
    {"is", kTokenEqual, 0}, {"if", kTokenIf, 0}, {"or", kTokenOr, 0},
    {"up", kTokenUp, Address(kUpText)}, {"pi", kTokenReal, Address(&kPi)}, {"", 0, 0}};
const ReservedWord kLength3[] = {
    {"end", kTokenEnd, 0},    {"and", kTokenAnd, 0},     {"div", kTokenDiv, 0},  {"mod", kTokenMod, 0},
    {"not", kTokenNot, 0},    {"any", kTokenAny, -16},   {"mid", kTokenMiddle, -15},
    {"one", -26, 1},          {"two", -25, 2},           {"tab", kTokenTab, Address(kTabText)},
    {"six", -21, 6},          {"ten", kTokenTen, 10},    {"", 0, 0}};
const ReservedWord kLength4[] = {
    {"into", kTokenInto, 0}, {"exit", kTokenExit, 0}, {"then", kTokenThen, 0},
    {"else", kTokenElse, 0}, {"pass", kTokenPass, 0}, {"true", kTokenTrue, 1},
    {"down", kTokenDown, Address(kDownText)},         {"next", kTokenNext, -2},
    {"last", kTokenLast, -14}, {"prev", kTokenPrevious, -1}, {"this", kTokenThis, -3},
    {"zero", kTokenZero, 0}, {"five", -22, 5},        {"four", -23, 4},
    {"nine", -18, 9},        {"", 0, 0}};
const ReservedWord kLength5[] = {
    {"false", kTokenFalse, 0}, {"empty", kTokenEmpty, Address(kEmptyText)}, {"after", kTokenAfter, 0},
    {"first", kTokenFirst, 1}, {"quote", kTokenQuote, Address(kQuoteText)}, {"space", kTokenSpace, Address(kSpaceText)},
    {"endif", kTokenEndIf, 0}, {"seven", -20, 7}, {"eight", -19, 8},
    {"third", -11, 3},         {"fifth", -9, 5},  {"sixth", -8, 6},
    {"ninth", -5, 9},          {"tenth", kTokenTenth, 10}, {"three", -24, 3},
    {"", 0, 0}};
const ReservedWord kLength6[] = {
    {"repeat", kTokenRepeat, 0}, {"before", kTokenBefore, 0}, {"return", kTokenReturn, Address(kReturnText)},
    {"middle", kTokenMiddle, -15}, {"second", -12, 2}, {"fourth", -10, 4},
    {"eighth", -6, 8},           {"", 0, 0}};
const ReservedWord kLength7[] = {{"seventh", -7, 7}, {"", 0, 0}};
const ReservedWord kLength8[] = {
    {"previous", kTokenPrevious, -1}, {"formfeed", kTokenFormfeed, Address(kFormfeedText)},
    {"linefeed", kTokenLinefeed, Address(kLinefeedText)}, {"contains", kTokenContains, 0},
    {"", 0, 0}};

using WordMatcher = bool (*)(const ReservedWord& entry, const uint8_t* word);

bool SameBytes(const ReservedWord& entry, const uint8_t* word) {
    for (int i = 0; i < word[0]; ++i) {
        if (static_cast<uint8_t>(entry.word[i]) != word[i + 1]) return false;
    }
    return true;
}

struct TableSelector {
    const ReservedWord* table;
    WordMatcher matcher;
};

// Indexed by word length - 1.
const TableSelector kTables[] = {{kLength1, SameBytes}, {kLength2, SameBytes}, {kLength3, SameBytes},
                                 {kLength4, SameBytes}, {kLength5, SameBytes}, {kLength6, SameBytes},
                                 {kLength7, SameBytes}, {kLength8, SameBytes}};
constexpr int16_t kLongestReservedWord = 8;

}  // namespace

bool LookUpReservedWord(const uint8_t* word, int16_t* code, intptr_t* value) {
    if (word[0] < 1 || word[0] > kLongestReservedWord) return false;
    const TableSelector& selector = kTables[word[0] - 1];
    for (const ReservedWord* entry = selector.table; entry->word[0] != '\0'; ++entry) {
        // Every word the scanner reads comes here: the first letter rules
        // out most entries without a call.
        if (static_cast<uint8_t>(entry->word[0]) != word[1]) continue;
        if (selector.matcher(*entry, word)) {
            *code = entry->code;
            *value = entry->value;
            return true;
        }
    }
    return false;
}
