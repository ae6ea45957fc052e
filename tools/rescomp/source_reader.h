// tools/rescomp/source_reader.h: reading typed values from the tokens of one
// source file. Every mismatch fails with the file and line of the token.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/rescomp/source_lexer.h"

// Names a flag word may use in a '|' expression, with its value.
struct FlagName {
    const char* name;
    uint32_t value;
};

class SourceReader {
public:
    SourceReader(std::string path, std::string content);

    const Token& Peek() const { return next_; }
    Token Next();
    bool AtEnd() const { return next_.kind == TokenKind::End; }
    bool PeekIs(TokenKind kind) const { return next_.kind == kind; }
    bool PeekWord(const char* word) const;

    [[noreturn]] void Fail(const Token& at, const std::string& message) const;
    [[noreturn]] void Fail(int line, const std::string& message) const;
    std::string Place(int line) const;
    const std::string& Path() const { return lexer_.Path(); }
    std::string Directory() const;

    Token Expect(TokenKind kind, const char* what);
    void ExpectWord(const char* word);
    bool AcceptWord(const char* word);
    void OpenBlock() { Expect(TokenKind::OpenBrace, "'{'"); }
    // True when the next token closes the block, which it then takes.
    bool CloseBlock();

    int64_t Integer(int64_t minimum, int64_t maximum, const char* what);
    // A quoted text converted to Shift-JIS; at most maximumBytes bytes.
    std::string Text(const char* what, size_t maximumBytes = SIZE_MAX);
    // The same for texts that a 0 byte ends: a \0 inside is refused.
    std::string ZeroEndedText(const char* what);
    // A quoted text kept as UTF-8 (file and class names); no \x escapes.
    std::string PlainText(const char* what);
    // Integers and names joined by '|'.
    uint32_t Flags(const std::vector<FlagName>& names, const char* what);

    // Converts a string token to Shift-JIS.
    std::string ShiftJisOf(const Token& token) const;

private:
    SourceLexer lexer_;
    Token next_;
};
