// text/styled_field_internal.h: what the files of 'STEF' share: its handlers,
// registered together in styled_field_class.cpp, and small helpers.
#pragma once
#include "text/styled_field.h"

// A handler's receiver is the object handle itself, so this is only a cast and checks nothing.
inline ObjectHandle FieldSelf(void* receiver) { return static_cast<ObjectHandle>(receiver); }
// Finds the field's data through its handle at each call. Handlers such as FieldEndEditing call it
// again after sending messages instead of holding the pointer across them.
inline StyledFieldObject* FieldOf(void* receiver) { return StyledFieldOf(FieldSelf(receiver)); }
// Either the scrolling frame style or the separate scrolling setting is enough. It tells what the
// settings ask for, not whether a bar exists, so test scrollBar for null before using it.
inline bool FieldShowsBar(const StyledFieldObject* field) {
    return field->frameStyle == kFieldStyleScrolling || field->scrolling != 0;
}
// Handlers that add to inherited behaviour call this with their own selector and pass on all four
// arguments. Arguments left out are 0, so leaving out one that the message uses changes its
// meaning.
intptr_t CallFieldSuper(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                        intptr_t a4 = 0);
// The card the field's events go to; null without one.
ObjectHandle FieldCard();

// Lifecycle, geometry, drawing (styled_field_class.cpp).
QRV_METHOD(FieldInit);
QRV_METHOD(FieldDispose);
QRV_METHOD(FieldCommitChanges);
QRV_METHOD(FieldContainsPoint);
QRV_METHOD(FieldDraw);
QRV_METHOD(FieldGetOpaqueArea);
QRV_METHOD(FieldSetRect);
QRV_METHOD(FieldSetOrigin);
QRV_METHOD(FieldChangeNotice);
QRV_METHOD(FieldGetPaintRect);
QRV_METHOD(FieldSetEditRecord);
QRV_METHOD(FieldGetEditRecord);
QRV_METHOD(FieldGetText);
QRV_METHOD(FieldRedrawArea);
QRV_METHOD(FieldAreaChanged);
QRV_METHOD(FieldScrollArea);
QRV_METHOD(FieldGetObjectSize);

// Stored forms (styled_field_storage.cpp).
QRV_METHOD(FieldWriteObjectData);
QRV_METHOD(FieldReadObjectData);
QRV_METHOD(FieldWriteObjectStream);
QRV_METHOD(FieldReadObjectStream);

// Input, selection, editing and scrolling (styled_field_input.cpp).
QRV_METHOD(FieldIsEditable);
QRV_METHOD(FieldTakesTyping);
QRV_METHOD(FieldIdle);
QRV_METHOD(FieldAdjustCursor);
QRV_METHOD(FieldMouseDown);
QRV_METHOD(FieldMouseStillDown);
QRV_METHOD(FieldMouseUp);
QRV_METHOD(FieldKey);
QRV_METHOD(FieldControlKey);
QRV_METHOD(FieldKeyString);
QRV_METHOD(FieldActivate);
// An answer of 0 means the field does not agree to end editing, so callers must look at the
// result.
QRV_METHOD(FieldEndEditing);
QRV_METHOD(FieldSetSelected);
QRV_METHOD(FieldScroll);
QRV_METHOD(FieldGetScrollInfo);
QRV_METHOD(FieldCanEditText);
QRV_METHOD(FieldAcceptsTabFocus);
// The line and position calls count from 1, while msgScroll and msgGetScrollInfo count from 0.
QRV_METHOD(FieldSetScrollLine);
QRV_METHOD(FieldGetScrollLine);
QRV_METHOD(FieldSetScrollPosition);
QRV_METHOD(FieldGetScrollPosition);
QRV_METHOD(FieldSetSelection);
QRV_METHOD(FieldGetSelectedText);
QRV_METHOD(FieldSetText);
QRV_METHOD(FieldIsCaretOnLastLine);
QRV_METHOD(FieldCut);
QRV_METHOD(FieldCopy);
QRV_METHOD(FieldPaste);
QRV_METHOD(FieldClear);
QRV_METHOD(FieldSelectionChanged);
QRV_METHOD(FieldGetPointPart);
// Refuses text that would pass the length limit without reporting it: the answer is 0 either way.
QRV_METHOD(FieldInsertText);
QRV_METHOD(FieldUndo);
QRV_METHOD(FieldSetDragScrollsWindow);
QRV_METHOD(FieldGetDragScrollsWindow);
QRV_METHOD(FieldActivateText);
QRV_METHOD(FieldGetEditMode);
QRV_METHOD(FieldGetExtendOnClick);
// Byte offsets here, character counts in FieldGetCharSelection. The two differ as soon as the text
// holds a double-byte character, so do not mix them.
QRV_METHOD(FieldGetSelection);
QRV_METHOD(FieldGetCharSelection);
QRV_METHOD(FieldGetCharIndexAtPoint);
QRV_METHOD(FieldHiliteTextRange);
QRV_METHOD(FieldSetUpMenus);
QRV_METHOD(FieldMenuCommand);

// Properties (styled_field_properties.cpp).
QRV_METHOD(FieldGetMultiFont);
QRV_METHOD(FieldSetMultiFont);
QRV_METHOD(FieldSetVisible);
QRV_METHOD(FieldGetVisible);
QRV_METHOD(FieldSetStyle);
QRV_METHOD(FieldGetStyle);
QRV_METHOD(FieldSetTextStyle);
QRV_METHOD(FieldGetTextStyle);
QRV_METHOD(FieldSetTextAlign);
QRV_METHOD(FieldGetTextAlign);
QRV_METHOD(FieldSetTextSize);
QRV_METHOD(FieldGetTextSize);
QRV_METHOD(FieldSetTextHeight);
QRV_METHOD(FieldGetTextHeight);
QRV_METHOD(FieldGetShowLines);
QRV_METHOD(FieldSetShowLines);
QRV_METHOD(FieldSetLockText);
QRV_METHOD(FieldGetLockText);
QRV_METHOD(FieldSetWideMargins);
QRV_METHOD(FieldGetWideMargins);
QRV_METHOD(FieldSetTextFont);
QRV_METHOD(FieldGetTextFont);
QRV_METHOD(FieldSetTextColor);
QRV_METHOD(FieldGetTextColor);
QRV_METHOD(FieldGetAutoTab);
QRV_METHOD(FieldSetAutoTab);
QRV_METHOD(FieldGetBackColor);
QRV_METHOD(FieldSetBackColor);
QRV_METHOD(FieldHasStyledText);
QRV_METHOD(FieldSetTextStyleRecord);
// The mask is read before it is written, so set it before the call, to 0 if nothing special is
// asked.
QRV_METHOD(FieldGetTextStyleRecord);
QRV_METHOD(FieldSetTextFlags);
QRV_METHOD(FieldGetTextFlags);
QRV_METHOD(FieldSetWordWrap);
QRV_METHOD(FieldGetWordWrap);
QRV_METHOD(FieldSetEnable);
QRV_METHOD(FieldGetEnable);
QRV_METHOD(FieldChooseTextFont);
QRV_METHOD(FieldSetScrolling);
QRV_METHOD(FieldGetScrolling);
