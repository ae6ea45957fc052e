// core/sjis/result_messages.cpp: the English texts the engine may put into "the
// result", and their Japanese replacements (Shift-JIS, half-width katakana
// where the product shows them).

#include <iterator>

#include "core/sjis/charset.h"
#include "core/bytes/pascal_string.h"

namespace {

// Both texts are plain zero-ended strings, so a row costs only two pointers until the table is
// converted to length-prefixed form.
struct ResultMessage {
    const char* english;
    const char* japanese;
};

// Each row pairs a result with its replacement, and rows are tried from the top. Many Japanese
// texts close with the bytes 0x81 0x42, written as two joined literals: a hex escape takes in
// every hex digit after it, so a B written straight after \x81 would become part of the escape.
// Keep that split wherever 0-9, A-F or a-f follows an escape.
constexpr ResultMessage kResultMessages[] = {
    {"not found", "\x82\xDD\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B"},
    {"No such card", "\x8Ew\x92\xE8\x82\xB3\x82\xEA\x82\xBD\xB6\xB0\xC4\xDE\x82\xCD\x91\xB6\x8D\xDD\x82\xB5\x82\xDC\x82"
                     "\xB9\x82\xF1"},
    {"End Of file", "\xCC\xA7\xB2\xD9\x82\xCC\x8FI\x92[\x82\xC5\x82\xB7\x81" "B"},
    {"Error reading from file", "\xCC\xA7\xB2\xD9\x93\xC7\x82\xDD\x8D\x9E\x82\xDD\xB4\xD7\xB0"},
    {"Error writing to file", "\xCC\xA7\xB2\xD9\x8F\x91\x82\xAB\x8D\x9E\x82\xDD\xB4\xD7\xB0"},
    {"Error opening file", "\xCC\xA7\xB2\xD9\x82\xF0\x8AJ\x82\xAF\x82\xDC\x82\xB9\x82\xF1\x81" "B"},
    {"Cancel", "\xB7\xAC\xDD\xBE\xD9"},
    {"Can not stick the card to this background",
     "\xB6\xB0\xC4\xDE\x82\xF0\xCA\xDE\xAF\xB8\xB8\xDE\xD7\xDD\xC4\xDE\x82\xC9\x82\xAD\x82\xC1\x95t\x82\xAF\x82\xE9\x82"
     "\xB1\x82\xC6\x82\xCD\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B"},
    {"Printing not open", "\x88\xF3\x8D\xFC\x8F\x88\x97\x9D\x82\xAA\xB5\xB0\xCC\xDF\xDD\x82\xB3\x82\xEA\x82\xC4\x82\xA2"
                          "\x82\xDC\x82\xB9\x82\xF1\x81" "B"},
    {"Unable to validate field", "\xCC\xA8\xB0\xD9\xC4\xDE\x82\xF0\x97L\x8C\xF8\x82\xC9\x82\xC5\x82\xAB\x82\xDC\x82\xB9"
                                 "\x82\xF1\x81" "B"},
    {"Unable to save stack info of stack \"", "\xBD\xC0\xAF\xB8\x82\xAA\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9"
                                              "\x82\xF1\x81" "B; \xBD\xC0\xAF\xB8\x96\xBC\""},
    {"Error, unable to unlock card", "Unlock Card\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B"},
    {"Error, unable to lock card", "Lock Card\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B"},
    {"Error, unable to unload card", "Unload Card\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B"},
    {"Error, unable to load card", "Load Card\x82\xC9\x8E\xB8\x94s\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81" "B"},
};

// The table as PascalStrings, made on first use.
struct ResultTable {
    // Index i means the same row in both arrays. Their size comes from kResultMessages, so a new
    // row there needs no change here.
    PascalString english[std::size(kResultMessages)];
    PascalString japanese[std::size(kResultMessages)];
};

const ResultTable& Table()
{
    // A local static is built once, at the first call, even when several threads arrive together,
    // and it then lasts until the program ends. LocalizeResultMessage relies on this when it hands
    // out pointers into it.
    static const ResultTable table = [] {
        ResultTable made;
        for (size_t i = 0; i < std::size(kResultMessages); ++i) {
            CToPascal(kResultMessages[i].english, made.english[i]);
            CToPascal(kResultMessages[i].japanese, made.japanese[i]);
        }
        return made;
    }();
    return table;
}

} // namespace

const uint8_t* LocalizeResultMessage(const uint8_t* text)
{
    const ResultTable& table = Table();
    for (size_t i = 0; i < std::size(kResultMessages); ++i) {
        if (EqualPascal(table.english[i], text)) {
            // The answer points into the shared table, so the caller must neither free it nor
            // write to it.
            return table.japanese[i];
        }
    }
    // With no match the caller gets its own pointer back, so the answer then lives only as long as
    // the text passed in.
    return text;
}
