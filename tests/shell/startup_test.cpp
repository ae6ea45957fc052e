// tests/shell/startup_test.cpp: the toolbox and the application started and
// stopped in their orders, seen through the routines they call, the flags
// that make a stop without its start do nothing, and the choice of the
// first stack.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/libraries/host_services.h"
#include "core/objects/object.h"
#include "core/resources/resources_internal.h"
#include "program/player.h"
#include "program/startup.h"
#include "script/script.h"
#include "shell/shell.h"

namespace {

// Checks in what order the toolbox and the application start and stop, and which first stack is
// opened. The installed services write their names into this shared log, and a test clears it and
// compares it whole, so an extra, missing or misplaced call fails. The StartUp tests run against a
// temporary Windows folder and need the toolbox started before the application. The last test
// works without that fixture and replaces the stack services with stubs that record their calls
// elsewhere.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

// The engine itself keeps the globals; its tables are made where the log
// says they are.
void InstallLoggingServices() {
    // Has to come before InstallScriptServices, so that the logging entries set up below are the
    // ones in force when a test starts the application.
    InstallScriptEngine();
    ScriptServices script{};
    script.initScriptTables = [] {
        Log().push_back("InitScriptTables");
        InitChunkNames();
        InitChunkCounters();
        InitNameAliases();
        InitEvaluatorStorage();
        InitAccumulator();
    };
    script.registerExternalRequests = [] { Log().push_back("RegisterExternalRequests"); };
    script.registerBuiltins = [] { Log().push_back("RegisterBuiltins"); };
    script.initItValue = [] { Log().push_back("InitItValue"); };
    script.stopInterpreter = [] { Log().push_back("StopInterpreter"); };
    InstallScriptServices(script);
    StackServices stack{};
    stack.resetRecentCards = [] { Log().push_back("ResetRecentCards"); };
    stack.initLibraryStacks = [] { Log().push_back("InitLibraryStacks"); };
    stack.releaseLibraryStacks = [] { Log().push_back("ReleaseLibraryStacks"); };
    stack.disposeOpenStacks = [] { Log().push_back("DisposeOpenStacks"); };
    // Logs whether the window is a card window as well as the mode, so the expected line proves
    // both what was activated and how.
    stack.activateCardWindow = [](ObjectHandle window, int32_t mode) {
        Log().push_back(IsKindOf(window, kCardWindowClassCode) ? "ActivateCardWindow WNCD " + std::to_string(mode)
                                                               : std::string("ActivateCardWindow other"));
    };
    stack.setCardCaching = [](uint8_t on) { Log().push_back(on != 0 ? "SetCardCaching 1" : "SetCardCaching 0"); };
    // Releases nothing, which makes the purge go on to the next callback; that is how the log
    // comes to show both and their order.
    stack.askStacksToReleaseMemory = [](int32_t, intptr_t) {
        Log().push_back("AskStacksToReleaseMemory");
        return int32_t{0};
    };
    // Frees what is asked, so that the purge ends there.
    stack.purgePartsForMemory = [](int32_t bytesNeeded, intptr_t) {
        Log().push_back("PurgePartsForMemory");
        return bytesNeeded;
    };
    InstallStackServices(stack);
    TextServices text{};
    text.initTextScrap = [] { Log().push_back("InitTextScrap"); };
    // Hands back no view: the start has to get through without one, and only the moment of the
    // call is tested.
    text.createSharedTextView = [] {
        Log().push_back("CreateSharedTextView");
        return static_cast<ObjectHandle>(nullptr);
    };
    text.loadTextScrapFromClipboard = [] {
        Log().push_back("LoadTextScrapFromClipboard");
        return int16_t{0};
    };
    InstallTextServices(text);
}

class StartUp : public ::testing::Test {
protected:
    void SetUp() override {
        // The six X's are the part mkdtemp replaces. It writes into the buffer it is given, hence
        // the copy in a string, from which the real path is then taken back.
        windowsDirectory = std::filesystem::temp_directory_path() / "qrv-startup-XXXXXX";
        std::string pattern = windowsDirectory.string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        windowsDirectory = pattern;
        // Set before any test starts the toolbox, so that the placement file is written into this
        // folder and not into a real one.
        setenv("QRV_WINDIR", windowsDirectory.c_str(), 1);
        Log().clear();
        InstallLoggingServices();
    }
    void TearDown() override {
        // Runs after tests that have already stopped everything as well as after those that have
        // not, and relies on a stop without its start leaving things alone. The application goes
        // first, since it stands on the toolbox.
        StopApplication();
        ToolboxShutdown();
        unsetenv("QRV_WINDIR");
        // With an error code the removal reports a failure instead of throwing, so a folder that
        // cannot be deleted does not fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(windowsDirectory, ignored);
    }
    // The file appears when the toolbox's shutdown writes the frame window's placement, so its
    // absence shows that no such shutdown took place.
    bool PlacementSaved() const { return std::filesystem::exists(windowsDirectory / "DASKIN.INI"); }

    std::filesystem::path windowsDirectory;
};

TEST_F(StartUp, TheToolboxStartsItsLayerAndStopsItOnce) {
    ToolboxStartup();
    EXPECT_TRUE(IsToolboxStarted());
    EXPECT_TRUE(HasExitList());
    // The resource manager opened the program and registered the closing.
    EXPECT_EQ(ResourceFileCount(), 1);
    EXPECT_EQ(ExitProcedureCount(), 1);
    WNDCLASS info{};
    EXPECT_TRUE(GetClassInfo(nullptr, kCardWindowClassName, &info));
    EXPECT_EQ(Log(), (std::vector<std::string>{"InitTextScrap"}));

    // The toolbox does not make the frame window here, so the test does; the shutdown then has a
    // placement to save and a window to destroy.
    ASSERT_NE(CreateFrameWindow(), nullptr);
    ToolboxShutdown();
    EXPECT_FALSE(IsToolboxStarted());
    EXPECT_FALSE(HasExitList());
    // The frame window's placement was written and the window destroyed.
    EXPECT_TRUE(PlacementSaved());
    EXPECT_EQ(FrameWindowHandle(), nullptr);
}

TEST_F(StartUp, ToolboxShutdownWithoutItsStartUpDoesNothing) {
    // Builds by hand what a shutdown would tear down, an exit list with one procedure in it, but
    // leaves the toolbox's started flag unset. Both must survive the call.
    ASSERT_EQ(InitMemoryServices(), kNoError);
    ASSERT_TRUE(NewExitList());
    AddExitProcedure([] { Log().push_back("exit procedure"); });
    ToolboxShutdown();
    EXPECT_TRUE(HasExitList());
    EXPECT_EQ(ExitProcedureCount(), 1);
    EXPECT_FALSE(PlacementSaved());
    // The shutdown left the list alone, so the test that made it drops it.
    DisposeExitList();
}

// The first card window becomes the frame window, hidden until a card is
// shown in it.
TEST_F(StartUp, TheApplicationStartsInItsOrderAndMakesTheCardWindowTheFrameWindow) {
    ToolboxStartup();
    // Removes the InitTextScrap entry of the toolbox, so that the comparison covers the
    // application's own start.
    Log().clear();
    ::testing::internal::CaptureStderr();
    StartApplication();
    ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(IsApplicationLayerStarted());
    EXPECT_EQ(Log(), (std::vector<std::string>{"InitScriptTables", "RegisterExternalRequests", "ResetRecentCards",
                                               "RegisterBuiltins", "ActivateCardWindow WNCD 4", "InitItValue",
                                               "CreateSharedTextView",
                                               "LoadTextScrapFromClipboard", "InitLibraryStacks",
                                               "SetCardCaching 1"}));
    EXPECT_NE(RootObject(), nullptr);
    ASSERT_NE(FrameWindowHandle(), nullptr);
    EXPECT_FALSE(IsWindowVisible(FrameWindowHandle()));
    PascalString newStack;
    CToPascal("newstack", newStack);
    // The name is expected at the last index, count minus one, so this fails if the table is cut
    // short or gains an entry after it.
    EXPECT_EQ(FindSystemMessageName(newStack), SystemMessageNameCount() - 1);
    // The execution context, with the program's folder and its library
    // folder in "stacks" and the other two globals declared.
    ASSERT_NE(ExecutionContext(), nullptr);
    EXPECT_EQ(GetTokenType(), kTokenNone);
    PascalString stacks;
    CToPascal("stacks", stacks);
    PascalString folder;
    PascalString library;
    ASSERT_TRUE(GetGlobalLine(stacks, 1, folder));
    ASSERT_TRUE(GetGlobalLine(stacks, 2, library));
    const std::string folderText(reinterpret_cast<const char*>(folder + 1), folder[0]);
    EXPECT_EQ(folderText.back(), '\\');
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(library + 1), library[0]), folderText + "LIBRARY\\");
    for (const char* name : {"stacks", "applications", "documents"}) {
        SCOPED_TRACE(name);
        PascalString global;
        CToPascal(name, global);
        // Starts at -1, a value that is no index; the answer 1 is what shows that the name is
        // declared.
        int32_t index = -1;
        EXPECT_EQ(Send(ExecutionContext(), msgIsLocalVariable, global, &index), 1);
    }
    // The document model's purge callbacks, by priority.
    Log().clear();
    // Asks for 64 bytes. The first callback frees 0, so the second is called; it reports all 64
    // freed and the purge ends with these two entries.
    RunPurgeCallbacks(64);
    EXPECT_EQ(Log(), (std::vector<std::string>{"AskStacksToReleaseMemory", "PurgePartsForMemory"}));
}

// Exit procedures run last registered first. The one added here comes before the closing that the
// resource manager registered at the toolbox's start, so it must still find the files open, while
// after the stop the count is 0.
TEST_F(StartUp, TheApplicationStopsInItsOrderAndRunsTheExitList) {
    ToolboxStartup();
    ::testing::internal::CaptureStderr();
    StartApplication();
    ::testing::internal::GetCapturedStderr();
    // Registered last, so it runs first.
    AddExitProcedure([] { Log().push_back(ResourceFileCount() > 0 ? "exit, files open" : "exit, files closed"); });
    Log().clear();
    StopApplication();
    EXPECT_EQ(Log(), (std::vector<std::string>{"StopInterpreter", "SetCardCaching 0", "ReleaseLibraryStacks",
                                               "DisposeOpenStacks", "exit, files open"}));
    EXPECT_FALSE(IsApplicationLayerStarted());
    EXPECT_EQ(ExecutionContext(), nullptr);
    EXPECT_FALSE(HasExitList());
    EXPECT_EQ(ResourceFileCount(), 0);
    // A second stop only stops the interpreter.
    Log().clear();
    StopApplication();
    EXPECT_EQ(Log(), (std::vector<std::string>{"StopInterpreter"}));
}

// Plug-in exit callbacks log their data and whether the root object came.
void LogExitCallback(intptr_t root, intptr_t data) {
    // Compares with the root object at the time of the call, so the log also shows that the object
    // still exists when plug-ins are told of the exit.
    Log().push_back("exit callback " + std::to_string(data) +
                    (root == reinterpret_cast<intptr_t>(RootObject()) ? " with the root" : " without the root"));
}

// The callbacks run in the order they were added, 10 then 20, unlike exit procedures, which run
// backwards. The second stop shows that they are dropped once called.
TEST_F(StartUp, PlugInExitCallbacksRunOnceInOrderAfterTheStacksAndBeforeTheExitList) {
    ToolboxStartup();
    ::testing::internal::CaptureStderr();
    StartApplication();
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(RootObject(), nullptr);
    EXPECT_GE(AddPluginExitCallback(LogExitCallback, 10), 0);
    EXPECT_GE(AddPluginExitCallback(LogExitCallback, 20), 0);
    AddExitProcedure([] { Log().push_back("exit list"); });
    Log().clear();
    StopApplication();
    EXPECT_EQ(Log(), (std::vector<std::string>{"StopInterpreter", "SetCardCaching 0", "ReleaseLibraryStacks",
                                               "DisposeOpenStacks", "exit callback 10 with the root",
                                               "exit callback 20 with the root", "exit list"}));
    Log().clear();
    StopApplication();
    EXPECT_EQ(Log(), (std::vector<std::string>{"StopInterpreter"}));
}

// A host program gives the player its window; the host's first child then
// hands its messages to the player, and no stack opens until the host asks.
TEST_F(StartUp, HostedThePlayerTakesTheMessagesOfTheHostsFirstChild) {
    ToolboxStartup();
    WNDCLASS info{};
    info.lpfnWndProc = DefWindowProc;
    info.lpszClassName = "HostWindow";
    RegisterClass(&info);
    HWND host = CreateWindow("HostWindow", "host", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, nullptr,
                             nullptr);
    // The child has to exist before StartPlayer, which looks for the host's first child to take
    // over.
    HWND child = CreateWindow("HostWindow", "view", WS_CHILD, 0, 0, 320, 240, host, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(GetWindow(host, GW_CHILD), child);
    // The value 1 marks the player as hosted. It is global to the process, so it is put back to 0
    // right after the start, before any check can end the test.
    SetLaunchValue(1);
    ::testing::internal::CaptureStderr();
    const bool runsMainLoop = StartPlayer(host);
    ::testing::internal::GetCapturedStderr();
    SetLaunchValue(0);
    EXPECT_TRUE(runsMainLoop);
    // The child's window procedure has been replaced by the player's, no host window is left
    // pending, and no stack is open.
    EXPECT_EQ(GetWindowLong(child, GWL_WNDPROC), reinterpret_cast<intptr_t>(&VUMECLIENTWNDPROC));
    EXPECT_EQ(TakePendingHostWindow(false), nullptr);
    EXPECT_EQ(CurrentStack(), nullptr);
}

// The toolbox is running but the application is not. The exit list and the open resource file
// belong to the toolbox here, so this stop must leave both for ToolboxShutdown.
TEST_F(StartUp, StopApplicationWithoutItsStartUpOnlyStopsTheInterpreter) {
    ToolboxStartup();
    Log().clear();
    StopApplication();
    EXPECT_EQ(Log(), (std::vector<std::string>{"StopInterpreter"}));
    EXPECT_TRUE(HasExitList());
    EXPECT_EQ(ResourceFileCount(), 1);
}

TEST_F(StartUp, TheBaseMenuLanguageFallsBackToEnglishWithoutItsString) {
    ToolboxStartup();
    ReadBaseMenuLanguage();
    Handle language = BaseMenuLanguage();
    ASSERT_NE(language, nullptr);
    // Compares exactly as many bytes as the handle holds, so a stray terminator or a longer block
    // would fail.
    EXPECT_EQ(std::string(static_cast<const char*>(language->data), static_cast<size_t>(HandleSize(language))),
              kDefaultMenuLanguage);
    EXPECT_EQ(BaseMenuListId(), 0);
}

// One row of the table: the system stack, the startup message and the host are the given
// conditions; the answer and the two flags after it are what OpenFirstStack is expected to do.
struct FirstStackCase {
    const char* name;
    bool hasSystemStack;
    bool startupSent;
    bool hosted;
    bool answer;
    bool systemStackUsed;
    bool commandLineTried;
};

// The stubs read the first two fields as conditions and set the last two when they are called.
// Each row assigns the whole record, so no call carries over from the row before.
struct FirstStackCalls {
    bool hasSystemStack = false;
    bool startupSent = false;
    bool systemStackUsed = false;
    bool commandLineTried = false;
};

FirstStackCalls& Calls() {
    static FirstStackCalls calls;
    return calls;
}

TEST(FirstStack, IsChosenFromTheSystemStackTheHostAndTheStartupMessage) {
    StackServices stack{};
    // Says yes only when asked with report 0. If OpenFirstStack asked in any other way, the rows
    // with a system stack would fail.
    stack.hasSystemStack = [](uint8_t report) { return report == 0 && Calls().hasSystemStack; };
    stack.useSystemStack = [] { Calls().systemStackUsed = true; };
    stack.startupWasSent = [] { return Calls().startupSent; };
    // Returns false even in the row where a stack started and the answer is true: what decides is
    // whether the startup message was sent, not this result.
    stack.goToStackByName = [](const uint8_t*, int16_t, uint8_t) {
        Calls().commandLineTried = true;
        return false;
    };
    InstallStackServices(stack);
    SetCommandLine("HOME.STA");
    // A stack that does not start is told of in the larger error alert,
    // which the test program does not hold: it answers at once.
    ASSERT_EQ(InitMemoryServices(), kNoError);
    ASSERT_EQ(InitResourceManager(), kNoError);
    InitDialogManager();
    // The rows show the order of the choice: without a system stack nothing else is tried, and
    // with a host the command line is left alone. Otherwise the command line is tried, and the
    // startup message settles the answer.
    const FirstStackCase cases[] = {
        {"no system stack ends silently", false, false, false, false, false, false},
        {"no stack started", true, false, false, false, true, true},
        {"a stack started", true, true, false, true, true, true},
        {"hosted, the host sends the stack", true, false, true, true, true, false},
        {"hosted without a system stack", false, false, true, true, false, false},
    };
    for (const FirstStackCase& row : cases) {
        SCOPED_TRACE(row.name);
        Calls() = FirstStackCalls{row.hasSystemStack, row.startupSent, false, false};
        SetLaunchValue(row.hosted ? 1 : 0);
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(OpenFirstStack(), row.answer);
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(Calls().systemStackUsed, row.systemStackUsed);
        EXPECT_EQ(Calls().commandLineTried, row.commandLineTried);
        // Only a command line whose stack did not start is reported.
        bool isReported = row.hasSystemStack && !row.startupSent && !row.hosted;
        // Of the five rows this is true for the second alone, which has a system stack, no host
        // and no startup message; the others must leave stderr empty.
        EXPECT_EQ(report.empty(), !isReported) << report;
        PascalString shown{};
        GetParameterText(0, shown);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(shown + 1), shown[0]), isReported ? "No stack" : "");
        // Put back after each row, so that the message of the second row is not read again in the
        // third.
        SetParameterTexts(reinterpret_cast<const uint8_t*>(""), nullptr, nullptr, nullptr);
    }
    SetLaunchValue(0);
    // The test started the resource manager itself, without a fixture to stop it, so it also
    // closes the files.
    CloseAllResourceFiles();
}

}  // namespace
