// platform/backend/backend_internal.h: what the backends share and nobody
// above them sees: the screen's start-up, the key table, text conversion.
#pragma once
#include <memory>
#include <string>

#include "platform/backend/backend.h"

namespace backend {

// Exit statuses of a run that stops in the backend.
constexpr int kExitBadInputScript = 2;
constexpr int kExitBackendCannotStart = 3;

// A message may quote outside text, which may be any bytes: controls and
// bytes that are not UTF-8 are shown as \xNN, so that the line is text and
// stays one line.
std::string EscapedForMessage(const std::string& text);

// Says why in one line on stderr and ends the process.
[[noreturn]] void StopProcess(int exitStatus, const std::string& line);

// Screen start-up.
// The default shows a stack's first card whole, frame and all, with
// pictures of millions of colours as they were made.
struct ScreenMode {
    int width = 1024;
    int height = 768;
    int bitsPerPixel = 24;
};
constexpr int kMaxScreenSide = 8192;
// Reads "WxH" or "WxHxDEPTH" (depth 8 or 24); false when malformed.
bool ParseScreenMode(const std::string& text, ScreenMode& mode);
// A black screen; 8-bit screens get the 20 static colours of the Windows
// 256-colour VGA palette in entries 0-9 and 246-255, black elsewhere.
ScreenSurface MakeScreenSurface(const ScreenMode& mode);
// The 0x00RRGGBB colour of the pixel at (x, y).
uint32_t ScreenPixelRgb(const ScreenSurface& screen, int x, int y);
// The same for the pixels left to right - 1 of row y, into out, a row at a
// time for a copy of an area.
void ScreenRowRgb(const ScreenSurface& screen, int y, int left, int right, uint32_t* out);

// Keys by Windows name and virtual-key code.
struct KeyInfo {
    const char* name;  // the VK_ name without its prefix: "RETURN", "F1", "A"
    int virtualKey;
    int scanCode;
    bool isExtendedKey;
    bool hasKeypadTwin;  // the same key exists on the keypad, with the other extended bit
};
// Finds a key by its name (case-insensitive, an optional "VK_" prefix) or
// by a single character of the US layout: letters, digits, space and the
// unshifted punctuation ; = , - . / ` [ \ ] '. Null when unknown.
const KeyInfo* FindKeyByName(const std::string& name);
// Null when the code is not one of the table's.
const KeyInfo* FindKeyByCode(int virtualKey);
// The character a key types on the US layout, or 0 when it types none.
char KeyCharacter(int virtualKey, bool isShifted);

// Text (turned into Shift-JIS one character at a time by the code page
// converter). Splits UTF-8 into characters (1 to 4 bytes each); false when malformed.
bool SplitUtf8(const std::string& utf8, std::vector<std::string>& characters);

// The backends. Each stops the process (StopProcess) when it cannot start.
std::unique_ptr<Backend> StartHeadlessBackend(const ScreenMode& mode);
std::unique_ptr<Backend> StartSdlBackend(const ScreenMode& mode);

}  // namespace backend
