// tests/core/libraries/message_hooks_test.cpp: registering message hooks, offering
// messages to them, their removal by the exit list, and the window handles
// a plug-in asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/exit_list.h"
#include "core/memory/failure.h"
#include "core/libraries/plugins.h"
#include "tests/core/objects/object_fixture.h"

namespace {

// Registers hooks for ranges of message numbers, offers them hand-made messages and checks which
// were called, in what order and with what result. The hooks append a HookCall to one shared list,
// and a test reads a message's path from that list after dispatching it. A hook's userData both
// identifies it in the list and steers it: it tells Record whether to consume and RaiseInHook
// which code to raise. The list and the registered hooks can outlive a single test, so the fixture
// empties the list beforehand and runs the exit list afterwards.
struct HookCall {
    intptr_t root;
    intptr_t userData;
    UINT message;
    // Lets a test compare the whole list of calls, order included, in one EXPECT_EQ.
    bool operator==(const HookCall&) const = default;
};

std::vector<HookCall>& Calls() {
    // A hook is a plain function with no access to the fixture, so the calls go into a static that
    // keeps its contents until it is cleared.
    static std::vector<HookCall> calls;
    return calls;
}

// userData 1 consumes every message it sees; others consume none.
uint8_t Record(intptr_t root, intptr_t userData, const HookMessageRecord* message) {
    Calls().push_back(HookCall{root, userData, message->message});
    return userData == 1 ? 1 : 0;
}

HookMessageRecord Message(UINT number) { return HookMessageRecord{nullptr, number, 0, 0}; }

class MessageHooks : public ObjectRuntime {
protected:
    void SetUp() override {
        ObjectRuntime::SetUp();
        Calls().clear();
        // Dispatching passes the root object to the hooks, and the tests compare it with the
        // recorded root, so one must exist before the first dispatch.
        SetRootObject(NewObject(kRootClassCode));
    }
    void TearDown() override {
        // Removes the hooks this test added; left in place, they would change the counts and
        // overlaps the next test sees.
        RunExitProcedures();
        SetRootObject(nullptr);
        ObjectRuntime::TearDown();
    }
};

TEST_F(MessageHooks, RegistrationRefusesEmptyRangesNoFilterAndExclusiveOverlaps) {
    struct Row {
        const char* name;
        uint16_t first;
        uint16_t last;
        uint8_t exclusive;
        uint8_t filter;
        bool accepted;
    };
    // Against a first hook: 0x200 to 0x20F, exclusive, frame window only.
    const Row rows[] = {
        {"last below first", 0x300, 0x2FF, 0, kHookFrameWindow, false},
        {"no filter", 0x300, 0x300, 0, 0, false},
        {"overlap with a common bit", 0x20F, 0x210, 0, kHookFrameWindow | kHookCardWindows, false},
        {"overlap, no common bit", 0x205, 0x205, 0, kHookCardWindows, true},
        {"right after the range", 0x210, 0x220, 1, kHookFrameWindow, true},
        {"exclusive over the one just added", 0x220, 0x220, 0, kHookFrameWindow, false},
    };
    // The rows run in order against this hook and those accepted before them. 0x20F to 0x210 fails
    // because it shares 0x20F and the frame bit; 0x205 passes because it has only the card bit.
    // The last row depends on the fifth, which has just claimed 0x220 exclusively.
    ASSERT_TRUE(AddMessageHook(Record, 0x200, 0x20F, 0, 1, kHookFrameWindow));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AddMessageHook(Record, row.first, row.last, 0, row.exclusive, row.filter), row.accepted);
    }
    // The first hook plus the two accepted rows; a refused registration leaves nothing behind.
    EXPECT_EQ(MessageHookCount(), 3);
}

// Plug-in code expects a raise not to come back into it: a hook runs under a
// frame of the host's, and one that raises has consumed nothing.
uint8_t RaiseInHook(intptr_t root, intptr_t userData, const HookMessageRecord* message) {
    Calls().push_back(HookCall{root, userData, message->message});
    // The userData serves as the failure code, so 33 shows up both in the recorded call and in the
    // report.
    RaiseFailure(static_cast<int16_t>(userData));
    Calls().push_back(HookCall{root, -1, message->message});  // never reached
    return 1;
}

TEST_F(MessageHooks, AHookThatRaisesIsReportedAndTheNextOneStillSeesTheMessage) {
    ASSERT_TRUE(AddMessageHook(RaiseInHook, 512, 512, 33, 0, kHookFrameWindow));
    ASSERT_TRUE(AddMessageHook(Record, 512, 512, 1, 0, kHookFrameWindow));
    const intptr_t root = reinterpret_cast<intptr_t>(RootObject());
    ::testing::internal::CaptureStderr();
    // No frame is pushed here, as in a window procedure called from outside
    // the main loop.
    ASSERT_EQ(NewestFailureFrame(), nullptr);
    // The true result comes from the second hook, whose userData of 1 consumes; the first raised
    // before it could answer.
    EXPECT_TRUE(DispatchMessageHooks(Message(512), kHookFrameWindow));
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(Calls(), (std::vector<HookCall>{{root, 33, 512}, {root, 1, 512}}));
    EXPECT_NE(report.find("message hook failed (33)"), std::string::npos) << report;
    // The frame put around the hook must be gone again after the raise, or a later raise would
    // land in a call that has already ended.
    EXPECT_EQ(NewestFailureFrame(), nullptr);
}

TEST_F(MessageHooks, NonExclusiveHooksOverTheSameRangeAreCalledInOrderUntilOneConsumes) {
    ASSERT_TRUE(AddMessageHook(Record, 512, 512, 2, 0, kHookFrameWindow | kHookCardWindows));
    ASSERT_TRUE(AddMessageHook(Record, 500, 520, 1, 0, kHookFrameWindow | kHookCardWindows));
    // Never called: for message 512 hook 2 declines and hook 1 consumes, which ends the search
    // before hook 3, although its range and filter match the second dispatch.
    ASSERT_TRUE(AddMessageHook(Record, 512, 512, 3, 0, kHookFrameWindow));
    const intptr_t root = reinterpret_cast<intptr_t>(RootObject());
    EXPECT_TRUE(DispatchMessageHooks(Message(512), kHookCardWindows));
    EXPECT_TRUE(DispatchMessageHooks(Message(512), kHookFrameWindow));
    EXPECT_EQ(Calls(), (std::vector<HookCall>{{root, 2, 512}, {root, 1, 512}, {root, 2, 512}, {root, 1, 512}}));
}

TEST_F(MessageHooks, AnExclusiveHookThatDoesNotConsumeEndsTheSearch) {
    ASSERT_TRUE(AddMessageHook(Record, 0x100, 0x101, 0, 1, kHookFrameWindow));
    ASSERT_TRUE(AddMessageHook(Record, 0x100, 0x101, 1, 0, kHookCardWindows));
    // Refused because 0x101 and the frame bit are both held by the exclusive hook. The card-only
    // hook before it shares no bit, and the next one starts just past the range at 0x102.
    ASSERT_TRUE(AddMessageHook(Record, 0x101, 0x140, 1, 0, kHookFrameWindow | kHookCardWindows) == false);
    ASSERT_TRUE(AddMessageHook(Record, 0x102, 0x140, 1, 0, kHookFrameWindow));
    EXPECT_FALSE(DispatchMessageHooks(Message(0x100), kHookFrameWindow));
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].userData, 0);
}

TEST_F(MessageHooks, MessagesOutsideEveryRangeOrFilterReachNoHook) {
    ASSERT_TRUE(AddMessageHook(Record, 0x200, 0x201, 1, 0, kHookCardWindows));
    ASSERT_TRUE(AddMessageHook(Record, 0x300, 0x301, 1, 0, kHookCardWindows));
    // One below the first range, then in the gap between the two, then one above the second; the
    // fourth message is in range but comes from the wrong window kind.
    EXPECT_FALSE(DispatchMessageHooks(Message(0x1FF), kHookCardWindows));
    EXPECT_FALSE(DispatchMessageHooks(Message(0x250), kHookCardWindows));
    EXPECT_FALSE(DispatchMessageHooks(Message(0x302), kHookCardWindows));
    EXPECT_FALSE(DispatchMessageHooks(Message(0x200), kHookFrameWindow));
    EXPECT_TRUE(Calls().empty());
    // Shows that the hooks were live all along, so the misses above come from the range and filter
    // checks.
    EXPECT_TRUE(DispatchMessageHooks(Message(0x301), kHookCardWindows));
}

TEST_F(MessageHooks, TheFirstHookRegistersTheirRemovalInTheExitList) {
    const int16_t before = ExitProcedureCount();
    ASSERT_TRUE(AddMessageHook(Record, 1, 2, 1, 0, kHookFrameWindow));
    ASSERT_TRUE(AddMessageHook(Record, 3, 4, 1, 0, kHookFrameWindow));
    // Two hooks add one exit procedure between them, since a single run removes them all.
    EXPECT_EQ(ExitProcedureCount(), before + 1);
    RunExitProcedures();
    EXPECT_EQ(MessageHookCount(), 0);
    EXPECT_FALSE(DispatchMessageHooks(Message(1), kHookFrameWindow));
    EXPECT_TRUE(Calls().empty());
}

TEST_F(MessageHooks, PlugInsReachTheHooksAndTheWindowHandlesThroughTheHostTable) {
    using AddSlot = intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t);
    using HandlesSlot = intptr_t (*)(intptr_t);
    HostInterfaceTable* host = HostInterfaceOf(reinterpret_cast<intptr_t>(RootObject()));
    ASSERT_EQ(host, GetHostInterface());
    auto add = HostService<AddSlot>(host, kHostAddMessageHook);
    EXPECT_EQ(add(reinterpret_cast<intptr_t>(Record), 7, 7, 1, 0, kHookFrameWindow), 1);
    // The table passes everything as intptr_t, so a refusal arrives as 0; here the last message,
    // 6, lies below the first, 7.
    EXPECT_EQ(add(reinterpret_cast<intptr_t>(Record), 7, 6, 1, 0, kHookFrameWindow), 0);
    EXPECT_TRUE(DispatchMessageHooks(Message(7), kHookFrameWindow));

    // No port, no frame window, no card window and no program entry yet.
    WindowHandlesRecord handles{};
    // A non-null start value, so that the null expected below proves the call wrote the field.
    handles.instance = reinterpret_cast<HINSTANCE>(intptr_t{1});
    HostService<HandlesSlot>(host, kHostGetWindowHandles)(reinterpret_cast<intptr_t>(&handles));
    EXPECT_EQ(handles.cardWindow, nullptr);
    EXPECT_EQ(handles.instance, nullptr);
}

}  // namespace
