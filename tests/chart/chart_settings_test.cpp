// The chart's settings block: its defaults as stored, the round trip, the
// older layout moved up, the limits read again from their texts, and stored
// blocks that are refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "plugins/chart/chart_settings.h"

namespace qrvchart {
namespace {

using Bytes = std::vector<uint8_t>;

// Fills a block with the defaults in its in-memory form, then converts it over the full block
// length. The tests below read single stored bytes from the result and also spoil copies of it to
// get blocks that must be refused.
Bytes StoredDefaults() {
    uint8_t block[kSettingsSize];
    DefaultSettings(block);
    Bytes stored(kSettingsSize);
    SettingsToStored(block, stored.data());
    return stored;
}

TEST(ChartSettings, NewSettingsAreStoredWithTheirDefaultsBigEndian) {
    const Bytes stored = StoredDefaults();
    // The version takes four bytes and the length two, highest byte first: 0x06 and 0x80 give 6 x
    // 256 + 128 = 1664, the length of a full block.
    const uint8_t start[] = {0x00, 0x00, 0x00, 0x01, 0x06, 0x80, 0x20, 0x03, 0x10, 0x00};
    EXPECT_EQ(0, std::memcmp(stored.data(), start, sizeof start));
    const struct {
        size_t offset;
        uint8_t value;
    } bytes[] = {
        {kShowLegend, 1},  {kShowHgrid, 0},     {kShowPlotBorder, 1}, {kShowBaseline, 1},     {kBaselineLineSize, 1},
        {kLineSize, 1},    {kChartStyle, 0},    {kEffect, 2},         {307, 1},               {kAutoScale, 1},
        {kShowName, 1},    {kStyle, 2},         {kBarAutowidth, 1},   {845, 1},               {846, 1},
        {847, 0},          {kBarOrientation, 1}, {kPointStyle, 2},    {kPieStyle, 2},         {kShowXaxis, 1},
        {kShowPlotArea, 1}, {kRowNameCountByte, 0}, {kSeriesLineSizes, 4}, {kSeriesLineSizes + 49, 4},
        {kYMinText, '0'}, {kYMinText + 1, 0},
        // chartSize 165, 270 and barWidth 12, big-endian.
        {848, 0}, {849, 165}, {850, 0x01}, {851, 0x0E}, {858, 0}, {859, 12},
    };
    for (const auto& row : bytes) EXPECT_EQ(stored[row.offset], row.value) << "offset " << row.offset;
    double yMax = 0;
    // The eight bytes go straight into a double without a swap, so this check needs a
    // little-endian host. memcpy also puts no demand on the alignment of the offset.
    std::memcpy(&yMax, stored.data() + kYMax, 8);  // little-endian in storage
    EXPECT_EQ(yMax, 100.0);
    double reserved = 0;
    std::memcpy(&reserved, stored.data() + kReservedReal2, 8);
    EXPECT_EQ(reserved, 10.0);
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data() + kYMinText), "0");
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data() + kYMaxText), "100");
    EXPECT_STREQ(reinterpret_cast<const char*>(stored.data() + kReservedText2), "10");
}

TEST(ChartSettings, StoredSettingsReadIntoNewOnesGiveTheSameBlock) {
    uint8_t changed[kSettingsSize];
    DefaultSettings(changed);
    changed[kChartStyle] = kPieChart;
    // 300 is 0x012C. Its two bytes differ, so a missing swap would show in the stored bytes
    // checked below.
    SetSettingsU16(changed, kBarWidth, 300);
    changed[kHiliteBits + 5] = 0x81;
    changed[1000] = 0x5A;  // reserved bytes travel too
    Bytes stored(kSettingsSize);
    SettingsToStored(changed, stored.data());
    EXPECT_EQ(stored[kBarWidth], 0x01);
    EXPECT_EQ(stored[kBarWidth + 1], 0x2C);

    // Starts from the defaults, so the changed style, width, bits and reserved byte can only have
    // come out of the stored block. The compare then covers the whole block, so a field swapped on
    // the way out but not on the way in would show.
    uint8_t fresh[kSettingsSize];
    DefaultSettings(fresh);
    ASSERT_TRUE(ReadStoredSettings(fresh, stored.data(), stored.size()));
    EXPECT_EQ(0, std::memcmp(fresh, changed, kSettingsSize));
}

TEST(ChartSettings, AVersionZeroBlockIsMovedUpToThePresentLayout) {
    Bytes stored(300);
    // Neighbouring bytes differ by 7 and a value comes back only after 256 bytes, so a run moved
    // one place too far or too short cannot match by chance.
    for (size_t k = 0; k < stored.size(); ++k) stored[k] = static_cast<uint8_t>(k * 7 + 1);
    stored[0] = stored[1] = stored[2] = stored[3] = 0;  // version 0
    stored[4] = 0x01;
    stored[5] = 0x2C;  // length 300
    uint8_t block[kSettingsSize];
    DefaultSettings(block);
    block[kPlotBorderLineSize] = 9;  // the current byte under the run's end
    // Differs from the 9 above, so finding 9 here after the read proves that the move reached this
    // byte.
    block[kLineSize] = 3;
    uint8_t before[kSettingsSize];
    std::memcpy(before, block, kSettingsSize);
    ASSERT_TRUE(ReadStoredSettings(block, stored.data(), stored.size()));
    // The run is 283 bytes: it carries the current byte 300 up to 302.
    EXPECT_EQ(block[kLineSize], 9);

    // The two runs move by different amounts: stored byte 18 goes to 20 and 299 to 301, but 11
    // goes to 12 and 17 to 18. Byte 10 lies below both and stays where it is.
    for (size_t k = 18; k < 300; ++k) EXPECT_EQ(block[k + 2], stored[k]) << "stored byte " << k;
    for (size_t k = 11; k < 18; ++k) EXPECT_EQ(block[k + 1], stored[k]) << "stored byte " << k;
    EXPECT_EQ(block[10], stored[10]);
    EXPECT_EQ(SettingsU32(block, kBlockVersion), 1u);
    // The steps for longer blocks did not run: what lies above stays.
    for (size_t k = 304; k < kSettingsSize; ++k) ASSERT_EQ(block[k], before[k]) << "byte " << k;
}

TEST(ChartSettings, UpgradeStepsRunByStoredLength) {
    // Every run of a full-length older block lands where it lives now.
    uint8_t original[kSettingsSize];
    // The block is changed in place and sources are overwritten by other runs, so this untouched
    // copy is what the results are compared with. The values repeat only every 251 bytes, which
    // makes a wrong shift visible.
    for (size_t k = 0; k < kSettingsSize; ++k) original[k] = static_cast<uint8_t>(k * 13 % 251);
    uint8_t block[kSettingsSize];
    std::memcpy(block, original, kSettingsSize);
    UpgradeVersionZero(block, 1664);
    // Targets overlap the sources above them: run 18 to 300 lands on 20 to 302, over bytes 301 and
    // 302 of the next run. Moving in place therefore has to begin with the highest run, the order
    // listed here.
    const struct {
        size_t from;
        size_t count;
        size_t to;
    } runs[] = {
        {1647, 1, 1662}, {1640, 7, 1654}, {1127, 513, 1140}, {850, 261, 858},
        {323, 527, 330}, {301, 6, 304},   {18, 283, 20},     {11, 7, 12},
    };
    for (const auto& run : runs) {
        for (size_t j = 0; j < run.count; ++j) {
            ASSERT_EQ(block[run.to + j], original[run.from + j]) << "run from " << run.from << " byte " << j;
        }
    }

    // A shorter block runs only the steps its length reaches.
    uint8_t shortBlock[kSettingsSize] = {};
    shortBlock[11] = 9;
    shortBlock[18] = 5;
    // Length 17 is enough for the run from 11 to 17, so the 9 moves to 12. It does not reach the
    // run that starts at 18, so byte 20 keeps its 0.
    UpgradeVersionZero(shortBlock, 17);
    EXPECT_EQ(shortBlock[12], 9);
    EXPECT_EQ(shortBlock[20], 0);
    uint8_t at1646[kSettingsSize] = {};
    at1646[1640] = 4;
    at1646[1647] = 6;
    // In the same way 1646 is enough for the run from 1640 to 1646, which moves up by 14, but not
    // for the single byte 1647. Byte 1662 stays 0.
    UpgradeVersionZero(at1646, 1646);
    EXPECT_EQ(at1646[1654], 4);
    EXPECT_EQ(at1646[1662], 0);
}

// Each limit is stored both as a real and as a text. Only the texts are changed here, so a limit
// that differs from 0 or 100 after reading must have come from its text, and an unusable text
// shows as the old real.
TEST(ChartSettings, LimitTextsAreReadAgainAsTheLimits) {
    const struct {
        const char* minText;
        const char* maxText;
        double yMin;
        double yMax;
    } cases[] = {
        {"5", "100", 5.0, 100.0},
        {" -2.5, 9", "1e3", -2.5, 100.0},  // first item; a text that is no number leaves the real
        {"", "250.", 0.0, 250.0},
    };
    for (const auto& c : cases) {
        uint8_t source[kSettingsSize];
        DefaultSettings(source);
        SetSettingsReal(source, kYMin, 0.0);
        SetSettingsText(source, kYMinText, kLimitTextSize, c.minText, std::strlen(c.minText));
        SetSettingsText(source, kYMaxText, kLimitTextSize, c.maxText, std::strlen(c.maxText));
        Bytes stored(kSettingsSize);
        SettingsToStored(source, stored.data());
        uint8_t block[kSettingsSize];
        DefaultSettings(block);
        ASSERT_TRUE(ReadStoredSettings(block, stored.data(), stored.size()));
        EXPECT_EQ(SettingsReal(block, kYMin), c.yMin) << c.minText;
        EXPECT_EQ(SettingsReal(block, kYMax), c.yMax) << c.maxText;
    }
}

TEST(ChartSettings, RefusedBlocksLeaveTheSettingsAsTheyWere) {
    const Bytes good = StoredDefaults();
    // Copies the good block and replaces its version and length, high byte first. It also sets the
    // line style, which differs from the default bar style and so reveals whether the contents
    // were taken over.
    auto with = [&](uint32_t version, uint16_t length) {
        Bytes stored = good;
        stored[0] = static_cast<uint8_t>(version >> 24);
        stored[1] = static_cast<uint8_t>(version >> 16);
        stored[2] = static_cast<uint8_t>(version >> 8);
        stored[3] = static_cast<uint8_t>(version);
        stored[4] = static_cast<uint8_t>(length >> 8);
        stored[5] = static_cast<uint8_t>(length);
        stored[kChartStyle] = kLineChart;
        return stored;
    };
    // The length is checked against the block size as well as the bytes at hand: 1664 fits the
    // block but not 1000 available bytes. Version and length together fill six bytes, so five
    // cannot hold the header.
    const struct {
        const char* what;
        Bytes stored;
        size_t available;
    } cases[] = {
        {"version 2", with(2, 1664), 1664},
        {"length 1665", with(1, 1665), 1664},
        {"length beyond the data", with(1, 1664), 1000},
        {"too short for its header", with(1, 4), 5},
    };
    for (const auto& c : cases) {
        uint8_t block[kSettingsSize];
        DefaultSettings(block);
        block[kBlockVersion] = 9;  // version becomes 1 in every case
        EXPECT_FALSE(ReadStoredSettings(block, c.stored.data(), c.available)) << c.what;
        // The style is still the default although the refused block carried another. The version
        // checked next is the exception: it is written even when the result is false.
        EXPECT_EQ(block[kChartStyle], kBarChart) << c.what;
        EXPECT_EQ(SettingsU32(block, kBlockVersion), 1u) << c.what;
    }
    // A negative version is below 1 and taken.
    uint8_t block[kSettingsSize];
    DefaultSettings(block);
    // Read as a signed number, 0xFFFFFFFF is -1. Read as unsigned it would be far above 1 and
    // refused like version 2.
    const Bytes negative = with(0xFFFFFFFF, 1664);
    EXPECT_TRUE(ReadStoredSettings(block, negative.data(), negative.size()));
    EXPECT_EQ(block[kChartStyle], kLineChart);
}

}  // namespace
}  // namespace qrvchart
