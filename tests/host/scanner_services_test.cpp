// tests/host/scanner_services_test.cpp: a plug-in that reads a zero-ended
// text of its own through the host's scanner while a script with an end of
// its own is being read: the plug-in's text is read to its zero byte, and
// the script reads on to its own end once the plug-in goes back to it.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "core/libraries/host_services.h"
#include "host/host_services.h"
#include "script/script.h"
#include "tools/qrvscript/script_harness.h"

namespace {

using Unit = intptr_t;
using Call0 = Unit (*)();
using Call1 = Unit (*)(Unit);

Unit Slot0(int offset) { return reinterpret_cast<Call0>(GetHostInterface()->slots[HostSlotIndex(offset)])(); }
Unit Slot1(int offset, Unit argument) {
    return reinterpret_cast<Call1>(GetHostInterface()->slots[HostSlotIndex(offset)])(argument);
}
template <typename P>
Unit U(P* pointer) {
    return reinterpret_cast<Unit>(pointer);
}

// The words from the current token on, read through the host, up to the
// first token that is not a word; "|" and its first byte for that token.
std::string WordsFromHere() {
    std::string words;
    for (int k = 0; k < 8; ++k) {
        if (GetTokenType() != kTokenWord) {
            const auto* start = reinterpret_cast<const uint8_t*>(Slot0(kHostGetTokenStart));
            return words + "|" + std::to_string(GetTokenType() == kTokenLineEnd ? -1 : *start);
        }
        const auto* text = reinterpret_cast<const uint8_t*>(Slot0(kHostGetTokenText));
        if (!words.empty()) words += ' ';
        words.append(reinterpret_cast<const char*>(text + 1), text[0]);
        Slot0(kHostNextToken);
    }
    return words + "...";
}

class HostScanner : public ::testing::Test {
protected:
    void SetUp() override {
        qrvscript::RestartHarness();
        InstallHostLayerServices();
        BuildHostInterface();
    }
    void TearDown() override { SetScanLimit(nullptr); }
};

// One block holds both texts, so that the plug-in's lies before the
// script's end or after it, as the rows say.
TEST_F(HostScanner, APluginsOwnTextIsReadToItsZeroByteAndTheScriptToItsEnd) {
    // The script's text has no zero byte: its end is where its reading stops.
    const char kScript[] = "plum pear figs";
    const char kOwn[] = "kiwi lime\0zulu";
    struct Row {
        const char* name;
        size_t scriptAt;
        size_t ownAt;
        bool byScanPointer;  // set the pointer, then read a token
    };
    const Row rows[] = {
        {"own text before the script", 64, 0, false},
        {"own text after the script's end", 0, 64, false},
        {"own text before the script, by the pointer", 64, 0, true},
        {"own text after the script's end, by the pointer", 0, 64, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::array<uint8_t, 128> block;
        block.fill('x');
        std::memcpy(block.data() + row.scriptAt, kScript, sizeof kScript - 1);
        std::memcpy(block.data() + row.ownAt, kOwn, sizeof kOwn);
        const uint8_t* script = block.data() + row.scriptAt;
        // "plum pear" of it: the reading of the script stops before "figs".
        ScanTextFrom(script, 9);
        Slot0(kHostNextToken);
        const Unit saved = Slot0(kHostGetTokenStart);
        ASSERT_EQ(saved, U(script + 5));

        const uint8_t* own = block.data() + row.ownAt;
        if (row.byScanPointer) {
            Slot1(kHostSetScanPointer, U(own));
            Slot0(kHostNextToken);
        } else {
            Slot1(kHostScanFrom, U(own));
        }
        EXPECT_EQ(WordsFromHere(), "kiwi lime|-1");
        EXPECT_EQ(Slot0(kHostGetTokenStart), U(own + 9)) << "the end stays at the zero byte";

        Slot1(kHostScanFrom, saved);
        EXPECT_EQ(WordsFromHere(), "pear|-1");
        EXPECT_EQ(Slot0(kHostGetTokenStart), U(script + 9)) << "the script's end came back";
    }
}

TEST_F(HostScanner, PlacesInTheScriptKeepItsEnd) {
    // A trial reading of the script that goes back to an earlier token.
    const std::string text = "plum pear figs";
    std::vector<uint8_t> script(text.begin(), text.end());
    ScanTextFrom(script.data(), 9);
    Slot0(kHostNextToken);
    const Unit first = U(script.data());
    EXPECT_EQ(WordsFromHere(), "pear|-1");
    Slot1(kHostScanFrom, first);
    EXPECT_EQ(WordsFromHere(), "plum pear|-1");
    EXPECT_EQ(GetScanLimit(), script.data() + 9);
}

// A plug-in's text read with no script running needs no end to come back.
TEST_F(HostScanner, WithNoScriptTheTextIsReadToItsZeroByte) {
    SetScanLimit(nullptr);
    const char own[] = "kiwi lime\0zulu";
    Slot1(kHostScanFrom, U(own));
    EXPECT_EQ(WordsFromHere(), "kiwi lime|-1");
    EXPECT_EQ(GetScanLimit(), nullptr);
}

}  // namespace
