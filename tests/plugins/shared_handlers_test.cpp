// tests/plugins/shared_handlers_test.cpp: the handlers several plug-in
// libraries share, on a class of the test's under a stand-in 'COBJ' that
// records what reaches it, and the host's idle-object and visual-effect slots.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/libraries/host_services.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "host/host_services.h"
#include "plugins/common/plugin_support.h"
#include "shell/events/events.h"
#include "shell/events/events_internal.h"

namespace {

struct Reached {
    Selector selector;
    intptr_t a1;
    intptr_t a2;
};
// A function-local static outlives the single test, so entries left by one test would still be
// there in the next; SetUp empties the list for that reason.
std::vector<Reached>& CardObjectCalls() {
    static std::vector<Reached> calls;
    return calls;
}
intptr_t gVisible = 1;
uint8_t gReference[256];

QRV_METHOD(StandInCardObject) {
    CardObjectCalls().push_back(Reached{selector, a1, a2});
    // The count already includes the call being answered, so the first call after a clear answers
    // 41. A test that gets 41 knows that the answer came from here and that it was the first call.
    return 40 + static_cast<intptr_t>(CardObjectCalls().size());
}
QRV_METHOD(AnswerVisible) { return gVisible; }
QRV_METHOD(AnswerReferenceText) {
    // The reference is a length byte followed by its text, so length + 1 bytes are copied: 13 for
    // a text of 12. For another a1 the caller's buffer stays untouched.
    if (a1 == 1) std::memcpy(reinterpret_cast<uint8_t*>(a2), gReference, gReference[0] + 1u);
    return 0;
}

class SharedHandlers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(InitMemoryServices(), kNoError);
        InitObjectRuntime();
        InstallHostLayerServices();
        BuildHostInterface();
        ASSERT_NE(CreateRootClass(), nullptr);
        ClassRecord* cardObject =
            CreateClass(FourCharCode("COBJ"), kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        ASSERT_NE(cardObject, nullptr);
        AddMethod(cardObject, msgCommitChanges, StandInCardObject);
        AddMethod(cardObject, msgContainsPoint, StandInCardObject);
        ClassRecord* plugin =
            CreateClass(FourCharCode("TPLG"), FourCharCode("COBJ"), sizeof(ClassRecord), 8, sizeof(RootHeader));
        ASSERT_NE(plugin, nullptr);
        // TPLG carries the shared handlers under test, while AnswerVisible and AnswerReferenceText
        // supply the facts those handlers ask the object for. COBJ, its superclass, records
        // whatever they pass on.
        AddMethod(plugin, msgCommitChanges, PassCommitToCardObject);
        AddMethod(plugin, msgContainsPoint, ContainsPointWhenVisible);
        AddMethod(plugin, msgGetVisible, AnswerVisible);
        AddMethod(plugin, msgGetReferenceText, AnswerReferenceText);
        AddMethod(plugin, msgGetChunkOwnerText, GetChunkOwnerText);
        AddMethod(plugin, msgIsSearchable, AnswerSearchable);
        object = NewObject(FourCharCode("TPLG"));
        ASSERT_NE(object, nullptr);
        // Cleared after NewObject, so that nothing recorded while the object was made shifts the
        // expected 41.
        CardObjectCalls().clear();
        gVisible = 1;
    }
    void TearDown() override {
        // Done before the dispose, so that a test that stops early does not leave an idle slot
        // naming a disposed object.
        ForgetIdleObjects();
        Send(object, msgDispose);
    }
    ObjectHandle object = nullptr;
};

TEST_F(SharedHandlers, TheCommitGoesToTheCardObjectClassUnchanged) {
    EXPECT_EQ(Send(object, msgCommitChanges, -1, 5), 41);
    ASSERT_EQ(CardObjectCalls().size(), 1u);
    EXPECT_EQ(CardObjectCalls()[0].selector, msgCommitChanges);
    EXPECT_EQ(CardObjectCalls()[0].a1, -1);
    EXPECT_EQ(CardObjectCalls()[0].a2, 5);
}

TEST_F(SharedHandlers, AHiddenPartContainsNoPointAndAShownOneAsksTheCardObjectClass) {
    CoordPoint point{3, 4};
    gVisible = 0;
    EXPECT_EQ(Send(object, msgContainsPoint, reinterpret_cast<intptr_t>(&point)), 0);
    EXPECT_TRUE(CardObjectCalls().empty());
    gVisible = 1;
    EXPECT_EQ(Send(object, msgContainsPoint, reinterpret_cast<intptr_t>(&point)), 41);
    ASSERT_EQ(CardObjectCalls().size(), 1u);
    // The address itself is compared, so the handler has to pass the caller's pointer on and not a
    // copy of the point.
    EXPECT_EQ(CardObjectCalls()[0].a1, reinterpret_cast<intptr_t>(&point));
}

TEST_F(SharedHandlers, TheChunkOwnerTextIsTheLongReferenceUpToTheMaximum) {
    // The literal is split because the "ca" of "card" would otherwise be read as more hex digits
    // of the escape.
    const char reference[] =
        "\x0C"
        "card field 1";
    std::memcpy(gReference, reference, sizeof reference);
    uint8_t out[256] = {0xFF};
    EXPECT_EQ(Send(object, msgGetChunkOwnerText, 12, reinterpret_cast<intptr_t>(out)), 1);
    EXPECT_EQ(std::memcmp(out, reference, 13), 0);
    // The 0xFF shows that the zero length checked below was written by the handler: a maximum of
    // 11 is one short of the 12 characters, and the refusal leaves an empty string.
    out[0] = 0xFF;
    EXPECT_EQ(Send(object, msgGetChunkOwnerText, 11, reinterpret_cast<intptr_t>(out)), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(Send(object, msgIsSearchable), 1);
    EXPECT_EQ(AnswerZero(object, msgContainsPoint, 1, 2, 3, 4, 5, 6, 7, 8), 0);
}

TEST_F(SharedHandlers, IdleObjectSlotsRegisterOnceAndUnregister) {
    const auto unit = reinterpret_cast<intptr_t>(object);
    PluginCall(unit, kHostAddIdleObject, unit);
    // The second add must not take a second slot, or the single remove below would leave the
    // object registered.
    PluginCall(unit, kHostAddIdleObject, unit);
    EXPECT_TRUE(IsIdleObject(object));
    PluginCall(unit, kHostRemoveIdleObject, unit);
    EXPECT_FALSE(IsIdleObject(object));
    EXPECT_FALSE(HasIdleObjects());
}

}  // namespace
