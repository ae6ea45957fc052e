// core/sjis/char_tables.cpp: the two translation tables and the crossings
// through them.
#include <array>
#include <cstring>

#include "core/sjis/charset.h"
#include "core/memory/memory.h"
#include "platform/user/oem_text.h"

namespace {

using ByteTable = std::array<uint8_t, 256>;

// Carries text between the document's and Windows' character sets by looking each byte up in a
// table, for single characters, counted runs, C strings and handles. One byte always gives one
// byte, so lengths never change. Both tables map each byte to itself, and path conversion adds an
// OEM step on the Windows side. The card-printing flag is only kept here and does not affect
// translation.
constexpr ByteTable MakeIdentity()
{
    ByteTable table{};
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int byte = 0; byte < 256; ++byte) {
        table[byte] = static_cast<uint8_t>(byte);
    }
    return table;
}

// Documents and Windows both hold Shift-JIS in this edition.
constexpr ByteTable kDocumentToWindows = MakeIdentity();
constexpr ByteTable kWindowsToDocument = MakeIdentity();

bool printingCard = false;

// Source and destination may be the same buffer, since each byte is read before its own place is
// written. A count of zero or less does nothing.
void Translate(const uint8_t* source, uint8_t* destination, int32_t count, const ByteTable& table)
{
    for (int32_t i = 0; i < count; ++i) {
        destination[i] = table[source[i]];
    }
}

void TranslateCString(const char* source, char* destination, const ByteTable& table)
{
    // Includes the terminator: "abc" gives 4, so the destination needs room for four bytes.
    const size_t count = std::strlen(source) + 1;
    Translate(reinterpret_cast<const uint8_t*>(source), reinterpret_cast<uint8_t*>(destination),
              static_cast<int32_t>(count), table);
}

void TranslateHandle(Handle text, const ByteTable& table)
{
    // The pointer stays good for the whole pass because Translate makes no memory calls that could
    // move the block.
    auto* bytes = static_cast<uint8_t*>(HandleData(text));
    Translate(bytes, bytes, HandleSize(text), table);
}

} // namespace

uint8_t DocumentToWindowsChar(uint8_t byte)
{
    return kDocumentToWindows[byte];
}

uint8_t WindowsToDocumentKey(uint8_t byte, bool enter)
{
    // Only a return is affected by the flag: 13 with enter set becomes kDocumentEnter, without it
    // 13 comes back from the table.
    if (enter && byte == '\r') {
        return kDocumentEnter;
    }
    return kWindowsToDocument[byte];
}

void DocumentToWindowsChars(const uint8_t* source, uint8_t* destination, int32_t count)
{
    Translate(source, destination, count, kDocumentToWindows);
}

void WindowsToDocumentChars(const uint8_t* source, uint8_t* destination, int32_t count)
{
    Translate(source, destination, count, kWindowsToDocument);
}

void DocumentToWindowsCString(const char* source, char* destination)
{
    TranslateCString(source, destination, kDocumentToWindows);
}

void WindowsToDocumentCString(const char* source, char* destination)
{
    TranslateCString(source, destination, kWindowsToDocument);
}

void DocumentToWindowsHandle(Handle text)
{
    TranslateHandle(text, kDocumentToWindows);
}

void WindowsToDocumentHandle(Handle text)
{
    TranslateHandle(text, kWindowsToDocument);
}

bool IsPrintingCard()
{
    return printingCard;
}

void SetPrintingCard(bool isPrinting)
{
    printingCard = isPrinting;
}

void PathToOem(const char* path, char* destination)
{
    DocumentToWindowsCString(path, destination);
    AnsiToOem(destination, destination);
}

void PathFromOem(const char* path, char* destination)
{
    // Undoes PathToOem's steps in reverse order; the second step works in place on the
    // destination.
    OemToAnsi(path, destination);
    WindowsToDocumentCString(destination, destination);
}
