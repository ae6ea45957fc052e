// graphics/colors/inverse_table.cpp: the inverse colour table. Cell r4 << 8 | g4 << 4
// | b4 holds the entry nearest by the largest 4-bit component distance;
// among entries at the same distance the higher index wins, because higher
// indexes claim cells first at each radius.
#include <algorithm>
#include <bitset>
#include <vector>

#include "graphics/colors/color.h"

namespace {

constexpr int kLevels = 16;

struct Cube4 {
    int red, green, blue;
};

// Claims the still-empty cells at largest-component distance exactly radius
// from centre; answers how many it claimed.
int FillCubeShell(const Cube4& centre, int radius, uint8_t index, uint8_t* table, std::bitset<kInverseTableSize>& taken) {
    int claimed = 0;
    int redLow = std::max(0, centre.red - radius), redHigh = std::min(kLevels - 1, centre.red + radius);
    int greenLow = std::max(0, centre.green - radius), greenHigh = std::min(kLevels - 1, centre.green + radius);
    int blueLow = std::max(0, centre.blue - radius), blueHigh = std::min(kLevels - 1, centre.blue + radius);
    for (int r = redLow; r <= redHigh; ++r) {
        bool redOnFace = std::abs(r - centre.red) == radius;
        for (int g = greenLow; g <= greenHigh; ++g) {
            bool onFace = redOnFace || std::abs(g - centre.green) == radius;
            // Off the red and green faces only the two blue faces remain.
            int step = onFace ? 1 : std::max(1, 2 * radius);
            for (int b = onFace ? blueLow : centre.blue - radius; b <= blueHigh; b += step) {
                if (b < blueLow) continue;
                int cell = r << 8 | g << 4 | b;
                if (taken[cell]) continue;
                taken[cell] = true;
                table[cell] = index;
                ++claimed;
            }
        }
    }
    return claimed;
}

}  // namespace

void BuildInverseTable(const ColorTableEntry* entries, int16_t count, uint8_t* table) {
    if (!entries || !table || count <= 0) return;
    count = std::min<int16_t>(count, kColorTableEntries);
    std::vector<Cube4> colors(static_cast<size_t>(count));
    for (int16_t i = 0; i < count; ++i) colors[i] = Cube4{entries[i].red >> 4, entries[i].green >> 4, entries[i].blue >> 4};
    std::vector<bool> finished(static_cast<size_t>(count), false);
    std::bitset<kInverseTableSize> taken;
    std::fill(table, table + kInverseTableSize, 0);
    int unfinished = count;
    for (int radius = 0; unfinished > 0; ++radius) {
        for (int i = count - 1; i >= 0; --i) {
            if (finished[i]) continue;
            if (FillCubeShell(colors[i], radius, static_cast<uint8_t>(i), table, taken) == 0) {
                finished[i] = true;
                --unfinished;
            }
        }
    }
}
