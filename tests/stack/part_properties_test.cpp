/*
 * Reads and writes properties of stacks and parts by message and compares the outcome as text or
 * as an error code. Get and Set turn names and modifiers into atoms and values into Pascal
 * strings, send the message under RunProtected, and hand back what reached the accumulator or the
 * code that was raised. Objects made through the helpers go into owned_, which the fixture
 * disposes of after the test. The redraw test swaps the stack services for fakes and has to put
 * the usual ones back before its fake objects are disposed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/services/stack_services.h"
#include "tests/stack/parts_fixture.h"

namespace {

class PartProperties : public PartTest {
protected:
    // The store is created and closed again first, so the file exists on disk and is not held open
    // when the stack object is made from its name. The stack goes into owned_, so TearDown
    // disposes of it.
    ObjectHandle NewStackFile() {
        RecordStoreHandle store = nullptr;
        EXPECT_EQ(StoreCreate(Dos("HOME.STA").c_str(), &store, nullptr), kNoError);
        EXPECT_EQ(StoreClose(store), kNoError);
        ObjectHandle stack = NewStackObject(Dos("HOME.STA").c_str(), false);
        EXPECT_NE(stack, nullptr);
        owned_.push_back(stack);
        return stack;
    }
    // The property's value, or "error n" when getting it raised n.
    static std::string Get(ObjectHandle part, const char* property, const char* modifier = nullptr,
                           int32_t element = -1) {
        // A marker no property answers, so a get that never sets the accumulator shows up as
        // "(none)" and cannot pass for an empty answer or for the previous one.
        Accumulator() = "(none)";
        int16_t code = RunProtected([&] {
            // Interned atoms count up from 0, so -1 can stand for no modifier, just as it does for
            // no element.
            Send(part, msgGetProperty, Atom(property), modifier != nullptr ? Atom(modifier) : -1, element);
        });
        return code != 0 ? "error " + std::to_string(code) : Accumulator();
    }
    // Answers the raised code, or 0 when the set went through. The value is the bytes of a Pascal
    // string, which the fixture's script services read back as a ScriptValue.
    static int16_t Set(ObjectHandle part, const char* property, const std::string& text, int32_t element = -1) {
        std::vector<uint8_t> value = Pascal(text);
        return RunProtected([&] { Send(part, msgSetProperty, Atom(property), Value(value), element); });
    }
};

TEST_F(PartProperties, TheStackAnswersItsNamesAndReference) {
    ObjectHandle stack = NewStackFile();
    const struct {
        const char* property;
        const char* modifier;
        std::string answer;
    } rows[] = {
        {"name", nullptr, "stack \"HOME.STA\""},
        {"name", "abbr", "stack \"HOME.STA\""},
        {"name", "short", "HOME.STA"},
        {"name", "class", "stack"},
        {"name", "custom", "error 11"},
        {"reference", nullptr, "stack \"HOME.STA\""},
        {"ref", "long", "error 11"},
        {"id", nullptr, std::to_string(HeaderOf(stack)->stackNumber)},
        {"systempalette", nullptr, "WINDOWS"},
        {"cantmodify", nullptr, "false"},
        {"hidemenubar", nullptr, "false"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.property) + " " + (row.modifier != nullptr ? row.modifier : ""));
        EXPECT_EQ(Get(stack, row.property, row.modifier), row.answer);
    }
    // The long name has text that depends on where the test runs, so only its start and its
    // closing file name are compared.
    std::string longName = Get(stack, "name", "long");
    EXPECT_EQ(longName.rfind("stack \"", 0), 0u);
    EXPECT_NE(longName.find("HOME.STA\""), std::string::npos);
    EXPECT_EQ(Get(stack, "freesize", "long"), "error 11");
    EXPECT_EQ(Get(stack, "size", "short"), "error 11");
    // The flag is raised directly in the stack's file reference, to show that cantmodify follows
    // it without the file itself changing.
    StackOf(stack)->fileReference.readOnly = 1;
    EXPECT_EQ(Get(stack, "cantmodify"), "true");
}

TEST_F(PartProperties, SettingStackProperties) {
    ObjectHandle stack = NewStackFile();
    EXPECT_EQ(Set(stack, "systempalette", "macintosh"), 0);
    EXPECT_EQ(StackOf(stack)->colorPlatform, 0);
    EXPECT_EQ(Get(stack, "systempalette"), "MACINTOSH");
    EXPECT_EQ(Set(stack, "systempalette", "amiga"), kScriptErrorBadModifier);
    // The name is a valid one here, so the refusal comes from the element alone.
    EXPECT_EQ(Set(stack, "systempalette", "WINDOWS", 2), kScriptErrorBadModifier);
    EXPECT_EQ(Set(stack, "hidemenubar", "true"), 0);
    EXPECT_EQ(Send(stack, msgGetHideMenuBar), 1);
    EXPECT_EQ(Set(stack, "hidemenubar", "maybe"), kScriptErrorNotBoolean);
    EXPECT_EQ(Set(stack, "id", "3"), kScriptErrorCantSetProperty);
    EXPECT_EQ(Set(stack, "reference", "x"), kScriptErrorCantSetProperty);
    EXPECT_EQ(Send(stack, msgGetModified), 1);
}

namespace {
std::vector<CoordRect> gRedrawn;
// Fills the caller's rectangle through a1. The third number is the bottom and the fourth the right
// edge, which the test checks as 342 and 512.
QRV_METHOD(FakeCardRect) {
    *reinterpret_cast<CoordRect*>(a1) = CoordRect{0, 0, 342, 512};
    return 0;
}
// Stores a copy, because a1 points at a rectangle that belongs to the sender.
QRV_METHOD(FakeWindowUpdate) {
    gRedrawn.push_back(*reinterpret_cast<const CoordRect*>(a1));
    return 0;
}
// Globals, because the service lambdas capture nothing and must still reach the fake objects.
ObjectHandle gFakeCard = nullptr;
ObjectHandle gFakeWindow = nullptr;
}  // namespace

TEST_F(PartProperties, ANewSystemPaletteRedrawsTheCurrentCardInItsWindow) {
    ObjectHandle stack = NewStackFile();
    ClassRecord* card = CreateClass(FourCharCode("TCRD"), kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
    ClassRecord* window = CreateClass(FourCharCode("TWIN"), kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
    ASSERT_TRUE(card != nullptr && window != nullptr);
    AddMethod(card, msgGetRect, FakeCardRect);
    AddMethod(window, msgUpdateWithRect, FakeWindowUpdate);
    gFakeCard = NewObject(FourCharCode("TCRD"));
    gFakeWindow = NewObject(FourCharCode("TWIN"));
    gRedrawn.clear();
    InstallStackServices(StackServices{.currentCard = [] { return gFakeCard; },
                                       .currentCardWindow = [] { return gFakeWindow; }});
    EXPECT_EQ(Set(stack, "systempalette", "macintosh"), 0);
    ASSERT_EQ(gRedrawn.size(), 1u);
    EXPECT_EQ(gRedrawn[0].bottom, 342);
    EXPECT_EQ(gRedrawn[0].right, 512);
    // A refused name changes nothing and redraws nothing.
    EXPECT_EQ(Set(stack, "systempalette", "amiga"), kScriptErrorBadModifier);
    EXPECT_EQ(gRedrawn.size(), 1u);
    // Without a card window there is nothing to redraw in.
    InstallStackServices(StackServices{.currentCardWindow = []() -> ObjectHandle { return nullptr; }});
    EXPECT_EQ(Set(stack, "systempalette", "windows"), 0);
    EXPECT_EQ(gRedrawn.size(), 1u);
    // The usual services return before the fakes are disposed, so no service can hand out a dead
    // object. The fakes are not in owned_, hence the explicit dispose.
    InstallStackClassServices();
    Send(gFakeCard, msgDispose);
    Send(gFakeWindow, msgDispose);
}

TEST_F(PartProperties, TheScriptIsSetAndHiddenByTheUserLevel) {
    ObjectHandle part = NewPart();
    EXPECT_EQ(Set(part, "script", "on mouseUp"), 0);
    ASSERT_NE(PartOf(part)->script, nullptr);
    EXPECT_EQ(Send(PartOf(part)->script, msgGetModified), 1);
    EXPECT_EQ(Send(part, msgGetModified), 1);
    EXPECT_EQ(Get(part, "script"), "on mouseUp");
    EXPECT_EQ(Get(part, "script", "short"), "error 11");
    // Element 0 counts as an element; only -1 means none.
    EXPECT_EQ(Set(part, "script", "x", 0), kScriptErrorBadModifier);

    // Below level 5 a get answers empty text and a set answers 0 without storing anything. Going
    // back to 5 is what reveals that "on other" was dropped.
    SetUserLevel(4);
    EXPECT_EQ(Get(part, "script"), "");
    EXPECT_EQ(Set(part, "script", "on other"), 0);
    SetUserLevel(5);
    EXPECT_EQ(Get(part, "script"), "on mouseUp") << "a refused level leaves the script";
}

TEST_F(PartProperties, UserPropertyNamesAnswerJoinedInNameOrder) {
    ObjectHandle part = NewPart();
    EXPECT_EQ(Get(part, "properties"), "");
    // Added as b, then a, so the expected "a,b" can only come from sorting, not from the order of
    // adding.
    Send(part, msgAddUserProperty, Pascal("b").data(), nullptr);
    Send(part, msgAddUserProperty, Pascal("a").data(), nullptr);
    EXPECT_EQ(Get(part, "properties"), "a,b");
    EXPECT_EQ(Get(part, "properties", "custom"), "a,b");
    EXPECT_EQ(Get(part, "properties", "long"), "error 11");
}

TEST_F(PartProperties, NamesAreSetThroughThePart) {
    ObjectHandle part = NewPart();
    EXPECT_EQ(Set(part, "name", "OK"), 0);
    EXPECT_EQ(Get(part, "name", "short"), "OK");
    // The part was named "OK", so this match also shows that names compare without regard to case.
    EXPECT_TRUE(IsObjectNamed(part, Pascal("ok").data()));
    EXPECT_EQ(Set(part, "name", "x", 1), kScriptErrorBadModifier);
}

}  // namespace
