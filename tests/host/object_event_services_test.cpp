// tests/host/object_event_services_test.cpp: object events a plug-in posts
// through the host table, queued for the application object, and the hooks
// that receive them back front to back.
#include <gtest/gtest.h>

#include <vector>

#include "core/host_services.h"
#include "host/host_services.h"
#include "shell/events.h"
#include "tests/script/script_fixture.h"

namespace {

using Unit = intptr_t;
using Call2 = Unit (*)(Unit, Unit);

struct HookCall {
    intptr_t data;
    intptr_t first;
    intptr_t second;
    bool operator==(const HookCall&) const = default;
};
std::vector<HookCall>& HookCalls() {
    static std::vector<HookCall> calls;
    return calls;
}
// Consumes the event when its data is odd; the high bits of the answer do
// not count.
intptr_t Hook(intptr_t, intptr_t data, intptr_t first, intptr_t second) {
    HookCalls().push_back({data, first, second});
    return (data & 1) != 0 ? 1 : 0x100;
}

class HostObjectEvents : public ScriptContext {
protected:
    void SetUp() override {
        ScriptContext::SetUp();
        ASSERT_TRUE(InitEventQueue());
        InstallHostLayerServices();
        BuildHostInterface();
        HookCalls().clear();
    }
    void TearDown() override {
        DisposeEventQueue();
        ScriptContext::TearDown();
    }
    static Unit AddHook(intptr_t data) {
        return reinterpret_cast<Call2>(GetHostInterface()->slots[HostSlotIndex(kHostAddObjectEventHook)])(
            reinterpret_cast<Unit>(&Hook), data);
    }
    static void Post(Unit first, Unit second) {
        reinterpret_cast<Call2>(GetHostInterface()->slots[HostSlotIndex(kHostPostObjectEvent)])(first, second);
    }
};

TEST_F(HostObjectEvents, APostedEventIsQueuedForTheApplicationObjectWithItsTwoValues) {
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
    int taken = 0;
    while (TakeFirstEvent(event)) ++taken;
    EXPECT_EQ(taken, kEventQueueLimit);
    EXPECT_EQ(event.objectMessage.valueA, kEventQueueLimit - 1);
}

TEST_F(HostObjectEvents, HooksAreOfferedTheEventFrontToBackUntilOneConsumesIt) {
    EXPECT_FALSE(RunObjectEventHooks(0, 1, 2)) << "no hook, nothing consumes it";
    EXPECT_EQ(AddHook(2), 0);
    EXPECT_EQ(AddHook(5), 1);
    EXPECT_EQ(AddHook(9), 2);
    EXPECT_TRUE(RunObjectEventHooks(0, 7, -1));
    EXPECT_EQ(HookCalls(), (std::vector<HookCall>{{2, 7, -1}, {5, 7, -1}}));
}

}  // namespace
