// tests/host/drawing_services_test.cpp: the drawing, colour, pen, font,
// menu-size and text-edit services as a plug-in calls them, through the host
// interface table, drawing into a port on bits.
#include <string>

#include "core/libraries/host_services.h"
#include "graphics/colors/color.h"
#include "graphics/drawing/drawing.h"
#include "host/host_services.h"
#include "tests/graphics/drawing/drawing_fixture.h"
#include "text/text.h"

using namespace graphics_test;

namespace {

using Unit = intptr_t;
using Call1 = Unit (*)(Unit);
using Call2 = Unit (*)(Unit, Unit);
using Call3 = Unit (*)(Unit, Unit, Unit);
using Call4 = Unit (*)(Unit, Unit, Unit, Unit);
using Call5 = Unit (*)(Unit, Unit, Unit, Unit, Unit);

template <typename P>
Unit U(P* pointer) {
    return reinterpret_cast<Unit>(pointer);
}

// Runs the host table's drawing functions against a port 16 pixels square, so that a test can
// compare the whole picture as text.
class HostDrawing : public DrawingPort {
protected:
    // The size is set in the constructor because the test framework calls SetUp only afterwards,
    // and the base class's SetUp should find it in place.
    HostDrawing() { bitsRect = CoordRect{0, 0, 16, 16}; }
    void SetUp() override {
        DrawingPort::SetUp();
        InstallTextEngine();
        InstallHostLayerServices();
        BuildHostInterface();
        UseBlackPattern();
    }
    template <typename F>
    static F Slot(int offset) {
        return reinterpret_cast<F>(GetHostInterface()->slots[HostSlotIndex(offset)]);
    }
    template <typename F>
    static F Entry(int suiteSlot, int offset) {
        return SuiteService<F>(HostSuite(GetHostInterface(), suiteSlot), offset);
    }
    void Clear() { PaintColumns(0, 16, RGB(255, 255, 255)); }
};

const CoordRect kSquare{0, 0, 16, 16};

TEST_F(HostDrawing, AFilledPieFromNoughtOverNinetyPaintsTheUpperRightQuarter) {
    CoordRect rect = kSquare;
    // The angles start at the top and run clockwise, so 0 over 90 covers the upper right quarter.
    // The last argument, 1, fills the pie.
    Entry<Call4>(kHostPlgrSuite, kPlgrDrawPie)(U(&rect), 0, 90, 1);
    const std::string picture = Picture();
    EXPECT_EQ(picture, Rows({"........###.....", "........#####...", "........######..", "........#######.",
                             "........#######.", "........########", "........########", "........########",
                             "........########", "................", "................", "................",
                             "................", "................", "................", "................"}));
    // The picture is wiped first; otherwise the outline would be lost in the filled pie.
    Clear();
    Entry<Call4>(kHostPlgrSuite, kPlgrDrawPie)(U(&rect), 0, 90, 0);
    // Each row takes 17 characters, 16 pixels and a line end, so this compares the first two rows.
    // The gap in the second shows that the inside is left empty.
    EXPECT_EQ(Picture().substr(0, 17 * 2), "........###.....\n........#..##...\n") << "fill mode 0 outlines";
}

// Without the low-byte rule 0xFFFF would read as -1, which sets no colour.
TEST_F(HostDrawing, AColourIndexOutsideTheTableTakesItsLowByte) {
    // Both colours start as red, so an index that set nothing would leave a colour the last two
    // checks recognise.
    SetForeColor(RGB(255, 0, 0));
    SetBackColor(RGB(255, 0, 0));
    // The background index comes before the foreground one: 0xFFFF, low byte 255, goes to the back
    // colour and 0xFF00, low byte 0, to the fore colour.
    Slot<Call3>(kHostSetColorIndexes)(0, 0xFFFF, 0xFF00);
    ColorRgb fore{};
    ColorRgb back{};
    GetForeColorRgb(&fore);
    GetBackColorRgb(&back);
    ColorRgb entry0{};
    ColorRgb entry255{};
    ColorTableRgb(0, &entry0);
    ColorTableRgb(255, &entry255);
    EXPECT_EQ(back.red, entry255.red) << "0xFFFF is entry 255";
    EXPECT_EQ(back.green, entry255.green);
    EXPECT_EQ(fore.red, entry0.red) << "0xFF00 is entry 0";
    EXPECT_EQ(fore.green, entry0.green);
    EXPECT_FALSE(fore.red == 0xFF00 && fore.green == 0) << "the red is replaced";
    EXPECT_FALSE(back.red == 0xFF00 && back.green == 0) << "the red is replaced";
}

TEST_F(HostDrawing, PenAndLineSlotsTakeOneValueAUnit) {
    Slot<Call3>(kHostMovePenTo)(0, 1, 3);
    // From column 1 a line by 4 paints columns 1 to 4 and stops short of column 5.
    Slot<Call3>(kHostDrawLineBy)(0, 4, 0);
    Slot<Call3>(kHostSetPenSize)(0, 2, 2);
    Slot<Call3>(kHostMovePenTo)(0, 10, 10);
    // The pen is now 2 by 2 and extends right and down from its position, so a line from column 10
    // to 12 paints columns 10 to 13 in rows 10 and 11.
    Slot<Call3>(kHostDrawLineTo)(0, 12, 10);
    const std::string picture = Picture();
    EXPECT_EQ(picture.substr(3 * 17, 16), ".####...........");
    EXPECT_EQ(picture.substr(10 * 17, 16), "..........####..");
    EXPECT_EQ(picture.substr(11 * 17, 16), "..........####..");
}

TEST_F(HostDrawing, PenServicesSaveRestoreAndAnswerOnlyTheirOperations) {
    auto pen = Slot<Call4>(kHostPenServices);
    // With 1 as the second argument the call only asks whether an operation exists. 0, 1 and 2 do;
    // 3 answers 0 both when asked about and when called.
    for (Unit operation : {0, 1, 2}) EXPECT_EQ(pen(operation, 1, 0, 0), 1) << operation;
    EXPECT_EQ(pen(3, 0, 0, 0), 0);
    EXPECT_EQ(pen(3, 1, 0, 0), 0);
    Slot<Call3>(kHostSetPenSize)(0, 3, 4);
    PenSnapshot saved{};
    EXPECT_EQ(pen(2, 0, 0, U(&saved)), 1);
    EXPECT_EQ(saved.penSize.h, 3);
    EXPECT_EQ(saved.penSize.v, 4);
    // The pen is reset between saving and restoring, so the width of 3 found afterwards can only
    // have come from the snapshot.
    Slot<Call1>(kHostResetPen)(0);
    EXPECT_EQ(pen(1, 0, 0, U(&saved)), 1);
    PenSnapshot now{};
    SavePenState(&now);
    EXPECT_EQ(now.penSize.h, 3);
    const std::string blank = Picture();
    EXPECT_EQ(pen(0, 0, 0, 0), 1) << "a null rectangle";
    EXPECT_EQ(Picture(), blank) << "draws nothing";
    CoordRect box{2, 2, 12, 12};
    EXPECT_EQ(pen(0, 0, U(&box), 0), 1);
    EXPECT_NE(Picture(), blank) << "a bevel box is drawn";
}

TEST_F(HostDrawing, RectangleEntriesKeepTheStoredOrderAndOpenEdges) {
    CoordRect rect{};
    // The arguments run left, top, right, bottom, while the structure stores top, left, bottom,
    // right.
    Entry<Call5>(kHostPlgrSuite, kPlgrRectSet)(U(&rect), 1, 2, 10, 20);
    EXPECT_EQ(rect.top, 2);
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.bottom, 20);
    EXPECT_EQ(rect.right, 10);
    auto has = Entry<Call2>(kHostPlgrSuite, kPlgrRectHasPoint);
    // Points hold the vertical value first. The top left corner, 2,1, counts as inside, but points
    // on the bottom edge 20 or the right edge 10 do not.
    CoordPoint inside{2, 1};
    CoordPoint onBottom{20, 5};
    CoordPoint onRight{5, 10};
    EXPECT_EQ(has(U(&inside), U(&rect)), 1);
    EXPECT_EQ(has(U(&onBottom), U(&rect)), 0);
    EXPECT_EQ(has(U(&onRight), U(&rect)), 0);
    CoordRect other{30, 30, 40, 40};
    CoordRect out{1, 1, 1, 1};
    EXPECT_EQ(Entry<Call3>(kHostPlgrSuite, kPlgrRectIntersect)(U(&rect), U(&other), U(&out)), 0);
    EXPECT_EQ(Entry<Call1>(kHostPlgrSuite, kPlgrIdentity)(0x12345678), 0x12345678);
}

TEST_F(HostDrawing, AnAbsentFontAnswersFalseAndStoresTheApplicationFont) {
    // Preset to a number other than the expected 1, so the check shows that a failed lookup still
    // stores a font.
    int16_t number = 77;
    PascalString name{};
    CToPascal("No Such Face Anywhere", name);
    EXPECT_EQ(Slot<Call3>(kHostFontNumberFromName)(0, U(name), U(&number)), 0);
    EXPECT_EQ(number, 1);
}

TEST_F(HostDrawing, SizeMenuItemsGiveTheirSizesAndOthersKeepTheCurrentOne) {
    auto size = Slot<Call3>(kHostSizeForSizeMenuItem);
    const Unit sizes[] = {9, 10, 12, 14, 18, 24, 36, 48, 72};
    // The current size passed in is 13, which is not in the list, so an item that fell back to it
    // would be noticed.
    for (Unit item = 1; item <= 9; ++item) EXPECT_EQ(size(item, 13, 0), sizes[item - 1]) << item;
    for (Unit item : {0, 11, 12}) EXPECT_EQ(size(item, 13, 0), 13) << item;
}

TEST_F(HostDrawing, TextEditOperationsUnpackTwoValuesFromOneUnit) {
    auto edit = Slot<Call5>(kHostTextEditServices);
    CoordRect destination{0, 0, 16, 200};
    CoordRect view = destination;
    // Operation 0 makes the edit record and answers its handle, which the later calls take as an
    // argument.
    const Unit record = edit(0, 0, U(&destination), U(&view), 0);
    ASSERT_NE(record, 0);
    Handle text = HandleFromBytes("hello world", 11);
    EXPECT_EQ(edit(25, 0, U(text), record, 0), 1);
    EXPECT_EQ(HandleSize(reinterpret_cast<Handle>(edit(26, 0, record, 0, 0))), 11);
    // The second argument, 1, makes this a query, so the selection must stay where it was. The
    // same call with 0 then selects 2 to 5, the start in the high 16 bits and the end in the low
    // 16.
    EXPECT_EQ(edit(27, 1, (2 << 16) | 5, record, 0), 1) << "a query";
    const EditRecord* fields = EditFields(reinterpret_cast<Handle>(record));
    EXPECT_EQ(fields->selectionStart, 11) << "where setting the text left it";
    EXPECT_EQ(fields->selectionEnd, 11);
    EXPECT_EQ(edit(27, 0, (2 << 16) | 5, record, 0), 1);
    // The fields are fetched again from the handle after each change instead of keeping the old
    // pointer.
    fields = EditFields(reinterpret_cast<Handle>(record));
    EXPECT_EQ(fields->selectionStart, 2);
    EXPECT_EQ(fields->selectionEnd, 5);
    // Each half is read as a signed 16-bit number, so 0xFFFE is -2. This operation moves the text
    // by that amount from where it stands.
    EXPECT_EQ(edit(20, 0, (3 << 16) | 0xFFFE, record, 0), 1);  // by 3, -2
    fields = EditFields(reinterpret_cast<Handle>(record));
    EXPECT_EQ(fields->destinationRect.left, 3);
    EXPECT_EQ(fields->destinationRect.top, -2);
    // This one sets an absolute scroll position, so the earlier 3 and -2 no longer count. Being 5
    // down in the text puts its top at -5.
    EXPECT_EQ(edit(21, 0, (0 << 16) | 5, record, 0), 1);  // to 0, 5
    fields = EditFields(reinterpret_cast<Handle>(record));
    EXPECT_EQ(fields->destinationRect.left, 0);
    EXPECT_EQ(fields->destinationRect.top, -5);
    EXPECT_EQ(edit(45, 0, 0, record, 0), 0);
    EXPECT_EQ(edit(-1, 0, 0, record, 0), 0);
    EXPECT_EQ(edit(45, 1, 0, record, 0), 1) << "a query answers 1 whatever the operation";
    EXPECT_EQ(edit(1, 0, record, 0, 0), 1);
    FreeHandle(text);
}

}  // namespace
