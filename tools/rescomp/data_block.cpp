// tools/rescomp/data_block.cpp: data statements, the raw form shared by
// RCDATA, custom resource types and Macintosh resources given as data.
//   bytes N ...          bytes (-128..255)
//   le16 N ... / be16    16-bit values, little- or big-endian
//   le32 N ... / be32    32-bit values
//   text "..." [width W [fill B]]     Shift-JIS bytes, no terminator
//   cstring "..."                     Shift-JIS bytes and a 0
//   pstring "..." [width W [fill B]]  a length byte and the bytes; W counts
//                                     the length byte
//   rgb R G B            the four bytes R, G, B, 0 of a colour table entry
//   hex "0a 1b ..." ...  bytes in hexadecimal, blanks ignored
#include <cctype>

#include "tools/rescomp/resource_forms.h"

static void IntegersInto(SourceReader& reader, ByteWriter& out, int64_t minimum, int64_t maximum, const char* what,
                         void (ByteWriter::*write)(uint32_t))
{
    if (!reader.PeekIs(TokenKind::Integer))
        reader.Fail(reader.Peek(), std::string(what) + " needs at least one number");
    while (reader.PeekIs(TokenKind::Integer))
        (out.*write)(static_cast<uint32_t>(reader.Integer(minimum, maximum, what)));
}

// The optional "width W [fill B]" after a text: pads to W bytes.
static void PadToWidth(SourceReader& reader, ByteWriter& out, size_t start, const Token& at)
{
    if (!reader.AcceptWord("width"))
        return;
    size_t width = static_cast<size_t>(reader.Integer(1, 65535, "width"));
    uint8_t fill = 0;
    if (reader.AcceptWord("fill"))
        fill = static_cast<uint8_t>(reader.Integer(0, 255, "fill byte"));
    size_t used = out.Size() - start;
    if (used > width)
        reader.Fail(at, "text takes " + std::to_string(used) + " bytes, more than its width " + std::to_string(width));
    for (; used < width; ++used)
        out.Byte(fill);
}

static void HexInto(SourceReader& reader, ByteWriter& out)
{
    if (!reader.PeekIs(TokenKind::String))
        reader.Fail(reader.Peek(), "hex needs at least one string of hexadecimal digits");
    while (reader.PeekIs(TokenKind::String)) {
        Token token = reader.Next();
        int pending = -1;
        for (const StringSegment& segment : token.segments) {
            if (segment.isRaw)
                reader.Fail(token, "hex strings hold only hexadecimal digits and blanks");
            for (char c : segment.bytes) {
                if (c == ' ' || c == '\t')
                    continue;
                if (!std::isxdigit(static_cast<unsigned char>(c)))
                    reader.Fail(token, std::string("'") + c + "' is not a hexadecimal digit");
                int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
                if (pending < 0) {
                    pending = digit;
                } else {
                    out.Byte(pending * 16 + digit);
                    pending = -1;
                }
            }
        }
        if (pending >= 0)
            reader.Fail(token, "hex string has an odd number of digits");
    }
}

Bytes ParseDataBlock(SourceReader& reader)
{
    ByteWriter out;
    reader.OpenBlock();
    while (!reader.CloseBlock()) {
        Token word = reader.Expect(TokenKind::Word, "a data statement (bytes, le16, be16, le32, be32, text, "
                                                    "cstring, pstring, rgb, hex)");
        const std::string& w = word.text;
        if (w == "bytes") {
            IntegersInto(reader, out, -128, 255, "byte", &ByteWriter::Byte);
        } else if (w == "le16") {
            IntegersInto(reader, out, -32768, 65535, "16-bit value", &ByteWriter::Le16);
        } else if (w == "be16") {
            IntegersInto(reader, out, -32768, 65535, "16-bit value", &ByteWriter::Be16);
        } else if (w == "le32") {
            IntegersInto(reader, out, -2147483648ll, 4294967295ll, "32-bit value", &ByteWriter::Le32);
        } else if (w == "be32") {
            IntegersInto(reader, out, -2147483648ll, 4294967295ll, "32-bit value", &ByteWriter::Be32);
        } else if (w == "text") {
            size_t start = out.Size();
            out.Append(reader.Text("text"));
            PadToWidth(reader, out, start, word);
        } else if (w == "cstring") {
            out.Append(reader.Text("text"));
            out.Byte(0);
        } else if (w == "pstring") {
            size_t start = out.Size();
            std::string text = reader.Text("text", 255);
            out.Byte(static_cast<uint32_t>(text.size()));
            out.Append(text);
            PadToWidth(reader, out, start, word);
        } else if (w == "rgb") {
            for (int i = 0; i < 3; ++i)
                out.Byte(static_cast<uint32_t>(reader.Integer(0, 255, "colour component")));
            out.Byte(0);
        } else if (w == "hex") {
            HexInto(reader, out);
        } else {
            reader.Fail(word, "unknown data statement '" + w + "'");
        }
    }
    return out.Take();
}
