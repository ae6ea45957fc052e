// tests/shell/events/idle_chain_test.cpp: a null event's idle time along the key and
// menu chain of the current target.
#include "tests/shell/views/views_fixture.h"

namespace {

// Runs one null event over short chains of handler objects and checks which of them were sent
// msgIdle. The fixture registers a recorder class and makes the stack's event target service
// answer with Target(). A test builds its chain from the last handler to the first, puts the first
// in Target(), calls DispatchIdle and compares Idled(), the receivers in order of arrival, with
// what it expects.
constexpr uint32_t kIdleRecorderClassCode = FourCharCode("IDLR");

ObjectHandle& Target() {
    static ObjectHandle target = nullptr;
    return target;
}

ObjectHandle TargetForTest() { return Target(); }

class IdleChain : public ViewRuntime {
protected:
    void SetUp() override {
        ViewRuntime::SetUp();
        ClassRecord* recorder = CreateClass(kIdleRecorderClassCode, kEventHandlerClassCode, sizeof(ClassRecord), 4,
                                            sizeof(EventHandlerObject));
        ASSERT_NE(recorder, nullptr);
        AddMethod(recorder, msgIdle, RecordNotice);
        StackServices services;
        services.getEventTarget = TargetForTest;
        InstallStackServices(services);
    }
    void TearDown() override {
        // The target is a function-local static and outlives the test, so it is cleared here;
        // otherwise the next test would start with an object of this one.
        Target() = nullptr;
        ViewRuntime::TearDown();
    }
    ObjectHandle Handler(int16_t wantsIdle, ObjectHandle next) {
        ObjectHandle handler = NewObject(kIdleRecorderClassCode);
        Send(handler, msgSetWantsIdle, wantsIdle);
        Send(handler, msgSetNextHandler, next);
        return handler;
    }
    std::vector<ObjectHandle> Idled() {
        std::vector<ObjectHandle> idled;
        for (const Notice& notice : Notices()) {
            if (notice.selector == msgIdle) idled.push_back(notice.receiver);
        }
        return idled;
    }
};

TEST_F(IdleChain, OnlyHandlersThatAskForIdleTimeGetItAlongTheWholeChain) {
    ObjectHandle last = Handler(1, nullptr);
    // A flag of 0 skips only this handler: its link is still followed, so last gets its idle time.
    // Both 1 and 2 count as asking.
    ObjectHandle quiet = Handler(0, last);
    ObjectHandle first = Handler(2, quiet);
    Target() = first;
    DispatchIdle();
    EXPECT_EQ(Idled(), (std::vector<ObjectHandle>{first, last}));
}

TEST_F(IdleChain, TheWalkStopsAfterAnIdleHandlerWhoseNextIsNoEventHandler) {
    // The stranger is a root object: a link past it cannot be trusted.
    ObjectHandle stranger = NewObject(kRootClassCode);
    ObjectHandle first = Handler(1, stranger);
    Target() = first;
    DispatchIdle();
    EXPECT_EQ(Idled(), (std::vector<ObjectHandle>{first}));
}

}  // namespace
