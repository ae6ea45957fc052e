// tests/stack/card_editing_fixture.h: tests of card editing on the
// navigation fixture's stacks, with a button class '+BUT' that announces
// its new and deleted objects, a field-like class '+TXT' that takes the text
// focus and keeps its text, and an application double that keeps the tool,
// the edited layer, lockscreen and fullscreen. Alerts are recorded and
// answered with the test's button.
#pragma once
#include <string>
#include <vector>

#include "stack/card_editing.h"
#include "tests/stack/navigation_fixture.h"

class CardEditingTest : public NavigationTest {
public:
    static constexpr uint32_t kButton = FourCharCode("+BUT");
    static constexpr uint32_t kField = FourCharCode("+TXT");
    void SetUp() override;
    void TearDown() override;

protected:
    static std::vector<int16_t>& Alerts();
    static int16_t& AlertAnswer();
    static int32_t& ToolMode();
    static int32_t& EditBackground();
    static int32_t& LockScreen();
    static int32_t& FullScreen();
    // Empties the platform's clipboard.
    static void EmptyTheClipboard();
    // Builds and opens one more stack file.
    ObjectHandle Stack(const std::string& name, const std::string& description);
    static ObjectHandle CardOfStack(ObjectHandle stack, int32_t id) {
        return FindCard(HeaderOf(stack)->stackNumber, id);
    }
    static std::string NameOf(ObjectHandle part);
    // A new object of the class added to the card in the mode; null when refused.
    static ObjectHandle Add(ObjectHandle card, uint32_t classCode, intptr_t mode, int16_t number = 0);
    // The IDs of a background's cards, and of a stack's.
    static std::vector<int32_t> CardIds(ObjectHandle part);
    static std::vector<int32_t> BackgroundIds(ObjectHandle stack);
};
