// tools/rescomp/source_lexer.cpp: splitting a resource source into tokens.
#include "tools/rescomp/source_lexer.h"

#include <cctype>

// Cuts a source text into tokens on demand. Next skips blanks and comments, then picks the token
// by its first character and leaves numbers and strings to ReadNumber and ReadString. They all
// advance the shared position at_, and line_ follows it for messages. Text stays in UTF-8 here,
// with escaped raw bytes kept in segments of their own so that SourceReader can convert the rest.
// The constructor steps over a UTF-8 byte order mark, which would otherwise fail as an unexpected
// character.
SourceLexer::SourceLexer(std::string path, std::string content)
    : path_(std::move(path)), content_(std::move(content))
{
    if (content_.size() >= 3 && content_.compare(0, 3, "\xEF\xBB\xBF") == 0)
        at_ = 3;
}

void SourceLexer::Fail(int line, const std::string& message) const
{
    throw SourceError(path_ + ":" + std::to_string(line) + ": " + message);
}

// This is the one place that counts lines. That is enough because no other token can take in a
// line break: ReadString fails on one.
void SourceLexer::SkipBlanksAndComments()
{
    while (at_ < content_.size()) {
        char c = content_[at_];
        if (c == '\n') {
            ++line_;
            ++at_;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++at_;
        } else if (c == '/' && at_ + 1 < content_.size() && content_[at_ + 1] == '/') {
            // Stops in front of the line break, so that the next round of the outer loop counts
            // it.
            while (at_ < content_.size() && content_[at_] != '\n')
                ++at_;
        } else {
            return;
        }
    }
}

static bool IsWordStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
static bool IsWordPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#'; }

Token SourceLexer::Next()
{
    SkipBlanksAndComments();
    Token token;
    // Taken after the skip, so it is the line of the token itself and not of the blanks before it.
    token.line = line_;
    // A default token has kind End, and at_ no longer moves, so further calls give End again.
    if (at_ >= content_.size())
        return token;
    char c = content_[at_];
    switch (c) {
    case '{': ++at_; token.kind = TokenKind::OpenBrace; token.text = "{"; return token;
    case '}': ++at_; token.kind = TokenKind::CloseBrace; token.text = "}"; return token;
    case '|': ++at_; token.kind = TokenKind::Bar; token.text = "|"; return token;
    case '"': return ReadString();
    default: break;
    }
    // A '-' can only begin a number, as the language has no other use for it.
    if (c == '-' || std::isdigit(static_cast<unsigned char>(c)))
        return ReadNumber();
    if (IsWordStart(c)) {
        size_t start = at_;
        while (at_ < content_.size() && IsWordPart(content_[at_]))
            ++at_;
        token.kind = TokenKind::Word;
        token.text = content_.substr(start, at_ - start);
        return token;
    }
    Fail(line_, std::string("unexpected character '") + c + "'");
}

// Reads an optional '-', an optional 0x and the digits: "-0x10" gives -16. A lone "-" or "0x" has
// no digits and is refused.
Token SourceLexer::ReadNumber()
{
    Token token;
    token.line = line_;
    token.kind = TokenKind::Integer;
    size_t start = at_;
    bool negative = false;
    if (content_[at_] == '-') {
        negative = true;
        ++at_;
    }
    int base = 10;
    if (at_ + 1 < content_.size() && content_[at_] == '0' && (content_[at_ + 1] == 'x' || content_[at_ + 1] == 'X')) {
        base = 16;
        at_ += 2;
    }
    size_t digitsStart = at_;
    uint64_t value = 0;
    // Takes letters of any kind, not just valid digits, so that "12ab" fails as one bad number
    // instead of splitting into 12 and the word ab. A letter past 'f' counts as 99, which is too
    // large for either base.
    while (at_ < content_.size() && std::isalnum(static_cast<unsigned char>(content_[at_]))) {
        char d = static_cast<char>(std::tolower(static_cast<unsigned char>(content_[at_])));
        int digit = std::isdigit(static_cast<unsigned char>(d)) ? d - '0' : (d >= 'a' && d <= 'f' ? d - 'a' + 10 : 99);
        if (digit >= base)
            Fail(line_, "bad number '" + content_.substr(start, at_ + 1 - start) + "'");
        value = value * base + digit;
        // Checking after each digit keeps value within 32 bits before the next multiplication, so
        // the 64-bit arithmetic cannot overflow. The sign is applied later, which allows
        // -4294967295 to 4294967295; callers set narrower ranges.
        if (value > 0xFFFFFFFFull)
            Fail(line_, "number too large");
        ++at_;
    }
    if (at_ == digitsStart)
        Fail(line_, "bad number '" + content_.substr(start, at_ - start) + "'");
    token.text = content_.substr(start, at_ - start);
    token.value = negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value);
    return token;
}

static int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Expects at_ on the opening quote. An empty string gives a token without segments.
Token SourceLexer::ReadString()
{
    Token token;
    token.line = line_;
    token.kind = TokenKind::String;
    size_t start = at_;
    ++at_;
    // Joins neighbouring bytes of the same sort and starts a new segment when the sort changes:
    // ab\x82\xA0c becomes the text "ab", the raw bytes 82 A0 and the text "c".
    auto add = [&](bool isRaw, char c) {
        if (token.segments.empty() || token.segments.back().isRaw != isRaw)
            token.segments.push_back({isRaw, {}});
        token.segments.back().bytes.push_back(c);
    };
    for (;;) {
        if (at_ >= content_.size() || content_[at_] == '\n')
            Fail(token.line, "string not closed on its line");
        char c = content_[at_++];
        if (c == '"')
            break;
        if (c != '\\') {
            add(false, c);
            continue;
        }
        if (at_ >= content_.size())
            Fail(line_, "string not closed on its line");
        char e = content_[at_++];
        switch (e) {
        case '"': add(false, '"'); break;
        case '\\': add(false, '\\'); break;
        case 'n': add(false, '\n'); break;
        case 'r': add(false, '\r'); break;
        case 't': add(false, '\t'); break;
        // Stored as raw, which lets PlainText refuse it along with the \x escapes.
        case '0': add(true, '\0'); break;
        case 'x': {
            // Exactly two digits are taken, so \x414 is the byte 0x41 followed by the character
            // '4'.
            int high = at_ < content_.size() ? HexDigit(content_[at_]) : -1;
            int low = at_ + 1 < content_.size() ? HexDigit(content_[at_ + 1]) : -1;
            if (high < 0 || low < 0)
                Fail(line_, "\\x needs two hexadecimal digits");
            at_ += 2;
            add(true, static_cast<char>(high * 16 + low));
            break;
        }
        default: Fail(line_, std::string("unknown escape \\") + e);
        }
    }
    // Keeps the quotes and escapes as written, for use in messages; the content is in the
    // segments.
    token.text = content_.substr(start, at_ - start);
    return token;
}

const char* TokenKindName(TokenKind kind)
{
    switch (kind) {
    case TokenKind::End: return "the end of the file";
    case TokenKind::Word: return "a word";
    case TokenKind::Integer: return "a number";
    case TokenKind::String: return "a string";
    case TokenKind::OpenBrace: return "'{'";
    case TokenKind::CloseBrace: return "'}'";
    case TokenKind::Bar: return "'|'";
    }
    return "?";
}
