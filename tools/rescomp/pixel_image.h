// tools/rescomp/pixel_image.h: images drawn in the source as rows of
// characters, each character a colour declared before:
//   colors { "." transparent  "#" 0 0 0  "r" 255 0 0 }
//   rows { "..##.." ".#rr#." ... }
// Icons, colour icons and colour cursors may use transparent; bitmaps not.
#pragma once
#include <cstdint>
#include <vector>

#include "tools/rescomp/source_reader.h"

struct Rgb {
    uint8_t red, green, blue;
    bool operator==(const Rgb&) const = default;
    bool IsDark() const { return red * 299 + green * 587 + blue * 114 < 128000; }
};

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;  // in the order declared
    std::vector<int> pixels;   // row by row, top first: a palette index or -1 transparent
    bool hasTransparent = false;

    int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Bits a pixel needs for the palette: 1, 2, 4 or 8 (2 only when allowed).
    int BitsPerPixel(bool allowTwoBits) const;
};

class PixelImageReader {
public:
    explicit PixelImageReader(bool allowTransparent) : allowTransparent_(allowTransparent) {}
    // Takes a "colors" or "rows" statement; false for any other word.
    bool Statement(SourceReader& reader, const Token& word);
    // The image; fails at `at` when colours or rows are missing.
    PixelImage Finish(SourceReader& reader, const Token& at);

private:
    bool allowTransparent_;
    bool hasColors_ = false;
    int keyOf_[128] = {};  // 0 undeclared, -1 transparent, else palette index + 1
    PixelImage image_;
};

// A block of rows of exactly width x height cells, each character found in
// `symbols` (one value per symbol). Used for one-bit images and cursor grids.
std::vector<int> ParseSymbolRows(SourceReader& reader, int width, int height, const char* symbols,
                                 const std::vector<int>& values, const char* what);
