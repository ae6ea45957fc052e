// tests/card_scripts/card_cache_scripts_test.cpp: a long walk by "go next"
// keeps open only the cards the card cache holds, the current card and the
// ones in use, whatever the cache is set to; a changed card that leaves the
// cache is saved on the way out and reads back the same.
#include <gtest/gtest.h>

#include <string>

#include "stack/stack_internal.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

constexpr int kCards = 200;

class CardCacheScripts : public CardScripts {
protected:
    const char* Description() const override {
        static const std::string description = [] {
            std::string text = "stack\nbackground 1001\n";
            for (int i = 0; i < kCards; ++i) {
                text += "card " + std::to_string(2001 + i) + " background 1001\n" +
                        "  object +TXT 1\n    name \"F\"\n    rect 10 10 40 200\n  end\n";
            }
            return text;
        }();
        return description.c_str();
    }
    // Every shipped library, as the player loads them.
    std::vector<std::string> MoreLibraries() const override {
        return {"AQRVCR_P.KBX", "QRVBMP_P.KBX", "QRVCHRTP.KBX", "QRVFLD_P.KBX", "QRVGRP_P.KBX",
                "QRVLST_P.KBX", "QRVMCQTP.KBX", "QRVMOV_P.KBX", "QRVPAL_P.KBX", "QRVPAT_P.KBX",
                "QRVSHP_P.KBX", "QRVSND_P.KBX", "QRVTMR_P.KBX", "XQRDST_P.KBX"};
    }
    static int OpenCards() {
        int count = 0;
        for (int32_t slot = 0; slot < OpenCardSlotCount(); ++slot) count += IsLiveObject(OpenCardBySlot(slot)) ? 1 : 0;
        return count;
    }
    static bool IsOpen(int32_t id) { return FindOpenCard(HeaderOf(CurrentStack())->stackNumber, id) != nullptr; }
    static std::string Walk(int goes) {
        return Run("repeat " + std::to_string(goes) + " times\r  go next\rend repeat\rreturn the id of this card");
    }
};

TEST_F(CardCacheScripts, AWalkKeepsOpenOnlyWhatTheCacheHolds) {
    // The handler's own card 2001 stays in use while the walk runs.
    const struct {
        const char* setting;
        const char* count;
        int mostOpen;
    } rows[] = {
        {"", "5", 6},
        {"set the cardcachecount to 2", "2", 3},
        {"set the cardcachecount to 0", "0", 2},
        {"set the cardcaching to false", "0", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.setting);
        ASSERT_EQ(Run(std::string(row.setting) + "\rgo to card 1\rreturn the id of this card"), "card id 2001");
        EXPECT_EQ(Walk(kCards + 50), "card id 2051");
        EXPECT_LE(OpenCards(), row.mostOpen);
        EXPECT_EQ(Run("return the number of items of the cachedcards"), row.count);
        EXPECT_TRUE(IsOpen(2051));
    }
}

TEST_F(CardCacheScripts, ALockedCardStaysOpenThroughTheWalk) {
    ASSERT_EQ(Run("lock card 10\rreturn the result"), "");
    EXPECT_EQ(Walk(kCards - 1), "card id 2200");
    EXPECT_TRUE(IsOpen(2010));
    EXPECT_LE(OpenCards(), 6);
    EXPECT_EQ(Run("unlock card 10\rgo to card 1\rreturn the result"), "");
    EXPECT_EQ(Walk(30), "card id 2031");
    EXPECT_FALSE(IsOpen(2010));
}

TEST_F(CardCacheScripts, AChangedCardLeavingTheCacheIsSavedFirst) {
    ASSERT_EQ(Run("go to card 3\rput \"kept\" into field 1\rgo to card 1\rreturn field 1 of card 3"), "kept");
    EXPECT_EQ(Walk(40), "card id 2041");
    EXPECT_FALSE(IsOpen(2003));
    EXPECT_EQ(Run("go to card 3\rreturn field 1"), "kept");
    EXPECT_EQ(Run("return field 1 of card 4"), "");
}

}  // namespace
