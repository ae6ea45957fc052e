// tests/shell/events/program_entry_test.cpp
#include <gtest/gtest.h>

#include "shell/events/program_entry.h"

TEST(ScanLaunchOption, ReadsTheNumberAfterTheOptionAndNothingElse) {
    struct Row {
        const char* commandLine;
        bool isFound;
        intptr_t launchValue;
    };
    const Row rows[] = {
        {"DEMO.STA", false, 0},
        {"", false, 0},
        {"DEMO.STA -npp 1234", true, 1234},
        {"-npp 77 DEMO.STA", true, 77},
        {"DEMO.STA -npp ", true, 0},         // no digits: not hosted
        {"DEMO.STA -npp x12", true, 0},
        {"DEMO.STA -nppx 12", false, 0},     // another character than a blank
        {"DEMO.STA -npp", false, 0},         // cut short at the end
        {"DEMO.STA -", false, 0},            // a dash at the very end
        {"A-B -n -npp 5", true, 5},          // dashes before the option
        {"DEMO.STA -npp 12-npp 9", true, 12},  // the first option ends the search
        {"-npp 4294967295", true, 4294967295},  // the largest 32-bit number
        {"-npp 4294967297", true, 0},           // past 32 bits: names no window
        {"-npp 99999999999999999999999", true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.commandLine);
        SetLaunchValue(0);
        EXPECT_EQ(ScanLaunchOption(row.commandLine), row.isFound);
        EXPECT_EQ(GetLaunchValue(), row.launchValue);
        EXPECT_EQ(IsPluginMode(), row.launchValue != 0);
    }
    SetLaunchValue(0);
}

TEST(HostWindowFromLaunchValue, IsNoneWhenTheValueNamesNoWindow) {
    SetLaunchValue(0);
    EXPECT_EQ(HostWindowFromLaunchValue(), nullptr);
    SetLaunchValue(31337);
    EXPECT_EQ(HostWindowFromLaunchValue(), nullptr);
    SetLaunchValue(0);
}
