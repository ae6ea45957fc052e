// tools/rescomp/accelerator_table.cpp: ACCELERATORS resources in the Windows
// 3.1 form: 5-byte entries {flags 8, key 16, command id 16}, little-endian;
// the last entry has flag 0x80. Flags: 0x01 virtual key, 0x02 no menu
// highlight, 0x04 Shift, 0x08 Control, 0x10 Alt.
//   key:  "A" one character; "^A" the control character of a letter;
//         or a number (a virtual-key code with virtkey)
#include <cctype>

#include "tools/rescomp/resource_forms.h"

namespace {

constexpr uint8_t kAccelVirtualKey = 0x01;
constexpr uint8_t kAccelNoInvert = 0x02;
constexpr uint8_t kAccelShift = 0x04;
constexpr uint8_t kAccelControl = 0x08;
constexpr uint8_t kAccelAlt = 0x10;
constexpr uint8_t kAccelLast = 0x80;

uint16_t ReadKey(SourceReader& reader, const Token& at, bool* isControlCharacter)
{
    *isControlCharacter = false;
    if (reader.PeekIs(TokenKind::Integer))
        return static_cast<uint16_t>(reader.Integer(0, 65535, "key code"));
    std::string key = reader.PlainText("key");
    if (key.size() == 2 && key[0] == '^') {
        char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(key[1])));
        if (letter < '@' || letter > '_')
            reader.Fail(at, "'^' must be followed by a letter or one of @[\\]^_");
        *isControlCharacter = true;
        return static_cast<uint16_t>(letter - '@');
    }
    if (key.size() != 1 || static_cast<unsigned char>(key[0]) >= 0x80)
        reader.Fail(at, "a key is one ASCII character, \"^\" and a letter, or a number");
    return static_cast<uint8_t>(key[0]);
}

}  // namespace

Bytes ParseAccelerators(SourceReader& reader)
{
    ByteWriter out;
    Token open = reader.Peek();
    reader.OpenBlock();
    size_t lastEntry = SIZE_MAX;
    while (!reader.CloseBlock()) {
        Token at = reader.Peek();
        bool isControlCharacter = false;
        bool keyIsText = reader.PeekIs(TokenKind::String);
        uint16_t key = ReadKey(reader, at, &isControlCharacter);
        uint16_t command = static_cast<uint16_t>(reader.Integer(0, 65535, "command id"));
        uint8_t flags = 0;
        for (;;) {
            if (reader.AcceptWord("virtkey")) flags |= kAccelVirtualKey;
            else if (reader.AcceptWord("noinvert")) flags |= kAccelNoInvert;
            else if (reader.AcceptWord("shift")) flags |= kAccelShift;
            else if (reader.AcceptWord("control")) flags |= kAccelControl;
            else if (reader.AcceptWord("alt")) flags |= kAccelAlt;
            else break;
        }
        bool isVirtual = (flags & kAccelVirtualKey) != 0;
        if (!isVirtual && (flags & (kAccelShift | kAccelControl | kAccelAlt)) != 0)
            reader.Fail(at, "shift, control and alt need virtkey");
        if (isVirtual && isControlCharacter)
            reader.Fail(at, "a \"^\" key cannot be a virtual key");
        // Virtual-key codes of letters are the upper-case letters; a lower-case
        // one would name another key (0x61 is the keypad 1).
        if (isVirtual && keyIsText && std::islower(key))
            reader.Fail(at, "virtual keys are written as upper-case letters or digits");
        lastEntry = out.Size();
        out.Byte(flags);
        out.Le16(key);
        out.Le16(command);
    }
    if (lastEntry == SIZE_MAX)
        reader.Fail(open, "an accelerator table needs at least one entry");
    Bytes bytes = out.Take();
    bytes[lastEntry] |= kAccelLast;
    return bytes;
}
