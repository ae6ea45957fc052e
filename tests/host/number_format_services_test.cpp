// tests/host/number_format_services_test.cpp: number format texts read and
// written for plug-ins through the host interface table.
#include <gtest/gtest.h>

#include <string>

#include "core/libraries/host_services.h"
#include "host/host_services.h"
#include "tests/script/script_fixture.h"

namespace {

using Unit = intptr_t;
using Call4 = Unit (*)(Unit, Unit, Unit, Unit);

template <typename P>
Unit U(P* pointer) {
    return reinterpret_cast<Unit>(pointer);
}

class HostNumberFormats : public ScriptContext {
protected:
    // The base fixture is set up first, then the host layer's services, then the table. Slot looks
    // its entry up in that table at each call, so nothing may go through Slot before
    // BuildHostInterface has run.
    void SetUp() override {
        ScriptContext::SetUp();
        InstallHostLayerServices();
        BuildHostInterface();
    }
    static Call4 Slot(int offset) { return reinterpret_cast<Call4>(GetHostInterface()->slots[HostSlotIndex(offset)]); }
    static std::string Make(int16_t digits, int16_t decimals, bool keep) {
        // The slot fills a Pascal string: text[0] holds the length and the characters start at
        // text + 1, so the result is built from that length and not from a closing zero.
        PascalString text{};
        Slot(kHostMakeNumberFormat)(U(text), digits, decimals, keep ? 1 : 0);
        return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    }
};

TEST_F(HostNumberFormats, AFormatGivesItsDigitsDecimalsAndWhetherZerosStay) {
    // Only zeros before the point count as digits, so "#0#0" gives 2 and "#.###" gives 0. Trailing
    // spaces are accepted, and keep is 1 only where the decimals are written as zeros.
    const struct {
        const char* format;
        int16_t digits;
        int16_t decimals;
        uint8_t keep;
    } rows[] = {
        {"0.00", 1, 2, 1},     {"0.##", 1, 2, 0}, {"00.", 2, 0, 0},  {"#0.00  ", 1, 2, 1},
        {"0.######", 1, 6, 0}, {"#0#0", 2, 0, 0}, {"000 ", 3, 0, 0}, {"#.###", 0, 3, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.format);
        // The outputs start at values that no row expects, so an output the slot left unwritten
        // fails the comparison.
        int16_t digits = -1;
        int16_t decimals = -1;
        uint8_t keep = 9;
        EXPECT_EQ(Slot(kHostParseNumberFormat)(U(row.format), U(&digits), U(&decimals), U(&keep)), 1);
        EXPECT_EQ(digits, row.digits);
        EXPECT_EQ(decimals, row.decimals);
        EXPECT_EQ(keep, row.keep);
    }
}

TEST_F(HostNumberFormats, AnInvalidFormatAnswersFalseAndLeavesTheOutputs) {
    // These formats mix '#' and '0' in the decimals, hold a character that is not allowed, repeat
    // the point, or go on after a space.
    for (const char* format : {"#.0#", "0.0#", "0.00x", "1.00", "0 0", "0..0", "0.00 0", "x"}) {
        SCOPED_TRACE(format);
        int16_t digits = -1;
        int16_t decimals = -1;
        uint8_t keep = 9;
        EXPECT_EQ(Slot(kHostParseNumberFormat)(U(format), U(&digits), U(&decimals), U(&keep)), 0);
        EXPECT_EQ(digits, -1);
        EXPECT_EQ(decimals, -1);
        EXPECT_EQ(keep, 9);
    }
}

TEST_F(HostNumberFormats, AFormatIsBuiltBackAndReadsAsItWasMade) {
    EXPECT_EQ(Make(1, 2, true), "0.00");
    // Without keep the decimals come back as '#', while the digits before the point stay zeros.
    EXPECT_EQ(Make(1, 6, false), "0.######");
    EXPECT_EQ(Make(2, 0, true), "00");
    EXPECT_EQ(Make(0, 3, false), ".###");
    // Only the low 16 bits of each unit count.
    PascalString text{};
    // 0x70003 counts as 3 digits and 0x50001 as 1 decimal. The flag 0x100 has a zero low byte and
    // counts as false, hence the '#'.
    Slot(kHostMakeNumberFormat)(U(text), 0x70003, 0x50001, 0x100);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "000.#");

    const std::string made = Make(3, 4, true);
    int16_t digits = 0;
    int16_t decimals = 0;
    uint8_t keep = 0;
    ASSERT_EQ(Slot(kHostParseNumberFormat)(U(made.c_str()), U(&digits), U(&decimals), U(&keep)), 1);
    EXPECT_EQ(digits, 3);
    EXPECT_EQ(decimals, 4);
    EXPECT_EQ(keep, 1);
}

TEST_F(HostNumberFormats, ALongFormatIsCutTo255Characters) {
    EXPECT_EQ(Make(300, 0, false), std::string(255, '0'));
    // 250 zeros and the point take 251 places, which leaves room for 4 of the 10 decimals.
    EXPECT_EQ(Make(250, 10, true), std::string(250, '0') + "." + std::string(4, '0'));
}

}  // namespace
