// tests/script/commands/input_card_fixture.h: a current card of a test class that
// records what the key, mouse, selection and scroll commands and the
// functions send it; three buttons of a class that keeps text and answers
// the selection and scroll selectors; a picture that answers neither; and
// an event target that records the keys and typed text it is sent. Scripts
// run as handler bodies through the script harness.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objects/object.h"
#include "core/services/script_value.h"

namespace input_card {

// What the test objects were sent, in order.
struct Recorded {
    std::vector<int> typedCounts;  // msgKeyString: characters per event
    std::string typedText;  // their characters, all events joined
    std::vector<std::vector<int>> keys;  // {kind, character, modifiers, key code}; kind 0 key, 1 control, 2 Ctrl+letter
    std::vector<std::vector<int>> mouseDowns;  // {v, h, modifiers, click count}
    int mouseUps = 0;
    std::vector<std::vector<int>> mouseStillDowns;  // {v, h, modifiers}
    std::vector<std::vector<int>> mouseUpPoints;  // {v, h, modifiers}
    std::vector<std::vector<int>> remoteKeys;  // {a, b}
    std::vector<int> selectedParts;  // msgSetSelectedPart: button number, 0 for none
    std::vector<std::vector<int>> chunkSelections;  // {button number, chunks in the list, position}
    int selectionChanges = 0;
    std::vector<int> scrollPositions;
    CoordPoint clickLocation{};  // as the card keeps it
    int clickLocationSets = 0;
};
Recorded& Record();

// The pointer the card reports, card coordinates.
extern CoordPoint gPointer;
// Button n's card: 0 the current card; another value puts it elsewhere.
extern int gOtherCardButton;
// The card's selected button (0 none).
extern int gSelectedButton;
// Each scroll position set moves the virtual clock on by this many ms.
extern uint32_t gScrollStepMs;

class InputCard : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The harness's printed answer: the return value or "error N".
    static std::string Run(const std::string& body);

    ObjectHandle Button(int n) const { return buttons_[n - 1]; }
    std::vector<ObjectHandle> buttons_;
};

}  // namespace input_card
