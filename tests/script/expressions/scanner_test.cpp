// tests/script/expressions/scanner_test.cpp: the scanner's tokens, reserved words,
// compounds, comments, continuations and literals.
#include <cstring>

#include "core/memory/failure.h"
#include "tests/script/script_fixture.h"

namespace {

using Scanner = ScriptEngine;
using Types = std::vector<int16_t>;

// TokenTypes lists the types from the first token on and leaves out the line end that the text's
// end stands for: "is inside" gives 33 and 0 with no 18 after them, while a return in the text
// does give its 18.
TEST_F(Scanner, ReadsTheTokensOfEachLine) {
    struct Row {
        const char* source;
        Types types;
    };
    // An operator of several words is taken as far as whole words match. "is not" is 34, but "is
    // notable" falls back to "is" (33) and a plain word (0). A number ends before a second point,
    // so "1.2.3" reads as 1.2 and .3. A backslash is a continuation only when nothing but blanks
    // stand between it and a return; otherwise it is the unknown token -39.
    const Row rows[] = {
        {"put 3 -- a comment\r", {0, 2, 18}},
        {"IS NOT WITHIN", {44}},
        {"is inside", {33, 0}},
        {"x is not in y", {0, 41, 0}},
        {"x is not y", {0, 34, 0}},
        {"x is in y", {0, 40, 0}},
        {"x is within y", {0, 43, 0}},
        {"x is notable", {0, 33, 0}},
        {"=< <= >< <> >= => = < > & && ^", {30, 30, 34, 34, 32, 32, 33, 29, 31, 35, 36, 28}},
        {"a+b-c*d/e div f mod g", {0, 22, 0, 23, 0, 24, 0, 25, 0, 26, 0, 27, 0}},
        {"(1,2)", {20, 2, 19, 2, 21}},
        {"end if\rend  repeat\rexit repeat\rnext repeat\rendif", {14, 18, 16, 18, 17, 18, 13, 18, 14}},
        {"end ifx", {8, 0}},
        {"not and or contains into after before then else pass", {37, 38, 39, 42, 4, 5, 6, 10, 11, 15}},
        {"prev previous next this first tenth last mid middle any", {-1, -1, -2, -3, -13, -4, -14, -15, -15, -16}},
        {"zero ten linefeed formfeed tab space quote empty down up false true pi",
         {-27, -17, -28, -29, -31, -32, -33, -34, -35, -36, -37, -38, 3}},
        {"Return returns", {-30, 0}},
        {"1.2.3 .5 7", {3, 3, 3, 2}},
        {"a \\ b", {0, -39, 0}},
        {"a \\  \r b", {0, 0}},
        {"a\xFD" "hidden\rb", {0, 0}},
        {"a\n\tb\x81\x40" "c", {0, 0, 0}},
        {"# $ ; \xA0 \xF0 \x80 \x01", {-39, -39, -39, -39, -39, -39, -39}},
        {"the card of me", {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        // The rows share one EXPECT line, so the trace is what tells which source failed.
        SCOPED_TRACE(row.source);
        EXPECT_EQ(TokenTypes(row.source), row.types);
    }
}

// A reserved word's value depends on its kind: a number for ordinals, number words and booleans,
// the word's own type for "last", "any" or "next", and an address for the constants.
TEST_F(Scanner, ReservedWordsCarryTheirValues) {
    struct Row {
        const char* word;
        int16_t type;
        intptr_t value;
    };
    // For ordinals the value is the type plus 14, so "first" is -13 + 14 = 1 and "tenth" is -4 +
    // 14 = 10. For number words it is the type plus 27, so "nine" is -18 + 27 = 9.
    const Row rows[] = {{"first", -13, 1},   {"second", -12, 2}, {"seventh", -7, 7}, {"tenth", -4, 10},
                        {"zero", -27, 0},    {"one", -26, 1},    {"nine", -18, 9},   {"ten", -17, 10},
                        {"last", -14, -14},  {"middle", -15, -15}, {"any", -16, -16}, {"prev", -1, -1},
                        {"next", -2, -2},    {"this", -3, -3},   {"true", -38, 1},   {"false", -37, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        Scan(row.word);
        EXPECT_EQ(GetTokenType(), row.type);
        EXPECT_EQ(GetTokenValue(), row.value);
        EXPECT_TRUE(TokenIsReservedWord());
        EXPECT_EQ(TokenText(), row.word);
    }
    struct Constant {
        const char* word;
        std::string text;
    };
    const Constant constants[] = {{"linefeed", "\n"}, {"formfeed", "\f"}, {"RETURN", "\r"}, {"tab", "\t"},
                                  {"space", " "},     {"quote", "\""},    {"empty", ""},     {"down", "down"},
                                  {"up", "up"}};
    for (const Constant& constant : constants) {
        SCOPED_TRACE(constant.word);
        Scan(constant.word);
        // The value of a text constant is the address of a length-prefixed text. A null must stop
        // the test here, since the next lines read through the pointer.
        const auto* text = reinterpret_cast<const uint8_t*>(GetTokenValue());
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), constant.text);
    }
    Scan("pi");
    // For "pi" the value is the address of a double, not of a text. The comparison is exact, as
    // the literal has enough digits to name a single double.
    EXPECT_EQ(*reinterpret_cast<const double*>(GetTokenValue()), 3.141592653589793);
    Scan("within");  // only reserved inside "is within"
    EXPECT_TRUE(TokenIsPlainWord());
}

TEST_F(Scanner, WordsAreLowerCasedAndJapaneseWordsKeptAsTheyAre) {
    Scan("MouseUp");
    EXPECT_EQ(TokenText(), "mouseup");
    EXPECT_EQ(GetTokenLength(), 7);
    // The literal is split after \x9A because a hex escape swallows each hex digit that follows
    // it, and both A and 1 are hex digits.
    const std::string kanji = "\x8A\xBF\x8E\x9A" "A1";  // two double-byte characters, then ASCII
    Scan(kanji + " next");
    EXPECT_TRUE(TokenIsPlainWord());
    EXPECT_EQ(TokenText(), "\x8A\xBF\x8E\x9A" "a1");
    const std::string kana = "\xB6\xB0\xC4\xDE";  // half-width katakana
    // Half-width katakana are single bytes in Shift-JIS. The last one, 0xDE, must not pair with
    // the "+" behind it, or the plus token read next would be lost.
    Scan(kana + "+");
    EXPECT_EQ(TokenText(), kana);
    NextToken();
    EXPECT_EQ(GetTokenType(), kTokenPlus);
    // A full-width space ends a word and is skipped as a blank.
    EXPECT_EQ(TokenTypes("\x8A\xBF\x81\x40\x8A\xBF"), (Types{0, 0}));
}

TEST_F(Scanner, AWordOf300LettersReadsAsItsFirst255) {
    // The capital B is the 300th letter. It lies past the 255 bytes that a length-prefixed text
    // can hold, so it must not show up in the token text.
    const std::string word = std::string(299, 'a') + "B";
    Scan(word + ",x");
    EXPECT_EQ(GetTokenLength(), 255);
    EXPECT_EQ(TokenText(), std::string(255, 'a'));
    // The letters past 255 are dropped from the text but still consumed. The scan pointer stands
    // on the comma at 300, so the tail of the word does not come back as a second word.
    EXPECT_EQ(Offset(GetScanPointer()), 300);
    NextToken();
    EXPECT_EQ(GetTokenType(), kTokenComma);
    // A double-byte character that would pass 255 is left out whole.
    Scan(std::string(254, 'a') + "\x8A\xBF" "b");
    // The pair would fill bytes 255 and 256, so the text stops at 254. The "b" behind it would fit
    // in byte 255 by itself, but nothing is added after the cut.
    EXPECT_EQ(GetTokenLength(), 254);
}

TEST_F(Scanner, StringLiteralsEndAtAQuoteOrTheLineEnd) {
    struct Row {
        const char* source;
        int16_t length;
        Types after;
    };
    // The length counts the bytes between the quotes, continuation included: a, backslash, return
    // and b make 4. With two quotes in a row the first belongs to the literal and the second ends
    // it, so "ab"" has length 3. The c is then a word, and the quote behind it opens a new
    // literal, type 1.
    const Row rows[] = {{"\"ab\"", 2, {}},
                        {"\"ab\rx", 2, {18, 0}},
                        {"\"a\\\rb\"", 4, {}},
                        {"\"a\xFD\rb\"", 4, {}},
                        {"\"ab\"\"c\" d", 3, {0, 1}},
                        {"\"\"", 0, {}},
                        {"\"open", 4, {}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        Types types = TokenTypes(row.source);
        // TokenTypes has already run the scanner to the end of the source, so the text is scanned
        // again to stand on the literal itself.
        Scan(row.source);
        EXPECT_EQ(GetTokenType(), kTokenString);
        EXPECT_EQ(GetTokenLength(), row.length);
        // The text of a literal is not copied into the token text. A caller has to take it from
        // the source by start and length.
        EXPECT_EQ(TokenText(), "");
        types.erase(types.begin());
        EXPECT_EQ(types, row.after);
    }
}

TEST_F(Scanner, CommentsTakeTheRestOfTheLogicalLine) {
    Scan("a -- note \\\rstill the note\rb");
    NextToken();
    EXPECT_EQ(GetTokenType(), kTokenLineEnd);
    // The line end token begins at the dashes, offset 2, and not at the return: the comment is
    // part of the token.
    EXPECT_EQ(Offset(GetTokenStart()), 2);
    NextToken();
    EXPECT_TRUE(TokenIsWord(Pascal("b")));
    // A 0xFD in the comment carries it over the next return.
    EXPECT_EQ(TokenTypes("--x\xFD\ry\rz"), (Types{18, 0}));
    // A double-byte character ending in a backslash byte continues nothing.
    EXPECT_EQ(TokenTypes("--\x95\\\ry"), (Types{18, 0}));
}

TEST_F(Scanner, SkippingToTheLineEndFollowsContinuations) {
    Scan("a b \\ \r c\rd");
    SkipToLineEnd();
    // The first return, at offset 6, is continued by the backslash at 4 and does not count. The
    // one at 9 ends the line, so the pointer lands on "d" at 10.
    EXPECT_EQ(Offset(GetScanPointer()), 10);
    NextToken();
    EXPECT_TRUE(TokenIsWord(Pascal("d")));
    Scan("x  \\ \r\x81\x40y");
    // Blanks, the continuation and the two-byte space fill offsets 1 to 7, which leaves "y" at 8.
    // SkipBlanks reads no token, so "x" is still the current one.
    EXPECT_EQ(Offset(SkipBlanks()), 8);
    EXPECT_TRUE(TokenIsWord(Pascal("x")));
    Scan("x \\y");
    // No return follows this backslash, so it is no blank and the skipping stops on it.
    EXPECT_EQ(Offset(SkipBlanks()), 2);
}

TEST_F(Scanner, TheEndOfTheTextIsALineEndThatDoesNotMove) {
    Scan("a");
    NextToken();
    EXPECT_EQ(GetTokenType(), kTokenLineEnd);
    const uint8_t* end = GetScanPointer();
    NextToken();
    EXPECT_EQ(GetScanPointer(), end);
    // No return byte stands at the end of this text, yet the token reports one, so callers can
    // treat the text's end like any other line end.
    EXPECT_EQ(GetTokenFirstChar(), '\r');
    // Without a limit the text ends at its zero byte.
    static const uint8_t zeroEnded[] = "b c";
    SetScanLimit(nullptr);
    ScanFrom(zeroEnded);
    NextToken();
    NextToken();
    EXPECT_EQ(GetTokenType(), kTokenLineEnd);
    // The pointer stays on the zero byte at offset 3 and does not step past it, even though no
    // limit holds it back.
    EXPECT_EQ(GetScanPointer(), zeroEnded + 3);
    // Nothing is read past the limit, even inside a continuation or a pair.
    for (const char* source : {"\\  ", "\"ab\\", "--\xFD", "\x8A", "<", "a\x81"}) {
        // Each source breaks off inside something that needs another byte: a continuation, a
        // literal, a comment carried over, a lead byte without its trail byte, or a "<" that could
        // start "<=". Four reads are more than these texts have tokens, so the last ones start at
        // the limit.
        SCOPED_TRACE(source);
        std::string text = source;
        Scan(text);
        for (int i = 0; i < 4; ++i) NextToken();
        EXPECT_LE(Offset(GetScanPointer()), static_cast<ptrdiff_t>(text.size()));
    }
}

TEST_F(Scanner, ASavedPositionComesBackWithItsToken) {
    Scan("first card, second");
    NextToken();
    ScannerState state;
    // The state is saved while "card" is the current token. The two reads that follow go on to the
    // comma and to "second".
    SaveScanner(&state);
    NextToken();
    NextToken();
    EXPECT_EQ(GetTokenType(), -12);
    std::vector<uint8_t> other = {'o', 'n', 'e'};
    // Scanning another text changes the pointer, the token and the limit. The restore has to bring
    // back all three, or later reads would be held to the end of the wrong buffer.
    ScanTextFrom(other.data(), 3);
    RestoreScanner(state);
    EXPECT_TRUE(TokenIsWord(Pascal("card")));
    EXPECT_EQ(GetScanLimit(), source_.data() + source_.size());
    NextToken();
    EXPECT_EQ(GetTokenType(), kTokenComma);
}

// What a token read shows: its type, text, place, end and value.
std::string TokenSeen(const uint8_t* base) {
    const uint8_t* text = GetTokenText();
    // Start and end are given as offsets from base, which makes a reading comparable as plain
    // text.
    return std::to_string(GetTokenType()) + " " + std::string(reinterpret_cast<const char*>(text + 1), text[0]) + " " +
           std::to_string(GetTokenStart() - base) + "-" + std::to_string(GetScanPointer() - base) + " " +
           std::to_string(GetTokenValue());
}

TEST_F(Scanner, AMemoAnswersWhatTheTextWouldAnswer) {
    const std::string source = "end repeat \"lit\" first x -- note\rput ten into y\r";
    auto readAll = [&](const std::string& text) {
        std::vector<std::string> seen;
        Scan(text);
        // The end of the text keeps answering line ends without moving, so the loop has to stop by
        // position: the first token that starts at the text's end is not kept.
        while (GetTokenStart() < source_.data() + text.size()) {
            seen.push_back(TokenSeen(source_.data()));
            NextToken();
        }
        return seen;
    };
    const std::vector<std::string> plain = readAll(source);
    // "end repeat" is one token and the comment is part of its line end, which makes five tokens
    // on each of the two lines.
    ASSERT_EQ(plain.size(), 10u);
    const uint8_t* base = source_.data();
    const TokenMemoState none = BeginTokenMemo(base, base + source.size());
    EXPECT_EQ(readAll(source), plain);  // read and kept
    EXPECT_EQ(readAll(source), plain);  // read from the memo
    // The memo was begun for this range of addresses. If the scan had moved the buffer, the
    // readings above would not have come from the memo, so the test checks that base still holds.
    ASSERT_EQ(source_.data(), base);

    // A word that is no reserved word keeps the value of the token before,
    // whichever that was.
    SetScanPointer(base + source.find(" ten"));
    NextToken();
    SetScanPointer(base + source.find(" x"));
    NextToken();
    // The jump went from "ten" straight to "x", so the value is 10 and not the 1 of "first", which
    // stands before "x" in the text. A memo must therefore not hand out a stored value for a plain
    // word.
    EXPECT_EQ(TokenSeen(base), "0 x 23-24 10");

    // The same bytes read with a nearer end are not the memo's text.
    SetScanText(base, base + 6);
    SetScanPointer(base);
    NextToken();
    EXPECT_EQ(TokenSeen(base), "8 end 0-3 0");
    NextToken();
    EXPECT_EQ(TokenSeen(base), "0 re 4-6 0");
    EndTokenMemo(none);

    // A memo made again reads the bytes as they are now.
    const std::string changed = "put x \"lit\" first \"y\" -- note\rend repeat into x\r";
    // The new text has the same length, so it takes the place of the old bytes in the same buffer,
    // and only the contents can tell the two apart.
    ASSERT_EQ(changed.size(), source.size());
    const std::vector<std::string> plainChanged = readAll(changed);
    ASSERT_EQ(source_.data(), base);
    const TokenMemoState again = BeginTokenMemo(base, base + changed.size());
    EXPECT_EQ(readAll(changed), plainChanged);
    EXPECT_EQ(readAll(changed), plainChanged);
    EndTokenMemo(again);
    // Were the two texts to read alike, answers left over from the old memo would pass unnoticed
    // above.
    EXPECT_NE(plainChanged, plain);
}

TEST_F(Scanner, TokenQuestionsAndTheSourceOfAToken) {
    Scan("Card \"lit\" 12 + if");
    EXPECT_TRUE(TokenIsPlainWord());
    EXPECT_FALSE(TokenIsSymbol());
    // The first character comes from the source as written, with its capital, unlike the token
    // text, which is lower-cased.
    EXPECT_EQ(GetTokenFirstChar(), 'C');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(GetTokenSourceLower() + 1), GetTokenSourceLower()[0]), "card");
    NextToken();
    EXPECT_TRUE(TokenIsSymbol());
    // The source of a literal includes its quotes, although its token text is empty.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(GetTokenSourceLower() + 1), GetTokenSourceLower()[0]),
              "\"lit\"");
    NextToken();
    EXPECT_TRUE(TokenIsNumber());
    EXPECT_FALSE(TokenIsSymbol());
    NextToken();
    EXPECT_TRUE(TokenIsSymbol());
    NextToken();
    EXPECT_TRUE(TokenIsReservedWord());
    EXPECT_FALSE(TokenIsSymbol());
    EXPECT_FALSE(TokenIsPlainWord());
}

TEST_F(Scanner, AcceptingAndExpectingConsumeOnlyWhatIsThere) {
    Scan("go to card 3\r");
    EXPECT_FALSE(AcceptWord(Pascal("to")));
    EXPECT_TRUE(AcceptWord(Pascal("go")));  // through the core's forwarder
    ExpectWord(Pascal("to"), kScriptErrorExpectedTo);
    // The "to" was consumed by the call before, so this one fails on "card". The error is caught
    // by RunProtected, and the next line shows that the failing call left the token in place.
    EXPECT_EQ(RunProtected([] { ExpectWord(Pascal("to"), kScriptErrorExpectedTo); }), kScriptErrorExpectedTo);
    EXPECT_TRUE(TokenIsWord(Pascal("card")));
    NextToken();
    EXPECT_FALSE(AcceptToken(kTokenComma));
    EXPECT_EQ(RunProtected([] { ExpectLineEnd(); }), kScriptErrorSyntax);
    ExpectToken(kTokenInteger, kScriptErrorSyntax);
    EXPECT_EQ(RunProtected([] { ExpectLineEnd(); }), 0);
    Scan("else");
    // "else" is accepted here but not consumed: the plain ExpectLineEnd that follows still finds
    // it and fails.
    EXPECT_EQ(RunProtected([] { ExpectLineEndOrElse(); }), 0);
    EXPECT_EQ(RunProtected([] { ExpectLineEnd(); }), kScriptErrorSyntax);
}

TEST_F(Scanner, ContinuationsInALiteralsTextBecomeSpaces) {
    // The nine bytes hold two continuations, a backslash and a 0xFD each before a return, and one
    // backslash before "d" that is none. Each continuation byte becomes one space, so the length
    // and the offsets behind it stay the same.
    Handle text = HandleFromBytes("a\\\rb\xFD\rc\\d", 9);
    BlankContinuations(text);
    EXPECT_EQ(HandleText(text), "a  b  c\\d");
    FreeHandle(text);
}

}  // namespace
