// tests/card_scripts/deferred_go_scripts_test.cpp: while a go waits for the
// closing dialog card, the application keeps its full-screen mode.
#include <gtest/gtest.h>

#include "core/selectors.h"
#include "script/properties/application_object.h"
#include "stack/navigation.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

class DeferredGoScripts : public CardScripts {
protected:
    void TearDown() override {
        TakeDeferredGo();
        SetDialogCounts(0, 0);
        CardScripts::TearDown();
    }
};

TEST_F(DeferredGoScripts, AGoWhileTheOnlyDialogCardClosesWaitsAndHoldsTheFullScreenMode) {
    ApplicationObjectFields* fields = ApplicationFieldsOf(ApplicationObject());
    ASSERT_EQ(fields->fullScreen, 0);
    SetDialogCounts(1, 0);
    EXPECT_EQ(Run("go to card 2"), "");
    EXPECT_TRUE(IsGoDeferredPending());
    EXPECT_EQ(CardId(), 2001) << "the go waits";
    Send(ApplicationObject(), msgSetAppFullScreen, 1);
    EXPECT_EQ(fields->fullScreen, 0);
    // Once the go is taken, the mode changes again.
    ObjectHandle waiting = TakeDeferredGo();
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(HeaderOf(waiting)->id, 2002);
    EXPECT_FALSE(IsGoDeferredPending());
    SetDialogCounts(0, 0);
    Send(ApplicationObject(), msgSetAppFullScreen, 1);
    EXPECT_EQ(fields->fullScreen, 1);
}

}  // namespace
