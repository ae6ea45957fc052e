// tests/core/memory/exit_list_test.cpp: the exit list runs its procedures last
// registered first, once, and the modules that register in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/exit_list.h"
#include "core/resources/resources.h"
#include "core/resources/resources_internal.h"
#include "memory_fixture.h"
#include "platform/kernel/module.h"

namespace {

// The exit procedures here capture nothing, so they need a place outside the test body to record
// that they ran.
std::vector<int>& Ran() {
    static std::vector<int> ran;
    return ran;
}

class ExitList : public FreshMemory {
protected:
    void SetUp() override {
        FreshMemory::SetUp();
        // Drops procedures left by earlier code without running them, so the counts and the order
        // in a test come from its own calls.
        DisposeExitList();
        Ran().clear();
    }
    void TearDown() override {
        // Runs what a test left registered while the memory fixture is still up, because a
        // procedure may still work with that memory.
        RunExitProcedures();
        FreshMemory::TearDown();
    }
};

TEST_F(ExitList, AProcedureAddedAfterAnotherRunsBeforeIt) {
    AddExitProcedure([] { Ran().push_back(1); });
    AddExitProcedure([] { Ran().push_back(2); });
    AddExitProcedure([] { Ran().push_back(3); });
    // No list was made beforehand: adding the first procedure is enough to create it.
    EXPECT_EQ(ExitProcedureCount(), 3);
    RunExitProcedures();
    EXPECT_EQ(Ran(), (std::vector<int>{3, 2, 1}));
}

TEST_F(ExitList, RunsOnceAndIsGoneAfterwards) {
    ASSERT_TRUE(NewExitList());
    AddExitProcedure([] { Ran().push_back(1); });
    RunExitProcedures();
    EXPECT_FALSE(HasExitList());
    // The second run finds no list and must do nothing, rather than run the procedure again.
    RunExitProcedures();
    EXPECT_EQ(Ran(), (std::vector<int>{1}));
}

TEST_F(ExitList, AProcedureRegisteredWhileTheListRunsWaitsForTheNextRun) {
    AddExitProcedure([] {
        Ran().push_back(1);
        AddExitProcedure([] { Ran().push_back(2); });
    });
    RunExitProcedures();
    EXPECT_EQ(Ran(), (std::vector<int>{1}));
    // The inner procedure went into a list that outlives the current run. If it had joined the
    // running one, 2 would already have been recorded.
    EXPECT_EQ(ExitProcedureCount(), 1);
    RunExitProcedures();
    EXPECT_EQ(Ran(), (std::vector<int>{1, 2}));
}

TEST_F(ExitList, DisposingDoesNotRunTheProcedures) {
    AddExitProcedure([] { Ran().push_back(1); });
    DisposeExitList();
    RunExitProcedures();
    EXPECT_TRUE(Ran().empty());
    EXPECT_EQ(ExitProcedureCount(), 0);
}

TEST_F(ExitList, TheResourceManagerClosesItsFilesFromTheList) {
    ASSERT_EQ(InitResourceManager(), kNoError);
    ASSERT_EQ(ResourceFileCount(), 1);
    // Registered after the resource manager: runs before the files close.
    AddExitProcedure([] { Ran().push_back(ResourceFileCount()); });
    RunExitProcedures();
    // The 1 is the number of open resource files seen by the procedure, not a marker. It was
    // registered last and so ran first, with the file still open.
    EXPECT_EQ(Ran(), (std::vector<int>{1}));
    EXPECT_EQ(ResourceFileCount(), 0);
}

TEST_F(ExitList, TheFirstLibraryLoadedRegistersTheirFreeing) {
    const std::string path = std::string(QRV_BINARY_DIR) + "/tests/objects/CORELIB.KBX";
    HINSTANCE first = nullptr;
    HINSTANCE second = nullptr;
    ASSERT_EQ(LoadAndRecordLibrary(path.c_str(), &first), kNoError);
    ASSERT_EQ(LoadAndRecordLibrary(path.c_str(), &second), kNoError);
    // Two loads but one exit procedure: it frees the recorded libraries together, so the second
    // load must not register another.
    EXPECT_EQ(ExitProcedureCount(), 1);
    EXPECT_GE(GetModuleUsage(first), 2);
    RunExitProcedures();
    // Both loads named the same file and raised one usage count. Zero shows that each recorded
    // load was given back, not just one.
    EXPECT_EQ(GetModuleUsage(first), 0);
}

}  // namespace
