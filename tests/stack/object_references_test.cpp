// References to parts, found again after the part was disposed, and the
// parents of parts.
#include <gtest/gtest.h>

#include "tests/stack/open_parts_fixture.h"

namespace {

using ObjectReferences = OpenPartsTest;

TEST_F(ObjectReferences, ADisposedCardIsReadAgainWithTheSameIdentity) {
    ObjectHandle card = FindCard(Number(go_), 2003);
    ObjectRef ref{};
    MakeObjectRef(card, ref);
    EXPECT_EQ(ResolveObjectRef(ref), card);
    // The handle kept in the reference is dead from here on, so the card can be found again only
    // by the identity recorded beside it.
    Send(card, msgDispose);
    ASSERT_FALSE(IsLiveObject(card));
    ObjectHandle again = ResolveObjectRef(ref);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(IsKindOf(again, kCardClassCode));
    EXPECT_EQ(HeaderOf(again)->id, 2003);
    EXPECT_EQ(HeaderOf(again)->stackNumber, Number(go_));
    EXPECT_EQ(HeaderOf(again)->kind, kPartKindCard);
    EXPECT_EQ(CardOf(again)->number, 3);
    // Resolving also puts the new handle into the reference, in place of the dead one.
    EXPECT_EQ(ref.cachedObject, again);
    ObjectRef fresh{};
    MakeObjectRef(again, fresh);
    EXPECT_TRUE(ObjectRefEquals(ref, fresh));
}

TEST_F(ObjectReferences, ABackgroundObjectResolvesThroughItsCard) {
    ObjectHandle card = FindCard(Number(go_), 2002);
    // Button 1 belongs to background 1001 but is asked for through card 2002, and the reference
    // records that card's ID, not the background's.
    auto button = reinterpret_cast<ObjectHandle>(Send(card, msgGetPartByID, 0, 1));
    ASSERT_NE(button, nullptr);
    ObjectRef ref{};
    MakeObjectRef(button, ref);
    EXPECT_EQ(ref.kind, kPartKindCardObject);
    EXPECT_EQ(ref.objectNumber, 1);
    EXPECT_EQ(ref.id, 2002);
    // A stale cached object makes the reference look the part up again.
    Send(card, msgDispose);
    // The stack is a live object but not the button, so a check for a live handle alone would
    // return the wrong part.
    ref.cachedObject = go_;
    ObjectHandle found = ResolveObjectRef(ref);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(HeaderOf(found)->objectNumber, 1);
    EXPECT_EQ(HeaderOf(found)->kind, kPartKindCardObject);
    ObjectHandle reread = FindCard(Number(go_), 2002);
    // The parent is the card read anew, not the background the button lies on.
    EXPECT_EQ(GetParentPart(found), reread);
    EXPECT_EQ(found, reinterpret_cast<ObjectHandle>(Send(reread, msgGetPartByID, 0, 1)));
}

TEST_F(ObjectReferences, ANullReferenceEqualsOnlyANullOne) {
    ObjectRef none{}, other{}, card{};
    MakeObjectRef(nullptr, none);
    MakeObjectRef(nullptr, other);
    MakeObjectRef(FindCard(Number(go_), 2001), card);
    EXPECT_EQ(none.kind, kPartKindNone);
    EXPECT_EQ(ResolveObjectRef(none), nullptr);
    EXPECT_TRUE(ObjectRefEquals(none, other));
    // Both orders are compared, since a null reference must differ from a real one on either side.
    EXPECT_FALSE(ObjectRefEquals(none, card));
    EXPECT_FALSE(ObjectRefEquals(card, none));
    EXPECT_TRUE(ObjectRefEquals(card, card));
    ObjectRef second{};
    MakeObjectRef(FindCard(Number(go_), 2002), second);
    EXPECT_FALSE(ObjectRefEquals(card, second));
}

TEST_F(ObjectReferences, ParentsRunObjectCardBackgroundStackNone) {
    ObjectHandle card = FindCard(Number(go_), 2004);
    ObjectHandle button = reinterpret_cast<ObjectHandle>(Send(FindCard(Number(go_), 2001), msgGetPartByID, 0, 1));
    ASSERT_NE(button, nullptr);
    // The button is described under background 1001, yet its parent is the card it was asked for
    // through. The chain ends at the stack, which has no parent.
    EXPECT_EQ(GetParentPart(button), FindCard(Number(go_), 2001));
    EXPECT_EQ(GetParentPart(card), FindBackground(Number(go_), 1002));
    EXPECT_EQ(GetParentPart(FindBackground(Number(go_), 1002)), go_);
    EXPECT_EQ(GetParentPart(go_), nullptr);
    EXPECT_EQ(GetParentPart(nullptr), nullptr);
}

}  // namespace
