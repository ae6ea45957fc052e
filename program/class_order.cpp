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
    // Script engine: 'TXTC', 'VAR ', 'CTXT', 'SCRP'.
    RegisterTextContainerClass();
    RegisterVariableTableClass();
    RegisterExecutionContextClass();
    RegisterScriptClass();
    // Document model: '++++', the application 'Appl', 'STAK', 'BKGD', 'CRDH',
    // 'COBJ', '+DEF'.
    RegisterPartClass();
    RegisterApplicationClass();
    RegisterStackClass();
    RegisterBackgroundClass();
    RegisterCardClass();
    RegisterCardObjectClass();
    RegisterPlaceholderObjectClass();
    // Pictures 'BMAP', 'MPEG', 'DYUV'; the styled field 'STEF'; 'RLST';
    // the palette 'Pale'.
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
