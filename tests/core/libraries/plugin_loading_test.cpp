// tests/core/libraries/plugin_loading_test.cpp: the objects folder scanned in path
// order, plug-in libraries installed in passes, libraries that cannot load
// or install skipped, and external-command libraries opened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/objects/class_registration.h"
#include "core/memory/exit_list.h"
#include "core/files/files.h"
#include "core/objects/object_kinds.h"
#include "core/bytes/pascal_string.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/resources/resources.h"
#include "core/resources/resources_internal.h"
#include "tests/core/objects/object_fixture.h"
#include "tests/core/bytes/text_fixture.h"
#include "platform/kernel/module.h"

namespace {

constexpr uint32_t kBaseClass = FourCharCode("TBAS");
constexpr uint32_t kDerivedClass = FourCharCode("TDRV");

// The DOS spelling of a Linux path through the default drive map (C: is /).
std::string DosPath(const std::string& linuxPath) {
    std::string dos = "C:";
    for (char c : linuxPath) dos += c == '/' ? '\\' : c;
    return dos;
}

std::vector<std::string>& VisitedPaths() {
    static std::vector<std::string> paths;
    return paths;
}

void RecordPath(const char* path, intptr_t) { VisitedPaths().emplace_back(path); }

// A counter a test library exports.
int LibraryCount(const char* module, const char* name) {
    HINSTANCE library = GetModuleHandle(module);
    if (library == nullptr) return -1;
    auto counter = reinterpret_cast<int (*)()>(GetProcAddress(library, name));
    return counter != nullptr ? counter() : -1;
}

std::string Leaf(const std::string& path) { return path.substr(path.rfind('\\') + 1); }

class FolderScan : public FreshMemory {
protected:
    void SetUp() override {
        FreshMemory::SetUp();
        VisitedPaths().clear();
        folder = std::filesystem::temp_directory_path() / "qrv-scan-XXXXXX";
        std::string pattern = folder.string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        FreshMemory::TearDown();
    }
    void Touch(const std::string& name) { std::ofstream(folder / name) << "x"; }

    std::filesystem::path folder;
};

TEST_F(FolderScan, VisitsTheMatchingPlainFilesInAscendingPathOrder) {
    Touch("B.KBX");
    Touch("A.KBX");
    Touch("C.XCM");
    std::filesystem::create_directory(folder / "D.KBX");
    const std::string dosFolder = DosPath(folder.string());
    ScanFolderSorted(dosFolder.c_str(), "*.KBX", RecordPath, 0);
    ASSERT_EQ(VisitedPaths().size(), 2u);
    EXPECT_EQ(VisitedPaths()[0], dosFolder + "\\A.KBX");
    EXPECT_EQ(VisitedPaths()[1], dosFolder + "\\B.KBX");
}

TEST_F(FolderScan, PutsTheCurrentDirectoryBackAndDoesNothingForAMissingFolder) {
    Touch("A.KBX");
    char before[kPathBufferSize];
    int16_t beforeDrive = 0;
    ASSERT_EQ(CurrentDirectory(before, &beforeDrive), kNoError);
    ScanFolderSorted(DosPath(folder.string()).c_str(), "*.KBX", RecordPath, 0);
    ScanFolderSorted(DosPath((folder / "missing").string()).c_str(), "*.KBX", RecordPath, 0);
    EXPECT_EQ(VisitedPaths().size(), 1u);
    char after[kPathBufferSize];
    int16_t afterDrive = 0;
    ASSERT_EQ(CurrentDirectory(after, &afterDrive), kNoError);
    EXPECT_STREQ(after, before);
    EXPECT_EQ(afterDrive, beforeDrive);
}

TEST_F(FolderScan, TheObjectsFolderLiesBesideTheProgram) {
    char objects[kLibraryPathBytes];
    ASSERT_TRUE(ObjectsFolderPath(objects));
    ScanObjectsFolder("*.KBX", RecordPath, 0);
    std::vector<std::string> leaves;
    for (const std::string& path : VisitedPaths()) {
        EXPECT_EQ(path.rfind(std::string(objects) + "\\", 0), 0u) << path;
        leaves.push_back(Leaf(path));
    }
    // The libraries the tests build there, among others, in name order.
    std::vector<std::string> ours;
    for (const std::string& leaf : leaves) {
        if (leaf == "ADERIVED.KBX" || leaf == "BROKEN.KBX" || leaf == "QRVBASE.KBX" || leaf == "RAISER.KBX") {
            ours.push_back(leaf);
        }
    }
    EXPECT_EQ(ours, (std::vector<std::string>{"ADERIVED.KBX", "BROKEN.KBX", "QRVBASE.KBX", "RAISER.KBX"}));
}

class PluginLoading : public ObjectRuntime {
protected:
    void SetUp() override {
        ObjectRuntime::SetUp();
        InitKindTables();
        ASSERT_EQ(InitResourceManager(), kNoError);
        SetRootObject(NewObject(kRootClassCode));
        ASSERT_NE(RootObject(), nullptr);
    }
    // The exit list frees the libraries, removes the hooks and closes the
    // resource files, as at shutdown.
    void TearDown() override {
        RunExitProcedures();
        SetRootObject(nullptr);
        ObjectRuntime::TearDown();
    }
};

TEST_F(PluginLoading, InstallsInPassesUntilAPassRemovesNothing) {
    ::testing::internal::CaptureStderr();
    InstallPlugins();
    const std::string report = ::testing::internal::GetCapturedStderr();

    // QRVBASE made its class in the first pass; ADERIVED's class, which
    // derives from it, waited for the second.
    ASSERT_NE(LookUpClass(kBaseClass), nullptr);
    ClassRecord* derived = LookUpClass(kDerivedClass);
    ASSERT_NE(derived, nullptr);
    EXPECT_EQ(derived->superclassCode, kBaseClass);
    EXPECT_EQ(LibraryCount("ADERIVED", "DerivedCalls"), 2);
    // BaseInstall and BaseRefuse, once each; the string naming no export is passed over.
    EXPECT_EQ(LibraryCount("QRVBASE", "BaseInstallCalls"), 2);
    // Asked in passes 1 and 2, which removed entries, and 3, which removed none.
    EXPECT_EQ(LibraryCount("ADERIVED", "KeepAskingCalls"), 3);
    EXPECT_NE(report.find("ADERIVED.KBX still waits for another pass and is dropped"), std::string::npos) << report;
    // Every class with a handler is told once that the plug-ins are in:
    // the base and the derived class, which copied the handler.
    EXPECT_EQ(LibraryCount("QRVBASE", "BasePluginsInstalledCalls"), 2);
    // The derived class copied the base's handlers.
    EXPECT_EQ(SendToClassId(kDerivedClass, msgGetClassNumber), 2600);
}

TEST_F(PluginLoading, SkipsALibraryThatDoesNotLoadAndAnEntryThatRaises) {
    ::testing::internal::CaptureStderr();
    InstallPlugins();
    const std::string report = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("BROKEN.KBX cannot be loaded and is skipped"), std::string::npos) << report;
    EXPECT_EQ(GetModuleHandle("BROKEN"), nullptr);
    // The raising entry was called once, reported, and the others went on.
    EXPECT_EQ(LibraryCount("RAISER", "RaiserCalls"), 1);
    EXPECT_NE(report.find("RAISER.KBX failed (42) and is skipped"), std::string::npos) << report;
    EXPECT_NE(LookUpClass(kBaseClass), nullptr);
}

TEST_F(PluginLoading, ALibraryWithoutInstallStringsStaysLoadedAndOpenAsAResourceFile) {
    const int16_t filesBefore = ResourceFileCount();
    ::testing::internal::CaptureStderr();
    InstallPlugins();
    ::testing::internal::GetCapturedStderr();
    // PLAYRES carries resources and no install strings.
    HINSTANCE playres = GetModuleHandle("PLAYRES");
    ASSERT_NE(playres, nullptr);
    EXPECT_GE(UseResourceFile(playres), 1);
    EXPECT_GT(ResourceFileCount(), filesBefore);
}

TEST_F(PluginLoading, TheExitListFreesTheLibrariesAndClosesTheirFiles) {
    ::testing::internal::CaptureStderr();
    InstallPlugins();
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(GetModuleHandle("QRVBASE"), nullptr);
    RunExitProcedures();
    EXPECT_EQ(GetModuleHandle("QRVBASE"), nullptr);
    EXPECT_EQ(GetModuleHandle("ADERIVED"), nullptr);
    EXPECT_EQ(ResourceFileCount(), 0);
    EXPECT_EQ(MessageHookCount(), 0);
}

TEST_F(PluginLoading, APlugInsMessageHookSeesMessagesUntilTheExitListRemovesIt) {
    ::testing::internal::CaptureStderr();
    InstallPlugins();
    ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(MessageHookCount(), 1);
    // The hook consumes a button message whose word parameter is 1.
    EXPECT_TRUE(DispatchMessageHooks(HookMessageRecord{nullptr, 0x0201, 1, 0}, kHookFrameWindow));
    EXPECT_FALSE(DispatchMessageHooks(HookMessageRecord{nullptr, 0x0202, 0, 0}, kHookFrameWindow));
    EXPECT_FALSE(DispatchMessageHooks(HookMessageRecord{nullptr, 0x0201, 1, 0}, kHookCardWindows));
    EXPECT_EQ(LibraryCount("QRVBASE", "BaseHookCalls"), 2);
    auto hookData = reinterpret_cast<intptr_t (*)()>(GetProcAddress(GetModuleHandle("QRVBASE"), "BaseHookData"));
    ASSERT_NE(hookData, nullptr);
    EXPECT_EQ(hookData(), 77);
    // The hooks go before the libraries that hold them are freed.
    RunExitProcedures();
    EXPECT_EQ(MessageHookCount(), 0);
    EXPECT_FALSE(DispatchMessageHooks(HookMessageRecord{nullptr, 0x0201, 1, 0}, kHookFrameWindow));
}

TEST_F(PluginLoading, PassesCallAnEntryAskingAgainBeforeTheOthersOfItsPass) {
    // Entries answering 7, 0 and -1: the second pass calls only the first.
    static std::vector<int> calls;
    calls.clear();
    static int againAnswer = 7;
    againAnswer = 7;
    const PluginInstallEntry entries[] = {
        [](intptr_t) -> int32_t {
            calls.push_back(1);
            int32_t answer = againAnswer;
            againAnswer = kInstallDone;
            return answer;
        },
        [](intptr_t) -> int32_t {
            calls.push_back(2);
            return kInstallDone;
        },
        [](intptr_t) -> int32_t {
            calls.push_back(3);
            return kInstallRefused;
        }};
    Handle list = NewRecordList(sizeof(InstallEntryRecord));
    for (PluginInstallEntry entry : entries) {
        InstallEntryRecord record{entry, nullptr};
        RecordListInsert(list, &record, 1, -1);
    }
    RunInstallPasses(list);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 1}));
    EXPECT_EQ(RecordListCount(list), 0);
    DisposeRecordList(list);
}

TEST_F(PluginLoading, EntriesReceiveTheRootObject) {
    static intptr_t received = 0;
    received = 0;
    InstallEntryRecord record{[](intptr_t root) -> int32_t {
                                  received = root;
                                  return kInstallDone;
                              },
                              nullptr};
    EXPECT_EQ(CallInstallEntry(record), kInstallDone);
    EXPECT_EQ(received, reinterpret_cast<intptr_t>(RootObject()));
}

TEST_F(PluginLoading, ExternalCommandLibrariesAreOpenedForTheirCommands) {
    FARPROC before = nullptr;
    EXPECT_FALSE(FindExternalAny("XCMD", MakePascal("XBeep"), false, &before));
    LoadExternalLibraries();
    FARPROC command = nullptr;
    ASSERT_TRUE(FindExternalAny("XCMD", MakePascal("XBeep"), false, &command));
    EXPECT_EQ(reinterpret_cast<intptr_t (*)()>(command)(), 3);
}

}  // namespace
