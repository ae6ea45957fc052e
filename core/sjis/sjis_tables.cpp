// core/sjis/sjis_tables.cpp: the character classes and the three case tables, and
// the case-changing copies that walk characters with them.
#include <array>
#include <cstring>

#include "core/sjis/sjis_text.h"

namespace {

using ByteTable = std::array<uint8_t, 256>;
// One exception to the identity mapping: the table entry at from becomes to.
struct Pair { uint8_t from; uint8_t to; };

constexpr std::array<int16_t, 256> MakeClassTable()
{
    // Entries start at zero, which is kSeparatorClass. Spaces, punctuation, control bytes, 0x80,
    // 0xA0 and 0xF0-0xFF match no test below and so remain separators.
    std::array<int16_t, 256> table{};
    for (int byte = 0; byte < 256; ++byte) {
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || byte == '_' ||
            (byte >= 'a' && byte <= 'z')) {
            table[byte] = kWordCharClass;
        } else if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xEF)) {
            table[byte] = kLeadByteClass;
        } else if (byte >= 0xA1 && byte <= 0xDF) {
            table[byte] = kHalfwidthKanaClass;
        }
    }
    return table;
}

// Builds a full 256-byte map in three layers, each overriding the one before: identity, the 26
// plain letters, then the accented pairs. A byte that no layer names maps to itself, so lookups
// need no check. With 'a' and 'A' as the first letters, letter 2 sends 'c' to 'C'.
template <size_t N>
constexpr ByteTable MakeCaseTable(int fromFirst, int toFirst, const Pair (&accented)[N])
{
    ByteTable table{};
    for (int byte = 0; byte < 256; ++byte) {
        table[byte] = static_cast<uint8_t>(byte);
    }
    for (int letter = 0; letter < 26; ++letter) {
        table[fromFirst + letter] = static_cast<uint8_t>(toFirst + letter);
    }
    for (const Pair& pair : accented) {
        table[pair.from] = pair.to;
    }
    return table;
}

// The accented capitals of the documents' character set and their small
// letters; 0x84 (N tilde) maps to itself in the lower-case table.
constexpr Pair kToSmall[] = {{0x80, 0x8A}, {0x81, 0x8C}, {0x82, 0x8D}, {0x83, 0x8E}, {0x85, 0x9A}, {0x86, 0x9F},
                             {0xAF, 0xBF}, {0xCB, 0x88}, {0xCC, 0x8B}, {0xCD, 0x9B}, {0xCE, 0xCF}};
// 0x96 to 0x84 has no counterpart in kToSmall, so raising 0x96 and lowering the result gives 0x84,
// not 0x96 again.
constexpr Pair kToCapital[] = {{0x88, 0xCB}, {0x8A, 0x80}, {0x8B, 0xCC}, {0x8C, 0x81}, {0x8D, 0x82}, {0x8E, 0x83},
                               {0x96, 0x84}, {0x9A, 0x85}, {0x9B, 0xCD}, {0x9F, 0x86}, {0xBF, 0xAF}, {0xCF, 0xCE}};
// Each accented letter to its plain capital.
constexpr Pair kToPlainCapital[] = {
    {0x80, 'A'}, {0x81, 'A'}, {0x87, 'A'}, {0x88, 'A'}, {0x89, 'A'}, {0x8A, 'A'}, {0x8B, 'A'}, {0x8C, 'A'},
    {0xBB, 'A'}, {0xCB, 'A'}, {0xCC, 'A'}, {0x82, 'C'}, {0x8D, 'C'}, {0x83, 'E'}, {0x8E, 'E'}, {0x8F, 'E'},
    {0x90, 'E'}, {0x91, 'E'}, {0x92, 'I'}, {0x93, 'I'}, {0x94, 'I'}, {0x95, 'I'}, {0x84, 'N'}, {0x96, 'N'},
    {0x85, 'O'}, {0x97, 'O'}, {0x98, 'O'}, {0x99, 'O'}, {0x9A, 'O'}, {0x9B, 'O'}, {0xAF, 'O'}, {0xBC, 'O'},
    {0xBF, 'O'}, {0xCD, 'O'}, {0x86, 'U'}, {0x9C, 'U'}, {0x9D, 'U'}, {0x9E, 'U'}, {0x9F, 'U'}, {0xD8, 'Y'}};

// The tables are computed at compile time, so they are ready even for code that runs while other
// globals are being initialised.
constexpr std::array<int16_t, 256> kClassTable = MakeClassTable();
constexpr ByteTable kLowerTable = MakeCaseTable('A', 'a', kToSmall);
constexpr ByteTable kUpperTable = MakeCaseTable('a', 'A', kToCapital);
// Unlike kUpperTable this one drops accents: 0x8A becomes 'A' here but 0x80 there.
constexpr ByteTable kFoldTable = MakeCaseTable('a', 'A', kToPlainCapital);

// Copies source to destination (at most maximum bytes), single-byte
// characters that are not katakana through the table. Answers the bytes
// written; a double-byte character that would pass the maximum is dropped.
int CopyThroughTable(const uint8_t* source, int length, uint8_t* destination, int maximum, const ByteTable& table)
{
    int read = 0;
    int written = 0;
    while (read < length) {
        const uint8_t byte = source[read];
        // A lead byte that is the last of the source goes through the table as a single byte, so
        // 0x8A at the end becomes 0x80 in an upper-case copy.
        if (IsDbcsLeadByte(byte) && read + 1 < length) {
            // Copying stops here for good, and later shorter characters do not fill the gap. With
            // a maximum of 4, "abc" followed by a pair gives 3 bytes.
            if (written + 2 > maximum) {
                break;
            }
            destination[written++] = byte;
            destination[written++] = source[read + 1];
            read += 2;
            continue;
        }
        if (written + 1 > maximum) {
            break;
        }
        destination[written++] = IsHalfwidthKana(byte) ? byte : table[byte];
        ++read;
    }
    return written;
}

int ClampMaximum(int16_t maximum)
{
    // 255 is both the most a Pascal length byte can hold and the size of the callers' copy
    // buffers. A negative maximum copies nothing.
    return maximum < 0 ? 0 : (maximum > 255 ? 255 : maximum);
}

} // namespace

int16_t CharacterClass(uint8_t byte)
{
    return kClassTable[byte];
}

bool IsDbcsLeadByte(uint8_t byte)
{
    // This judges the byte's value alone. The second byte of a pair can lie in the same range, so
    // callers must know from a walk that a character begins here.
    return kClassTable[byte] == kLeadByteClass;
}

bool IsHalfwidthKana(uint8_t byte)
{
    return kClassTable[byte] == kHalfwidthKanaClass;
}

uint8_t ToLowerChar(uint8_t byte)
{
    return kLowerTable[byte];
}

uint8_t ToUpperChar(uint8_t byte)
{
    return kUpperTable[byte];
}

uint8_t FoldChar(uint8_t byte)
{
    return kFoldTable[byte];
}

uint8_t* CopyLowerPascal(const uint8_t* source, uint8_t* destination, int16_t maximum)
{
    // The result is built in a local buffer first, so destination may be source or overlap it.
    // Destination needs room for the length byte plus the bytes written.
    uint8_t copy[255];
    const int written = CopyThroughTable(source + 1, source[0], copy, ClampMaximum(maximum), kLowerTable);
    std::memcpy(destination + 1, copy, written);
    destination[0] = static_cast<uint8_t>(written);
    return destination;
}

uint8_t* CopyUpperPascal(const uint8_t* source, uint8_t* destination, int16_t maximum)
{
    uint8_t copy[255];
    const int written = CopyThroughTable(source + 1, source[0], copy, ClampMaximum(maximum), kUpperTable);
    std::memcpy(destination + 1, copy, written);
    destination[0] = static_cast<uint8_t>(written);
    return destination;
}

void UpperCasePascal(uint8_t* text)
{
    // Working in place is possible because the copy goes through a buffer and no character changes
    // its length.
    CopyUpperPascal(text, text, 255);
}

int16_t PascalToLowerC(const uint8_t* text, char* destination, int16_t maximum)
{
    // Nothing is stored in this case, not even the zero byte, so destination keeps its old
    // content.
    if (maximum < 1) {
        return 0;
    }
    // The zero byte takes one place of the maximum.
    uint8_t copy[255];
    // A maximum of 10 allows 9 bytes of text and the closing zero.
    const int written = CopyThroughTable(text + 1, text[0], copy, ClampMaximum(maximum - 1), kLowerTable);
    std::memcpy(destination, copy, written);
    destination[written] = '\0';
    // The count leaves out the zero byte.
    return static_cast<int16_t>(written);
}
