// program/application_startup.cpp: the application layer's start-up and
// shutdown.
#include "core/objects/class_registration.h"
#include "core/memory/exit_list.h"
#include "core/memory/memory.h"
#include "core/resources/menu_language.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/bytes/pascal_string.h"
#include "core/system/program_services.h"
#include "core/host_interface.h"
#include "core/libraries/host_services.h"
#include "core/resources/resources.h"
#include "core/services/script_services.h"
#include "core/system/sound_services.h"
#include "core/services/stack_services.h"
#include "core/services/text_services.h"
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

// The one message window and its box, hidden until a script shows it. A
// line typed into the box runs as a command of the current card.
void MakeMessageWindow() {
    ObjectHandle window = NewObject(kMessageWindowClassCode);
    ObjectHandle box = NewObject(kMessageBoxClassCode);
    if (window == nullptr || box == nullptr) return;
    Send(box, msgSetLineProcedure, reinterpret_cast<intptr_t>(&RunMessageBoxLine), 0);
    Send(window, msgSetMessageContent, box);
    // Its strip follows the application's tool and background editing.
    Send(ApplicationObject(), msgAddDependent, window);
    SetMessageWindowObject(window);
    SetMessageBoxObject(box);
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
    // The program's one paint selection, through which the select and
    // lasso tools work, hears of the application's settings.
    ObjectHandle paintSelection = NewObject(kPaintSelectionClassCode);
    SetProgramPaintSelection(paintSelection);
    if (paintSelection != nullptr) Send(ApplicationObject(), msgAddDependent, paintSelection);

    SetUpStandardMenus();
    RebuildMenuBar();
    RedrawMenuBarNow(0);
    // The stack store's and the plug-in event registry's start-up hooks
    // come before the bar is drawn again.
    RecordStoreStartup();
    RedrawMenuBar();
    // Made under the menu bar, which takes the screen's top.
    MakeMessageWindow();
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
