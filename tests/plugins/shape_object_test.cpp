// tests/plugins/shape_object_test.cpp: the shape library QRVSHP_P as the
// player loads it: its class, a new shape, its accessors, the endpoints of a
// line, its thirteen properties through the host's adapters, its stored bytes
// and the upgrade of old colours, the content data it keeps, its draw
// rectangle, hit tests by figure and mouse tracking.
#include <gtest/gtest.h>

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
#include "plugins/cardobjects/qrvshp_p/shape_object.h"
#include "script/script.h"
#include "shell/views/views.h"
#include "stack/parts.h"

namespace qrvshp {
// These two operators sit in the namespace of ShapeRect so that argument-dependent lookup finds
// them from inside the test macros; in the unnamed namespace below they would not be found there.
bool operator==(const ShapeRect& a, const ShapeRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
// Prints top, left, bottom, right, the order of the fields, so a failed rectangle comparison reads
// like the initialisers in the tests.
std::ostream& operator<<(std::ostream& out, const ShapeRect& r) {
    return out << "{" << r.top << "," << r.left << "," << r.bottom << "," << r.right << "}";
}
}  // namespace qrvshp

namespace {

using Bytes = HeldValues::Bytes;
using qrvshp::ShapeFields;
using qrvshp::ShapeRect;

constexpr uint32_t kShape = FourCharCode("+RGr");
// The class of the object that owns the shapes; SetUp makes it, and it exists for the tests alone.
constexpr uint32_t kOwnerClass = FourCharCode("TOWN");

intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
// A Pascal string holds its length in the first byte and the characters after it, so "\005shape"
// gives the five letters and no terminator is needed.
std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

std::vector<std::string> gMessages;
// Takes the place of the host's script message call and keeps each name in order of sending, so a
// test can compare the whole sequence. The answer is 1 whatever the message.
intptr_t NoteScriptMessage(intptr_t, intptr_t name, intptr_t) {
    gMessages.push_back(Text(reinterpret_cast<const uint8_t*>(name)));
    return 1;
}
// Counts posted redraws. Tests set it back to 0 just before the step they measure, because
// building a shape or setting its rectangle may post some too.
int gRedraws = 0;
intptr_t CountRedraw(intptr_t) {
    ++gRedraws;
    return 0;
}
// Counted apart from gRedraws: a new text size or new content data posts this wider notice, while
// the plain setters post a redraw.
int gAllChanges = 0;
intptr_t CountAllChanges(intptr_t) {
    ++gAllChanges;
    return 0;
}
// msgSetArrows as the shape receives it, counted on its way to the handler.
int gSetArrows = 0;
// The shape's own handler, saved by SetUp before the counter takes its place. CountSetArrows calls
// through it, so it must be set before any arrow is sent.
MethodHandler gShapeSetArrows = nullptr;
// Hands all eight arguments on and returns the handler's answer, so the shape behaves as it would
// without the counter.
QRV_METHOD(CountSetArrows) {
    ++gSetArrows;
    return gShapeSetArrows(receiver, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}
// The owner answers msgGetEditMode as a card in edit mode or not.
intptr_t gEditMode = 0;
// Reads the global at each call, so a test can switch edit mode on halfway through with the same
// shape and owner.
QRV_METHOD(OwnerGetEditMode) { return gEditMode; }

// Each test gets a host with the shape library installed, three host calls replaced by recorders,
// and an owner that answers the edit mode question. Tests drive a shape by messages, and read or
// write its fields directly where a setter would get in the way.
class ShapeObject : public PluginHost, protected HeldValues {
protected:
    // The order matters: the recorders go in before the library is installed, so nothing it posts
    // escapes them, and the shape class can be looked up only after the install.
    void SetUp() override {
        PluginHost::SetUp();
        InstallScriptEngine();
        InitScriptTables();
        RegisterBuiltins();
        // The recorders are globals and outlive a test, so each test has to start by emptying
        // them.
        gMessages.clear();
        gRedraws = gAllChanges = gSetArrows = 0;
        gEditMode = 0;
        Replace(kHostSendScriptMessage, NoteScriptMessage);
        Replace(kHostPostRedraw, CountRedraw);
        Replace(kHostPostAllChanges, CountAllChanges);
        PluginHost::InstallShipped({"QRVSHP_P"});
        ClassRecord* shape = LookUpClass(kShape);
        ASSERT_NE(shape, nullptr);
        // The handler has to be looked up before AddMethod puts the counter in. The other way
        // round the lookup would find CountSetArrows itself, which would then call itself without
        // end.
        gShapeSetArrows = LookUpMethod(shape, msgSetArrows);
        ASSERT_NE(gShapeSetArrows, nullptr);
        AddMethod(shape, msgSetArrows, CountSetArrows);
        // An instance is no larger than the root header: the owner keeps no state, and its only
        // method here answers from gEditMode.
        ClassRecord* owner = CreateClass(kOwnerClass, kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(owner, nullptr);
        AddMethod(owner, msgGetEditMode, OwnerGetEditMode);
        owner_ = NewObject(kOwnerClass);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override {
        // Each shape loses its link to the owner before it is disposed of, and the owner goes
        // after all the shapes, so no shape is left pointing at a disposed object. The host comes
        // down last because every send needs its classes.
        for (ObjectHandle object : made_) {
            EventHandlerOf(object)->owner = nullptr;
            ::Send(object, msgDispose);
        }
        ::Send(owner_, msgDispose);
        ReleaseHeld();
        PluginHost::TearDown();
    }

    ObjectHandle NewShape() {
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kShape, msgNew));
        EXPECT_NE(object, nullptr);
        // Only shapes recorded here are disposed of by TearDown. A null result fails the test but
        // is not recorded, so TearDown never sends to it.
        if (object != nullptr) made_.push_back(object);
        return object;
    }
    // Makes a shape ready for hit tests. Kind and line size are written straight into the fields,
    // past the setters, which lets a test use kinds without a name, such as 7 or 9. The owner is
    // needed because hit testing depends on its edit mode.
    ObjectHandle NewShape(int8_t kind, ShapeRect bounds, int16_t lineSize = 1) {
        ObjectHandle shape = NewShape();
        ::Send(shape, msgSetRect, &bounds);
        Fields(shape).style = kind;
        Fields(shape).lineSize = lineSize;
        EventHandlerOf(shape)->owner = owner_;
        return shape;
    }
    // Gives the live fields and not a copy: a write through the reference changes the shape
    // without a redraw or a change mark.
    static ShapeFields& Fields(ObjectHandle object) { return *qrvshp::FieldsOf(U(object)); }
    // The shape class's own data begins kHostCardObjectClassPartSize bytes into the class record,
    // after the part that belongs to the card object.
    static const qrvshp::ShapeClassData& ClassData() {
        return *reinterpret_cast<const qrvshp::ShapeClassData*>(reinterpret_cast<uint8_t*>(LookUpClass(kShape)) +
                                                                kHostCardObjectClassPartSize);
    }
    static ShapeRect Rect(ObjectHandle object, Selector selector = msgGetRect) {
        // Starts at -1 on every side, so a handler that writes nothing gives a rectangle that none
        // of the tests expect.
        ShapeRect rect{-1, -1, -1, -1};
        ::Send(object, selector, &rect);
        return rect;
    }
    // The vertical coordinate comes first, as in ShapePoint, whereas the endpoints property has
    // the horizontal one first.
    static bool Hits(ObjectHandle shape, int v, int h) {
        const qrvshp::ShapePoint point{static_cast<int16_t>(v), static_cast<int16_t>(h)};
        return ::Send(shape, msgContainsPoint, &point) != 0;
    }

    // Atoms are read from the class data at run time. The property must lie between 0 and
    // kPropertyCount - 1, as nothing checks it here.
    static intptr_t Atom(int property) { return ClassData().propertyAtoms[property]; }
    // The code raised, 0 for none.
    int16_t Set(ObjectHandle shape, int property, const std::string& value, intptr_t index = -1) {
        // The value always goes in as text, so the adapters have to convert it. An index of -1
        // stands for no index; 0 already counts as one.
        ScriptValue* given = TextValue(value);
        return RunProtected([&] { ::Send(shape, msgSetProperty, Atom(property), given, index); });
    }
    // The answer as text, or "raised N".
    static std::string Get(ObjectHandle shape, int property, intptr_t index = -1) {
        // A getter leaves its answer in the accumulator. This odd number is put there first, so a
        // getter that stores nothing shows up as "-12345" and not as the answer of an earlier
        // call.
        SetValueInteger(-12345, GetAccumulatorValue(), true);
        const int16_t code = RunProtected([&] { ::Send(shape, msgGetProperty, Atom(property), index); });
        if (code != 0) return "raised " + std::to_string(code);
        // Allocated only after the raised code has been dealt with, so the early return has no
        // handle to free. The characters are copied out by the handle's size before it goes.
        Handle text = AllocateHandle(0);
        GetValueTextInto(GetAccumulatorValue(), text);
        std::string out(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        FreeHandle(text);
        return out;
    }

    ObjectHandle owner_ = nullptr;
    // Every shape made by NewShape, kept so that TearDown can dispose of them even when a test
    // stops early.
    std::vector<ObjectHandle> made_;
};

TEST_F(ShapeObject, InstallMakesTheShapeClassWithItsNamesNumberAndProperties) {
    ClassRecord* shape = LookUpClass(kShape);
    EXPECT_EQ(shape->superclassCode, FourCharCode("COBJ"));
    ClassRecord* found = nullptr;
    EXPECT_GE(KindTableFind(PluginClassTable(), reinterpret_cast<const uint8_t*>("\005shape"), &found), 0);
    EXPECT_EQ(found, shape);
    // The leading escapes are octal lengths: "\012drawobject" says ten characters, not twelve. The
    // failure message skips that byte with synonym + 1.
    for (const char* synonym : {"\003shp", "\012drawobject", "\003drw"}) {
        EXPECT_TRUE(IsClassName(reinterpret_cast<const uint8_t*>(synonym))) << synonym + 1;
    }
    EXPECT_EQ(SendToClassId(kShape, msgGetClassNumber), 2501);
    // The order is that of the property numbers, since entry k is compared with the name of atom
    // k. A new property needs its name at the matching place.
    const char* names[] = {"autohilite", "showname",  "style",  "pattern",  "linepattern", "linecolor", "hilitecolor",
                           "linesize",   "endpoints", "filled", "noevents", "startarrow",  "endarrow"};
    for (int k = 0; k < qrvshp::kPropertyCount; ++k) {
        uint8_t name[256] = {0};
        ASSERT_TRUE(GetPropertyName(ClassData().propertyAtoms[k], name, true)) << names[k];
        EXPECT_EQ(Text(name), names[k]);
    }
}

TEST_F(ShapeObject, ANewShapeIsAnUnfilledBlackHundredByHundredRectangleOutline) {
    ObjectHandle shape = NewShape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(Rect(shape), (ShapeRect{0, 0, 100, 100}));
    const ShapeFields& f = Fields(shape);
    // Values stand in field order. The comparison covers the stored bytes only, so contentData,
    // which is not stored, is checked by itself below. The upgraded flag starts at 1, which keeps
    // a new shape's colours from being turned when it is saved and read back.
    const ShapeFields expected{255, 255, 0, 0, 1, 0, 1, 0, 0, 12, 0, 16, 12, 12, 1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(&f, &expected, qrvshp::kStoredSize), 0);
    EXPECT_EQ(f.contentData, 0);
    EXPECT_EQ(Get(shape, qrvshp::kPropStyle), "rectangle");
    EXPECT_EQ(Get(shape, qrvshp::kPropFilled), "false");
    EXPECT_EQ(Get(shape, qrvshp::kPropLineSize), "1");
    EXPECT_EQ(Get(shape, qrvshp::kPropLineColor), "255");
    EXPECT_EQ(Get(shape, qrvshp::kPropEndpoints), "0,0,100,100");
}

// Each plain setter: the same value changes nothing; a new one is stored,
// redrawn (but for noevents) and the part marked changed; the getter widens.
TEST_F(ShapeObject, PlainSettersStoreOnlyChangesAndGettersWidenTheField) {
    // Each row holds the value sent, the answer expected and the number of redraws. Colours keep
    // their low byte: 0x107 answers 7 and 0x2FE answers 0xFE, not a negative number. Signed fields
    // answer with their sign, so pattern -3 comes back as -3.
    const struct {
        Selector set, get;
        intptr_t value, answer;
        int redraws;
    } rows[] = {
        {msgSetForeColor, msgGetForeColor, 0x107, 7, 1},
        {msgSetBackColor, msgGetBackColor, 9, 9, 1},
        {msgSetShapeHiliteColor, msgGetShapeHiliteColor, 0x2FE, 0xFE, 1},
        {msgSetAutoHilite, msgGetAutoHilite, 0, 0, 1},
        {msgSetHilite, msgGetHilite, 1, 1, 1},
        {msgSetShowName, msgGetShowName, 1, 1, 1},
        {msgSetTextAlign, msgGetTextAlign, -1, -1, 1},
        {msgSetTextFont, msgGetTextFont, 3, 3, 1},
        {msgSetTextHeight, msgGetTextHeight, 40, 40, 1},
        {msgSetTextStyle, msgGetTextStyle, 5, 5, 1},
        {msgSetPattern, msgGetPattern, -3, -3, 1},
        {msgSetLinePattern, msgGetLinePattern, 41, 41, 1},
        {msgSetFilled, msgGetFilled, 1, 1, 1},
        {msgSetNoEvents, msgGetNoEvents, 1, 1, 0},
    };
    ObjectHandle shape = NewShape();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value);
        // Sending back what the getter answers must count as no change, so the widened answer has
        // to compare equal to the narrower field.
        const intptr_t before = ::Send(shape, row.get);
        gRedraws = 0;
        ::Send(shape, row.set, before);
        EXPECT_EQ(gRedraws, 0);
        ::Send(shape, row.set, row.value);
        EXPECT_EQ(gRedraws, row.redraws);
        EXPECT_EQ(::Send(shape, row.get), row.answer);
    }
    // A colour is compared by its low byte.
    gRedraws = 0;
    ::Send(shape, msgSetForeColor, 0x307);
    // 0x307 has the low byte 7, which the first row already stored through 0x107, so it is the
    // same colour.
    EXPECT_EQ(gRedraws, 0);
}

TEST_F(ShapeObject, SizesOutsideTheirRangesAreIgnoredAndATextSizeSetsTheLineHeight) {
    ObjectHandle shape = NewShape();
    // None of these fits 0 to 255. The range has to be tested on the full number: by their low
    // bytes alone they would pass as 44, 0 and 255.
    for (intptr_t size : {300, 256, -1}) {
        ::Send(shape, msgSetLineSize, size);
        EXPECT_EQ(Fields(shape).lineSize, 1) << size;
        ::Send(shape, msgSetTextHeight, size);
        ::Send(shape, msgSetTextSize, size);
    }
    ::Send(shape, msgSetTextHeight, 0);
    ::Send(shape, msgSetTextSize, 0);
    // Zero is refused for the text height and text size, while the line size accepts it further
    // down; the two kinds of range differ at the lower end.
    EXPECT_EQ(Fields(shape).textHeight, 16);
    EXPECT_EQ(Fields(shape).textSize, 12);
    EXPECT_EQ(gRedraws + gAllChanges, 0);
    ::Send(shape, msgSetLineSize, 0);
    EXPECT_EQ(Fields(shape).lineSize, 0);
    ::Send(shape, msgSetLineSize, 255);
    EXPECT_EQ(Fields(shape).lineSize, 255);

    // The expected height is asked of the host for size 24 and not written as a number, as it
    // depends on the font measures the host gives.
    const intptr_t lineHeight = PluginSuiteCall(Root(), kHostPlgrSuite, kPlgrFontLineHeight, 0, 0, 24);
    ::Send(shape, msgSetTextSize, 24);
    EXPECT_EQ(Fields(shape).textSize, 24);
    EXPECT_EQ(Fields(shape).textHeight, lineHeight);
    EXPECT_EQ(gAllChanges, 1);
    ::Send(shape, msgSetTextSize, 24);
    EXPECT_EQ(gAllChanges, 1);
    // A height set apart is put back by the same size.
    ::Send(shape, msgSetTextHeight, 50);
    ::Send(shape, msgSetTextSize, 24);
    // The size was already 24, yet the height went from 50 back to the font's own. The setter
    // therefore cannot stop as soon as it finds the size unchanged.
    EXPECT_EQ(Fields(shape).textHeight, lineHeight);
}

TEST_F(ShapeObject, TheTextStyleRecordCarriesFontFaceSizeAlignmentAndAnExplicitLineHeightWins) {
    ObjectHandle shape = NewShape();
    qrvshp::TextStyleRecord record{};
    record.fontNumber = 4;
    record.face = 3;
    record.size = 18;
    record.alignment = -1;
    // Setting size 18 by itself would also set a height from the font, so the record's height has
    // to be applied after the size for 30 to remain.
    record.lineHeight = 30;
    ::Send(shape, msgSetTextStyleRecord, 0x01 | 0x02 | 0x04 | 0x20 | 0x40, &record);
    EXPECT_EQ(Fields(shape).textFont, 4);
    EXPECT_EQ(Fields(shape).textStyle, 3);
    EXPECT_EQ(Fields(shape).textSize, 18);
    EXPECT_EQ(Fields(shape).textAlign, -1);
    EXPECT_EQ(Fields(shape).textHeight, 30);
    int16_t mask = 0;
    qrvshp::TextStyleRecord out{};
    ::Send(shape, msgGetTextStyleRecord, &mask, &out);
    // The record was set with mask 0x67 but is answered with 0x27: the bit 0x40 is not reported,
    // though the line height is still filled in.
    EXPECT_EQ(mask, 0x27);
    EXPECT_EQ(out.fontNumber, 4);
    EXPECT_EQ(out.face, 3);
    EXPECT_EQ(out.size, 18);
    EXPECT_EQ(out.alignment, -1);
    EXPECT_EQ(out.lineHeight, 30);
}

// The text is h1,v1,h2,v2; the bounds are top, left, bottom, right.
TEST_F(ShapeObject, EndpointsGiveTheKindTheReversedFlagAndTheBounds) {
    // Read from left to right, a line whose v grows is a down line and one whose v shrinks an up
    // line. "60,20,10,80" runs from (10,80) to (60,20) that way, so it is an up line, and reversed
    // because its first point is the right one. A vertical line is reversed when its first point
    // is the lower. Flat lines get 5 on each side: v 10 gives 5 to 15.
    const struct {
        const char* given;
        int8_t kind;
        uint8_t reversed;
        ShapeRect bounds;
    } rows[] = {
        {"10,10,50,10", qrvshp::kHorizontalLine, 0, {5, 10, 15, 50}},
        {"50,10,10,10", qrvshp::kHorizontalLine, 1, {5, 10, 15, 50}},
        {"10,20,60,80", qrvshp::kDownLine, 0, {20, 10, 80, 60}},
        {"60,20,10,80", qrvshp::kUpLine, 1, {20, 10, 80, 60}},
        {"30,20,30,80", qrvshp::kVerticalLine, 0, {20, 25, 80, 35}},
        {"10,80,60,20", qrvshp::kUpLine, 0, {20, 10, 80, 60}},
        {"60,80,10,20", qrvshp::kDownLine, 1, {20, 10, 80, 60}},
        {"30,80,30,20", qrvshp::kVerticalLine, 1, {20, 25, 80, 35}},
    };
    ObjectHandle shape = NewShape();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        // The kind is set to one that no row expects, so each row proves that the setter wrote it
        // and did not just leave the kind of the row before.
        Fields(shape).style = qrvshp::kOval;
        gRedraws = 0;
        EXPECT_EQ(Set(shape, qrvshp::kPropEndpoints, row.given), 0);
        EXPECT_EQ(Fields(shape).style, row.kind);
        EXPECT_EQ(Fields(shape).reversed, row.reversed);
        EXPECT_EQ(Rect(shape), row.bounds);
        EXPECT_GE(gRedraws, 1);
        // To give back the same text the getter has to undo the widening, taking v 10 as the
        // middle of 5 and 15, and use the reversed flag to put the points in their original order.
        EXPECT_EQ(Get(shape, qrvshp::kPropEndpoints), row.given);
    }
}

TEST_F(ShapeObject, OnePointKeepsTheKindAndFlagAndAValueNotFourNumbersChangesNothing) {
    ObjectHandle shape = NewShape();
    ASSERT_EQ(Set(shape, qrvshp::kPropEndpoints, "60,20,10,80"), 0);
    // Two equal points have no direction to derive a kind from, so the up line and its flag stay.
    // The bounds shrink to the point itself, without the 5 on each side that a flat line gets.
    EXPECT_EQ(Set(shape, qrvshp::kPropEndpoints, "40,40,40,40"), 0);
    EXPECT_EQ(Fields(shape).style, qrvshp::kUpLine);
    EXPECT_EQ(Fields(shape).reversed, 1);
    EXPECT_EQ(Rect(shape), (ShapeRect{40, 40, 40, 40}));

    ASSERT_EQ(Set(shape, qrvshp::kPropEndpoints, "10,10,50,10"), 0);
    const ShapeFields before = Fields(shape);
    gRedraws = 0;
    // Letters, too few numbers, nothing at all and a bad last number: each is dropped silently,
    // with code 0, so a script gets no error from it.
    for (const char* bad : {"a,b", "1,2,3", "", "1,2,3,x"}) {
        EXPECT_EQ(Set(shape, qrvshp::kPropEndpoints, bad), 0) << bad;
        EXPECT_EQ(Rect(shape), (ShapeRect{5, 10, 15, 50})) << bad;
    }
    EXPECT_EQ(std::memcmp(&before, &Fields(shape), sizeof before), 0);
    EXPECT_EQ(gRedraws, 0);
    EXPECT_EQ(Get(shape, qrvshp::kPropEndpoints), "10,10,50,10");
}

TEST_F(ShapeObject, AClosedShapeAnswersItsBoundsAsEndpoints) {
    ObjectHandle shape = NewShape(qrvshp::kOval, ShapeRect{20, 10, 80, 60});
    // For a closed shape the first point is the top left corner and the second the bottom right
    // one, each filled as v and h.
    qrvshp::ShapeEndpoints points{};
    ::Send(shape, msgGetEndpoints, &points);
    EXPECT_EQ(points.first.v, 20);
    EXPECT_EQ(points.first.h, 10);
    EXPECT_EQ(points.second.v, 80);
    EXPECT_EQ(points.second.h, 60);
}

TEST_F(ShapeObject, AnArrowIsSentOnlyWhenItsBitChanges) {
    ObjectHandle shape = NewShape();
    EXPECT_EQ(Set(shape, qrvshp::kPropStartArrow, "true"), 0);
    EXPECT_EQ(Set(shape, qrvshp::kPropStartArrow, "true"), 0);
    // The second "true" finds the bit already set and sends nothing. Over the whole test only
    // three of the first five settings change a bit, which gives the final count of 3.
    EXPECT_EQ(gSetArrows, 1);
    EXPECT_EQ(Fields(shape).arrows, qrvshp::kStartArrow);
    EXPECT_EQ(Set(shape, qrvshp::kPropEndArrow, "false"), 0);
    EXPECT_EQ(gSetArrows, 1);
    EXPECT_EQ(Set(shape, qrvshp::kPropEndArrow, "true"), 0);
    EXPECT_EQ(Fields(shape).arrows, 3);
    EXPECT_EQ(Set(shape, qrvshp::kPropStartArrow, "false"), 0);
    EXPECT_EQ(Fields(shape).arrows, qrvshp::kEndArrow);
    EXPECT_EQ(gSetArrows, 3);
    EXPECT_EQ(Get(shape, qrvshp::kPropStartArrow), "false");
    EXPECT_EQ(Get(shape, qrvshp::kPropEndArrow), "true");
    // A word that is not a boolean raises 10 before any bit is touched, so the end arrow stays on.
    EXPECT_EQ(Set(shape, qrvshp::kPropEndArrow, "maybe"), 10);
    EXPECT_EQ(Fields(shape).arrows, qrvshp::kEndArrow);
}

TEST_F(ShapeObject, KindNamesAreTheTableAndAnyOtherRaises18) {
    const char* names[] = {"rectangle", "roundrect", "oval", "upline", "downline", "horizontalline", "verticalline"};
    ObjectHandle shape = NewShape();
    // Runs downwards so that the first name differs from the new shape's rectangle, and so that
    // the loop ends on the rectangle, which the refused names below are checked against.
    for (int8_t kind = 6; kind >= 0; --kind) {
        EXPECT_EQ(Set(shape, qrvshp::kPropStyle, names[kind]), 0) << names[kind];
        EXPECT_EQ(Fields(shape).style, kind);
        EXPECT_EQ(Get(shape, qrvshp::kPropStyle), names[kind]);
    }
    // "2" is the number of the oval, but the property takes names only, so it is refused like any
    // other word.
    for (const char* given : {"line", "2", "button", ""}) {
        EXPECT_EQ(Set(shape, qrvshp::kPropStyle, given), 18) << given;
        EXPECT_EQ(Fields(shape).style, qrvshp::kRectangle) << given;
    }
}

TEST_F(ShapeObject, PropertyValuesGoThroughTheAdapters) {
    // The rows share one shape and run in order: "300" and "-1" are ignored without an error, so
    // they still answer the 4 set before them. Colour names are turned into numbers, black into
    // 255 and white into 0.
    const struct {
        int property;
        const char* given;
        const char* answer;
    } rows[] = {
        {qrvshp::kPropPattern, "7", "7"},         {qrvshp::kPropLinePattern, "41", "41"},
        {qrvshp::kPropLineSize, "4", "4"},        {qrvshp::kPropLineSize, "300", "4"},
        {qrvshp::kPropLineSize, "-1", "4"},       {qrvshp::kPropLineSize, "0", "0"},
        {qrvshp::kPropLineColor, "black", "255"}, {qrvshp::kPropLineColor, "17", "17"},
        {qrvshp::kPropHiliteColor, "white", "0"}, {qrvshp::kPropHiliteColor, "200", "200"},
        {qrvshp::kPropFilled, "true", "true"},    {qrvshp::kPropNoEvents, "true", "true"},
        {qrvshp::kPropShowName, "true", "true"},  {qrvshp::kPropAutoHilite, "false", "false"},
    };
    ObjectHandle shape = NewShape();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given);
        EXPECT_EQ(Set(shape, row.property, row.given), 0);
        EXPECT_EQ(Get(shape, row.property), row.answer);
    }
    for (int property : {qrvshp::kPropFilled, qrvshp::kPropNoEvents, qrvshp::kPropShowName, qrvshp::kPropAutoHilite}) {
        EXPECT_EQ(Set(shape, property, "2"), 10) << property;
    }
}

TEST_F(ShapeObject, AnyOwnPropertyWithAnIndexRaises11AndChangesNothing) {
    ObjectHandle shape = NewShape();
    // One valid value for each property, in order of number, each different from what a new shape
    // holds; if one were stored in spite of the index, the comparison at the end would show it.
    const char* values[qrvshp::kPropertyCount] = {"false", "true",    "oval", "3",    "3",    "3",   "3",
                                                  "3",     "1,1,9,9", "true", "true", "true", "true"};
    const ShapeFields before = Fields(shape);
    for (int property = 0; property < qrvshp::kPropertyCount; ++property) {
        SCOPED_TRACE(property);
        EXPECT_EQ(Set(shape, property, values[property], 0), 11);
        EXPECT_EQ(Set(shape, property, values[property], 3), 11);
    }
    for (int property : {qrvshp::kPropStartArrow, qrvshp::kPropEndArrow, qrvshp::kPropEndpoints}) {
        EXPECT_EQ(Get(shape, property, 1), "raised 11") << property;
    }
    EXPECT_EQ(std::memcmp(&before, &Fields(shape), sizeof before), 0);
    EXPECT_EQ(Rect(shape), (ShapeRect{0, 0, 100, 100}));
    // The arrow message is counted as well, so the refusal has to come before anything is sent on.
    EXPECT_EQ(gSetArrows, 0);
}

TEST_F(ShapeObject, OtherPropertiesGoToTheCardObject) {
    ObjectHandle shape = NewShape();
    // An atom that is not among the shape's own thirteen, so the shape has to pass it up to its
    // superclass. The non-zero answer and the changed visibility together show that it arrived.
    const int16_t visible = InternObjectPropertyName(reinterpret_cast<const uint8_t*>("\007visible"));
    ASSERT_GE(visible, 0);
    intptr_t handled = 0;
    EXPECT_EQ(RunProtected([&] { handled = ::Send(shape, msgSetProperty, visible, TextValue("false"), -1); }), 0);
    EXPECT_NE(handled, 0);
    EXPECT_EQ(::Send(shape, msgGetVisible), 0);
}

TEST_F(ShapeObject, TheTwentyEightBytesRoundTripByteForByteAfterTheCardObjectsBlock) {
    ObjectHandle shape = NewShape();
    const Bytes base = ObjectData(shape);
    ASSERT_GE(base.size(), 28u);
    // Words are stored high byte first: 0x01, 0x02 is font 0x0102, and 0xFF, 0xFE is pattern -2.
    // The values differ from a new shape's, so a field that was skipped would be noticed.
    const Bytes stored = {0x12, 0x34, 0x01, 0x01, 0x00, 0x04, 0xFF, 0x03, 0x01, 0x02, 0x00, 0x09, 0x80, 0x01,
                          0x00, 0x0D, 0xFF, 0xFE, 0x00, 0x29, 0x00, 0x03, 0x01, 0x01, 0x01, 0x01, 0x56, 0xA5};
    // The shape's bytes are the last 28 of the block. The part before them is kept as the card
    // object wrote it, since it is read first.
    Bytes data(base.begin(), base.end() - 28);
    const size_t baseLength = data.size();
    data.insert(data.end(), stored.begin(), stored.end());
    gRedraws = 0;
    // The answer is the number of bytes read, here the superclass's part and the shape's 28
    // together.
    EXPECT_EQ(::Send(shape, msgReadObjectData, BlockOf(data), 0), static_cast<intptr_t>(data.size()));
    EXPECT_GE(gRedraws, 1);
    const ShapeFields& f = Fields(shape);
    EXPECT_EQ(f.lineColor, 0x12);
    EXPECT_EQ(f.fillColor, 0x34);
    EXPECT_EQ(f.showName, 1);
    EXPECT_EQ(f.hilite, 1);
    EXPECT_EQ(f.autoHilite, 0);
    EXPECT_EQ(f.style, qrvshp::kDownLine);
    EXPECT_EQ(f.textAlign, -1);
    EXPECT_EQ(f.arrows, 3);
    EXPECT_EQ(f.textFont, 0x0102);
    EXPECT_EQ(f.textSize, 9);
    EXPECT_EQ(f.textStyle, static_cast<int16_t>(0x8001));
    EXPECT_EQ(f.textHeight, 13);
    EXPECT_EQ(f.pattern, -2);
    EXPECT_EQ(f.linePattern, 41);
    EXPECT_EQ(f.lineSize, 3);
    EXPECT_EQ(f.upgraded, 1);
    EXPECT_EQ(f.reversed, 1);
    EXPECT_EQ(f.filled, 1);
    EXPECT_EQ(f.noEvents, 1);
    EXPECT_EQ(f.hiliteColor, 0x56);
    // The reserved byte has no meaning to the test but must survive reading and writing, or a
    // stored shape would not come back byte for byte.
    EXPECT_EQ(f.reserved, 0xA5);
    const Bytes again = ObjectData(shape);
    ASSERT_EQ(again.size(), data.size());
    EXPECT_EQ(Bytes(again.begin() + static_cast<long>(baseLength), again.end()), stored);
}

TEST_F(ShapeObject, OldClosedShapesRotateTheirColoursOnceAndLinesKeepThem) {
    ObjectHandle shape = NewShape();
    const Bytes base = ObjectData(shape);
    const size_t at = base.size() - 28;
    for (int8_t kind = 0; kind <= 6; ++kind) {
        SCOPED_TRACE(int{kind});
        Bytes old = base;
        // Three different colours make the turn visible. In a closed shape the line takes the
        // hilite's 30, the hilite takes the fill's 20 and the fill takes the line's 10; kinds 3 to
        // 6 keep 10, 20 and 30 where they were.
        old[at + 0] = 10;  // line
        old[at + 1] = 20;  // fill
        old[at + 26] = 30;  // hilite
        old[at + 5] = static_cast<uint8_t>(kind);
        old[at + 22] = 0;  // not yet upgraded
        EXPECT_EQ(::Send(shape, msgReadAndUpgradeObjectData, BlockOf(old), 0), static_cast<intptr_t>(old.size()));
        const bool closed = kind <= 2;
        EXPECT_EQ(Fields(shape).lineColor, closed ? 30 : 10);
        EXPECT_EQ(Fields(shape).hiliteColor, closed ? 20 : 30);
        EXPECT_EQ(Fields(shape).fillColor, closed ? 10 : 20);
        // The flag is set for lines too, although their colours did not move. It is stored with
        // the shape, and without it the second read below would turn a closed shape's colours
        // again.
        EXPECT_EQ(Fields(shape).upgraded, 1);
        // Read again as it is now stored: no second turn.
        const Bytes upgraded = ObjectData(shape);
        ::Send(shape, msgReadAndUpgradeObjectData, BlockOf(upgraded), 0);
        EXPECT_EQ(Fields(shape).lineColor, closed ? 30 : 10);
        EXPECT_EQ(Fields(shape).hiliteColor, closed ? 20 : 30);
        EXPECT_EQ(Fields(shape).fillColor, closed ? 10 : 20);
    }
}

TEST_F(ShapeObject, AStoredBlockTooShortForTheShapeLeavesItsFields) {
    ObjectHandle shape = NewShape();
    Bytes data = ObjectData(shape);
    // One byte short is enough to refuse the shape's part. The line pattern is then set to 5,
    // which differs from the one in the block, so a partial read would show as the older value.
    data.resize(data.size() - 1);
    ::Send(shape, msgSetLinePattern, 5);
    ::Send(shape, msgReadObjectData, BlockOf(data), 0);
    EXPECT_EQ(Fields(shape).linePattern, 5);
}

TEST_F(ShapeObject, TheContentDataIsAPrivateCopyReplacedByEachRead) {
    ObjectHandle shape = NewShape();
    Handle block = BlockOf({1, 2, 3, 4, 5, 6, 7, 8});
    ::Send(shape, msgReadObjectStream, block, 0, 0, 2, 4);
    const intptr_t first = Fields(shape).contentData;
    ASSERT_NE(first, 0);
    // The field holds the handle as an integer. The copy belongs to the shape, so the test neither
    // frees it nor uses it after the next read, which replaces it.
    auto* copy = reinterpret_cast<Handle>(first);
    ASSERT_EQ(HandleSize(copy), 4);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(HandleData(copy)), static_cast<uint8_t*>(HandleData(copy)) + 4),
              (Bytes{3, 4, 5, 6}));
    // Offset 2 and length 4 picked the bytes 3, 4, 5, 6, so byte 3 of the block is byte 1 of the
    // copy. It still reads 4, which shows that the two share no memory.
    static_cast<uint8_t*>(HandleData(block))[3] = 99;
    EXPECT_EQ(static_cast<uint8_t*>(HandleData(copy))[1], 4);
    EXPECT_EQ(gAllChanges, 1);
    ::Send(shape, msgReadObjectStream, block, 0, 0, 0, 0);
    EXPECT_EQ(Fields(shape).contentData, 0);
    // Past the block's end: nothing is copied.
    ::Send(shape, msgReadObjectStream, block, 0, 0, 6, 4);
    // Offset 6 plus length 4 makes 10, past the 8 bytes of the block. The read below, 0 plus 8,
    // ends exactly at the block's end and is accepted.
    EXPECT_EQ(Fields(shape).contentData, 0);
    ::Send(shape, msgReadObjectStream, block, 0, 0, 0, 8);
    EXPECT_NE(Fields(shape).contentData, 0);
    int16_t kind = -1;
    int32_t second = -1;
    EXPECT_EQ(::Send(shape, msgGetContentsKind, &kind, &second), 1);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(second, 0);
}

TEST_F(ShapeObject, ALinesDrawRectangleReachesThreeTimesItsSizePlusTwoFurther) {
    const ShapeRect bounds{30, 40, 60, 140};
    // Kind 7 is no known figure and is tested with the closed ones: only 3 to 6 grow.
    for (int8_t kind = 0; kind <= 7; ++kind) {
        for (int16_t size : {0, 1, 2, 5}) {
            ObjectHandle shape = NewShape(kind, bounds, size);
            const bool line = kind >= 3 && kind <= 6;
            // Even a line of size 0 reaches 2 further. Size 2 gives 3 * 2 + 2 = 8, so the top goes
            // from 30 to 22 and the right from 140 to 148.
            const auto grow = static_cast<int16_t>(line ? 3 * size + 2 : 0);
            const ShapeRect expected{static_cast<int16_t>(30 - grow), static_cast<int16_t>(40 - grow),
                                     static_cast<int16_t>(60 + grow), static_cast<int16_t>(140 + grow)};
            EXPECT_EQ(Rect(shape, msgGetDrawRect), expected) << int{kind} << " size " << size;
        }
    }
    ObjectHandle two = NewShape(qrvshp::kUpLine, bounds, 2);
    EXPECT_EQ(Rect(two, msgGetDrawRect), (ShapeRect{22, 32, 68, 148}));
}

// The old draw rectangle is redrawn: a line's is larger than its bounds.
int gRedrawAreas = 0;
ShapeRect gRedrawArea{};
// Takes the place of the class's own answer to msgRedrawArea and keeps a copy of the rectangle its
// first argument points to.
QRV_METHOD(NoteRedrawArea) {
    ++gRedrawAreas;
    gRedrawArea = *reinterpret_cast<const ShapeRect*>(a1);
    return 0;
}

TEST_F(ShapeObject, ChangingKindArrowsOrLineSizeRedrawsTheOldDrawRectangle) {
    AddMethod(LookUpClass(kShape), msgRedrawArea, NoteRedrawArea);
    const ShapeRect bounds{30, 40, 60, 140};
    ObjectHandle shape = NewShape(qrvshp::kUpLine, bounds, 2);
    const ShapeRect lineArea{22, 32, 68, 148};
    // The rows build on each other. After the second the size is 1 and the reach 3 * 1 + 2 = 5, so
    // the change to an oval has to redraw 25, 35, 65, 145, the area of the old line. An oval has
    // no extra reach, so the last row redraws the bounds alone.
    const struct {
        Selector selector;
        intptr_t value;
        ShapeRect old;
    } rows[] = {
        {msgSetArrows, 3, lineArea},
        {msgSetLineSize, 1, lineArea},
        {msgSetStyle, qrvshp::kOval, ShapeRect{25, 35, 65, 145}},
        {msgSetLineSize, 4, bounds},
    };
    for (const auto& row : rows) {
        gRedrawAreas = gRedraws = 0;
        ::Send(shape, row.selector, row.value);
        // The old area is redrawn once besides the usual redraw; without it, arrowheads or thick
        // ends outside the new area would stay on screen.
        EXPECT_EQ(gRedrawAreas, 1) << row.value;
        EXPECT_EQ(gRedrawArea, row.old) << row.value;
        EXPECT_EQ(gRedraws, 1) << row.value;
        ::Send(shape, row.selector, row.value);
        // The same value again must not send a second area, so the comparison with the stored
        // value comes first.
        EXPECT_EQ(gRedrawAreas, 1) << row.value;
    }
}

TEST_F(ShapeObject, AnOvalTakesItsCentreAndRefusesTheCornersOfItsBounds) {
    ObjectHandle oval = NewShape(qrvshp::kOval, ShapeRect{0, 0, 200, 300});
    EXPECT_TRUE(Hits(oval, 100, 150));
    EXPECT_TRUE(Hits(oval, 100, 1));
    EXPECT_TRUE(Hits(oval, 1, 150));
    EXPECT_FALSE(Hits(oval, 0, 0));
    EXPECT_FALSE(Hits(oval, 199, 299));
    // This point is well inside the bounds but 90 of 100 and 130 of 150 away from the centre: 0.81
    // + 0.75 is more than 1, so it lies outside the ellipse.
    EXPECT_FALSE(Hits(oval, 10, 20));
    // Just outside the ellipse along the diagonal: (150/sqrt 2, 100/sqrt 2) from the centre is on it.
    EXPECT_TRUE(Hits(oval, 100 - 69, 150 - 104));
    EXPECT_FALSE(Hits(oval, 100 - 73, 150 - 108));
    // A circle takes points at most its radius from the centre.
    ObjectHandle circle = NewShape(qrvshp::kOval, ShapeRect{0, 0, 100, 100});
    // 30 and 40 give a distance of exactly 50, the radius, which still counts. With 31 the squares
    // add up to 2561, over 2500, and the point is refused.
    EXPECT_TRUE(Hits(circle, 50 + 30, 50 + 40));
    EXPECT_FALSE(Hits(circle, 50 + 31, 50 + 40));
    EXPECT_TRUE(Hits(circle, 50, 0));
}

TEST_F(ShapeObject, AThinLineTakesPointsWithinTwiceItsSize) {
    ObjectHandle line = NewShape();
    // The plain NewShape sets no owner, and the hit tests need one to ask for edit mode.
    EventHandlerOf(line)->owner = owner_;
    ASSERT_EQ(Set(line, qrvshp::kPropEndpoints, "10,10,50,10"), 0);
    EXPECT_TRUE(Hits(line, 10, 30));
    // At size 1 the reach is 4 and not 2: v 14 and v 6 are both 4 from the line at v 10 and are
    // taken, while v 5 is 5 away and refused although the bounds contain it.
    EXPECT_TRUE(Hits(line, 14, 30));
    EXPECT_TRUE(Hits(line, 6, 30));
    EXPECT_FALSE(Hits(line, 5, 30));
    EXPECT_FALSE(Hits(line, 15, 30));  // outside the bounds
    ASSERT_EQ(Set(line, qrvshp::kPropLineSize, "3"), 0);
    // Size 3 reaches 6, so the point 5 away now counts. The bounds still limit the line at v 5 and
    // 15, however thick it is.
    EXPECT_TRUE(Hits(line, 5, 30));
    // A diagonal at 45 degrees measures the true distance: at most 2n.
    ObjectHandle diagonal = NewShape(qrvshp::kDownLine, ShapeRect{0, 0, 100, 100}, 2);
    EXPECT_TRUE(Hits(diagonal, 50, 50));
    EXPECT_TRUE(Hits(diagonal, 48, 52));  // 2.83 away
    EXPECT_FALSE(Hits(diagonal, 47, 53));  // 4.24 away
    ObjectHandle vertical = NewShape(qrvshp::kVerticalLine, ShapeRect{0, 0, 100, 10}, 1);
    // The line runs down the middle of the bounds, at h 5, so h 1 is 4 away and taken and h 0 is 5
    // away and refused.
    EXPECT_TRUE(Hits(vertical, 50, 1));
    EXPECT_FALSE(Hits(vertical, 50, 0));
    // Rectangles and unknown kinds take their whole bounds.
    EXPECT_TRUE(Hits(NewShape(qrvshp::kRectangle, ShapeRect{0, 0, 10, 10}), 0, 0));
    EXPECT_TRUE(Hits(NewShape(qrvshp::kRoundRect, ShapeRect{0, 0, 10, 10}), 0, 0));
    EXPECT_TRUE(Hits(NewShape(9, ShapeRect{0, 0, 10, 10}), 9, 9));
}

TEST_F(ShapeObject, NoEventsRefusesEveryPointButInEditModeWhereTheWholeBoundsCount) {
    ObjectHandle line = NewShape();
    EventHandlerOf(line)->owner = owner_;
    ASSERT_EQ(Set(line, qrvshp::kPropEndpoints, "10,10,50,10"), 0);
    ASSERT_EQ(Set(line, qrvshp::kPropNoEvents, "true"), 0);
    EXPECT_FALSE(Hits(line, 10, 30));
    gEditMode = 1;
    EXPECT_TRUE(Hits(line, 10, 30));
    // The top left corner of the bounds is 5 from the line and would be refused outside edit mode;
    // here the bounds alone decide. The bottom edge, v 15, does not belong to them.
    EXPECT_TRUE(Hits(line, 5, 10));
    EXPECT_FALSE(Hits(line, 15, 30));
    ::Send(line, msgSetVisible, 0);
    // Visibility comes before edit mode: a hidden shape takes no point even there.
    EXPECT_FALSE(Hits(line, 10, 30));
}

TEST_F(ShapeObject, MouseTrackingHilitesWhilePressedAndSendsMouseUpOnlyOnTheFigure) {
    ObjectHandle oval = NewShape(qrvshp::kOval, ShapeRect{0, 0, 200, 300});
    const qrvshp::ShapePoint centre{100, 150};
    // Inside the oval's bounds but outside its figure, so the hilite and the mouse-up message are
    // shown to follow the ellipse and not the rectangle.
    const qrvshp::ShapePoint corner{2, 2};
    ::Send(oval, msgMouseDown, &centre, 0, 0, 1);
    EXPECT_EQ(Fields(oval).hilite, 1);
    ::Send(oval, msgMouseStillDown, &corner);
    EXPECT_EQ(Fields(oval).hilite, 0);
    ::Send(oval, msgMouseStillDown, &centre);
    EXPECT_EQ(Fields(oval).hilite, 1);
    ::Send(oval, msgMouseUp, &corner);
    EXPECT_EQ(Fields(oval).hilite, 0);
    // The still-down message is sent both on and off the figure, but letting go on the corner
    // sends no mouse-up, though the hilite is cleared all the same.
    EXPECT_EQ(gMessages, (std::vector<std::string>{"mousedown", "mousestilldown", "mousestilldown"}));
    gMessages.clear();
    ::Send(oval, msgMouseDown, &centre, 0, 0, 2);
    ::Send(oval, msgMouseUp, &centre);
    // The last argument of msgMouseDown tells the clicks apart: 1 sends "mousedown" and 2 sends
    // "doubleclick" in its place, not after it.
    EXPECT_EQ(gMessages, (std::vector<std::string>{"doubleclick", "mouseup"}));
    // Without autohilite the hilite stays as it is.
    Fields(oval).autoHilite = 0;
    gMessages.clear();
    ::Send(oval, msgMouseDown, &centre, 0, 0, 1);
    ::Send(oval, msgMouseUp, &centre);
    EXPECT_EQ(Fields(oval).hilite, 0);
    EXPECT_EQ(gMessages, (std::vector<std::string>{"mousedown", "mouseup"}));
}

TEST_F(ShapeObject, AnInstallUnderAVersionOneTableIsRefusedWithoutAClass) {
    auto install = reinterpret_cast<int32_t (*)(intptr_t)>(Export("QRVSHP_P", "KLVOINSTALL"));
    ASSERT_NE(install, nullptr);
    // A copy of the host's table, so that the lowered version does not reach the library already
    // installed by SetUp.
    HostInterfaceTable table = *Table();
    table.version = 1;
    // The install function gets a handle to a block whose first entry leads to a class record, and
    // that record's first entry leads to the table. These three arrays build just that chain and
    // nothing more.
    void* classRecord[1] = {&table};
    void* block[1] = {classRecord};
    void* handle[1] = {block};
    const int16_t classesBefore = PluginClassCount();
    EXPECT_EQ(install(reinterpret_cast<intptr_t>(handle)), kInstallRefused);
    // The class count must not move, so the version has to be checked before any class is made.
    EXPECT_EQ(PluginClassCount(), classesBefore);
}

TEST_F(ShapeObject, ReadingTheStoredDataMarksThePartChangedEveryTime) {
    ObjectHandle shape = NewShape();
    const Bytes data = ObjectData(shape);
    for (int read = 1; read <= 2; ++read) {
        ::Send(shape, msgSetPartChanged, 0);
        ASSERT_EQ(::Send(shape, msgGetPartChanged), 0);
        ::Send(shape, msgReadObjectData, BlockOf(data), 0);
        EXPECT_NE(::Send(shape, msgGetPartChanged), 0) << read;
    }
}

}  // namespace
