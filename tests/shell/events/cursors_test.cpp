// tests/shell/events/cursors_test.cpp: 'CURS' images to the platform pointer, the
// standard images, nested hiding and the busy cursor.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "platform/user/user.h"
#include "shell/events/cursors.h"
#include "shell/events/events.h"
#include "tests/shell/shell_fixture.h"

namespace {

// The display counter of the platform, read without changing it.
int DisplayCounter() {
    // ShowCursor answers the counter after its change, so the value before is one less. From 0 the
    // first call answers 1, the second goes back to 0, and the result is 0.
    int shown = ShowCursor(TRUE);
    ShowCursor(FALSE);
    return shown - 1;
}

// A failed read is reported as a test failure, but the caller still gets planes, all zero.
CursorPlanes PlanesOf(HCURSOR cursor) {
    CursorPlanes planes{};
    EXPECT_TRUE(GetCursorPlanes(cursor, &planes));
    return planes;
}

// Copies the bytes out of the handle, so a test can alter its image without touching the resource.
// If the id is not found the failure is reported and the image stays all zero.
CursorImage ImageOfResource(int16_t id) {
    CursorImage image{};
    Handle found = CursorById(id);
    EXPECT_NE(found, nullptr) << id;
    if (found != nullptr) std::memcpy(&image, HandleData(found), sizeof image);
    return image;
}

class Cursors : public ShellTest {
protected:
    // The shell must be set up before the cursor code starts, and TearDown undoes the two in
    // reverse order.
    void SetUp() override {
        ShellTest::SetUp();
        CursorStartup();
        LoadStandardCursorImages();
    }
    void TearDown() override {
        CursorShutdown();
        ShellTest::TearDown();
    }
};

TEST_F(Cursors, StartUpShowsTheWatchAndReadsTheStandardImages) {
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    // The watch is a system cursor, so there is no handle for the program to own.
    EXPECT_EQ(OwnedCursorHandle(), nullptr);
    struct Row {
        int16_t id;
        const CursorImage& image;
    };
    const Row rows[] = {{kTextBeamCursorId, TextBeamCursorImage()},
                        {kCrosshairCursorId, CrosshairCursorImage()},
                        {kThickCrossCursorId, ThickCrossCursorImage()},
                        {kWatchCursorId, WatchCursorImage()}};
    for (const Row& row : rows) {
        // A row of 16 columns takes two bytes, so row id - 1 starts at byte (id - 1) * 2. For an
        // id of 3 the image is checked at byte 4 and the mask at byte 5.
        SCOPED_TRACE(row.id);
        // Each test image has row id - 1 black and its hot spot at (id, id).
        EXPECT_EQ(row.image.image[(row.id - 1) * 2], 0xFF);
        EXPECT_EQ(row.image.mask[(row.id - 1) * 2 + 1], 0xFF);
        // Each hot spot coordinate is kept with its high byte first, so a small id sits in byte 1.
        EXPECT_EQ(row.image.hotSpotV[1], row.id);
        EXPECT_EQ(row.image.hotSpotH[1], row.id);
    }
    // The arrow's image stays all zero; it serves to select the system arrow, not as a picture to
    // draw.
    const CursorImage zero{};
    EXPECT_EQ(std::memcmp(&ArrowCursorImage(), &zero, sizeof zero), 0);
}

TEST_F(Cursors, TheStandardImagesShowAsTheSystemCursors) {
    UseArrowCursor();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    UseCursor(&TextBeamCursorImage());
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_IBEAM));
    UseCursor(&WatchCursorImage());
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    // Cursors from LoadCursor are shared with the system and must not be destroyed, so after three
    // of them nothing may be recorded as owned.
    EXPECT_EQ(OwnedCursorHandle(), nullptr);
    // The crosshair has no system cursor: the program makes it.
    UseCursor(&CrosshairCursorImage());
    EXPECT_NE(OwnedCursorHandle(), nullptr);
    EXPECT_EQ(GetCursor(), OwnedCursorHandle());
}

TEST_F(Cursors, AnImageBecomesPlanesWithItsHotSpot) {
    CursorImage image = ImageOfResource(200);
    UseCursor(&image);
    HCURSOR made = OwnedCursorHandle();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(GetCursor(), made);
    // The planes are 32 by 32, four bytes a row, while the image has two bytes a row; hence the
    // index row * 4 below.
    CursorPlanes planes = PlanesOf(made);
    EXPECT_EQ(planes.hotX, 9);  // the column
    EXPECT_EQ(planes.hotY, 5);  // the row
    struct Row {
        int row;
        uint8_t andBytes[2];
        uint8_t xorBytes[2];
    };
    // A 0 in the AND plane clears the screen pixel and a 1 keeps it; a 1 in the XOR plane then
    // flips it. So 0 and 0 give black, 0 and 1 white, 1 and 1 inverted, 1 and 0 transparent. In
    // row 3, 0x7F has only its top bit clear, which is the leftmost pixel.
    const Row rows[] = {
        {0, {0x00, 0x00}, {0x00, 0x00}},  // black
        {1, {0x00, 0x00}, {0xFF, 0xFF}},  // white
        {2, {0xFF, 0xFF}, {0xFF, 0xFF}},  // inverted
        {3, {0x7F, 0xFF}, {0x00, 0x00}},  // one black pixel, leftmost
        {4, {0xFF, 0xFF}, {0x00, 0x00}},  // transparent
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row);
        EXPECT_EQ(planes.andPlane[row.row * 4], row.andBytes[0]);
        EXPECT_EQ(planes.andPlane[row.row * 4 + 1], row.andBytes[1]);
        EXPECT_EQ(planes.xorPlane[row.row * 4], row.xorBytes[0]);
        EXPECT_EQ(planes.xorPlane[row.row * 4 + 1], row.xorBytes[1]);
    }
    // Past the image's 16 columns and 16 rows everything is transparent.
    for (int row = 0; row < 32; ++row) {
        SCOPED_TRACE(row);
        // Rows 0 to 15 hold image data in bytes 0 and 1, so the check starts at byte 2; the rows
        // below are checked from byte 0.
        int firstByte = row < 16 ? 2 : 0;
        for (int column = firstByte; column < 4; ++column) {
            EXPECT_EQ(planes.andPlane[row * 4 + column], 0xFF);
            EXPECT_EQ(planes.xorPlane[row * 4 + column], 0x00);
        }
    }
}

TEST_F(Cursors, AMaskOfZerosAndAnImageOfOnesInvertsASixteenPixelSquare) {
    CursorImage image{};
    // Only the image is filled; the mask keeps its zeros. An image bit of 1 over a mask bit of 0
    // means invert, so the AND plane is 0xFF everywhere and the XOR plane alone marks the square.
    std::memset(image.image, 0xFF, sizeof image.image);
    UseCursor(&image);
    CursorPlanes planes = PlanesOf(OwnedCursorHandle());
    for (int row = 0; row < 32; ++row) {
        SCOPED_TRACE(row);
        for (int column = 0; column < 4; ++column) {
            bool inside = row < 16 && column < 2;
            EXPECT_EQ(planes.andPlane[row * 4 + column], 0xFF);
            EXPECT_EQ(planes.xorPlane[row * 4 + column], inside ? 0xFF : 0x00);
        }
    }
}

TEST_F(Cursors, TheSameBytesAgainMakeNoSecondCursor) {
    CursorImage first = ImageOfResource(200);
    // The copy has the same bytes at another address, so a comparison of pointers would not be
    // enough to keep the cursor.
    CursorImage second = first;
    UseCursor(&first);
    HCURSOR made = OwnedCursorHandle();
    UseCursor(&second);
    EXPECT_EQ(OwnedCursorHandle(), made);
    EXPECT_EQ(GetCursor(), made);
    CursorPlanes planes{};
    EXPECT_TRUE(GetCursorPlanes(made, &planes));  // not destroyed and made again
}

TEST_F(Cursors, AlternatingWithTheArrowDestroysEachMadeCursor) {
    CursorImage custom = ImageOfResource(200);
    CursorImage other = custom;
    // Row 0 of the resource is black. Clearing the upper four image bits under a set mask turns
    // the left four pixels white, so the first XOR byte goes from 0x00 to 0xF0.
    other.image[0] = 0x0F;
    // A destroyed cursor's handle may be given to the next one: each made
    // cursor is told apart by the image it shows.
    std::vector<BYTE> shown;
    for (const CursorImage* image : {&custom, &other, &custom}) {
        UseCursor(image);
        HCURSOR made = OwnedCursorHandle();
        ASSERT_NE(made, nullptr);
        CursorPlanes madePlanes{};
        ASSERT_TRUE(GetCursorPlanes(made, &madePlanes));
        shown.push_back(madePlanes.xorPlane[0]);
        EXPECT_TRUE(IsTrackedCursor(made));
        // Changing to a system cursor must give up the made one completely: no owned handle, no
        // tracking entry and no readable planes.
        UseArrowCursor();
        EXPECT_EQ(OwnedCursorHandle(), nullptr);
        EXPECT_FALSE(IsTrackedCursor(made));
        CursorPlanes planes{};
        EXPECT_FALSE(GetCursorPlanes(made, &planes));  // destroyed
        EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    }
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0], shown[1]);
    EXPECT_EQ(shown[0], shown[2]);
}

TEST_F(Cursors, ArrowIdsAnswerOneHandleWhoseImageShowsTheSystemArrow) {
    Handle arrow = CursorById(kArrowCursorId);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(CursorById(kArrowCursorAltId), arrow);
    // The handle leads to the arrow image itself, not to a copy of it.
    EXPECT_EQ(HandleData(arrow), &ArrowCursorImage());
    CursorImage custom = ImageOfResource(200);
    // A made cursor is shown first, so that the arrow seen at the end can only come from the
    // handle's image.
    UseCursor(&custom);
    UseCursor(static_cast<const CursorImage*>(HandleData(arrow)));
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(Cursors, MissingAndDamagedResourcesAnswerNoneAndChangeNothing) {
    EXPECT_EQ(CursorById(999), nullptr);
    // The raw lookup proves that the resource exists with 10 bytes, too few for even the 32 bytes
    // of a 16 by 16 image. The null from CursorById is therefore a refusal of its size, not a
    // failed search.
    Handle damaged = GetResourceAny(kCursorType, 201);
    ASSERT_NE(damaged, nullptr);
    ASSERT_EQ(HandleSize(damaged), 10);
    EXPECT_EQ(CursorById(201), nullptr);  // damage, not a cursor
    HCURSOR shown = GetCursor();
    UseCursor(nullptr);
    EXPECT_EQ(GetCursor(), shown);
}

TEST_F(Cursors, HidingNestsAndShowingUndoesOnlyTheOutermostHide) {
    // The platform shows the pointer while this counter is 0 or more, so the checks below need it
    // to start at 0.
    ASSERT_EQ(DisplayCounter(), 0);
    HidePointer();
    EXPECT_LT(DisplayCounter(), 0);
    HidePointer();
    RevealPointer();
    EXPECT_LT(DisplayCounter(), 0);  // still one hide open
    RevealPointer();
    EXPECT_EQ(DisplayCounter(), 0);
    // Level 1 is the balanced state, reached again after two hides and two shows.
    EXPECT_EQ(PointerHideLevel(), 1);
    // A show without a hide only raises the level.
    RevealPointer();
    EXPECT_EQ(PointerHideLevel(), 2);
    EXPECT_EQ(DisplayCounter(), 0);
    // This hide only uses up the extra show, so the platform's counter is left alone.
    HidePointer();
    EXPECT_EQ(DisplayCounter(), 0);
}

TEST_F(Cursors, HidingFromAHighCounterHidesForCertainAndShowingPutsItBack) {
    ShowCursor(TRUE);
    ShowCursor(TRUE);
    ASSERT_EQ(DisplayCounter(), 2);
    // From 2, a single ShowCursor(FALSE) would leave 1 and a visible pointer. The hide has to
    // bring the counter below 0, and the matching show has to restore 2, not just 0.
    HidePointer();
    EXPECT_LT(DisplayCounter(), 0);
    RevealPointer();
    EXPECT_EQ(DisplayCounter(), 2);
    // Takes back the two calls at the top, because the nesting test requires a counter of 0 at its
    // start.
    ShowCursor(FALSE);
    ShowCursor(FALSE);
}

// Long work puts the watch up; the next cursor choice, by an object or the
// arrow for none, answers the request.
TEST_F(Cursors, TheWatchStaysUpUntilTheCursorIsAdjustedAgain) {
    UseArrowCursor();
    ASSERT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    ShowWatchCursor();
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_WAIT));
    EXPECT_TRUE(IsCursorAdjustRequested());
    // Null stands for no object, which selects the arrow; the same call clears the request left by
    // ShowWatchCursor.
    AdjustCursorFor(nullptr, CoordPoint{0, 0});
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_FALSE(IsCursorAdjustRequested());
}

TEST_F(Cursors, ShutdownShowsAHiddenPointerAndLeavesNoShape) {
    CursorImage custom = ImageOfResource(200);
    UseCursor(&custom);
    HCURSOR made = OwnedCursorHandle();
    // Shutdown is entered with a hide still open and a made cursor showing, and has to undo both.
    HidePointer();
    CursorShutdown();
    EXPECT_EQ(DisplayCounter(), 0);
    EXPECT_EQ(GetCursor(), nullptr);
    CursorPlanes planes{};
    EXPECT_FALSE(GetCursorPlanes(made, &planes));
    CursorStartup();  // for TearDown's shutdown
}

// The application object's busy-cursor fields, as the engine would keep them.
struct BusyFields {
    // Base and frame together name the cursor resource: "busy" and 1 give "busy1".
    std::string base = "busy";
    int16_t frame = 1;
} gBusy;

// The ids sent to the application object, in order of arrival.
std::vector<intptr_t> gCursorIdsSet;

// Takes the place of the application's msgSetCursor method; a1 carries the cursor id.
QRV_METHOD(RecordSetCursor) {
    gCursorIdsSet.push_back(a1);
    return 0;
}

class BusyCursor : public Cursors {
protected:
    void SetUp() override {
        Cursors::SetUp();
        gBusy = BusyFields{};
        gCursorIdsSet.clear();
        ScriptServices services;
        services.getBusyCursor = [](uint8_t* base, int16_t* frame) {
            // The name is handed over as a Pascal string: the length in byte 0, then the
            // characters with no terminating zero.
            base[0] = static_cast<uint8_t>(gBusy.base.size());
            std::memcpy(base + 1, gBusy.base.data(), gBusy.base.size());
            *frame = gBusy.frame;
        };
        services.setBusyCursorFrame = [](int16_t frame) { gBusy.frame = frame; };
        InstallScriptServices(services);
        ClassRecord* application = CreateClass(FourCharCode("Appl"), kRootClassCode, sizeof(ClassRecord), 4,
                                               sizeof(RootHeader));
        ASSERT_NE(application, nullptr);
        AddMethod(application, msgSetCursor, RecordSetCursor);
        // AdvanceBusyCursor sends its choice to this object, so it has to be in place before the
        // first call.
        SetApplicationObject(NewObject(FourCharCode("Appl")));
        ASSERT_NE(ApplicationObject(), nullptr);
    }
};

TEST_F(BusyCursor, EachFrameIsAskedThreeTimesAndEightWrapsToOne) {
    for (int call = 0; call < 9; ++call) AdvanceBusyCursor();
    // "busy1" (1001) three times, then "busy2", then "busy3"; names match without case.
    const std::vector<intptr_t> expected = {1001, 1001, 1001, 1002, 1002, 1002, 1003, 1003, 1003};
    EXPECT_EQ(gCursorIdsSet, expected);
    // The frame moves on with the third call of each group, so after nine calls it is already 4,
    // though only frames 1 to 3 were asked for.
    EXPECT_EQ(gBusy.frame, 4);
    // Nine calls end on a group boundary, so the new frame gets its full three calls before it
    // wraps to 1.
    gBusy.frame = 8;
    gCursorIdsSet.clear();
    for (int call = 0; call < 6; ++call) AdvanceBusyCursor();
    const std::vector<intptr_t> wrapped = {1008, 1008, 1008, 1001, 1001, 1001};
    EXPECT_EQ(gCursorIdsSet, wrapped);
}

TEST_F(BusyCursor, ANameWithoutAResourceShowsNothingButTheFrameStillAdvances) {
    gBusy.base = "spin";
    // Three calls make one full group, enough to take the frame from 1 to 2 although no cursor is
    // found.
    for (int call = 0; call < 3; ++call) AdvanceBusyCursor();
    EXPECT_TRUE(gCursorIdsSet.empty());
    EXPECT_EQ(gBusy.frame, 2);
}

TEST_F(BusyCursor, NothingHappensWithoutAnApplicationObject) {
    SetApplicationObject(nullptr);
    // With an application object three calls would move the frame to 2, so a frame still at 1
    // shows that nothing was advanced.
    for (int call = 0; call < 3; ++call) AdvanceBusyCursor();
    EXPECT_TRUE(gCursorIdsSet.empty());
    EXPECT_EQ(gBusy.frame, 1);
}

}  // namespace
