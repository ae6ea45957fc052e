// program/class_order.cpp: the built-in classes in their fixed order, each
// after its superclass, and the global objects made after them.
#include "core/class_registration.h"
#include "core/object_kinds.h"
#include "core/plugins.h"
#include "paint/paint.h"
#include "program/builtin_classes.h"
#include "program/startup.h"
#include "script/script.h"
#include "shell/shell.h"
#include "stack/stack.h"
#include "text/styled_field.h"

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
    // FIXME: a placeholder holds the place (and the sizes) of each class
    // its subsystem has not built yet; each line gives way to the class's
    // own registration. Script engine: 'TXTC', 'VAR ', 'CTXT', 'SCRP', 'Appl' (built).
    RegisterTextContainerClass();
    RegisterVariableTableClass();
    RegisterExecutionContextClass();
    RegisterScriptClass();
    // Document model: '++++', 'STAK', 'BKGD', 'CRDH', 'COBJ', '+DEF' (built).
    RegisterPartClass();
    RegisterApplicationClass();
    RegisterStackClass();
    RegisterBackgroundClass();
    RegisterCardClass();
    RegisterCardObjectClass();
    RegisterPlaceholderObjectClass();
    // Pictures: 'BMAP', 'MPEG', 'DYUV', 'Pale' (built); text engine: 'STEF' (built).
    RegisterPaintLayerClass();
    RegisterMpegLayerClass();
    RegisterDyuvLayerClass();
    RegisterStyledFieldClass();
    RegisterViewListClass();
    RegisterPaletteClass();
    // The message window 'RMWH' and its box 'MBOX' are not registered:
    // nothing makes a message window, and asking for the class finds none.
    // Nor is the item frame 'SFRM': nothing makes one. Nor are the text
    // views 'TEHD', 'ETEH' and 'PTEH' (RegisterTextViewClass and the rest
    // exist uncalled), so the shared text view is none.

    SetRootObject(NewObject(kRootClassCode));
    SetApplicationObject(NewObject(kApplicationClassCode));
    InstallPlugins();
    LoadExternalLibraries();
    BuildLayerKindTable();
}
