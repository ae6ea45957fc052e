// core/sjis/charset.h: text crossing between the documents' character set and
// the Windows one, at every platform boundary (drawing, menus, titles,
// paths, clipboard, text files). Both tables are the identity in this
// edition, since documents and Windows both hold Shift-JIS, but every
// crossing still goes through them. Also: the documents' line ends (CR)
// against the Windows ones (CR LF), 8.3 file names, fitting text to a width,
// the printing-card flag and the Japanese texts of the English results.
#pragma once
#include <cstdint>

#include "core/error_codes.h"

struct HandleRecord;
using Handle = HandleRecord*;

// The documents' Enter character, typed as a carriage return with the enter flag.
constexpr uint8_t kDocumentEnter = 3;
constexpr uint8_t kCtrlZ = 26;

// Translation, byte by byte.
uint8_t DocumentToWindowsChar(uint8_t byte);
uint8_t WindowsToDocumentKey(uint8_t byte, bool enter);
void DocumentToWindowsChars(const uint8_t* source, uint8_t* destination, int32_t count);
void WindowsToDocumentChars(const uint8_t* source, uint8_t* destination, int32_t count);
// Up to and with the zero byte; destination may be source.
void DocumentToWindowsCString(const char* source, char* destination);
void WindowsToDocumentCString(const char* source, char* destination);
void DocumentToWindowsHandle(Handle text);
// Paths for DOS: the Windows translation, then the OEM character set, and
// back. Destination may be path.
void PathToOem(const char* path, char* destination);
void PathFromOem(const char* path, char* destination);
void WindowsToDocumentHandle(Handle text);

// Line ends. To the document form every LF after a CR and every Ctrl+Z after
// another byte go (a file's closing Ctrl+Z among them); to the Windows form
// an LF follows every CR. The error is kLineEndsRefused when refused, a
// memory code when the handle cannot grow, else 0. Answers the handle.
Handle ConvertTextLineEnds(bool refuse, Handle text, bool toDocument, int16_t* error);

// A file name without an extension loses its spaces, is cut to 11
// characters and, when longer than 8, gets a "." before its last three.
// The path's buffer needs one byte more than the path for that ".".
void ShortenFileNameTo83(char* path);

// Measuring text for FitTextToWidth, until the graphics layer installs the
// port's own: the width of a document text on the current port, and the
// port's text size (0 for the default).
struct TextMeasurer {
    int32_t (*textWidth)(const uint8_t* text, int16_t length);
    int16_t (*textSize)();
};
void SetTextMeasurer(const TextMeasurer& measurer);
// How many characters of the text (at most 255) fit in width: count, and
// whether the limit lies in the second half of the next character. Count
// may end inside a double-byte character; callers move it to a boundary.
bool FitTextToWidth(const uint8_t* text, int16_t length, int16_t width, int16_t* count);

// Drawing code chooses its printer behaviour by this flag.
bool IsPrintingCard();
void SetPrintingCard(bool isPrinting);

// The Japanese text of an English result, else the string itself.
const uint8_t* LocalizeResultMessage(const uint8_t* text);
