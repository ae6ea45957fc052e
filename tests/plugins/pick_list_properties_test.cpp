// tests/plugins/pick_list_properties_test.cpp: the pick list's properties
// through the host's property messages, as the player sends them to a list
// of the shipped library: the names it registers, the value words, the
// list's own properties with their limits and errors, the element
// properties of columns, rows and named parts, and the per-column settings
// that follow inserted and deleted columns.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <iterator>
#include <string>
#include <vector>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/services/script_value.h"
#include "pick_list_fixture.h"
#include "plugins/lists/qrvlst_p/pick_list.h"
#include "plugins/lists/qrvlst_p/pick_list_elements.h"
#include "plugins/lists/qrvlst_p/pick_list_properties.h"
#include "script/chunks/chunks.h"
#include "script/properties/properties.h"
#include "text/styled_field.h"

namespace {

using namespace qrvlst;

// Messages and host calls take their arguments as intptr_t, so pointers and handles pass through
// this cast on their way into a call.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
// The first byte holds the length and the characters follow it, so no terminator is read and the
// result has at most 255 characters.
std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

// SetUp puts this back to 0, so the chunk names of a test don't depend on the tests that ran
// before it.
int16_t gNextChunkName = 0;
// Counts up before adding, so the first keyword registered gets 41, the second 42 and so on. The
// names are nonzero and distinct, and NameOf later reads back from the class data which name a
// keyword was given.
intptr_t StandInRegisterChunkName(intptr_t, intptr_t) { return 40 + ++gNextChunkName; }
// A line height that tells font sizes apart.
intptr_t StandInLineHeight(intptr_t, intptr_t, intptr_t size) { return size + 3; }

// Entries of the host's cell suite that PutTable and Cell call to write and read the list's table
// without going through a property.
constexpr int kCellPutRangeText = 0x020;
constexpr int kCellGetCellText = 0x044;

// Tests build values and chunk lists inline, inside the call that uses them. The fixture therefore
// owns them until TearDown, and a test must neither free them nor dispose a list that NewList
// made.
class PickListProperties : public PickListHost<> {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        gNextChunkName = 0;
        ASSERT_NO_FATAL_FAILURE(RegisterStyledFieldClassOnce());
        HostSlot& height = SuiteEntries(HostSuite(Table(), kHostPlgrSuite))[SuiteEntryIndex(kPlgrFontLineHeight)];
        savedLineHeight_ = height;
        height = reinterpret_cast<HostSlot>(StandInLineHeight);
        ASSERT_NO_FATAL_FAILURE(InstallPickList(StandInRegisterChunkName));
    }
    // The lists go first, while the host, the values and the chunk handles still exist. The saved
    // line height is written back before the host is taken down, since the suite entry is reached
    // through the host's table.
    void TearDown() override {
        // NewList stores only objects that were really made, so no null handle arrives here. A
        // list disposed by the test itself would be disposed a second time.
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        for (Handle handle : handles_) FreeHandle(handle);
        // Releases what the host stored in the value. The ScriptValue itself belongs to the deque
        // and goes away with the fixture.
        for (ScriptValue& value : values_) PluginCall(Root(), kHostDisposeValue, U(&value));
        SuiteEntries(HostSuite(Table(), kHostPlgrSuite))[SuiteEntryIndex(kPlgrFontLineHeight)] = savedLineHeight_;
        PluginHost::TearDown();
    }

    // The class data keeps one atom for each property constant, and the atoms of the two modifier
    // words sit in the same array at their own indexes.
    static intptr_t Atom(int property) { return Data().propertyAtoms[property]; }
    static intptr_t Horizontal() { return Data().propertyAtoms[kAtomHorizontal]; }
    static intptr_t Vertical() { return Data().propertyAtoms[kAtomVertical]; }

    // The handle is freed as soon as the host has set the value, which works because the host
    // takes a copy of the text. For empty text the copy into the handle is skipped and the value
    // is set from a handle of size 0.
    ScriptValue* TextValue(const std::string& text) {
        ScriptValue* value = NewValue();
        Handle handle = AllocateHandle(static_cast<int32_t>(text.size()));
        if (!text.empty()) std::memcpy(HandleData(handle), text.data(), text.size());
        PluginCall(Root(), kHostSetValueTextCopy, U(handle), U(value), 0);
        FreeHandle(handle);
        return value;
    }
    ScriptValue* IntegerValue(int32_t number) {
        ScriptValue* value = NewValue();
        PluginCall(Root(), kHostSetValueInteger, number, U(value), 0);
        return value;
    }
    ScriptValue* BooleanValue(bool truth) {
        ScriptValue* value = NewValue();
        PluginCall(Root(), kHostSetValueBoolean, truth ? 1 : 0, U(value), 0);
        return value;
    }
    // Builds the chunk list that the element messages take as their last argument. With no links
    // it is an empty but valid list, which the tests use to get the player's error for a missing
    // chunk.
    Handle Chunks(std::initializer_list<ChunkDescriptor> links) {
        Handle list = NewDynArray(kChunkDescriptorWords, kChunkListGrowth);
        for (const ChunkDescriptor& link : links) DynArrayAppend(list, &link);
        handles_.push_back(list);
        return list;
    }
    // The number after the name is 1 with one first and last pair, 2 with two pairs, as for a
    // cell, and 0 with none, as for a named part. Columns count from 1: Columns(2, 3) reaches
    // columnWidths[1] and [2].
    Handle Columns(int32_t first, int32_t last) { return Chunks({{NameOf(kKeyCol), 1, first, last, 0, 0}}); }
    Handle Row(int32_t row) { return Chunks({{NameOf(kKeyRow), 1, row, row, 0, 0}}); }
    Handle Named(int keyword) { return Chunks({{NameOf(keyword), 0, 0, 0, 0, 0}}); }

    // The failure code of each message, 0 for none.
    static int16_t Get(intptr_t list, int property, intptr_t modifier = -1) {
        // A modifier of -1 stands for no modifier. The value read is not returned here: the
        // message leaves it in the host's accumulator, where Result, ResultText and ResultNumber
        // pick it up, so they must be called before another message replaces it.
        return RunProtected([&] { ::Send(Object(list), msgGetProperty, Atom(property), modifier); });
    }
    // The value comes before the modifier in the message, while msgGetProperty has the modifier
    // right after the atom. Swapping them would hand the list a pointer as its direction.
    static int16_t Set(intptr_t list, int property, ScriptValue* value, intptr_t modifier = -1) {
        return RunProtected([&] { ::Send(Object(list), msgSetProperty, Atom(property), U(value), modifier); });
    }
    // The chunk list goes last in both element messages, after the modifier, although the helpers
    // take it before the modifier so that the modifier can be left out.
    static int16_t GetElement(intptr_t list, int property, Handle chunks, intptr_t modifier = -1) {
        return RunProtected([&] { ::Send(Object(list), msgGetElementProperty, Atom(property), modifier, U(chunks)); });
    }
    static int16_t SetElement(intptr_t list, int property, ScriptValue* value, Handle chunks, intptr_t modifier = -1) {
        return RunProtected(
            [&] { ::Send(Object(list), msgSetElementProperty, Atom(property), U(value), modifier, U(chunks)); });
    }
    static ObjectHandle Object(intptr_t list) { return reinterpret_cast<ObjectHandle>(list); }

    // Points at the host's own accumulator, so the caller neither owns nor disposes it.
    static ScriptValue* Result() { return reinterpret_cast<ScriptValue*>(PluginCall(Root(), kHostGetAccumulator)); }
    static std::string ResultText() {
        uint8_t out[256] = {0};
        // The buffer holds the length byte and up to 255 characters. A value that can't be read as
        // text gives "<no text>", which can't be mistaken for a property whose text is empty.
        if (PluginCall(Root(), kHostGetValuePascalText, U(Result()), U(out)) == 0) return "<no text>";
        return Text(out);
    }
    static int32_t ResultNumber() {
        // An unlikely start value, so that a read that stores nothing also fails the comparison in
        // the calling test instead of passing by chance as 0.
        int32_t number = -99999;
        EXPECT_NE(PluginCall(Root(), kHostGetValueInteger, U(Result()), U(&number)), 0);
        return number;
    }
    // Whether a failure was item n of the list's own error texts.
    static bool ListError(int16_t code, int16_t item) {
        // The list reports its own errors with code -1 and a message, so the code alone can't tell
        // them apart. The expected message is fetched from the list's string resource and compared
        // with the text of the last failure. The check must therefore follow the failing message
        // directly. Errors of the player, such as kPlayerErrorWrongDimension, have their own codes
        // and are compared without this helper.
        uint8_t expected[256] = {0};
        PluginCall(Root(), kHostStringFromList, U(expected), kPickListStringList, item);
        return code == -1 && Text(FailureMessage()) == Text(expected);
    }

    // Writes straight into the cell table, with tabs between columns and returns between rows:
    // "a\tb\tc" makes one row of three columns. The list is not told, so its row hilites keep
    // their old size, and a test that touches them calls ResizeRowHilites afterwards.
    static void PutTable(intptr_t list, const std::string& text) {
        Handle handle = AllocateHandle(static_cast<int32_t>(text.size()));
        std::memcpy(HandleData(handle), text.data(), text.size());
        PluginSuiteCall(list, kHostCellSuite, kCellPutRangeText, FieldsOf(list)->viewState->cellTable, 0, U(handle));
        FreeHandle(handle);
    }
    // Starts with an empty handle that the host resizes to the cell's text, so the handle's size
    // is the length of the text. Rows and columns count from 1.
    static std::string Cell(intptr_t list, int32_t row, int32_t column) {
        Handle handle = AllocateHandle(0);
        PluginSuiteCall(list, kHostCellSuite, kCellGetCellText, FieldsOf(list)->viewState->cellTable, row, column,
                        U(handle));
        std::string text(static_cast<const char*>(HandleData(handle)), static_cast<size_t>(HandleSize(handle)));
        FreeHandle(handle);
        return text;
    }
    static std::string ColumnName(intptr_t list, int column) {
        const char* name = ColumnText(list, FieldsOf(list)->textSettings->columnNames, column);
        return name == nullptr ? "<none>" : name;
    }

    // Chunk lists made by Chunks, freed in TearDown.
    std::vector<Handle> handles_;
    // A deque, because NewValue hands out pointers to its elements and adding at the end of a
    // deque leaves them valid. In a vector, growth would move the values while a test still holds
    // pointers to earlier ones, as the table of the last test does.
    std::deque<ScriptValue> values_;
    // The host's real line height entry, kept from SetUp to TearDown.
    HostSlot savedLineHeight_ = nullptr;

private:
    // Marks the value empty before the host sees it, so the call that fills it finds a defined
    // type there and not leftover bytes.
    ScriptValue* NewValue() {
        values_.emplace_back();
        values_.back().type = kValueEmpty;
        return &values_.back();
    }
};

// The list of names is in the order of the property constants, so the index k serves both as
// constant and as position. A property added in the middle shifts the ones after it, and the
// static_assert stops the build until the list has the same length again.
TEST_F(PickListProperties, InstallRegistersTheNamesInOrderAndTheTwoModifierWords) {
    const char* names[] = {"style",       "multihilite", "locktext",       "wordwrap",    "autohilite",  "colnames",
                           "backcolor",   "width",       "info",           "name",        "scrolllimit", "scrollline",
                           "textfont",    "textstyle",   "textsize",       "textheight",  "textalign",   "colwidth",
                           "rowheight",   "datascroll",  "hilite",         "colresize",   "textcolor",   "visible",
                           "enable",      "scrolling",   "scrollposition", "widemargins", "rowdelim",    "coldelim",
                           "editenabled", "dontsave"};
    static_assert(std::size(names) == kPickListPropertyCount);
    for (int k = 0; k < kPickListPropertyCount; ++k) {
        SCOPED_TRACE(names[k]);
        ASSERT_GE(Atom(k), 0);
        uint8_t name[256] = {0};
        ASSERT_TRUE(GetPropertyName(static_cast<int16_t>(Atom(k)), name, true));
        EXPECT_EQ(Text(name), names[k]);
    }
    // The words are Pascal strings with an octal length byte: \012 is 10, the length of
    // "horizontal", and \010 is 8, the length of "vertical". A wrong length would intern a
    // different atom.
    EXPECT_EQ(Horizontal(), InternAtom(reinterpret_cast<const uint8_t*>("\012horizontal")));
    EXPECT_EQ(Vertical(), InternAtom(reinterpret_cast<const uint8_t*>("\010vertical")));
    EXPECT_NE(Horizontal(), Vertical());
}

// Calls the word parsers directly, without a list or a property message, so a failure here points
// at the parsing and not at the way the value arrives.
TEST_F(PickListProperties, ValueWordsParseWithoutCaseAndReadBack) {
    EXPECT_EQ(ColorOfWord("Red"), 216);
    EXPECT_EQ(ColorOfWord("BLACK"), 255);
    EXPECT_EQ(ColorOfWord("white"), 0);
    // Colours are numbers from 0 to 255, which leaves -1 free to mean an unknown word.
    EXPECT_EQ(ColorOfWord("purple"), -1);
    // "etched" is a second word for the shadow style. Only the number is stored, so such a style
    // reads back as "shadow", as the style test below shows.
    EXPECT_EQ(ListStyleOfWord("Etched"), kShadow);
    EXPECT_EQ(ListStyleOfWord("opaque"), kOpaque);
    // A number that matches no style still gives a word, "rectangle", and not a null pointer.
    EXPECT_STREQ(ListStyleWord(99), "rectangle");
    EXPECT_STREQ(ListStyleWord(kTransparent), "transparent");
    // One word with its stored number and the word that number reads back as. The two words differ
    // for "aligned": it is stored as 2 but reads back as "left".
    struct Align {
        const char* word;
        bool known;
        int16_t value;
        const char* readsBack;
    };
    for (const Align& row :
         {Align{"LEFT", true, 0, "left"}, Align{"Right", true, -1, "right"}, Align{"center", true, 1, "center"},
          Align{"aligned", true, 2, "left"}, Align{"middle", false, 0, "left"}}) {
        SCOPED_TRACE(row.word);
        // Starts as the opposite of the expected answer, so the check passes only if
        // AlignmentOfWord really writes the flag, for known and unknown words alike.
        bool known = !row.known;
        const int16_t value = AlignmentOfWord(row.word, &known);
        EXPECT_EQ(known, row.known);
        // The number returned for an unknown word is not checked, because the flag is what tells a
        // caller to refuse it.
        if (known) {
            EXPECT_EQ(value, row.value);
            EXPECT_STREQ(AlignmentWord(value), row.readsBack);
        }
    }
    struct Style {
        const char* words;
        int32_t bits;
    };
    // Bold is 1, italic 2 and underline 4; outline, shadow, condense and extend add up to 0x78.
    // Commas and spaces both separate words. "plain" clears what came before it, so "bold plain
    // italic" goes 1, 0, 2. Text without a word, or with one unknown word among good ones, gives
    // -1, which keeps it apart from plain, 0.
    for (const Style& row : {Style{"plain", 0}, Style{"Bold", 1}, Style{"bold,italic", 3}, Style{"bold , underline", 5},
                             Style{"outline shadow condense extend", 0x78}, Style{"bold plain italic", 2},
                             Style{"bolder", -1}, Style{"", -1}, Style{" , ", -1}, Style{"bold wobbly", -1}}) {
        EXPECT_EQ(TextStyleOfWords(row.words), row.bits) << row.words;
    }
    EXPECT_EQ(TextStyleWords(0), "plain");
    EXPECT_EQ(TextStyleWords(3), "bold, italic");
    // 0x41 is bold, 1, plus extend, 0x40. The words read back in the order of their bits, joined
    // by a comma and a space.
    EXPECT_EQ(TextStyleWords(0x41), "bold, extend");
    struct Delimiter {
        const char* text;
        uint16_t character;
        const char* readsBack;
    };
    // Only the first character counts, so ",;" gives a comma, except that a caret with t or r in
    // either case means tab, 9, or return, 13. Empty text gives 0, which reads back as empty text.
    for (const Delimiter& row : {Delimiter{"^t", 9, "^t"}, Delimiter{"^T", 9, "^t"}, Delimiter{"^R", 13, "^r"},
                                 Delimiter{",;", ',', ","}, Delimiter{"", 0, ""}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(DelimiterOfText(row.text), row.character);
        EXPECT_EQ(DelimiterText(DelimiterOfText(row.text)), row.readsBack);
    }
}

// A column's own setting wins over the list's default only while it has an entry. Setting the
// property on the whole list removes the entries, so a column set earlier falls back to the new
// default.
TEST_F(PickListProperties, AlignedReadsLeftAndTheListsAlignmentAndColourDropEveryColumnEntry) {
    const intptr_t list = NewList();
    ASSERT_EQ(SetElement(list, kPropTextAlign, TextValue("right"), Columns(2, 3)), 0);
    ASSERT_EQ(SetElement(list, kPropTextColor, TextValue("red"), Columns(3, 3)), 0);
    const PickListTextSettings* text = FieldsOf(list)->textSettings;
    // Entries are kept up to the highest column set. Setting columns 2 and 3 gives a count of 3,
    // as does setting column 3 alone.
    ASSERT_EQ(ColumnEntryCount(list, text->columnAligns, sizeof(int16_t)), 3);
    ASSERT_EQ(ColumnEntryCount(list, text->columnTextColors, sizeof(int16_t)), 3);

    ASSERT_EQ(Set(list, kPropTextAlign, TextValue("Aligned")), 0);
    // The default keeps 2 for "aligned", apart from the 0 of "left", although both read back as
    // the same word.
    EXPECT_EQ(FieldsOf(list)->textSettings->defaultColumnAlign, 2);
    EXPECT_EQ(ColumnEntryCount(list, FieldsOf(list)->textSettings->columnAligns, sizeof(int16_t)), 0);
    ASSERT_EQ(Get(list, kPropTextAlign), 0);
    EXPECT_EQ(ResultText(), "left");
    ASSERT_EQ(GetElement(list, kPropTextAlign, Columns(3, 3)), 0);
    EXPECT_EQ(ResultText(), "left");

    ASSERT_EQ(Set(list, kPropTextColor, IntegerValue(5)), 0);
    EXPECT_EQ(ColumnEntryCount(list, FieldsOf(list)->textSettings->columnTextColors, sizeof(int16_t)), 0);
    ASSERT_EQ(Get(list, kPropTextColor), 0);
    EXPECT_EQ(ResultNumber(), 5);
    // Column 3 had red, 216, before. Reading 5 shows that the column now takes the list's colour.
    ASSERT_EQ(GetElement(list, kPropTextColor, Columns(3, 3)), 0);
    EXPECT_EQ(ResultNumber(), 5);

    EXPECT_TRUE(ListError(Set(list, kPropTextAlign, TextValue("sideways")), kErrorUnknownAlignment));
    // On the whole list a number is refused because text is expected. The same number sent to a
    // column is refused as an unknown alignment, as the column element test shows.
    EXPECT_TRUE(ListError(Set(list, kPropTextAlign, IntegerValue(1)), kErrorTextExpected));
    EXPECT_TRUE(ListError(Set(list, kPropTextColor, TextValue("purple")), kErrorUnknownColor));
    // A colour may be a number or a word. Numbers run from 0 to 255, so 256 and -1 fail with the
    // same error as an unknown word.
    EXPECT_TRUE(ListError(Set(list, kPropTextColor, IntegerValue(256)), kErrorUnknownColor));
    EXPECT_TRUE(ListError(Set(list, kPropBackColor, IntegerValue(-1)), kErrorUnknownColor));
    ASSERT_EQ(Set(list, kPropBackColor, TextValue("CYAN")), 0);
    EXPECT_EQ(FieldsOf(list)->backColor, 192);
}

// The property counts one pixel more than the field stores: 40 is kept as 39. A change of text
// size, style or margins computes the height anew from the text, so a row height set by hand lasts
// only until the next such change.
TEST_F(PickListProperties, TheTextSizeRecomputesTheRowHeightAndAnEarlierRowHeightIsLost) {
    const intptr_t list = NewList();
    ASSERT_EQ(Set(list, kPropRowHeight, IntegerValue(40)), 0);
    EXPECT_EQ(FieldsOf(list)->rowHeight, 39);
    ASSERT_EQ(Set(list, kPropTextSize, IntegerValue(20)), 0);
    EXPECT_EQ(FieldsOf(list)->textSettings->textHeight, 23);
    EXPECT_EQ(FieldsOf(list)->rowHeight, 23);
    ASSERT_EQ(Get(list, kPropRowHeight), 0);
    EXPECT_EQ(ResultNumber(), 24);
    ASSERT_EQ(Set(list, kPropWideMargins, BooleanValue(true)), 0);
    // Wide margins add 6 to the text height: 23 + 6 = 29.
    EXPECT_EQ(FieldsOf(list)->rowHeight, 29);
    ASSERT_EQ(Set(list, kPropTextHeight, IntegerValue(50)), 0);
    EXPECT_EQ(FieldsOf(list)->textSettings->textHeight, 50);
    ASSERT_EQ(Set(list, kPropTextStyle, TextValue("bold")), 0);
    // The new style measures the font again, so the text height of 50 set just before is replaced
    // by 23.
    EXPECT_EQ(FieldsOf(list)->textSettings->textHeight, 23);

    struct Limit {
        int property;
        int32_t value;
        int16_t error;
    };
    // Values just outside the accepted range, each with the error it gives. A negative column
    // width is reported as too large, while on a column element a negative width is accepted and
    // stored as 0.
    const Limit limits[] = {
        {kPropTextSize, 0, kErrorTextSizeTooSmall},   {kPropTextSize, 256, kErrorTextSizeTooLarge},
        {kPropTextHeight, 0, kErrorHeightTooSmall},   {kPropTextHeight, 32767, kErrorValueTooLarge},
        {kPropRowHeight, 1, kErrorRowHeightTooSmall}, {kPropRowHeight, 32767, kErrorValueTooLarge},
        {kPropColWidth, -1, kErrorValueTooLarge},
    };
    for (const Limit& row : limits) {
        SCOPED_TRACE(row.value);
        EXPECT_TRUE(ListError(Set(list, row.property, IntegerValue(row.value)), row.error));
    }
    // The refused values left nothing behind: the size is still 20 and the row height still 29,
    // that is 23 for bold text plus 6 for the margins.
    EXPECT_EQ(FieldsOf(list)->textSettings->textSize, 20);
    EXPECT_EQ(FieldsOf(list)->rowHeight, 29);
    EXPECT_TRUE(ListError(Set(list, kPropTextSize, TextValue("big")), kErrorNumberExpected));
    EXPECT_TRUE(ListError(Set(list, kPropWideMargins, TextValue("maybe")), kErrorBooleanExpected));
    // 32766 is the largest row height accepted, one below the refused 32767, and is stored as
    // 32765.
    ASSERT_EQ(Set(list, kPropRowHeight, IntegerValue(32766)), 0);
    EXPECT_EQ(FieldsOf(list)->rowHeight, 32765);
}

// An unknown font name is ignored without a failure, while a value that isn't text does fail. The
// row height of 60 is written straight into the field as a marker: if the list had taken a font,
// it would have computed the height anew.
TEST_F(PickListProperties, TheFontOfANameThatIsNotInstalledChangesNothing) {
    const intptr_t list = NewList();
    const int16_t font = FieldsOf(list)->textSettings->textFont;
    FieldsOf(list)->rowHeight = 60;
    EXPECT_EQ(Set(list, kPropTextFont, TextValue("No Such Font Anywhere")), 0);
    EXPECT_EQ(FieldsOf(list)->textSettings->textFont, font);
    EXPECT_EQ(FieldsOf(list)->rowHeight, 60);
    EXPECT_TRUE(ListError(Set(list, kPropTextFont, IntegerValue(3)), kErrorTextExpected));
    ASSERT_EQ(Get(list, kPropTextFont), 0);
    uint8_t name[256] = {0};
    PluginCall(list, kHostFontNameFromNumber, 0, font, U(name));
    EXPECT_EQ(ResultText(), Text(name));
}

// Scroll limit, line, position and scrolling exist once for each direction, so without
// "horizontal" or "vertical", or with any other word, the player's dimension error results. The
// other way round, properties like the text size refuse a direction.
TEST_F(PickListProperties, ScrollPropertiesNeedTheirDirectionAndOthersTakeNoModifier) {
    const intptr_t list = NewList();
    const intptr_t other = InternAtom(reinterpret_cast<const uint8_t*>("\005short"));
    EXPECT_EQ(Get(list, kPropScrollLimit), kPlayerErrorWrongDimension);
    EXPECT_EQ(Get(list, kPropScrollLimit, other), kPlayerErrorWrongDimension);
    EXPECT_EQ(Set(list, kPropScrollLine, IntegerValue(2)), kPlayerErrorWrongDimension);
    EXPECT_EQ(Set(list, kPropScrolling, BooleanValue(true)), kPlayerErrorWrongDimension);
    EXPECT_EQ(Get(list, kPropTextSize, Horizontal()), kPlayerErrorWrongDimension);
    EXPECT_EQ(Set(list, kPropBackColor, IntegerValue(1), Vertical()), kPlayerErrorWrongDimension);
    // The column resize flag is an exception: it accepts a direction and sets its one field all
    // the same.
    EXPECT_EQ(Set(list, kPropColResize, BooleanValue(false), Vertical()), 0);
    EXPECT_EQ(FieldsOf(list)->colResize, 0);

    ASSERT_EQ(Get(list, kPropScrollLimit, Vertical()), 0);
    EXPECT_EQ(ResultNumber(), 2048);
    struct Limit {
        bool horizontal;
        int32_t value;
        int32_t stored;
    };
    // Limits out of range are moved to the nearest bound and not refused: rows to 1 through 2048,
    // columns to 1 through 256. So 5000 rows become 2048 and -4 columns become 1. The last row of
    // each direction leaves 12 and 9 in the fields checked below.
    for (const Limit& row : {Limit{false, 0, 1}, Limit{false, 5000, 2048}, Limit{false, 12, 12}, Limit{true, 300, 256},
                             Limit{true, -4, 1}, Limit{true, 9, 9}}) {
        SCOPED_TRACE(row.value);
        ASSERT_EQ(Set(list, kPropScrollLimit, IntegerValue(row.value), row.horizontal ? Horizontal() : Vertical()), 0);
        ASSERT_EQ(Get(list, kPropScrollLimit, row.horizontal ? Horizontal() : Vertical()), 0);
        EXPECT_EQ(ResultNumber(), row.stored);
    }
    EXPECT_EQ(FieldsOf(list)->rowLimit, 12);
    EXPECT_EQ(FieldsOf(list)->columnLimit, 9);

    ASSERT_EQ(Set(list, kPropScrolling, BooleanValue(true), Horizontal()), 0);
    EXPECT_EQ(FieldsOf(list)->scrollHorizontal, 1);
    // Vertical scrolling is already on in a new list. It is checked to show that setting the
    // horizontal flag leaves it alone.
    EXPECT_EQ(FieldsOf(list)->scrollVertical, 1);
    ASSERT_EQ(Get(list, kPropScrolling, Horizontal()), 0);
    EXPECT_TRUE(Result()->boolean);
}

// Lines and positions count from 1 in the properties and from 0 in the view. The fields are
// written directly first, so the numbers below follow from a row of 15 + 1 = 16 pixels and columns
// of 149 + 1 = 150.
TEST_F(PickListProperties, ScrollLinesAndPositionsMoveTheViewWithinTheLimits) {
    const intptr_t list = NewList();
    PickListFields* fields = FieldsOf(list);
    fields->dataScroll = 0;
    fields->rowHeight = 15;
    PickListViewState* view = fields->viewState;
    ASSERT_EQ(Set(list, kPropScrollLine, IntegerValue(5), Vertical()), 0);
    EXPECT_EQ(view->firstVisibleRow, 4);
    EXPECT_EQ(view->verticalPosition, 64);
    ASSERT_EQ(Get(list, kPropScrollLine, Vertical()), 0);
    EXPECT_EQ(ResultNumber(), 5);
    // 0 lies below the first position, 1, and is taken as the top and not as -1.
    ASSERT_EQ(Set(list, kPropScrollPosition, IntegerValue(0), Vertical()), 0);
    EXPECT_EQ(view->verticalPosition, 0);
    EXPECT_EQ(view->firstVisibleRow, 0);
    // Column 1 starts at 150 pixels: position 200 lies in it.
    ASSERT_EQ(Set(list, kPropScrollPosition, IntegerValue(201), Horizontal()), 0);
    EXPECT_EQ(view->horizontalPosition, 200);
    EXPECT_EQ(view->firstVisibleColumn, 1);
    EXPECT_EQ(view->firstVisibleColumnIndex, 1);
    ASSERT_EQ(Get(list, kPropScrollPosition, Horizontal()), 0);
    EXPECT_EQ(ResultNumber(), 201);
    // Past the limit: the position of the row after the last one allowed.
    fields->rowLimit = 10;
    ASSERT_EQ(Set(list, kPropScrollPosition, IntegerValue(100000), Vertical()), 0);
    // With a limit of 10 the view stops at row 11, counted from 0, which starts at 11 * 16 = 176
    // pixels however large the position asked for.
    EXPECT_EQ(view->verticalPosition, 11 * 16);
    EXPECT_EQ(view->firstVisibleRow, 11);
    ASSERT_EQ(Set(list, kPropScrollLine, IntegerValue(300), Horizontal()), 0);
    // Column 300 is past the 256 columns there are, so the view stays at or below index 255, and
    // its position still falls on the left edge of a column.
    EXPECT_LE(view->firstVisibleColumn, 255);
    EXPECT_EQ(view->horizontalPosition, view->firstVisibleColumn * 150);
    // A new limit scrolls back to the top and to the first column.
    ASSERT_EQ(Set(list, kPropScrollLimit, IntegerValue(20), Vertical()), 0);
    EXPECT_EQ(view->firstVisibleRow, 0);
    EXPECT_EQ(view->verticalPosition, 0);
    // With the first column hidden, the view starts at column 1, the first one shown. The pixel
    // position and the column index stay 0, because the hidden column takes no room and is not
    // counted.
    fields->columnWidths[0] = 0;
    ASSERT_EQ(Set(list, kPropScrollLimit, IntegerValue(50), Horizontal()), 0);
    EXPECT_EQ(view->firstVisibleColumn, 1);
    EXPECT_EQ(view->horizontalPosition, 0);
    EXPECT_EQ(view->firstVisibleColumnIndex, 0);
}

// The stored width is one less than the property, so 1 is stored as 0, which means hidden. A
// hidden column reads back as 0 and not as 1, while 80 is stored as 79 and reads back as 80.
TEST_F(PickListProperties, AColumnWidthOfOneHidesEveryColumn) {
    const intptr_t list = NewList();
    ASSERT_EQ(Set(list, kPropColWidth, IntegerValue(1)), 0);
    for (int16_t width : FieldsOf(list)->columnWidths) ASSERT_EQ(width, 0);
    ASSERT_EQ(Get(list, kPropColWidth), 0);
    EXPECT_EQ(ResultNumber(), 0);
    ASSERT_EQ(Set(list, kPropColWidth, IntegerValue(80)), 0);
    for (int16_t width : FieldsOf(list)->columnWidths) ASSERT_EQ(width, 79);
    ASSERT_EQ(Get(list, kPropColWidth), 0);
    EXPECT_EQ(ResultNumber(), 80);
    // Too wide for an entry: the widest one, not a negative width.
    ASSERT_EQ(Set(list, kPropColWidth, IntegerValue(100000)), 0);
    EXPECT_EQ(FieldsOf(list)->columnWidths[7], 32767);
}

// Names are given one to a line, and columns beyond the last line keep theirs: two lines after
// three leave "Gamma" in place. Leading spaces are dropped, so "  One" is stored as "One".
TEST_F(PickListProperties, ColumnNamesOfTwoLinesKeepTheThirdColumnsName) {
    const intptr_t list = NewList();
    ASSERT_EQ(Set(list, kPropColNames, TextValue("Alpha\rBeta\rGamma")), 0);
    ASSERT_EQ(Set(list, kPropColNames, TextValue("  One\rTwo")), 0);
    EXPECT_EQ(ColumnName(list, 1), "One");
    EXPECT_EQ(ColumnName(list, 2), "Two");
    EXPECT_EQ(ColumnName(list, 3), "Gamma");
    ASSERT_EQ(Get(list, kPropColNames), 0);
    EXPECT_EQ(ResultText(), "One\rTwo\rGamma");
    // An empty line between two others removes that column's name. The return at the end starts no
    // fourth name, and reading back gives no return after the last one.
    ASSERT_EQ(Set(list, kPropColNames, TextValue("A\r\rC\r")), 0);
    EXPECT_EQ(ColumnName(list, 2), "<none>");
    ASSERT_EQ(Get(list, kPropColNames), 0);
    EXPECT_EQ(ResultText(), "A\r\rC");
    ASSERT_EQ(GetElement(list, kPropName, Columns(3, 3)), 0);
    EXPECT_EQ(ResultText(), "C");
    ASSERT_EQ(Set(list, kPropColNames, TextValue(std::string(300, 'n'))), 0);
    // A name is cut to 255 characters.
    EXPECT_EQ(ColumnName(list, 1).size(), 255u);
    // Empty text is a case of its own: it removes the names of the later columns too, where a
    // short list of lines would have kept them.
    ASSERT_EQ(Set(list, kPropColNames, TextValue("")), 0);
    for (int column = 1; column <= 3; ++column) EXPECT_EQ(ColumnName(list, column), "<none>") << column;
    ASSERT_EQ(Get(list, kPropColNames), 0);
    EXPECT_EQ(ResultText(), "");
}

// Setting the delimiter splits the cells already in the table. The first row, "a,b" and "c",
// becomes a, b, c, and the second, "d" and "e,f", becomes d, e, f. The old column borders stay
// borders, so two columns become three and the row count stays the same.
TEST_F(PickListProperties, ANewColumnDelimiterSplitsTheCellsThatHoldIt) {
    const intptr_t list = NewList();
    PutTable(list, "a,b\tc\rd\te,f");
    ASSERT_EQ(TableColumns(list), 2);
    ASSERT_EQ(Set(list, kPropColDelim, TextValue(",")), 0);
    EXPECT_EQ(FieldsOf(list)->columnDelimiter, ',');
    ASSERT_EQ(TableRows(list), 2);
    ASSERT_EQ(TableColumns(list), 3);
    EXPECT_EQ(Cell(list, 1, 1), "a");
    EXPECT_EQ(Cell(list, 1, 2), "b");
    EXPECT_EQ(Cell(list, 1, 3), "c");
    EXPECT_EQ(Cell(list, 2, 3), "f");
    // The hilites follow the rewritten table.
    EXPECT_EQ(FieldsOf(list)->rowHiliteCount, 2);
    ASSERT_EQ(Get(list, kPropColDelim), 0);
    EXPECT_EQ(ResultText(), ",");
    ASSERT_EQ(Set(list, kPropRowDelim, TextValue("^T")), 0);
    EXPECT_EQ(FieldsOf(list)->rowDelimiter, 9);
    ASSERT_EQ(Get(list, kPropRowDelim), 0);
    EXPECT_EQ(ResultText(), "^t");
    EXPECT_TRUE(ListError(Set(list, kPropColDelim, IntegerValue(4)), kErrorTextExpected));
}

// Goes through the ways an element can be wrong. A row or cell that exists but isn't a column
// gives the wrong element error, and one out of range, such as row 0 or column 300, is reported as
// unresolved instead.
TEST_F(PickListProperties, ElementsMustNameWholeColumnsForColumnProperties) {
    const intptr_t list = NewList();
    Handle cell = Chunks({{NameOf(kKeyCell), 2, 1, 1, 2, 2}});
    EXPECT_TRUE(ListError(GetElement(list, kPropWidth, Row(2)), kErrorWrongElement));
    EXPECT_TRUE(ListError(SetElement(list, kPropWidth, IntegerValue(5), Row(2)), kErrorWrongElement));
    EXPECT_TRUE(ListError(GetElement(list, kPropName, cell), kErrorWrongElement));
    EXPECT_TRUE(ListError(GetElement(list, kPropWidth, Row(0)), kErrorElementUnresolved));
    EXPECT_TRUE(ListError(GetElement(list, kPropInfo, Columns(300, 300)), kErrorElementUnresolved));
    // The column labels are a single part, so a range given with them is refused.
    EXPECT_TRUE(
        ListError(GetElement(list, kPropWidth, Chunks({{NameOf(kKeyColLabels), 1, 2, 2, 0, 0}})), kErrorOneChunkOnly));
    // The grids are known parts but have no width or text size, and this is reported as
    // unresolved, the same error as for an element out of range.
    EXPECT_TRUE(ListError(GetElement(list, kPropWidth, Named(kKeyHGrid)), kErrorElementUnresolved));
    EXPECT_TRUE(ListError(SetElement(list, kPropTextSize, IntegerValue(9), Named(kKeyVGrid)), kErrorElementUnresolved));
    // An empty chunk list and an unwanted direction give errors of the player, which are compared
    // by code and not by message.
    EXPECT_EQ(GetElement(list, kPropWidth, Chunks({})), kPlayerErrorNoChunk);
    EXPECT_EQ(GetElement(list, kPropWidth, Columns(1, 1), Horizontal()), kPlayerErrorWrongDimension);
    EXPECT_EQ(SetElement(list, kPropName, TextValue("x"), Columns(1, 1), Vertical()), kPlayerErrorWrongDimension);
}

// Setting reaches the whole range, while reading a range gives the value of its first column.
TEST_F(PickListProperties, ColumnElementsSetEachColumnOfTheirRange) {
    const intptr_t list = NewList();
    ASSERT_EQ(SetElement(list, kPropWidth, IntegerValue(40), Columns(2, 3)), 0);
    const int16_t* widths = FieldsOf(list)->columnWidths;
    EXPECT_EQ(widths[0], 149);
    EXPECT_EQ(widths[1], 39);
    EXPECT_EQ(widths[2], 39);
    EXPECT_EQ(widths[3], 149);
    // Column 3 was set to 40 and column 4 still has the default width of 150, so the answer shows
    // which end of the range is read.
    ASSERT_EQ(GetElement(list, kPropWidth, Columns(3, 4)), 0);
    EXPECT_EQ(ResultNumber(), 40);
    // A negative width hides the column and is not refused: it is stored as 0 and reads back as 0.
    ASSERT_EQ(SetElement(list, kPropWidth, IntegerValue(-30), Columns(4, 4)), 0);
    EXPECT_EQ(FieldsOf(list)->columnWidths[3], 0);
    ASSERT_EQ(GetElement(list, kPropWidth, Columns(4, 4)), 0);
    EXPECT_EQ(ResultNumber(), 0);

    ASSERT_EQ(SetElement(list, kPropName, TextValue("Qty"), Columns(4, 5)), 0);
    // Naming columns 4 and 5 leaves the columns before them without a name, although the entries
    // now reach up to 5.
    EXPECT_EQ(ColumnName(list, 3), "<none>");
    EXPECT_EQ(ColumnName(list, 4), "Qty");
    EXPECT_EQ(ColumnName(list, 5), "Qty");
    ASSERT_EQ(SetElement(list, kPropInfo, TextValue("count"), Columns(2, 2)), 0);
    ASSERT_EQ(GetElement(list, kPropInfo, Columns(2, 2)), 0);
    EXPECT_EQ(ResultText(), "count");
    ASSERT_EQ(GetElement(list, kPropInfo, Columns(7, 7)), 0);
    // A column without an info entry reads as empty text and not as a failure.
    EXPECT_EQ(ResultText(), "");
    EXPECT_TRUE(ListError(SetElement(list, kPropName, IntegerValue(7), Columns(1, 1)), kErrorTextExpected));

    // Alignments and colours: entries only for columns that differ.
    ASSERT_EQ(SetElement(list, kPropTextAlign, TextValue("Center"), Columns(2, 2)), 0);
    ASSERT_EQ(SetElement(list, kPropTextColor, TextValue("blue"), Columns(2, 2)), 0);
    const PickListTextSettings* text = FieldsOf(list)->textSettings;
    // The last argument is what ColumnWord gives for a column without an entry, so it is chosen to
    // differ from the expected 1 for center and 236 for blue.
    EXPECT_EQ(ColumnWord(list, text->columnAligns, 2, 0), 1);
    EXPECT_EQ(ColumnWord(list, text->columnTextColors, 2, 255), 236);
    // 255 is the list's own text colour here, so columns 6 to 9 need no entries and the count
    // stays at 2.
    ASSERT_EQ(SetElement(list, kPropTextColor, IntegerValue(255), Columns(6, 9)), 0);
    EXPECT_EQ(ColumnEntryCount(list, FieldsOf(list)->textSettings->columnTextColors, sizeof(int16_t)), 2);
    ASSERT_EQ(GetElement(list, kPropTextAlign, Columns(2, 2)), 0);
    EXPECT_EQ(ResultText(), "center");
    EXPECT_TRUE(ListError(SetElement(list, kPropTextAlign, IntegerValue(1), Columns(1, 1)), kErrorUnknownAlignment));
    EXPECT_TRUE(ListError(SetElement(list, kPropTextColor, TextValue("puce"), Columns(1, 1)), kErrorUnknownColor));
}

// The labels and the two grids are addressed by keyword alone, without a range. The labels have
// text settings and a back colour of their own, so the checks come in pairs: the label's field
// changed and the list's field did not.
TEST_F(PickListProperties, NamedPartsShowAndTheLabelsTakeTheirOwnTextSettings) {
    const intptr_t list = NewList();
    // Pairs a keyword with the field it should switch, so that a keyword setting a neighbour's
    // flag is caught.
    struct Part {
        int keyword;
        uint8_t PickListFields::*flag;
    };
    for (const Part& part :
         {Part{kKeyColLabels, &PickListFields::showColumnLabels}, Part{kKeyHGrid, &PickListFields::showHorizontalGrid},
          Part{kKeyVGrid, &PickListFields::showVerticalGrid}}) {
        SCOPED_TRACE(part.keyword);
        ASSERT_EQ(SetElement(list, kPropVisible, BooleanValue(true), Named(part.keyword)), 0);
        EXPECT_EQ(FieldsOf(list)->*part.flag, 1);
        ASSERT_EQ(GetElement(list, kPropVisible, Named(part.keyword)), 0);
        EXPECT_TRUE(Result()->boolean);
        EXPECT_TRUE(
            ListError(SetElement(list, kPropVisible, TextValue("often"), Named(part.keyword)), kErrorBooleanExpected));
    }
    ASSERT_EQ(SetElement(list, kPropTextSize, IntegerValue(20), Named(kKeyColLabels)), 0);
    EXPECT_EQ(FieldsOf(list)->textSettings->labelTextSize, 20);
    EXPECT_EQ(FieldsOf(list)->viewState->labelRowHeight, 23);
    EXPECT_EQ(FieldsOf(list)->textSettings->textSize, 14);
    EXPECT_TRUE(
        ListError(SetElement(list, kPropTextSize, IntegerValue(0), Named(kKeyColLabels)), kErrorTextSizeTooSmall));
    ASSERT_EQ(SetElement(list, kPropBackColor, TextValue("red"), Named(kKeyColLabels)), 0);
    EXPECT_EQ(FieldsOf(list)->labelBackColor, 216);
    EXPECT_EQ(FieldsOf(list)->backColor, 0);
    ASSERT_EQ(SetElement(list, kPropTextStyle, TextValue("italic, underline"), Named(kKeyColLabels)), 0);
    ASSERT_EQ(GetElement(list, kPropTextStyle, Named(kKeyColLabels)), 0);
    EXPECT_EQ(ResultText(), "italic, underline");
    EXPECT_EQ(FieldsOf(list)->textSettings->textStyle, 0);
    ASSERT_EQ(SetElement(list, kPropTextAlign, TextValue("right"), Named(kKeyColLabels)), 0);
    EXPECT_EQ(FieldsOf(list)->textSettings->labelTextAlign, -1);
    EXPECT_EQ(FieldsOf(list)->textSettings->defaultColumnAlign, 0);
}

// The label text starts in colour 0, white. The shadow style turns it to 255, black, and going
// back to opaque turns it to 0 again, so the style changes a second setting besides its own.
TEST_F(PickListProperties, TheStyleKeepsTheLabelTextReadableAndReadsBackItsWord) {
    const intptr_t list = NewList();
    PickListTextSettings* text = FieldsOf(list)->textSettings;
    ASSERT_EQ(text->labelTextColor, 0);
    ASSERT_EQ(Set(list, kPropStyle, TextValue("Shadow")), 0);
    EXPECT_EQ(FieldsOf(list)->listStyle, kShadow);
    EXPECT_EQ(FieldsOf(list)->textSettings->labelTextColor, 255);
    ASSERT_EQ(Set(list, kPropStyle, TextValue("opaque")), 0);
    EXPECT_EQ(FieldsOf(list)->textSettings->labelTextColor, 0);
    ASSERT_EQ(Get(list, kPropStyle), 0);
    EXPECT_EQ(ResultText(), "opaque");
    ASSERT_EQ(Set(list, kPropStyle, TextValue("etched")), 0);
    ASSERT_EQ(Get(list, kPropStyle), 0);
    // The style was given as "etched". Only the style number is kept, so the word that comes back
    // is "shadow".
    EXPECT_EQ(ResultText(), "shadow");
    EXPECT_TRUE(ListError(Set(list, kPropStyle, TextValue("fancy")), kErrorUnknownStyle));
    EXPECT_TRUE(ListError(Set(list, kPropStyle, IntegerValue(25)), kErrorTextExpected));
    // Neither the unknown word nor the number changed the style set before.
    EXPECT_EQ(FieldsOf(list)->listStyle, kShadow);
}

// On a list of the pick-list class itself, both reading and setting this property fail as a wrong
// element. A class made under it has the property, and turning it on also clears the selection and
// its hilites.
TEST_F(PickListProperties, LockTextBelongsToDerivedListsAndEndsTheirSelection) {
    const intptr_t list = NewList();
    EXPECT_TRUE(ListError(Get(list, kPropLockText), kErrorWrongElement));
    EXPECT_TRUE(ListError(Set(list, kPropLockText, BooleanValue(true)), kErrorWrongElement));
    EXPECT_EQ(FieldsOf(list)->lockText, 0);

    constexpr uint32_t kDerived = FourCharCode("TLST");
    // The derived class uses the same record and instance sizes as its parent, so it adds no data
    // and FieldsOf works on its objects unchanged.
    ASSERT_NE(PluginCall(Root(), kHostCreateClass, kDerived, kPickListClassCode, kPickListClassRecordSize, 5,
                         kPickListInstanceSize),
              0);
    const intptr_t derived = NewList(kDerived);
    ASSERT_NE(derived, 0);
    PutTable(derived, "a\rb\rc");
    // Must come before the next line: PutTable left the hilites at their old size, and entry 1
    // exists only once they cover the three rows.
    ResizeRowHilites(derived);
    // Selects row 2 by hand, flag and selection kind together, to give the lock something to
    // clear.
    FieldsOf(derived)->rowHilites[1] = 1;
    FieldsOf(derived)->viewState->selectionKind = kRowsSelected;
    ASSERT_EQ(Set(derived, kPropLockText, BooleanValue(true)), 0);
    EXPECT_EQ(FieldsOf(derived)->lockText, 1);
    EXPECT_EQ(FieldsOf(derived)->viewState->selectionKind, kNothingSelected);
    EXPECT_EQ(FieldsOf(derived)->rowHilites[1], 0);
    ASSERT_EQ(Get(derived, kPropLockText), 0);
    EXPECT_TRUE(Result()->boolean);
    // A number other than a truth value is refused: 2 is not taken as true.
    EXPECT_TRUE(ListError(Set(derived, kPropLockText, IntegerValue(2)), kErrorBooleanExpected));
}

// Rows count from 1 in the element and from 0 in the hilites, so Row(2) sets entry 1.
TEST_F(PickListProperties, RowElementsHiliteWholeRows) {
    const intptr_t list = NewList();
    PutTable(list, "a\rb\rc");
    ResizeRowHilites(list);
    ASSERT_EQ(SetElement(list, kPropHilite, BooleanValue(true), Row(2)), 0);
    ASSERT_EQ(FieldsOf(list)->rowHiliteCount, 3);
    EXPECT_EQ(FieldsOf(list)->rowHilites[1], 1);
    ASSERT_EQ(GetElement(list, kPropHilite, Row(2)), 0);
    EXPECT_TRUE(Result()->boolean);
    // Row 9 doesn't exist in a table of three rows. Reading its hilite gives false, where row 0 in
    // a column property is a failure.
    ASSERT_EQ(GetElement(list, kPropHilite, Row(9)), 0);
    EXPECT_FALSE(Result()->boolean);
    ASSERT_EQ(Get(list, kPropHilite), 0);
    // The list's own hilite is separate from those of its rows, and stays off while row 2 is on.
    EXPECT_FALSE(Result()->boolean);
    EXPECT_TRUE(ListError(SetElement(list, kPropHilite, BooleanValue(true), Columns(2, 2)), kErrorWrongElement));
    EXPECT_TRUE(ListError(SetElement(list, kPropHilite, TextValue("x"), Row(1)), kErrorBooleanExpected));
    EXPECT_EQ(FieldsOf(list)->rowHilites[0], 0);
}

// Each flag is flipped from whatever value a new list has, so the test doesn't depend on the
// defaults. It checks the field, the type of the value read and its truth.
TEST_F(PickListProperties, FlagsReadBackAndTheHilitesFlagIsRowOnes) {
    const intptr_t list = NewList();
    struct Flag {
        int property;
        uint8_t PickListFields::*field;
    };
    for (const Flag& flag :
         {Flag{kPropMultiHilite, &PickListFields::multiHilite}, Flag{kPropAutoHilite, &PickListFields::autoHilite},
          Flag{kPropWordWrap, &PickListFields::wordWrap}, Flag{kPropDataScroll, &PickListFields::dataScroll},
          Flag{kPropEditEnabled, &PickListFields::editEnabled}, Flag{kPropDontSave, &PickListFields::dontSave}}) {
        SCOPED_TRACE(flag.property);
        const bool before = FieldsOf(list)->*flag.field != 0;
        ASSERT_EQ(Set(list, flag.property, BooleanValue(!before)), 0);
        EXPECT_EQ(FieldsOf(list)->*flag.field != 0, !before);
        ASSERT_EQ(Get(list, flag.property), 0);
        EXPECT_EQ(Result()->type, kValueBoolean);
        EXPECT_EQ(Result()->boolean != 0, !before);
    }
    ASSERT_EQ(Get(list, kPropEnable), 0);
    EXPECT_TRUE(Result()->boolean);
}

// The settings of a column live outside the cell table, so they have to be shifted along with it.
// When the table refuses the change, the settings must stay where they are, or names and widths
// would belong to the wrong columns.
TEST_F(PickListProperties, ColumnSettingsMoveOnlyWhenTheTableMovedItsColumns) {
    const intptr_t list = NewList();
    PutTable(list, "a\tb\tc");
    ASSERT_EQ(TableColumns(list), 3);
    ASSERT_EQ(Set(list, kPropColNames, TextValue("A\rB\rC")), 0);
    // Three different widths, so that it shows below which column each width came from.
    FieldsOf(list)->columnWidths[0] = 9;
    FieldsOf(list)->columnWidths[1] = 19;
    FieldsOf(list)->columnWidths[2] = 29;
    ASSERT_EQ(SetElement(list, kPropTextAlign, TextValue("right"), Columns(3, 3)), 0);

    // Columns 2 to 5 of 3, and an insertion beyond the column after the last.
    EXPECT_NE(DeleteColumnsWithSettings(list, 2, 5), 0);
    EXPECT_NE(InsertColumnsWithSettings(list, 5, 1), 0);
    EXPECT_EQ(TableColumns(list), 3);
    EXPECT_EQ(ColumnName(list, 2), "B");
    EXPECT_EQ(ColumnName(list, 3), "C");
    EXPECT_EQ(FieldsOf(list)->columnWidths[1], 19);
    EXPECT_EQ(FieldsOf(list)->columnWidths[2], 29);

    // Deleting column 2 moves column 3 with its name, its width of 29 and its right alignment to
    // column 2. The place freed at the far end, entry 255, gets the default width of 149.
    ASSERT_EQ(DeleteColumnsWithSettings(list, 2, 2), 0);
    EXPECT_EQ(Cell(list, 1, 2), "c");
    EXPECT_EQ(ColumnName(list, 1), "A");
    EXPECT_EQ(ColumnName(list, 2), "C");
    EXPECT_EQ(ColumnName(list, 3), "<none>");
    EXPECT_EQ(FieldsOf(list)->columnWidths[1], 29);
    EXPECT_EQ(FieldsOf(list)->columnWidths[255], 149);
    // The settings pointer is read again after the change, and once more after the insertion,
    // because an earlier one isn't relied on across calls that rewrite the column entries.
    const PickListTextSettings* text = FieldsOf(list)->textSettings;
    EXPECT_EQ(ColumnWord(list, text->columnAligns, 2, 0), -1);
    EXPECT_EQ(ColumnWord(list, text->columnAligns, 3, 0), 0);

    // Two columns go in before column 2, so C moves from 2 to 4 with its width and alignment. The
    // new columns 2 and 3 start with no name and the default width.
    ASSERT_EQ(InsertColumnsWithSettings(list, 2, 2), 0);
    EXPECT_EQ(Cell(list, 1, 4), "c");
    EXPECT_EQ(ColumnName(list, 2), "<none>");
    EXPECT_EQ(ColumnName(list, 3), "<none>");
    EXPECT_EQ(ColumnName(list, 4), "C");
    EXPECT_EQ(FieldsOf(list)->columnWidths[1], 149);
    EXPECT_EQ(FieldsOf(list)->columnWidths[2], 149);
    EXPECT_EQ(FieldsOf(list)->columnWidths[3], 29);
    text = FieldsOf(list)->textSettings;
    EXPECT_EQ(ColumnWord(list, text->columnAligns, 4, 0), -1);
}

// There are 256 columns at most. Moving the settings up by one from column 250 takes "late" from
// 255 to 256 and pushes "last" out, so the number of entries stays 256 and does not grow to 257.
TEST_F(PickListProperties, SettingsPushedPastTheLastColumnAreDropped) {
    const intptr_t list = NewList();
    const intptr_t names = FieldsOf(list)->textSettings->columnNames;
    ASSERT_TRUE(SetColumnText(list, names, 255, "late"));
    ASSERT_TRUE(SetColumnText(list, names, 256, "last"));
    FieldsOf(list)->columnWidths[254] = 7;
    MoveColumnSettings(list, 250, 1, true);
    EXPECT_EQ(ColumnEntryCount(list, names, sizeof(intptr_t)), 256);
    EXPECT_EQ(ColumnName(list, 256), "late");
    EXPECT_EQ(ColumnName(list, 250), "<none>");
    EXPECT_EQ(FieldsOf(list)->columnWidths[255], 7);
    // Column 256 moved past the end: the widths stay.
    MoveColumnSettings(list, 256, 1, true);
    EXPECT_EQ(FieldsOf(list)->columnWidths[255], 7);
    EXPECT_EQ(ColumnName(list, 256), "<none>");
    // Removes 300 columns from the first one on, more than there are. The count must stop at the
    // last column, and the widths are back at their default afterwards.
    MoveColumnSettings(list, 1, 300, false);
    for (int16_t width : FieldsOf(list)->columnWidths) ASSERT_EQ(width, 149);
}

// What a change sets in motion: the notices sent through the card object's
// class and the redraws asked.
struct Notices {
    // Counts of data notices, part notices and redraws, in the order in which the table below
    // writes them: {1, 0, 1} is one data notice, no part notice and one redraw.
    int data = 0;
    int part = 0;
    int redraws = 0;
    bool operator==(const Notices&) const = default;
};
// Global, like the two entries below it, because a host entry is a plain function and gets no
// pointer to the test.
Notices gNotices;
// The host's own entries, returned by Replace. The functions below pass their calls on to them, so
// they must be set before a change is made.
HostSlot gSendToClass = nullptr;
HostSlot gPostRedraw = nullptr;
// Counts a message only if it is sent to the card object's class with one of the two selectors,
// then passes every call on with its arguments and result unchanged, so the list behaves as it
// would without the counting.
intptr_t NoteSendToClass(intptr_t object, intptr_t code, intptr_t selector, intptr_t a1, intptr_t a2, intptr_t a3,
                         intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    if (code == kCardObjectClassCode && static_cast<Selector>(selector) == msgSetDataChanged) ++gNotices.data;
    if (code == kCardObjectClassCode && static_cast<Selector>(selector) == msgSetPartChanged) ++gNotices.part;
    using Function = intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                  intptr_t, intptr_t, intptr_t);
    return reinterpret_cast<Function>(gSendToClass)(object, code, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}
// Counts the request and still lets the host do it.
intptr_t NotePostRedraw(intptr_t object) {
    ++gNotices.redraws;
    return reinterpret_cast<intptr_t (*)(intptr_t)>(gPostRedraw)(object);
}

// The rows run in order on one list, so a row can depend on an earlier one: "again" sends the
// value the row before it stored and expects no notice. A new row should go where it doesn't
// change what the later ones find.
TEST_F(PickListProperties, EachChangeSendsItsNoticesAndAnUnchangedValueNone) {
    const intptr_t list = NewList();
    // Replaced only after the list is made, so that the messages sent while creating it are not
    // counted.
    gSendToClass = Replace(kHostSendToClass, NoteSendToClass);
    gPostRedraw = Replace(kHostPostRedraw, NotePostRedraw);
    struct Row {
        const char* name;
        int property;
        ScriptValue* value;
        Handle element;
        Notices notices;
    };
    // The values and chunk lists are built before the first message is sent, and stay valid
    // through the loop because the fixture keeps them. An unchanged value is not silent for every
    // property: autohilite still sends a part notice, while wordwrap sends none.
    const Row rows[] = {
        {"backcolor", kPropBackColor, IntegerValue(7), nullptr, {0, 1, 1}},
        {"backcolor again", kPropBackColor, IntegerValue(7), nullptr, {0, 0, 0}},
        {"textcolor", kPropTextColor, IntegerValue(9), nullptr, {1, 1, 1}},
        {"textalign", kPropTextAlign, TextValue("right"), nullptr, {0, 1, 1}},
        {"textsize", kPropTextSize, IntegerValue(20), nullptr, {1, 1, 1}},
        {"textstyle", kPropTextStyle, TextValue("bold"), nullptr, {1, 0, 1}},
        {"rowheight", kPropRowHeight, IntegerValue(30), nullptr, {0, 1, 1}},
        {"multihilite", kPropMultiHilite, BooleanValue(false), nullptr, {0, 1, 0}},
        {"autohilite unchanged", kPropAutoHilite, BooleanValue(true), nullptr, {0, 1, 0}},
        {"wordwrap unchanged", kPropWordWrap, BooleanValue(true), nullptr, {0, 0, 0}},
        {"dontsave", kPropDontSave, BooleanValue(true), nullptr, {0, 1, 1}},
        {"name of col 2", kPropName, TextValue("N"), Columns(2, 2), {1, 0, 1}},
        {"width of col 2", kPropWidth, IntegerValue(40), Columns(2, 2), {0, 1, 1}},
        {"width of col 2 again", kPropWidth, IntegerValue(40), Columns(2, 2), {0, 0, 0}},
        {"visible of vgrid", kPropVisible, BooleanValue(true), Named(kKeyVGrid), {0, 1, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Cleared for each row, so the counts are those of a single message.
        gNotices = {};
        // A null element means the property is set on the list itself, otherwise on the chunk.
        const int16_t code = row.element == nullptr ? Set(list, row.property, row.value)
                                                    : SetElement(list, row.property, row.value, row.element);
        ASSERT_EQ(code, 0);
        EXPECT_EQ(gNotices.data, row.notices.data);
        EXPECT_EQ(gNotices.part, row.notices.part);
        EXPECT_EQ(gNotices.redraws, row.notices.redraws);
    }
}

}  // namespace
