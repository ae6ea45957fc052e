// tests/core/objects/highlight_owner_test.cpp: owners, their phases and blinking.
#include <gtest/gtest.h>

#include "core/objects/highlight_owner.h"
#include "object_fixture.h"

namespace {

// Checks which object owns the highlight and which phase messages owners receive as ownership
// starts, settles, blinks, passes on and ends. The fixture makes two fields whose kActivate
// handler logs each call, and tests compare the logged receiver and phase pairs with the expected
// order. SetHighlightOwner starts an ownership, and later calls act on the owner and selector it
// recorded. Tests clear the log between steps so that only the messages of interest are compared.
constexpr Selector kActivate = 0x12345678;
constexpr Selector kOtherActivate = 0x12345679;

// The class FLDS has a handler for kActivate only, so phases sent under kOtherActivate leave no
// trace in the log.
class HighlightOwner : public ObjectRuntime {
protected:
    void SetUp() override {
        // The base runtime must be up before the highlight state is set up and before classes and
        // objects can be made.
        ObjectRuntime::SetUp();
        ASSERT_EQ(InitHighlightOwner(), kNoError);
        ClassRecord* field = MakeClass("FLDS", "OBJC");
        AddMethod(field, kActivate, LogMessage);
        first = MakeField(1);
        second = MakeField(2);
        MessageLog().clear();
    }

    // Gives the field a part identity of kind, ID and object number. Both fields share ID 3000 and
    // differ only in their number, so ownership has to compare the number as well.
    static ObjectHandle MakeField(int16_t objectNumber) {
        ObjectHandle field = NewObject(FourCharCode("FLDS"));
        RootHeader* header = HeaderOf(field);
        header->kind = kPartKindCardObject;
        header->id = 3000;
        header->objectNumber = objectNumber;
        return field;
    }

    // The phases each receiver heard, in order.
    static std::vector<std::pair<void*, intptr_t>> Phases() {
        std::vector<std::pair<void*, intptr_t>> phases;
        // The first message argument carries the phase.
        for (const LoggedMessage& message : MessageLog()) phases.push_back({message.receiver, message.a1});
        return phases;
    }

    ObjectHandle first = nullptr;
    ObjectHandle second = nullptr;
};

using Phase = std::pair<void*, intptr_t>;

}  // namespace

// With no owner, null itself counts as the owner; once an object owns the highlight, null no
// longer does. On a handover the old owner is told to stop before the new one is told to begin.
TEST_F(HighlightOwner, ANewOwnerTakesOverFromTheOldOne) {
    EXPECT_TRUE(IsHighlightOwner(nullptr));
    SetHighlightOwner(first, kActivate);
    EXPECT_EQ(GetHighlightOwner(), first);
    EXPECT_TRUE(IsHighlightOwner(first));
    EXPECT_FALSE(IsHighlightOwner(second));
    EXPECT_FALSE(IsHighlightOwner(nullptr));
    SetHighlightOwner(second, kActivate);
    EXPECT_EQ(Phases(), (std::vector<Phase>{{first, kHighlightBecomeOwner},
                                            {first, kHighlightStopOwning},
                                            {second, kHighlightBecomeOwner}}));
    EXPECT_EQ(GetHighlightOwner(), second);
    // Every call carries the one shared state handle.
    EXPECT_NE(MessageLog()[0].a2, 0);
    EXPECT_EQ(MessageLog()[0].a2, MessageLog()[2].a2);
}

// Settling matters here: activating the same object again with the same selector then sends a
// single phase 4 message, with no stop and restart.
TEST_F(HighlightOwner, ASettledOwnerActivatedAgainHearsOnlyPhaseFour) {
    SetHighlightOwner(first, kActivate);
    SettleHighlightOwner();
    MessageLog().clear();
    SetHighlightOwner(first, kActivate);
    EXPECT_EQ(Phases(), (std::vector<Phase>{{first, kHighlightActivatedAgain}}));
    // Another selector is a new activation.
    MessageLog().clear();
    // The stop message goes out under the old selector, so it is logged. The new activation uses
    // kOtherActivate, which the field does not handle, so no second entry appears.
    SetHighlightOwner(first, kOtherActivate);
    EXPECT_EQ(Phases(), (std::vector<Phase>{{first, kHighlightStopOwning}}));
}

// The result tells the state after the blink: 1 when shown, 0 when hidden. Without an owner it
// stays 0.
TEST_F(HighlightOwner, BlinkingAlternatesShowAndHide) {
    EXPECT_EQ(BlinkHighlight(), 0);
    SetHighlightOwner(first, kActivate);
    MessageLog().clear();
    EXPECT_EQ(BlinkHighlight(), 1);
    EXPECT_EQ(BlinkHighlight(), 0);
    EXPECT_EQ(BlinkHighlight(), 1);
    EXPECT_EQ(Phases(), (std::vector<Phase>{{first, kHighlightBlinkShow},
                                            {first, kHighlightBlinkHide},
                                            {first, kHighlightBlinkShow}}));
}

TEST_F(HighlightOwner, ClearingEndsTheOwnershipAndADisposedOwnerStopsResolving) {
    SetHighlightOwner(first, kActivate);
    ClearHighlightOwner();
    EXPECT_EQ(GetHighlightOwner(), nullptr);
    EXPECT_TRUE(IsHighlightOwner(nullptr));
    EXPECT_EQ(Phases().back(), (Phase{first, kHighlightStopOwning}));

    SetHighlightOwner(second, kActivate);
    Send(second, msgDispose);
    MessageLog().clear();
    EXPECT_EQ(GetHighlightOwner(), nullptr);
    EXPECT_EQ(BlinkHighlight(), 0);
    SetHighlightOwner(first, kActivate);
    // No stop message is sent to the disposed owner; the new owner simply begins.
    EXPECT_EQ(Phases(), (std::vector<Phase>{{first, kHighlightBecomeOwner}}));
}

// The owner's header ID is compared with the card's: 4000 does not match the field's 3000 and
// changes nothing, while 3000 ends the ownership. Plain root objects can play the cards because
// only their ID is set here.
TEST_F(HighlightOwner, LeavingTheOwnersCardClearsIt) {
    SetHighlightOwner(first, kActivate);
    ObjectHandle otherCard = NewObject(kRootClassCode);
    HeaderOf(otherCard)->id = 4000;
    ClearHighlightOwnerOf(otherCard);
    EXPECT_EQ(GetHighlightOwner(), first);
    ObjectHandle card = NewObject(kRootClassCode);
    HeaderOf(card)->id = 3000;
    ClearHighlightOwnerOf(card);
    EXPECT_EQ(GetHighlightOwner(), nullptr);
}

// Text views and paint layers have no part identity: their headers are all
// zero, so only the owner itself may count as it.
TEST_F(HighlightOwner, AnObjectWithoutIdentityOwnsOnlyItself) {
    // Both views keep their zeroed headers, so comparing identity fields alone would take one for
    // the other.
    ObjectHandle view = NewObject(FourCharCode("FLDS"));
    ObjectHandle otherView = NewObject(FourCharCode("FLDS"));
    ASSERT_EQ(HeaderOf(view)->kind, 0);
    SetHighlightOwner(view, kActivate);
    EXPECT_TRUE(IsHighlightOwner(view));
    EXPECT_FALSE(IsHighlightOwner(otherView));
    SettleHighlightOwner();
    MessageLog().clear();
    // The other view's activation is a new owner, not the first's again.
    SetHighlightOwner(otherView, kActivate);
    EXPECT_EQ(Phases(), (std::vector<Phase>{{view, kHighlightStopOwning}, {otherView, kHighlightBecomeOwner}}));
    EXPECT_FALSE(IsHighlightOwner(view));
    Send(view, msgDispose);
    Send(otherView, msgDispose);
}
