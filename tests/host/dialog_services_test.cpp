// tests/host/dialog_services_test.cpp: a plug-in's dialog opened, filled,
// read and run through the host table, its controls through suite DGUT,
// and MISC's window and rectangle placing, driven on the virtual clock.
#include <cstring>
#include <string>
#include <vector>

#include "core/sjis/charset.h"
#include "core/system/clipboard.h"
#include "core/libraries/host_services.h"
#include "host/host_services.h"
#include "shell/views/controls.h"
#include "shell/dialogs/dialogs.h"
#include "shell/dialogs/pickers.h"
#include "shell/events/program_entry.h"
#include "tests/shell/dialogs/dialogs_fixture.h"

namespace dialogs_test {
namespace {

using Unit = intptr_t;
using Call1 = Unit (*)(Unit);
using Call2 = Unit (*)(Unit, Unit);
using Call3 = Unit (*)(Unit, Unit, Unit);
using Call4 = Unit (*)(Unit, Unit, Unit, Unit);
using Call9 = Unit (*)(Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit, Unit);

// The table's functions take every argument as a pointer-sized integer, so each address passes
// through this cast.
template <typename P>
Unit U(P* pointer) {
    return reinterpret_cast<Unit>(pointer);
}

// The same template is looked up by its name, "Plug-in", in the resource test below.
constexpr int16_t kPluginDialog = 240;

class HostDialogs : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        MakeFrame();
        InitEventDispatch();
        InitDialogManager();
        InstallHostLayerServices();
        BuildHostInterface();
    }
    // Destroys modal dialogs from the top down until none is left, so a test may end, or stop at a
    // failed assertion, with its dialog still open. This has to come before the base class takes
    // its own state down.
    void TearDown() override {
        while (DialogWindow* top = TopModalDialog()) DestroyDialog(top);
        DialogsTest::TearDown();
    }
    // Reaches a function held directly in the host table. The offset is converted to an array
    // index, and the caller supplies the signature, which is not checked.
    template <typename F>
    static F Slot(int offset) {
        return reinterpret_cast<F>(GetHostInterface()->slots[HostSlotIndex(offset)]);
    }
    // Reaches a function one level deeper: the host table's slot gives a suite, and the offset is
    // looked up inside that suite.
    template <typename F>
    static F Entry(int suiteSlot, int offset) {
        return SuiteService<F>(HostSuite(GetHostInterface(), suiteSlot), offset);
    }
    static DialogWindow* Open() {
        return reinterpret_cast<DialogWindow*>(Slot<Call3>(kHostCreateDialogFromResource)(kPluginDialog, 0, -1));
    }
    static std::string ItemText(DialogWindow* dialog, int16_t item) {
        PascalString text{};
        Slot<Call3>(kHostReadDialogItemText)(U(dialog), item, U(text));
        return PascalText(text);
    }
    // Gives the raw type byte, in which the disabled flag is combined with the kind of item;
    // callers test the flag with a mask and take the kind through KindOfItem.
    static uint8_t ItemType(DialogWindow* dialog, int16_t item) {
        DialogItem header{};
        ReadDialogItem(dialog->items, item, &header);
        return header.type;
    }
};

TEST_F(HostDialogs, ADialogOpensWithTheDefaultRingAndIsRunUntilAnItemIsHit) {
    DialogWindow* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TopModalDialog(), dialog);
    // The handle of a user item holds its drawing procedure, so this shows that opening the dialog
    // has already set the ring on item 3.
    EXPECT_EQ(DialogItemHandle(dialog, 3), reinterpret_cast<intptr_t>(DrawDefaultButtonRing));

    Slot<Call1>(kHostRevealWindow)(U(&dialog->window));
    CoordRect ok{};
    DialogItemRect(dialog, 1, &ok);
    // The middle of the OK button is worked out in the dialog's own coordinates and then turned
    // into a screen point, because the mouse input is given in screen positions.
    const POINT at = ScreenPoint(&dialog->window, static_cast<int16_t>((ok.left + ok.right) / 2),
                                 static_cast<int16_t>((ok.top + ok.bottom) / 2));
    // Queued before the dialog is run, because the run does not return until an item is hit.
    Click(at.x, at.y, 50);
    int16_t hit = -1;
    Slot<Call1>(kHostRunModalDialog)(U(&hit));
    EXPECT_EQ(hit, 1);

    Slot<Call1>(kHostDestroyDialog)(U(dialog));
    EXPECT_EQ(TopModalDialog(), nullptr);
}

TEST_F(HostDialogs, ItemTextsAreWrittenThroughTheMarkerAndReadBack) {
    DialogWindow* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Only the marker inside the item's text is replaced, so "12" comes back with the words around
    // it.
    Slot<Call3>(kHostWriteDialogItemText)(U(dialog), 6, U(static_cast<const uint8_t*>(Pascal("12"))));
    EXPECT_EQ(ItemText(dialog, 6), "Size 12 pt");
    Slot<Call3>(kHostWriteDialogItemText)(U(dialog), 0x10007, U(static_cast<const uint8_t*>(Pascal("New"))));
    EXPECT_EQ(ItemText(dialog, 7), "New") << "the item is the unit's low 16 bits";
}

TEST_F(HostDialogs, ItemsAreEnabledCheckedAndGivenHandles) {
    DialogWindow* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Enabling and disabling change one bit of the type byte; the check box kind beside it must
    // survive both.
    Slot<Call3>(kHostEnableDialogItem)(U(dialog), 2, 0);
    EXPECT_NE(ItemType(dialog, 2) & kItemDisabled, 0);
    Slot<Call3>(kHostEnableDialogItem)(U(dialog), 2, 1);
    EXPECT_EQ(ItemType(dialog, 2) & kItemDisabled, 0);
    EXPECT_EQ(KindOfItem(ItemType(dialog, 2)), kItemCheckBox);

    uint8_t flag = 1;
    // The flag's value is copied into the box: 1 checks it here, and 0 clears it below.
    Slot<Call3>(kHostUpdateCheckBox)(U(dialog), 2, U(&flag));
    EXPECT_EQ(flag, 1) << "the box was not the item hit";
    EXPECT_EQ(Entry<Call2>(kHostDgutSuite, kDgutGetItemValue)(U(dialog), 2), 1);
    flag = 0;
    Slot<Call3>(kHostUpdateCheckBox)(U(dialog), 2, U(&flag));
    EXPECT_EQ(Entry<Call2>(kHostDgutSuite, kDgutGetItemValue)(U(dialog), 2), 0);

    // Both buttons share this one variable. Item 4 stands for the value 1 and item 5 for 2, so
    // with 2 selected the first goes off and the second on.
    uint8_t selected = 2;
    Slot<Call4>(kHostUpdateRadioButton)(U(dialog), 4, 1, U(&selected));
    Slot<Call4>(kHostUpdateRadioButton)(U(dialog), 5, 2, U(&selected));
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(Entry<Call2>(kHostDgutSuite, kDgutGetItemValue)(U(dialog), 4), 0);
    EXPECT_EQ(Entry<Call2>(kHostDgutSuite, kDgutGetItemValue)(U(dialog), 5), 1);

    // The item entries take a dialog and an item number, while the control entries take this
    // handle. Both reach the same control.
    const Unit box = Entry<Call2>(kHostDgutSuite, kDgutGetItemHandle)(U(dialog), 2);
    EXPECT_EQ(box, DialogItemHandle(dialog, 2));
    EXPECT_EQ(Entry<Call1>(kHostDgutSuite, kDgutControlValue)(box), 0);
    // The answer is the change really made, not the one asked for: 0 plus 5 is held to 1, so it is
    // 1.
    EXPECT_EQ(Entry<Call2>(kHostDgutSuite, kDgutAddToControlValue)(box, 5), 1) << "held to the box's maximum";
    EXPECT_EQ(Entry<Call1>(kHostDgutSuite, kDgutControlValue)(box), 1);

    // A lambda converts to a plain function pointer only if it captures nothing, so the counter it
    // uses has to be static.
    static int drawn = 0;
    DialogItemProc draw = [](DialogWindow*, int16_t) { ++drawn; };
    Slot<Call3>(kHostSetDialogItemProc)(U(dialog), 3, reinterpret_cast<Unit>(draw));
    EXPECT_EQ(DialogItemHandle(dialog, 3), reinterpret_cast<intptr_t>(draw));
    EXPECT_EQ(KindOfItem(ItemType(dialog, 3)), kItemUser) << "the type is kept";
}

TEST_F(HostDialogs, AControlIsMadeFoundAtAPointAndItsValueHeldToItsRange) {
    WindowPortRecord* window = MakeClientWindow(CoordRect{100, 100, 200, 300});
    CoordRect rect{10, 10, 26, 150};
    // After the title, 5 is the starting value, 0 and 10 are the limits, and the final 77 is the
    // reference number read back below.
    const Unit control = Entry<Call9>(kHostDgutSuite, kDgutCreateControl)(
        U(window), U(&rect), U(static_cast<const uint8_t*>(Pascal("Bar"))), 1, 5, 0, 10, 16, 77);
    ASSERT_NE(control, 0);
    EXPECT_EQ(ControlReferenceOf(reinterpret_cast<Handle>(control)), 77);
    EXPECT_EQ(Entry<Call1>(kHostDgutSuite, kDgutControlValue)(control), 5);
    // 5 plus 100 is held to 10, a change of 5. Taking 30 from 10 is then held to 0, a change of
    // -10.
    EXPECT_EQ(Entry<Call2>(kHostDgutSuite, kDgutAddToControlValue)(control, 100), 5);
    EXPECT_EQ(Entry<Call1>(kHostDgutSuite, kDgutControlValue)(control), 10);
    EXPECT_EQ(Entry<Call2>(kHostDgutSuite, kDgutAddToControlValue)(control, -30), -10);
    EXPECT_EQ(Entry<Call1>(kHostDgutSuite, kDgutControlValue)(control), 0);

    // Points are given vertical first. 18 lies between the control's top 10 and bottom 26, and 80
    // between its left 10 and right 150. The second point, at 60, is below the control but still
    // in the window.
    CoordPoint inside{18, 80};
    Unit found = 0;
    EXPECT_NE(Entry<Call3>(kHostDgutSuite, kDgutControlAtPoint)(U(&inside), U(window), U(&found)), 0);
    EXPECT_EQ(found, control);
    CoordPoint outside{60, 80};
    // Set to something other than 0 so that the miss can be seen to clear it.
    found = 1;
    EXPECT_EQ(Entry<Call3>(kHostDgutSuite, kDgutControlAtPoint)(U(&outside), U(window), U(&found)), 0);
    EXPECT_EQ(found, 0);
}

TEST_F(HostDialogs, AResourceIsFoundByNameAndARectanglePlacedOnTheScreen) {
    using Misc3 = Unit (*)(Unit, Unit, Unit);
    int16_t id = 0;
    EXPECT_EQ(Entry<Misc3>(kHostMiscSuite, kMiscFindNamedResource)(
                  ResourceType("DLOG"), U(static_cast<const uint8_t*>(Pascal("Plug-in"))), U(&id)),
              1);
    EXPECT_EQ(id, kPluginDialog);
    EXPECT_EQ(Entry<Misc3>(kHostMiscSuite, kMiscFindNamedResource)(
                  ResourceType("DLOG"), U(static_cast<const uint8_t*>(Pascal("None"))), U(&id)),
              0);

    CoordRect screen{};
    GetScreenRect(&screen);
    // The rectangle is 60 high and 100 wide, and placing it keeps that size. It is centred across,
    // with a third of the spare height above it: on a screen of 640 by 480 the left would be 270
    // and the top 140.
    CoordRect rect{5, 7, 65, 107};
    Entry<Call1>(kHostMiscSuite, kMiscPlaceRectOnScreen)(U(&rect));
    EXPECT_EQ(rect.right - rect.left, 100);
    EXPECT_EQ(rect.bottom - rect.top, 60);
    EXPECT_EQ(rect.left, (screen.right - screen.left - 100) / 2);
    EXPECT_EQ(rect.top, (screen.bottom - screen.top - 60) / 3);
}

TEST_F(HostDialogs, TheClipboardTestSeesWhatThePluginPutThereAndThePrintingFlagIsRead) {
    using Misc1 = Unit (*)(Unit);
    auto hasData = Entry<Misc1>(kHostMiscSuite, kMiscClipboardHasData);
    ASSERT_EQ(Slot<Unit (*)()>(kHostClearClipboard)(), 0);
    EXPECT_EQ(hasData(kTextScrap), 0);
    const char text[] = "plug-in";
    // The length comes first and leaves out the closing zero byte: "plug-in" has 7 characters.
    ASSERT_EQ(Slot<Call3>(kHostWriteClipboard)(7, kTextScrap, U(text)), 0);
    EXPECT_EQ(hasData(kTextScrap), 1);
    EXPECT_EQ(hasData(kPictureScrap), 0);
    Slot<Unit (*)()>(kHostClearClipboard)();
    EXPECT_EQ(hasData(kTextScrap), 0);

    using Call0 = Unit (*)();
    SetPrintingCard(true);
    EXPECT_EQ(Slot<Call0>(kHostIsPrinting)(), 1);
    SetPrintingCard(false);
    EXPECT_EQ(Slot<Call0>(kHostIsPrinting)(), 0);
}

TEST_F(HostDialogs, AlertsShowTheMessageOrTheItemsOfStringListTwo) {
    auto parameter = [](int16_t index) {
        PascalString text{};
        GetParameterText(index, text);
        return PascalText(text);
    };
    // The key is queued first because the alert holds the program until it is dismissed. Each
    // alert in this test needs its own Return.
    Key(VK_RETURN, 100);
    Slot<Call1>(kHostAlertMessage)(U(static_cast<const uint8_t*>(Pascal("plain"))));
    EXPECT_EQ(parameter(0), "plain");
    EXPECT_EQ(parameter(1), "");
    EXPECT_EQ(TopModalDialog(), nullptr) << "the alert is gone";

    // Unlike the helpers' own use, an item of 0 or less empties its text.
    SetParameterTexts(Pascal("a"), Pascal("b"), Pascal("c"), Pascal("d"));
    Key(VK_RETURN, 100);
    using Call4 = Unit (*)(Unit, Unit, Unit, Unit);
    // Items 3 and 1 come from the string list. 0xFFFF is -1 as a 16-bit number, so it empties its
    // text just as 0 does.
    Entry<Call4>(kHostMiscSuite, kMiscShowErrorAlert)(3, 0, 0xFFFF, 1);
    EXPECT_EQ(parameter(0), "third item");
    EXPECT_EQ(parameter(1), "");
    EXPECT_EQ(parameter(2), "");
    EXPECT_EQ(parameter(3), "first");

    Key(VK_RETURN, 100);
    EXPECT_EQ(Entry<Call2>(kHostMiscSuite, kMiscShowAlert)(1050, 2), 1);
}

// The picker takes a bare function pointer, which can carry no test object, so the reported
// colours are gathered in this shared list. It outlives each pick and must be cleared before the
// next.
std::vector<int16_t>& PickedColors() {
    static std::vector<int16_t> colors;
    return colors;
}
void LogPickedColor(intptr_t data, int16_t value) {
    // 77 is the value the test hands to the picker, which passes it through to the procedure
    // unchanged.
    EXPECT_EQ(data, 77);
    PickedColors().push_back(value);
}

// The colour picker pops up at the point the plug-in gives, reports each
// colour passed over to its procedure, and answers the one released on.
TEST_F(HostDialogs, TheColourPickerReportsToThePluginsProcedureAndAnswersTheRelease) {
    const CoordPoint at{100, 100};
    // A first copy of the picker's dialog is placed at the same point just to learn where its
    // contents begin on the screen. It is destroyed before the real picker runs, and the mouse
    // positions are counted from that origin.
    DialogWindow* probe = OpenDialogFromTemplate(kColorPickerDialog, nullptr, kFrontOfList);
    ASSERT_NE(probe, nullptr);
    PlaceWindowOnScreen(&probe->window, at.h, at.v, false);
    const POINT origin = ScreenPoint(&probe->window, 0, 0);
    DestroyDialog(probe);
    using Call5 = Unit (*)(Unit, Unit, Unit, Unit, Unit);
    // The host table and the CPDG suite both offer the picker, and both have to behave alike.
    for (auto picker : {Slot<Call5>(kHostPickColor), Entry<Call5>(kHostCpdgSuite, kCpdgPickColor)}) {
        PickedColors().clear();
        // Over the white cell, then the black one beside it.
        Press(origin.x + 50, origin.y + 30, 20);
        Move(origin.x + 50, origin.y + 30, 20);
        Move(origin.x + 80, origin.y + 30, 20);
        Release(origin.x + 80, origin.y + 30, 20);
        // The press, moves and release are already queued, since this call returns only after the
        // release. The pointer ends on black, so the answer is 255, and the first colour reported
        // is white, 0.
        EXPECT_EQ(picker(U(&at), 0, reinterpret_cast<Unit>(&LogPickedColor), 77, kDepthBlackWhite), 255);
        // Asserted rather than expected, because front() and back() must not be called on an empty
        // vector.
        ASSERT_FALSE(PickedColors().empty());
        EXPECT_EQ(PickedColors().front(), 0);
        EXPECT_EQ(PickedColors().back(), 255);
    }
}

// The font list of the program's resources, with the family the plug-in
// names chosen; OK leaves the chosen family in the buffer.
TEST_F(HostDialogs, TheListChoiceAnswersTheChosenFamilyAndLeavesItsName) {
    PascalString path;
    CToPascal((std::string(QRV_BINARY_DIR) + "/tests/objects/PLAYRES.KBX").c_str(), path);
    HINSTANCE program = OpenKbxLibrary(path);
    ASSERT_NE(program, nullptr);
    // The font families are read from the program's resources, so the library is made the program
    // instance before the first one is asked for.
    SetProgramInstance(program);
    int16_t cursor = 0;
    FirstFontFamily(&cursor);
    PascalString first{};
    // The cursor moves on with each call. The second family is the one used, so the OK case cannot
    // pass merely because the list starts on its first entry.
    cursor = NextFontFamily(cursor, first);
    PascalString second{};
    NextFontFamily(cursor, second);
    ASSERT_NE(second[0], 0) << "two families at least";

    // The dialog blocks its caller, so the OK command is arranged beforehand and posted to
    // whichever window is active when this runs.
    Then([] { PostMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
    PascalString name{};
    // A Pascal string keeps its length in the first byte, so the copy takes that many bytes plus
    // one.
    std::memcpy(name, second, second[0] + 1u);
    EXPECT_EQ(Slot<Call1>(kHostRunListChoiceDialog)(U(name)), 1);
    EXPECT_EQ(PascalText(name), PascalText(second));

    Then([] { PostMessage(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); });
    std::memcpy(name, first, first[0] + 1u);
    EXPECT_EQ(Slot<Call1>(kHostRunListChoiceDialog)(U(name)), -1);
    // A null name gives the same answer as Cancel, with no command queued to close a dialog.
    EXPECT_EQ(Slot<Call1>(kHostRunListChoiceDialog)(0), -1);
    // The instance is cleared so that later tests do not go on using this library.
    SetProgramInstance(nullptr);
}

}  // namespace
}  // namespace dialogs_test
