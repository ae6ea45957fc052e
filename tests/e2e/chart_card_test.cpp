// tests/e2e/chart_card_test.cpp: a card holding chart objects, which the
// stack builder writes as stored bytes for the class it does not have,
// shown by the real player with the chart library loaded.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "plugins/chart/chart_settings.h"
#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {

constexpr int kShutdownStatus = 255;

// Gives bytes in the description's hex form, two upper-case digits each with no separators: the
// bytes 0A 01 become hex:0A01.
std::string Hex(const uint8_t* bytes, size_t count) {
    std::string hex = "hex:";
    // Room for two digits and the closing null; a uint8_t never needs more.
    char digits[3];
    for (size_t k = 0; k < count; ++k) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[k]);
        hex += digits;
    }
    return hex;
}

// The chart's settings block as it stores it.
std::string StoredSettings(uint8_t chartStyle, uint8_t effect) {
    uint8_t block[qrvchart::kSettingsSize];
    // The defaults fill the whole block, so they must come before the single settings below, which
    // they would otherwise overwrite.
    qrvchart::DefaultSettings(block);
    block[qrvchart::kChartStyle] = chartStyle;
    block[qrvchart::kEffect] = effect;
    block[qrvchart::kShowValues] = 1;
    block[qrvchart::kShowPoints] = 1;
    uint8_t stored[qrvchart::kSettingsSize];
    // The working block and its stored form are kept in separate buffers of the same size; the
    // stack gets the stored form, so that is the one turned into hex.
    qrvchart::SettingsToStored(block, stored);
    return Hex(stored, sizeof stored);
}

}  // namespace

TEST(ChartCard, BarLineAndPieChartsAreDrawnOnTheirCard) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-chart-card-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // Three rows of three series, tab and carriage return delimited.
    const std::string rows = "10\t4\t7\r6\t8\t3\r12\t5\t9";
    // Hex carries the tabs and carriage returns through a description that is itself read as text:
    // the start of the first row, 10, tab, 4, becomes 31300934.
    const std::string grid = Hex(reinterpret_cast<const uint8_t*>(rows.data()), rows.size());
    // Each rect is top, left, bottom, right. Two charts stand side by side and the third is
    // centred below them, with 124 pixels free on both sides of the 480 wide card. The three share
    // one grid and differ in chart style, 0, 1 and 2, and in effect. The stream closes with this
    // statement, so the text is complete when the builder reads it.
    std::ofstream(folder / "charts.txt") << "stack\n"
                                            "background 1001\n"
                                            "  set width 480\n"
                                            "  set height 330\n"
                                            "card 2001 background 1001\n"
                                            "  object 0x1269 1\n"
                                            "    rect 5 5 160 237\n"
                                            "    text " << grid << "\n"
                                            "    info " << StoredSettings(0, 3) << "\n"
                                            "  end\n"
                                            "  object 0x1269 2\n"
                                            "    rect 5 243 160 475\n"
                                            "    text " << grid << "\n"
                                            "    info " << StoredSettings(1, 2) << "\n"
                                            "  end\n"
                                            "  object 0x1269 3\n"
                                            "    rect 168 124 325 356\n"
                                            "    text " << grid << "\n"
                                            "    info " << StoredSettings(2, 3) << "\n"
                                            "  end\n";
    const std::string stack = (folder / "CHARTS.STA").string();
    const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                              (folder / "charts.txt").string() + " " + stack;
    // A failed build stops the test here, before a player is started on a stack that was not
    // written.
    ASSERT_EQ(std::system(build.c_str()), 0);

    PlayerRun run = RunPlayer({"wait 300", "snapshot shown.png", "quit"}, {stack});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage shown = ReadSnapshot(run, "shown.png");
    // The grid's values reached the charts: the first two series' colours
    // fill bars, lines and wedges, not only the legends' swatches.
    int blue = 0;
    int yellow = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            // Only exact matches of the packed red, green, blue value count, so a blended or
            // dithered shade adds nothing.
            blue += PixelAt(shown, x, y) == 0x0000FFu ? 1 : 0;
            yellow += PixelAt(shown, x, y) == 0xFFFF00u ? 1 : 0;
        }
    }
    // Both counts are lower bounds over the whole screen, summed across the three charts. They
    // show that the data arrived but not which chart drew it; the golden image below checks each
    // chart's shape and place.
    EXPECT_GT(blue, 3000);
    EXPECT_GT(yellow, 2000);
    ExpectGoldenImage("tests/e2e/golden", "ChartCard", shown);
    std::filesystem::remove_all(folder);
}
