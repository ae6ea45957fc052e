// tests/script/properties/properties_test.cpp: the evaluation entry points and
// conversions, text styles, the property adapters against a small object
// that keeps what its setters get, the property registry and user
// property lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "core/objects/view_properties.h"
#include "script/script.h"
#include "script/script_internal.h"
#include "tests/script/script_fixture.h"

namespace {

// One stored value that every setter writes and every getter answers.
struct Holder {
    // The header has to stay first: the object's data is read both as a Holder and, in
    // AnswerPropertyTable, as a plain RootHeader.
    RootHeader root;
    intptr_t value;
    intptr_t setterCalls;
};
Holder* HolderOf(void* receiver) { return static_cast<Holder*>(static_cast<ObjectHandle>(receiver)->data); }

// Keeps the raw argument without interpreting it, so a test sees exactly what an adapter sent. All
// properties share the one slot, so a value must be checked before the next setter overwrites it.
// The counter shows whether a setter was reached at all.
QRV_METHOD(HolderSet) {
    HolderOf(receiver)->value = a1;
    ++HolderOf(receiver)->setterCalls;
    return 1;
}
QRV_METHOD(HolderGet) { return HolderOf(receiver)->value; }

constexpr uint32_t kHolderClass = FourCharCode("HOLD");

// Adds to the script context a class whose colour, alignment, style and font messages all end in
// HolderSet or HolderGet, with one object of it ready in holder_.
class Properties : public ScriptContext {
protected:
    void SetUp() override {
        ScriptContext::SetUp();
        // The instance size is that of Holder, which leaves room for the value and the counter
        // behind the header.
        ClassRecord* record = CreateClass(kHolderClass, kRootClassCode, sizeof(ClassRecord), 8, sizeof(Holder));
        ASSERT_NE(record, nullptr);
        for (Selector selector : {msgSetForeColor, msgSetTextAlign, msgSetTextStyle, msgSetTextFont}) {
            AddMethod(record, selector, HolderSet);
        }
        for (Selector selector : {msgGetForeColor, msgGetTextAlign, msgGetTextStyle, msgGetTextFont}) {
            AddMethod(record, selector, HolderGet);
        }
        holder_ = NewObject(kHolderClass);
        ASSERT_NE(holder_, nullptr);
    }
    void TearDown() override {
        // The object goes first, while the context and the object runtime it belongs to are still
        // up.
        Send(holder_, msgDispose);
        ScriptContext::TearDown();
    }

    // The caller owns the value returned and must dispose it before using the variable for
    // another.
    static ScriptValue Text(const char* text) {
        ScriptValue value;
        InitValue(&value);
        SetValuePascalText(Pascal(text).bytes, &value, false);
        return value;
    }
    // Converts a copy, so the accumulator keeps its type and a test can still inspect it
    // afterwards.
    static std::string AccumulatorText() {
        PascalString text;
        ScriptValue copy;
        InitValue(&copy);
        CopyValue(GetAccumulatorValue(), &copy, false);
        ValueToPascalLimited(&copy, text, 255);
        DisposeValue(&copy);
        return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
    }
    static std::string PascalText(const uint8_t* text) { return std::string(reinterpret_cast<const char*>(text + 1), text[0]); }

    ObjectHandle holder_ = nullptr;
};

TEST_F(Properties, IntegerInObjectAnswersAnErrorOrTheInteger) {
    // The depth is compared again at the end: evaluations that fail halfway must leave the
    // evaluator stack as level as those that succeed.
    const int32_t depth = EvaluatorStackDepth();
    int32_t number = -1;
    Scan("\"letters\"\r");
    EXPECT_EQ(EvaluateIntegerInObject(nullptr, &number), 9);
    // On an error the caller's variable keeps its old value, here the -1 it started with.
    EXPECT_EQ(number, -1);
    Scan("12.7\r");
    EXPECT_EQ(EvaluateIntegerInObject(nullptr, &number), 0);
    // The fraction is dropped, not rounded: 12.7 gives 12.
    EXPECT_EQ(number, 12);
    Scan("1 / 0\r");
    EXPECT_EQ(EvaluateIntegerInObject(nullptr, &number), 43);
    CoordPoint point{0, 0};
    Scan("3, 4\r");
    EXPECT_EQ(EvaluatePointInObject(nullptr, &point), 0);
    EXPECT_EQ(point.h, 3);
    EXPECT_EQ(point.v, 4);
    Scan("3\r");
    // The number of items decides: one number is no point (66), and below two numbers are no
    // rectangle (67).
    EXPECT_EQ(EvaluatePointInObject(nullptr, &point), 66);
    CoordRect rect{0, 0, 0, 0};
    Scan("1, 2\r");
    EXPECT_EQ(EvaluateRectInObject(nullptr, &rect), 67);
    uint8_t text[256];
    Scan("\"a\" && \"b\"\r");
    EXPECT_EQ(EvaluateStringInObject(nullptr, text), 0);
    EXPECT_EQ(PascalText(text), "a b");
    EXPECT_EQ(EvaluatorStackDepth(), depth);
}

TEST_F(Properties, CatchingFormsKeepThePendingOperand) {
    ScriptValue* second = GetSecondOperand();
    // Sets up a half-finished outer calculation. Evaluating (1 + 2) * 3 needs the second operand
    // and the operator itself, so the catching form has to put both back: the accumulator holds 9
    // while the operand is still 7 and the operator 0.
    SetValueInteger(7, second, true);
    SetPendingOperator(0);
    Scan("(1 + 2) * 3\r");
    EXPECT_EQ(EvaluateExpressionInObject(nullptr), 0);
    EXPECT_EQ(AccumulatorText(), "9");
    EXPECT_EQ(GetSecondOperand()->type, kValueInteger);
    EXPECT_EQ(GetSecondOperand()->integer, 7);
    EXPECT_EQ(PendingOperator(), 0);
    // A literal outlives the text it was read from.
    Scan("\"slice\"\r");
    EXPECT_EQ(EvaluateOperandInObject(nullptr), 0);
    EXPECT_EQ(GetAccumulatorValue()->type, kValueText);
}

TEST_F(Properties, ColourDepths) {
    // Sizes and names both map to small codes, so "256" gives 1 and "Millions" gives 5. A number
    // without a code, such as 24, fails with 84 just as an unknown word does.
    const struct {
        const char* text;
        int16_t error;
        int16_t depth;
    } rows[] = {{"256", 0, 1}, {"16", 0, 3}, {"Millions", 0, 5}, {"blackwhite", 0, 0},
                {"mpeg", 0, 8}, {"24", 84, 0}, {"lots", 84, 0}};
    for (const auto& row : rows) {
        ScriptValue value = Text(row.text);
        int16_t depth = -1;
        // RunProtected answers the code of the failure raised inside, or 0. A failure skips the
        // assignment, so depth is compared only in rows without an error.
        EXPECT_EQ(RunProtected([&] { depth = ValueToColorDepth(&value); }), row.error) << row.text;
        if (row.error == 0) {
            EXPECT_EQ(depth, row.depth) << row.text;
        }
        DisposeValue(&value);
    }
}

TEST_F(Properties, TextStyles) {
    // Each word adds its bit: bold 1, italic 2, underline 4, password 128. So "bold,italic" is 1 +
    // 2 = 3 and " Bold , underline" is 1 + 4 = 5, with case, spaces and the closing return
    // ignored. Plain stands for no bits and may be repeated, but mixed with another style in
    // either order it answers 121; an unknown word answers 20.
    const struct {
        const char* text;
        int16_t answer;
        int16_t bits;
    } rows[] = {{"bold,italic", 0, 3},     {" Bold , underline\r", 0, 5}, {"plain,bold", 121, 0},
                {"bold,plain", 121, 0},    {"plain,plain", 0, 0},          {"bold,heavy", 20, 0},
                {"password", 0, 128}};
    for (const auto& row : rows) {
        ScriptValue value = Text(row.text);
        int16_t bits = -1;
        EXPECT_EQ(ParseTextStyleStrict(&value, &bits), row.answer) << row.text;
        if (row.answer == 0) {
            EXPECT_EQ(bits, row.bits) << row.text;
        }
        DisposeValue(&value);
    }
    ScriptValue number;
    InitValue(&number);
    SetValueInteger(1, &number, false);
    int16_t bits = 0;
    // A number is not taken as ready-made bits: 1 is refused like an unknown word. The strict form
    // says why, the other only answers false.
    EXPECT_EQ(ParseTextStyleStrict(&number, &bits), 20);
    EXPECT_FALSE(ParseTextStyle(&number, &bits));
    PascalString text;
    // Names come out from the lowest bit up, joined by commas without spaces: 5 is 1 + 4, so bold
    // and underline. No bits gives "plain", and 255 sets all eight.
    TextStyleToText(5, text);
    EXPECT_EQ(PascalText(text), "bold,underline");
    TextStyleToText(0, text);
    EXPECT_EQ(PascalText(text), "plain");
    TextStyleToText(255, text);
    EXPECT_EQ(PascalText(text), "bold,italic,underline,outline,shadow,condense,extend,password");
}

TEST_F(Properties, NumberHelpers) {
    // Out-of-range numbers are held at the limits, and the lower limit is -2147483647, one above
    // the smallest 32-bit integer.
    EXPECT_EQ(RealToIntegerRounded(1e12), 2147483647);
    EXPECT_EQ(RealToIntegerRounded(-1e12), -2147483647);
    // Despite the name, fractions are cut toward zero, so 2.5 gives 2 and -2.5 gives -2. Only a
    // number a hair from the next integer, as this one is from 3, is taken up to it, which absorbs
    // floating-point error.
    EXPECT_EQ(RealToIntegerRounded(2.9999999999999996), 3);
    EXPECT_EQ(RealToIntegerRounded(-2.5), -2);
    EXPECT_EQ(RealToIntegerRounded(2.5), 2);
    ScriptValue value;
    InitValue(&value);
    SetValueInteger(5, &value, false);
    // The format is engine-wide state; the fixture's SetUp puts the default back, so this one
    // doesn't reach the next test.
    SetNumberFormat(NumberFormat{1, 2, true});
    FormatNumberForOutput(&value);
    PascalString text;
    ValueToPascalLimited(&value, text, 255);
    EXPECT_EQ(PascalText(text), "5.00");
    DisposeValue(&value);
}

TEST_F(Properties, CoreServicesEvaluateTheNextExpression) {
    PascalString text;
    // Addition binds tighter than &, so this is "a" & 2. The comma ends the expression and stays
    // the current token, which lets a caller go on to read the next argument.
    Scan("\"a\" & 1 + 1, 5\r");
    EvaluateString(text);
    EXPECT_EQ(PascalText(text), "a2");
    EXPECT_EQ(GetTokenType(), kTokenComma);
    Handle handle = AllocateHandle(0);
    Scan("3 * 3\r");
    EvaluateToText(handle);
    EXPECT_EQ(std::string(static_cast<const char*>(HandleData(handle)), HandleSize(handle)), "9");
    FreeHandle(handle);
    // Each item is evaluated as an expression of its own, 1+1 to 2 and 2*3 to 6. The same two
    // items are too few for a rectangle.
    ScriptValue value = Text("1+1,2*3");
    const CoordPoint point = ValueToPoint(&value);
    EXPECT_EQ(point.h, 2);
    EXPECT_EQ(point.v, 6);
    EXPECT_EQ(RunProtected([&] { ValueToRect(&value); }), 67);
    DisposeValue(&value);
}

TEST_F(Properties, NameOrRawLine) {
    PascalString name;
    // Words without quotes are taken as they stand up to the line end, which is left as the
    // current token. A quoted name is evaluated instead and loses its quotes.
    Scan("Home Stack\r");
    EvaluateNameOrRawLine(name);
    EXPECT_EQ(PascalText(name), "Home Stack");
    EXPECT_EQ(GetTokenType(), kTokenLineEnd);
    Scan("\"My Stack\"\r");
    EvaluateNameOrRawLine(name);
    EXPECT_EQ(PascalText(name), "My Stack");
}

TEST_F(Properties, ColourAdapterTakesNamesAndNumbers) {
    // A name is matched without regard to case, outer spaces or a closing return; a number is used
    // directly, cut to an integer. An unknown name fails with 61.
    const struct {
        const char* text;
        int16_t error;
        intptr_t stored;
    } rows[] = {{"Red", 0, 216}, {" Red ", 0, 216}, {"red\r", 0, 216}, {"216", 0, 216},
                {"12.7", 0, 12}, {"purple", 61, -1}, {"Grey", 0, 249}};
    for (const auto& row : rows) {
        // The slot is reset for each row, so -1 after a refused colour shows that no setter was
        // sent.
        HolderOf(holder_)->value = -1;
        ScriptValue value = Text(row.text);
        EXPECT_EQ(RunProtected([&] { SetColorProperty(holder_, msgSetForeColor, &value, -1); }), row.error) << row.text;
        EXPECT_EQ(HolderOf(holder_)->value, row.stored) << row.text;
        DisposeValue(&value);
    }
    HolderOf(holder_)->value = 216;
    // Reading answers the number even for a colour that has a name.
    GetColorProperty(holder_, msgGetForeColor, -1);
    EXPECT_EQ(GetAccumulatorValue()->type, kValueInteger);
    EXPECT_EQ(GetAccumulatorValue()->integer, 216);
    ScriptValue value = Text("red");
    // The modifier -1 means none. With 0 the same valid colour is refused with 11.
    EXPECT_EQ(RunProtected([&] { SetColorProperty(holder_, msgSetForeColor, &value, 0); }), 11);
    DisposeValue(&value);
}

TEST_F(Properties, TextAlignAndStyleAdapters) {
    ScriptValue value = Text("aligned");
    // "aligned" is accepted as another word for code 2, which reads back as "justify".
    SetTextAlignProperty(holder_, msgSetTextAlign, &value, -1);
    EXPECT_EQ(HolderOf(holder_)->value, 2);
    GetTextAlignProperty(holder_, msgGetTextAlign, -1);
    EXPECT_EQ(AccumulatorText(), "justify");
    // Reading has an answer for codes the setter wasn't shown to store: 5 also reads as "justify"
    // and -1 as "right".
    HolderOf(holder_)->value = 5;
    GetTextAlignProperty(holder_, msgGetTextAlign, -1);
    EXPECT_EQ(AccumulatorText(), "justify");
    HolderOf(holder_)->value = -1;
    GetTextAlignProperty(holder_, msgGetTextAlign, -1);
    EXPECT_EQ(AccumulatorText(), "right");
    DisposeValue(&value);
    value = Text("middle");
    EXPECT_EQ(RunProtected([&] { SetTextAlignProperty(holder_, msgSetTextAlign, &value, -1); }), 19);
    DisposeValue(&value);

    // The call count is what proves the refusal below: the style must be fully parsed before
    // anything is sent, so bad text never reaches the setter.
    const intptr_t calls = HolderOf(holder_)->setterCalls;
    value = Text("plain,bold");
    EXPECT_EQ(RunProtected([&] { SetTextStyleProperty(holder_, msgSetTextStyle, &value, -1); }), 121);
    EXPECT_EQ(HolderOf(holder_)->setterCalls, calls);
    DisposeValue(&value);
    value = Text("bold,italic");
    SetTextStyleProperty(holder_, msgSetTextStyle, &value, -1);
    EXPECT_EQ(HolderOf(holder_)->value, 3);
    GetTextStyleProperty(holder_, msgGetTextStyle, -1);
    EXPECT_EQ(AccumulatorText(), "bold,italic");
    DisposeValue(&value);
}

TEST_F(Properties, ViewPropertiesReachTheAdapters) {
    ScriptValue value = Text(" Red ");
    // True means the property was found and handled. The stored 216 shows that the text went
    // through the colour conversion on its way to the setter.
    EXPECT_TRUE(SetViewProperty(holder_, InternPropertyName(Pascal("forecolor").bytes), &value, -1));
    EXPECT_EQ(HolderOf(holder_)->value, 216);
    EXPECT_TRUE(GetViewProperty(holder_, InternPropertyName(Pascal("forecolor").bytes), -1));
    EXPECT_EQ(GetAccumulatorValue()->integer, 216);
    DisposeValue(&value);
}

// Readings of the same word again and again see an atom the moment it is
// interned.
TEST_F(Properties, AWordIsAModifierFromTheMomentItIsInterned) {
    auto isModifier = [this](const char* word) {
        Scan(std::string(word) + "\r");
        return TokenIsModifierWord();
    };
    EXPECT_TRUE(isModifier("long"));
    EXPECT_FALSE(isModifier("zork"));
    // The second miss matters: if the first answer were remembered, the word would stay unknown
    // after it is interned.
    EXPECT_FALSE(isModifier("zork"));
    InternAtom(Pascal("zork").bytes);
    EXPECT_TRUE(isModifier("zork"));
    EXPECT_FALSE(isModifier("x"));
}

TEST_F(Properties, RegistryAtomsAndPropertyWords) {
    const int16_t name = InternObjectPropertyName(Pascal("name").bytes);
    // Interning a known name answers the same atom, so atoms can be compared instead of text.
    EXPECT_EQ(InternObjectPropertyName(Pascal("name").bytes), name);
    EXPECT_NE(InternObjectPropertyName(Pascal("textfont").bytes), name);
    PascalString text;
    ASSERT_TRUE(GetPropertyName(name, text, true));
    EXPECT_EQ(PascalText(text), "name");
    EXPECT_FALSE(GetPropertyName(999, text, true));
    // Names are cut to 17 characters.
    EXPECT_EQ(InternObjectPropertyName(Pascal("abcdefghijklmnopqrstu").bytes),
              InternObjectPropertyName(Pascal("abcdefghijklmnopq").bytes));

    int16_t modifier = 0;
    Scan("long name of x\r");
    // Reads an optional modifier and then the property, leaving the scanner on the word after
    // them, here "of". If no property follows, it answers -1 and goes back to the modifier, so the
    // caller can read the words another way.
    EXPECT_EQ(ParsePropertyWord(true, &modifier), name);
    EXPECT_EQ(modifier, InternAtom(Pascal("long").bytes));
    EXPECT_EQ(TokenText(), "of");
    Scan("long foo\r");
    EXPECT_EQ(ParsePropertyWord(true, &modifier), -1);
    EXPECT_EQ(TokenText(), "long");
}

// Takes the table from the class record in the receiver's own header, so one method can serve any
// class that has part data.
QRV_METHOD(AnswerPropertyTable) {
    ClassRecord* record = static_cast<RootHeader*>(static_cast<ObjectHandle>(receiver)->data)->classRecord;
    return reinterpret_cast<intptr_t>(PartClassDataOf(record)->propertyTable);
}
// Stores only the length byte of the Pascal string, which keeps no pointer to the caller's text;
// "abc" leaves 3.
QRV_METHOD(HolderSetName) {
    HolderOf(receiver)->value = reinterpret_cast<const uint8_t*>(a1)[0];
    return 1;
}

TEST_F(Properties, ClassPropertyTablesGetAndSet) {
    constexpr uint32_t kTableClass = FourCharCode("PTBL");
    ClassRecord* record =
        CreateClass(kTableClass, kHolderClass, sizeof(ClassRecord) + sizeof(PartClassData), 4, sizeof(Holder));
    ASSERT_NE(PartClassDataOf(record), nullptr);
    AddMethod(record, msgGetPropertyTable, AnswerPropertyTable);
    AddMethod(record, msgSetName, HolderSetName);
    RegisterClassProperty(record, Pascal("forecolor").bytes, kPropertyColor, msgGetForeColor, msgSetForeColor);
    RegisterClassProperty(record, Pascal("textalign").bytes, kPropertyTextAlign, msgGetTextAlign, msgSetTextAlign);
    RegisterClassProperty(record, Pascal("name").bytes, kPropertyShortString, msgGetName, msgSetName);
    Handle table = PartClassDataOf(record)->propertyTable;
    // The table is a 2-byte count followed by 12 bytes for each property: 2 + 36 = 38.
    ASSERT_EQ(HandleSize(table), 2 + 3 * 12);
    int16_t count = 0;
    std::memcpy(&count, HandleData(table), 2);
    EXPECT_EQ(count, 3);

    ObjectHandle object = NewObject(kTableClass);
    ScriptValue value = Text("blue");
    EXPECT_TRUE(SetPropertyByAtom(object, InternObjectPropertyName(Pascal("forecolor").bytes), &value, -1));
    EXPECT_EQ(HolderOf(object)->value, 236);
    EXPECT_TRUE(GetPropertyByAtom(object, InternObjectPropertyName(Pascal("forecolor").bytes), -1));
    EXPECT_EQ(GetAccumulatorValue()->integer, 236);
    DisposeValue(&value);
    value = Text("center");
    EXPECT_TRUE(SetPropertyByAtom(object, InternObjectPropertyName(Pascal("textalign").bytes), &value, -1));
    EXPECT_EQ(HolderOf(object)->value, 1);
    // The table decides, not the methods: the object inherits a style setter, but without an entry
    // for "textstyle" the answer is false.
    EXPECT_FALSE(SetPropertyByAtom(object, InternObjectPropertyName(Pascal("textstyle").bytes), &value, -1));
    DisposeValue(&value);
    value = Text("abc");
    EXPECT_TRUE(SetPropertyByAtom(object, InternObjectPropertyName(Pascal("name").bytes), &value, -1));
    EXPECT_EQ(HolderOf(object)->value, 3);
    const int16_t longModifier = InternAtom(Pascal("long").bytes);
    // A known property with a modifier it doesn't take raises error 11 rather than answering
    // false.
    EXPECT_EQ(RunProtected([&] {
                  SetPropertyByAtom(object, InternObjectPropertyName(Pascal("name").bytes), &value, longModifier);
              }),
              11);
    DisposeValue(&value);
    Send(object, msgDispose);
    // The object that answers with this table is gone by now. Clearing the field afterwards keeps
    // the class record from holding a freed handle.
    FreeHandle(table);
    PartClassDataOf(record)->propertyTable = nullptr;
}

TEST_F(Properties, UserPropertiesKeepByteOrder) {
    Handle list = AllocateHandle(0);
    for (const char* name : {"b", "a", "ab"}) {
        int32_t offset = 0;
        int32_t index = 0;
        // A failed search still gives the place where the name belongs, which the insertion uses.
        // Here "b" goes to 0, "a" before it at 0, and "ab" to 5, behind the five bytes of "a" and
        // its value.
        EXPECT_FALSE(FindUserProperty(list, Pascal(name).bytes, &offset, &index));
        InsertUserProperty(list, offset, Pascal(name).bytes, Pascal(std::string("v") + name).bytes);
    }
    // Each entry is a name and a value, both with a length byte: 5 + 7 + 5 = 17 bytes. The
    // literals are split because in "\x01a" the letter would be read as another hex digit.
    const std::string expected("\x01" "a" "\x02" "va" "\x02" "ab" "\x03" "vab" "\x01" "b" "\x02" "vb", 17);
    ASSERT_EQ(HandleSize(list), static_cast<int32_t>(expected.size()));
    EXPECT_EQ(std::memcmp(HandleData(list), expected.data(), expected.size()), 0);
    EXPECT_EQ(CountUserProperties(list), 3);

    int32_t offset = 0;
    int32_t index = 0;
    // "aa" belongs between "a" and "ab", so it gets the offset of "ab" and its index, counted from
    // 1.
    EXPECT_FALSE(FindUserProperty(list, Pascal("aa").bytes, &offset, &index));
    EXPECT_EQ(offset, 5);
    EXPECT_EQ(index, 2);
    ASSERT_TRUE(FindUserProperty(list, Pascal("ab").bytes, &offset, &index));
    // The value grows from 3 to 12 characters and then shrinks to 1, so the entry behind it moves
    // both ways. The offset of "ab" itself stays good, but that of "b" must be looked up again.
    SetUserPropertyValue(list, offset, Pascal("longer value").bytes);
    SetUserPropertyValue(list, offset, Pascal("x").bytes);
    ASSERT_TRUE(FindUserProperty(list, Pascal("b").bytes, &offset, &index));
    EXPECT_EQ(index, 3);
    int32_t third = 0;
    // This call counts from 0, so 2 names the entry that the search calls 3. Both give offset 10,
    // after two entries of five bytes.
    UserPropertyOffset(list, 2, &third);
    EXPECT_EQ(third, offset);
    DeleteUserProperty(list, offset);
    const std::string left("\x01" "a" "\x02" "va" "\x02" "ab" "\x01" "x", 10);
    ASSERT_EQ(HandleSize(list), static_cast<int32_t>(left.size()));
    EXPECT_EQ(std::memcmp(HandleData(list), left.data(), left.size()), 0);
    FreeHandle(list);
}

}  // namespace
