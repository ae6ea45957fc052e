// tests/card_scripts/text_walk_scripts_test.cpp: walking the chunks of a
// text in a card's handler, with all fifteen shipped libraries installed:
// each step reads what a read from the start reads, on every chunk form,
// and whatever changed the text, the item delimiter or the text's storage
// between two reads is seen by the second.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

class TextWalkScripts : public CardScripts {
protected:
    std::vector<std::string> Libraries() const override { return ShippedLibraries(); }
};

struct Row {
    const char* body;
    const char* answer;
};

// Each row's text is walked forwards (each read resumes where the one
// before began) and read again backwards (each read from the start); both
// must give the row's answer.
TEST_F(TextWalkScripts, AWalkReadsWhatAReadFromTheStartReads) {
    struct Walk {
        const char* text;   // an expression
        const char* chunk;  // the words before the number
        const char* after;  // the words after it
        int reads;
        const char* answer;
    };
    const Walk walks[] = {
        {"\"a,b,,c,\"", "item", "of s", 6, "a|b||c|||"},
        {"\"one\" & return & return & \"three\" & return", "line", "of s", 5, "one||three|||"},
        {"\"  one  two\" & return & quote & \"three four\" & quote & \" five\"", "word", "of s", 6,
         "one|two|\"three four\"|five|||"},
        // A kanji and a voiced half-width kana are one character each.
        {"\"a\x8a\xbf\xb6\xde" "b\"", "char", "of s", 6, "a|\x8a\xbf|\xb6\xde|b|||"},
        {"\"\x8a\xbf,\xb6\xde,x\"", "item", "of s", 4, "\x8a\xbf|\xb6\xde|x||"},
        {"\"a,b\" & return & \"c,d,e\"", "item", "of line 2 of s", 4, "c|d|e||"},
        {"\"x y\" & return & \"z\"", "word", "of line 1 of s", 3, "x|y||"},
    };
    for (const Walk& walk : walks) {
        const std::string read = std::string(walk.chunk) + " i " + walk.after;
        SCOPED_TRACE(read + " for " + walk.text);
        const std::string count = std::to_string(walk.reads);
        const std::string body = std::string("put ") + walk.text + " into s\r" +
                                 "repeat with i = 1 to " + count + "\rput " + read + " & \"|\" after r\rend repeat\r" +
                                 "repeat with i = " + count + " down to 1\rput " + read + " & \"|\" before b\rend repeat\r" +
                                 "return r & \"/\" & b";
        EXPECT_EQ(Run(body), std::string(walk.answer) + "/" + walk.answer);
    }
}

// A read after another, with the text, the delimiter or the text's storage
// changed between them; a position remembered from the first read would
// give another answer.
TEST_F(TextWalkScripts, AChangeBetweenTwoReadsIsSeenByTheSecond) {
    const Row rows[] = {
        // A put into a chunk that keeps the length.
        {"put \"a,b,c,d\" into s\rget item 3 of s\rput \",\" into char 1 of s\rreturn item 4 of s", "c"},
        {"put \"a b c d\" into s\rget word 3 of s\rput \" \" into char 1 of s\rreturn word 3 of s", "d"},
        {"put \"a\" & return & \"b\" & return & \"c\" into s\rget line 2 of s\rput return into char 1 of s\r"
         "return line 3 of s",
         "b"},
        // Puts after and before a chunk.
        {"put \"a,b,c,d\" into s\rget item 2 of s\rput \"x\" after item 1 of s\rreturn item 3 of s", "c"},
        {"put \"a,b,c,d\" into s\rget item 3 of s\rput \"z,\" before item 1 of s\rreturn item 3 of s", "b"},
        {"put \"a,b,c,d\" into s\rget item 2 of s\rput \"q\" after s\rreturn item 2 of s & item 4 of s", "bdq"},
        // Another delimiter.
        {"put \"a;b,c;d,e\" into s\rget item 2 of s\rset the itemdelim to \";\"\rput item 2 of s into r\r"
         "set the itemdelim to \",\"\rreturn r",
         "b,c"},
        // Another variable holding the same text, changed in place.
        {"put \"a,b,c,d\" into s\rput s into t\rget item 3 of s\rput \",\" into char 1 of t\r"
         "return item 3 of s & \"|\" & item 3 of t",
         "c|b"},
        // Two bytes of a kanji become two letters.
        {"put \"\x8a\xbf\x8e\x9a\x82\xa9\x82\xc8\" into s\rget char 3 of s\rput \"ab\" into char 1 of s\r"
         "return char 3 of s",
         "\x8e\x9a"},
        // A text dropped by one variable and the same length in another:
        // the storage of the first may hold the second.
        {"put \"a,b,c\" into s\rget item 2 of s\rput empty into s\rput \"xx,yy\" into t\rreturn item 2 of t", "yy"},
        {"put \"a b cde\" into s\rget word 3 of s\rput empty into s\rput \"abc d e\" into t\rreturn word 3 of t", "e"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.answer);
    }
}

// A text grown by many puts after and before it keeps every byte in order.
TEST_F(TextWalkScripts, ATextGrownByPutsKeepsEveryByte) {
    const Row rows[] = {
        {"repeat with i = 1 to 3000\rput i mod 10 after y\rend repeat\r"
         "return the number of chars of y & \"|\" & char 1 to 12 of y & \"|\" & char 2991 to 3000 of y",
         "3000|123456789012|1234567890"},
        {"repeat with i = 1 to 3000\rput i mod 10 before y\rend repeat\r"
         "return the number of chars of y & \"|\" & char 1 to 10 of y & \"|\" & char 2991 to 3000 of y",
         "3000|0987654321|0987654321"},
        // The text put is the text grown.
        {"put \"ab\" into y\rrepeat 12\rput y after y\rend repeat\rreturn the number of chars of y & char 8191 to 8192 of y",
         "8192ab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.answer);
    }
}

}  // namespace
