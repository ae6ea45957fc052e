/*
 * Builds fonts from a few parameters and turns 1-bit masks into text or an ink count, so that
 * tests can compare glyphs as plain strings and numbers.
 */
#include "tests/platform/gdi/font/font_fixture.h"

#include <cstring>

namespace font_test {

LOGFONT MakeLogFont(const char* faceName, int height, int weight, bool isItalic) {
    LOGFONT logFont{};
    logFont.lfHeight = static_cast<int16_t>(height);
    logFont.lfWeight = static_cast<int16_t>(weight);
    logFont.lfItalic = isItalic ? 1 : 0;
    // Copies at most LF_FACESIZE - 1 bytes into a zeroed struct, so a longer name is cut and the
    // last byte stays the terminator.
    std::strncpy(logFont.lfFaceName, faceName, LF_FACESIZE - 1);
    return logFont;
}

gdi::font::FontRef Realize(const char* faceName, int height, int weight, bool isItalic) {
    return gdi::font::RealizeFont(MakeLogFont(faceName, height, weight, isItalic));
}

std::string MaskPicture(const gdi::font::MonoMask& mask) {
    std::string picture;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            picture += mask.IsSet(x, y) ? '#' : '.';
        }
        picture += '\n';
    }
    return picture;
}

int InkCount(const gdi::font::MonoMask& mask) {
    int count = 0;
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            count += mask.IsSet(x, y);
        }
    }
    return count;
}

}  // namespace font_test
