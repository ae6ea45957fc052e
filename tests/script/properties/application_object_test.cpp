// tests/script/properties/application_object_test.cpp: the application object 'Appl':
// its handler table, its settings read and written as global properties by
// scripts run through the script harness, the screen lock, the tool mode and
// user level, the keys and menu commands it takes, and its deferred queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objects/class_registration.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/services/paint_services.h"
#include "core/selectors.h"
#include "core/services/shell_services.h"
#include "core/services/stack_services.h"
#include "core/objects/user_level.h"
#include "script/properties/application_object.h"
#include "script/script.h"
#include "shell/events/events.h"
#include "shell/views/views.h"
#include "stack/parts.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

// A script body and the last line it should print. The harness prints a script error as a line
// such as "error 72", so refused values are checked in the same way as results.
struct Row {
    const char* body;
    const char* printed;
};

// Keeps only the last line of the run, so a body that is to be checked has to end with a return or
// with the failing command. The run must produce at least one line, because back() is undefined on
// an empty list.
std::string RunBody(const std::string& body) {
    qrvscript::Options options;
    options.text = body;
    return qrvscript::RunScript(options).lines.back();
}

// Runs the rows in order against the same application object. Nothing is reset between them, so a
// setting made by one row is still there for the next, and some tables rely on that. Reordering
// rows can change what they print.
void ExpectRows(std::initializer_list<Row> rows) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(RunBody(row.body), row.printed);
    }
}

// What the application told its dependents (object, code, selector): the
// setter of each change.
std::vector<intptr_t> gNotices;
// Attached to the application as a dependent in SetUp. Notices with another code are dropped, so
// tests can compare the whole list with the setters they expect.
QRV_METHOD(RecordNotice) {
    if (a2 == kPropertyChangeCode) gNotices.push_back(a3);
    return 0;
}

// An object that records msgRunDeferred in order.
std::vector<ObjectHandle> gDeferredRuns;
// Logs the receiver rather than a count. Several instances share this handler, and the queue test
// needs to see which of them ran first.
QRV_METHOD(RecordDeferredRun) {
    gDeferredRuns.push_back(static_cast<ObjectHandle>(receiver));
    return 0;
}
constexpr uint32_t kDeferredClass = FourCharCode("DFRT");

// A card that records the messages a script would get and its field moves.
constexpr uint32_t kCardClass = FourCharCode("CRDA");
// The currentCard service reads this variable at each call, so a test changes the current card by
// assigning it. Null stands for no card.
ObjectHandle gCard = nullptr;
std::vector<intptr_t> gTabMoves;
// The direction arrives in a2: 0 for a plain Tab and 1 for Tab with Shift.
QRV_METHOD(RecordTabMove) {
    gTabMoves.push_back(a2);
    return 0;
}

// The card frame records its drawing batches.
constexpr uint32_t kFrameClass = FourCharCode("FRMA");
ObjectHandle gFrame = nullptr;
int gBatchEnds = 0;
// Counts only the end of a batch, which is the point the screen lock test takes as one redraw.
QRV_METHOD(RecordBatch) {
    if (a1 == kBatchEnd) ++gBatchEnds;
    return 0;
}

// The current stack, with its user-level ceiling.
ObjectHandle gStack = nullptr;

// Gives each test a restarted harness with a fresh application object, a watcher for its change
// notices, and stack services that answer from the globals above. A test sets up a card, frame or
// stack by assigning the matching global after SetUp has run.
class Application : public ::testing::Test {
protected:
    void SetUp() override {
        qrvscript::RestartHarness();
        // Looked up after the restart, so the handle belongs to the environment that this test
        // runs in.
        application_ = ApplicationObject();
        ASSERT_NE(application_, nullptr);
        ASSERT_EQ(ClassIdOf(application_), kApplicationClassCode);
        // The recorders are globals and outlive each fixture object. Without these resets a test
        // would see what an earlier one had logged.
        gNotices.clear();
        gDeferredRuns.clear();
        gTabMoves.clear();
        gBatchEnds = 0;
        gCard = nullptr;
        gFrame = nullptr;
        gStack = nullptr;
        // A small class under the root whose one added method is the change notice handler.
        ClassRecord* recorder =
            CreateClass(FourCharCode("NOTR"), kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(recorder, nullptr);
        AddMethod(recorder, msgChangeNotice, RecordNotice);
        watcher_ = NewObject(FourCharCode("NOTR"));
        // Notices are recorded from here on. A test that wants to look at one step alone clears
        // gNotices first.
        Send(application_, msgAddDependent, reinterpret_cast<intptr_t>(watcher_));
        // The lambdas capture nothing and read the globals when they are called, so installing
        // them once is enough even though the globals are still null here.
        InstallStackServices(StackServices{.currentCard = [] { return gCard; },
                                           .currentStack = [] { return gStack; },
                                           .currentCardFrame = [] { return gFrame; }});
    }
    void TearDown() override {
        // Replaces the services with ones that answer null, so nothing can reach this test's
        // objects through the globals once the context is gone. The return type is spelled out
        // because a bare nullptr would make the lambda return std::nullptr_t instead of an
        // ObjectHandle.
        InstallStackServices(StackServices{.currentCard = []() -> ObjectHandle { return nullptr; },
                                           .currentStack = []() -> ObjectHandle { return nullptr; },
                                           .currentCardFrame = []() -> ObjectHandle { return nullptr; }});
        DisposeExecutionContext();
    }

    // Looks the fields up from the handle at each call and reads the stored values without going
    // through a getter message. The two can differ: under a stack's ceiling the user level getter
    // answers 3 while the field still holds 5.
    ApplicationObjectFields* Fields() const { return ApplicationFieldsOf(application_); }

    ObjectHandle application_ = nullptr;
    ObjectHandle watcher_ = nullptr;
};

// Every selector in the class's order; each paired getter is its setter
// less 12, and the class answers each with a handler of its own.
TEST_F(Application, AnswersItsHandlersWithThePairedSelectors) {
    const Selector selectors[] = {
        0x0372D250, 0x03023F5C, 0x7271A969, 0x37DAD6B1, 0x656A15C3, 0x500AE219, 0x0E690660, 0x3771FB5A,
        0x18BC369D, 0x2F5CFAB5, 0x377AEFA7, 0x141A50A4, 0x4AE8F6F5, 0x54B19264, 0x3755B174, 0x297EE574,
        0x39B5DB03, 0x30D7764B, 0x5E2A60C7, 0x5453ADAC, 0x2457E9E4, 0x47DEE4CB, 0x425B5E20, 0x5DBE353C,
        0x662B0D57, 0x5B4531A9, 0x2BED27AD, 0x27C2A8D5, 0x0924E194, 0x6CFCA2CE, 0x07F26847, 0x09A0A14E,
        0x5B0596B0, 0x4ACD3571, 0x08614333, 0x170F00C5, 0x000E0426, 0x765B453B, 0x1C239FCB, 0x770C61E9,
        0x23B1AB57, 0x653F8CAE, 0x160A10C1, 0x02AAEC90, 0x31B014AF, 0x28D75DCA, 0x2EDB6FA2, 0x2F5CFAA9,
        0x377AEF9B, 0x141A5098, 0x4AE8F6E9, 0x54B19258, 0x3755B168, 0x297EE568, 0x39B5DAF7, 0x30D7763F,
        0x5E2A60BB, 0x5453ADA0, 0x2457E9D8, 0x47DEE4BF, 0x425B5E14, 0x5DBE3530, 0x662B0D4B, 0x5B45319D,
        0x2BED27A1, 0x27C2A8C9, 0x0924E188, 0x6CFCA2C2, 0x5B0596A4, 0x4ACD3565, 0x07F2683B, 0x09A0A142,
        0x161EA770, 0x08614327, 0x170F00B9, 0x000E041A, 0x765B452F, 0x1C239FBF, 0x770C61DD, 0x23B1AB4B,
        0x653F8CA2, 0x160A10B5, 0x02AAEC84, 0x31B014A3, 0x2F8FBDA7, 0x2F8FBD9B, 0x3DE17A71, 0x16F69536,
        0x16F6952A, 0x04B3C1DA, 0x04B3C1CE, 0x2EA3CDCD, 0x2EA3CDC1, 0x5034F290, 0x5034F284, 0x41607C55,
        0x41607C49, 0x61EBAA2C, 0x61EBAA20, 0x09E20531, 0x09E20525, 0x4BDDA72F, 0x4BDDA723, 0x4C52C1A1,
        0x4C52C195, 0x086F15E4, 0x086F15D8, 0x30694A07, 0x306949FB, 0x27171180, 0x27171174, 0x686CD6D0,
        0x686CD6C4, 0x37A4C691, 0x37A4C685, 0x2675C114, 0x2675C108, 0x1CA68FC7, 0x1CA68FBB, 0x0EA4B19C,
        0x0EA4B190, 0x4D7042F6, 0x4D7042EA, 0x05EF95D6, 0x67EA3B2F, 0x67EA3B23, 0x31B54554, 0x31B54548,
        0x28D75DBE, 0x069A84A0, 0x4E83A68E, 0x3BF6841C, 0x3C7D5233, 0x3C1204F9, 0x379C45DC, 0x1C390903,
        0x1D0E9E95, 0x1D0E9E89, 0x101C3E37, 0x455EC3A7, 0x455EC39B, 0x0962ADB9,
    };
    // Guards the table itself, so that an entry lost or added in an edit is noticed before the
    // loop runs.
    ASSERT_EQ(std::size(selectors), 142u);
    ClassRecord* own = LookUpClass(kApplicationClassCode);
    ClassRecord* parent = LookUpClass(kEventHandlerClassCode);
    ASSERT_NE(own, nullptr);
    for (Selector selector : selectors) {
        SCOPED_TRACE(selector);
        // A selector that the class merely inherits would find the same handler in both lookups. A
        // different result shows that the application class has its own.
        EXPECT_NE(LookUpMethod(own, selector), LookUpMethod(parent, selector));
    }
    const std::pair<Selector, Selector> pairs[] = {
        {msgSetBlindTyping, msgGetBlindTyping}, {msgSetLockScreen, msgGetLockScreen},
        {msgSetUserLevel, msgGetUserLevel},     {msgSetFilled, msgGetFilled},
        {msgSetShapeFillOption, msgGetMaskFollowsPattern}, {msgSetAutoSave, msgGetAutoSave},
        {msgSetItemDelimiter, msgGetItemDelimiter}, {msgSetStoredFlag, msgGetStoredFlag},
        {msgSetNetCallTimeout, msgGetNetCallTimeout}, {msgSetAppBottomRight, msgGetAppBottomRight},
    };
    for (const auto& [setter, getter] : pairs) {
        SCOPED_TRACE(setter);
        // The same step can be seen in the table above: 0x2F5CFAB5 less 0x0C is 0x2F5CFAA9, and
        // both are listed.
        EXPECT_EQ(setter - 0x0C, getter);
    }
}

TEST_F(Application, StartsWithItsDefaults) {
    const ApplicationObjectFields* fields = Fields();
    EXPECT_EQ(fields->blindTyping, 1);
    EXPECT_EQ(fields->textArrows, 1);
    EXPECT_EQ(fields->userLevel, 5);
    EXPECT_EQ(fields->foreColor, 255);
    EXPECT_EQ(fields->itemDelimiter, ',');
    EXPECT_EQ(fields->gridSize, 1.0);
    EXPECT_EQ(fields->lineSize, 1);
    EXPECT_EQ(fields->pattern, 12);
    EXPECT_EQ(fields->brush, 8);
    EXPECT_EQ(fields->toolMode, kToolModeBrowse);
    // Held in ticks, 60 to the second, so 18000 is 300 seconds or five minutes.
    EXPECT_EQ(fields->autosaveInterval, 18000);
    EXPECT_EQ(fields->busyFrame, 1);
    // The name is a Pascal string: byte 0 holds the length and the text starts at byte 1.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(fields->busyCursorName + 1), fields->busyCursorName[0]),
              "busy");
    EXPECT_EQ(fields->windowColor, 255);
    EXPECT_EQ(fields->netCallTimeout, 180);
    // These three fields together make the default number format "0.######": one integer digit, up
    // to six decimals, and trailing zeros dropped because fixed is 0.
    EXPECT_EQ(fields->formatIntegerDigits, 1);
    EXPECT_EQ(fields->formatDecimals, 6);
    EXPECT_EQ(fields->formatFixed, 0);
    EXPECT_EQ(HandleText(fields->language), "english");
    // Asks by message as well, to see the effective level. With no current stack there is no
    // ceiling, so it equals the stored 5.
    EXPECT_EQ(Send(application_, msgGetUserLevel), 5);
}

TEST_F(Application, ReadsAndWritesTheNumberFormat) {
    // The first row has to come first because it reads the default. Joining with empty turns a
    // number into text and so applies the format: with "0.##" 1/2 gives "0.5", while "0.00" would
    // keep both places. With "00." 3.7 rounds to 4 and is padded to "04". Reading a format back
    // gives its tidied form, so "#0.00  " returns "0.00". Malformed text gives error 72.
    ExpectRows({
        {"return the numberformat", "0.######"},
        {"set the numberformat to \"0.00\"\rreturn 1/3 & empty", "0.33"},
        {"set the numberformat to \"0.##\"\rreturn 1/4 & \",\" & the numberformat", "0.25,0.##"},
        {"set the numberformat to \"0.##\"\rreturn 1/2 & empty", "0.5"},
        {"set the numberformat to \"#.0#\"", "error 72"},
        {"set the numberformat to \"0x\"", "error 72"},
        {"set the numberformat to \"0 0\"", "error 72"},
        {"set the numberformat to \"#0.00  \"\rreturn the numberformat", "0.00"},
        {"set the numberformat to \"00.\"\rreturn the numberformat", "00"},
        {"set the numberformat to \"00.\"\rreturn 3.7 & empty", "04"},
    });
}

// Works on the parser and the writer directly and needs no application object, so it does not use
// the fixture.
TEST(NumberFormatText, ParsesTheGrammarAndWritesItBack) {
    struct FormatRow {
        const char* text;
        bool valid;
        int16_t digits;
        int16_t decimals;
        uint8_t fixed;
        const char* written;
    };
    // In "#0.00" the leading # adds no digit, so the result is one integer digit and two fixed
    // decimals, written back as "0.00". "#.##  " has no required digit and two optional decimals,
    // and its trailing spaces are dropped, giving ".##". An empty text and a lone "." are both
    // valid and mean no digits at all.
    const FormatRow rows[] = {
        {"0.######", true, 1, 6, 0, "0.######"}, {"#0.00", true, 1, 2, 1, "0.00"},
        {"000", true, 3, 0, 0, "000"},           {"", true, 0, 0, 0, ""},
        {".", true, 0, 0, 0, ""},                {"#.##  ", true, 0, 2, 0, ".##"},
        {"0.0#", false, 0, 0, 0, ""},            {"0..", false, 0, 0, 0, ""},
        {"0. 0", false, 0, 0, 0, ""},            {"a", false, 0, 0, 0, ""},
    };
    for (const FormatRow& row : rows) {
        SCOPED_TRACE(row.text);
        // The outputs start at values that no valid row expects, so a parser that left one of them
        // unset would fail the comparison.
        int16_t digits = -1;
        int16_t decimals = -1;
        uint8_t fixed = 9;
        ASSERT_EQ(ParseNumberFormat(row.text, &digits, &decimals, &fixed), row.valid);
        // For refused text only the return value is checked. The other columns of those rows are
        // fillers.
        if (!row.valid) continue;
        EXPECT_EQ(digits, row.digits);
        EXPECT_EQ(decimals, row.decimals);
        EXPECT_EQ(fixed, row.fixed);
        PascalString written;
        MakeNumberFormatText(written, digits, decimals, fixed);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(written + 1), written[0]), row.written);
    }
}

TEST_F(Application, ReadsAndWritesItsSettingsAsGlobalProperties) {
    // Bad values are handled in different ways. Some are clamped: a line size of 999 becomes 256
    // and -4 becomes 0. Some are ignored: a script size of 0 leaves the earlier 12. Others raise
    // an error, such as a negative autosave. An autosave of 0 is kept as 0, while 10 is raised to
    // 60. Names ignore case and outer spaces, and the busy cursor name is cut to 19 characters.
    ExpectRows({
        {"set the itemdelim to \"ab\"", "error 58"},
        {"set the itemdelim to \";\"\rreturn item 2 of \"a;b,c\"", "b,c"},
        {"set the textalign to \"aligned\"\rreturn the textalign", "justify"},
        {"set the textalign to \" Center \"\rreturn the textalign", "center"},
        {"set the textalign to \"middle\"", "error 19"},
        {"set the linesize to 999\rreturn the linesize", "256"},
        {"set the linesize to -4\rreturn the linesize", "0"},
        {"set the scriptsize to 300\rreturn the scriptsize", "0"},
        {"set the scriptsize to 12\rset the scriptsize to 0\rreturn the scriptsize", "12"},
        {"set the autosave to 10\rreturn the autosave", "60"},
        {"set the autosave to 0\rreturn the autosave", "0"},
        {"set the autosave to -1", "error 9"},
        {"set the netcalltimeout to -1", "error 9"},
        {"set the netcalltimeout to 30\rreturn the netcalltimeout", "30"},
        {"set the blindtyping to 3", "error 10"},
        {"set the blindtyping to false\rreturn the blindtyping", "false"},
        {"set the gridsize to -2\rreturn the gridsize & empty", "0"},
        {"set the rulerstyle to \"Inches\"\rreturn the rulerstyle", "inches"},
        {"set the rulerstyle to \"feet\"", "error 97"},
        {"set the busycursor to \"abcdefghijklmnopqrstuvwxyz\"\rreturn the busycursor", "abcdefghijklmnopqrs"},
        {"set the language to \"japanese\"\rreturn the language", "japanese"},
        {"set the userlevel to 9\rreturn the userlevel", "5"},
        {"set the userlevel to 2\rreturn the userlevel", "2"},
        {"set the filled to true\rreturn the filled", "true"},
        {"return the horizontal blindtyping", "error 11"},
        {"return the hcmessagepath", "false"},
        {"set the hcmessagepath to true\rreturn the hcmessagepath", "true"},
    });
    // The row that set this property ran earlier in the table, so this also shows that settings
    // outlast the script that made them.
    EXPECT_EQ(Fields()->filled, 1);
    // The last row set hcmessagepath to true, and true is held as order 0.
    EXPECT_EQ(GetMessagePathOrder(), 0);
}

TEST_F(Application, TheLockWordNamesOnlyTheLockableProperties) {
    // "lock" before a name reaches the matching lock setting, so "lock messages" and
    // "lockmessages" are one property. A name that cannot be locked gives error 38 for reading and
    // writing alike.
    ExpectRows({
        {"return the lock screen", "false"},
        {"set the lock messages to true\rreturn the lockmessages", "true"},
        {"set the lock recent to true\rreturn the lockrecent", "true"},
        {"return the lock cursor", "error 38"},
        {"set the lock cursor to 1", "error 38"},
    });
}

// A card window that keeps its rectangle and window type.
constexpr uint32_t kWindowClass = FourCharCode("WNDA");
ObjectHandle gWindow = nullptr;
// The members run top, left, bottom, right, while scripts print left, top, right, bottom. The
// fixture's {10, 20, 110, 220} therefore reads as "20,10,220,110".
CoordRect gWindowRect{0, 0, 0, 0};
intptr_t gWindowType = 0;
// The caller passes the address of its own rectangle in a1, and the handler fills it in.
QRV_METHOD(WindowGetRect) {
    *reinterpret_cast<CoordRect*>(a1) = gWindowRect;
    return 0;
}
// Copies the rectangle, so the caller's storage need not outlive the message.
QRV_METHOD(WindowSetRect) {
    gWindowRect = *reinterpret_cast<const CoordRect*>(a1);
    return 0;
}
QRV_METHOD(WindowGetType) { return gWindowType; }
QRV_METHOD(WindowSetType) {
    gWindowType = a1;
    return 0;
}

// Adds a current card window to the fixture. The window is a stand-alone test class that just
// stores what it is given, so the tests can read the result of a property straight from the
// globals.
class ApplicationWithWindow : public Application {
protected:
    void SetUp() override {
        // Has to run first: it restarts the harness, and the window class and object below must be
        // created in the restarted environment.
        Application::SetUp();
        ClassRecord* windowClass =
            CreateClass(kWindowClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        ASSERT_NE(windowClass, nullptr);
        AddMethod(windowClass, msgGetRect, WindowGetRect);
        AddMethod(windowClass, msgSetRect, WindowSetRect);
        AddMethod(windowClass, msgGetWindowType, WindowGetType);
        AddMethod(windowClass, msgSetWindowType, WindowSetType);
        gWindow = NewObject(kWindowClass);
        // A window 200 wide and 100 high, the starting point for the traced rows in the rectangle
        // test.
        gWindowRect = CoordRect{10, 20, 110, 220};
        gWindowType = 0;
        InstallStackServices(StackServices{.currentCardWindow = [] { return gWindow; }});
    }
    void TearDown() override {
        // The order matters. The service stops answering with the window before the window is
        // disposed, and the window is disposed before the base class takes down the execution
        // context.
        InstallStackServices(StackServices{.currentCardWindow = []() -> ObjectHandle { return nullptr; }});
        Send(gWindow, msgDispose);
        gWindow = nullptr;
        Application::TearDown();
    }
};

TEST_F(ApplicationWithWindow, WindowTypesAreNamedByTheTable) {
    ExpectRows({
        {"return the windowtype", "standard"},
        {"set the windowtype to \"Zoom\"\rreturn the windowtype", "zoom"},
        {"set the windowtype to \" plain \"\rreturn the titlebar", "false"},
        {"set the windowtype to \"round\"", "error 74"},
    });
    // Still 2, from the row that set " plain ": the refused name "round" did not touch the window.
    EXPECT_EQ(gWindowType, 2);
    gWindowType = 8;
    EXPECT_EQ(RunBody("return the titlebar"), "true");
    // From here the type is set behind the application's back, to test the way from number to
    // name. 19 has a name in the table and 7 has none, which gives error 69 on reading, as against
    // error 74 for an unknown name on writing.
    gWindowType = 19;
    EXPECT_EQ(RunBody("return the windowtype"), "rounded 3");
    gWindowType = 7;
    EXPECT_EQ(RunBody("return the windowtype"), "error 69");
}

// The application's rectangle is the card window's: edges move it, sizes
// keep its centre.
TEST_F(ApplicationWithWindow, EdgesMoveTheCardWindowAndSizesKeepItsCentre) {
    // Each row starts from the rectangle the last one left. From 20,10,220,110, left 0 keeps the
    // width and gives 0,10,200,110. Bottom 300 keeps the height of 100, so the top is 200. Width
    // 100 keeps the centre at 100, giving 50 to 150. The location is the top left corner: 5,6 puts
    // the bottom right at 105,106, and a bottom right of 400,500 puts the location at 300,400.
    ExpectRows({
        {"return the rect", "20,10,220,110"},
        {"return the left & \",\" & the bottom & \",\" & the width & \",\" & the height", "20,110,200,100"},
        {"set the left to 0\rreturn the rect", "0,10,200,110"},
        {"set the bottom to 300\rreturn the topleft", "0,200"},
        {"set the width to 100\rreturn the rect", "50,200,150,300"},
        {"set the loc to 5,6\rreturn the botright", "105,106"},
        {"set the bottomright to 400,500\rreturn the location", "300,400"},
        {"set the rectangle to 1,2,3,4\rreturn the height", "2"},
        {"set the loc to 5", "error 66"},
        {"set the top to \"x\"", "error 9"},
    });
}

// A frame that keeps its automatic scroll bars and scroll position.
constexpr uint32_t kScrollFrameClass = FourCharCode("SFRA");
bool gAutoH = false;
bool gAutoV = false;
int16_t gScrollH = 0;
int16_t gScrollV = 0;
// The axes whose fixed scroll bar was switched off, in order of the calls.
std::vector<intptr_t> gFixedBarsOff;
QRV_METHOD(FrameGetAutoH) { return gAutoH ? 1 : 0; }
QRV_METHOD(FrameGetAutoV) { return gAutoV ? 1 : 0; }
QRV_METHOD(FrameSetAutoH) {
    gAutoH = a1 != 0;
    return 0;
}
QRV_METHOD(FrameSetAutoV) {
    gAutoV = a1 != 0;
    return 0;
}
// Serves both fixed bar setters and tells the axis from the selector it was called with. Only
// switching off is logged.
QRV_METHOD(FrameSetFixedBar) {
    if (a1 == 0) gFixedBarsOff.push_back(selector == msgSetHScrollBar ? kScrollBarHorizontal : kScrollBarVertical);
    return 0;
}
// a1 chooses the axis and a4 is the address of the 16-bit variable that receives the position.
QRV_METHOD(FrameGetScrollInfo) {
    *reinterpret_cast<int16_t*>(a4) = a1 == kScrollBarHorizontal ? gScrollH : gScrollV;
    return 0;
}
// a3 is the new position itself, not a distance to move by.
QRV_METHOD(FrameScroll) {
    (a1 == kScrollBarHorizontal ? gScrollH : gScrollV) = static_cast<int16_t>(a3);
    return 0;
}

TEST_F(Application, ScrollBarsAndTheScrollFollowTheFramesAxes) {
    ClassRecord* frameClass =
        CreateClass(kScrollFrameClass, kRectViewClassCode, sizeof(ClassRecord), 8, sizeof(RectViewObject));
    ASSERT_NE(frameClass, nullptr);
    AddMethod(frameClass, msgGetAutoHScroll, FrameGetAutoH);
    AddMethod(frameClass, msgGetAutoVScroll, FrameGetAutoV);
    AddMethod(frameClass, msgSetAutoHScroll, FrameSetAutoH);
    AddMethod(frameClass, msgSetAutoVScroll, FrameSetAutoV);
    AddMethod(frameClass, msgSetHScrollBar, FrameSetFixedBar);
    AddMethod(frameClass, msgSetVScrollBar, FrameSetFixedBar);
    AddMethod(frameClass, msgGetScrollInfo, FrameGetScrollInfo);
    AddMethod(frameClass, msgScroll, FrameScroll);
    gFrame = NewObject(kScrollFrameClass);
    gAutoH = gAutoV = false;
    gScrollH = gScrollV = 0;
    gFixedBarsOff.clear();
    // "scrollbars" is true as soon as one axis has a bar, here the vertical one. The singular
    // needs an axis and gives error 11 without it. A scroll point is horizontal first: 7,9 reads
    // back as vertical 9 and horizontal 7.
    ExpectRows({
        {"set the vertical scrollbar to true\rreturn the vertical scrollbar & the horizontal scrollbar", "truefalse"},
        {"return the scrollbars", "true"},
        {"set the scrollbar to true", "error 11"},
        {"set the lock scrollbar to true", "error 38"},
        {"set the horizontal scroll to 40\rreturn the scroll", "40,0"},
        {"set the scroll to 7,9\rreturn the vertical scroll & \",\" & the horizontal scroll", "9,7"},
    });
    // Turning on the automatic vertical bar switches the fixed one off, once. The refused rows
    // sent nothing to the frame.
    EXPECT_EQ(gFixedBarsOff, std::vector<intptr_t>{kScrollBarVertical});
    Send(gFrame, msgDispose);
    gFrame = nullptr;
}

TEST_F(Application, WindowTypesNeedAKnownName) {
    // This fixture supplies no card window of its own, and the unknown name is still what gets
    // reported.
    EXPECT_EQ(RunBody("set the windowtype to \"round\""), "error 74");
}

TEST_F(Application, TheScrollIsAnIntegerOnOneAxisAndAPointOnBoth) {
    // There is no current frame in this test, so each axis reads as 0 instead of failing.
    EXPECT_EQ(RunBody("return the horizontal scroll"), "0");
    EXPECT_EQ(RunBody("return the scroll"), "0,0");
    EXPECT_EQ(RunBody("return the scrollbar"), "error 11");
    EXPECT_EQ(RunBody("return the lock scroll"), "error 38");
}

// The test program's resources hold 'CURS' "busy1" to "busy3" (1001 to
// 1003) and "Spinner" (2000).
TEST_F(Application, TheBusyCursorAdvancesOneFrameEveryFourthSetting) {
    // The first three settings stay on frame 1, so x holds 1001. The fourth moves on to frame 2,
    // which is 1002.
    EXPECT_EQ(RunBody("set the cursor to busy\rset the cursor to busy\rset the cursor to busy\r"
                      "put the cursor into x\rset the cursor to busy\rreturn x & \",\" & the cursor"),
              "1001,1002");
    EXPECT_EQ(Fields()->busyFrame, 2);
    EXPECT_EQ(BusyCountdown(), 3);
    // Past the last frame the family starts again at frame 1.
    Fields()->busyFrame = 3;
    // Three of these steps use up the countdown left at 3 and the fourth advances the frame. There
    // is no "busy4", so the frame returns to 1 and the cursor to 1001.
    for (int i = 0; i < 4; ++i) StepBusyCursor(application_);
    EXPECT_EQ(Fields()->busyFrame, 1);
    EXPECT_EQ(Fields()->cursorId, 1001);
    // A family that does not exist gives way to "busy".
    EXPECT_EQ(RunBody("set the busycursor to \"spin\"\rset the cursor to busy\rreturn the busycursor"), "busy");
    EXPECT_EQ(RunBody("set the cursor to \"Spinner\"\rreturn the cursor"), "2000");
}

TEST_F(Application, TheCursorKeepsItsIdWhenNoResourceHasIt) {
    // "watch" stands for 4, "arrow" for 0 and "pointer" for 1000. An unknown number or name raises
    // no error and leaves the last cursor in place, so 777 after 4 still reads 4.
    ExpectRows({
        {"set the cursor to 4\rreturn the cursor", "4"},
        {"set the cursor to \"watch\"\rreturn the cursor", "4"},
        {"set the cursor to 4\rset the cursor to 777\rreturn the cursor", "4"},
        {"set the cursor to \"arrow\"\rset the cursor to \"nosuchcursor\"\rreturn the cursor", "0"},
        {"set the cursor to \"pointer\"\rreturn the cursor", "1000"},
    });
}

// The count nests; the outermost handler's end unlocks and redraws once.
TEST_F(Application, TheScreenUnlocksAndRedrawsOnceWhenTheOutermostHandlerEnds) {
    ClassRecord* frameClass =
        CreateClass(kFrameClass, kRectViewClassCode, sizeof(ClassRecord), 2, sizeof(RectViewObject));
    ASSERT_NE(frameClass, nullptr);
    AddMethod(frameClass, msgDrawingBatch, RecordBatch);
    gFrame = NewObject(kFrameClass);
    qrvscript::Options options;
    options.text = "set the lockscreen to true\rset the lockscreen to true\rset the lockscreen to true\r"
                   "put the lockscreen into x\rreturn x";
    const qrvscript::Outcome outcome = qrvscript::RunScript(options);
    EXPECT_EQ(outcome.lines.back(), "true");
    EXPECT_EQ(outcome.resets, 1);
    // Three settings raised the count to 3. The end of the handler brings it to 0 in one go, not
    // by one.
    EXPECT_EQ(Fields()->lockScreenCount, 0);
    EXPECT_EQ(gBatchEnds, 1);
    int lockNotices = 0;
    // Other properties could notify as well, so only the lock setter is counted; a true comparison
    // adds 1.
    for (intptr_t setter : gNotices) lockNotices += setter == msgSetLockScreen;
    EXPECT_EQ(lockNotices, 2);  // locked once, unlocked once

    // Two locks and one unlock leave the count at 1, so the screen still reads as locked.
    EXPECT_EQ(RunBody("set the lockscreen to true\rset the lockscreen to true\rset the lockscreen to false\r"
                  "return the lockscreen"),
              "true");

    gNotices.clear();
    gBatchEnds = 0;
    // An unlock with the count already at 0 must change nothing: the count does not go negative,
    // and there is neither a notice nor a redraw.
    Send(application_, msgSetLockScreen, 0);
    EXPECT_EQ(Fields()->lockScreenCount, 0);
    EXPECT_TRUE(gNotices.empty());
    EXPECT_EQ(gBatchEnds, 0);
}

TEST_F(Application, SettersNotifyWhenTheValueChangesOrWhenForced) {
    // Blind typing is already 1 by default, so setting 1 again is silent. The argument after the
    // value forces the notice, as the next send shows.
    Send(application_, msgSetBlindTyping, 1, 0);
    EXPECT_TRUE(gNotices.empty());
    Send(application_, msgSetBlindTyping, 1, 1);
    // 8 is the default brush and gives no notice; 9 is a real change and gives one.
    Send(application_, msgSetBrush, 8);
    Send(application_, msgSetBrush, 9);
    const std::vector<intptr_t> expected = {msgSetBlindTyping, msgSetBrush};
    EXPECT_EQ(gNotices, expected);
}

TEST_F(Application, TheEndOfTheOutermostMessageUnlocksMessages) {
    EXPECT_EQ(RunBody("set the lockmessages to true\rreturn the lockmessages"), "true");
    // The script itself still read true. The lock is released when its outermost message ends, so
    // it cannot leak into later work.
    EXPECT_EQ(Fields()->lockMessages, 0);
}

// The first argument of each error alert, which tells the refusals apart.
std::vector<int16_t> gAlerts;

std::vector<uint8_t> gSelectionModes;

TEST_F(Application, TheSelectAndLassoToolsPutThePaintSelectionInTheirMode) {
    PaintServices services{};
    services.setProgramSelectionMode = [](uint8_t isLasso) { gSelectionModes.push_back(isLasso); };
    InstallPaintServices(services);
    gSelectionModes.clear();
    // Tool 3 reports 1, the repeated 3 is no change, 4 reports nothing, 2 reports 0, 11 reports
    // nothing, and the last 3 reports 1 again.
    for (intptr_t tool : {3, 3, 4, 2, 11, 3}) Send(application_, msgSetTool, tool);
    // The recorder is replaced by a function that does nothing, so tool changes in later tests do
    // not add to the list.
    services.setProgramSelectionMode = [](uint8_t) {};
    InstallPaintServices(services);
    EXPECT_EQ(gSelectionModes, (std::vector<uint8_t>{1, 0, 1})) << "only a change to tool 2 or 3 sets the mode";
}

TEST_F(Application, TheUserLevelChoosesTheToolMode) {
    gAlerts.clear();
    InstallShellServices(ShellServices{.showErrorAlertStrings = [](int16_t first, int16_t, int16_t, int16_t) {
        gAlerts.push_back(first);
    }});
    // Written straight into the field, because the message would be refused while no script is
    // running.
    Fields()->toolMode = kToolModePaint;
    EXPECT_EQ(RunBody("set the userlevel to 2\rreturn the userlevel"), "2");
    EXPECT_EQ(Fields()->toolMode, kToolModeBrowse);

    // While a script runs at level 3, paint tools are allowed and an object
    // tool is refused with a report.
    EXPECT_EQ(RunBody("set the userlevel to 3\rreturn the userlevel"), "3");
    // The sends below come from the test and not from a script, so the flag is raised by hand to
    // make the application treat them as a script's.
    SetScriptRunningFlag(1);
    Send(application_, msgSetToolMode, kToolModeObject);
    EXPECT_EQ(Fields()->toolMode, kToolModeBrowse);
    EXPECT_EQ(gAlerts, std::vector<int16_t>{kRefusedAtLevelItem});
    Send(application_, msgSetToolMode, kToolModePaint);
    EXPECT_EQ(Fields()->toolMode, kToolModePaint);
    EXPECT_EQ(Send(application_, msgIsPaintMode), 1);
    // Level 3 keeps the paint tools; level 1 returns to browse.
    Send(application_, msgSetUserLevel, 1);
    EXPECT_EQ(Fields()->toolMode, kToolModeBrowse);
    SetScriptRunningFlag(0);
    // Outside a script every tool but browse is refused.
    Send(application_, msgSetUserLevel, 5);
    // The level is 5 here, so the refusal comes from the lowered script flag and not from the
    // level. It brings the second alert.
    Send(application_, msgSetToolMode, kToolModeObject);
    EXPECT_EQ(Fields()->toolMode, kToolModeBrowse);
    EXPECT_EQ(gAlerts.size(), 2u);
}

TEST_F(Application, AStackAtALowerLevelLowersTheEffectiveLevelAtTheNextIdle) {
    ClassRecord* stackClass = LookUpClass(kStackClassCode);
    // The class may be registered already, so it is registered only when the lookup finds nothing.
    if (stackClass == nullptr) stackClass = RegisterStackClass();
    ASSERT_NE(stackClass, nullptr);
    gStack = NewObject(kStackClassCode);
    ASSERT_NE(gStack, nullptr);
    StackOf(gStack)->userLevelCeiling = 3;
    // The ceiling does not act at once: the getter answers 5 until the idle message has compared
    // the two levels.
    EXPECT_EQ(Send(application_, msgGetUserLevel), 5);
    Send(application_, msgIdle);
    EXPECT_EQ(Send(application_, msgGetUserLevel), 3);
    // Only the effective level drops, to the lower of 5 and 3. The user's own setting is kept.
    EXPECT_EQ(Fields()->userLevel, 5);
    Send(gStack, msgDispose);
    gStack = nullptr;
}

TEST_F(Application, TabWithoutAHandlerMovesToTheNextOrPreviousField) {
    ClassRecord* cardClass = CreateClass(kCardClass, kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
    ASSERT_NE(cardClass, nullptr);
    AddMethod(cardClass, msgTabToField, RecordTabMove);
    gCard = NewObject(kCardClass);
    // Code 9 is Tab. The test card has no script to handle it, so the application falls back to
    // moving between fields.
    Send(application_, msgControlKey, 9, 0, 0);
    Send(application_, msgControlKey, 9, kModifierShift, 0);
    const std::vector<intptr_t> expected = {0, 1};
    EXPECT_EQ(gTabMoves, expected);
    Send(gCard, msgDispose);
    gCard = nullptr;
}

TEST_F(Application, DeferredWorkRunsNewestFirstAndDroppingRemovesEveryEntry) {
    ClassRecord* deferred =
        CreateClass(kDeferredClass, kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
    ASSERT_NE(deferred, nullptr);
    AddMethod(deferred, msgRunDeferred, RecordDeferredRun);
    ObjectHandle a = NewObject(kDeferredClass);
    ObjectHandle b = NewObject(kDeferredClass);
    // The second argument says what to do with the object: 1 queues it and 0 drops it.
    Send(application_, msgQueueDeferred, reinterpret_cast<intptr_t>(a), 1);
    Send(application_, msgQueueDeferred, reinterpret_cast<intptr_t>(b), 1);
    Send(application_, msgRunDeferred);
    const std::vector<ObjectHandle> order = {b, a};
    EXPECT_EQ(gDeferredRuns, order);
    // Running the queue also empties it, so a second run would not repeat the work.
    EXPECT_EQ(DeferredQueueLength(), 0);

    gDeferredRuns.clear();
    Send(application_, msgQueueDeferred, reinterpret_cast<intptr_t>(a), 1);
    Send(application_, msgQueueDeferred, reinterpret_cast<intptr_t>(b), 1);
    Send(application_, msgQueueDeferred, reinterpret_cast<intptr_t>(a), 1);
    // The queue holds a, b, a at this point, since an object may be queued twice. One drop takes
    // out both entries of a and leaves only b.
    Send(application_, msgQueueDeferred, reinterpret_cast<intptr_t>(a), 0);
    EXPECT_EQ(DeferredQueueLength(), 1);
    Send(application_, msgRunDeferred);
    EXPECT_EQ(gDeferredRuns, std::vector<ObjectHandle>{b});
    // Disposed after the queue has been drained, so no entry is left that refers to a dead object.
    Send(a, msgDispose);
    Send(b, msgDispose);
}

// File > Quit sends "quit" to the current card; a handler that does not pass
// it keeps the player running.
TEST_F(Application, AQuitHandlerThatDoesNotPassKeepsThePlayerRunning) {
    constexpr intptr_t kFileMenu = 2;
    constexpr intptr_t kQuitItem = 1;
    // Puts the loop into its running state first, so that a stop seen below can only come from the
    // menu command.
    ResumeMainLoop();
    gCard = qrvscript::NewScriptedPart("on quit\rput 1 into x\rend quit\r");
    ASSERT_NE(gCard, nullptr);
    Send(application_, msgMenuCommand, kFileMenu, kQuitItem);
    EXPECT_FALSE(IsMainLoopStopped());
    Send(gCard, msgDispose);

    // The same command with a handler that passes the message on, so it reaches the application
    // and stops the loop.
    gCard = qrvscript::NewScriptedPart("on quit\rpass quit\rend quit\r");
    ASSERT_NE(gCard, nullptr);
    Send(application_, msgMenuCommand, kFileMenu, kQuitItem);
    EXPECT_TRUE(IsMainLoopStopped());
    // The stopped state is cleared again so that it does not carry over into later tests.
    ResumeMainLoop();
    Send(gCard, msgDispose);
    gCard = nullptr;
}

// Return, Enter and Tab go to the current card's script first.
TEST_F(Application, KeysGoToTheCardsHandlersFirst) {
    // Each handler sets a different property to a value that is not its default, so the field
    // checked after a key shows which handler ran.
    gCard = qrvscript::NewScriptedPart(
        "on returnkey\rset the brush to 20\rend returnkey\r"
        "on enterkey\rset the pattern to 21\rend enterkey\r"
        "on tabkey\rset the polysides to 7\rend tabkey\r");
    ASSERT_NE(gCard, nullptr);
    // The codes are 13 for Return, 3 for Enter and 9 for Tab.
    Send(application_, msgControlKey, 13, 0, 0);
    EXPECT_EQ(Fields()->brush, 20);
    Send(application_, msgControlKey, 3, 0, 0);
    EXPECT_EQ(Fields()->pattern, 21);
    Send(application_, msgControlKey, 9, 0, 0);
    EXPECT_EQ(Fields()->polySides, 7);
    Send(gCard, msgDispose);
    gCard = nullptr;
}

// The menu set-up ends by offering the current card "setupmenus".
TEST_F(Application, TheMenuSetUpOffersTheCardSetUpMenus) {
    gCard = qrvscript::NewScriptedPart("on setupmenus\rset the brush to 30\rend setupmenus\r");
    ASSERT_NE(gCard, nullptr);
    Send(application_, msgSetUpMenus);
    // The brush starts at 8, so 30 can only come from the card's handler.
    EXPECT_EQ(Fields()->brush, 30);
    Send(gCard, msgDispose);
    gCard = nullptr;
}

// The view menu's switches toggle the settings they mark.
TEST_F(Application, ViewMenuCommandsToggleTheirSettings) {
    constexpr intptr_t kViewMenu = 4;
    Send(application_, msgMenuCommand, kViewMenu, 16);
    EXPECT_EQ(Fields()->snapToGrid, 1);
    Send(application_, msgMenuCommand, kViewMenu, 16);
    EXPECT_EQ(Fields()->snapToGrid, 0);
    // This setting starts switched on, so the first command turns it off.
    Send(application_, msgMenuCommand, kViewMenu, 11);
    EXPECT_EQ(Fields()->centeredWindow, 0);
    Send(application_, msgMenuCommand, kViewMenu, 15);
    EXPECT_EQ(Fields()->rulersShown, 1);
    Send(application_, msgMenuCommand, kViewMenu, 10);
    EXPECT_EQ(Fields()->fullScreen, 1);
    // Rulers do not change in full-screen mode.
    Send(application_, msgMenuCommand, kViewMenu, 15);
    EXPECT_EQ(Fields()->rulersShown, 1);
    Send(application_, msgMenuCommand, kViewMenu, 10);
    EXPECT_EQ(Fields()->fullScreen, 0);
    // Out of full screen the command works again and turns the rulers from 1 to 0. The one refused
    // in between was not saved up.
    Send(application_, msgMenuCommand, kViewMenu, 15);
    EXPECT_EQ(Fields()->rulersShown, 0);
}

TEST_F(Application, ClassTablesAnswerTheirCodesAndRefuseASecondArgument) {
    struct TableRow {
        Selector selector;
        intptr_t kind;
        intptr_t second;
        intptr_t answer;
    };
    // Kinds outside a table answer -1, such as menu 7 or item 21. A second argument other than 0
    // also gives -1, even for kinds 1 and 41, which are valid without it.
    const TableRow rows[] = {
        {msgGetStandardMenuNumber, 1, 0, 11}, {msgGetStandardMenuNumber, 2, 0, 14},
        {msgGetStandardMenuNumber, 6, 0, 3},  {msgGetStandardMenuNumber, 7, 0, -1},
        {msgGetStandardMenuNumber, 1, 1, -1}, {msgGetStandardMenuItem, 41, 0, 1},
        {msgGetStandardMenuItem, 43, 0, 3},   {msgGetStandardMenuItem, 10, 0, 6},
        {msgGetStandardMenuItem, 20, 0, 10},  {msgGetStandardMenuItem, 21, 0, -1},
        {msgGetStandardMenuItem, 41, 2, -1},  {msgGetServiceObject, 9, 0, -1},
    };
    for (const TableRow& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(Send(application_, row.selector, row.kind, row.second), row.answer);
    }
}

TEST_F(Application, TheAutosaveIntervalIsAtLeastAMinute) {
    // The property is in seconds and the field in ticks. 10 seconds is raised to the minimum of
    // 60, and 60 times 60 is 3600.
    Send(application_, msgSetAutoSave, 10);
    EXPECT_EQ(Fields()->autosaveInterval, 3600);
    Send(application_, msgSetAutoSave, 120);
    EXPECT_EQ(Fields()->autosaveInterval, 7200);
    // The getter converts back to seconds: 7200 ticks divided by 60 is 120.
    EXPECT_EQ(Send(application_, msgGetAutoSave), 120);
    // Seconds whose ticks pass the 32-bit range keep the largest interval.
    Send(application_, msgSetAutoSave, 99999999);
    // 99999999 seconds would be 5999999940 ticks, more than the 2147483647 that fit, so the
    // interval stops at the limit and does not wrap round to a wrong value.
    EXPECT_EQ(Fields()->autosaveInterval, INT32_MAX);
}

}  // namespace
