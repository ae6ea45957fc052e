// tests/host/undo_services_test.cpp: LANG's undo step as a plug-in calls
// it: the current step's handler hears undo and redo in turn.
#include <gtest/gtest.h>

#include <vector>

#include "core/objects/highlight_owner.h"
#include "core/libraries/host_services.h"
#include "host/host_services.h"
#include "tests/core/objects/object_fixture.h"

namespace {

using Unit = intptr_t;
using Call0 = Unit (*)();
using Phase = std::pair<void*, intptr_t>;

constexpr Selector kUndoHandler = 0x12345678;

class HostUndo : public ObjectRuntime {
protected:
    // The class needs its handler before the step is set, since setting it sends the handler a
    // message at once. That handler only logs, so the log shows each phase the object was sent.
    void SetUp() override {
        ObjectRuntime::SetUp();
        ASSERT_EQ(InitHighlightOwner(), kNoError);
        ClassRecord* field =
            CreateClass(FourCharCode("FLDS"), kRootClassCode, sizeof(ClassRecord), 2, sizeof(RootHeader));
        ASSERT_NE(field, nullptr);
        AddMethod(field, kUndoHandler, LogMessage);
        object = NewObject(FourCharCode("FLDS"));
        RootHeader* header = HeaderOf(object);
        header->kind = kPartKindCardObject;
        header->id = 3000;
        header->objectNumber = 1;
        InstallHostLayerServices();
        BuildHostInterface();
    }
    static Unit UndoStep() {
        return SuiteService<Call0>(HostSuite(GetHostInterface(), kHostLangSuite), kLangUndoStep)();
    }
    // Takes the log and empties it, so each call answers only what was sent since the last one. A
    // phase is the receiver with the first argument.
    static std::vector<Phase> Phases() {
        std::vector<Phase> phases;
        for (const LoggedMessage& message : MessageLog()) phases.push_back({message.receiver, message.a1});
        MessageLog().clear();
        return phases;
    }
    ObjectHandle object = nullptr;
};

// Phase 0 saves the state, 1 undoes and 2 redoes. The step answers 1 after an undo and 0 after a
// redo, but also 0 when there is no step, so the log has to tell those two apart.
TEST_F(HostUndo, TheStepsHandlerHearsUndoAndRedoInTurn) {
    EXPECT_EQ(UndoStep(), 0) << "no step";
    EXPECT_EQ(Phases(), std::vector<Phase>{});
    SetHighlightOwner(object, kUndoHandler);
    EXPECT_EQ(Phases(), (std::vector<Phase>{{object, 0}})) << "the step saves its state";
    EXPECT_EQ(UndoStep(), 1);
    EXPECT_EQ(UndoStep(), 0);
    EXPECT_EQ(UndoStep(), 1);
    EXPECT_EQ(Phases(), (std::vector<Phase>{{object, 1}, {object, 2}, {object, 1}}));
    ClearHighlightOwner();
    // Drops whatever clearing the owner may have logged, so the last check sees only the step
    // after it.
    Phases();
    EXPECT_EQ(UndoStep(), 0);
    EXPECT_EQ(Phases(), std::vector<Phase>{});
}

}  // namespace
