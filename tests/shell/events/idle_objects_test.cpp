// tests/shell/events/idle_objects_test.cpp: registration in the eight slots, the
// steps an idle pass gives, a list that changes during its pass, failures
// raised by a step, and the null event's idle processing on the virtual
// clock.
#include <vector>

#include "platform/kernel/kernel.h"
#include "tests/shell/events/events_fixture.h"

namespace shell_test {
namespace {

using IdleObjects = EventsTest;

// The steps each object gets outside a script: msgPlayTick, then msgIdle.
std::vector<Step> FullSteps(const std::vector<ObjectHandle>& objects) {
    std::vector<Step> steps;
    for (ObjectHandle object : objects) {
        steps.push_back({object, msgPlayTick});
        steps.push_back({object, msgIdle});
    }
    return steps;
}

TEST_F(IdleObjects, ANinthRegistrationDropsTheOldestAndASecondOneChangesNothing) {
    std::vector<ObjectHandle> objects;
    for (int i = 0; i < 9; ++i) objects.push_back(NewTicking());
    EXPECT_FALSE(HasIdleObjects());
    for (int i = 0; i < 8; ++i) AddIdleObject(objects[i]);
    AddIdleObject(objects[3]);
    AddIdleObject(objects[8]);
    EXPECT_FALSE(IsIdleObject(objects[0]));
    for (int i = 1; i < 9; ++i) EXPECT_TRUE(IsIdleObject(objects[i])) << i;
    RunIdleObjects();
    EXPECT_EQ(Steps(), FullSteps({objects.begin() + 1, objects.end()}));
}

// Objects of this class are told when the list drops them; each notes
// whether it was still listed then, and the first one told takes its place
// back at once.
std::vector<std::pair<ObjectHandle, bool>> gDropNotices;
intptr_t NoteDrop(void* receiver, Selector, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                  intptr_t) {
    auto object = static_cast<ObjectHandle>(receiver);
    gDropNotices.push_back({object, IsIdleObject(object)});
    if (gDropNotices.size() == 1) AddIdleObject(object);
    return 0;
}

TEST_F(IdleObjects, AnObjectDroppedFromTheFullListIsToldOnceItIsOut) {
    // A kind of the fixture's ticking class 'TIDL'.
    constexpr uint32_t kToldClass = FourCharCode("TDRP");
    ClassRecord* told = CreateClass(kToldClass, FourCharCode("TIDL"), sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(told, nullptr);
    AddMethod(told, msgIdleObjectDropped, NoteDrop);
    gDropNotices.clear();
    std::vector<ObjectHandle> objects;
    for (int i = 0; i < 8; ++i) objects.push_back(i < 2 ? NewObject(kToldClass) : NewTicking());
    for (ObjectHandle object : objects) AddIdleObject(object);
    EXPECT_TRUE(gDropNotices.empty());

    // The ninth drops the first, which comes back and so drops the second;
    // that one stays out.
    ObjectHandle ninth = NewTicking();
    AddIdleObject(ninth);
    ASSERT_EQ(gDropNotices.size(), 2u);
    EXPECT_EQ(gDropNotices[0], std::make_pair(objects[0], false));
    EXPECT_EQ(gDropNotices[1], std::make_pair(objects[1], false));
    EXPECT_TRUE(IsIdleObject(objects[0]));
    EXPECT_FALSE(IsIdleObject(objects[1]));
    RunIdleObjects();
    std::vector<ObjectHandle> listed(objects.begin() + 2, objects.end());
    listed.push_back(ninth);
    listed.push_back(objects[0]);
    EXPECT_EQ(Steps(), FullSteps(listed));

    // An object the class does not tell is dropped without a word.
    AddIdleObject(NewTicking());
    EXPECT_EQ(gDropNotices.size(), 2u);
}

TEST_F(IdleObjects, RemovingAnObjectClosesUpTheSlotsAfterIt) {
    ObjectHandle a = NewTicking();
    ObjectHandle b = NewTicking();
    ObjectHandle c = NewTicking();
    AddIdleObject(a);
    AddIdleObject(b);
    AddIdleObject(c);
    RemoveIdleObject(b);
    RemoveIdleObject(NewTicking());  // never registered
    RunIdleObjects();
    EXPECT_EQ(Steps(), FullSteps({a, c}));
    RemoveIdleObject(a);
    RemoveIdleObject(c);
    EXPECT_FALSE(HasIdleObjects());
    Steps().clear();
    RunIdleObjects();
    EXPECT_TRUE(Steps().empty());
}

TEST_F(IdleObjects, OnlyObjectsWhoseClassTakesPlayTickGetAnyStep) {
    ObjectHandle notTicking = NewNotTicking();
    ObjectHandle ticking = NewTicking();
    AddIdleObject(notTicking);
    AddIdleObject(nullptr);
    AddIdleObject(ticking);
    RunIdleObjects();
    EXPECT_EQ(Steps(), FullSteps({ticking}));
}

TEST_F(IdleObjects, WhileAScriptRunsObjectsGetPlayTickButNotIdle) {
    ObjectHandle a = NewTicking();
    ObjectHandle b = NewTicking();
    AddIdleObject(a);
    AddIdleObject(b);
    SetScriptRunningFlag(1);
    RunIdleObjects();
    EXPECT_EQ(Steps(), (std::vector<Step>{{a, msgPlayTick}, {b, msgPlayTick}}));
}

TEST_F(IdleObjects, AnObjectThatLeavesInItsTickGetsNoIdleAndItsSuccessorWaitsForTheNextPass) {
    ObjectHandle a = NewTicking();
    ObjectHandle b = NewTicking();
    ObjectHandle c = NewTicking();
    AddIdleObject(a);
    AddIdleObject(b);
    AddIdleObject(c);
    OnPlayTick() = [a](ObjectHandle object) {
        if (object == a) RemoveIdleObject(a);
    };
    RunIdleObjects();
    EXPECT_EQ(Steps(), (std::vector<Step>{{a, msgPlayTick}, {c, msgPlayTick}, {c, msgIdle}}));
    Steps().clear();
    RunIdleObjects();
    EXPECT_EQ(Steps(), FullSteps({b, c}));
}

TEST_F(IdleObjects, AnObjectRegisteredDuringAPassGetsItsStepInThatPass) {
    ObjectHandle a = NewTicking();
    ObjectHandle late = NewTicking();
    AddIdleObject(a);
    OnPlayTick() = [a, late](ObjectHandle object) {
        if (object == a) AddIdleObject(late);
    };
    RunIdleObjects();
    EXPECT_EQ(Steps(), FullSteps({a, late}));
}

TEST_F(IdleObjects, AFailureRaisedByAStepEndsThePassAndReachesTheCallersFrame) {
    ObjectHandle a = NewTicking();
    ObjectHandle b = NewTicking();
    AddIdleObject(a);
    AddIdleObject(b);
    OnPlayTick() = [a](ObjectHandle object) {
        if (object == a) RaiseFailure(42);
    };
    FailureFrame* before = NewestFailureFrame();
    int16_t code = RunProtected([] { RunIdleObjects(); });
    EXPECT_EQ(code, 42);
    EXPECT_EQ(NewestFailureFrame(), before);
    EXPECT_EQ(Steps(), (std::vector<Step>{{a, msgPlayTick}}));
    EXPECT_TRUE(IsIdleObject(a));
    EXPECT_TRUE(IsIdleObject(b));
}

TEST_F(IdleObjects, EveryNullEventGivesTheRegisteredObjectsTheirStepWhateverTheTick) {
    ObjectHandle a = NewTicking();
    AddIdleObject(a);
    std::vector<uint32_t> ticksSeen;
    OnPlayTick() = [&ticksSeen](ObjectHandle) { ticksSeen.push_back(CurrentTicks()); };
    // 50 ms are three ticks: seven passes meet every remainder modulo seven.
    for (int pass = 0; pass < 7; ++pass) {
        AdvanceVirtualClock(50);
        DispatchIdle();
    }
    ASSERT_EQ(ticksSeen.size(), 7u);
    std::vector<bool> remainders(7, false);
    for (size_t i = 0; i < ticksSeen.size(); ++i) {
        if (i > 0) {
            EXPECT_EQ(ticksSeen[i], ticksSeen[i - 1] + 3) << i;
        }
        remainders[ticksSeen[i] % 7] = true;
    }
    EXPECT_EQ(remainders, std::vector<bool>(7, true));
    EXPECT_EQ(Steps().size(), 14u);
}

TEST_F(IdleObjects, AdjustingTheCursorHandsTheObjectThePointsAddress) {
    ObjectHandle a = NewTicking();
    const CoordPoint point{12, 34};
    AdjustCursorFor(a, point);
    EXPECT_EQ(Steps(), (std::vector<Step>{{a, msgAdjustCursor}}));
    EXPECT_EQ(LastArgument(), reinterpret_cast<intptr_t>(&point));
    AdjustCursorFor(nullptr, point);
    EXPECT_EQ(Steps().size(), 1u);
}

}  // namespace
}  // namespace shell_test
