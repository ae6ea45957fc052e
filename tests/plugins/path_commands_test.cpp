// tests/plugins/path_commands_test.cpp: the library's script commands and
// the path's tell messages, reading their lines through the host's scanner:
// inserting legs, driving objects, seeking, and animating along a path or
// inline, on the virtual clock.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/services/script_services.h"
#include "core/numbers/ticks.h"
#include "platform/backend/clock.h"
#include "plugin_host_fixture.h"
#include "plugins/timed/qrvpat_p/path_object.h"
#include "script/chunks/chunks.h"
#include "script/context/context.h"
#include "script/script.h"
#include "shell/events/events.h"
#include "shell/events/events_internal.h"
#include "shell/views/labels.h"
#include "stack/parts.h"

namespace {

using qrvpat::CoordPoint;
using qrvpat::PathFields;
using qrvpat::PathRect;

// Feeds script lines to the path library and checks the legs, play state, object positions and
// clock that result. The fixture replaces host calls before the install, so commands are collected
// by name in a map and object references come from a queue that each test fills in the order of
// its line. A line goes either to a registered command or to the path as a tell message, and both
// read it through the host's scanner. Time is a virtual clock, so a command's duration can be
// measured in ticks.
constexpr uint32_t kPath = FourCharCode("PATH");
constexpr uint32_t kShownCard = FourCharCode("TSCD");

// The path's own fields lie behind the instance part of the card object in the same block. The
// block's address is looked up at each call, so tests call this again instead of holding on to the
// reference.
PathFields& Fields(ObjectHandle path) {
    return *reinterpret_cast<PathFields*>(static_cast<uint8_t*>(HandleData(path)) + kHostCardObjectInstancePartSize);
}
intptr_t U(ObjectHandle object) { return reinterpret_cast<intptr_t>(object); }

std::map<std::string, intptr_t> gCommands;
intptr_t RecordCommand(intptr_t name, intptr_t handler) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(name);
    // The name arrives as a Pascal string, so the characters start after the length byte. The
    // handler is stored as a plain number and cast back when a line is run.
    gCommands[std::string(bytes + 1, bytes + 1 + bytes[0])] = handler;
    return 1;
}
intptr_t IgnoreScriptMessage(intptr_t, intptr_t, intptr_t) { return 1; }
// Stands for the script engine's object references: each takes one word
// (or number) and answers the next object queued, 0 when none is.
std::deque<intptr_t> gReferences;
intptr_t ReferenceObject() {
    // With an empty queue no token is taken, so the word stays on the line for the command to deal
    // with. This is how the tests play a reference that names no object.
    if (gReferences.empty()) return 0;
    NextToken();
    const intptr_t object = gReferences.front();
    gReferences.pop_front();
    return object;
}
// The host's chunk words, for the library's "leg".
intptr_t RegisterChunkWord(intptr_t name, intptr_t dimension) {
    return RegisterChunkName(reinterpret_cast<const uint8_t*>(name), static_cast<int16_t>(dimension));
}
// The 1 only makes the owner non-zero; it is not the address of an object.
QRV_METHOD(ShownCardOwner) { return 1; }
QRV_METHOD(ShownCardNotEdited) { return 0; }

class PathCommands : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        InstallScriptEngine();
        InitScriptTables();
        RegisterBuiltins();
        ASSERT_NE(RegisterTextContainerClass(), nullptr);
        ASSERT_NE(RegisterVariableTableClass(), nullptr);
        ASSERT_NE(RegisterExecutionContextClass(), nullptr);
        StartExecutionContext();
        ASSERT_NE(RegisterLabelClasses(), nullptr);
        // These two outlive a single test, so they are emptied before the install fills the map
        // again.
        gCommands.clear();
        gReferences.clear();
        ForgetIdleObjects();
        // The replacements must be in place before the install, because the library registers its
        // commands and its chunk word during it; put in later, the map would stay empty.
        Replace(kHostRegisterCommand, RecordCommand);
        Replace(kHostSendScriptMessage, IgnoreScriptMessage);
        Replace(kHostParseObjectReference, ReferenceObject);
        Replace(kHostRegisterChunkName, RegisterChunkWord);
        PluginHost::InstallShipped({"QRVPAT_P"});
        ASSERT_EQ(gCommands.size(), 7u);
        // The class may still be registered from an earlier test in the same process, and is then
        // used as it is.
        if (LookUpClass(kShownCard) == nullptr) {
            ClassRecord* card = CreateClass(kShownCard, kRootClassCode, kHostObjectClassPartSize + 8, 4,
                                            kHostObjectInstancePartSize + 8);
            ASSERT_NE(card, nullptr);
            AddMethod(card, msgGetOwner, ShownCardOwner);
            AddMethod(card, msgGetEditMode, ShownCardNotEdited);
        }
        // A clock at 0 reads as a flip book never turned.
        AdvanceVirtualClock(1000);
        // The card is made first, so it comes first in the list and is disposed of last.
        card_ = Make(NewObject(kShownCard));
        path_ = Make(reinterpret_cast<ObjectHandle>(SendToClassId(kPath, msgNew)));
        Send(path_, msgSetOwner, card_);
    }
    // The path is stopped first, so no play is still running when its objects go. The owners are
    // then cleared on each object before the first disposal, and the disposals run in reverse
    // order of creation: buttons, path, card.
    void TearDown() override {
        Send(path_, qrvpat::msgStop);
        for (ObjectHandle object : made_) Send(object, msgSetOwner, nullptr);
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) Send(*it, msgDispose);
        ForgetIdleObjects();
        SetScanLimit(nullptr);
        DisposeExecutionContext();
        PluginHost::TearDown();
    }
    ObjectHandle Make(ObjectHandle object) {
        EXPECT_NE(object, nullptr);
        made_.push_back(object);
        return object;
    }
    // A card object on the shown card.
    ObjectHandle Button(int16_t width, int16_t height) {
        ObjectHandle button = Make(NewObject(kCardObjectClassCode));
        // The rectangle is ordered top, left, bottom, right, so the height comes before the width.
        // A button of 40 by 20 has its centre at 20,10.
        PathRect rect{0, 0, height, width};
        Send(button, msgSetRect, &rect);
        Send(button, msgSetOwner, card_);
        return button;
    }
    void Scan(const std::string& source) {
        // The text is kept in a member because the scanner is given a pointer to it and reads on
        // after this method has returned. The closing zero is not counted in the length passed.
        source_.assign(source.begin(), source.end());
        source_.push_back(0);
        ScanTextFrom(source_.data(), static_cast<int32_t>(source.size()));
    }
    // Runs a command over a line; answers the code raised.
    int16_t Command(const std::string& line) {
        Scan(line);
        // The scan covers the whole line with the command word in it, while Tell scans only what
        // follows the verb. A word that was never registered makes at() throw, so a misspelt line
        // cannot call an empty handler.
        const std::string word = line.substr(0, line.find(' '));
        auto handler = reinterpret_cast<intptr_t (*)(intptr_t)>(gCommands.at(word));
        return RunProtected([&] { handler(U(card_)); });
    }
    // Sends a tell message over the rest of its line.
    int16_t Tell(Selector selector, const std::string& rest) {
        Scan(rest);
        return RunProtected([&] { Send(path_, selector); });
    }
    // The message is a Pascal string; it is of use after a failure with the code
    // kFailureMessageText, which carries its own words.
    static std::string Raised() {
        const uint8_t* text = FailureMessage();
        return std::string(text + 1, text + 1 + text[0]);
    }
    // Answers horizontal before vertical, as the script lines do. A CoordPoint has them the other
    // way round, vertical first.
    static std::pair<int, int> Centre(ObjectHandle object) {
        PathRect rect;
        Send(object, msgGetRect, &rect);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    // A path of three legs along v 40: h 40 to 60, 80 and 120.
    void ThreeLegs() {  // callers wrap it in ASSERT_NO_FATAL_FAILURE
        // The first leg exists from the start, so only its end is set by hand. The order differs
        // between fields and text: {40, 60} is v 40, h 60, while "80,40" in a line is h 80, v 40.
        Fields(path_).legs[0].endPoint = {40, 60};
        ASSERT_EQ(Tell(qrvpat::msgCmdInsert, "leg 2 with endpoint 80,40"), 0);
        ASSERT_EQ(Tell(qrvpat::msgCmdInsert, "leg 3 with endpoint 120,40"), 0);
        ASSERT_EQ(Fields(path_).legCount, 3);
    }

    ObjectHandle card_ = nullptr;
    ObjectHandle path_ = nullptr;
    std::vector<ObjectHandle> made_;
    std::vector<uint8_t> source_;
};

TEST_F(PathCommands, InsertingLegsChecksTheirNumber) {
    ASSERT_NO_FATAL_FAILURE(ThreeLegs());
    EXPECT_EQ(Fields(path_).legs[1].startPoint, (CoordPoint{40, 60})) << "joined to the leg before";
    EXPECT_EQ(Fields(path_).legs[2].endPoint, (CoordPoint{40, 120}));
    // With three legs, 4 is the highest number that can be inserted. Number 0 raises 72, number 5
    // raises 5, and a word in place of a number raises 9.
    EXPECT_EQ(Tell(qrvpat::msgCmdInsert, "leg 0"), 72);
    EXPECT_EQ(Tell(qrvpat::msgCmdInsert, "leg 5"), 5);
    EXPECT_EQ(Tell(qrvpat::msgCmdInsert, "leg two"), 9);
    // A start point for leg 2 is refused with a message, and the count below shows that no
    // half-made leg stays behind.
    EXPECT_EQ(Tell(qrvpat::msgCmdInsert, "leg 2 with startpoint 1,1"), kFailureMessageText);
    EXPECT_EQ(Fields(path_).legCount, 3);
    // Leg 4 goes on 100 units in the third leg's direction.
    const int32_t before = Fields(path_).settings.pathLength;
    ASSERT_EQ(Tell(qrvpat::msgCmdInsert, "leg 4"), 0);
    ASSERT_EQ(Fields(path_).legCount, 4);
    EXPECT_EQ(Fields(path_).legs[3].startPoint, (CoordPoint{40, 120}));
    // The third leg runs from h 80 to h 120 at v 40, so the new one keeps v 40 and ends at 120 +
    // 100 = 220.
    EXPECT_EQ(Fields(path_).legs[3].endPoint, (CoordPoint{40, 220}));
    EXPECT_EQ(Fields(path_).legs[3].legLength, 100);
    EXPECT_EQ(Fields(path_).settings.pathLength, before + 100);
}

TEST_F(PathCommands, DeletingALegChecksItsReference) {
    struct Row {
        const char* line;
        int16_t code;
    };
    // One leg: any number is too large.
    EXPECT_EQ(Tell(qrvpat::msgCmdDelete, "leg 1"), 5);
    EXPECT_EQ(Tell(qrvpat::msgCmdDelete, "leg 2"), 5);
    EXPECT_EQ(Fields(path_).legCount, 1);
    ASSERT_NO_FATAL_FAILURE(ThreeLegs());
    // The codes tell the faults apart: 5 a number past the last leg, 72 number zero, 9 a range, 8
    // a different chunk word, 71 a leg within a leg, and 35 no chunk at all.
    const Row rows[] = {
        {"leg 4", 5}, {"leg 0", 72}, {"leg 1 to 2", 9}, {"word 2", 8}, {"leg 1 of leg 2", 71}, {"nothing", 35},
    };
    for (const Row& row : rows) EXPECT_EQ(Tell(qrvpat::msgCmdDelete, row.line), row.code) << row.line;
    EXPECT_EQ(Fields(path_).legCount, 3);
    // The middle leg goes; its neighbours meet at the end of the one before.
    Fields(path_).playState = 1;
    ASSERT_EQ(Tell(qrvpat::msgCmdDelete, "leg 2"), 0);
    EXPECT_EQ(Fields(path_).playState, 0) << "a play stops first";
    ASSERT_EQ(Fields(path_).legCount, 2);
    // The last leg ran from h 80 to h 120. With the middle leg gone it starts at h 60, where the
    // first leg ends, and keeps its own end.
    EXPECT_EQ(Fields(path_).legs[1].startPoint, (CoordPoint{40, 60}));
    EXPECT_EQ(Fields(path_).legs[1].endPoint, (CoordPoint{40, 120}));
}

TEST_F(PathCommands, InsertingALegStopsAPlay) {
    ObjectHandle button = Button(20, 20);
    // The play is set up by writing the fields directly, so the test needs no animate command and
    // the clock does not have to move.
    Fields(path_).animObjects[0] = U(button);
    Fields(path_).animCount = 1;
    Fields(path_).playState = 1;
    ASSERT_EQ(Tell(qrvpat::msgCmdInsert, "leg 2"), 0);
    EXPECT_EQ(Fields(path_).playState, 0);
    EXPECT_EQ(Fields(path_).legCount, 2);
}

TEST_F(PathCommands, InsertingAnythingButALegIsRefusedInTheLibrarysWords) {
    EXPECT_EQ(Tell(qrvpat::msgCmdInsert, "card 2"), kFailureMessageText);
    EXPECT_FALSE(Raised().empty());
    EXPECT_NE(Raised().find("'leg'"), std::string::npos);
    EXPECT_EQ(Fields(path_).legCount, 1);
}

TEST_F(PathCommands, TheInsertCommandHandsItsLineToTheObject) {
    // The path is queued twice although the line names it once, so a second reading of the
    // reference still finds it.
    gReferences = {U(path_), U(path_)};
    EXPECT_EQ(Command("insert leg 2 into p"), 0);
    EXPECT_EQ(Fields(path_).legCount, 2);
    gReferences = {U(path_), U(path_)};
    EXPECT_EQ(Command("insert leg 0 into p"), 72);
    gReferences.clear();
    // A word other than "into" raises 33; the right word with no object behind it raises 35.
    // Neither adds a leg.
    EXPECT_EQ(Command("insert leg 2 onto"), 33);
    gReferences.clear();
    EXPECT_EQ(Command("insert leg 2 into nothing"), 35);
    EXPECT_EQ(Fields(path_).legCount, 2);
}

TEST_F(PathCommands, DrivingCommandsNeedAnObjectThatAnswers) {
    ObjectHandle button = Button(20, 20);
    struct Row {
        const char* line;
        intptr_t object;
        int16_t code;
    };
    // Here 35 means that no object was found, 110 that the object is not a path, 15 that "to" is
    // missing after seek, and 9 that the position is not a number.
    const Row rows[] = {
        {"pause nothing", 0, 35},  {"stop nothing", 0, 35},       {"advance it", U(button), 110},
        {"backup it", U(button), 110}, {"seek it to 5", U(button), 110}, {"seek p 5", U(path_), 15},
        {"seek p to later", U(path_), 9},
    };
    for (const Row& row : rows) {
        gReferences.clear();
        // A row with object 0 leaves the queue empty, which the reference call answers with 0.
        if (row.object != 0) gReferences.push_back(row.object);
        EXPECT_EQ(Command(row.line), row.code) << row.line;
    }
    Fields(path_).playState = 1;
    gReferences = {U(path_)};
    EXPECT_EQ(Command("pause p"), 0);
    // The play state is 1 while playing, 2 when paused and 0 when stopped.
    EXPECT_EQ(Fields(path_).playState, 2);
    gReferences = {U(path_)};
    EXPECT_EQ(Command("stop p"), 0);
    EXPECT_EQ(Fields(path_).playState, 0);
}

TEST_F(PathCommands, AnInlineAnimationMovesInCardCoordinatesAndReturnsAfterTheMove) {
    ObjectHandle button = Button(40, 20);
    gReferences = {U(button)};
    const uint32_t start = CurrentTicks();
    ASSERT_EQ(Command("animate b from 10,10 to 100,10 in 1 second"), 0);
    // One second is 60 ticks, and the command does not return before the move is over; up to two
    // ticks more are allowed.
    EXPECT_GE(CurrentTicks() - start, 60u);
    EXPECT_LE(CurrentTicks() - start, 62u);
    // The points in the line place the object's centre, not its corner, so the button ends centred
    // on 100,10.
    EXPECT_EQ(Centre(button), (std::pair<int, int>{100, 10}));
    EXPECT_NE(Send(button, msgGetVisible), 0);
}

TEST_F(PathCommands, AnInlineAnimationNeedsItsTime) {
    ObjectHandle button = Button(40, 20);
    // Leaving out the time raises 46, with or without a target point; a time that is not a number
    // raises 9.
    const std::pair<const char*, int16_t> rows[] = {
        {"animate b to 100,10", 46},
        {"animate b", 46},
        {"animate b from 10,10 to 100,10 in soon", 9},
    };
    for (const auto& [line, code] : rows) {
        gReferences = {U(button)};
        EXPECT_EQ(Command(line), code) << line;
    }
    gReferences.clear();
    EXPECT_EQ(Command("animate nothing to 1,1 in 5"), kFailureMessageText);
    // The button still has the centre of its first rectangle, 40 by 20 at the origin.
    EXPECT_EQ(Centre(button), (std::pair<int, int>{20, 10})) << "nothing moved";
}

TEST_F(PathCommands, AnAnimationTakesSixteenObjectsAtMost) {
    std::vector<ObjectHandle> buttons;
    std::string line = "animate";
    gReferences.clear();
    for (int k = 1; k <= 17; ++k) {
        buttons.push_back(Button(20, 20));
        gReferences.push_back(U(buttons.back()));
        // Builds "animate o1, o2, o3" and so on, with one queued object for each word.
        line += (k == 1 ? " o" : ", o") + std::to_string(k);
    }
    // The list ends after the sixteenth; the rest of the line ("," and the
    // seventeenth) is no option of the inline form, which then has no time.
    EXPECT_EQ(Command(line + " step 2"), 46);
    // Sixteen of the seventeen queued references were used, which shows where the list ended.
    ASSERT_EQ(gReferences.size(), 1u) << "the seventeenth is never read";
    EXPECT_EQ(gReferences.front(), U(buttons.back()));
    // Sixteen and a time: each of them is shown in turn.
    gReferences.clear();
    line = "animate";
    // The first sixteen buttons are queued again; the seventeenth is left out of this line.
    for (int k = 0; k < 16; ++k) {
        gReferences.push_back(U(buttons[k]));
        line += (k == 0 ? " o" : ", o") + std::to_string(k + 1);
    }
    const uint32_t start = CurrentTicks();
    ASSERT_EQ(Command(line + " step 2 ticks"), 0);
    EXPECT_GT(CurrentTicks() - start, 15u * 2) << "fifteen turns of more than 2 ticks";
    // The run ends on the last object, which stays visible while the first is hidden again.
    EXPECT_NE(Send(buttons[15], msgGetVisible), 0);
    EXPECT_EQ(Send(buttons[0], msgGetVisible), 0);
}

TEST_F(PathCommands, AFlipBookAnimationTurnsItsObjectsInPlace) {
    ObjectHandle first = Button(20, 20);
    ObjectHandle second = Button(20, 20);
    gReferences = {U(first), U(second)};
    const uint32_t start = CurrentTicks();
    // With no points and no path the objects change places in view without moving. The step has no
    // unit here and counts as ticks.
    ASSERT_EQ(Command("animate a, b step 5"), 0);
    // The turn would come back to the first after the second was shown.
    EXPECT_GT(CurrentTicks() - start, 5u);
    EXPECT_EQ(Send(first, msgGetVisible), 0);
    EXPECT_NE(Send(second, msgGetVisible), 0);
}

TEST_F(PathCommands, AnimatingAlongABlockingPathWithNowaitReturnsAtOnce) {
    ObjectHandle button = Button(40, 20);
    Fields(path_).settings.blocking = 1;
    // The queue follows the line: first the object to animate, then the path it runs along.
    gReferences = {U(button), U(path_)};
    const uint32_t start = CurrentTicks();
    ASSERT_EQ(Command("animate b along p nowait"), 0);
    // The path is set to block, yet the clock has not moved, so nowait overrides the path's
    // setting for this command.
    EXPECT_EQ(CurrentTicks(), start);
    EXPECT_EQ(Fields(path_).playState, 1);
    // The path is on the idle list, so the play can go on after the command has returned.
    EXPECT_TRUE(IsIdleObject(path_));
    // The button is already centred on the start of the first leg, h 40 and v 40, before any time
    // has passed.
    EXPECT_EQ(Centre(button), (std::pair<int, int>{40, 40}));
    // Without it the path's own blocking holds the line until the end.
    Send(path_, qrvpat::msgStop);
    gReferences = {U(button), U(path_)};
    ASSERT_EQ(Command("animate b along p in reverse"), 0);
    EXPECT_EQ(Fields(path_).playState, 0);
    EXPECT_EQ(Centre(button), (std::pair<int, int>{40, 40})) << "reversed: it ends at the start";
    // Something else than a path.
    gReferences = {U(button), U(button)};
    // A button after "along" raises 110, the same code the driving commands give for an object
    // that is not a path.
    EXPECT_EQ(Command("animate b along b"), 110);
}

}  // namespace
