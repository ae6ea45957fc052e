/*
 * Builds two stack files with the command-line stack builder and opens each as a stack object for
 * a test. Set-up first clears the card cache, the current parts and the open-only switch, which
 * tests share. BuildStack then writes a description to a text file, runs the builder on it and
 * loads the result. Tear-down clears the same state and disposes the open cards and then the open
 * backgrounds before CardTest finishes.
 */
#include "tests/stack/open_parts_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace {

const char kGoStack[] = R"(stack
background 1001
  name "first"
  object +BUT 1
  end
background 1002
  name "second"
card 2001 background 1001
  name "one"
card 2002 background 1001
card 2003 background 1001
card 2004 background 1002
card 2005 background 1002
card 2006 background 1002
  name "LONGNAME"
)";

const char kOneStack[] = R"(stack
background 1003
card 3001 background 1003
card 3002 background 1003
card 3003 background 1003
)";

}  // namespace

void OpenPartsTest::SetUp() {
    CardTest::SetUp();
    InstallOpenPartsServices();
    ResetCardCache();
    SetCurrentParts(nullptr);
    SetOpenOnlyLookup(false);
    std::string description = kGoStack;
    // Card 2006 gets its 64 characters here: 63 times x and then a.
    description.replace(description.find("LONGNAME"), 8, LongName('a'));
    go_ = BuildStack("GO.STA", description);
    one_ = BuildStack("ONE.STA", kOneStack);
}

void OpenPartsTest::TearDown() {
    SetCurrentParts(nullptr);
    ResetCardCache();
    SetOpenOnlyLookup(false);
    for (int32_t slot = 0; slot < OpenCardSlotCount(); ++slot) {
        // A test may have disposed the part already, so the slot is checked before the message is
        // sent.
        if (IsLiveObject(OpenCardBySlot(slot))) Send(OpenCardBySlot(slot), msgDispose);
    }
    for (int32_t slot = 0; slot < OpenBackgroundSlotCount(); ++slot) {
        if (IsLiveObject(OpenBackgroundBySlot(slot))) Send(OpenBackgroundBySlot(slot), msgDispose);
    }
    CardTest::TearDown();
}

ObjectHandle OpenPartsTest::BuildStack(const std::string& name, const std::string& description) {
    std::string source = Linux(name + ".txt");
    std::ofstream(source, std::ios::binary) << description;
    std::string command = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " + source + " " +
                          Linux(name) + " >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    ObjectHandle stack = NewStackObject(Dos(name).c_str(), false);
    EXPECT_NE(stack, nullptr);
    owned_.push_back(stack);
    EXPECT_EQ(Send(stack, msgLoad), 0);
    return stack;
}
