// program/application_startup.cpp: the application layer's start-up and
// shutdown.
#include "core/class_registration.h"
#include "core/exit_list.h"
#include "core/memory.h"
#include "core/menu_language.h"
#include "core/object.h"
#include "core/object_kinds.h"
#include "core/pascal_string.h"
#include "core/program_services.h"
#include "core/host_interface.h"
#include "core/host_services.h"
#include "core/resources.h"
#include "core/script_services.h"
#include "core/sound_services.h"
#include "core/stack_services.h"
#include "core/text_services.h"
#include "host/host_services.h"
#include "program/startup.h"
#include "paint/paint.h"
#include "script/script.h"
#include "shell/shell.h"
#include "stack/stack.h"

namespace {

bool isApplicationStarted = false;

// The first procedure of the exit list to run.
void ShowMenuBarAndStopNotes() {
    ShowMenuBar();
    StopNotes();
}

}  // namespace

void StartApplication() {
    NewExitList();
    InitKindTables();
    InitScriptTables();
    RegisterExternalRequests();
    ResetRecentCards();
    RegisterEffects();
    InitObjectRuntime();
    InstallHostLayerServices();
    BuildHostInterface();
    ReadBaseMenuLanguage();
    RegisterBuiltins();
    RegisterClasses();

    // The first card window becomes the frame window; it is shown once a
    // card is shown in it.
    ActivateCardWindow(NewCardWindow(0, 0), kActivateStartupWindow);
    // The hidden window object whose record is the default drawing port.
    ObjectHandle mainWindow = NewObject(kWindowObjectClassCode);
    Send(mainWindow, msgCreateWindow);
    SetMainWindowObject(mainWindow);

    StartExecutionContext();
    AddExitProcedure(ShowMenuBarAndStopNotes);
    SetScriptRunningFlag(0);
    // "stacks" lists the program's folder and its library folder first.
    AddLibraryFolders();
    for (const char* name : {"stacks", "applications", "documents"}) {
        PascalString global;
        CToPascal(name, global);
        DeclareGlobal(global);
    }
    InitItValue();
    CreateSharedTextView();
    LoadTextScrapFromClipboard();

    InitLibraryStacks();
    RegisterSystemMessages();
    // The program's paint selection joins the application's dependents.
    // Its class 'PSel' is never registered, so it stays null and the select
    // and lasso tools do nothing.
    ObjectHandle paintSelection = LookUpClass(kPaintSelectionClassCode) != nullptr
                                      ? reinterpret_cast<ObjectHandle>(SendToClassId(kPaintSelectionClassCode, msgNew))
                                      : nullptr;
    SetProgramPaintSelection(paintSelection);
    if (paintSelection != nullptr) Send(ApplicationObject(), msgAddDependent, paintSelection);

    SetUpStandardMenus();
    RebuildMenuBar();
    RedrawMenuBarNow(0);
    // The stack store's and the plug-in event registry's start-up hooks
    // come before the bar is drawn again.
    RecordStoreStartup();
    RedrawMenuBar();
    SetCardCaching(1);
    RegisterPurgeCallback(AskStacksToReleaseMemory, kAskStacksPurgePriority, 0);
    RegisterPurgeCallback(PurgePartsForMemory, kPurgePartsPriority, 0);
    isApplicationStarted = true;
}

void StopApplication() {
    StopInterpreter();
    if (!isApplicationStarted) return;
    isApplicationStarted = false;
    SetCardCaching(0);
    ReleaseLibraryStacks();
    DisposeOpenStacks();
    DisposeExecutionContext();
    RunPluginExitCallbacks();
    RunExitProcedures();
}

bool IsApplicationLayerStarted() { return isApplicationStarted; }
