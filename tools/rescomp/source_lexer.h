// tools/rescomp/source_lexer.h: the tokens of a resource source file.
//   word      letters, digits, '_' and '#', starting with a letter or '_'
//   integer   decimal or 0x hexadecimal, with an optional '-'
//   string    "..." in UTF-8; escapes \" \\ \n \r \t \0 and \xHH (one raw byte,
//             kept as it is by the conversion to Shift-JIS)
//   { } |     punctuation
// "//" starts a comment that runs to the end of the line.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

enum class TokenKind { End, Word, Integer, String, OpenBrace, CloseBrace, Bar };

// A segment of a string token: UTF-8 text, or raw bytes from \x escapes.
struct StringSegment {
    bool isRaw;
    std::string bytes;
};

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;                 // the word, or the token as written
    int64_t value = 0;                // integers
    std::vector<StringSegment> segments;  // strings
    int line = 0;
};

// Every fault in a source is reported as "file:line: message".
class SourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SourceLexer {
public:
    SourceLexer(std::string path, std::string content);
    Token Next();
    const std::string& Path() const { return path_; }
    [[noreturn]] void Fail(int line, const std::string& message) const;

private:
    void SkipBlanksAndComments();
    Token ReadString();
    Token ReadNumber();

    std::string path_;
    std::string content_;
    size_t at_ = 0;
    int line_ = 1;
};

// Token kinds as a reader names them in messages.
const char* TokenKindName(TokenKind kind);
