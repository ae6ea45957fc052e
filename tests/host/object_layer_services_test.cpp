// tests/host/object_layer_services_test.cpp: OBUT's selection holder
// telling text objects as the event target's selection passes between them.
#include <gtest/gtest.h>

#include <vector>

#include "core/libraries/host_services.h"
#include "core/services/stack_services.h"
#include "host/host_services.h"
#include "tests/core/objects/object_fixture.h"

namespace {

using Unit = intptr_t;
using Call0 = Unit (*)();

constexpr uint32_t kTargetClass = FourCharCode("TGT ");
constexpr uint32_t kTextClass = FourCharCode("TXT ");

// The test steers the selection through these two: the installed service answers the first, and
// the event target's own method answers the second.
ObjectHandle gEventTarget = nullptr;
ObjectHandle gDeleteTarget = nullptr;

QRV_METHOD(AnswerDeleteTarget) { return reinterpret_cast<intptr_t>(gDeleteTarget); }

class HostSelectionHolder : public ObjectRuntime {
protected:
    void SetUp() override {
        ObjectRuntime::SetUp();
        ClassRecord* target = CreateClass(kTargetClass, kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ClassRecord* text = CreateClass(kTextClass, kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(target, nullptr);
        ASSERT_NE(text, nullptr);
        AddMethod(target, msgGetDeleteTarget, AnswerDeleteTarget);
        // Text objects only log the message, so the test can read who was told what from the
        // message log.
        AddMethod(text, msgActivateText, LogMessage);
        gEventTarget = NewObject(kTargetClass);
        gDeleteTarget = nullptr;
        // The lambda reads the global at each call, so a test can change the event target later
        // without installing the services again.
        InstallStackServices(StackServices{.getEventTarget = [] { return gEventTarget; }});
        InstallHostLayerServices();
        BuildHostInterface();
    }
    // Goes through the suite entry found in the host table, the way a plug-in would reach it, and
    // not through a direct call.
    static void Track() {
        SuiteService<Call0>(HostSuite(GetHostInterface(), kHostObutSuite), kObutTrackSelectionHolder)();
    }
    // The (object, argument) pairs of the msgActivateText messages since the last call.
    static std::vector<std::pair<void*, intptr_t>> Told() {
        std::vector<std::pair<void*, intptr_t>> told;
        for (const LoggedMessage& message : MessageLog()) {
            if (message.selector == msgActivateText) told.emplace_back(message.receiver, message.a1);
        }
        MessageLog().clear();
        return told;
    }
    using Told_t = std::vector<std::pair<void*, intptr_t>>;
};

TEST_F(HostSelectionHolder, TheOldHolderIsToldItLostTheSelectionAndTheNewOneThatItHasIt) {
    ObjectHandle first = NewObject(kTextClass);
    ObjectHandle second = NewObject(kTextClass);
    gDeleteTarget = first;
    Track();
    // There was no holder before, so only the new one is told, with argument 1.
    EXPECT_EQ(Told(), (Told_t{{first, 1}}));
    Track();
    EXPECT_EQ(Told(), Told_t{}) << "no change, nothing told";
    gDeleteTarget = second;
    Track();
    // The order matters: the old holder hears 0 before the new one hears 1, so the two do not both
    // count as holder at once.
    EXPECT_EQ(Told(), (Told_t{{first, 0}, {second, 1}}));
    gDeleteTarget = nullptr;
    Track();
    EXPECT_EQ(Told(), (Told_t{{second, 0}}));
    // The holder was already given up in the step before, so losing the event target as well
    // changes nothing.
    gEventTarget = nullptr;
    Track();
    EXPECT_EQ(Told(), Told_t{}) << "no event target: no holder, as before";
}

}  // namespace
