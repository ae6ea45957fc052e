// tests/core/objects/part_protection_test.cpp: protection levels of stack parts and
// the delete and modify tests, over stand-in parts.
#include <gtest/gtest.h>

#include <map>

#include "core/services/stack_services.h"
#include "object_fixture.h"

namespace {

// A stand-in part: its flags live after the root header.
struct PartObject {
    RootHeader root;
    int32_t cantModify;
    int32_t cantDelete;
};

// Goes through the handle's data pointer on each call. It takes void* so that it serves both the
// method bodies, which get a bare receiver, and the tests, which pass an ObjectHandle.
PartObject* Part(void* receiver) { return static_cast<PartObject*>(static_cast<ObjectHandle>(receiver)->data); }
QRV_METHOD(GetCantModify) { return Part(receiver)->cantModify; }
QRV_METHOD(GetCantDelete) { return Part(receiver)->cantDelete; }

// Child to parent. A part without an entry, such as the stack, has a null parent.
std::map<ObjectHandle, ObjectHandle> gParents;
// Read with operator[], so a background that was never entered counts 0 cards.
std::map<ObjectHandle, int32_t> gCardCounts;
ObjectHandle gReadOnlyStack = nullptr;
intptr_t gUserModify = 0;
QRV_METHOD(AnswerUserModify) { return gUserModify; }

class PartProtection : public ObjectRuntime {
protected:
    // The base SetUp comes first because CreateClass needs the class table and the root class. The
    // globals outlive each fixture object, so handles left by an earlier test are dropped before
    // new ones are made.
    void SetUp() override {
        ObjectRuntime::SetUp();
        gParents.clear();
        gCardCounts.clear();
        gReadOnlyStack = nullptr;
        gUserModify = 0;
        for (const char* code : {"STAK", "BKGD", "CRDH", "COBJ"}) {
            uint32_t classCode = 0;
            // Packs the first character into the highest byte: "STAK" becomes 0x5354414B. The
            // result must equal FourCharCode("STAK"), which NewObject uses below. The cast to
            // uint8_t keeps a negative char from spreading its sign bits over the code.
            for (int i = 0; i < 4; ++i) classCode = (classCode << 8) | static_cast<uint8_t>(code[i]);
            // The instance size must be that of PartObject, or the two flags that Part() reaches
            // would lie outside the object's block.
            ClassRecord* record = CreateClass(classCode, kRootClassCode, sizeof(ClassRecord), 4, sizeof(PartObject));
            AddMethod(record, msgGetCantModify, GetCantModify);
            AddMethod(record, msgGetCantDelete, GetCantDelete);
        }
        // Made after the loop because its superclass COBJ is created there. It adds no methods of
        // its own, so both flags are answered through COBJ.
        CreateClass(FourCharCode("+DEF"), FourCharCode("COBJ"), sizeof(ClassRecord), 0, sizeof(PartObject));
        AddMethod(MakeClass("Appl", "OBJC"), msgGetUserModify, AnswerUserModify);
        SetApplicationObject(NewObject(FourCharCode("Appl")));
        // The lambdas capture nothing and read the globals when called, so a test can change a
        // parent, a card count or the read-only stack without installing the services again.
        InstallStackServices(StackServices{
            .getParentPart = [](ObjectHandle part) { return gParents.count(part) ? gParents[part] : nullptr; },
            .isStackReadOnly = [](ObjectHandle stack) { return stack == gReadOnlyStack; },
            .backgroundCardCount = [](ObjectHandle background) { return gCardCounts[background]; },
        });
        stack = NewObject(FourCharCode("STAK"));
        background = NewObject(FourCharCode("BKGD"));
        card = NewObject(FourCharCode("CRDH"));
        cardButton = NewObject(FourCharCode("COBJ"));
        backgroundButton = NewObject(FourCharCode("COBJ"));
        defaultButton = NewObject(FourCharCode("+DEF"));
        gParents[background] = stack;
        gParents[card] = background;
        // All three buttons have the card as parent, the background button too. Only the sign of
        // the object number set below tells them apart: negative for card parts, positive for the
        // background part.
        for (ObjectHandle part : {cardButton, backgroundButton, defaultButton}) gParents[part] = card;
        HeaderOf(cardButton)->objectNumber = -1;
        HeaderOf(backgroundButton)->objectNumber = 1;
        HeaderOf(defaultButton)->objectNumber = -2;
        // Two cards, so that the card is not the last of its background until a test lowers the
        // count.
        gCardCounts[background] = 2;
    }
    void TearDown() override {
        // Replaces the lambdas that read this fixture's globals with fixed answers, so that no
        // later test is answered from handles whose memory is gone.
        InstallStackServices(StackServices{.getParentPart = [](ObjectHandle) { return static_cast<ObjectHandle>(nullptr); },
                                           .isStackReadOnly = [](ObjectHandle) { return false; },
                                           .backgroundCardCount = [](ObjectHandle) { return 0; }});
        ObjectRuntime::TearDown();
    }

    ObjectHandle stack = nullptr, background = nullptr, card = nullptr;
    ObjectHandle cardButton = nullptr, backgroundButton = nullptr, defaultButton = nullptr;
};

}  // namespace

TEST_F(PartProtection, LevelsComeFromTheStackBackgroundAndCard) {
    struct Row {
        const char* setting;
        bool readOnly;
        int32_t stackLocked, backgroundLocked, cardLocked;
        int16_t stackLevel, backgroundLevel, cardLevel, cardButtonLevel, backgroundButtonLevel, defaultLevel;
    };
    // A read-only stack outranks every lock: 5 for stack, background and card, 3 for buttons. A
    // locked stack gives 4 to all below it but leaves itself at 0. A locked background or card
    // gives 2 to its own buttons only. The default button starts at 1 and rises with the others: a
    // locked card takes it to 2, a locked background leaves it at 1.
    const Row rows[] = {
        {"nothing", false, 0, 0, 0, 0, 0, 0, 0, 0, 1},
        {"read-only stack", true, 0, 0, 0, 5, 5, 5, 3, 3, 3},
        {"locked stack", false, 1, 0, 0, 0, 4, 4, 4, 4, 4},
        {"read-only and locked", true, 1, 0, 0, 5, 5, 5, 3, 3, 3},
        {"locked background", false, 0, 1, 0, 0, 0, 0, 0, 2, 1},
        {"locked card", false, 0, 0, 1, 0, 0, 0, 2, 0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.setting);
        // Each row writes the read-only stack and all three flags, so nothing carries over from
        // the row before.
        gReadOnlyStack = row.readOnly ? stack : nullptr;
        Part(stack)->cantModify = row.stackLocked;
        Part(background)->cantModify = row.backgroundLocked;
        Part(card)->cantModify = row.cardLocked;
        EXPECT_EQ(ProtectionLevel(stack), row.stackLevel);
        EXPECT_EQ(ProtectionLevel(background), row.backgroundLevel);
        EXPECT_EQ(ProtectionLevel(card), row.cardLevel);
        EXPECT_EQ(ProtectionLevel(cardButton), row.cardButtonLevel);
        EXPECT_EQ(ProtectionLevel(backgroundButton), row.backgroundButtonLevel);
        EXPECT_EQ(ProtectionLevel(defaultButton), row.defaultLevel);
    }
    EXPECT_EQ(ProtectionLevel(nullptr), 0);
    EXPECT_EQ(ProtectionLevel(NewObject(kRootClassCode)), 0);
}

TEST_F(PartProtection, DeletingNeedsNoProtectionAndTheLastCardNeedsItsBackground) {
    EXPECT_TRUE(IsDeleteAllowed(card));
    EXPECT_TRUE(IsDeleteAllowed(cardButton));
    EXPECT_FALSE(IsDeleteAllowed(defaultButton));  // level 1
    EXPECT_FALSE(IsDeleteAllowed(nullptr));
    // The card's own flag counts, unlike that of the button on it, which is tried next.
    Part(card)->cantDelete = 1;
    EXPECT_FALSE(IsDeleteAllowed(card));
    Part(cardButton)->cantDelete = 1;
    EXPECT_TRUE(IsDeleteAllowed(cardButton));  // a card object's cantdelete is not asked
    Part(card)->cantDelete = 0;
    // The background's cantDelete matters only for its last card: with two cards deletion is
    // allowed, with one it is refused, and clearing the flag allows it again.
    Part(background)->cantDelete = 1;
    EXPECT_TRUE(IsDeleteAllowed(card));
    gCardCounts[background] = 1;
    EXPECT_FALSE(IsDeleteAllowed(card));
    Part(background)->cantDelete = 0;
    EXPECT_TRUE(IsDeleteAllowed(card));
    // The button's cantModify does stop its deletion, though its cantDelete, still 1 here, did
    // not.
    Part(cardButton)->cantModify = 1;
    EXPECT_FALSE(IsDeleteAllowed(cardButton));
}

TEST_F(PartProtection, ModifyingFollowsTheLevelAndTheUsersModifySetting) {
    EXPECT_TRUE(IsModifyAllowed(cardButton));
    EXPECT_TRUE(IsUnprotected(cardButton));
    EXPECT_FALSE(IsModifyAllowed(defaultButton));
    EXPECT_TRUE(IsProtected(defaultButton));
    Part(stack)->cantModify = 1;
    // A stack's own cantmodify does not forbid the stack; its level of 0 does not either.
    EXPECT_FALSE(IsModifyForbidden(stack));
    EXPECT_TRUE(IsModifyForbidden(card));  // level 4
    // The user's modify setting lifts the ban but not the protection: the card stays at level 4,
    // so IsProtected still holds.
    gUserModify = 1;
    EXPECT_FALSE(IsModifyForbidden(card));
    EXPECT_TRUE(IsProtected(card));
    gUserModify = 0;
    Part(stack)->cantModify = 0;
    gReadOnlyStack = stack;
    EXPECT_FALSE(IsModifyForbidden(cardButton));  // level 3 is not forbidden
    EXPECT_TRUE(IsModifyForbidden(stack));        // level 5
    EXPECT_TRUE(IsModifyAllowedForUser(cardButton));
    // Null is refused by both positive questions: it is neither modifiable nor unprotected,
    // although its level is 0.
    EXPECT_FALSE(IsModifyAllowed(nullptr));
    EXPECT_FALSE(IsUnprotected(nullptr));
}
