// tests/host/object_event_services_test.cpp: object events a plug-in posts
// through the host table, queued for the application object, and the hooks
// that receive them back front to back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objects/class_registration.h"
#include "core/memory/failure.h"
#include "core/libraries/host_services.h"
#include "core/objects/object.h"
#include "host/host_services.h"
#include "shell/events/dispatch.h"
#include "shell/events/events.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

using Unit = intptr_t;
using Call2 = Unit (*)(Unit, Unit);

struct HookCall {
    intptr_t data;
    intptr_t first;
    intptr_t second;
    // Lets whole vectors of calls be compared in a single EXPECT_EQ, which checks order and count
    // as well as values.
    bool operator==(const HookCall&) const = default;
};
// The list is a function static and outlives each test, so SetUp has to empty it.
std::vector<HookCall>& HookCalls() {
    static std::vector<HookCall> calls;
    return calls;
}
// Consumes the event when its data is odd; the high bits of the answer do
// not count.
intptr_t Hook(intptr_t, intptr_t data, intptr_t first, intptr_t second) {
    HookCalls().push_back({data, first, second});
    // 0x100 is not zero, yet its low byte is, so a caller that tested the whole value would
    // wrongly stop at a hook with even data.
    return (data & 1) != 0 ? 1 : 0x100;
}

class HostObjectEvents : public ScriptContext {
protected:
    void SetUp() override {
        ScriptContext::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so no test posts to a queue
        // that was not made.
        ASSERT_TRUE(InitEventQueue());
        InstallHostLayerServices();
        BuildHostInterface();
        HookCalls().clear();
    }
    void TearDown() override {
        DisposeEventQueue();
        ScriptContext::TearDown();
    }
    // Answers what the slot answers, which the tests expect to be the hook's place in the list,
    // counted from 0.
    static Unit AddHook(intptr_t data) {
        return reinterpret_cast<Call2>(GetHostInterface()->slots[HostSlotIndex(kHostAddObjectEventHook)])(
            reinterpret_cast<Unit>(&Hook), data);
    }
    static void Post(Unit first, Unit second) {
        reinterpret_cast<Call2>(GetHostInterface()->slots[HostSlotIndex(kHostPostObjectEvent)])(first, second);
    }
};

TEST_F(HostObjectEvents, APostedEventIsQueuedForTheApplicationObjectWithItsTwoValues) {
    // The first value carries a bit above the low 16, so 0x10003 must arrive as 3, while the
    // second value must arrive whole.
    Post(0x10003, 0x12345678);
    QueuedEvent event{};
    ASSERT_TRUE(TakeFirstEvent(event));
    EXPECT_EQ(event.type, kObjectMessageEvent);
    EXPECT_EQ(event.objectMessage.object, ApplicationObject());
    EXPECT_EQ(event.objectMessage.valueA, 3) << "the first value is 16 bits";
    EXPECT_EQ(event.objectMessage.valueB, 0x12345678);
    EXPECT_FALSE(TakeFirstEvent(event));

    // A full queue drops the new event.
    for (int k = 0; k < kEventQueueLimit + 1; ++k) Post(k, 0);
    // One event more than the limit was posted, with first values 0 up to kEventQueueLimit.
    int taken = 0;
    while (TakeFirstEvent(event)) ++taken;
    EXPECT_EQ(taken, kEventQueueLimit);
    // The last event taken has the value limit - 1, so the event dropped was the newest one and
    // not the oldest. This reads the event after a TakeFirstEvent that failed, and so relies on
    // that call leaving it as it was.
    EXPECT_EQ(event.objectMessage.valueA, kEventQueueLimit - 1);
}

TEST_F(HostObjectEvents, HooksAreOfferedTheEventFrontToBackUntilOneConsumesIt) {
    EXPECT_FALSE(RunObjectEventHooks(0, 1, 2)) << "no hook, nothing consumes it";
    EXPECT_EQ(AddHook(2), 0);
    EXPECT_EQ(AddHook(5), 1);
    EXPECT_EQ(AddHook(9), 2);
    // The hooks are run directly here, without the queue. Hook does not record the object, so 0
    // will do for it.
    EXPECT_TRUE(RunObjectEventHooks(0, 7, -1));
    // The hook with data 2 passes the event on and the one with data 5 consumes it, so the one
    // with data 9 is not called.
    EXPECT_EQ(HookCalls(), (std::vector<HookCall>{{2, 7, -1}, {5, 7, -1}}));
}

// The events the main loop dispatches reach the player's own application
// object, whose handler offers them to the hooks.
struct DispatchedCall {
    intptr_t object;
    intptr_t data;
    intptr_t first;
    intptr_t second;
    bool operator==(const DispatchedCall&) const = default;
};
std::vector<DispatchedCall>& DispatchedCalls() {
    static std::vector<DispatchedCall> calls;
    return calls;
}
// Data 3 raises; data 1 consumes; others pass the event on.
intptr_t DispatchedHook(intptr_t object, intptr_t data, intptr_t first, intptr_t second) {
    // The call is recorded before the failure is raised, so a hook that raises still shows up in
    // the list.
    DispatchedCalls().push_back({object, data, first, second});
    if (data == 3) RaiseFailure(77);
    return data == 1 ? 1 : 0;
}

// Unlike the fixture above, this one starts the script harness to get the player's real
// application object, so that an event travels the whole way: posted through the table, taken from
// the queue, dispatched, then offered to the hooks by the object's handler.
class DispatchedObjectEvents : public ::testing::Test {
protected:
    void SetUp() override {
        qrvscript::RestartHarness();
        // The tests rest on the handler of this class; with an object of another class in its
        // place they would prove nothing about it.
        ASSERT_EQ(ClassIdOf(ApplicationObject()), kApplicationClassCode);
        ASSERT_TRUE(InitEventQueue());
        InstallHostLayerServices();
        BuildHostInterface();
        DispatchedCalls().clear();
    }
    void TearDown() override { DisposeEventQueue(); }
    static void AddHook(intptr_t data) {
        reinterpret_cast<Call2>(GetHostInterface()->slots[HostSlotIndex(kHostAddObjectEventHook)])(
            reinterpret_cast<Unit>(&DispatchedHook), data);
    }
    // Posts through the table and dispatches what the queue holds; answers
    // how many events were dispatched.
    static int PostAndDispatch(Unit first, Unit second) {
        reinterpret_cast<Call2>(GetHostInterface()->slots[HostSlotIndex(kHostPostObjectEvent)])(first, second);
        int dispatched = 0;
        QueuedEvent event{};
        // Runs until the queue is empty, so an event posted by a hook during dispatch would be
        // dispatched and counted too. The tests expect 1, which also shows that nothing else was
        // waiting.
        while (TakeFirstEvent(event)) {
            DispatchEvent(event);
            ++dispatched;
        }
        return dispatched;
    }
};

TEST_F(DispatchedObjectEvents, WithoutHooksTheApplicationObjectIgnoresTheEvent) {
    EXPECT_EQ(PostAndDispatch(4, 99), 1);
    EXPECT_TRUE(DispatchedCalls().empty());
    // Sending the message directly shows the handler's own answer, which the count of dispatched
    // events cannot tell: 0 means that nothing consumed it.
    EXPECT_EQ(Send(ApplicationObject(), msgObjectEvent, 4, 99), 0);
    EXPECT_EQ(NewestFailureFrame(), nullptr);
}

TEST_F(DispatchedObjectEvents, TheFirstHookThatConsumesEndsTheSearch) {
    const auto application = reinterpret_cast<intptr_t>(ApplicationObject());
    AddHook(2);
    AddHook(1);
    AddHook(4);
    EXPECT_EQ(PostAndDispatch(0x10006, -5), 1);
    // Data 2 passes the event on and data 1 consumes it, so data 4 is missing here. 0x10006 has
    // been cut to 6, and -5 keeps its sign.
    EXPECT_EQ(DispatchedCalls(),
              (std::vector<DispatchedCall>{{application, 2, 6, -5}, {application, 1, 6, -5}}));
}

TEST_F(DispatchedObjectEvents, AHookThatRaisesConsumesNothingAndTheNextStillRuns) {
    const auto application = reinterpret_cast<intptr_t>(ApplicationObject());
    AddHook(3);
    AddHook(2);
    ::testing::internal::CaptureStderr();
    // The raised failure must not leave DispatchEvent: the event still counts as dispatched and
    // the loop goes on.
    EXPECT_EQ(PostAndDispatch(8, 9), 1);
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(DispatchedCalls(), (std::vector<DispatchedCall>{{application, 3, 8, 9}, {application, 2, 8, 9}}));
    // The failure is reported on stderr with its code, the 77 that DispatchedHook raised.
    EXPECT_NE(report.find("object-event hook failed (77)"), std::string::npos) << report;
    // No failure frame may stay behind, or a later failure would unwind to a frame that is gone.
    EXPECT_EQ(NewestFailureFrame(), nullptr);
}

}  // namespace
