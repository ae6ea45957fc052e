// tests/plugins/button_object_test.cpp: the button library QRVBTN_P as the
// player loads it: its class, a new button, its accessors, its four
// properties through the host's adapters, mouse tracking and the script
// messages it sends, its stored bytes and the upgrade of old styles, its
// draw rectangle and opaque part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "core/services/script_services.h"
#include "core/services/script_value.h"
#include "host/plugin_classes.h"
#include "plugin_host_fixture.h"
#include "tests/plugins/held_values.h"
#include "plugins/cardobjects/qrvbtn_p/button_object.h"
#include "script/script.h"
#include "shell/views/views.h"
#include "stack/parts.h"

namespace qrvbtn {
// Found by argument-dependent lookup: the EXPECT_EQ templates live in gtest's own namespace, so
// both operators have to sit beside ButtonRect in qrvbtn and not in the unnamed namespace below.
bool operator==(const ButtonRect& a, const ButtonRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
// Prints top, left, bottom, right, the same order as the braces in the tests, so a failure message
// can be compared with the expected value directly. Without it gtest would print the raw bytes.
std::ostream& operator<<(std::ostream& out, const ButtonRect& r) {
    return out << "{" << r.top << "," << r.left << "," << r.bottom << "," << r.right << "}";
}
}  // namespace qrvbtn

namespace {

using Bytes = HeldValues::Bytes;
using qrvbtn::ButtonFields;
using qrvbtn::ButtonRect;

constexpr uint32_t kButton = FourCharCode("+BUT");

intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
// Takes a string whose first byte is its length: "\006button" gives the six characters after that
// byte. No terminating zero is needed or looked for.
std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

std::vector<std::string> gMessages;
// Takes the place of the host's sender of script messages: it notes the name and answers 1, so no
// handler runs and a test can compare the whole sequence of names.
intptr_t NoteScriptMessage(intptr_t, intptr_t name, intptr_t) {
    gMessages.push_back(Text(reinterpret_cast<const uint8_t*>(name)));
    return 1;
}
int gPosts = 0;
// The entry that CountPost replaced, filled in by SetUp. CountPost calls through it, so it has to
// be set before a change is posted.
HostSlot gHostPost = nullptr;
// Counts the call and then passes it on, so the host still does its own work and the tests see a
// real post as well as the number.
intptr_t CountPost(intptr_t object) {
    ++gPosts;
    return reinterpret_cast<intptr_t (*)(intptr_t)>(gHostPost)(object);
}
// 'ICON' resources by name, as the stand-in resource chain holds them.
uint32_t gAskedType = 0;
// Knows a single name, "Arrow", with the id 1234. For another name it answers 0 and leaves the out
// value untouched, which the icon test relies on. The type is noted before the name is checked, so
// a failed search records it too.
intptr_t FindIconNamed(intptr_t type, intptr_t name, intptr_t out) {
    gAskedType = static_cast<uint32_t>(type);
    if (Text(reinterpret_cast<const uint8_t*>(name)) != "Arrow") return 0;
    *reinterpret_cast<int16_t*>(out) = 1234;
    return 1;
}

// Fixture for one host with the button library installed. Script messages and change posts go
// through the recorders above, the buttons made are kept for disposal, and properties are set and
// read through the same messages the host sends.
class ButtonObject : public PluginHost, protected HeldValues {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        InstallScriptEngine();
        InitScriptTables();
        RegisterBuiltins();
        gMessages.clear();
        gPosts = 0;
        Replace(kHostSendScriptMessage, NoteScriptMessage);
        gHostPost = Replace(kHostPostAllChanges, CountPost);
        // The named-resource search sits in a suite and not in the main table, so the slot is
        // taken by reference, saved and overwritten by hand, and TearDown has to put it back by
        // hand too.
        HostSlot& find = SuiteEntries(HostSuite(Table(), kHostMiscSuite))[SuiteEntryIndex(kMiscFindNamedResource)];
        savedFind_ = find;
        find = reinterpret_cast<HostSlot>(FindIconNamed);
        PluginHost::InstallShipped({"QRVBTN_P"});
        ASSERT_NE(LookUpClass(kButton), nullptr);
    }
    // The buttons go first, while the host and the library's class are still there to handle
    // msgDispose. The suite slot is restored before the base class takes the host down.
    void TearDown() override {
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        ReleaseHeld();
        SuiteEntries(HostSuite(Table(), kHostMiscSuite))[SuiteEntryIndex(kMiscFindNamedResource)] = savedFind_;
        PluginHost::TearDown();
    }

    // A button that was made is remembered for TearDown, so a test must not dispose of it itself.
    // A null answer is passed on without being recorded.
    ObjectHandle NewButton() {
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kButton, msgNew));
        if (object != nullptr) made_.push_back(object);
        return object;
    }
    // Gives direct access to the button's own fields. Writing through it skips the setters, so
    // nothing is compared, posted or redrawn; the tests use this to set up states that a setter
    // would refuse or react to.
    static ButtonFields& Fields(ObjectHandle object) { return *qrvbtn::FieldsOf(U(object)); }
    // The button's class data follows the part of the class record that belongs to the card
    // object, so it starts kHostCardObjectClassPartSize bytes into the record.
    static const qrvbtn::ButtonClassData& ClassData() {
        return *reinterpret_cast<const qrvbtn::ButtonClassData*>(reinterpret_cast<uint8_t*>(LookUpClass(kButton)) +
                                                                 kHostCardObjectClassPartSize);
    }
    // The rectangle starts as all -1, so a selector that writes nothing gives a result that no
    // expected rectangle matches.
    static ButtonRect Rect(ObjectHandle object, Selector selector = msgGetRect) {
        ButtonRect rect{-1, -1, -1, -1};
        ::Send(object, selector, &rect);
        return rect;
    }

    // Turns a kProp number into the atom that the property messages carry. The atoms are read from
    // the class data on each call because they are assigned when the library is installed.
    static intptr_t Atom(int property) { return ClassData().propertyAtoms[property]; }
    // The code raised, 0 for none.
    static int16_t Set(ObjectHandle button, int property, ScriptValue* value, intptr_t index = -1) {
        // RunProtected turns a raised failure into its code, so a test can compare the code
        // instead of being unwound. The default index of -1 stands for no index; 0 already counts
        // as one.
        return RunProtected([&] { ::Send(button, msgSetProperty, Atom(property), value, index); });
    }
    // The answer as text, or "raised N".
    static std::string Get(ObjectHandle button, int property, intptr_t index = -1) {
        // The getter leaves its answer in the shared accumulator. Filling that with an unlikely
        // number first keeps an answer left by an earlier call from passing for a new one.
        SetValueInteger(-12345, GetAccumulatorValue(), true);
        const int16_t code = RunProtected([&] { ::Send(button, msgGetProperty, Atom(property), index); });
        if (code != 0) return "raised " + std::to_string(code);
        // The handle starts empty and is filled with the value's text. The length is taken from
        // the handle's size, and the handle is freed here once the characters are copied.
        Handle text = AllocateHandle(0);
        GetValueTextInto(GetAccumulatorValue(), text);
        std::string out(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        FreeHandle(text);
        return out;
    }

    std::vector<ObjectHandle> made_;
    HostSlot savedFind_ = nullptr;
};

TEST_F(ButtonObject, InstallMakesTheButtonClassWithItsNamesNumberAndProperties) {
    ClassRecord* button = LookUpClass(kButton);
    EXPECT_EQ(button->superclassCode, FourCharCode("COBJ"));
    ClassRecord* found = nullptr;
    // The lookup answers a position, so 0 is a hit and a negative number is a miss. The record
    // found must be the very one that the class code leads to.
    EXPECT_GE(KindTableFind(PluginClassTable(), reinterpret_cast<const uint8_t*>("\006button"), &found), 0);
    EXPECT_EQ(found, button);
    EXPECT_TRUE(IsClassName(reinterpret_cast<const uint8_t*>("\003btn")));
    EXPECT_EQ(SendToClassId(kButton, msgGetClassNumber), 2502);
    // The order matters: names[k] is compared with propertyAtoms[k], so the list has to follow the
    // kProp numbers.
    const char* names[] = {"autohilite", "icon", "showname", "style"};
    for (int k = 0; k < qrvbtn::kPropertyCount; ++k) {
        uint8_t name[256] = {0};
        ASSERT_TRUE(GetPropertyName(ClassData().propertyAtoms[k], name, true)) << names[k];
        EXPECT_EQ(Text(name), names[k]);
    }
    EXPECT_EQ(ClassData().pressedState, 0);
}

TEST_F(ButtonObject, ANewButtonIsANativeHundredByTwentyTwoButtonShowingItsName) {
    ObjectHandle button = NewButton();
    ASSERT_NE(button, nullptr);
    // Read as top, left, bottom, right, this is 22 high and 100 wide.
    EXPECT_EQ(Rect(button), (ButtonRect{0, 0, 22, 100}));
    const ButtonFields& f = Fields(button);
    EXPECT_EQ(f.foreColor, 255);
    EXPECT_EQ(f.backColor, 0);
    EXPECT_EQ(f.showName, 1);
    EXPECT_EQ(f.stateFlags, 0);
    EXPECT_EQ(f.autoHilite, 1);
    EXPECT_EQ(f.icon, 0);
    EXPECT_EQ(f.style, qrvbtn::kNative);
    EXPECT_EQ(f.textAlign, 1);
    EXPECT_EQ(f.textFont, 0);
    // The expected size is asked of the host and not written as a number, so the check holds
    // whatever default the host is set to.
    EXPECT_EQ(f.textSize, PluginSuiteCall(Root(), kHostPlgrSuite, kPlgrDefaultTextSize, 0));
    EXPECT_EQ(f.textStyle, 0);
    EXPECT_EQ(f.textHeight, 16);
    EXPECT_EQ(Get(button, qrvbtn::kPropStyle), "native");
    EXPECT_EQ(Get(button, qrvbtn::kPropShowName), "true");
    EXPECT_EQ(Get(button, qrvbtn::kPropAutoHilite), "true");
}

// Each plain setter: the same value changes nothing and posts nothing; a
// new one is stored (a byte field keeps the low byte) and posted once; the
// getter widens the field, sign-extending the signed ones.
TEST_F(ButtonObject, PlainSettersStoreOnlyChangesAndGettersWidenTheField) {
    // The value is what is sent and the answer is what comes back. 0x1FE comes back as 0xFE
    // because a colour is one byte; -300 and -1 come back negative, which shows that the icon and
    // the alignment are widened with their sign.
    const struct {
        Selector set, get;
        intptr_t value, answer;
    } rows[] = {
        {msgSetForeColor, msgGetForeColor, 0x1FE, 0xFE},
        {msgSetBackColor, msgGetBackColor, 7, 7},
        {msgSetAutoHilite, msgGetAutoHilite, 0, 0},
        {msgSetShowName, msgGetShowName, 0, 0},
        {msgSetIcon, msgGetIcon, -300, -300},
        {msgSetTextAlign, msgGetTextAlign, -1, -1},
        {msgSetTextFont, msgGetTextFont, 3, 3},
        {msgSetTextHeight, msgGetTextHeight, 40, 40},
        {msgSetTextStyle, msgGetTextStyle, 5, 5},
    };
    ObjectHandle button = NewButton();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // The current value is read through the getter and sent straight back, so the first set is
        // a repeat whatever the default is. The count is cleared in between, which lets the two
        // checks below tell no post from one post.
        const intptr_t before = ::Send(button, row.get);
        gPosts = 0;
        ::Send(button, row.set, before);
        EXPECT_EQ(gPosts, 0);
        ::Send(button, row.set, row.value);
        EXPECT_EQ(gPosts, 1);
        EXPECT_EQ(::Send(button, row.get), row.answer);
    }
}

// Both states are bits of stateFlags, and the disabled bit has the opposite sense: msgSetEnable
// with 0 sets it and with 1 clears it. Each setter must change its own bit and leave the other
// alone.
TEST_F(ButtonObject, HiliteAndEnableKeepEachOtherAndChangeOnlyOnADifference) {
    ObjectHandle button = NewButton();
    ::Send(button, msgSetHilite, 1);
    ::Send(button, msgSetEnable, 0);
    EXPECT_EQ(Fields(button).stateFlags, qrvbtn::kHiliteBit | qrvbtn::kDisabledBit);
    EXPECT_EQ(::Send(button, msgGetHilite), 1);
    EXPECT_EQ(::Send(button, msgGetEnable), 0);
    gPosts = 0;
    ::Send(button, msgSetEnable, 0);
    ::Send(button, msgSetHilite, 1);
    EXPECT_EQ(gPosts, 0);
    ::Send(button, msgSetEnable, 1);
    EXPECT_EQ(Fields(button).stateFlags, qrvbtn::kHiliteBit);
    ::Send(button, msgSetHilite, 0);
    EXPECT_EQ(Fields(button).stateFlags, 0);
    // Counted since the reset above: the two repeated sets post nothing, then enabling and
    // unhiliting post once each.
    EXPECT_EQ(gPosts, 2);
}

TEST_F(ButtonObject, TextSizeOutsideItsRangeIsIgnoredAndASizeSetsTheLineHeight) {
    ObjectHandle button = NewButton();
    Fields(button).textSize = 12;
    Fields(button).textHeight = 16;
    // These lie on both sides of the range: 0 and -4 below it, 256 just past its upper end and 300
    // further out. Each must leave the line height alone as well as the size.
    for (intptr_t size : {0, 256, 300, -4}) {
        ::Send(button, msgSetTextSize, size);
        EXPECT_EQ(Fields(button).textSize, 12) << size;
        EXPECT_EQ(Fields(button).textHeight, 16) << size;
    }
    EXPECT_EQ(gPosts, 0);
    // Asked of the host, so the expected height follows the host's font measurements and is not
    // tied to one machine's fonts.
    const intptr_t lineHeight = PluginSuiteCall(Root(), kHostPlgrSuite, kPlgrFontLineHeight, 0, 0, 24);
    ::Send(button, msgSetTextSize, 24);
    EXPECT_EQ(Fields(button).textSize, 24);
    EXPECT_EQ(Fields(button).textHeight, lineHeight);
    // The same size again recomputes a line height set apart.
    ::Send(button, msgSetTextHeight, 50);
    ::Send(button, msgSetTextSize, 24);
    EXPECT_EQ(Fields(button).textHeight, lineHeight);
    // Unless it already is the proportional one.
    Fields(button).textHeight = 32;
    gPosts = 0;
    ::Send(button, msgSetTextSize, 24);
    // 32 is four thirds of 24, the same ratio as the 16 for size 12 at the top of this test. With
    // that height in place, repeating the size neither recomputes nor posts.
    EXPECT_EQ(Fields(button).textHeight, 32);
    EXPECT_EQ(gPosts, 0);
}

// The mask says which members of the record are to be used. The line height needs care: setting a
// size sets a height too, so the record's own height has to be applied after the size or it would
// be lost.
TEST_F(ButtonObject, TheTextStyleRecordCarriesFontFaceSizeAlignmentAndAnExplicitLineHeightWins) {
    ObjectHandle button = NewButton();
    qrvbtn::TextStyleRecord record{};
    record.fontNumber = 4;
    record.face = 3;
    record.size = 18;
    record.alignment = -1;
    record.lineHeight = 30;
    ::Send(button, msgSetTextStyleRecord, 0x01 | 0x02 | 0x04 | 0x20 | 0x40, &record);
    EXPECT_EQ(Fields(button).textFont, 4);
    EXPECT_EQ(Fields(button).textStyle, 3);
    EXPECT_EQ(Fields(button).textSize, 18);
    EXPECT_EQ(Fields(button).textAlign, -1);
    // Size 18 arrives in the same message and brings a height of its own; the 30 from the record
    // must be what remains.
    EXPECT_EQ(Fields(button).textHeight, 30);
    // Only the masked fields.
    record.fontNumber = 9;
    record.size = 20;
    ::Send(button, msgSetTextStyleRecord, 0x01, &record);
    EXPECT_EQ(Fields(button).textFont, 9);
    // The record now says 20, but the mask holds 0x01 alone, so the font changes and the size
    // stays at 18.
    EXPECT_EQ(Fields(button).textSize, 18);

    int16_t mask = 0;
    qrvbtn::TextStyleRecord out{};
    ::Send(button, msgGetTextStyleRecord, &mask, &out);
    // 0x27 is 0x01, 0x02, 0x04 and 0x20 together, the mask used for setting without 0x40. The line
    // height is filled in all the same, as the last check shows.
    EXPECT_EQ(mask, 0x27);
    EXPECT_EQ(out.fontNumber, 9);
    EXPECT_EQ(out.face, 3);
    EXPECT_EQ(out.size, 18);
    EXPECT_EQ(out.alignment, -1);
    EXPECT_EQ(out.lineHeight, 30);
}

TEST_F(ButtonObject, StyleNamesAreMatchedWithoutCaseAndReadBackInTheirOwnSpelling) {
    // Several spellings may share a code, but each code has one answer: "shadow" is stored as 2
    // and reads back as "rectangle", and "grey" is stored as 7 and reads back as "gray".
    const struct {
        const char* given;
        int8_t code;
        const char* answer;
    } rows[] = {
        {"transparent", 0, "transparent"},
        {"Opaque", 1, "opaque"},
        {"shadow", 2, "rectangle"},
        {"RECTANGLE", 2, "rectangle"},
        {"checkBox", 5, "checkBox"},
        {"radiobutton", 6, "radioButton"},
        {"grey", 7, "gray"},
        {"gray", 7, "gray"},
        {"native", 8, "native"},
        {"default", 9, "default"},
    };
    ObjectHandle button = NewButton();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        ::Send(button, msgSetStyle, 0);
        // The style was just put back to 0, so a row with the same code as the row before it, such
        // as "RECTANGLE" after "shadow", still has to store its 2 afresh.
        EXPECT_EQ(Set(button, qrvbtn::kPropStyle, TextValue(row.given)), 0);
        EXPECT_EQ(Fields(button).style, row.code);
        EXPECT_EQ(Get(button, qrvbtn::kPropStyle), row.answer);
    }
}

// The property takes names and not numbers: "2" is refused although 2 is the code of a valid
// style. A refused value must leave the new button's native style in place.
TEST_F(ButtonObject, AStyleOutsideTheTableRaises18AndAnOldCodeReadsAsItsNumber) {
    ObjectHandle button = NewButton();
    for (const char* given : {"3", "2", "button", ""}) {
        EXPECT_EQ(Set(button, qrvbtn::kPropStyle, TextValue(given)), 18) << given;
        EXPECT_EQ(Fields(button).style, qrvbtn::kNative) << given;
    }
    uint8_t message[256] = {0};
    PluginCall(Root(), kHostStringFromList, U(message), 99, 18);
    EXPECT_EQ(Text(message),
              "\xBD\xC0\xB2\xD9\x82\xF0\x8E\x77\x92\xE8\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81\x42");
    // Written directly, because the property refuses "3". Such a code can still come from stored
    // data, and the getter then answers its decimal digits.
    Fields(button).style = 3;
    EXPECT_EQ(Get(button, qrvbtn::kPropStyle), "3");
}

TEST_F(ButtonObject, AnyOwnPropertyWithAnIndexRaises11AndChangesNothing) {
    ObjectHandle button = NewButton();
    const struct {
        int property;
        const char* value;
    } rows[] = {
        {qrvbtn::kPropAutoHilite, "false"},
        {qrvbtn::kPropShowName, "false"},
        {qrvbtn::kPropIcon, "7"},
        {qrvbtn::kPropStyle, "opaque"},
    };
    // A copy of the whole block and not a reference, so the comparison at the end covers every
    // byte of the button's own fields, also those that no property reaches.
    const ButtonFields before = Fields(button);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.property);
        // The values are ones the setters would otherwise accept, so the error can come from the
        // index alone. Index 0 is refused just like 3.
        EXPECT_EQ(Set(button, row.property, TextValue(row.value), 0), 11);
        EXPECT_EQ(Set(button, row.property, TextValue(row.value), 3), 11);
        EXPECT_EQ(Get(button, row.property, 1), "raised 11");
    }
    EXPECT_EQ(std::memcmp(&before, &Fields(button), sizeof before), 0);
}

TEST_F(ButtonObject, BooleanPropertiesRefuseAnythingButABooleanWithError10) {
    ObjectHandle button = NewButton();
    EXPECT_EQ(Set(button, qrvbtn::kPropAutoHilite, TextValue("maybe")), 10);
    // A number is not taken for a boolean, so "2" fails like "maybe", and both fields keep the 1
    // of a new button. The "FALSE" below shows that case does not matter.
    EXPECT_EQ(Set(button, qrvbtn::kPropShowName, TextValue("2")), 10);
    EXPECT_EQ(Fields(button).autoHilite, 1);
    EXPECT_EQ(Fields(button).showName, 1);
    EXPECT_EQ(Set(button, qrvbtn::kPropShowName, TextValue("FALSE")), 0);
    EXPECT_EQ(Fields(button).showName, 0);
    EXPECT_EQ(Get(button, qrvbtn::kPropShowName), "false");
}

TEST_F(ButtonObject, AnIconIsANumberTruncatedOrTheIdOfANamedIcon) {
    // The order of the rows matters. "-2.9" gives -2, cut towards zero where rounding down would
    // give -3. "Arrow" is no number, so it is looked up and gives 1234. "Unknown" is not found,
    // raises nothing and leaves the icon as it was, hence 1234 again.
    const struct {
        const char* given;
        int16_t icon;
    } rows[] = {
        {"2.9", 2}, {"-2.9", -2}, {"300", 300}, {"Arrow", 1234}, {"Unknown", 1234}, {"0", 0},
    };
    ObjectHandle button = NewButton();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(Set(button, qrvbtn::kPropIcon, TextValue(row.given)), 0);
        EXPECT_EQ(Fields(button).icon, row.icon);
        EXPECT_EQ(Get(button, qrvbtn::kPropIcon), std::to_string(row.icon));
    }
    EXPECT_EQ(gAskedType, FourCharCode("ICON"));
}

TEST_F(ButtonObject, OtherPropertiesGoToTheCardObject) {
    ObjectHandle button = NewButton();
    // Yields an atom that is not one of the button's four, so the button has to hand the message
    // on to its superclass.
    const int16_t visible = InternObjectPropertyName(reinterpret_cast<const uint8_t*>("\007visible"));
    ASSERT_GE(visible, 0);
    ASSERT_EQ(::Send(button, msgGetVisible), 1);
    const ButtonFields before = Fields(button);
    intptr_t handled = 0;
    EXPECT_EQ(RunProtected([&] { handled = ::Send(button, msgSetProperty, visible, TextValue("false"), -1); }), 0);
    // The superclass's answer must come back through the button: a nonzero result tells the sender
    // that the property was dealt with.
    EXPECT_NE(handled, 0);
    EXPECT_EQ(::Send(button, msgGetVisible), 0);
    EXPECT_EQ(std::memcmp(&before, &Fields(button), sizeof before), 0);
}

// The card's three mouse selectors with the point, and what came of them.
struct Press {
    int8_t style;
    uint8_t autoHilite;
    uint8_t stateFlags;
    std::vector<ButtonRect> path;  // the down point, the still-down points, the up point as {v, h, 0, 0}
    // Passed along with the mouse down: 1 makes the button send "mousedown", 2 makes it send
    // "doubleclick" instead.
    int clicks;
    std::vector<std::string> messages;
    // The hilite bit expected after the mouse up, as 0 or 1.
    int hilite;
};

TEST_F(ButtonObject, MouseTrackingHilitesWhilePressedAndSendsTheScriptMessages) {
    // Rectangles serve as points here, with top as v and left as h. A new button covers 22 by 100
    // from the origin, so {10, 10} is inside and {50, 300} is outside both ways.
    const ButtonRect in{10, 10, 0, 0};
    const ButtonRect out{50, 300, 0, 0};
    const std::vector<std::string> clickInside = {"mousedown", "mousestilldown", "mouseup"};
    const std::vector<std::string> releasedOutside = {"mousedown", "mousestilldown", "mousestilldown"};
    // A path of four points is one down, two still-downs and one up. For {in, in, out, out} that
    // gives "mousedown" and two "mousestilldown"; the up falls outside, so no "mouseup" follows. A
    // still-down is reported even when the pointer is outside.
    const Press rows[] = {
        // A push button released outside: no "mouseup", unhilited.
        {qrvbtn::kNative, 1, 0, {in, in, out, out}, 1, releasedOutside, 0},
        {qrvbtn::kNative, 1, 0, {in, in, in}, 1, clickInside, 0},
        {qrvbtn::kTransparent, 1, 0, {in, in, in}, 2, {"doubleclick", "mousestilldown", "mouseup"}, 0},
        // A check box dragged out keeps its state; released inside toggles.
        {qrvbtn::kCheckBox, 1, 0, {in, in, out, out}, 1, releasedOutside, 0},
        {qrvbtn::kCheckBox, 1, 1, {in, in, out, out}, 1, releasedOutside, 1},
        {qrvbtn::kCheckBox,
         1,
         0,
         {in, out, in, in},
         1,
         {"mousedown", "mousestilldown", "mousestilldown", "mouseup"},
         1},
        {qrvbtn::kRadioButton, 1, 1, {in, in, in}, 1, clickInside, 0},
        // Without autohilite the messages still go and the hilite stays.
        {qrvbtn::kNative, 0, 1, {in, in, in}, 1, clickInside, 1},
        // A disabled button takes the click silently.
        {qrvbtn::kNative, 1, qrvbtn::kDisabledBit, {in, in, in}, 1, {}, 0},
    };
    int row = 0;
    for (const Press& press : rows) {
        SCOPED_TRACE(row++);
        ObjectHandle button = NewButton();
        // The state is written directly, so setting up a row posts nothing and depends on none of
        // the setters.
        Fields(button).style = press.style;
        Fields(button).autoHilite = press.autoHilite;
        Fields(button).stateFlags = press.stateFlags;
        gMessages.clear();
        auto point = [](const ButtonRect& r) { return qrvbtn::ButtonPoint{r.top, r.left}; };
        qrvbtn::ButtonPoint at = point(press.path.front());
        ::Send(button, msgMouseDown, &at, 0, 0, press.clicks);
        // Runs over the points between the first and the last, which are the down and the up.
        // Three points give one still-down, four give two.
        for (size_t k = 1; k + 1 < press.path.size(); ++k) {
            at = point(press.path[k]);
            ::Send(button, msgMouseStillDown, &at, 0, 0);
        }
        at = point(press.path.back());
        ::Send(button, msgMouseUp, &at, 0, 0);
        EXPECT_EQ(gMessages, press.messages);
        // The mask drops the disabled bit, so the row of the disabled button can expect plain 0.
        EXPECT_EQ(Fields(button).stateFlags & qrvbtn::kHiliteBit, press.hilite);
    }
}

TEST_F(ButtonObject, APushButtonIsHilitedOnlyWhileThePointerIsInside) {
    ObjectHandle button = NewButton();
    qrvbtn::ButtonPoint in{5, 5};
    qrvbtn::ButtonPoint out{5, 100};  // the right edge lies outside
    ::Send(button, msgMouseDown, &in, 0, 0, 1);
    EXPECT_EQ(::Send(button, msgGetHilite), 1);
    // The pressed state is kept in the class data and not in the button, so all buttons share it.
    // It is 0 after installation and 1 from the mouse down on.
    EXPECT_EQ(ClassData().pressedState, 1);
    ::Send(button, msgMouseStillDown, &out, 0, 0);
    EXPECT_EQ(::Send(button, msgGetHilite), 0);
    ::Send(button, msgMouseStillDown, &in, 0, 0);
    EXPECT_EQ(::Send(button, msgGetHilite), 1);
}

TEST_F(ButtonObject, TheEighteenBytesRoundTripByteForByteAfterTheCardObjectsBlock) {
    ObjectHandle button = NewButton();
    const Bytes base = ObjectData(button);
    // Guards the subtraction below: with fewer than 18 bytes, end() - 18 would point before the
    // start of the vector.
    ASSERT_GE(base.size(), 18u);
    const Bytes stored = {0x12, 0x34, 0x00, 0x03, 0x00, 0xA5, 0xFF, 0x38, 0xFE,
                          0xFF, 0x01, 0x02, 0x00, 0x09, 0x80, 0x01, 0x00, 0x0D};
    // Keeps the card object's part as the button itself wrote it and replaces just the last 18
    // bytes, so the superclass reads data it knows and the test controls the button's own part.
    Bytes data(base.begin(), base.end() - 18);
    const size_t baseLength = data.size();
    data.insert(data.end(), stored.begin(), stored.end());
    EXPECT_EQ(::Send(button, msgReadObjectData, BlockOf(data), 0), static_cast<intptr_t>(data.size()));
    const ButtonFields& f = Fields(button);
    EXPECT_EQ(f.foreColor, 0x12);
    EXPECT_EQ(f.backColor, 0x34);
    EXPECT_EQ(f.showName, 0);
    EXPECT_EQ(f.stateFlags, 3);
    // This byte is carried along unchanged, so data that holds something there is written back the
    // same.
    EXPECT_EQ(f.reserved, 0xA5);
    EXPECT_EQ(f.icon, -200);
    // -2 is no style in the table, yet the plain read takes it as it stands; checking or mapping
    // it here would break the round trip.
    EXPECT_EQ(f.style, -2);
    EXPECT_EQ(f.textAlign, -1);
    // Comes from the neighbouring bytes 0x01 and 0x02, so the sixteen-bit fields are stored with
    // the high byte first.
    EXPECT_EQ(f.textFont, 0x0102);
    EXPECT_EQ(f.textSize, 9);
    EXPECT_EQ(f.textStyle, static_cast<int16_t>(0x8001));
    EXPECT_EQ(f.textHeight, 13);
    const Bytes again = ObjectData(button);
    ASSERT_EQ(again.size(), data.size());
    EXPECT_EQ(Bytes(again.begin() + static_cast<long>(baseLength), again.end()), stored);
}

TEST_F(ButtonObject, AStoredBlockTooShortForTheButtonLeavesItsFields) {
    ObjectHandle button = NewButton();
    Fields(button).icon = 77;
    Bytes data = ObjectData(button);
    // One byte short. The block still holds the icon 77 in full, so finding 5 afterwards shows
    // that the length is checked before any field is taken, not field by field.
    data.resize(data.size() - 1);
    ::Send(button, msgSetIcon, 5);
    ::Send(button, msgReadObjectData, BlockOf(data), 0);
    EXPECT_EQ(Fields(button).icon, 5);
    EXPECT_EQ(Fields(button).style, qrvbtn::kNative);
}

TEST_F(ButtonObject, UpgradingOldDataTurnsStylesThreeAndFourIntoRectangle) {
    ObjectHandle button = NewButton();
    const Bytes base = ObjectData(button);
    // The button's part is the last 18 bytes and the style is byte 8 of it. A change to the stored
    // layout has to be followed here.
    const size_t styleAt = base.size() - 18 + 8;
    // 3 and 4 both become 2; 0 and 9 stand for the current styles, which the upgrade must leave
    // alone.
    for (const auto& [stored, upgraded] : {std::pair{3, 2}, {4, 2}, {0, 0}, {9, 9}}) {
        Bytes data = base;
        data[styleAt] = static_cast<uint8_t>(stored);
        EXPECT_EQ(::Send(button, msgReadAndUpgradeObjectData, BlockOf(data), 0), static_cast<intptr_t>(data.size()));
        EXPECT_EQ(Fields(button).style, upgraded) << stored;
        // The plain read keeps the old code.
        ::Send(button, msgReadObjectData, BlockOf(data), 0);
        EXPECT_EQ(Fields(button).style, stored);
    }
}

TEST_F(ButtonObject, TheDefaultStylesDrawRectangleIsOnePixelLargerOnEverySide) {
    ObjectHandle button = NewButton();
    ButtonRect bounds{30, 40, 52, 140};
    ::Send(button, msgSetRect, &bounds);
    for (int8_t style = 0; style <= 9; ++style) {
        Fields(button).style = style;
        // One is taken from the top and left and added to the bottom and right: {30, 40, 52, 140}
        // becomes {29, 39, 53, 141}. The loop also covers codes 3 and 4, which old data may hold.
        const ButtonRect expected = style == qrvbtn::kDefault ? ButtonRect{29, 39, 53, 141} : bounds;
        EXPECT_EQ(Rect(button, msgGetDrawRect), expected) << int{style};
    }
}

TEST_F(ButtonObject, OnlyOpaqueAndRectangleButtonsHideWhatLiesBelow) {
    ObjectHandle button = NewButton();
    ButtonRect bounds{30, 40, 52, 140};
    ::Send(button, msgSetRect, &bounds);
    // Overlaps the button in part, so the answer must be the intersection: top and left from the
    // button, 30 and 40, bottom and right from the area, 45 and 100.
    const ButtonRect area{0, 0, 45, 100};
    for (int8_t style = 0; style <= 9; ++style) {
        Fields(button).style = style;
        ButtonRect copy{-1, -1, -1, -1};
        ButtonRect opaque{-1, -1, -1, -1};
        ::Send(button, msgGetOpaqueArea, &area, &copy, &opaque);
        // The message fills two rectangles: the first receives the area as it was given, the
        // second the part of it that the button covers, all zeros for a style that lets the ground
        // show through.
        EXPECT_EQ(copy, area);
        const bool hides = style == qrvbtn::kOpaque || style == qrvbtn::kRectangle;
        EXPECT_EQ(opaque, (hides ? ButtonRect{30, 40, 45, 100} : ButtonRect{0, 0, 0, 0})) << int{style};
    }
}

}  // namespace

namespace {

// The text menus, through stand-ins for the application's menu numbers,
// the protection test, the menu item slot and the MENH entries.
std::vector<std::string> gMenuCalls;
intptr_t gForbidden = 0;
ObjectHandle gApplication = nullptr;
// Gives menus 1 to 4 the numbers 101 to 104, so a recorded number shows which menu was asked for.
QRV_METHOD(StandardMenuNumber) { return 100 + a1; }
// Knows item 20 alone and calls it 10; a request for another item gives -1, which would show up in
// the recorded call.
QRV_METHOD(StandardMenuItem) { return a1 == 20 ? 10 : -1; }
intptr_t StandInApplication() { return reinterpret_cast<intptr_t>(gApplication); }
intptr_t StandInForbidden(intptr_t) { return gForbidden; }
intptr_t NoteItemEnabled(intptr_t menu, intptr_t item, intptr_t enable) {
    gMenuCalls.push_back("enable " + std::to_string(menu) + " " + std::to_string(item) + " " + std::to_string(enable));
    return 0;
}
ObjectHandle gMenuButton = nullptr;
// A suite entry is a bare function and cannot carry data, so the entry's number is built in as a
// template argument. Each entry gets a function of its own and the record tells them apart.
template <int Entry>
intptr_t NoteUpdate(intptr_t object) {
    gMenuCalls.push_back("update " + std::to_string(Entry) +
                         (object == reinterpret_cast<intptr_t>(gMenuButton) ? " button" : " other"));
    return 0;
}
template <int Entry>
intptr_t NoteMenh(intptr_t, intptr_t menu, intptr_t item) {
    gMenuCalls.push_back("menh " + std::to_string(Entry) + " " + std::to_string(menu) + " " + std::to_string(item));
    return 0;
}

// Adds an application object and menu recorders to the button fixture. Each menu call lands in
// gMenuCalls as one line of text, so a test can compare the calls, their arguments and their order
// at once.
class ButtonMenus : public ButtonObject {
protected:
    void SetUp() override {
        ButtonObject::SetUp();
        ClassRecord* app =
            CreateClass(FourCharCode("TAPP"), kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(app, nullptr);
        AddMethod(app, msgGetStandardMenuNumber, StandardMenuNumber);
        AddMethod(app, msgGetStandardMenuItem, StandardMenuItem);
        gApplication = NewObject(FourCharCode("TAPP"));
        gMenuCalls.clear();
        gForbidden = 0;
        Replace(kHostSetMenuItemEnabled, NoteItemEnabled);
        Swap(kHostObutSuite, kObutGetApplicationObject, reinterpret_cast<HostSlot>(StandInApplication));
        Swap(kHostObutSuite, kObutIsModifyForbidden, reinterpret_cast<HostSlot>(StandInForbidden));
        Swap(kHostMenhSuite, kMenhUpdateStyleMenus, reinterpret_cast<HostSlot>(NoteUpdate<kMenhUpdateStyleMenus>));
        Swap(kHostMenhSuite, kMenhUpdateFontMenu, reinterpret_cast<HostSlot>(NoteUpdate<kMenhUpdateFontMenu>));
        Swap(kHostMenhSuite, kMenhUpdateAlignMenu, reinterpret_cast<HostSlot>(NoteUpdate<kMenhUpdateAlignMenu>));
        for (int entry :
             {kMenhDoStyleMenuCommand, kMenhApplyFontMenuItem, kMenhApplyAlignMenuItem, kMenhApplySizeMenuItem}) {
            // A template argument must be a constant, so the loop variable cannot be used as one;
            // the chain picks the function made for each entry.
            HostSlot note =
                entry == kMenhDoStyleMenuCommand   ? reinterpret_cast<HostSlot>(NoteMenh<kMenhDoStyleMenuCommand>)
                : entry == kMenhApplyFontMenuItem  ? reinterpret_cast<HostSlot>(NoteMenh<kMenhApplyFontMenuItem>)
                : entry == kMenhApplyAlignMenuItem ? reinterpret_cast<HostSlot>(NoteMenh<kMenhApplyAlignMenuItem>)
                                                   : reinterpret_cast<HostSlot>(NoteMenh<kMenhApplySizeMenuItem>);
            Swap(kHostMenhSuite, entry, note);
        }
    }
    void TearDown() override {
        // Restored from last to first, so that if one slot were swapped twice the entry saved
        // first, the host's own, would be put back last. This comes before the base TearDown
        // because the suites are reached through the host's table.
        for (auto it = swapped_.rbegin(); it != swapped_.rend(); ++it) {
            SuiteEntries(HostSuite(Table(), it->suite))[SuiteEntryIndex(it->entry)] = it->saved;
        }
        ::Send(gApplication, msgDispose);
        ButtonObject::TearDown();
    }
    // Notes the old entry before overwriting it, which TearDown depends on. The slot is found
    // again from the suite and entry numbers when it is restored.
    void Swap(int suite, int entry, HostSlot standIn) {
        HostSlot& slot = SuiteEntries(HostSuite(Table(), suite))[SuiteEntryIndex(entry)];
        swapped_.push_back({suite, entry, slot});
        slot = standIn;
    }
    struct Swapped {
        int suite, entry;
        HostSlot saved;
    };
    std::vector<Swapped> swapped_;
};

TEST_F(ButtonMenus, SettingUpUpdatesTheTextMenusAndDisablesTheTextColourOnlyWhenTheNameShowsAndMayChange) {
    ObjectHandle button = NewButton();
    gMenuButton = button;
    ::Send(button, msgSetUpMenus);
    const std::vector<std::string> updated = {
        "update " + std::to_string(kMenhUpdateStyleMenus) + " button",
        "enable 101 10 0",
        "update " + std::to_string(kMenhUpdateFontMenu) + " button",
        "update " + std::to_string(kMenhUpdateAlignMenu) + " button",
    };
    EXPECT_EQ(gMenuCalls, updated);
    // Each pair breaks one condition: first modifying is forbidden while the name shows, then it
    // is allowed while the name is hidden. Either is enough to leave all the menus alone.
    for (const auto& [forbidden, showName] : {std::pair{1, 1}, {0, 0}}) {
        gMenuCalls.clear();
        gForbidden = forbidden;
        Fields(button).showName = static_cast<uint8_t>(showName);
        ::Send(button, msgSetUpMenus);
        EXPECT_TRUE(gMenuCalls.empty()) << forbidden << showName;
    }
}

TEST_F(ButtonMenus, MenuCommandsOfTheFourTextMenusGoToTheirEntriesUnlessModifyingIsForbidden) {
    ObjectHandle button = NewButton();
    const struct {
        intptr_t menu;
        int entry;
    } rows[] = {
        {101, kMenhDoStyleMenuCommand},
        {102, kMenhApplyFontMenuItem},
        {103, kMenhApplyAlignMenuItem},
        {104, kMenhApplySizeMenuItem},
    };
    for (const auto& row : rows) {
        gMenuCalls.clear();
        EXPECT_EQ(::Send(button, msgMenuCommand, row.menu, 3), 0);
        EXPECT_EQ(gMenuCalls, (std::vector<std::string>{"menh " + std::to_string(row.entry) + " " +
                                                        std::to_string(row.menu) + " 3"}));
    }
    // Cleared once for two cases, so the check at the end covers both: menu 105, which is none of
    // the four, and menu 101 while modifying is forbidden.
    gMenuCalls.clear();
    ::Send(button, msgMenuCommand, 105, 3);
    gForbidden = 1;
    ::Send(button, msgMenuCommand, 101, 3);
    EXPECT_TRUE(gMenuCalls.empty());
}

}  // namespace

namespace {

std::vector<ButtonRect> gRedrawn;
// Copies the rectangle, because the pointer is good for the length of the message at most and the
// test looks at it afterwards.
QRV_METHOD(NoteRedrawArea) {
    gRedrawn.push_back(*reinterpret_cast<const ButtonRect*>(a1));
    return 0;
}

// The old look's area is redrawn: the default style's reaches one pixel
// further than the others'.
TEST_F(ButtonObject, ChangingTheStyleRedrawsTheOldDrawRectangle) {
    ClassRecord* ownerClass =
        CreateClass(FourCharCode("TRDR"), kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
    ASSERT_NE(ownerClass, nullptr);
    AddMethod(ownerClass, msgRedrawArea, NoteRedrawArea);
    ObjectHandle owner = NewObject(FourCharCode("TRDR"));
    ObjectHandle button = NewButton();
    ButtonRect bounds{30, 40, 52, 140};
    ::Send(button, msgSetRect, &bounds);
    EventHandlerOf(button)->owner = owner;
    // The rows build on each other, since the area redrawn belongs to the style before the change.
    // Going from native to default redraws the plain bounds; going on from default to the check
    // box redraws the area one pixel larger.
    const struct {
        int8_t to;
        ButtonRect redrawn;
    } rows[] = {
        {qrvbtn::kDefault, {30, 40, 52, 140}},
        {qrvbtn::kCheckBox, {29, 39, 53, 141}},
        {qrvbtn::kOpaque, {30, 40, 52, 140}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.to});
        gRedrawn.clear();
        ::Send(button, msgSetStyle, row.to);
        // Looks for the rectangle among all those noted, so further redraws, such as one for the
        // new look, do not fail the test.
        EXPECT_NE(std::find(gRedrawn.begin(), gRedrawn.end(), row.redrawn), gRedrawn.end());
        EXPECT_EQ(Fields(button).style, row.to);
    }
    gRedrawn.clear();
    ::Send(button, msgSetStyle, qrvbtn::kOpaque);
    EXPECT_TRUE(gRedrawn.empty());
    // The button lives until TearDown, but the owner is disposed of here. The link is cut first so
    // that the button is not left pointing at an object that is gone.
    EventHandlerOf(button)->owner = nullptr;
    ::Send(owner, msgDispose);
}

TEST_F(ButtonObject, AnInstallUnderAVersionOneTableIsRefusedWithoutAClass) {
    auto install = reinterpret_cast<int32_t (*)(intptr_t)>(Export("QRVBTN_P", "KLVOINSTALL"));
    ASSERT_NE(install, nullptr);
    // A copy, so that lowering the version does not touch the table the running host and the
    // installed library use.
    HostInterfaceTable table = *Table();
    table.version = 1;
    // Builds the chain of pointers that the install function follows from its argument: handle to
    // block, block to class record, class record to table. Each array has one element and stands
    // for the first field of what it replaces.
    void* classRecord[1] = {&table};
    void* block[1] = {classRecord};
    void* handle[1] = {block};
    // The class count is compared because SetUp has already installed the button class; looking it
    // up by its code would find it whether or not this call made another.
    const int16_t classesBefore = PluginClassCount();
    EXPECT_EQ(install(reinterpret_cast<intptr_t>(handle)), kInstallRefused);
    EXPECT_EQ(PluginClassCount(), classesBefore);
}

}  // namespace
