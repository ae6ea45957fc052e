// program/class_order.cpp: the built-in classes in their fixed order, each
// after its superclass, and the global objects made after them.
#include "core/class_registration.h"
#include "core/object_kinds.h"
#include "core/plugins.h"
#include "program/startup.h"
#include "shell/shell.h"
#include "stack/stack.h"

void RegisterClasses() {
    CreateRootClass();
    RegisterEventHandlerClass();
    RegisterWindowObjectClass();
    RegisterRectViewClass();
    RegisterDocumentWindowClass();
    RegisterCardWindowClass();
    RegisterDialogCardWindowClass();
    RegisterScrollBarClass();
    RegisterLabelClasses();
    RegisterFrameClass();
    RegisterCardFrameClass();
    // FIXME: the classes of the subsystems not built yet take their places
    // here: 'TXTC', 'VAR ', 'CTXT', 'SCRP' (script engine), '++++', 'Appl'
    // (script engine), 'STAK', 'BKGD', 'CRDH', 'COBJ', '+DEF' (document
    // model), 'BMAP', 'MPEG', 'DYUV' (paint layer), 'STEF' (text engine),
    // then 'RLST' below, then 'Pale' (paint layer) last.
    RegisterPartClass();
    RegisterStackClass();
    RegisterViewListClass();
    // Made, though nothing makes a message window or box yet; 'MBOX' waits
    // for 'ETEH' of the text engine and is null until it is registered.
    RegisterMessageWindowClass();
    RegisterMessageBoxClass();

    SetRootObject(NewObject(kRootClassCode));
    // Null while 'Appl' is not registered: sends to it answer 0.
    SetApplicationObject(NewObject(kApplicationClassCode));
    InstallPlugins();
    LoadExternalLibraries();
    BuildLayerKindTable();
}
