/*
 * Draws seven lines of text in different faces and styles into one RGB picture and compares it
 * with a stored golden image. DrawLines first rasterizes each line into a mask, which gives the
 * size of the picture, and then copies the ink below one another. A change in glyph shape,
 * spacing, baseline or line height therefore shows up as changed pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/png_image.h"
#include "tests/golden_image.h"
#include "tests/platform/gdi/font/font_fixture.h"

using namespace gdi::font;
using namespace font_test;

namespace {

// One line of the picture. The height has the sign rule of lfHeight, and the text is Shift-JIS
// bytes, not UTF-8.
struct Line {
    const char* faceName;
    int height;
    int weight;
    bool isItalic;
    bool isUnderlined;
    const char* text;
};

// Black ink on white, each line's cell under the last, 4 pixels of margin.
backend::RgbImage DrawLines(const std::vector<Line>& lines) {
    struct Drawn {
        MonoMask mask;
        int ascent;
        int height;
    };
    // The masks are kept for a second pass, since the image can be allocated only when the widest
    // line and the sum of the cell heights are known.
    std::vector<Drawn> drawn;
    int width = 0;
    int height = 0;
    for (const Line& line : lines) {
        LOGFONT logFont = MakeLogFont(line.faceName, line.height, line.weight, line.isItalic);
        logFont.lfUnderline = line.isUnderlined ? 1 : 0;
        FontRef font = RealizeFont(logFont);
        Drawn piece{};
        RasterizeText(*font, line.text, 0, {}, nullptr, piece.mask);
        piece.ascent = FontTextMetrics(*font).tmAscent;
        piece.height = FontTextMetrics(*font).tmHeight;
        // The right edge of the ink measured from the pen, not the advance, so blank space after
        // the last glyph does not widen the picture.
        width = std::max(width, piece.mask.offsetX + piece.mask.width);
        height += piece.height;
        drawn.push_back(std::move(piece));
    }
    constexpr int kMargin = 4;
    backend::RgbImage image;
    image.width = width + 2 * kMargin;
    image.height = height + 2 * kMargin;
    image.rgb.assign(static_cast<size_t>(image.width) * image.height * 3, 0xFF);
    int top = kMargin;
    for (const Drawn& piece : drawn) {
        // Mask rows count from the baseline, negative above it. With top 4, ascent 14 and offsetY
        // -11 the first row lands at 4 + 14 - 11 = 7.
        int baseline = top + piece.ascent;
        for (int y = 0; y < piece.mask.height; ++y) {
            for (int x = 0; x < piece.mask.width; ++x) {
                // Only ink is written, so the blank part of one mask cannot erase ink of the line
                // above where the two overlap.
                if (piece.mask.IsSet(x, y)) {
                    int px = kMargin + piece.mask.offsetX + x;
                    int py = baseline + piece.mask.offsetY + y;
                    size_t at = (static_cast<size_t>(py) * image.width + px) * 3;
                    image.rgb[at] = image.rgb[at + 1] = image.rgb[at + 2] = 0;
                }
            }
        }
        top += piece.height;
    }
    return image;
}

}  // namespace

TEST(GoldenText, DrawsJapaneseAndWesternLinesInEachFace) {
    const std::vector<Line> lines = {
        // Quorvel 日本語のテキスト ﾌｫﾝﾄ
        {kMsGothic, 16, FW_NORMAL, false, false,
         "Quorvel \x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x65\x83\x4c\x83\x58\x83\x67 \xcc\xab\xdd\xc4"},
        // 明朝体：漢字とかな、カナ。
        {kMsMincho, -16, FW_NORMAL, false, false,
         "\x96\xbe\x92\xa9\x91\xcc\x81\x46\x8a\xbf\x8e\x9a\x82\xc6\x82\xa9\x82\xc8\x81\x41\x83\x4a\x83\x69\x81\x42"},
        // 太字と斜体 (made bold and italic), then ｺﾞｼｯｸ
        {kMsPGothic, 20, FW_BOLD, true, false, "\x91\xbe\x8e\x9a\x82\xc6\x8e\xce\x91\xcc \xba\xde\xbc\xaf\xb8"},
        {"Arial", 16, FW_NORMAL, false, false, "The quick brown fox jumps over 13 lazy dogs."},
        {"Times New Roman", 16, FW_BOLD, false, false, "Times New Roman, bold: Hamburgefonstiv"},
        {"Courier New", 13, FW_NORMAL, true, true, "Courier New, italic and underlined"},
        {"System", 16, FW_NORMAL, false, false, "System 0123456789 \x83\x56\x83\x58\x83\x65\x83\x80"},
    };
    ExpectGoldenImage("tests/platform/gdi/font/golden", "DrawsJapaneseAndWesternLinesInEachFace", DrawLines(lines));
}
