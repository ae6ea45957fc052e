// plugins/lists/xqrdst_p/data_sheet_conditions.cpp: the host-free parts of
// matching and sorting: decimal numbers, the rewriting of a condition into
// placeholders, cell texts made safe inside a script literal, the test
// expression of one row or column, and the order of two cells.
#include <cstring>

#include "plugins/lists/xqrdst_p/data_sheet.h"

namespace xqrdst {
namespace {

constexpr uint8_t kSpace = 32;
constexpr uint8_t kReturn = 13;
constexpr uint8_t kTab = 9;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kQuote = '"';
constexpr uint8_t kPlaceholderMark = '@';

// Marks the first byte of a two-byte character. BuildTestExpression needs it because the second
// byte can have the value of '@' and would otherwise be taken for a placeholder mark.
bool IsDoubleByteLead(uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEF); }

// The next word from *position: spaces skipped, a return and a tab
// expanded; what would pass kLongestWord is dropped. False at the end.
bool NextConditionWord(const uint8_t* text, size_t length, size_t* position, std::string* word) {
    size_t at = *position;
    while (at < length && text[at] == kSpace) ++at;
    if (at >= length) {
        *position = at;
        return false;
    }
    word->clear();
    for (; at < length && text[at] != kSpace; ++at) {
        const char* piece = nullptr;
        // A NUL byte makes this an empty C string, which is why the length below is set to 1 for
        // it instead of being measured.
        char single[2] = {static_cast<char>(text[at]), 0};
        if (text[at] == kReturn) {
            piece = "&return&";
        } else if (text[at] == kTab) {
            piece = "&tab&";
        } else {
            piece = single;
        }
        const size_t pieceLength = text[at] == 0 ? 1 : std::strlen(piece);
        // Skips just the piece that does not fit and reads on, so the whole word is consumed and
        // its tail does not turn up as a word of its own.
        if (word->size() + pieceLength > kLongestWord) continue;
        word->append(piece, pieceLength);
    }
    *position = at;
    return true;
}

// The comparison is exact and case-sensitive, and only an opening parenthesis joined to the word
// is recognized. opensParenthesis is written only on a match, so the caller must preset it.
bool IsReferenceKeyword(const std::string& word, bool rows, bool* opensParenthesis) {
    static const char* const kColumnWords[] = {"col", "column", "(col", "(column"};
    static const char* const kRowWords[] = {"row", "(row"};
    const char* const* words = rows ? kColumnWords : kRowWords;
    const size_t count = rows ? 4 : 2;
    for (size_t k = 0; k < count; ++k) {
        if (word == words[k]) {
            *opensParenthesis = words[k][0] == '(';
            return true;
        }
    }
    return false;
}

bool WholeNumber(const std::string& text, int32_t* number) {
    double value = 0;
    if (!ParseDecimalNumber(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), &value)) {
        return false;
    }
    // The range is tested first, since converting a double outside the int32_t range is undefined.
    // The round trip through int32_t then rejects fractions: 2.5 becomes 2 and differs.
    if (value < 1 || value > kMostColumns * kMostRows || value != static_cast<double>(static_cast<int32_t>(value))) {
        return false;
    }
    *number = static_cast<int32_t>(value);
    return true;
}

}  // namespace

bool ParseDecimalNumber(const uint8_t* text, int32_t length, double* value) {
    *value = 0;
    if (text == nullptr || length <= 0) return false;
    int32_t at = 0;
    // After the optional sign something must follow, so "-" alone fails. For "-12.5" the integer
    // part reaches 12 and the fraction 0.5, and the sign is applied to their sum.
    const bool negative = text[0] == '-';
    if (negative) ++at;
    if (at == length) return false;
    // Accumulated as a double: an integer part past 32 bits stays in order.
    double integer = 0;
    for (; at < length && text[at] >= '0' && text[at] <= '9'; ++at) integer = integer * 10 + (text[at] - '0');
    double fraction = 0;
    if (at < length && text[at] == '.') {
        double scale = 0.1;
        for (++at; at < length && text[at] >= '0' && text[at] <= '9'; ++at) {
            fraction += (text[at] - '0') * scale;
            scale /= 10;
        }
    }
    // Whatever the digit loops did not consume, such as a space, a plus sign or a second point,
    // makes the text no number; value is still 0 then.
    if (at != length) return false;
    *value = negative ? -(integer + fraction) : integer + fraction;
    return true;
}

int16_t RewriteCondition(const uint8_t* condition, size_t length, bool rows, int32_t count, std::string* out) {
    out->clear();
    // Each clause must contain a reference, and "and" or "or" opens a new clause. For rows, "col 3
    // > 5 and col 4 = 2" becomes "@3@ > 5 and @4@ = 2 ".
    bool needsReference = true;
    bool awaitingNumber = false;
    size_t position = 0;
    std::string word;
    while (NextConditionWord(condition, length, &position, &word)) {
        bool opensParenthesis = false;
        if (awaitingNumber) {
            double value = 0;
            // The number must be a word of its own directly after the keyword: "col 2)" fails,
            // because the parenthesis belongs to the same word.
            if (!ParseDecimalNumber(reinterpret_cast<const uint8_t*>(word.data()), static_cast<int32_t>(word.size()),
                                    &value)) {
                return kErrorNumberExpected;
            }
            if (value < 1 || value > count) return kErrorBadValue;
            *out += word;
            *out += "@ ";
            awaitingNumber = false;
            needsReference = false;
        } else if (needsReference && IsReferenceKeyword(word, rows, &opensParenthesis)) {
            *out += opensParenthesis ? "(@" : "@";
            awaitingNumber = true;
        } else {
            if (word == "and" || word == "or") needsReference = true;
            *out += word;
            *out += ' ';
        }
    }
    // Catches a condition that ends on a keyword, one that ends on "and" or "or", and an empty
    // one, since needsReference starts out true.
    if (awaitingNumber || needsReference) return kErrorSyntax;
    // A rewrite past its limit cannot be carried whole.
    if (out->size() > kLongestRewrite) return kErrorSyntax;
    return 0;
}

std::string EscapeCellText(const std::string& cell) {
    std::string escaped;
    for (const char c : cell) {
        const auto byte = static_cast<uint8_t>(c);
        std::string piece;
        if (byte == kReturn) {
            piece = "&return&";
        } else if (byte == kTab) {
            piece = "&tab&";
        } else if (byte == kQuote) {
            // Closes the literal, joins the constant and opens it again: a"b becomes a"&quote&"b
            // between the caller's outer quotes.
            piece = "\"&quote&\"";
        } else if (byte == kLineFeed) {
            // Neither may end the literal or the expression's text.
            piece = "\"&linefeed&\"";
        } else if (byte == 0) {
            piece = "\"&numtochar(0)&\"";
        } else {
            piece.assign(1, c);
        }
        // An escape is written whole or not at all: half of one would end
        // the literal early.
        if (escaped.size() + piece.size() > kLongestEscapedCell) break;
        escaped += piece;
    }
    return escaped;
}

bool BuildTestExpression(const std::string& rewritten, CellTextSource cellText, void* context, std::string* out) {
    out->clear();
    const size_t length = rewritten.size();
    size_t at = 0;
    while (at < length) {
        const auto byte = static_cast<uint8_t>(rewritten[at]);
        if (IsDoubleByteLead(byte)) {
            // Copies both bytes of a pair unexamined; a lead byte at the very end is copied alone,
            // and stepping by 2 still ends the loop.
            out->append(rewritten, at, at + 1 < length ? 2 : 1);
            at += 2;
            continue;
        }
        if (byte != kPlaceholderMark) {
            out->push_back(rewritten[at++]);
            continue;
        }
        const size_t close = rewritten.find(static_cast<char>(kPlaceholderMark), at + 1);
        // A mark without a partner is no placeholder, so the rest of the text is copied as it
        // stands.
        if (close == std::string::npos) {
            out->append(rewritten, at, std::string::npos);
            break;
        }
        int32_t number = 0;
        // RewriteCondition lets a fraction within its range through, so "@2.5@" is turned down
        // here and the row or column does not match. For "@3@ > 5 " and cell text 12, the result
        // begins with "12" in quotes.
        if (!WholeNumber(rewritten.substr(at + 1, close - at - 1), &number)) return false;
        *out += '"';
        *out += EscapeCellText(cellText(context, number));
        *out += "\" ";
        at = close + 1;
        // Checked after each replacement so that no more cells are fetched once the limit is
        // passed; the final return covers text copied after the last one. On false, out holds a
        // partial test.
        if (out->size() > kLongestTest) return false;
    }
    return out->size() <= kLongestTest;
}

int CompareCells(bool asText, bool ascending, const uint8_t* text1, int32_t length1, const uint8_t* text2,
                 int32_t length2) {
    int order = 0;
    if (asText) {
        if (text1 == nullptr || text2 == nullptr) {
            order = text1 == text2 ? 0 : (text1 == nullptr ? -1 : 1);
        } else {
            const int32_t common = length1 < length2 ? length1 : length2;
            order = common > 0 ? std::memcmp(text1, text2, static_cast<size_t>(common)) : 0;
            order = order < 0 ? -1 : (order > 0 ? 1 : 0);
            // When the shared bytes are equal the shorter text goes first: "ab" before "abc".
            // Since bytes are compared, "10" precedes "9" here, while the numeric order puts 9
            // first.
            if (order == 0) order = length1 == length2 ? 0 : (length1 < length2 ? -1 : 1);
        }
    } else {
        const bool empty1 = text1 == nullptr || length1 <= 0;
        const bool empty2 = text2 == nullptr || length2 <= 0;
        if (empty1 || empty2) {
            // Empty cells come before every number, negative ones included, and tie with each
            // other.
            order = empty1 == empty2 ? 0 : (empty1 ? -1 : 1);
        } else {
            double value1 = 0;
            double value2 = 0;
            // The result is not checked because a failed parse leaves 0: "abc" ties with "0" and
            // sorts between -1 and 1.
            ParseDecimalNumber(text1, length1, &value1);
            ParseDecimalNumber(text2, length2, &value2);
            order = value1 == value2 ? 0 : (value1 < value2 ? -1 : 1);
        }
    }
    // Descending flips the whole order, so empty cells move to the end; ties stay 0.
    return ascending ? order : -order;
}

}  // namespace xqrdst
