// tools/rescomp/source_reader.cpp: typed reading over the lexer.
#include "tools/rescomp/source_reader.h"

#include <strings.h>

#include "tools/rescomp/shift_jis.h"

// Gives the body parsers typed values on top of the lexer, with one token of look-ahead. next_
// holds the first token not yet taken, so the constructor must load it before any peek. The
// reading methods check that token's kind, take it through Next and then check its value. Quoted
// texts are converted segment by segment in ShiftJisOf, except in PlainText. Failures go to the
// lexer, which puts the path and line in front of the message.
SourceReader::SourceReader(std::string path, std::string content)
    : lexer_(std::move(path), std::move(content))
{
    next_ = lexer_.Next();
}

// Taking a token already scans the one after it, so a malformed token raises its error while the
// one before it is being taken.
Token SourceReader::Next()
{
    Token taken = std::move(next_);
    if (taken.kind != TokenKind::End)
        next_ = lexer_.Next();
    else
        next_ = taken;
    return taken;
}

bool SourceReader::PeekWord(const char* word) const
{
    return next_.kind == TokenKind::Word && next_.text == word;
}

void SourceReader::Fail(const Token& at, const std::string& message) const { lexer_.Fail(at.line, message); }
void SourceReader::Fail(int line, const std::string& message) const { lexer_.Fail(line, message); }

std::string SourceReader::Place(int line) const { return Path() + ":" + std::to_string(line); }

std::string SourceReader::Directory() const
{
    size_t slash = Path().rfind('/');
    return slash == std::string::npos ? std::string(".") : Path().substr(0, slash);
}

// An End token has no text and would show as '' in a message.
static std::string Describe(const Token& token)
{
    if (token.kind == TokenKind::End)
        return TokenKindName(token.kind);
    return "'" + token.text + "'";
}

Token SourceReader::Expect(TokenKind kind, const char* what)
{
    if (next_.kind != kind)
        Fail(next_, std::string("expected ") + what + ", found " + Describe(next_));
    return Next();
}

void SourceReader::ExpectWord(const char* word)
{
    if (!PeekWord(word))
        Fail(next_, std::string("expected '") + word + "', found " + Describe(next_));
    Next();
}

// For optional parts: when the word is absent nothing is taken, and the caller goes on with the
// same token. The comparison heeds case, unlike the names in Flags.
bool SourceReader::AcceptWord(const char* word)
{
    if (!PeekWord(word))
        return false;
    Next();
    return true;
}

// Suits a loop that reads items until it answers true. Failing at the end of the file matters
// there, because End repeats forever and the brace would never come.
bool SourceReader::CloseBlock()
{
    if (next_.kind == TokenKind::End)
        Fail(next_, "block not closed: expected '}' before the end of the file");
    if (next_.kind != TokenKind::CloseBrace)
        return false;
    Next();
    return true;
}

// Both limits are allowed values. Callers rely on the range when they narrow the result, as with
// 1..65535 for a uint16_t.
int64_t SourceReader::Integer(int64_t minimum, int64_t maximum, const char* what)
{
    Token token = Expect(TokenKind::Integer, what);
    if (token.value < minimum || token.value > maximum)
        Fail(token, std::string(what) + " " + token.text + " is outside " + std::to_string(minimum) + ".." +
                        std::to_string(maximum));
    return token.value;
}

// Raw segments bypass the conversion, so \x82\xA0 yields the same two bytes as the hiragana letter
// they encode, and raw bytes that are not valid UTF-8 cause no failure.
std::string SourceReader::ShiftJisOf(const Token& token) const
{
    std::string result;
    for (const StringSegment& segment : token.segments) {
        if (segment.isRaw) {
            result += segment.bytes;
            continue;
        }
        std::string converted;
        if (!Utf8ToShiftJis(segment.bytes, &converted))
            Fail(token, "text " + token.text + " is not UTF-8 or has a character that Shift-JIS lacks");
        result += converted;
    }
    return result;
}

// The limit applies after conversion: 128 double-byte characters make 256 bytes and do not fit in
// 255.
std::string SourceReader::Text(const char* what, size_t maximumBytes)
{
    Token token = Expect(TokenKind::String, what);
    std::string text = ShiftJisOf(token);
    if (text.size() > maximumBytes)
        Fail(token, std::string(what) + " is " + std::to_string(text.size()) + " bytes in Shift-JIS; at most " +
                        std::to_string(maximumBytes) + " fit");
    return text;
}

std::string SourceReader::ZeroEndedText(const char* what)
{
    // Copied before Text takes the token, so that the message gives the line of the text and not
    // of what follows it.
    Token at = next_;
    std::string text = Text(what);
    if (text.find('\0') != std::string::npos)
        Fail(at, std::string(what) + " cannot hold a 0 byte");
    return text;
}

// Raw bytes are refused because they could break the UTF-8 that the result is meant to hold.
std::string SourceReader::PlainText(const char* what)
{
    Token token = Expect(TokenKind::String, what);
    std::string text;
    for (const StringSegment& segment : token.segments) {
        if (segment.isRaw)
            Fail(token, std::string(what) + " cannot hold \\x or \\0 escapes");
        text += segment.bytes;
    }
    return text;
}

// Needs at least one term and ends at the first token after a term that is not '|'. With 0x10 |
// 0x3 the result is 0x13; a '|' with no term after it fails. Repeating a flag changes nothing,
// since the terms are combined with OR.
uint32_t SourceReader::Flags(const std::vector<FlagName>& names, const char* what)
{
    uint32_t flags = 0;
    for (;;) {
        if (next_.kind == TokenKind::Integer) {
            // The range refuses negative numbers and keeps the cast to 32 bits from losing
            // anything.
            flags |= static_cast<uint32_t>(Integer(0, 0xFFFFFFFFll, what));
        } else if (next_.kind == TokenKind::Word) {
            Token word = Next();
            bool found = false;
            for (const FlagName& name : names) {
                if (strcasecmp(name.name, word.text.c_str()) == 0) {
                    flags |= name.value;
                    found = true;
                    break;
                }
            }
            if (!found)
                Fail(word, std::string("unknown ") + what + " name '" + word.text + "'");
        } else {
            Fail(next_, std::string("expected ") + what + " (a number or a name), found " + Describe(next_));
        }
        if (next_.kind != TokenKind::Bar)
            return flags;
        Next();
    }
}
