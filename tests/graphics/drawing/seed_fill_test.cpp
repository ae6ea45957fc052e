// tests/graphics/drawing/seed_fill_test.cpp: masks of one-bit images, the pixels the
// image's border cannot reach through white pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "tests/graphics/graphics_fixture.h"

namespace {

using graphics_test::Rows;

// '#' is a 1-bit (black), '.' a 0-bit; every row is rowBytes x 8 wide.
std::vector<uint8_t> Pack(const std::string& picture, int rowBytes) {
    std::vector<uint8_t> bytes;
    // Starts as zero bits, so a line shorter than the row is padded with white. A line must not be
    // longer than rowBytes * 8 characters, since the column indexes straight into this buffer.
    std::vector<uint8_t> row(static_cast<size_t>(rowBytes));
    size_t column = 0;
    // Runs one step past the last character, so that the final row, which has no line break after
    // it, is stored as well.
    for (size_t i = 0; i <= picture.size(); ++i) {
        if (i == picture.size() || picture[i] == '\n') {
            bytes.insert(bytes.end(), row.begin(), row.end());
            row.assign(static_cast<size_t>(rowBytes), 0);
            column = 0;
            continue;
        }
        // The leftmost pixel is the highest bit of its byte: column 9 sets 0x80 >> 1 = 0x40 in
        // byte 1.
        if (picture[i] == '#') row[column / 8] |= static_cast<uint8_t>(0x80 >> (column % 8));
        ++column;
    }
    return bytes;
}

// The reverse of Pack, with a line break between rows and none after the last, so that the result
// compares directly with Rows. The byte 0x41 becomes ".#.....#".
std::string Unpack(const std::vector<uint8_t>& bytes, int rowBytes) {
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i > 0 && i % static_cast<size_t>(rowBytes) == 0) out += '\n';
        for (int bit = 0; bit < 8; ++bit) out += (bytes[i] >> (7 - bit)) & 1 ? '#' : '.';
    }
    return out;
}

std::string MaskOf(const std::string& picture, int rowBytes) {
    std::vector<uint8_t> source = Pack(picture, rowBytes);
    // Filled with a mixed bit pattern beforehand, so a byte that CalculateMask fails to write
    // shows up as "#.#..#.#" in the result.
    std::vector<uint8_t> mask(source.size(), 0xA5);
    int16_t rowCount = static_cast<int16_t>(source.size() / static_cast<size_t>(rowBytes));
    CalculateMask(source.data(), mask.data(), static_cast<int16_t>(rowBytes), 0, rowCount, 0);
    return Unpack(mask, rowBytes);
}

}  // namespace

TEST(CalculateMask, HoldsEachShapeAndTheWhitePixelsOnlyItEncloses) {
    struct Row {
        const char* name;
        std::string image;
        std::string mask;
    };
    // White counts as outside when steps up, down, left or right through white lead to the image's
    // border. A diagonal step does not count, which is why the inner pixel at row 2, column 2 is
    // kept although the white at row 3, column 3 touches its corner. White lying on the border
    // itself is outside even between two black pixels, as in the top row of the shape closed in by
    // the edge.
    const Row rows[] = {
        {"closed outline",
         Rows({"........", ".#####..", ".#...#..", ".#...#..", ".#####..", "........"}),
         Rows({"........", ".#####..", ".#####..", ".#####..", ".#####..", "........"})},
        {"outline with a gap of one pixel",
         Rows({"........", ".#####..", ".#...#..", ".....#..", ".#####..", "........"}),
         Rows({"........", ".#####..", ".#...#..", ".....#..", ".#####..", "........"})},
        {"inner white touching the outside only at a corner",
         Rows({"........", ".###....", ".#.#....", ".##.....", "........"}),
         Rows({"........", ".###....", ".###....", ".##.....", "........"})},
        {"white on both sides of a line across the image",
         Rows({"...#....", "...#....", "...#....", "...#...."}),
         Rows({"...#....", "...#....", "...#....", "...#...."})},
        {"white closed in by a shape and the image's edge",
         Rows({"#...#...", "#####...", "........"}),
         Rows({"#...#...", "#####...", "........"})},
        {"blank image", Rows({"........", "........"}), Rows({"........", "........"})},
        {"black image", Rows({"########", "########"}), Rows({"########", "########"})},
        {"ring in the right byte of a wide row",
         Rows({"................", ".........######.", ".........#....#.", ".........######."}),
         Rows({"................", ".........######.", ".........######.", ".........######."})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The width is taken from the first line, or from the whole string if there is just one
        // line. A line of 16 characters gives 2 bytes, so image widths must be multiples of 8.
        int rowBytes = static_cast<int>(row.image.find('\n') == std::string::npos ? row.image.size()
                                                                                   : row.image.find('\n')) /
                       8;
        EXPECT_EQ(MaskOf(row.image, rowBytes), row.mask);
    }
}

TEST(CalculateMask, FillsAroundAMazeWhoseWayOutTurnsBackOnItself) {
    // The only way in is a spiral from the bottom edge, so the fill must turn
    // back past its parent spans both ways.
    std::string image = Rows({
        "################",
        "#..............#",
        "#.############.#",
        "#.#..........#.#",
        "#.#.########.#.#",
        "#.#.#......#.#.#",
        "#.#.#.####.#.#.#",
        "#.#.#....#.#.#.#",
        "#.#.######.#.#.#",
        "#.#........#.#.#",
        "#.##########.#.#",
        "#............#.#",
        "##############.#",
    });
    // The gap at column 14 of the bottom row leads through every corridor to the innermost one, so
    // no white is enclosed and the mask equals the image. A corridor the fill missed would come
    // out black.
    EXPECT_EQ(MaskOf(image, 2), image);
}

TEST(CalculateMask, KeepsTheWholeOfAClosedMaze) {
    std::string image = Rows({
        "################",
        "#..............#",
        "#.############.#",
        "#.#..........#.#",
        "#.#.########.#.#",
        "#.#.#......#.#.#",
        "#..............#",
        "################",
    });
    // With the bottom row closed, no corridor touches the border, so the whole image is kept,
    // white pixels included.
    EXPECT_EQ(MaskOf(image, 2), Rows({
                                    "################",
                                    "################",
                                    "################",
                                    "################",
                                    "################",
                                    "################",
                                    "################",
                                    "################",
                                }));
}

namespace {

// Two rows of one-pixel white teeth over a black row: the top frame row
// reaches every tooth of the first row at once, one pending span a tooth, and
// the second row only through those spans.
int UnreachedTeeth(int rowBytes) {
    // 0x55 is 01010101, so each byte has four white pixels, at its even columns, with black
    // between them.
    std::vector<uint8_t> source(static_cast<size_t>(rowBytes) * 3, 0x55);
    std::fill(source.begin() + 2 * rowBytes, source.end(), 0xFF);
    std::vector<uint8_t> mask(source.size());
    CalculateMask(source.data(), mask.data(), static_cast<int16_t>(rowBytes), 0, 3, 0);
    int unreached = 0;
    // 0xAA selects those white pixels in the first two rows. A bit set there in the mask is a
    // tooth that the fill took for enclosed; the black row below is not counted.
    for (int i = 0; i < 2 * rowBytes; ++i) unreached += __builtin_popcount(mask[static_cast<size_t>(i)] & 0xAA);
    return unreached;
}

}  // namespace

TEST(CalculateMask, ReachesEveryToothPastEightThousandPendingSpans) {
    // The first two widths lie just below and just above eight thousand teeth, at four teeth a
    // byte. The last one is 64,000 pixels wide: its byte count fits the 16-bit parameter, but its
    // pixel columns go beyond what a signed 16-bit number holds.
    for (int rowBytes : {1990, 2010, 8000}) {  // 7,960, 8,040 and 32,000 teeth
        SCOPED_TRACE(rowBytes);
        EXPECT_EQ(UnreachedTeeth(rowBytes), 0);
    }
}
