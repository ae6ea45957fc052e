// shell/dialogs/dialog_windows.cpp: dialogs as windows of the window manager, made
// from templates or from an item list, on the stack of open dialogs, and
// closed again in stack order.
//
// A 'DLOG' resource, big-endian (24 bytes in the program's forks):
//   OFFSET  SIZE  FIELD
//      0      8   rectangle: top, left, bottom, right
//      8      2   window definition number
//     10      1   visible
//     12      1   close box
//     14      4   reference value
//     18      2   'DITL' id
//     20      -   title, not used: the window's title is the resource's name
// An 'ALRT' resource (14 bytes): the rectangle, the 'DITL' id at 8, then a
// stage word and two bytes that are not read: alerts have no stages.
#include "shell/dialogs/dialogs_internal.h"

namespace {

// Bytes that must be present before the fields are read: the last one, the 'DITL' id, takes
// offsets 18 and 19. The title behind it is not counted.
constexpr int32_t kDialogTemplateFields = 20;
constexpr int32_t kAlertTemplateFields = 10;
// Elements are measured in 16-bit words: an 8-byte pointer gives 8 / 2 = 4.
constexpr int16_t kStackElementWords = static_cast<int16_t>(sizeof(DialogWindow*) / 2);
constexpr int16_t kStackGrowth = 2;
constexpr int16_t kAlertDefinition = kDefinitionDialogFrame;
// Top, left, bottom, right: a 32 by 32 square.
constexpr CoordRect kAlertIconRect{10, 20, 42, 52};
// KindOfItem strips the disabled bit, so BuildDialogItems still takes the kItemIcon branch for
// this type.
constexpr uint8_t kAlertIconType = kItemDisabled | kItemIcon;

Handle dialogStack = nullptr;
uint8_t modalDialogActive = 0;
uint8_t defaultItemRingFlag = 0;

// The casts through int16_t keep negative coordinates: the bytes FF F6 come out as -10, not 65526.
CoordRect ReadTemplateRect(const uint8_t* bytes) {
    return CoordRect{static_cast<int16_t>(ReadBe16(bytes)), static_cast<int16_t>(ReadBe16(bytes + 2)),
                     static_cast<int16_t>(ReadBe16(bytes + 4)), static_cast<int16_t>(ReadBe16(bytes + 6))};
}

// Builds the control of a push button, check box or radio button from the item's data, which is
// its title. The result may be null, and BuildDialogItems then stores 0 in the item.
Handle MakeItemControl(DialogWindow* dialog, const DialogItem& header, Handle list, int16_t item) {
    uint8_t title[256];
    title[0] = header.dataLength;
    // The title is copied out as a PascalString before the control is made, so no pointer into the
    // relocatable list is held across that call. A length byte is at most 255, so 256 bytes are
    // enough.
    MoveBytes(static_cast<uint8_t*>(HandleData(list)) + DialogItemOffset(list, item) + kDialogItemHeaderSize,
              title + 1, header.dataLength);
    // Item types 4, 5 and 6 become control kinds 0, 1 and 2.
    auto kind = static_cast<int16_t>(KindOfItem(header.type) - kItemPushButton);
    Handle control = NewWindowControl(&dialog->window, header.rect, title, 1, 0, 0, 1, kind, 0);
    if (control != nullptr && (header.type & kItemDisabled) != 0) {
        static_cast<WindowControl*>(HandleData(control))->hilite = kHiliteInactive;
    }
    return control;
}

// The handle holds the bare characters: there is no length byte, so the handle's size is the
// text's length.
Handle MakeItemText(Handle list, int16_t item, uint8_t length) {
    Handle text = AllocateHandle(length);
    if (text == nullptr) return nullptr;
    // The list's address is taken only after AllocateHandle, because an allocation may move a
    // relocatable block.
    MoveBytes(static_cast<uint8_t*>(HandleData(list)) + DialogItemOffset(list, item) + kDialogItemHeaderSize,
              HandleData(text), length);
    return text;
}

}  // namespace

Handle ModalDialogStack() { return dialogStack; }

DialogWindow* TopModalDialog() {
    if (dialogStack == nullptr) return nullptr;
    const auto* header = static_cast<const DynArrayHeader*>(HandleData(dialogStack));
    if (header->count == 0) return nullptr;
    DialogWindow* top = nullptr;
    // The topmost dialog is the last element, so with three open dialogs index 2 is read.
    DynArrayGet(dialogStack, header->count - 1, &top);
    return top;
}

DialogWindow* DialogOfWindow(WindowPortRecord* window) {
    if (dialogStack == nullptr || window == nullptr) return nullptr;
    int32_t count = static_cast<const DynArrayHeader*>(HandleData(dialogStack))->count;
    for (int32_t index = 0; index < count; ++index) {
        DialogWindow* dialog = nullptr;
        DynArrayGet(dialogStack, index, &dialog);
        // Only addresses are compared; the window passed in is not read, so a record of some other
        // kind does no harm here.
        if (&dialog->window == window) return dialog;
    }
    return nullptr;
}

uint8_t& ModalDialogActive() { return modalDialogActive; }
uint8_t& DefaultItemRingFlag() { return defaultItemRingFlag; }

void InitDialogManager() {
    // CreateDialogWindow appends to this stack and CloseDialogWindow reads its count without a
    // null test, so this must have run before a dialog is opened.
    dialogStack = NewDynArray(kStackElementWords, kStackGrowth);
    SetParameterTexts(reinterpret_cast<const uint8_t*>(""), reinterpret_cast<const uint8_t*>(""),
                      reinterpret_cast<const uint8_t*>(""), reinterpret_cast<const uint8_t*>(""));
    modalDialogActive = 0;
    defaultItemRingFlag = 0;
    InstallShellServices(ShellServices{.showErrorAlertStrings = ShowErrorAlertFromStrings});
    InstallFileDialogServices(FileDialogServices{.substituteParameters = SubstituteParameterTexts});
}

// Replaces each item's handle field with the live object for its kind. The items must be in
// dialog->items and the window port made, since controls are attached to that window.
void BuildDialogItems(DialogWindow* dialog) {
    Handle list = dialog->items;
    int16_t count = CountDialogItems(list);
    int16_t editCount = 0;
    for (int16_t item = 1; item <= count; ++item) {
        DialogItem header{};
        ReadDialogItem(list, item, &header);
        switch (KindOfItem(header.type)) {
        case kItemPushButton:
        case kItemCheckBox:
        case kItemRadioButton:
            header.handle = reinterpret_cast<intptr_t>(MakeItemControl(dialog, header, list, item));
            break;
        case kItemEditText:
            ++editCount;
            header.handle = reinterpret_cast<intptr_t>(MakeItemText(list, item, header.dataLength));
            break;
        case kItemStaticText:
            header.handle = reinterpret_cast<intptr_t>(MakeItemText(list, item, header.dataLength));
            break;
        case kItemIcon:
            // The icon id is the item's data word. ReleaseDialogItems does not free this handle.
            header.handle = reinterpret_cast<intptr_t>(LookUpIconResource(DialogItemDataWord(list, item)));
            break;
        default:
            // Controls from resources, pictures and user items hold nothing.
            break;
        }
        // header is a copy of the packed item, so the new handle counts only once it is written
        // back.
        WriteDialogItem(list, item, header);
    }
    // Two edit-text items give 1, none gives -1.
    dialog->editCountLess1 = static_cast<int16_t>(editCount - 1);
}

void ReleaseDialogItems(DialogWindow* dialog) {
    int16_t count = ItemCount(dialog);
    for (int16_t item = 1; item <= count; ++item) {
        DialogItem header{};
        ReadItem(dialog, item, &header);
        switch (KindOfItem(header.type)) {
        case kItemPushButton:
        case kItemCheckBox:
        case kItemRadioButton:
            DisposeWindowControl(reinterpret_cast<Handle>(header.handle));
            break;
        case kItemStaticText:
        case kItemEditText:
            FreeHandle(reinterpret_cast<Handle>(header.handle));
            break;
        case kItemUser:
            // A user item's handle may also be a draw procedure. Only a nonzero value of at most
            // 0xFFFF is a window to destroy; a procedure is just forgotten below.
            if (IsItemWindowHandle(header.handle)) DestroyWindow(ItemPopupWindow(header));
            break;
        default:
            // This continues the for loop, so icons and the other kinds skip the clearing below
            // and keep their handle field.
            continue;
        }
        // Cleared so that the list, which outlives this call, does not name a released object.
        header.handle = 0;
        WriteItem(dialog, item, header);
    }
}

// The item list is kept by handle, not copied, and its items are changed in place, so one list
// cannot serve two open dialogs. CloseDialogWindow leaves the list and the block alone;
// DestroyDialog frees both.
DialogWindow* CreateDialogWindow(DialogWindow* storage, const CoordRect& rect, const uint8_t* title, bool isVisible,
                                 int32_t definition, WindowPortRecord* behind, bool hasCloseBox, intptr_t reference,
                                 Handle items) {
    GraphicsPort* previous = CurrentPort();
    DialogWindow* dialog = storage;
    if (dialog == nullptr) dialog = static_cast<DialogWindow*>(AllocateClearedPointer(sizeof(DialogWindow)));
    if (dialog == nullptr) return nullptr;
    CoordRect windowRect = rect;
    // The reference value rides in the owner field; the kind stays plain, so
    // nothing takes it for an object.
    NewDialogWindowPort(&dialog->window, &windowRect, title, 0, definition, behind, hasCloseBox ? 1 : 0,
                        reinterpret_cast<ObjectHandle>(reference));
    SetCurrentPort(&dialog->window.port);
    dialog->items = items;
    BuildDialogItems(dialog);
    dialog->defaultItem = 1;
    dialog->editRecord = nullptr;
    dialog->currentEdit = -1;
    // Shown only after BuildDialogItems: UpdateWindow has the window painted at once, and the
    // drawing needs the items' handles.
    if (isVisible) {
        dialog->window.visible = 1;
        ShowWindow(dialog->window.frameWindow, SW_SHOWNORMAL);
        UpdateWindow(dialog->window.frameWindow);
        if (FrontWindow() == &dialog->window) dialog->window.hilited = 1;
        FitPortToClient(&dialog->window);
    }
    SetPortFontNumber(0, 0);
    SetPortFontSize(0, kDefaultTextSize);
    SetPortFontFace(0, 0);
    ActivateNextEditItem(dialog);
    // The old top is looked up before the append. After it, TopModalDialog would answer the new
    // dialog, which would then disable itself.
    if (DialogWindow* below = TopModalDialog(); below != nullptr) EnableWindow(below->window.frameWindow, FALSE);
    DynArrayAppend(dialogStack, &dialog);
    SetCurrentPort(previous);
    return dialog;
}

DialogWindow* OpenDialogFromTemplate(int16_t dialogId, DialogWindow* storage, WindowPortRecord* behind) {
    Handle resource = GetResourceAny(kDialogType, dialogId);
    if (resource == nullptr) {
        SetLastDialogTemplateError(kResourceNotFound);
        return nullptr;
    }
    PascalString name{};
    int16_t foundId = 0;
    uint32_t foundType = 0;
    // Asked right after the 'DLOG' is fetched, because DialogItemList below loads another
    // resource. The name becomes the window's title.
    LastResourceInfo(&foundId, &foundType, name);
    if (HandleSize(resource) < kDialogTemplateFields) {
        QRV_TEMPLATE_DAMAGE(kDialogType, dialogId, kTemplateTooShort);
        return nullptr;
    }
    // All fields are copied to locals before DialogItemList runs, as loading the 'DITL' may move
    // this block.
    const auto* bytes = static_cast<const uint8_t*>(HandleData(resource));
    CoordRect rect = ReadTemplateRect(bytes);
    auto definition = static_cast<int16_t>(ReadBe16(bytes + 8));
    bool isVisible = bytes[10] != 0;
    bool hasCloseBox = bytes[12] != 0;
    auto reference = static_cast<int32_t>(ReadBe32(bytes + 14));
    auto listId = static_cast<int16_t>(ReadBe16(bytes + 18));
    Handle items = DialogItemList(listId);
    if (items == nullptr) return nullptr;
    return CreateDialogWindow(storage, rect, name, isVisible, definition, behind, hasCloseBox, reference, items);
}

DialogWindow* OpenAlertWindow(int16_t alertId, int16_t icon) {
    Handle resource = GetResourceAny(kAlertType, alertId);
    if (resource == nullptr) {
        SetLastDialogTemplateError(kResourceNotFound);
        return nullptr;
    }
    if (HandleSize(resource) < kAlertTemplateFields) {
        QRV_TEMPLATE_DAMAGE(kAlertType, alertId, kTemplateTooShort);
        return nullptr;
    }
    const auto* bytes = static_cast<const uint8_t*>(HandleData(resource));
    CoordRect rect = ReadTemplateRect(bytes);
    auto listId = static_cast<int16_t>(ReadBe16(bytes + 8));
    Handle items = DialogItemList(listId);
    if (items == nullptr) return nullptr;
    if (icon != kNoAlertIcon) {
        // Appended last, so the template's items keep their numbers: after three items the icon is
        // item 4. Its data is the 16-bit icon id that BuildDialogItems reads back.
        AppendDialogItem(items, kAlertIconRect.top, kAlertIconRect.left, kAlertIconRect.bottom, kAlertIconRect.right,
                         kAlertIconType, 2, &icon);
    }
    return CreateDialogWindow(nullptr, rect, reinterpret_cast<const uint8_t*>(""), false, kAlertDefinition,
                              kFrontOfList, false, 0, items);
}

// Reads the text from the templates without opening a window. out is an empty string whenever the
// answer is false.
bool AlertStaticText(int16_t alertId, int16_t index, uint8_t* out) {
    out[0] = 0;
    Handle resource = GetResourceAny(kAlertType, alertId);
    if (resource == nullptr || HandleSize(resource) < kAlertTemplateFields) return false;
    Handle items = DialogItemList(static_cast<int16_t>(ReadBe16(static_cast<const uint8_t*>(HandleData(resource)) + 8)));
    if (items == nullptr) return false;
    bool found = false;
    const int16_t count = CountDialogItems(items);
    for (int16_t item = 1; item <= count && !found; ++item) {
        DialogItem header{};
        ReadDialogItem(items, item, &header);
        // The index is counted down at static items only, as the first test short-circuits. With
        // index 2 the first static text leaves 1 and is passed over, the second leaves 0 and is
        // taken.
        if (KindOfItem(header.type) != kItemStaticText || --index > 0) continue;
        PascalString text{};
        text[0] = header.dataLength;
        MoveBytes(static_cast<uint8_t*>(HandleData(items)) + DialogItemOffset(items, item) + kDialogItemHeaderSize,
                  text + 1, header.dataLength);
        SubstituteParameterTexts(text, out);
        found = true;
    }
    // DialogItemList made this list for the call alone, so it is freed whether or not the text was
    // found.
    FreeHandle(items);
    return found;
}

void CloseDialogWindow(DialogWindow* dialog) {
    if (dialog == nullptr) return;
    EnableCardWindow(true);
    ShowWindow(dialog->window.frameWindow, SW_HIDE);
    dialog->window.visible = 0;
    // The edit item is deactivated while its text handle still exists; ReleaseDialogItems frees
    // that handle next.
    if (dialog->editRecord != nullptr) DeactivateEditItem(dialog, dialog->currentEdit);
    dialog->currentEdit = -1;
    ReleaseDialogItems(dialog);
    // Dialogs may close out of order: the closing one leaves, wherever it
    // stands, so no freed dialog stays on the stack.
    int32_t count = static_cast<const DynArrayHeader*>(HandleData(dialogStack))->count;
    // Searched from the top, where the closing dialog usually stands. Closing B in A, B, C leaves
    // A, C; a dialog not on the stack removes nothing.
    for (int32_t index = count - 1; index >= 0; --index) {
        DialogWindow* entry = nullptr;
        DynArrayGet(dialogStack, index, &entry);
        if (entry != dialog) continue;
        DynArrayDelete(dialogStack, index);
        break;
    }
    // This must follow the removal, or TopModalDialog could still answer the closing dialog. It
    // undoes the disabling done by CreateDialogWindow.
    if (DialogWindow* below = TopModalDialog(); below != nullptr) EnableWindow(below->window.frameWindow, TRUE);
    CloseWindowPort(&dialog->window);
}

// The list is freed after the close, because ReleaseDialogItems still walks it. The block itself
// goes to FreePointer, so a dialog in storage that must live on is ended with CloseDialogWindow
// instead.
void DestroyDialog(DialogWindow* dialog) {
    if (dialog == nullptr) return;
    CloseDialogWindow(dialog);
    FreeHandle(dialog->items);
    dialog->items = nullptr;
    FreePointer(dialog);
}

void InvalidateDialogWindow(DialogWindow* dialog) {
    // The null rectangle marks the whole client area, and FALSE leaves the background unerased.
    // The painting itself comes later, with the next paint message.
    if (dialog != nullptr) InvalidateRect(dialog->window.frameWindow, nullptr, FALSE);
}

HWND ItemPopupWindow(const DialogItem& item) {
    // A value such as 0x1A2B is turned back into a window handle; 0 or a procedure's address gives
    // null.
    return IsItemWindowHandle(item.handle) ? HandleFromIndex<HWND>(static_cast<uintptr_t>(item.handle)) : nullptr;
}
