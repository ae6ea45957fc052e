// program/toolbox_startup.cpp: the toolbox layer's start-up and shutdown.
#include "core/memory/exit_list.h"
#include "core/objects/highlight_owner.h"
#include "core/memory/memory.h"
#include "core/resources/resources.h"
#include "core/services/text_services.h"
#include "graphics/graphics.h"
#include "platform/kernel/files.h"
#include "platform/kernel/task.h"
#include "platform/sound/sound.h"
#include "program/startup.h"
#include "shell/shell.h"

namespace {

// Brings the toolbox layer up in one fixed sequence and takes it down again, with this flag
// joining the two. It is true only between a completed start-up and the beginning of the shutdown,
// so a shutdown after a start-up that broke off does nothing.
bool isToolboxStarted = false;

}  // namespace

void ToolboxStartup() {
    // Cleared before memory is set up, so that a failure there finds the layer marked as not
    // started.
    isToolboxStarted = false;
    // Without its memory the player can only say so and end.
    if (InitMemoryServices() != kNoError) OutOfMemoryShutdown(0);
    NewExitList();
    // Critical errors fail the call instead of asking the user.
    SetErrorMode(SEM_FAILCRITICALERRORS);
    InitEventQueue();
    InitEventDispatch();
    InitHighlightOwner();
    InitResourceManager();
    MenuStartup();
    GraphicsStartup();
    CursorStartup();
    GraphicsObjectsStartup();
    InitWindowManager();
    InitFramePort();
    RegisterWindowClasses();
    FontStartup();
    LoadStandardCursorImages();
    InitTextScrap();
    InitDialogManager();
    OpenSound();
    // Set only once the steps above have returned, because the shutdown undoes them as a whole.
    isToolboxStarted = true;
    SetHandleCount(kOpenFileLimit);
}

void ToolboxShutdown() {
    if (!isToolboxStarted) return;
    // Cleared before the work, so a second call, even one made during the steps below, returns at
    // once.
    isToolboxStarted = false;
    FlushIconCaches();
    StopSound();
    CloseSound();
    GraphicsObjectsShutdown();
    FontShutdown();
    SaveWindowPlacement();
    DisposeExitList();
    DisposeEventQueue();
    RevealPointer();
    MenuShutdown();
    CloseMemoryServices();
    CursorShutdown();
    GraphicsShutdown();
}

bool IsToolboxStarted() { return isToolboxStarted; }
