// plugins/chart/chart_settings.cpp: the settings block's defaults, its stored
// form and the reading of older blocks.
#include "plugins/chart/chart_settings.h"

#include <cstring>
#include <string>

#include "plugins/chart/chart_text.h"

namespace qrvchart {
namespace {

// The numbers kept big-endian in storage: offset and width.
struct StoredNumber {
    size_t offset;
    size_t width;
};
constexpr StoredNumber kStoredNumbers[] = {
    {kBlockVersion, 4}, {kBlockLength, 2},   {kBlockStamp, 4},        {kChartSize, 2},
    {kChartSize + 2, 2}, {kReservedPoint, 2}, {kReservedPoint + 2, 2}, {kBarWidth, 2},
};

// Reversing bytes is its own inverse, so the same call serves for writing and for reading. It
// swaps on every machine, so the block in memory must be little-endian. Reals are not in the list
// and are stored in memory order.
void SwapStoredNumbers(uint8_t* block) {
    for (const StoredNumber& number : kStoredNumbers) {
        uint8_t* at = block + number.offset;
        for (size_t k = 0; k < number.width / 2; ++k) std::swap(at[k], at[number.width - 1 - k]);
    }
}

// One run of the older layout: moved when the stored length reaches the
// threshold.
struct UpgradeStep {
    size_t threshold;
    size_t from;
    size_t count;
    size_t to;
};
// The order matters: runs move upward and the highest goes first, so none is overwritten before it
// has moved. The run from 18 ends at 302 in its new place, over the old bytes 301 and 302, which
// the step before has already taken to 304. Bytes below 11 stay where they are.
constexpr UpgradeStep kUpgradeSteps[] = {
    {1647, 1647, 1, 1662}, {1646, 1640, 7, 1654}, {1639, 1127, 513, 1140}, {1110, 850, 261, 858},
    {849, 323, 527, 330},  {306, 301, 6, 304},    {300, 18, 283, 20},      {17, 11, 7, 12},
};

// A limit text read again as its number, when it holds one.
void RereadLimit(uint8_t* block, size_t textOffset, size_t realOffset) {
    // The text decides over the stored real. If it holds no number, the real stays as it was read.
    const size_t length = SettingsTextLength(block, textOffset, kLimitTextSize);
    const std::string_view text(reinterpret_cast<const char*>(block + textOffset), length < 255 ? length : 255);
    double value = 0;
    if (ParseListItemNumber(text, 1, &value)) SetSettingsReal(block, realOffset, value);
}

}  // namespace

// Copied byte by byte because an offset in the block need not be aligned for the type; the other
// accessors do the same.
uint16_t SettingsU16(const uint8_t* block, size_t offset) {
    uint16_t value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}
uint32_t SettingsU32(const uint8_t* block, size_t offset) {
    uint32_t value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}
double SettingsReal(const uint8_t* block, size_t offset) {
    double value;
    std::memcpy(&value, block + offset, sizeof value);
    return value;
}
void SetSettingsU16(uint8_t* block, size_t offset, uint16_t value) { std::memcpy(block + offset, &value, sizeof value); }
void SetSettingsU32(uint8_t* block, size_t offset, uint32_t value) { std::memcpy(block + offset, &value, sizeof value); }
void SetSettingsReal(uint8_t* block, size_t offset, double value) { std::memcpy(block + offset, &value, sizeof value); }

// A text without a closing zero counts as size - 1 long, the most that SetSettingsText would
// store.
size_t SettingsTextLength(const uint8_t* block, size_t offset, size_t size) {
    const void* end = std::memchr(block + offset, 0, size);
    return end == nullptr ? size - 1 : static_cast<size_t>(static_cast<const uint8_t*>(end) - (block + offset));
}

// Clears the whole field first, so no rest of a longer old text stays behind, and cuts the new one
// so that a closing zero always remains.
void SetSettingsText(uint8_t* block, size_t offset, size_t size, const char* text, size_t length) {
    if (length > size - 1) length = size - 1;
    std::memset(block + offset, 0, size);
    std::memcpy(block + offset, text, length);
}

// Everything not named below is zero. The limits appear both as reals and as texts, and the two
// forms must agree, since a later read takes the real from the text.
void DefaultSettings(uint8_t* block) {
    std::memset(block, 0, kSettingsSize);
    SetSettingsU32(block, kBlockVersion, kSettingsVersion);
    SetSettingsU16(block, kBlockLength, kSettingsSize);
    SetSettingsU32(block, kBlockStamp, kSettingsStamp);
    block[kShowLegend] = 1;
    block[kShowPlotBorder] = 1;
    block[kShowBaseline] = 1;
    for (size_t offset : {kBaselineLineSize, kHgridLineSize, kVgridLineSize, kOutlinesLineSize, kPlotBorderLineSize,
                          kTickmarksLineSize, kLineSize}) {
        block[offset] = 1;
    }
    block[kEffect] = 2;
    block[kEffect + 1] = 1;
    block[kAutoScale] = 1;
    SetSettingsReal(block, kYMin, 0.0);
    SetSettingsReal(block, kYMax, 100.0);
    std::memset(block + kSeriesLineSizes, 4, kSeriesLineSizeCount);
    SetSettingsText(block, kYMinText, kLimitTextSize, "0", 1);
    SetSettingsText(block, kYMaxText, kLimitTextSize, "100", 3);
    block[kShowName] = 1;
    block[kStyle] = 2;
    block[kBarAutowidth] = 1;
    block[kBarAutowidth + 1] = 1;
    block[kBarAutowidth + 2] = 1;
    SetSettingsU16(block, kChartSize, 165);
    SetSettingsU16(block, kChartSize + 2, 270);
    block[kBarOrientation] = 1;
    SetSettingsU16(block, kBarWidth, 12);
    block[kPointStyle] = 2;
    SetSettingsReal(block, kReservedReal1, 0.0);
    SetSettingsReal(block, kReservedReal2, 10.0);
    SetSettingsText(block, kReservedText1, 256, "0", 1);
    SetSettingsText(block, kReservedText2, 256, "10", 2);
    block[kPieStyle] = 2;
    block[kShowXaxis] = 1;
    block[kShowYaxis] = 1;
    block[kShowTickmarks] = 1;
    block[kShowPlotArea] = 1;
}

void SettingsToStored(const uint8_t* block, uint8_t* stored) {
    std::memcpy(stored, block, kSettingsSize);
    // The block may still carry the length of a shorter one that was read into it, but what is
    // written here is always the full size.
    SetSettingsU16(stored, kBlockLength, kSettingsSize);
    SwapStoredNumbers(stored);
}

void UpgradeVersionZero(uint8_t* block, size_t length) {
    for (const UpgradeStep& step : kUpgradeSteps) {
        // Source and target of a run overlap in most steps, so this needs memmove. A short block
        // takes only the steps its length reaches.
        if (length >= step.threshold) std::memmove(block + step.to, block + step.from, step.count);
    }
}

// Answers whether the stored bytes were taken. At least 6 bytes are needed, 4 for the version and
// 2 for the length, both big-endian: length bytes 1 and 44 mean 300.
bool ReadStoredSettings(uint8_t* block, const uint8_t* stored, size_t available) {
    bool taken = false;
    if (stored != nullptr && available >= 6) {
        const auto version = static_cast<int32_t>(uint32_t{stored[0]} << 24 | uint32_t{stored[1]} << 16 |
                                                  uint32_t{stored[2]} << 8 | stored[3]);
        const size_t length = size_t{stored[4]} << 8 | stored[5];
        // A length beyond the bytes handed in is damage, not a shorter block.
        if (version <= 1 && length <= kSettingsSize && length <= available) {
            uint8_t work[kSettingsSize];
            // Starts from the current block in stored form, so whatever a shorter stored block
            // lacks keeps its present value. Callers should therefore fill the block, for instance
            // with the defaults, before reading.
            SettingsToStored(block, work);
            std::memcpy(work, stored, length);
            // The runs move before the swap, because the swap finds its numbers at the offsets of
            // the present layout.
            if (version == 0) UpgradeVersionZero(work, length);
            SwapStoredNumbers(work);
            RereadLimit(work, kYMinText, kYMin);
            RereadLimit(work, kYMaxText, kYMax);
            // The block is replaced only here, in one piece; refused data changes nothing in it
            // but the version set below.
            std::memcpy(block, work, kSettingsSize);
            taken = true;
        }
    }
    SetSettingsU32(block, kBlockVersion, kSettingsVersion);
    return taken;
}

}  // namespace qrvchart
