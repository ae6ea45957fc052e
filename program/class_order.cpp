// program/class_order.cpp: the built-in classes in their fixed order, each
// after its superclass, and the global objects made after them.
#include "core/objects/class_registration.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "paint/paint.h"
#include "program/builtin_classes.h"
#include "program/startup.h"
#include "script/script.h"
#include "shell/shell.h"
#include "stack/stack.h"
#include "text/styled_field.h"
#include "text/text_objects.h"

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
    // Text views 'TEHD', the script editor's 'EDIT' (no handlers of its
    // own yet), 'ETEH' and the message box 'MBOX'; the paint selection
    // 'PSel'; the paint text 'PTEH'; the message window 'RMWH'; the item
    // frame 'SFRM'. Each comes after its superclass.
    RegisterTextViewClass();
    RegisterPlaceholderClass(FourCharCode("EDIT"));
    RegisterEntryTextViewClass();
    RegisterMessageBoxClass();
    RegisterPaintSelectionClass();
    RegisterPaintTextClass();
    RegisterMessageWindowClass();
    RegisterItemFrameClass();

    SetRootObject(NewObject(kRootClassCode));
    SetApplicationObject(NewObject(kApplicationClassCode));
    InstallPlugins();
    LoadExternalLibraries();
    BuildLayerKindTable();
}
