// platform/backend/screen_surface.cpp: the virtual screen's size and its
// first palette.
#include <charconv>
#include <cstdio>

#include "platform/backend/backend_internal.h"

namespace backend {

namespace {

// Entries 0-9 and 246-255 of the Windows 256-colour VGA palette: the colours
// that stay put whatever the programs realize.
struct StaticColor { int index; uint32_t rgb; };
// The entries between 9 and 246 are not listed and stay at the zero that MakeScreenSurface fills
// in.
constexpr StaticColor kStaticColors[] = {
    {0, 0x000000},   {1, 0x800000},   {2, 0x008000},   {3, 0x808000},   {4, 0x000080},
    {5, 0x800080},   {6, 0x008080},   {7, 0xC0C0C0},   {8, 0xC0DCC0},   {9, 0xA6CAF0},
    {246, 0xFFFBF0}, {247, 0xA0A0A4}, {248, 0x808080}, {249, 0xFF0000}, {250, 0x00FF00},
    {251, 0xFFFF00}, {252, 0x0000FF}, {253, 0xFF00FF}, {254, 0x00FFFF}, {255, 0xFFFFFF},
};

// Reads a decimal number at text[pos...], moving pos past it.
bool ReadNumber(const std::string& text, size_t& pos, int& value) {
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    // from_chars would accept a minus sign, so the first character must be a digit; an empty rest
    // is refused before it is read.
    if (first == last || *first < '0' || *first > '9') {
        return false;
    }
    auto [end, error] = std::from_chars(first, last, value);
    // A number too large for an int ends here, with pos not moved.
    if (error != std::errc()) {
        return false;
    }
    pos = static_cast<size_t>(end - text.data());
    return true;
}

}  // namespace

// Fills a local mode and copies it out only when the whole text is valid, so mode is unchanged on
// false.
bool ParseScreenMode(const std::string& text, ScreenMode& mode) {
    // "WxH" alone is the original's 8 bits.
    ScreenMode parsed;
    parsed.bitsPerPixel = 8;
    size_t pos = 0;
    // The order matters: pos is tested against the size before the separator is read, so "640"
    // alone fails here.
    if (!ReadNumber(text, pos, parsed.width) || pos >= text.size() || text[pos++] != 'x' ||
        !ReadNumber(text, pos, parsed.height)) {
        return false;
    }
    if (pos < text.size()) {
        // Once a depth is given, nothing may follow it: "640x480x24" passes, "640x480x24x" does
        // not.
        if (text[pos++] != 'x' || !ReadNumber(text, pos, parsed.bitsPerPixel) || pos != text.size()) {
            return false;
        }
    }
    if (parsed.width < 1 || parsed.width > kMaxScreenSide || parsed.height < 1 ||
        parsed.height > kMaxScreenSide || (parsed.bitsPerPixel != 8 && parsed.bitsPerPixel != 24)) {
        return false;
    }
    mode = parsed;
    return true;
}

// Does no range checks of its own. The pitch rounds up to a multiple of 4: 5 pixels at 24 bits
// take 15 bytes, and (15 + 3) & ~3 gives 16.
ScreenSurface MakeScreenSurface(const ScreenMode& mode) {
    ScreenSurface screen;
    screen.width = mode.width;
    screen.height = mode.height;
    screen.bitsPerPixel = mode.bitsPerPixel;
    // Rows are kept to whole 32-bit words, as a DIB's are.
    screen.pitch = (mode.width * (mode.bitsPerPixel / 8) + 3) & ~3;
    screen.pixels.assign(static_cast<size_t>(screen.pitch) * screen.height, 0);
    screen.palette.fill(0);
    if (mode.bitsPerPixel == 8) {
        for (const StaticColor& color : kStaticColors) {
            screen.palette[color.index] = color.rgb;
        }
    }
    return screen;
}

// Gives 0xRRGGBB. x and y are not checked, so the caller must keep them inside the screen.
uint32_t ScreenPixelRgb(const ScreenSurface& screen, int x, int y) {
    const uint8_t* row = screen.pixels.data() + static_cast<size_t>(y) * screen.pitch;
    if (screen.bitsPerPixel == 8) {
        return screen.palette[row[x]] & 0xFFFFFF;
    }
    const uint8_t* pixel = row + x * 3;  // blue, green, red
    return (uint32_t{pixel[2]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[0];
}

// Gives the same values as ScreenPixelRgb for columns left up to but not including right; out
// needs room for right - left entries.
void ScreenRowRgb(const ScreenSurface& screen, int y, int left, int right, uint32_t* out) {
    const uint8_t* row = screen.pixels.data() + static_cast<size_t>(y) * screen.pitch;
    if (screen.bitsPerPixel == 8) {
        for (int x = left; x < right; ++x) {
            *out++ = screen.palette[row[x]] & 0xFFFFFF;
        }
        return;
    }
    // With left 2 and right 5 this walks bytes 6 to 14 of the row, three pixels.
    for (const uint8_t* pixel = row + left * 3; pixel < row + right * 3; pixel += 3) {
        *out++ = (uint32_t{pixel[2]} << 16) | (uint32_t{pixel[1]} << 8) | pixel[0];
    }
}

}  // namespace backend
