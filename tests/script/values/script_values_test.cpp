// tests/script/values/script_values_test.cpp: script values, their conversions and
// text forms, and value lists.
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "tests/script/script_fixture.h"

namespace {

using ScriptValues = ScriptEngine;

// Uses TEST and not the fixture, since offsets need no running engine. The contents start one
// pointer size into the record, whatever the width of the type before them. The offset 6 of right
// means that three 16-bit coordinates precede it.
TEST(ScriptValueRecord, KeepsItsFieldOrderWithPointerSizedHandles) {
    EXPECT_EQ(offsetof(ScriptValue, type), 0u);
    EXPECT_EQ(offsetof(ScriptValue, text), sizeof(void*));
    EXPECT_EQ(offsetof(ScriptTextContent, text), 0u);
    EXPECT_EQ(offsetof(ScriptTextContent, companion), sizeof(void*));
    EXPECT_EQ(offsetof(ScriptTextContent, container), 2 * sizeof(void*));
    EXPECT_EQ(offsetof(CoordPoint, v), 0u);
    EXPECT_EQ(offsetof(CoordRect, right), 6u);
}

TEST_F(ScriptValues, TextsConvertToIntegersOrFail) {
    struct Row {
        const char* text;
        bool converts;
        int32_t integer;
    };
    // Blanks and returns around the number are skipped, and a blank may follow the minus sign. A
    // fraction is cut toward zero, so "-42.9" gives -42, but "5." needs a digit after its point.
    // Exponents are not read, and 3000000000 is beyond the integer range.
    const Row rows[] = {{" 42 ", true, 42},        {"42.9", true, 42},     {"-42.9", true, -42},
                        {"\r7\r", true, 7},        {"- 5", true, -5},      {"2147483647", true, 2147483647},
                        {"-2147483647", true, -2147483647},                {"3000000000", false, 0},
                        {"1e5", false, 0},         {"", false, 0},         {"+3", true, 3},
                        {"4 2", false, 0},         {"5.", false, 0},       {"abc", false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ScriptValue value = TextValue(row.text);
        int32_t integer = 0;
        EXPECT_EQ(GetValueInteger(&value, &integer), row.converts);
        if (row.converts) {
            // The reader converts the value itself, not just the number it hands out, so the
            // record has changed type by now.
            EXPECT_EQ(value.type, kValueInteger);
            EXPECT_EQ(integer, row.integer);
        }
        DisposeValue(&value);
    }
}

TEST_F(ScriptValues, ARealTooLargeForAnIntegerStaysReal) {
    ScriptValue value;
    SetValueReal(3e9, &value, false);
    // A refused conversion must leave both type and number alone, since the caller goes on using
    // the real.
    EXPECT_FALSE(CoerceValue(&value, kValueInteger));
    EXPECT_EQ(value.type, kValueReal);
    EXPECT_EQ(value.real, 3e9);
    // Refused although cutting its fraction would give -2147483647, which a text may convert to.
    // The range is therefore applied to the real before it is cut. -2147483646.9 lies inside and
    // becomes -2147483646.
    SetValueReal(-2147483647.5, &value, true);
    EXPECT_FALSE(CoerceValue(&value, kValueInteger));
    SetValueReal(-2147483646.9, &value, true);
    ASSERT_TRUE(CoerceValue(&value, kValueInteger));
    EXPECT_EQ(value.integer, -2147483646);
}

TEST_F(ScriptValues, NumericTextsBecomeIntegersElseReals) {
    struct Row {
        const char* text;
        bool isNumber;
        uint32_t type;
        double number;
    };
    // An integer is preferred and a real is the fallback for numbers outside the integer range or
    // with a fraction. -2147483648 becomes a real too, because the smallest integer used for
    // values is -2147483647. A comma is not a decimal sign, so "1,5" is refused.
    const Row rows[] = {{"12345678901", true, kValueReal, 12345678901.0},
                        {"-2147483648", true, kValueReal, -2147483648.0},
                        {" 12 ", true, kValueInteger, 12},
                        {".5", true, kValueReal, 0.5},
                        {"-1.25\r", true, kValueReal, -1.25},
                        {"1e5", false, 0, 0},
                        {"", false, 0, 0},
                        {"1,5", false, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ScriptValue value = TextValue(row.text);
        ASSERT_EQ(MakeValueNumeric(&value), row.isNumber);
        if (row.isNumber) {
            EXPECT_EQ(value.type, row.type);
            // The conditional turns an integer into a double, so one column of expected numbers
            // serves both types.
            EXPECT_EQ(row.type == kValueReal ? value.real : value.integer, row.number);
        } else {
            // After a refusal the original text must still be there, with its blanks and returns.
            EXPECT_EQ(value.type, kValueText);
            EXPECT_EQ(HandleText(value.text.text), row.text);
        }
        DisposeValue(&value);
    }
    // A slice refers to characters without owning a handle, and it converts just as an owned text
    // does.
    ScriptValue slice = SliceValue("77");
    ASSERT_TRUE(MakeValueNumeric(&slice));
    EXPECT_EQ(slice.integer, 77);
}

TEST_F(ScriptValues, UnsignedValuesBecomeIntegersUpToTheLargestInteger) {
    ScriptValue value;
    SetValueUnsigned(2147483647u, &value, false);
    ASSERT_TRUE(MakeValueNumeric(&value));
    EXPECT_EQ(value.type, kValueInteger);
    // One above the largest integer no longer fits, so the value becomes a real, which holds
    // 2147483648 exactly.
    SetValueUnsigned(2147483648u, &value, true);
    ASSERT_TRUE(MakeValueNumeric(&value));
    EXPECT_EQ(value.type, kValueReal);
    EXPECT_EQ(value.real, 2147483648.0);
}

TEST_F(ScriptValues, OnlyTrueAndFalseTextsAreBooleans) {
    struct Row {
        const char* text;
        bool converts;
        uint8_t boolean;
    };
    // Case and surrounding blanks or returns do not matter, but the whole word must match: "truer"
    // is refused, and so are "yes" and "1".
    const Row rows[] = {{" TRUE ", true, 1}, {"false\r", true, 0}, {"False", true, 0},
                        {"yes", false, 0},   {"1", false, 0},      {"", false, 0}, {"truer", false, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ScriptValue value = TextValue(row.text);
        // The start value 9 is neither 0 nor 1, so a reader that reports success without storing a
        // boolean is noticed.
        uint8_t boolean = 9;
        EXPECT_EQ(GetValueBoolean(&value, &boolean), row.converts);
        if (row.converts) {
            EXPECT_EQ(boolean, row.boolean);
        }
        DisposeValue(&value);
    }
    ScriptValue integer;
    SetValueInteger(1, &integer, false);
    // Numbers do not count as booleans, not even 1, and the refused value keeps its integer type.
    EXPECT_FALSE(CoerceValue(&integer, kValueBoolean));
    EXPECT_EQ(integer.type, kValueInteger);
}

TEST_F(ScriptValues, TextsOfNumbersJoinedByCommasArePointsAndRectangles) {
    ScriptValue value = TextValue("10,20");
    CoordPoint point{};
    // The first number is the horizontal coordinate, so "10,20" gives h = 10 and v = 20.
    ASSERT_TRUE(GetValuePoint(&value, &point));
    EXPECT_EQ(point.v, 20);
    EXPECT_EQ(point.h, 10);

    ScriptValue rectText = TextValue(" 1, 2 ,3,4");
    CoordRect rect{};
    // Four numbers are read as left, top, right, bottom, the order in which the text form writes
    // them. Blanks around each number are allowed.
    ASSERT_TRUE(GetValueRect(&rectText, &rect));
    EXPECT_EQ(rect.top, 2);
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.bottom, 4);
    EXPECT_EQ(rect.right, 3);

    // A point takes exactly two numbers. A missing number, a trailing comma or a word is refused,
    // and the value stays the text it was.
    const char* refused[] = {"1,2,3", "1", "1,,2", "a,b", "10,20,"};
    for (const char* text : refused) {
        SCOPED_TRACE(text);
        ScriptValue bad = TextValue(text);
        EXPECT_FALSE(CoerceValue(&bad, kValuePoint));
        EXPECT_EQ(bad.type, kValueText);
        DisposeValue(&bad);
    }
    // 64 characters or more are no point, however they read.
    ScriptValue longText = TextValue(std::string(60, ' ') + "1,2 ");
    EXPECT_FALSE(CoerceValue(&longText, kValuePoint));
    DisposeValue(&longText);
    // 59 blanks and the four characters of "1,2 " make 63, one below the limit that the text above
    // reaches.
    ScriptValue shortEnough = TextValue(std::string(59, ' ') + "1,2 ");
    EXPECT_TRUE(CoerceValue(&shortEnough, kValuePoint));
}

TEST_F(ScriptValues, ListsOfTwoOrFourNumbersArePointsAndRectangles) {
    Handle list = NewValueList();
    ScriptValue item;
    // 70000 - 65536 = 4464 is what ends up in h.
    SetValueInteger(70000, &item, false);  // only its low 16 bits are kept
    AppendValueListItem(&item, list);
    ScriptValue second = TextValue("5");
    AppendValueListItem(&second, list);
    // The list keeps its own copy of an appended item, so the text can be disposed at once.
    DisposeValue(&second);
    ScriptValue value;
    SetValueList(list, &value, false);
    // Items are converted one by one, so an integer and a text may be mixed. The first becomes h
    // and the second v, as in the text form.
    ASSERT_TRUE(CoerceValue(&value, kValuePoint));
    EXPECT_EQ(value.point.h, static_cast<int16_t>(70000));
    EXPECT_EQ(value.point.v, 5);
    ScriptValue boolean;
    SetValueBoolean(1, &boolean, false);
    // A boolean has no coordinates to offer, so the conversion fails.
    EXPECT_FALSE(CoerceValue(&boolean, kValueRect));
}

TEST_F(ScriptValues, AnyValueBecomesAListOfItself) {
    ScriptValue value = TextValue("abc");
    // The value turns into a list with one item, which is the text it held before.
    ASSERT_TRUE(CoerceValue(&value, kValueList));
    ASSERT_EQ(value.type, kValueList);
    ASSERT_EQ(CountValueListItems(value.list), 1);
    ScriptValue item;
    ASSERT_TRUE(GetValueListItem(value.list, 0, &item));
    EXPECT_EQ(HandleText(item.text.text), "abc");
    DisposeValue(&item);
    // Items are counted from 0, so index 1 is already past the end. That and a null list are
    // answered with false, not with an error.
    EXPECT_FALSE(GetValueListItem(value.list, 1, &item));
    EXPECT_FALSE(GetValueListItem(nullptr, 0, &item));
    DisposeValue(&value);
}

TEST_F(ScriptValues, UnsignedValuesComeFromNonNegativeNumbers) {
    struct Row {
        ScriptValue value;
        bool converts;
        uint32_t number;
    };
    ScriptValue real, tooLarge, negativeReal, integer, negative, text, zero;
    // The largest unsigned number is accepted as a real, but half above it is refused and not cut
    // down to fit.
    SetValueReal(4294967295.5, &tooLarge, false);
    SetValueReal(4294967295.0, &real, false);
    SetValueReal(-3.0, &negativeReal, false);
    SetValueInteger(-1, &negative, false);
    SetValueInteger(123, &integer, false);
    text = TextValue(" 3000000000 ");
    // Texts go through the date and time reader, where a result of 0 means nothing was read. That
    // is why the text "0" does not convert.
    zero = TextValue("0");
    // The rows copy the records but not the texts they refer to, so a row and the variable it came
    // from share one handle. Disposing the row's value releases it, and the variables must not be
    // disposed as well.
    Row rows[] = {{real, true, 4294967295u}, {tooLarge, false, 0}, {negativeReal, false, 0}, {integer, true, 123},
                  {negative, false, 0},      {text, true, 3000000000u}, {zero, false, 0}};
    int index = 0;
    for (Row& row : rows) {
        SCOPED_TRACE(index++);
        uint32_t number = 0;
        EXPECT_EQ(GetValueUnsigned(&row.value, &number), row.converts);
        if (row.converts) {
            EXPECT_EQ(number, row.number);
        }
        DisposeValue(&row.value);
    }
}

TEST_F(ScriptValues, ValuesHaveTheirTextForms) {
    ScriptValue real, integer, number, boolean, point, rect, empty;
    SetValueReal(0.5, &real, false);
    SetValueInteger(-17, &integer, false);
    SetValueUnsigned(4000000000u, &number, false);
    SetValueBoolean(1, &boolean, false);
    const CoordPoint at{.v = 20, .h = 10};
    SetValuePoint(&at, &point, false);
    const CoordRect box{.top = 2, .left = 1, .bottom = -4, .right = 3};
    SetValueRect(&box, &rect, false);
    InitValue(&empty);
    // The column shown is the display form, which follows the number format. The column owned is
    // what the value holds once it has been turned into a text. They differ for the real: "0.5"
    // against thirteen decimals.
    struct Row {
        const char* name;
        ScriptValue* value;
        const char* shown;
        const char* owned;
    };
    const Row rows[] = {{"real", &real, "0.5", "0.5000000000000"},
                        {"integer", &integer, "-17", "-17"},
                        {"unsigned", &number, "4000000000", "4000000000"},
                        {"boolean", &boolean, "true", "true"},
                        {"point", &point, "10,20", "10,20"},
                        {"rect", &rect, "1,2,3,-4", "1,2,3,-4"},
                        {"empty", &empty, "", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DisplayText(*row.value), row.shown);
        // Replaces the value by its text in place. The rows hold pointers, so it is the variables
        // above that change.
        ValueToTextHandle(row.value);
        ASSERT_EQ(row.value->type, kValueText);
        EXPECT_EQ(HandleText(row.value->text.text), row.owned);
        EXPECT_EQ(row.value->text.companion, nullptr);
        DisposeValue(row.value);
    }
}

TEST_F(ScriptValues, RealsFollowTheNumberFormat) {
    ScriptValue real;
    SetValueReal(2.0 / 3.0, &real, false);
    // Without a format of its own the test gets up to six decimals, rounded, and no trailing
    // zeros: two thirds gives "0.666667" and -3.0 gives "-3".
    EXPECT_EQ(DisplayText(real), "0.666667");
    SetValueReal(-3.0, &real, true);
    EXPECT_EQ(DisplayText(real), "-3");
    // Three digits before the point are filled up with zeros and both decimals are kept, so 1.5
    // becomes "001.50".
    SetNumberFormat(NumberFormat{.minimumDigits = 3, .decimals = 2, .keepTrailingZeros = true});
    SetValueReal(1.5, &real, true);
    EXPECT_EQ(DisplayText(real), "001.50");
}

TEST_F(ScriptValues, ListTextsJoinItemsAndEncloseNestedLists) {
    Handle inner = NewValueList();
    ScriptValue item;
    SetValueInteger(2, &item, false);
    AppendValueListItem(&item, inner);
    // True from here on, because the record already holds a value that has to be disposed before
    // it is set again.
    SetValueInteger(3, &item, true);
    AppendValueListItem(&item, inner);
    Handle outer = NewValueList();
    SetValueInteger(1, &item, true);
    AppendValueListItem(&item, outer);
    ScriptValue innerValue;
    SetValueList(inner, &innerValue, false);
    AppendValueListItem(&innerValue, outer);
    // Disposing the inner list here is allowed because the outer list took a copy of it, nested
    // items included.
    DisposeValue(&innerValue);
    ScriptValue slice = SliceValue("4");
    AppendValueListItem(&slice, outer);

    Handle text = AllocateHandle(0);
    // Parentheses go around a nested list but not around the outermost one.
    ValueListToText(outer, text);
    EXPECT_EQ(HandleText(text), "1,(2,3),4");
    // The text handle is overwritten and not appended to, so an empty list leaves it with no
    // characters.
    ValueListToText(NewValueList(), text);
    EXPECT_EQ(HandleText(text), "");

    ScriptValue listValue;
    // The value takes over the list it is given, and turning it into a text consumes that list. A
    // copy is handed over so that outer can still be used below.
    SetValueList(CopyValueList(outer), &listValue, false);
    EXPECT_EQ(DisplayText(listValue), "1,(2,3),4");
    ValueToTextHandle(&listValue);
    EXPECT_EQ(HandleText(listValue.text.text), "1,(2,3),4");
    DisposeValue(&listValue);

    Handle copy = CopyValueList(outer);
    // The original goes first, so the text read next comes from the copy alone, down to the nested
    // list.
    DisposeValueList(outer);
    ValueListToText(copy, text);
    EXPECT_EQ(HandleText(text), "1,(2,3),4");
    DisposeValueList(copy);
    FreeHandle(text);
}

TEST_F(ScriptValues, TypeFiveIsNotEmptyButEmptyTextsAndSlicesAre) {
    ScriptValue value;
    InitValue(&value);
    EXPECT_EQ(value.type, kValueEmpty);
    // InitValue gives a type of its own that does not count as empty here. SetValueEmpty makes a
    // slice of length 0, which does. Code that needs a value to read as empty must use the latter.
    EXPECT_FALSE(ValueIsEmpty(&value));
    SetValueEmpty(&value, false);
    EXPECT_EQ(value.type, kValueSlice);
    EXPECT_TRUE(ValueIsEmpty(&value));
    ScriptValue text = TextValue("");
    EXPECT_TRUE(ValueIsEmpty(&text));
    // Only when the text has no data does the companion decide.
    SetValueTextHandles(nullptr, HandleFromBytes("x", 1), nullptr, &text, true);
    EXPECT_FALSE(ValueIsEmpty(&text));
    // Here the text handle exists with size 0. That already decides the matter, and the
    // companion's byte is not considered.
    SetValueTextHandles(HandleFromBytes("", 0), HandleFromBytes("x", 1), nullptr, &text, true);
    EXPECT_TRUE(ValueIsEmpty(&text));
    // Emptiness is about text without characters, so the number 0 is not empty.
    SetValueInteger(0, &text, true);
    EXPECT_FALSE(ValueIsEmpty(&text));
}

TEST_F(ScriptValues, ACopiedSliceOwnsItsTextAndAnEmptySliceStaysASlice) {
    char source[] = "abc";
    ScriptValue slice = SliceValue(source);
    ScriptValue copy;
    // The destination is initialized first, as CopyValue is called here on a record that has held
    // nothing yet.
    InitValue(&copy);
    CopyValue(&slice, &copy, false);
    // Overwriting the characters behind the slice shows whether the copy still depends on them. It
    // must not, since a copied slice becomes a text with its own handle.
    std::memset(source, 'z', 3);
    ASSERT_EQ(copy.type, kValueText);
    EXPECT_EQ(HandleText(copy.text.text), "abc");
    EXPECT_EQ(copy.text.companion, nullptr);

    ScriptValue empty;
    SetValueEmpty(&empty, false);
    // The earlier copy owns a text, so it is disposed before the empty slice is stored. A slice of
    // length 0 has no characters to own and needs no handle.
    CopyValue(&empty, &copy, true);
    EXPECT_EQ(copy.type, kValueSlice);
    EXPECT_EQ(copy.slice.length, 0);
}

TEST_F(ScriptValues, CopiesOfTextsCloneBothHandles) {
    ScriptValue value;
    SetValueTextHandles(HandleFromBytes("text", 4), HandleFromBytes("styles", 6), nullptr, &value, false);
    ScriptValue copy;
    InitValue(&copy);
    CopyValue(&value, &copy, false);
    EXPECT_NE(copy.text.text, value.text.text);
    EXPECT_NE(copy.text.companion, value.text.companion);
    // The original goes before the copy is read, so a companion or text that was shared and not
    // cloned would be gone.
    DisposeValue(&value);
    EXPECT_EQ(HandleText(copy.text.text), "text");
    EXPECT_EQ(HandleText(copy.text.companion), "styles");
    // Copying onto itself with dispose first keeps the value.
    CopyValue(&copy, &copy, true);
    EXPECT_EQ(HandleText(copy.text.text), "text");
    DisposeValue(&copy);
}

// Texts of disposed values serve later copies: however often a value is
// disposed (twice here, through a second record of it), the text made next
// and two copies of it each own a text of their own.
TEST_F(ScriptValues, CopiesAfterDisposalsOwnTextsOfTheirOwn) {
    ScriptValue value = TextValue("abcd");
    // Copies just the record, so twin refers to the same text handle as value.
    const ScriptValue twin = value;
    DisposeValue(&value);
    ScriptValue again = twin;
    // This releases the same text a second time. Were its handle then kept twice for reuse, two
    // later copies could receive the same one.
    DisposeValue(&again);
    const ScriptValue source = TextValue("wxyz");
    ScriptValue first;
    ScriptValue second;
    InitValue(&first);
    InitValue(&second);
    CopyValue(&source, &first, false);
    CopyValue(&source, &second, false);
    // The three texts must be different handles in each pairing, or two values would own one text.
    ASSERT_NE(first.text.text, second.text.text);
    ASSERT_NE(first.text.text, source.text.text);
    ASSERT_NE(second.text.text, source.text.text);
    // Changes one text directly through its handle. The other two must not show the capital
    // letter.
    static_cast<uint8_t*>(HandleData(first.text.text))[0] = 'W';
    EXPECT_EQ(HandleText(first.text.text), "Wxyz");
    EXPECT_EQ(HandleText(second.text.text), "wxyz");
    EXPECT_EQ(HandleText(source.text.text), "wxyz");
    DisposeValue(&first);
    DisposeValue(&second);
    // The source is const, so its record is copied to have something that can be disposed. Both
    // name the same handle, and this releases the source's text.
    ScriptValue owned = source;
    DisposeValue(&owned);
}

TEST_F(ScriptValues, InvalidTypesFailEveryConversionAndReadAsEmptyText) {
    // 0x10000 has its low 16 bits clear, so a test of those bits alone would take it for type 0.
    const uint32_t invalid[] = {10, 0x10000, 0xFFFFFFFF};
    for (uint32_t type : invalid) {
        SCOPED_TRACE(type);
        // The text type is missing from these targets because converting to it succeeds and gives
        // an empty text, as checked below.
        for (uint32_t target : {kValueReal, kValueInteger, kValueBoolean, kValueUnsigned, kValuePoint, kValueRect,
                                kValueList}) {
            // A fresh value is made for each target, so one conversion cannot influence the next.
            ScriptValue value;
            InitValue(&value);
            value.type = type;
            EXPECT_FALSE(CoerceValue(&value, target)) << target;
        }
        ScriptValue value;
        InitValue(&value);
        value.type = type;
        EXPECT_FALSE(MakeValueNumeric(&value));
        EXPECT_EQ(DisplayText(value), "");
        EXPECT_TRUE(CoerceValue(&value, kValueText));
        EXPECT_EQ(value.type, kValueText);
        EXPECT_EQ(HandleText(value.text.text), "");
        DisposeValue(&value);
    }
}

TEST_F(ScriptValues, ReadersConvertInPlaceAndHandBackWhatTheValueOwns) {
    ScriptValue value = TextValue(" 7 ");
    double real = 0;
    // Asking for a real turns the text itself into a real. The readers below change the type of
    // the same value in turn.
    ASSERT_TRUE(GetValueReal(&value, &real));
    EXPECT_EQ(value.type, kValueReal);
    EXPECT_EQ(real, 7.0);
    SetValueInteger(42, &value, true);
    Handle out = HandleFromBytes("longer text", 11);
    // The handle starts with eleven characters and must end with two: the reader replaces the
    // contents and adjusts the size.
    ASSERT_TRUE(GetValueTextInto(&value, out));
    EXPECT_EQ(HandleText(out), "42");
    FreeHandle(out);
    // The companion and container start out non-null, merely as markers, to show that the reader
    // overwrites them with null. The freed handle is not used through them.
    Handle text = nullptr, companion = out;
    ObjectHandle container = out;
    ASSERT_TRUE(GetValueTextHandles(&value, &text, &companion, &container));
    // The handle returned is the value's own and not a copy. The caller must not free it, and
    // disposing the value releases it.
    EXPECT_EQ(text, value.text.text);
    EXPECT_EQ(companion, nullptr);
    EXPECT_EQ(container, nullptr);
    Handle list = nullptr;
    ASSERT_TRUE(GetValueList(&value, &list));
    // The list, too, still belongs to the value. It holds the former text as its single item.
    EXPECT_EQ(list, value.list);
    EXPECT_EQ(CountValueListItems(list), 1);
    DisposeValue(&value);
}

TEST_F(ScriptValues, PascalTextsAreCutWhereTheyAreFilled) {
    ScriptValue value = TextValue(std::string(300, 'a') + "b");
    PascalString text;
    ASSERT_TRUE(GetValuePascalText(&value, text));
    // 301 characters do not fit a length byte, so the text is cut at 255 and the final "b" is
    // lost.
    EXPECT_EQ(text[0], 255);
    EXPECT_EQ(text[255], 'a');
    PascalString few;
    // The filler shows which bytes were written. With a limit of 3 these are the length and three
    // characters, so byte 4 must keep 0x7F: no terminator is added.
    std::memset(few, 0x7F, sizeof few);
    EXPECT_EQ(ValueToPascalLimited(&value, few, 3), 3);
    EXPECT_EQ(few[0], 3);
    EXPECT_EQ(few[4], 0x7F);
    DisposeValue(&value);
}

TEST_F(ScriptValues, TextValuesTakeTheRunningHandlersContainerUnlessGivenOne) {
    ObjectHandle container = NewObject(kRootClassCode);
    ScriptValue value;
    SetValueTextHandles(AllocateHandle(0), nullptr, container, &value, false);
    EXPECT_EQ(value.text.container, container);
    SetValuePascalText(Pascal("x"), &value, true);
    // No container is given and no handler is running, so the value gets none. The earlier
    // container must not linger in the record.
    EXPECT_EQ(value.text.container, nullptr);
    DisposeValue(&value);
}

// A container that hands back the second character of any text and puts
// text after what is there.
QRV_METHOD(GetSecondCharacter) {
    // The arguments arrive as plain numbers: a1 is the source text, a2 the list of chunks and a3
    // the text to fill.
    auto* source = reinterpret_cast<ScriptTextContent*>(a1);
    auto* out = reinterpret_cast<ScriptTextContent*>(a3);
    // Returning 0 reports failure to the caller. It happens without a chunk list and for a text
    // shorter than two characters.
    if (a2 == 0 || HandleSize(source->text) < 2) return 0;
    // A new handle is made for the chunk, which leaves the source text untouched. The receiving
    // value then owns it.
    out->text = HandleFromBytes(static_cast<const uint8_t*>(source->text->data) + 1, 1);
    // Passing the container on lets the chunk itself be narrowed again later.
    out->container = source->container;
    return 1;
}

QRV_METHOD(PutAfter) {
    // Here a1 is the text to change, a3 the way of putting and a4 the text to add.
    auto* destination = reinterpret_cast<ScriptTextContent*>(a1);
    auto* source = reinterpret_cast<ScriptTextContent*>(a4);
    // Other ways of putting are refused with 0, which PutValueChunk passes on as false.
    if (a3 != kPutAfter) return 0;
    AppendHandle(source->text, destination->text);
    return 1;
}

TEST_F(ScriptValues, ChunksGoThroughTheValuesTextContainer) {
    ClassRecord* record = MakeClass("TXTC", "OBJC");
    AddMethod(record, msgGetContents, GetSecondCharacter);
    AddMethod(record, msgPutContents, PutAfter);
    ObjectHandle container = NewObject(FourCharCode("TXTC"));
    ASSERT_NE(container, nullptr);
    Handle chunks = NewDynArray(10, 4);
    // An all-zero descriptor is enough, because the two methods do not look inside the chunk list.
    const uint8_t descriptor[20] = {};
    DynArrayAppend(chunks, descriptor);

    ScriptValue source;
    SetValueTextHandles(HandleFromBytes("xyz", 3), nullptr, container, &source, false);
    ScriptValue chunk;
    ASSERT_TRUE(GetValueChunk(chunks, &source, &chunk));
    EXPECT_EQ(HandleText(chunk.text.text), "y");
    EXPECT_EQ(HandleText(source.text.text), "xyz");
    DisposeValue(&chunk);

    ScriptValue whole;
    // The container's method fails without a chunk list, yet this succeeds, so a null list must be
    // handled before the method is asked. It yields the whole text.
    ASSERT_TRUE(GetValueChunk(nullptr, &source, &whole));
    EXPECT_EQ(HandleText(whole.text.text), "xyz");

    ScriptValue number;
    SetValueInteger(5, &number, false);
    // The integer is handed to the container as the text "5", and the source value itself is
    // changed.
    ASSERT_TRUE(PutValueChunk(chunks, kPutAfter, &number, &source));
    EXPECT_EQ(HandleText(source.text.text), "xyz5");
    EXPECT_FALSE(PutValueChunk(chunks, kPutBefore, &number, &source));

    // Narrowing replaces a value by its own chunk, so "xyz" becomes "y". This works because the
    // copy made above kept the container.
    ASSERT_TRUE(NarrowValueToChunk(&whole, chunks));
    EXPECT_EQ(HandleText(whole.text.text), "y");
    EXPECT_FALSE(NarrowValueToChunk(&whole, chunks));  // one character has no second
    EXPECT_EQ(HandleText(whole.text.text), "y");
    // Without a chunk list there is nothing to narrow: the call succeeds and the text stays.
    ASSERT_TRUE(NarrowValueToChunk(&whole, nullptr));
    EXPECT_EQ(HandleText(whole.text.text), "y");

    // A value without a container takes no chunk.
    ScriptValue loose = TextValue("abc");
    ScriptValue out;
    EXPECT_FALSE(GetValueChunk(chunks, &loose, &out));
    DisposeValue(&out);
    DisposeValue(&loose);
    DisposeValue(&whole);
    DisposeValue(&number);
    DisposeValue(&source);
}

}  // namespace
