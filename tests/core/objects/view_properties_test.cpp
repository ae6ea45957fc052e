// tests/core/objects/view_properties_test.cpp: the generic view properties against a
// stand-in script engine whose values are plain records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/services/script_services.h"
#include "core/objects/view_properties.h"
#include "object_fixture.h"

namespace {

// The stand-in engine's value: what the converters read.
struct FakeValue {
    int32_t number;
    CoordPoint point;
    CoordRect rect;
};
// The script value stays opaque to the code under test: only the record's address travels through
// it, and the converters below cast it back. The record must therefore outlive the call it is
// passed to.
const ScriptValue* AsValue(const FakeValue& value) { return reinterpret_cast<const ScriptValue*>(&value); }

// Nothing here empties the list, so a name keeps its id from one test to the next within a run.
std::vector<std::string>& PropertyNames() {
    static std::vector<std::string> names;
    return names;
}

// Finds a Pascal string (length byte, then characters) by a linear, case-sensitive scan and adds
// it when it is new. The id is the position plus one, so 0 is not handed out: the first name gets
// 1, the second 2, and asking for the first again gives 1.
int16_t InternName(const uint8_t* name) {
    std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    auto& names = PropertyNames();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return static_cast<int16_t>(i + 1);
    }
    names.push_back(text);
    return static_cast<int16_t>(names.size());
}

// Builds the Pascal form InternName reads: "left" becomes 4, l, e, f, t. The buffer leaves room
// for 31 characters after the length byte. Sharing InternName's table makes a test's id equal to
// the one the engine hooks return for the same spelling.
int16_t Atom(const char* name) {
    uint8_t text[32];
    text[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(text + 1, name, text[0]);
    return InternName(text);
}

// Each accumulator hook replaces the whole record, so kind tells which hook ran last and the
// fields that hook does not pass fall back to zero.
struct Accumulator {
    std::string kind;
    int32_t number = 0;
    CoordPoint point{0, 0};
    CoordRect rect{0, 0, 0, 0};
} gAccumulator;

std::vector<std::pair<Selector, int32_t>> gAdapterCalls;

// The hooks capture nothing and report through gAccumulator and gAdapterCalls. Both name hooks are
// InternName, so property names and modifier atoms draw on one set of ids.
void InstallFakeEngine() {
    ScriptServices services;
    services.internPropertyName = InternName;
    services.modifierAtom = InternName;
    services.valueToInteger = [](const ScriptValue* v) { return reinterpret_cast<const FakeValue*>(v)->number; };
    services.valueToBoolean = [](const ScriptValue* v) { return reinterpret_cast<const FakeValue*>(v)->number != 0; };
    services.valueToPoint = [](const ScriptValue* v) { return reinterpret_cast<const FakeValue*>(v)->point; };
    services.valueToRect = [](const ScriptValue* v) { return reinterpret_cast<const FakeValue*>(v)->rect; };
    services.setAccumulatorInteger = [](int32_t n) { gAccumulator = Accumulator{"integer", n}; };
    services.setAccumulatorBoolean = [](bool b) { gAccumulator = Accumulator{"boolean", b ? 1 : 0}; };
    services.setAccumulatorPoint = [](CoordPoint p) { gAccumulator = Accumulator{"point", 0, p}; };
    services.setAccumulatorRect = [](const CoordRect& r) { gAccumulator = Accumulator{"rect", 0, {0, 0}, r}; };
    // One adapter serves colour, font, alignment and style. It drops the object handle, so its log
    // shows which selector was asked for but not on which object; a getter call is logged with -1
    // in place of a value.
    ScriptPropertyAdapter adapter{
        [](ObjectHandle, Selector setter, const ScriptValue* v) {
            gAdapterCalls.push_back({setter, reinterpret_cast<const FakeValue*>(v)->number});
        },
        [](ObjectHandle, Selector getter) { gAdapterCalls.push_back({getter, -1}); }};
    services.colorProperty = adapter;
    services.fontProperty = adapter;
    services.textAlignProperty = adapter;
    services.textStyleProperty = adapter;
    InstallScriptServices(services);
}

// A view keeps its rectangle and the last value of each flag setter.
struct ViewObject {
    RootHeader root;
    CoordRect rect;
};

ViewObject* View(void* receiver) { return static_cast<ViewObject*>(static_cast<ObjectHandle>(receiver)->data); }

// The answer goes through a1, the address of the caller's CoordRect, and not through the return
// value.
QRV_METHOD(ViewGetRect) {
    *reinterpret_cast<CoordRect*>(a1) = View(receiver)->rect;
    return 0;
}

QRV_METHOD(ViewSetRect) {
    View(receiver)->rect = *reinterpret_cast<const CoordRect*>(a1);
    return 0;
}

QRV_METHOD(AnswerOne) { return 1; }

bool operator==(const CoordRect& a, const CoordRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Three classes get the same handlers and one object each, so a difference between those objects
// comes from the class and not from a missing method. The fourth object is of the root class, to
// which the fixture adds no handlers.
class ViewProperties : public ObjectRuntime {
protected:
    void SetUp() override {
        // The base set-up runs first, as the classes below are created in its runtime. The logs
        // are globals that outlive a test, so they are emptied here, and the message log again at
        // the end.
        ObjectRuntime::SetUp();
        InstallFakeEngine();
        gAdapterCalls.clear();
        gAccumulator = Accumulator{};
        for (const char* code : {"VIEW", "COBJ", "+BiO"}) {
            // The bitmap class descends from COBJ, and the list names COBJ before it so that the
            // superclass is there when its subclass is created.
            uint32_t superclass = std::strcmp(code, "+BiO") == 0 ? FourCharCode("COBJ") : kRootClassCode;
            uint32_t classCode = 0;
            // Packs the characters with the first one highest: "VIEW" gives 0x56494557.
            for (int i = 0; i < 4; ++i) classCode = (classCode << 8) | static_cast<uint8_t>(code[i]);
            ClassRecord* record = CreateClass(classCode, superclass, sizeof(ClassRecord), 8, sizeof(ViewObject));
            AddMethod(record, msgGetRect, ViewGetRect);
            AddMethod(record, msgSetRect, ViewSetRect);
            AddMethod(record, msgSetVisible, LogMessage);
            AddMethod(record, msgGetVisible, AnswerOne);
            AddMethod(record, msgSetForeColor, LogMessage);
            AddMethod(record, msgGetForeColor, LogMessage);
            AddMethod(record, msgSetTextSize, LogMessage);
            AddMethod(record, msgGetTextSize, AnswerOne);
        }
        view = NewObject(FourCharCode("VIEW"));
        cardObject = NewObject(FourCharCode("COBJ"));
        bitmap = NewObject(FourCharCode("+BiO"));
        bare = NewObject(kRootClassCode);
        for (ObjectHandle object : {view, cardObject, bitmap}) View(object)->rect = CoordRect{20, 10, 60, 50};
        MessageLog().clear();
    }

    ObjectHandle view = nullptr;
    ObjectHandle cardObject = nullptr;
    ObjectHandle bitmap = nullptr;
    ObjectHandle bare = nullptr;
};

}  // namespace

// Edge properties move the rectangle and keep its 40 by 40 size; width and height resize it around
// its centre (v 40, h 30). Width 101 gives left = 30 - 101 / 2 = -20 and right = -20 + 101 = 81;
// height 11 gives top = 40 - 11 / 2 = 35 and bottom = 46.
TEST_F(ViewProperties, ScalarsMoveOrResizeTheRectangle) {
    struct Row {
        const char* property;
        int32_t value;
        CoordRect expected;
    };
    // From {top 20, left 10, bottom 60, right 50}.
    const Row rows[] = {
        {"left", 0, {20, 0, 60, 40}},      {"right", 200, {20, 160, 60, 200}},
        {"top", 100, {100, 10, 140, 50}},  {"bottom", 30, {-10, 10, 30, 50}},
        {"width", 101, {20, -20, 60, 81}}, {"width", 0, {20, 30, 60, 30}},
        {"height", 11, {35, 10, 46, 50}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.property) + " " + std::to_string(row.value));
        View(view)->rect = CoordRect{20, 10, 60, 50};
        FakeValue value{row.value, {0, 0}, {0, 0, 0, 0}};
        // The last argument is the modifier: -1 means none, while 0 already counts as one.
        EXPECT_TRUE(SetViewProperty(view, Atom(row.property), AsValue(value), -1));
        EXPECT_TRUE(View(view)->rect == row.expected);
    }
}

TEST_F(ViewProperties, ANegativeSizeRaises117AndChangesNothing) {
    for (const char* property : {"width", "height"}) {
        SCOPED_TRACE(property);
        FakeValue value{-4, {0, 0}, {0, 0, 0, 0}};
        // RunProtected hands back the code raised inside the lambda. The comparison after it shows
        // that the raise leaves no half-made change behind.
        EXPECT_EQ(RunProtected([&] { SetViewProperty(view, Atom(property), AsValue(value), -1); }),
                  kScriptErrorNegativeSize);
        EXPECT_TRUE(View(view)->rect == (CoordRect{20, 10, 60, 50}));
    }
}

// Whether the object takes the property is settled before the modifier is looked at: the view
// raises, while the bare object answers false to the same modifier and RunProtected reports 0.
TEST_F(ViewProperties, AModifierRaises11OnlyForAnObjectThatTakesTheProperty) {
    FakeValue value{5, {0, 0}, {0, 0, 0, 0}};
    EXPECT_EQ(RunProtected([&] { SetViewProperty(view, Atom("left"), AsValue(value), 0); }), kScriptErrorBadModifier);
    EXPECT_EQ(RunProtected([&] { GetViewProperty(view, Atom("visible"), 3); }), kScriptErrorBadModifier);
    EXPECT_EQ(RunProtected([&] { EXPECT_FALSE(SetViewProperty(bare, Atom("left"), AsValue(value), 0)); }), 0);
    EXPECT_TRUE(View(view)->rect == (CoordRect{20, 10, 60, 50}));
}

// Points move the rectangle without resizing it. The corner names pin that corner, whereas loc
// depends on the object: the top left corner for a plain view, the centre for a card object, where
// 100 - 20 = 80 and 200 - 20 = 180 give the new top and left.
TEST_F(ViewProperties, PointsPlaceACornerOrTheCentre) {
    struct Row {
        const char* property;
        bool isCardObject;
        CoordRect expected;
    };
    // The point (v 100, h 200) from {20, 10, 60, 50}, a 40 by 40 rectangle.
    const Row rows[] = {
        {"topleft", false, {100, 200, 140, 240}}, {"botright", false, {60, 160, 100, 200}},
        {"bottomright", true, {60, 160, 100, 200}}, {"loc", false, {100, 200, 140, 240}},
        {"location", true, {80, 180, 120, 220}},  {"loc", true, {80, 180, 120, 220}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.property) + (row.isCardObject ? " card object" : ""));
        ObjectHandle object = row.isCardObject ? cardObject : view;
        View(object)->rect = CoordRect{20, 10, 60, 50};
        FakeValue value{0, {100, 200}, {0, 0, 0, 0}};
        EXPECT_TRUE(SetViewProperty(object, Atom(row.property), AsValue(value), -1));
        EXPECT_TRUE(View(object)->rect == row.expected);
    }
    FakeValue rect{0, {0, 0}, {1, 2, 3, 4}};
    EXPECT_TRUE(SetViewProperty(view, Atom("rectangle"), AsValue(rect), -1));
    EXPECT_TRUE(View(view)->rect == (CoordRect{1, 2, 3, 4}));
}

TEST_F(ViewProperties, GettersAnswerThroughTheAccumulator) {
    // The right edge of 51 makes the width odd, 41, which shows the rounding of the centre: h is
    // 10 + 41 / 2 = 30, while v is 20 + 40 / 2 = 40.
    View(view)->rect = CoordRect{20, 10, 60, 51};
    View(cardObject)->rect = CoordRect{20, 10, 60, 51};
    EXPECT_TRUE(GetViewProperty(view, Atom("width"), -1));
    EXPECT_EQ(gAccumulator.kind, "integer");
    EXPECT_EQ(gAccumulator.number, 41);
    EXPECT_TRUE(GetViewProperty(view, Atom("bottom"), -1));
    EXPECT_EQ(gAccumulator.number, 60);
    EXPECT_TRUE(GetViewProperty(view, Atom("loc"), -1));
    EXPECT_EQ(gAccumulator.kind, "point");
    EXPECT_EQ(gAccumulator.point.v, 20);
    EXPECT_EQ(gAccumulator.point.h, 10);
    EXPECT_TRUE(GetViewProperty(cardObject, Atom("location"), -1));
    EXPECT_EQ(gAccumulator.point.v, 40);
    EXPECT_EQ(gAccumulator.point.h, 30);
    EXPECT_TRUE(GetViewProperty(view, Atom("botright"), -1));
    EXPECT_EQ(gAccumulator.point.v, 60);
    EXPECT_EQ(gAccumulator.point.h, 51);
    EXPECT_TRUE(GetViewProperty(view, Atom("rect"), -1));
    EXPECT_EQ(gAccumulator.kind, "rect");
    EXPECT_TRUE(gAccumulator.rect == (CoordRect{20, 10, 60, 51}));
    EXPECT_TRUE(GetViewProperty(view, Atom("visible"), -1));
    EXPECT_EQ(gAccumulator.kind, "boolean");
    EXPECT_EQ(gAccumulator.number, 1);
}

TEST_F(ViewProperties, FlagsColorsAndTextSizesGoToTheirSelectors) {
    FakeValue yes{7, {0, 0}, {0, 0, 0, 0}};
    EXPECT_TRUE(SetViewProperty(view, Atom("visible"), AsValue(yes), -1));
    // The value 7 passes through the boolean converter first, so the message carries 1; the text
    // size below goes through the integer converter and arrives as 7.
    EXPECT_EQ(MessageLog(), (std::vector<LoggedMessage>{{view, msgSetVisible, 1, 0, 0}}));
    EXPECT_TRUE(SetViewProperty(view, Atom("forecolor"), AsValue(yes), -1));
    EXPECT_TRUE(GetViewProperty(view, Atom("forecolor"), -1));
    EXPECT_EQ(gAdapterCalls, (std::vector<std::pair<Selector, int32_t>>{{msgSetForeColor, 7}, {msgGetForeColor, -1}}));
    MessageLog().clear();
    EXPECT_TRUE(SetViewProperty(view, Atom("textsize"), AsValue(yes), -1));
    EXPECT_EQ(MessageLog(), (std::vector<LoggedMessage>{{view, msgSetTextSize, 7, 0, 0}}));
    // The bitmap class keeps its text size to itself, even with a modifier.
    MessageLog().clear();
    // The bitmap object has text size handlers like the other two, so the refusal comes from its
    // class. It also comes before the modifier check, hence 0 and not a bad-modifier error.
    EXPECT_EQ(RunProtected([&] { EXPECT_FALSE(SetViewProperty(bitmap, Atom("textsize"), AsValue(yes), 2)); }), 0);
    EXPECT_FALSE(GetViewProperty(bitmap, Atom("textsize"), -1));
    EXPECT_TRUE(MessageLog().empty());
    // Properties an object has no handler for, and names that are not view properties.
    EXPECT_FALSE(SetViewProperty(view, Atom("hilite"), AsValue(yes), -1));
    EXPECT_FALSE(SetViewProperty(view, Atom("script"), AsValue(yes), -1));
    EXPECT_FALSE(GetViewProperty(view, Atom("name"), -1));
}
