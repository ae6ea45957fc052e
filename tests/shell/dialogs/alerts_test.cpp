// tests/shell/dialogs/alerts_test.cpp: alerts placed and run, the standard error
// alerts and their texts, message boxes of the string table, and the item
// helpers: numbers read and repaired, texts written, controls' values.
#include <cstring>
#include <optional>
#include <strings.h>

#include "tests/shell/dialogs/dialogs_fixture.h"

namespace dialogs_test {
namespace {

// Fixture for tests that run alerts and dialogs. The frame window is made first, then event
// dispatch and the dialog manager are started, and the tests work with the dialog templates and
// strings by number. A test may leave its dialog open, since TearDown destroys what remains.
class Alerts : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        MakeFrame();
        InitEventDispatch();
        InitDialogManager();
    }
    // The tests that call OpenDialogFromTemplate never close the dialog themselves. The loop
    // destroys from the top down until TopModalDialog answers null, and it does so before the base
    // class takes down what the dialogs stand on.
    void TearDown() override {
        while (DialogWindow* top = TopModalDialog()) DestroyDialog(top);
        DialogsTest::TearDown();
    }
    static std::string Parameter(int16_t index) {
        PascalString text{};
        GetParameterText(index, text);
        return PascalText(text);
    }
    static std::string ItemText(DialogWindow* dialog, int16_t item) {
        PascalString text{};
        ReadDialogItemText(dialog, item, text);
        return PascalText(text);
    }
    // The message box that is up: its caption and text.
    static std::optional<std::pair<std::string, std::string>> MessageBoxShown() {
        HWND box = GetActiveWindow();
        // 0xFFFF is the identifier Windows gives the text label of a message box. An active window
        // without such a child is no message box, so the answer is nullopt and not a pair of empty
        // strings.
        HWND label = GetDlgItem(box, 0xFFFF);
        if (label == nullptr) return std::nullopt;
        char caption[128] = {};
        char text[300] = {};
        GetWindowText(box, caption, sizeof caption);
        GetWindowText(label, text, sizeof text);
        return std::make_pair(std::string(caption), std::string(text));
    }
};

TEST_F(Alerts, ARectangleIsPlacedAcrossTheMiddleAndAThirdDown) {
    struct Row {
        CoordRect rect;
        CoordRect placed;
    };
    // Rectangles are top, left, bottom, right. For the first row, left is (640 - 300) / 2 = 170
    // and top is (480 - 124) / 3 = 118, the remainder dropped. In the second, -1 / 2 and -1 / 3
    // must both give 0; rounding down would give -1. The empty rectangle lands at 480 / 3 = 160
    // and 640 / 2 = 320.
    const Row rows[] = {
        {{20, 30, 144, 330}, {118, 170, 242, 470}},   // 300 x 124 on 640 x 480
        {{0, 0, 481, 641}, {0, 0, 481, 641}},          // larger than the screen: toward zero
        {{5, 5, 5, 5}, {160, 320, 160, 320}},
    };
    for (const Row& row : rows) {
        CoordRect rect = row.rect;
        PlaceRectOnScreen(&rect);
        EXPECT_TRUE(RectsEqual(rect, row.placed)) << rect.top << " " << rect.left;
    }
}

TEST_F(Alerts, AnAlertIsCentredShownRunOnceAndDestroyed) {
    SetParameterTexts(Pascal("Hello"), nullptr, nullptr, nullptr);
    // Its OK button, once centred at 170, 118.
    Click(170 + 255, 118 + 100, 100);
    struct Seen {
        bool isShown = false;
        POINT origin{0, 0};
        uint8_t ring = 0;
        int16_t items = 0;
    };
    // Static, so that the filter below can reach it without a capture. It outlives the test body,
    // hence the reset before use.
    static Seen seen;
    seen = Seen{};
    // Answering false leaves the event to the alert's own handling. The state is sampled on a null
    // event, when the alert has nothing else to serve, and no longer once the alert has been seen
    // visible.
    auto watch = [](DialogWindow* alert, QueuedEvent* event, int16_t*) {
        if (event->type != kNullEvent || seen.isShown) return false;
        seen.isShown = alert->window.visible != 0 && IsWindowVisible(alert->window.frameWindow);
        ClientToScreen(alert->window.frameWindow, &seen.origin);
        seen.ring = DefaultItemRingFlag();
        seen.items = CountDialogItems(alert->items);
        return false;
    };
    // The answer is the number of the item that ended the alert, here the OK button the queued
    // click lands on.
    EXPECT_EQ(RunAlert(220, kStopAlertKind, watch), 1);
    EXPECT_TRUE(seen.isShown);
    EXPECT_EQ(seen.origin.x, 170);
    EXPECT_EQ(seen.origin.y, 118);
    // The ring flag is 1 only while the alert runs; the check after it has gone expects 0 again.
    EXPECT_EQ(seen.ring, 1);
    EXPECT_EQ(seen.items, 3);  // and its stop icon
    EXPECT_EQ(TopModalDialog(), nullptr);
    EXPECT_EQ(DefaultItemRingFlag(), 0);
    // The template keeps the centred rectangle.
    const auto* bytes = static_cast<const uint8_t*>(HandleData(GetResourceAny(kAlertType, 220)));
    // The template starts with its rectangle as big-endian 16-bit words, top before left, so
    // offset 2 holds the left edge. Centring writes into the loaded resource, and later users of
    // that resource see the moved rectangle.
    EXPECT_EQ(ReadBe16(bytes + 2), 170);
    EXPECT_EQ(RunAlert(299, kStopAlertKind, nullptr), 0);
}

TEST_F(Alerts, TheErrorAlertTakesItsTextsFromStringListTwo) {
    // All four parameters start non-empty, so that a text that was cleared can be told from one
    // that was left alone.
    SetParameterTexts(Pascal("a"), Pascal("b"), Pascal("c"), Pascal("d"));
    Key(VK_RETURN, 100);
    // An index above 0 picks that string of the list, 0 empties the parameter and -1 leaves it as
    // it was. That is why the third still reads "c" afterwards.
    ShowErrorAlertStrings(3, 0, -1, 0);
    EXPECT_EQ(Parameter(0), "third item");
    EXPECT_EQ(Parameter(1), "");
    EXPECT_EQ(Parameter(2), "c");
    EXPECT_EQ(Parameter(3), "");
    EXPECT_EQ(TopModalDialog(), nullptr);
    Key(VK_RETURN, 100);
    ShowErrorAlertText(Pascal("plain"));
    EXPECT_EQ(Parameter(0), "plain");
    // This was "c" until now, so a single text also clears what earlier alerts left in the other
    // parameters.
    EXPECT_EQ(Parameter(2), "");
    ShowLargeErrorAlert(Pascal("big"), nullptr, Pascal("x"), nullptr);
    EXPECT_EQ(Parameter(0), "big");
    EXPECT_EQ(Parameter(1), "");
    EXPECT_EQ(Parameter(2), "x");
}

TEST_F(Alerts, TheFirstAtSignBecomesTheCaptionWhenTheResultFits) {
    struct Row {
        std::string text;
        std::string shown;
        bool isReplaced;
    };
    // Only the first at sign is replaced. In the last row 250 + 6 characters and the terminator
    // need 257 bytes, one more than the buffer has. The answer is then false, yet the text is cut
    // at the at sign, so false does not mean the text is unchanged.
    const Row rows[] = {
        {"By @ and @", "By Tester and @", true},
        {"none", "none", false},
        {"\x83\x40@", "\x83\x40Tester", true},  // 0x40 as a second byte is no at sign
        {std::string(250, 'x') + "@", std::string(250, 'x'), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.size());
        // The zero fill supplies the terminator that memcpy does not copy; the longest row has 251
        // characters.
        char text[256] = {};
        std::memcpy(text, row.text.data(), row.text.size());
        EXPECT_EQ(ReplaceAtSign(text, "Tester"), row.isReplaced);
        EXPECT_EQ(std::string(text), row.shown);
    }
}

TEST_F(Alerts, AWarningOfTheStringTableIsAMessageBoxCaptionedWithTheProductName) {
    std::optional<std::pair<std::string, std::string>> shown;
    // WarnByStringId returns only after the box has closed, so the look at the box and the key
    // that closes it must be set up beforehand.
    Then([&] {
        shown = MessageBoxShown();
        Key(VK_RETURN);
    });
    EXPECT_EQ(WarnByStringId(200), IDOK);
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->first, "Tester");
    EXPECT_EQ(shown->second, "Said by Tester, once");
    // A string that does not load shows nothing.
    EXPECT_EQ(WarnByStringId(4321), 0);
}

TEST_F(Alerts, ACardAreaPastTheLargestIsRefusedAndWarnedUnlessQuiet) {
    struct Row {
        int32_t area;
        bool isQuiet;
        bool isAccepted;
        bool isWarned;
    };
    // The limit is inclusive: 960 * 960 = 921600 is accepted and 921601 refused. Quiet suppresses
    // the box only and changes nothing about which areas are accepted.
    const Row rows[] = {{0, false, true, false},           {960 * 960, false, true, false},
                        {960 * 960 + 1, false, false, true}, {2000000, false, false, true},
                        {960 * 960 + 1, true, false, false}, {960 * 960, true, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.area);
        SetCardSizeWarningQuiet(row.isQuiet);
        std::optional<std::pair<std::string, std::string>> shown;
        if (row.isWarned) {
            Then([&] {
                shown = MessageBoxShown();
                Key(VK_RETURN);
            });
        }
        EXPECT_EQ(CheckCardArea(row.area), row.isAccepted);
        ASSERT_EQ(shown.has_value(), row.isWarned);
        if (shown.has_value()) {
            EXPECT_EQ(shown->first, "Tester");
            EXPECT_EQ(shown->second, "\x8d\xc5\x91\xe5\xb6\xb0\xc4\xde \xbb\xb2\xbd\xde\x82\xc9\x92\x42\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81\x42");
        }
    }
    // The setting outlives the loop, and the last row leaves it quiet.
    SetCardSizeWarningQuiet(false);
}

TEST_F(Alerts, NumbersTypedAreRepairedAndLimited) {
    DialogWindow* dialog = OpenDialogFromTemplate(230, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    struct Row {
        const char* typed;
        int16_t minimum, maximum, fallback;
        int16_t number;
        const char* shown;
    };
    // Characters that are no digits are dropped, and a minus counts only in front, so "4-2" reads
    // 42. "0" is below 1 and becomes the fallback 12; "-5" has a fallback of 300, itself outside 1
    // to 255, and becomes the minimum. "99999" does not fit 16 bits but still ends at the maximum
    // instead of wrapping.
    const Row rows[] = {
        {"12a4", 1, 255, 12, 124, "124"},
        {"0", 1, 255, 12, 12, "12"},
        {"-5", 1, 255, 300, 1, "1"},
        {"99999", 1, 255, 0, 255, "255"},
        {"-3", -10, 10, 0, -3, "-3"},
        {"4-2", 0, 100, 0, 42, "42"},
        {"77", 0, 100, 0, 77, "77"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        WriteDialogItemText(dialog, 1, Pascal(row.typed));
        EXPECT_EQ(ReadNumberItem(dialog, 1, row.minimum, row.maximum, row.fallback), row.number);
        // The repaired number is also written back, so the item shows what the caller received.
        EXPECT_EQ(ItemText(dialog, 1), row.shown);
    }
}

TEST_F(Alerts, ANumberIsCheckedOnlyWhenItIsAllDigits) {
    DialogWindow* dialog = OpenDialogFromTemplate(230, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    struct Row {
        const char* typed;
        bool isNumber;
        int16_t number;
    };
    // Unlike ReadNumberItem, nothing is repaired here: one stray character, a space after the
    // minus or an empty text makes the answer false. A number outside 0 to 100 still counts as one
    // and is brought to the nearer limit.
    const Row rows[] = {{"42", true, 42}, {"-7", true, 0}, {"500", true, 100}, {"4a", false, 0}, {"", false, 0},
                        {"- 1", false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        WriteDialogItemText(dialog, 1, Pascal(row.typed));
        // Lies outside the limits, so a number that was never stored cannot pass for a result.
        int16_t number = -99;
        EXPECT_EQ(CheckNumberItem(dialog, 1, &number, 0, 100), row.isNumber);
        if (row.isNumber) {
            EXPECT_EQ(number, row.number);
        }
    }
}

TEST_F(Alerts, WritingATextFillsItsValueMarkerOrReplacesTheWholeText) {
    DialogWindow* dialog = OpenDialogFromTemplate(231, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    WriteDialogItemText(dialog, 2, Pascal("Size: ^9 pt"));
    // The number takes the place of "^9" and the text around it stays. The marker is used up by
    // this, so the next write replaces the whole text.
    WriteNumberItem(dialog, 2, -12);
    EXPECT_EQ(ItemText(dialog, 2), "Size: -12 pt");
    WriteDialogItemText(dialog, 2, Pascal("new"));
    EXPECT_EQ(ItemText(dialog, 2), "new");
    // A caret with no digit after it is no marker, even as the last character.
    WriteDialogItemText(dialog, 2, Pascal("ends ^"));
    WriteDialogItemText(dialog, 2, Pascal("whole"));
    EXPECT_EQ(ItemText(dialog, 2), "whole");
}

TEST_F(Alerts, ControlValuesChangeWithinTheirLimitsAndAnswerTheChange) {
    DialogWindow* dialog = OpenDialogFromTemplate(231, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    auto box = reinterpret_cast<Handle>(DialogItemHandle(dialog, 4));
    // The widest 16-bit limits let the sums pass the range of the type: 32760 + 10 stops at 32767,
    // a change of 7, and -32760 - 20 stops at -32768, a change of -8.
    SetWindowControlMaximum(box, 32767);
    SetWindowControlMinimum(box, -32768);
    SetWindowControlValue(box, 32760);
    EXPECT_EQ(AddToControlValue(box, 10), 7);
    EXPECT_EQ(ControlValueOf(box), 32767);
    SetWindowControlValue(box, -32760);
    EXPECT_EQ(AddToControlValue(box, -20), -8);
    SetWindowControlMaximum(box, 1);
    SetWindowControlMinimum(box, 0);
    EXPECT_EQ(SetControlValueClamped(box, 5), 1);
    // ToggleControl answers the new value, 0, where the change would be -1. CheckControl and
    // UncheckControl answer the change, 1 and -1.
    EXPECT_EQ(ToggleControl(box), 0);
    EXPECT_EQ(CheckControl(box), 1);
    EXPECT_EQ(UncheckControl(box), -1);
    EXPECT_EQ(SetControlValueClamped(nullptr, 5), 0);
    EXPECT_EQ(AddToControlValue(nullptr, 5), 0);
    // Items that hold no control have no value.
    EXPECT_EQ(DialogItemValue(dialog, 2), 0);
    SetDialogItemValue(dialog, 2, 1);
    SetDialogItemValue(dialog, 4, 1);
    EXPECT_EQ(DialogItemValue(dialog, 4), 1);
}

TEST_F(Alerts, ABoundCheckBoxOnlyShowsItsFlagWhenItWasNotTheItemHit) {
    DialogWindow* dialog = OpenDialogFromTemplate(231, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    uint8_t flag = 1;
    // No item has been hit here, so the variable is the source: the control follows it and the
    // variable keeps its value.
    UpdateCheckBoxItem(dialog, 4, &flag);
    EXPECT_EQ(flag, 1);
    EXPECT_EQ(DialogItemValue(dialog, 4), 1);
    flag = 0;
    UpdateCheckBoxItem(dialog, 4, &flag);
    EXPECT_EQ(DialogItemValue(dialog, 4), 0);
    uint8_t choice = 3;
    // The button is on because the choice equals its own value, 3.
    UpdateRadioButtonItem(dialog, 4, 3, &choice);
    EXPECT_EQ(DialogItemValue(dialog, 4), 1);
    EXPECT_EQ(choice, 3);
}

TEST_F(Alerts, DisablingAnItemSetsItsBitAndMakesItsControlInactive) {
    DialogWindow* dialog = OpenDialogFromTemplate(231, nullptr, kFrontOfList);
    ASSERT_NE(dialog, nullptr);
    SetDialogItemDisabled(dialog, 3, true);
    // The header is a copy and has to be read again after each change. The control pointer leads
    // to the live record, so its hilite shows the change without another read.
    DialogItem header{};
    ReadDialogItem(dialog->items, 3, &header);
    EXPECT_EQ(header.type, kItemDisabled | kItemPushButton);
    auto* control = static_cast<WindowControl*>(HandleData(reinterpret_cast<Handle>(header.handle)));
    EXPECT_EQ(control->hilite, kHiliteInactive);
    SetDialogItemDisabled(dialog, 3, false);
    ReadDialogItem(dialog->items, 3, &header);
    EXPECT_EQ(header.type, kItemPushButton);
    EXPECT_EQ(control->hilite, 0);
    SetDialogItemTitle(dialog, 3, Pascal("Went"));
    EXPECT_EQ(PascalText(control->title), "Went");
}

}  // namespace
}  // namespace dialogs_test
