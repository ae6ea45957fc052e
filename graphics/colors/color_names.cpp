// graphics/colors/color_names.cpp: the colour names scripts use, the standard
// 256-colour layout, and the names of the depth codes.
#include <algorithm>
#include <cstring>

#include "graphics/colors/color_conversion.h"

namespace {

// The indexes are those of the Windows colour table until the first update.
ColorNameEntry gColorNames[kColorNameCount + 1] = {
    {"black", 255},    {"white", 0},       {"red", 216},      {"green", 229},     {"blue", 236},
    {"cyan", 192},     {"magenta", 32},    {"yellow", 5},     {"gray", 249},      {"grey", 249},
    {"lightgray", 247}, {"lightgrey", 247}, {"darkgray", 251}, {"darkgrey", 251}, {nullptr, 0},
};

// The colour each name stands for, in the order of gColorNames.
constexpr ColorRgb kNamedColors[kColorNameCount] = {
    {0x0000, 0x0000, 0x0000}, {0xFFFF, 0xFFFF, 0xFFFF}, {0xFFFF, 0x0000, 0x0000}, {0x0000, 0xFFFF, 0x0000},
    {0x0000, 0x0000, 0xFFFF}, {0x0000, 0xFFFF, 0xFFFF}, {0xFFFF, 0x0000, 0xFFFF}, {0xFFFF, 0xFFFF, 0x0000},
    {0x8080, 0x8080, 0x8080}, {0x8080, 0x8080, 0x8080}, {0xC0C0, 0xC0C0, 0xC0C0}, {0xC0C0, 0xC0C0, 0xC0C0},
    {0x4040, 0x4040, 0x4040}, {0x4040, 0x4040, 0x4040},
};

// Entry layout of a colour-table block (native order, as loaded).
constexpr int32_t kColorSpecCountOffset = 6;
// Entry n starts at 8 + 8n with its 16-bit value, and its colour follows 2 bytes later: entry 3 is
// at 32 and its colour at 34.
constexpr int32_t kColorSpecFirstOffset = 8;
constexpr int32_t kColorSpecBytes = 8;

}  // namespace

ColorNameEntry* ColorNamesTable() { return gColorNames; }

// Walks gColorNames and kNamedColors with one index and stops at the null name, so a new name
// needs its colour at the same position. The mask keeps the low byte: a result of -1 would be
// stored as 255.
void UpdateColorNameIndexes() {
    for (int i = 0; gColorNames[i].name != nullptr; ++i) {
        gColorNames[i].index = static_cast<int16_t>(RgbToColorIndex(kNamedColors[i]) & 0xFF);
    }
}

// In the cube red changes slowest and blue fastest, each step taking off 0x3333: index 35 gives
// the steps 0, 5 and 5, which is pure red. The cube's last cell, black, would fall on 215; that
// index starts the red ramp and black sits at 255. An index outside 0 to 255 leaves out unchanged.
void MacStandardColor(int16_t index, ColorRgb* out) {
    if (index == 0) {
        *out = {0xFFFF, 0xFFFF, 0xFFFF};
    } else if (index >= 1 && index <= 214) {
        *out = {static_cast<uint16_t>(0xFFFF - 0x3333 * (index / 36)),
                static_cast<uint16_t>(0xFFFF - 0x3333 * ((index % 36) / 6)),
                static_cast<uint16_t>(0xFFFF - 0x3333 * (index % 6))};
    } else if (index >= 215 && index <= 254) {
        const int k = (index - 215) % 10;
        // The factor runs 0, 1, 3, 4, 6, 7, 9, 10, 12, 13, so the levels fall from 0xEEEE to
        // 0x1111 and skip the multiples of 0x3333, which the cube already has.
        const auto level = static_cast<uint16_t>(0xEEEE - 0x1111 * ((3 * k) / 2));
        switch ((index - 215) / 10) {
        case 0: *out = {level, 0, 0}; break;
        case 1: *out = {0, level, 0}; break;
        case 2: *out = {0, 0, level}; break;
        default: *out = {level, level, level}; break;
        }
    } else if (index == 255) {
        *out = {0, 0, 0};
    }
}

int16_t ContrastingColorIndex(int16_t index) {
    ColorRgb rgb{};
    ColorIndexToRgb(index, &rgb);
    const int r = rgb.red >> 8;
    const int g = rgb.green >> 8;
    const int b = rgb.blue >> 8;
    const auto sum = static_cast<uint16_t>(r * r + g * g + b * b);
    return sum > 49152 ? 255 : 0;
}

uint8_t* FindColorSpec(Handle colorTable, int16_t value, ColorRgb* out) {
    if (colorTable == nullptr || HandleData(colorTable) == nullptr) return nullptr;
    auto* bytes = static_cast<uint8_t*>(HandleData(colorTable));
    // A count past the block's end is cut to the entries the block holds.
    const int32_t held = (HandleSize(colorTable) - kColorSpecFirstOffset) / kColorSpecBytes;
    if (held < 1) return nullptr;
    int16_t last = 0;
    std::memcpy(&last, bytes + kColorSpecCountOffset, 2);
    // The stored field is used as the index of the last entry. The search runs down from there, so
    // the highest of duplicate values wins. Entry 0 is not compared: it is the answer when no
    // other entry matches.
    int32_t found = std::min<int32_t>(last < 0 ? 0 : last, held - 1);
    for (; found > 0; --found) {
        int16_t entryValue = 0;
        std::memcpy(&entryValue, bytes + kColorSpecFirstOffset + found * kColorSpecBytes, 2);
        if (entryValue == value) break;
    }
    // The answer points into the block itself, so a write through it changes the table.
    uint8_t* color = bytes + kColorSpecFirstOffset + found * kColorSpecBytes + 2;
    std::memcpy(out, color, sizeof(ColorRgb));
    return color;
}

void DepthCodeName(int16_t code, uint8_t* out) {
    const char* name = "";
    switch (code) {
    case kDepthBlackWhite: name = "blackwhite"; break;
    case kDepthColor256: name = "color256"; break;
    case kDepthColor16: name = "color16"; break;
    case kDepthThousands: name = "thousands"; break;
    case kDepthMillions: name = "millions"; break;
    case kDepthDyuv: name = "dyuv"; break;
    case kDepthMpeg: name = "mpeg"; break;
    default: break;
    }
    // A length byte and then the letters, with no closing zero. The longest name, "blackwhite",
    // takes 11 bytes of out; an unknown code writes only a length of 0.
    out[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(out + 1, name, out[0]);
}
