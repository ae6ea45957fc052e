// tests/text/styled_field_test.cpp: the styled text field 'STEF' under a
// small owner standing for the field plug-in and a stand-in current card:
// its stored forms byte for byte, the commit's scroll bar and text area,
// typing focus, keys, Tab, insertion, the character selection and the
// text-attribute properties.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/bytes/byte_order.h"
#include "core/services/stack_services.h"
#include "tests/golden_image.h"
#include "tests/text/text_objects_fixture.h"
#include "text/styled_field.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

// SetUp builds two small event-handler classes under these codes. Their methods answer from gOwner
// and gCard or record into them, so a test steers a field by writing those globals, sends it a
// message, then reads back what the field told its owner and its card.
constexpr uint32_t kTestOwnerClassCode = FourCharCode("TOWN");
constexpr uint32_t kTestCardClassCode = FourCharCode("TCRD");

// What the owner answers and hears.
struct OwnerState {
    // The two answers start at 1, a willing owner, so a test changes only the one it is about.
    // `heard` keeps the selectors in order of arrival, and `keys` keeps the first argument of each
    // msgKey.
    intptr_t takesTyping = 1;
    intptr_t allowsEditing = 1;
    std::vector<Selector> heard;
    std::vector<intptr_t> keys;
};
OwnerState gOwner;

// The stand-in card: its selected part, the part Tab leads to, and what it
// was told.
struct CardState {
    // The card keeps what msgSetSelectedPart passes, without checking it. Most tests store the
    // field's owner here by hand, because a field starts tracking a click only while its owner is
    // the selected part.
    ObjectHandle selected = nullptr;
    ObjectHandle nextTab = nullptr;
    intptr_t lastBackwards = -1;
    int hiliteClears = 0;
    int selectedSets = 0;
};
CardState gCard;
ObjectHandle gCardObject = nullptr;

// The application's msgGetUserLevel returns this. Level 1 makes a field uneditable and level 2 is
// enough to edit, so the default 5 keeps the level out of the way of the other tests.
intptr_t gUserLevel = 5;

QRV_METHOD(OwnerTakesTyping) { return gOwner.takesTyping; }
QRV_METHOD(OwnerAllowsEditing) { return gOwner.allowsEditing; }
// One method serves all five notification selectors, and the `selector` argument tells them apart.
// It only records and returns 0, so a redraw request stops here and no drawing follows from it.
QRV_METHOD(OwnerHeard) {
    gOwner.heard.push_back(selector);
    if (selector == msgKey) gOwner.keys.push_back(a1);
    return 0;
}

QRV_METHOD(CardGetSelected) { return reinterpret_cast<intptr_t>(gCard.selected); }
// The counter rises on every call, even when the same part is set again. The Tab test depends on
// this to show that a part already selected is not selected a second time.
QRV_METHOD(CardSetSelected) {
    gCard.selected = reinterpret_cast<ObjectHandle>(a1);
    gCard.selectedSets++;
    return a1;
}
// Only a zero argument, which clears the highlight, is counted; setting one leaves no trace here.
QRV_METHOD(CardSetHilited) {
    if (a1 == 0) gCard.hiliteClears++;
    return 0;
}
// The part returned is whatever the test stored, whichever way the search goes. The direction
// arrives as the second argument and is kept: 1 for backwards, 0 for forwards.
QRV_METHOD(CardNextTab) {
    gCard.lastBackwards = a2;
    return reinterpret_cast<intptr_t>(gCard.nextTab);
}

QRV_METHOD(AppUserLevel) { return gUserLevel; }
QRV_METHOD(AppAlwaysClose) { return 0; }

// Handed to the stack services as a function, so gCardObject is read at the time of each call and
// not when the services are installed.
ObjectHandle TheCard() { return gCardObject; }
ObjectHandle NoCard() { return nullptr; }

// Counts since `heard` was last cleared. MakeField clears it as its last step, so messages caused
// by building a field are not included, while anything sent to an earlier field's owner is wiped
// too.
int Count(Selector selector) {
    int count = 0;
    for (Selector heard : gOwner.heard) count += heard == selector ? 1 : 0;
    return count;
}

// Fixture for the tests that send messages to a real styled field. It adds to the base fixture the
// scroll bar and field classes, the owner and card classes, and a list of memory blocks to free.
// Owner records are shared: two fields made in one test have separate owner objects, but both
// report into gOwner.
class StyledField : public TextObjects {
protected:
    // The base SetUp must run first, since the application class looked up below has to exist
    // before methods are added to it. The globals outlive a test, so each one is put back to its
    // defaults here; otherwise a lock, level or selected part from one test would leak into the
    // next.
    void SetUp() override {
        TextObjects::SetUp();
        // The player's colour table, so that indexes and colours convert.
        ASSERT_NE(CurrentColorTable(), nullptr);
        ASSERT_NE(RegisterScrollBarClass(), nullptr);
        // The field creates a scroll bar object of its own when its settings call for one, so the
        // bar's class is registered along with the field's.
        ASSERT_NE(RegisterStyledFieldClass(), nullptr);
        ClassRecord* app = LookUpClass(text_test::kTestApplicationClassCode);
        AddMethod(app, msgGetUserLevel, AppUserLevel);
        AddMethod(app, msgGetAlwaysClose, AppAlwaysClose);
        ClassRecord* owner = CreateClass(kTestOwnerClassCode, kEventHandlerClassCode, sizeof(ClassRecord), 8,
                                         sizeof(EventHandlerObject));
        ASSERT_NE(owner, nullptr);
        AddMethod(owner, msgTakesTyping, OwnerTakesTyping);
        AddMethod(owner, msgAllowsTextEditing, OwnerAllowsEditing);
        for (Selector selector : {msgRedrawArea, msgAreaChanged, msgScrollArea, msgSetDataChanged, msgKey}) {
            AddMethod(owner, selector, OwnerHeard);
        }
        ClassRecord* card = CreateClass(kTestCardClassCode, kEventHandlerClassCode, sizeof(ClassRecord), 8,
                                        sizeof(EventHandlerObject));
        ASSERT_NE(card, nullptr);
        AddMethod(card, msgGetSelectedPart, CardGetSelected);
        AddMethod(card, msgSetSelectedPart, CardSetSelected);
        AddMethod(card, msgSetHilitedChunk, CardSetHilited);
        AddMethod(card, msgGetNextTabPart, CardNextTab);
        gOwner = OwnerState{};
        gCard = CardState{};
        gUserLevel = 5;
        gCardObject = NewObject(kTestCardClassCode);
        views.push_back(gCardObject);
        // The services are installed with only the current card filled in; the other members keep
        // the defaults of StackServices.
        StackServices services;
        services.currentCard = TheCard;
        InstallStackServices(services);
    }
    // The card lookup is replaced by one that answers null before the base fixture tears down, so
    // nothing that runs during or after that can reach this test's card through the services.
    void TearDown() override {
        for (Handle block : blocks) FreeHandle(block);
        StackServices services;
        services.currentCard = NoCard;
        InstallStackServices(services);
        TextObjects::TearDown();
    }

    // A field with an owner (the owner is also its next handler), bounds
    // given.
    ObjectHandle MakeField(CoordRect bounds = CoordRect{0, 0, 60, 100}) {
        // Built the way a program builds one: msgNew to the class, then the owner, the next
        // handler and the bounds. As the owner is also the next handler, both notices to the owner
        // and keys the field passes on end up in gOwner. The list of heard messages is cleared
        // only after msgSetRect, so a test starts counting from zero.
        auto field = reinterpret_cast<ObjectHandle>(SendToClassId(kStyledTextFieldClassCode, msgNew));
        EXPECT_NE(field, nullptr);
        views.push_back(field);
        ObjectHandle owner = NewObject(kTestOwnerClassCode);
        views.push_back(owner);
        Send(field, msgSetOwner, owner);
        Send(field, msgSetNextHandler, owner);
        Send(field, msgSetRect, &bounds);
        gOwner.heard.clear();
        return field;
    }
    static ObjectHandle Owner(ObjectHandle field) { return StyledFieldOf(field)->view.handler.owner; }
    static ObjectHandle Bar(ObjectHandle field) { return StyledFieldOf(field)->scrollBar; }
    static CoordRect ViewRect(ObjectHandle field) { return EditFields(Record(field))->viewRect; }
    // Returns a copy of the bytes, so the result stays valid after the block is resized or freed.
    // The range is not checked: the caller must know that `from + count` lies inside the block,
    // which is why the tests check the written length or block size first.
    static std::vector<uint8_t> Block(Handle block, int32_t from, int32_t count) {
        const auto* bytes = static_cast<const uint8_t*>(HandleData(block)) + from;
        return std::vector<uint8_t>(bytes, bytes + count);
    }
    // Every block made here is freed in TearDown, so a test must not free one itself. A size of 0
    // gives an empty block for the write messages to grow.
    Handle NewBlock(int32_t size = 0) {
        Handle block = AllocateClearedHandle(size);
        blocks.push_back(block);
        return block;
    }
    std::vector<Handle> blocks;
};

// Rectangles in these tests are written in the order top, left, bottom, right, and points as
// vertical then horizontal: {10, 20, 110, 160} is 100 high and 140 wide.
bool SameRect(const CoordRect& a, const CoordRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Uses msgNew alone, without MakeField, because setting bounds or an owner would hide the values a
// field is born with.
TEST_F(StyledField, ANewFieldHasItsInitialSettingsAndWritesThemAsSixteenBytes) {
    auto field = reinterpret_cast<ObjectHandle>(SendToClassId(kStyledTextFieldClassCode, msgNew));
    views.push_back(field);
    CoordRect bounds{};
    Send(field, msgGetRect, &bounds);
    EXPECT_TRUE(SameRect(bounds, CoordRect{0, 0, 100, 140}));
    EXPECT_EQ(Send(field, msgGetStyle), kFieldStyleRectangle);
    EXPECT_EQ(Send(field, msgGetEnable), 32);
    EXPECT_EQ(Send(field, msgGetWordWrap), 0);
    EXPECT_EQ(Send(field, msgGetVisible), 1);
    EXPECT_EQ(Send(field, msgHasStyledText), 0);
    const StyledFieldObject* fields = StyledFieldOf(field);
    EXPECT_EQ(fields->textFont, 1);
    EXPECT_EQ(fields->textSize, 12);
    EXPECT_EQ(fields->textColor, 255);
    EXPECT_EQ(fields->backColor, 0);
    EXPECT_EQ(fields->textHeight, -1);
    EXPECT_EQ(fields->scrollBar, nullptr);

    // The block already holds 3 bytes and the write is asked for at offset 3, so the 16 bytes are
    // appended and the size becomes 19. A first argument of 1 only measures, 0 writes; both return
    // 16.
    Handle block = NewBlock(3);
    EXPECT_EQ(Send(field, msgWriteObjectData, 1, block, 3), 16);
    EXPECT_EQ(HandleSize(block), 3);  // measuring writes nothing
    EXPECT_EQ(Send(field, msgWriteObjectData, 0, block, 3), 16);
    ASSERT_EQ(HandleSize(block), 19);
    // Some bytes can be traced to the getters above: byte 0 is the enabled bit 0x20, byte 8 is the
    // text colour stored inverted (255 - 255 = 0), byte 9 is the size 12, and bytes 12 and 13 are
    // the height -1 as a big-endian word.
    const std::vector<uint8_t> expected{0x20, 0, 0, 0, 2, 0, 0, 1, 0, 0x0C, 0, 0, 0xFF, 0xFF, 0, 0};
    EXPECT_EQ(Block(block, 3, 16), expected);
}

// Each setting is moved away from its initial value, so a field that failed to be stored or
// restored would show. The last comparison, writing the copy again and matching all 16 bytes, also
// covers settings that have no check of their own, such as the alignment and auto tab.
TEST_F(StyledField, SettingsReadBackRestoreEveryFieldAndPostOnce) {
    ObjectHandle field = MakeField();
    Send(field, msgSetStyle, kFieldStyleShadow);
    Send(field, msgSetWordWrap, 1);
    Send(field, msgSetShowLines, 1);
    Send(field, msgSetLockText, 1, 0);
    Send(field, msgSetAutoTab, 1);
    Send(field, msgSetTextColor, 3);
    Send(field, msgSetBackColor, 9, 0);
    Send(field, msgSetTextHeight, 20);
    Send(field, msgSetTextAlign, -1);
    Handle block = NewBlock();
    ASSERT_EQ(Send(field, msgWriteObjectData, 0, block, 0), 16);
    const std::vector<uint8_t> written = Block(block, 0, 16);
    // 0x31 is 0x20 for enabled, 0x10 for wrap and 0x01 for show lines. The wrap getter answers the
    // bit itself, hence 16 further down.
    EXPECT_EQ(written[0], 0x31);      // showlines, wrap, enabled
    EXPECT_EQ(written[8], 255 - 3);  // colour stored inverted
    EXPECT_EQ(written[5], 0xFF);      // right
    EXPECT_EQ(ReadBe16(&written[12]), 20);

    ObjectHandle copy = MakeField();
    ASSERT_EQ(Send(copy, msgReadObjectData, block, 0), 16);
    // Many settings change in one read, yet the owner is asked to redraw once. MakeField cleared
    // the record, so this counts the read alone.
    EXPECT_EQ(Count(msgRedrawArea), 1);
    EXPECT_EQ(Send(copy, msgGetStyle), kFieldStyleShadow);
    EXPECT_EQ(Send(copy, msgGetWordWrap), 16);
    EXPECT_EQ(Send(copy, msgGetLockText), 1);
    EXPECT_EQ(StyledFieldOf(copy)->textColor, 3);
    EXPECT_EQ(StyledFieldOf(copy)->backColor, 9);
    Handle again = NewBlock();
    Send(copy, msgWriteObjectData, 0, again, 0);
    EXPECT_EQ(Block(again, 0, 16), written);

    // A block too short for the settings changes nothing.
    Handle shortBlock = NewBlock(15);
    gOwner.heard.clear();
    EXPECT_EQ(Send(copy, msgReadObjectData, shortBlock, 0), 0);
    EXPECT_EQ(Send(copy, msgGetStyle), kFieldStyleShadow);
    EXPECT_EQ(Count(msgRedrawArea), 0);
}

// Follows style runs out of one field and into another. A plain field writes no stream at all, so
// the length 0 is how a reader knows there are no styles.
TEST_F(StyledField, StyleDataIsWrittenOnlyForAMultifontFieldAndReadsBack) {
    ObjectHandle field = MakeField();
    SetViewText(field, "abcdef");
    Handle block = NewBlock();
    EXPECT_EQ(Send(field, msgWriteObjectStream, 0, block, 0), 0);
    EXPECT_EQ(HandleSize(block), 0);

    Send(field, msgSetMultiFont, 1, 0);
    EXPECT_EQ(Send(field, msgHasStyledText), 1);
    EXPECT_EQ(Send(field, msgGetMultiFont), 1);
    SetViewText(field, "abcdef");
    // The length 54 is 8 bytes of sizes, a 20-byte header, two runs of 4 bytes (one real, one
    // sentinel) and one style of 18. The two sizes in front are therefore 20 + 8 = 28 and 18.
    EXPECT_EQ(Send(field, msgWriteObjectStream, 1, block, 0), 54);
    EXPECT_EQ(HandleSize(block), 0);
    ASSERT_EQ(Send(field, msgWriteObjectStream, 0, block, 0), 54);
    const std::vector<uint8_t> one = Block(block, 0, 54);
    EXPECT_EQ(ReadBe32(&one[0]), 28u);
    EXPECT_EQ(ReadBe32(&one[4]), 18u);
    EXPECT_EQ(ReadBe16(&one[8]), 1);
    EXPECT_EQ(ReadBe16(&one[10]), 1);
    EXPECT_EQ(ReadBe16(&one[28]), 0);
    EXPECT_EQ(ReadBe16(&one[32]), 7);  // the sentinel: length + 1, -1
    EXPECT_EQ(ReadBe16(&one[34]), 0xFFFF);
    EXPECT_EQ(ReadBe16(&one[36]), 1);  // the style's use count

    // Two runs: "cd" bold.
    Send(field, msgSetSelection, 2, 4);
    TextStyleRecord bold{};
    bold.face = kFaceBold;
    Send(field, msgSetTextStyleRecord, kTextStyleFace | kStyleAddFace, &bold);
    const auto faces = RunFaces(Record(field));
    ASSERT_EQ(faces.size(), 3u);
    Handle styled = NewBlock();
    const auto length = static_cast<int32_t>(Send(field, msgWriteObjectStream, 0, styled, 0));
    EXPECT_EQ(length, 8 + 20 + 4 * 4 + 18 * 2);

    Handle text = NewBlock(6);
    std::memcpy(HandleData(text), "abcdef", 6);
    ObjectHandle copy = MakeField();
    // The arguments after the block are the text's offset and length, then the styles' offset and
    // length. A style length of 0 means text only, and the field stays plain.
    EXPECT_EQ(Send(copy, msgReadObjectStream, text, 0, 6, 0, 0), 0);
    EXPECT_EQ(Text(copy), "abcdef");
    EXPECT_EQ(Send(copy, msgHasStyledText), 0);
    // Text and styles in one block, the styles after the text.
    ResizeHandle(text, 6 + length);
    std::memcpy(static_cast<uint8_t*>(HandleData(text)) + 6, HandleData(styled), static_cast<size_t>(length));
    // The same text is now followed by its styles, which start at offset 6. The result 0 means no
    // damage was found, and the two reads together told the owner once that its data changed.
    EXPECT_EQ(Send(copy, msgReadObjectStream, text, 0, 6, 6, length), 0);
    EXPECT_EQ(Count(msgSetDataChanged), 1);
    EXPECT_EQ(Send(copy, msgHasStyledText), 1);
    EXPECT_EQ(RunFaces(Record(copy)), faces);
    EXPECT_TRUE(RunsAreSound(Record(copy)));
    Handle rewritten = NewBlock();
    ASSERT_EQ(Send(copy, msgWriteObjectStream, 0, rewritten, 0), length);
    // Past the three words that name memory, the bytes are the same.
    EXPECT_EQ(Block(rewritten, 20, length - 20), Block(styled, 20, length - 20));
}

// Each damage of a stored stream; the field keeps its text, plain.
TEST_F(StyledField, DamagedStyleDataIsRefusedAndLeavesThePlainText) {
    ObjectHandle source = MakeField();
    Send(source, msgSetMultiFont, 1, 0);
    SetViewText(source, "abcdef");
    Send(source, msgSetSelection, 2, 4);
    TextStyleRecord bold{};
    bold.face = kFaceBold;
    Send(source, msgSetTextStyleRecord, kTextStyleFace | kStyleAddFace, &bold);
    Handle good = NewBlock();
    const auto length = static_cast<int32_t>(Send(source, msgWriteObjectStream, 0, good, 0));
    ASSERT_EQ(length, 8 + 20 + 16 + 36);
    const std::vector<uint8_t> bytes = Block(good, 0, length);

    struct Case {
        const char* what;
        int offset;     // -1: cut the data to `value` bytes
        uint16_t value;
        int32_t damage;
    };
    // In the sound stream the runs start at byte 28 and read {0, 0}, {2, 1}, {4, 0} and the
    // sentinel {7, -1}, each a text position and a style number. So offset 32 is the second run's
    // position, 34 its style and 40 the sentinel's position. Only styles 0 and 1 exist, which
    // makes 2 the first bad number.
    const Case cases[] = {
        {"cut inside the header", -1, 20, kFieldStylesTruncated},
        {"cut inside the styles", -1, 70, kFieldStylesTruncated},
        {"H off by one run", 2, 0x0101, kFieldStylesBadCounts},
        {"S of one style", 6, 18, kFieldStylesBadCounts},
        {"no runs", 8, 0, kFieldStylesBadCounts},
        {"more styles than stored", 10, 9, kFieldStylesBadCounts},
        {"first run not at 0", 28, 1, kFieldStylesBadRuns},
        {"runs not rising", 32, 0, kFieldStylesBadRuns},
        {"a run past the text", 36, 9, kFieldStylesBadRuns},
        {"a style that does not exist", 34, 2, kFieldStylesBadRuns},
        {"a negative style", 30, 0xFFFF, kFieldStylesBadRuns},
        {"a sentinel not at the end", 40, 6, kFieldStylesBadRuns},
        {"a sentinel naming a style", 42, 0, kFieldStylesBadRuns},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for every case, so one case's damage does not carry over into the next.
        std::vector<uint8_t> data(bytes);
        if (c.offset < 0) {
            data.resize(c.value);
        } else {
            WriteBe16(&data[static_cast<size_t>(c.offset)], c.value);
        }
        // The block is text and stream together, 6 + 80 bytes when nothing is cut. The stream is
        // cut by shrinking `data`, so the length passed below always agrees with the block and the
        // refusal comes from the stream's own contents.
        Handle block = NewBlock(static_cast<int32_t>(6 + data.size()));
        std::memcpy(HandleData(block), "abcdef", 6);
        std::memcpy(static_cast<uint8_t*>(HandleData(block)) + 6, data.data(), data.size());
        ObjectHandle field = MakeField();
        EXPECT_EQ(Send(field, msgReadObjectStream, block, 0, 6, 6, static_cast<int32_t>(data.size())), c.damage);
        EXPECT_EQ(Text(field), "abcdef");
        EXPECT_EQ(Send(field, msgHasStyledText), 0);
        EXPECT_EQ(Send(field, msgGetMultiFont), 0);
    }

    // A text too long is refused: the old text stays and no styles are read.
    ObjectHandle field = MakeField();
    SetViewText(field, "old");
    // One byte over the limit, followed by a sound stream. As the styles are good, their absence
    // afterwards is due to the refused text. The return value is 0 even so: it reports damage in
    // the styles, not the fate of the text.
    Handle huge = NewBlock(kTextObjectMaxLength + 1 + length);
    std::memcpy(static_cast<uint8_t*>(HandleData(huge)) + kTextObjectMaxLength + 1, bytes.data(), bytes.size());
    EXPECT_EQ(Send(field, msgReadObjectStream, huge, 0, kTextObjectMaxLength + 1, kTextObjectMaxLength + 1, length), 0);
    EXPECT_EQ(Text(field), "old");
    EXPECT_EQ(Send(field, msgHasStyledText), 0);
    // So is a text that passes the block's end.
    Handle small = NewBlock(4);
    EXPECT_EQ(Send(field, msgReadObjectStream, small, 2, 6, 0, 0), 0);
    EXPECT_EQ(Text(field), "old");
}

// The steps run on one field, so they also test the changes between states: the bar has to appear,
// stay while either the style or the scrolling setting asks for it, and go when neither does.
TEST_F(StyledField, StyleSevenOrScrollingMakeTheBarStripAndCostTheText15Units) {
    ObjectHandle field = MakeField(CoordRect{10, 20, 110, 160});
    EXPECT_TRUE(SameRect(ViewRect(field), CoordRect{11, 21, 109, 159}));
    struct Step {
        int8_t style;
        uint8_t scrolling;
        bool hasBar;
    };
    const Step steps[] = {{kFieldStyleScrolling, 0, true}, {kFieldStyleRectangle, 1, true},
                          {kFieldStyleScrolling, 1, true}, {kFieldStyleRectangle, 0, false},
                          {kFieldStyleShadow, 0, false}};
    for (const Step& step : steps) {
        SCOPED_TRACE(static_cast<int>(step.style) * 10 + step.scrolling);
        Send(field, msgSetStyle, step.style);
        Send(field, msgSetScrolling, step.scrolling, 0);
        ASSERT_EQ(Bar(field) != nullptr, step.hasBar);
        const int16_t shadow = step.style == kFieldStyleShadow ? 1 : 0;
        // The view lies 1 inside the bounds, so its right edge is 159. A shadow takes 1 more at
        // the right and bottom. The bar is 16 wide, from 144 to 160, but covers the frame's
        // column, so the text loses 15: 159 - 15 = 144, just where the bar begins.
        const int16_t right = static_cast<int16_t>(159 - shadow - (step.hasBar ? 15 : 0));
        EXPECT_TRUE(SameRect(ViewRect(field), CoordRect{11, 21, static_cast<int16_t>(109 - shadow), right}));
        if (step.hasBar) {
            EXPECT_TRUE(SameRect(RectViewOf(Bar(field))->bounds, CoordRect{10, 144, 110, 160}));
            EXPECT_EQ(ScrollBarOf(Bar(field))->view.handler.owner, field);
        }
    }
    // Wide margins take 3 more on each side.
    Send(field, msgSetWideMargins, 1, 0);
    EXPECT_TRUE(SameRect(ViewRect(field), CoordRect{14, 24, 105, 155}));
}

TEST_F(StyledField, WrapReturnsTheHorizontalOriginToZero) {
    ObjectHandle field = MakeField();
    EXPECT_EQ(Send(field, msgGetTextFlags) & 0x0A, 0);  // the first commit cleared them, no wrap
    // Scrolled sideways by 30, which is possible only while lines are not wrapped. The assertion
    // makes sure the scroll took effect, as the later return to 0 would otherwise prove nothing.
    CoordPoint scrolled{0, 30};
    Send(field, msgSetOrigin, &scrolled);
    ASSERT_EQ(RectViewOf(field)->origin.h, 30);
    EXPECT_EQ(EditFields(Record(field))->noWrap, kEditNoWrap);
    Send(field, msgSetWordWrap, 1);
    EXPECT_EQ(RectViewOf(field)->origin.h, 0);
    EXPECT_EQ(EditFields(Record(field))->noWrap, 0);
    EXPECT_EQ(Send(field, msgGetTextFlags) & 0x0A, 0x0A);
    // Already wrapping: nothing changes, nothing is marked.
    HeaderOf(field)->modified = 0;
    gOwner.heard.clear();
    Send(field, msgSetWordWrap, 1);
    EXPECT_EQ(HeaderOf(field)->modified, 0);
    EXPECT_EQ(Count(msgRedrawArea), 0);
}

TEST_F(StyledField, TextThatFitsReturnsAScrolledFieldToTheTop) {
    // Three lines plus 2 units for the frame at top and bottom, so three of the nine lines show
    // and there is something to scroll.
    ObjectHandle field = MakeField(CoordRect{0, 0, static_cast<int16_t>(3 * lineHeight + 2), 100});
    Send(field, msgSetStyle, kFieldStyleScrolling);
    SetViewText(field, "1\r2\r3\r4\r5\r6\r7\r8\r9");
    Send(field, msgSetScrollLine, 4);
    EXPECT_GT(RectViewOf(field)->origin.v, 0);
    EXPECT_EQ(Send(field, msgGetScrollLine), 4);
    EXPECT_GT(ScrollBarOf(Bar(field))->maximum, 0);
    SetViewText(field, "short");
    EXPECT_EQ(ScrollBarOf(Bar(field))->maximum, 0);
    EXPECT_EQ(RectViewOf(field)->origin.v, 0);
    EXPECT_EQ(Send(field, msgGetScrollPosition), 1);
}

// A field accepts the Tab focus when it is visible, unlocked and the user level is at least 2.
// Taking typing is a separate question: for a locked field the owner decides, so it can be 1 where
// the Tab focus is refused.
TEST_F(StyledField, TypingFocusFollowsLockUserLevelOwnerAndVisibility) {
    ObjectHandle field = MakeField();
    EXPECT_EQ(Send(field, msgAcceptsTabFocus), 1);
    EXPECT_EQ(Send(field, msgTakesTyping), 1);
    Send(field, msgSetLockText, 1, 0);
    EXPECT_EQ(Send(field, msgAcceptsTabFocus), 0);
    gOwner.takesTyping = 1;
    EXPECT_EQ(Send(field, msgTakesTyping), 1);  // the owner's answer
    gOwner.takesTyping = 0;
    EXPECT_EQ(Send(field, msgTakesTyping), 0);
    Send(field, msgSetLockText, 0, 0);
    gUserLevel = 1;
    EXPECT_EQ(Send(field, msgAcceptsTabFocus), 0);
    EXPECT_EQ(Send(field, msgIsEditable), 0);
    gUserLevel = 2;
    EXPECT_EQ(Send(field, msgIsEditable), 1);
    Send(field, msgSetVisible, 0);
    EXPECT_EQ(Send(field, msgAcceptsTabFocus), 0);
    Send(field, msgSetVisible, 1);
    // An owner that does not allow editing puts the field in edit mode, where its text can be
    // neither edited nor typed into.
    gOwner.allowsEditing = 0;
    EXPECT_EQ(Send(field, msgGetEditMode), 1);
    EXPECT_EQ(Send(field, msgCanEditText), 0);
    EXPECT_EQ(Send(field, msgTakesTyping), 0);
}

TEST_F(StyledField, AClickOnTheBarStripGoesToTheBar) {
    ObjectHandle field = MakeField(CoordRect{0, 0, 80, 100});
    Send(field, msgSetStyle, kFieldStyleScrolling);
    SetViewText(field, "1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11");
    // Without this the field would ignore the click in the text further down, since it tracks the
    // mouse only while its owner is the selected part.
    gCard.selected = Owner(field);
    Send(field, msgSetSelection, 1, 1);
    ASSERT_NE(Bar(field), nullptr);
    Send(Bar(field), msgActivate, 1);
    // Vertical 75, horizontal 92 in a field of 80 by 100: the bar strip covers 84 to 100, and the
    // point is near its lower end. msgGetPointPart answers 1 for the strip and 0 for the text.
    CoordPoint onDownArrow{75, 92};
    EXPECT_EQ(Send(field, msgGetPointPart, &onDownArrow), 1);
    PressButton(false);
    Send(field, msgMouseDown, &onDownArrow, &onDownArrow, 0, 1);
    EXPECT_NE(TrackedTextObject(), field);
    // The caret was put at 1 beforehand, so an unchanged selection shows that the text did not
    // handle the click.
    EXPECT_EQ(Selection(field), std::make_pair(1, 1));
    EXPECT_EQ(RectViewOf(field)->origin.v, EditLineHeight(0, Record(field)));  // the bar scrolled a line
    CoordPoint inText{20, 20};
    EXPECT_EQ(Send(field, msgGetPointPart, &inText), 0);
    Send(field, msgMouseDown, &inText, &inText, 0, 1);
    EXPECT_EQ(TrackedTextObject(), field);
}

// msgHiliteTextRange selects a range and turns highlight mode on. In that mode a key is not typed:
// the card's selected part is cleared and the key goes to the next handler. Ending the edit
// switches the mode off but keeps the range 1 to 3, so the same key then replaces "el" and gives
// "hxlo".
TEST_F(StyledField, InHighlightModeTheFirstKeyGoesToTheNextHandler) {
    ObjectHandle field = MakeField();
    SetViewText(field, "hello");
    gCard.selected = Owner(field);
    Send(field, msgHiliteTextRange, 1, 3);
    EXPECT_EQ(StyledFieldOf(field)->highlightMode, 1);
    EXPECT_EQ(Selection(field), std::make_pair(1, 3));
    Send(field, msgKey, 'x', 0, 0);
    EXPECT_EQ(Text(field), "hello");
    EXPECT_EQ(gCard.selected, nullptr);
    EXPECT_EQ(gOwner.keys, std::vector<intptr_t>{'x'});
    // Ending the edit clears the card's highlight holder.
    EXPECT_EQ(Send(field, msgEndEditing, 1), 1);
    EXPECT_EQ(gCard.hiliteClears, 1);
    EXPECT_EQ(StyledFieldOf(field)->highlightMode, 0);
    Send(field, msgKey, 'x', 0, 0);
    EXPECT_EQ(Text(field), "hxlo");
}

TEST_F(StyledField, TabSelectsAllOfTheNextPartUnlessItIsAlreadySelected) {
    ObjectHandle first = MakeField();
    ObjectHandle second = MakeField();
    SetViewText(second, "next one");
    gCard.selected = Owner(first);
    gCard.nextTab = second;
    // Key 9 is Tab, and the modifier 0x200 makes the search run backwards. The field that receives
    // focus has all its 8 bytes selected and is itself handed to the card as the selected part.
    Send(first, msgControlKey, 9, 0x200, 0);
    EXPECT_EQ(gCard.lastBackwards, 1);
    EXPECT_EQ(Selection(second), std::make_pair(0, 8));
    EXPECT_EQ(gCard.selected, second);
    const int sets = gCard.selectedSets;
    // The caret is moved by hand so that a second "select all" would be noticed. The card already
    // holds this part, so Tab must leave both the selection and the card alone.
    Send(second, msgSetSelection, 2, 2);
    Send(first, msgControlKey, 9, 0, 0);
    EXPECT_EQ(gCard.lastBackwards, 0);
    EXPECT_EQ(gCard.selectedSets, sets);
    EXPECT_EQ(Selection(second), std::make_pair(2, 2));
    // Enter does nothing.
    SetViewText(first, "ab");
    Send(first, msgControlKey, 3, 0, 0);
    EXPECT_EQ(Text(first), "ab");
}

// The caret goes to the end before the range could refuse the focus, so a
// field gives it up in every case.
TEST_F(StyledField, EndEditingLetsTheFocusGo) {
    struct Case {
        const char* what;
        intptr_t argument;
        uint8_t modified;
        intptr_t allowsEditing;
        std::pair<int, int> selection;
        uint8_t modifiedAfter;
    };
    // The columns after the name are the msgEndEditing argument, the modified flag before, the
    // owner's permission, the selection after and the flag after. In edit mode nothing moves. With
    // argument 0 the caret goes to the end, 5 in "hello", and the flag stays as it was. With
    // argument 1 the range stays and the flag is cleared.
    const Case cases[] = {
        {"edit mode", 0, 1, 0, {1, 3}, 1},
        {"unchanged", 0, 0, 1, {5, 5}, 0},
        {"changed with a range", 0, 1, 1, {5, 5}, 1},
        {"saved", 1, 1, 1, {1, 3}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ObjectHandle field = MakeField();
        SetViewText(field, "hello");
        Send(field, msgSetSelection, 1, 3);
        HeaderOf(field)->modified = c.modified;
        gOwner.allowsEditing = c.allowsEditing;
        EXPECT_EQ(Send(field, msgEndEditing, c.argument), 1);
        EXPECT_EQ(Selection(field), c.selection);
        EXPECT_EQ(HeaderOf(field)->modified, c.modifiedAfter);
    }
}

// Where a key goes depends on the owner once the field is locked. Refused, 'x' is passed on and
// the text stays; accepted, 'y' is typed at the caret, which is at 0, and marks the field
// modified. The key count stays 1 because a typed key is not passed on as well.
TEST_F(StyledField, AKeyTheFieldDoesNotTakeGoesToTheNextHandler) {
    ObjectHandle field = MakeField();
    SetViewText(field, "abc");
    Send(field, msgSetLockText, 1, 0);
    gOwner.takesTyping = 0;
    Send(field, msgKey, 'x', 0, 0);
    EXPECT_EQ(Text(field), "abc");
    EXPECT_EQ(gOwner.keys, std::vector<intptr_t>{'x'});
    gOwner.takesTyping = 1;
    HeaderOf(field)->modified = 0;
    Send(field, msgKey, 'y', 0, 0);
    EXPECT_EQ(Text(field), "yabc");
    EXPECT_EQ(HeaderOf(field)->modified, 1);
    EXPECT_EQ(gOwner.keys.size(), 1u);
}

TEST_F(StyledField, AClickWaitsUntilTheOwnerIsTheSelectedPart) {
    ObjectHandle field = MakeField();
    SetViewText(field, "hello");
    CoordPoint point{20, 5};
    // The same click is sent twice, first with no selected part and then with the owner selected;
    // only the second starts tracking.
    gCard.selected = nullptr;
    Send(field, msgMouseDown, &point, &point, 0, 1);
    EXPECT_NE(TrackedTextObject(), field);
    gCard.selected = Owner(field);
    Send(field, msgMouseDown, &point, &point, 0, 1);
    EXPECT_EQ(TrackedTextObject(), field);
}

TEST_F(StyledField, DisposingAFieldDisposesItsBar) {
    const int32_t before = LiveObjectCount();
    // Not added to `views`, because the test disposes the field itself. The live object count is
    // taken before, so the field and its bar account for exactly 2.
    auto field = reinterpret_cast<ObjectHandle>(SendToClassId(kStyledTextFieldClassCode, msgNew));
    const intptr_t plainSize = Send(field, msgGetObjectSize);
    Send(field, msgSetStyle, kFieldStyleScrolling);
    ASSERT_NE(Bar(field), nullptr);
    EXPECT_EQ(LiveObjectCount(), before + 2);
    EXPECT_EQ(Send(field, msgGetObjectSize), plainSize + Send(Bar(field), msgGetObjectSize));
    SetViewText(field, "twelve bytes");
    // A lower bound and not an exact size: the text adds at least its 12 bytes, and the field may
    // hold more memory for it.
    EXPECT_GE(Send(field, msgGetObjectSize), plainSize + Send(Bar(field), msgGetObjectSize) + 12);
    Send(field, msgDispose);
    EXPECT_EQ(LiveObjectCount(), before);
}

TEST_F(StyledField, InsertTextPlacesTheTextByMode) {
    struct Case {
        intptr_t mode;
        const char* text;
    };
    // The selection is "cde", from 2 to 5. Mode 0 replaces it, mode 1 inserts after it and keeps
    // it, mode 2 inserts before it.
    const Case cases[] = {{0, "abXYfg"}, {1, "abcdeXYfg"}, {2, "abXYcdefg"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ObjectHandle field = MakeField();
        SetViewText(field, "abcdefg");
        Send(field, msgSetSelection, 2, 5);
        HeaderOf(field)->modified = 0;
        Send(field, msgInsertText, "XY", 2, c.mode);
        EXPECT_EQ(Text(field), c.text);
        EXPECT_EQ(HeaderOf(field)->modified, 1);
    }
}

TEST_F(StyledField, CharSelectionCountsCharactersNotBytes) {
    ObjectHandle field = MakeField();
    // "A", a half-width kana with a voiced mark, a double-byte character.
    const std::string text = "A\xB6\xDE\x82\xA0";
    SetViewText(field, text);
    struct Case {
        int start, end, outStart, outEnd;
    };
    // The 5 bytes are 3 characters, beginning at bytes 0, 1 and 3, since the kana and its mark
    // count as one. A start of 3 is thus character 2. An end that falls inside a character counts
    // the whole of it: byte 2 gives 2 and byte 4 gives 3.
    const Case cases[] = {{0, 5, 0, 3}, {1, 5, 1, 3}, {3, 5, 2, 3}, {1, 2, 1, 2}, {0, 4, 0, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start * 10 + c.end);
        Send(field, msgSetSelection, c.start, c.end);
        int32_t start = -1;
        int32_t end = -1;
        Send(field, msgGetCharSelection, &start, &end);
        EXPECT_EQ(start, c.outStart);
        EXPECT_EQ(end, c.outEnd);
    }
}

TEST_F(StyledField, TextAttributeSettersCompareWithTheStoredValues) {
    ObjectHandle field = MakeField();
    HeaderOf(field)->modified = 0;
    gOwner.heard.clear();
    // 268 is 0x10C and only its low byte, 12, is compared. That equals the initial size, so the
    // field is neither marked nor redrawn.
    Send(field, msgSetTextSize, 268);  // low byte 12
    EXPECT_EQ(HeaderOf(field)->modified, 0);
    EXPECT_EQ(Count(msgRedrawArea), 0);
    Send(field, msgSetTextSize, 14);
    EXPECT_EQ(StyledFieldOf(field)->textSize, 14);
    EXPECT_EQ(Send(field, msgGetTextSize), 14);
    EXPECT_EQ(HeaderOf(field)->modified, 1);

    // The colour is applied even when unchanged.
    Send(field, msgSetTextColor, 255);
    HeaderOf(field)->modified = 0;
    gOwner.heard.clear();
    Send(field, msgSetTextColor, 255);
    EXPECT_EQ(HeaderOf(field)->modified, 1);
    EXPECT_EQ(Count(msgRedrawArea), 1);
    EXPECT_EQ(Send(field, msgGetTextColor), 255);

    // Out-of-range parts are dropped, the rest still applies.
    TextStyleRecord style{};
    // Size 0 is out of range, so the 14 set earlier stays, while the font in the same call is
    // still applied.
    style.size = 0;
    style.fontNumber = kTestFont;
    Send(field, msgSetTextStyleRecord, kTextStyleSize | kTextStyleFont, &style);
    EXPECT_EQ(StyledFieldOf(field)->textSize, 14);
    EXPECT_EQ(StyledFieldOf(field)->textFont, kTestFont);
}

// The mask goes in as the question and comes back as the parts answered. Asked for the fixed
// height, the field answers with its setting, where -1 means none; asked without it, bit 0x10 is
// missing from the reply and the height is the real one, always above 0 here.
TEST_F(StyledField, AQueryForTheFixedHeightAnswersAllPartsAndMinusOne) {
    ObjectHandle field = MakeField();
    TextStyleRecord style{};
    int16_t mask = kTextStyleFixedHeight;
    Send(field, msgGetTextStyleRecord, &mask, &style);
    EXPECT_EQ(mask, 0x3F);
    EXPECT_EQ(style.lineHeight, -1);
    mask = 0;
    Send(field, msgGetTextStyleRecord, &mask, &style);
    EXPECT_EQ(mask, 0x2F);
    EXPECT_GT(style.lineHeight, 0);
    Send(field, msgSetTextHeight, 20);
    mask = kTextStyleFixedHeight;
    Send(field, msgGetTextStyleRecord, &mask, &style);
    EXPECT_EQ(style.lineHeight, 20);
    EXPECT_EQ(Send(field, msgGetTextHeight), 20);
}

// The height is checked after a font change and again after a size change, since each could refit
// the line to the new font. Setting -1 gives up the fixed height, and the line then takes the
// font's own.
TEST_F(StyledField, AFixedHeightSurvivesAFontChangeOnAPlainField) {
    ObjectHandle field = MakeField();
    Send(field, msgSetTextHeight, 20);
    ASSERT_EQ(EditLineHeight(0, Record(field)), 20);
    Send(field, msgSetTextFont, kTestFont);
    EXPECT_EQ(EditFields(Record(field))->fontNumber, kTestFont);
    EXPECT_EQ(EditLineHeight(0, Record(field)), 20);
    Send(field, msgSetTextSize, 24);
    EXPECT_EQ(EditLineHeight(0, Record(field)), 20);
    // Back to the font's height.
    Send(field, msgSetTextHeight, -1);
    EXPECT_NE(EditLineHeight(0, Record(field)), 20);
}

// The stored height 20 with a record that follows its fonts: a font change
// puts the height back on a plain field only.
TEST_F(StyledField, AFontChangeReappliesTheStoredHeightOnlyWhenPlain) {
    for (const bool multiFont : {false, true}) {
        SCOPED_TRACE(multiFont);
        ObjectHandle field = MakeField();
        SetViewText(field, "text");
        if (multiFont) Send(field, msgSetMultiFont, 1, 0);
        Send(field, msgSetTextHeight, 20);
        Handle record = Record(field);
        ASSERT_EQ(EditFields(record)->lineHeight, 20);
        // Changes the record directly, so the field's stored height remains 20 while the record no
        // longer uses it. With several fonts, -1 in both members stands for following the fonts; a
        // plain record is fitted to its font by the call.
        if (multiFont) {
            EditFields(record)->lineHeight = EditFields(record)->ascent = -1;
        } else {
            EditFitLineHeightToFont(record);
        }
        const int16_t followed = EditFields(record)->lineHeight;
        // If the fitted height happened to be 20, the final check could not tell a restored height
        // from one left alone.
        ASSERT_NE(followed, 20);
        Send(field, msgSetTextFont, kTestFont);
        EXPECT_EQ(EditFields(Record(field))->lineHeight, multiFont ? followed : 20);
    }
}

TEST_F(StyledField, WrapAndEnableAnswerTheirBits) {
    ObjectHandle field = MakeField();
    // The setters take any nonzero value as on. The getters differ: wrap and enable answer their
    // bits, 16 and 32, while show lines and auto tab answer 1.
    Send(field, msgSetWordWrap, 7);
    EXPECT_EQ(Send(field, msgGetWordWrap), 16);
    Send(field, msgSetEnable, 0);
    EXPECT_EQ(Send(field, msgGetEnable), 0);
    Send(field, msgSetEnable, 1);
    EXPECT_EQ(Send(field, msgGetEnable), 32);
    Send(field, msgSetShowLines, 5);
    EXPECT_EQ(Send(field, msgGetShowLines), 1);
    Send(field, msgSetAutoTab, 3);
    EXPECT_EQ(Send(field, msgGetAutoTab), 1);
    EXPECT_EQ(Send(field, msgGetExtendOnClick), 1);
}

TEST_F(StyledField, HidingDrawsNothingAndShowingRedrawsThroughTheOwner) {
    ObjectHandle field = MakeField();
    Send(field, msgSetVisible, 0);
    EXPECT_EQ(Count(msgRedrawArea), 0);
    CoordRect area{0, 0, 10, 10};
    // A redraw request sent straight to a hidden field has to stop there and not reach the owner.
    // Hidden also means that no point counts as inside, so clicks miss it.
    Send(field, msgRedrawArea, &area, 0);
    EXPECT_EQ(Count(msgRedrawArea), 0);
    CoordPoint inside{5, 5};
    EXPECT_EQ(Send(field, msgContainsPoint, &inside), 0);
    Send(field, msgSetVisible, 1);
    EXPECT_EQ(Count(msgRedrawArea), 1);
    EXPECT_EQ(Send(field, msgContainsPoint, &inside), 1);
}

TEST_F(StyledField, TheOpaqueAreaFollowsTheFrameStyle) {
    ObjectHandle field = MakeField(CoordRect{10, 10, 50, 60});
    struct Case {
        int8_t style;
        CoordRect opaque;
    };
    // A transparent field covers nothing, so what lies behind must be drawn. The shadow style
    // leaves out its last row and column, giving 49 and 59, because the shadow does not fill them.
    // Style 3 counts as fully opaque.
    const Case cases[] = {{kFieldStyleTransparent, {0, 0, 0, 0}},
                          {kFieldStyleOpaque, {10, 10, 50, 60}},
                          {kFieldStyleShadow, {10, 10, 49, 59}},
                          {3, {10, 10, 50, 60}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.style));
        Send(field, msgSetStyle, c.style);
        CoordRect area{0, 0, 100, 100};
        CoordRect copy{};
        // Set to a rectangle that none of the cases expects, so a field that left the output
        // untouched would fail.
        CoordRect opaque{1, 1, 1, 1};
        Send(field, msgGetOpaqueArea, &area, &copy, &opaque);
        EXPECT_TRUE(SameRect(copy, area));
        EXPECT_TRUE(SameRect(opaque, c.opaque));
    }
}

}  // namespace

namespace {

// Draws fields into the base fixture's port and compares the pixels with stored images. The order
// within a test matters: the backdrop first, then the field, then Image(), which copies the pixels
// so that later drawing does not alter an image already taken.
class StyledFieldDrawing : public StyledField {
protected:
    // The port's pixels as an image.
    backend::RgbImage Image() {
        backend::RgbImage image;
        image.width = bitsRect.right;
        image.height = bitsRect.bottom;
        // Three bytes per pixel in the order red, green, blue, rows from the top with no padding,
        // so pixel (x, y) starts at (y * width + x) * 3.
        image.rgb.resize(static_cast<size_t>(image.width * image.height * 3));
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const COLORREF color = GetPixel(port.dc, x, y);
                uint8_t* pixel = &image.rgb[static_cast<size_t>((y * image.width + x) * 3)];
                pixel[0] = GetRValue(color);
                pixel[1] = GetGValue(color);
                pixel[2] = GetBValue(color);
            }
        }
        return image;
    }
    // A grey backdrop, so that a transparent field shows it.
    void Backdrop() {
        CoordRect all = bitsRect;
        Pattern8 grey{};
        GetPatternByIndex(kGreyPatternIndex, &grey);
        RectFill(&all, grey);
    }
    // The bounds leave a margin of 4 at the top and left, so the backdrop shows around the frame.
    // No owner is set, and a test must send msgDraw itself to see the field.
    ObjectHandle DrawnField(int8_t style, const std::string& text) {
        auto field = reinterpret_cast<ObjectHandle>(SendToClassId(kStyledTextFieldClassCode, msgNew));
        views.push_back(field);
        CoordRect bounds{4, 4, 44, 92};
        Send(field, msgSetRect, &bounds);
        Send(field, msgSetStyle, style);
        SetViewText(field, text);
        return field;
    }
};

TEST_F(StyledFieldDrawing, EachFrameStyleDrawsItsFrame) {
    const int8_t styles[] = {kFieldStyleTransparent, kFieldStyleOpaque, kFieldStyleRectangle, kFieldStyleShadow,
                             kFieldStyleScrolling};
    for (int8_t style : styles) {
        // The cast matters because an int8_t would be printed as a character. std::to_string below
        // needs none, as it converts the style to a number and names the golden image by it.
        SCOPED_TRACE(static_cast<int>(style));
        Backdrop();
        ObjectHandle field = DrawnField(style, "Frame\rstyle");
        CoordRect bounds = RectViewOf(field)->bounds;
        Send(field, msgDraw, &bounds);
        ExpectGoldenImage("tests/text/golden", "FieldStyle" + std::to_string(style), Image());
    }
}

TEST_F(StyledFieldDrawing, ShowLinesOnAnEmptyTextRuleTheWholeView) {
    Backdrop();
    ObjectHandle field = DrawnField(kFieldStyleRectangle, "");
    Send(field, msgSetShowLines, 1);
    CoordRect bounds = RectViewOf(field)->bounds;
    Send(field, msgDraw, &bounds);
    ExpectGoldenImage("tests/text/golden", "FieldShowLinesEmpty", Image());
}

// The field is drawn twice in the same place, enabled and then disabled, and the two images are
// compared pixel by pixel. The enabled image must be taken before the second drawing covers it.
TEST_F(StyledFieldDrawing, ADisabledFieldIsGreyedButNotItsBar) {
    Backdrop();
    ObjectHandle field = DrawnField(kFieldStyleScrolling, "Greyed\rtext");
    CoordRect bounds = RectViewOf(field)->bounds;
    Send(field, msgDraw, &bounds);
    const backend::RgbImage enabled = Image();
    Send(field, msgSetEnable, 0);
    Send(field, msgDraw, &bounds);
    const backend::RgbImage disabled = Image();
    ExpectGoldenImage("tests/text/golden", "FieldDisabled", disabled);
    // The text area changed; the bar strip did not.
    int textChanges = 0;
    int barChanges = 0;
    for (int y = 0; y < disabled.height; ++y) {
        for (int x = 0; x < disabled.width; ++x) {
            const auto at = static_cast<size_t>((y * disabled.width + x) * 3);
            // A pixel counts once, however many of its three colour bytes differ. Those at or
            // beyond the bar's left edge count for the bar, all others for the text.
            const int differs = std::memcmp(&enabled.rgb[at], &disabled.rgb[at], 3) != 0 ? 1 : 0;
            (x >= bounds.right - kFieldBarWidth ? barChanges : textChanges) += differs;
        }
    }
    EXPECT_GT(textChanges, 0);
    EXPECT_EQ(barChanges, 0);
}

}  // namespace
