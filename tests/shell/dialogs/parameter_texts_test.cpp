// tests/shell/dialogs/parameter_texts_test.cpp: the texts of "^0" to "^3" and the
// display text of static items.
#include <cstring>

#include "tests/shell/dialogs/dialogs_fixture.h"

namespace dialogs_test {
namespace {

// Checks how SubstituteParameterTexts fills in the markers "^0" to "^3" and how ItemDisplayText
// turns a static item's stored bytes into the text that shows. The four texts live outside the
// fixture and stay from one SetParameterTexts call to the next, so SetUp runs InitDialogManager
// after the base set-up, and a test sets its texts before it reads them. Results come back as
// Pascal strings, whose length byte allows 255 characters at most.
class ParameterTexts : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        InitDialogManager();
    }
    std::string Substituted(const std::string& text) {
        PascalString out{};
        SubstituteParameterTexts(Pascal(text), out);
        return PascalText(out);
    }
};

TEST_F(ParameterTexts, EachMarkerTakesItsTextAndNothingElseIsReplaced) {
    // The empty third text must make its marker vanish, so "^2|" leaves only the bar.
    SetParameterTexts(Pascal("A"), Pascal("^0B"), Pascal(""), Pascal("D"));
    struct Row {
        const char* text;
        const char* shown;
    };
    const Row rows[] = {
        {"^0", "A"},
        {"x^0y^3z", "xAyDz"},
        {"^1", "^0B"},              // an inserted text is not searched again
        {"^2|", "|"},
        {"^4 ^a ^", "^4 ^a ^"},     // anything but 0 to 3 stays
        {"^^0", "^A"},
        {"\x83\x5E""0", "\x83\x5E""0"},  // the second byte of a double-byte character is no marker
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Substituted(row.text), row.shown);
    }
}

TEST_F(ParameterTexts, ANullTextKeepsWhatItHad) {
    SetParameterTexts(Pascal("one"), Pascal("two"), Pascal("three"), Pascal("four"));
    // Null and empty differ: null keeps "two" and "three", while the empty string replaces "four",
    // so the full stop follows the blank directly.
    SetParameterTexts(Pascal("uno"), nullptr, nullptr, Pascal(""));
    EXPECT_EQ(Substituted("^0 ^1 ^2 ^3."), "uno two three .");
}

TEST_F(ParameterTexts, AnInsertedTextIsCutAtTheLengthOfAString) {
    // Two insertions ask for 400 characters; the second is cut after 55 of its 200.
    std::string long200(200, 'a');
    SetParameterTexts(Pascal(long200), nullptr, nullptr, nullptr);
    std::string shown = Substituted("^0^0");
    EXPECT_EQ(shown.size(), 255u);
    EXPECT_EQ(shown, std::string(255, 'a'));
}

TEST_F(ParameterTexts, AStaticItemShowsItsTextWithoutTrailingBlanksAndTabsAsFourBlanks) {
    SetParameterTexts(Pascal("Ann"), nullptr, nullptr, nullptr);
    struct Row {
        const char* text;
        const char* shown;
    };
    const Row rows[] = {
        {"Name:\t^0   ", "Name:    Ann"},
        {"\t\t", "        "},  // tabs are not blanks: they stay, as blanks
        {"a\tb", "a    b"},
        {"  lead", "  lead"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // The length leaves out the terminating zero, since the handle holds bare text.
        Handle text = HandleFromBytes(row.text, static_cast<int32_t>(std::strlen(row.text)));
        PascalString shown{};
        ItemDisplayText(text, shown);
        EXPECT_EQ(PascalText(shown), row.shown);
        FreeHandle(text);
    }
}

}  // namespace
}  // namespace dialogs_test
