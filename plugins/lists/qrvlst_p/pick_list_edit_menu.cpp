// plugins/lists/qrvlst_p/pick_list_edit_menu.cpp: the Edit menu while a
// cell of some list of the class is open. The open cell's own commands go
// to the editor; hilited rows or columns are copied, cut, cleared and
// pasted over as delimited text, the clipboard reached through the editor.
// Items are known by their texts (Shift-JIS), found in the menu bar at each
// command.
#include <algorithm>
#include <cstring>

#include "plugins/common/pascal_literal.h"
#include "plugins/lists/qrvlst_p/pick_list_editing.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"

namespace qrvlst {
namespace {

using editor_cells::CellBlock;

// Carries out the Edit menu's commands on a pick list. PickListMenuCommand turns the chosen menu
// item into an EditCommand and goes by selectionKind: an open cell's command goes to the editor or
// the undo suite, hilited rows or columns go to TransferSelection, and Select All and Paste have
// their own methods. What the list does not handle goes on to the card object. TransferSelection
// and Paste borrow the shared editor to reach the clipboard, so they save its text and selection
// before they touch it and put them back afterwards.
enum EditCommand { kUndo, kCopy, kCut, kClear, kSelectAll, kPaste, kNoEditCommand };

struct EditItem {
    EditCommand command;
    const uint8_t* text;  // PascalString
};
// 元に戻す(U), ｺﾋﾟｰ(C), ｶｯﾄ(T), ｸﾘｱ(L), すべてを選択(A), ﾍﾟｰｽﾄ(P)
constexpr const auto& kUndoText = "\x8c\xb3\x82\xc9\x96\xdf\x82\xb7(U)"_pascal;
constexpr const auto& kCopyText = "\xba\xcb\xdf\xb0(C)"_pascal;
constexpr const auto& kCutText = "\xb6\xaf\xc4(T)"_pascal;
constexpr const auto& kClearText = "\xb8\xd8\xb1(L)"_pascal;
constexpr const auto& kSelectAllText = "\x82\xb7\x82\xd7\x82\xc4\x82\xf0\x91I\x91\xf0(A)"_pascal;
constexpr const auto& kPasteText = "\xcd\xdf\xb0\xbd\xc4(P)"_pascal;
// CommandOf tries these in order and takes the first one whose menu and item number both match.
constexpr EditItem kEditItems[] = {
    {kUndo, kUndoText},   {kCopy, kCopyText},           {kCut, kCutText},
    {kClear, kClearText}, {kSelectAll, kSelectAllText}, {kPaste, kPasteText},
};

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }
// The pointer can be null, so PickListMenuCommand tests it before any command runs.
PickListViewState* View(intptr_t object) { return FieldsOf(object)->viewState; }
intptr_t Editor(intptr_t object) { return ClassDataOf(object)->cellEditField; }
intptr_t TableOf(intptr_t object) { return View(object)->cellTable; }
void PostRedraw(intptr_t object) { PluginCall(object, kHostPostRedraw, object); }

// Reads the address out of the handle at the moment of the call. Use it at once and do not keep it
// over calls that may resize the handle.
uint8_t* BytesOf(intptr_t handle) { return handle == 0 ? nullptr : *reinterpret_cast<uint8_t**>(handle); }
int32_t SizeOf(intptr_t object, intptr_t handle) {
    return handle == 0 ? 0 : static_cast<int32_t>(PluginCall(object, kHostHandleSize, handle));
}
void FreeHandle(intptr_t object, intptr_t handle) {
    if (handle != 0) PluginCall(object, kHostFreeHandle, handle);
}
// The caller owns the copy and frees it with FreeHandle. A 0 handle is copied as an empty one, and
// 0 comes back if no memory was given.
intptr_t CopyOfHandle(intptr_t object, intptr_t handle) {
    const int32_t size = SizeOf(object, handle);
    const intptr_t copy = PluginCall(object, kHostAllocateHandle, size);
    if (copy != 0 && size > 0) std::memcpy(BytesOf(copy), BytesOf(handle), static_cast<size_t>(size));
    return copy;
}

EditCommand CommandOf(intptr_t object, intptr_t menu, intptr_t item) {
    for (const EditItem& entry : kEditItems) {
        int16_t menuId = 0;
        int16_t itemNumber = 0;
        // The host writes the menu and item number where the text was found. The arguments are
        // wider, so they are narrowed to 16 bits before they are compared.
        if (PluginCall(object, kHostFindMenuItem, Unit(entry.text), Unit(&menuId), Unit(&itemNumber)) != 0 &&
            menuId == static_cast<int16_t>(menu) && itemNumber == static_cast<int16_t>(item)) {
            return entry.command;
        }
    }
    return kNoEditCommand;
}

// What the editor holds, kept while the clipboard passes through it: the
// open cell's unsaved typing must come back with it.
struct EditorContents {
    // A copy of its own, so it outlives later changes to the editor. RestoreEditor frees it.
    intptr_t text;
    int32_t selectionStart;
    int32_t selectionEnd;
};
// Each call needs one RestoreEditor with the result, which puts the contents back and frees the
// text.
EditorContents SaveEditor(intptr_t object) {
    const intptr_t editor = Editor(object);
    EditorContents saved{0, 0, 0};
    saved.text = CopyOfHandle(object, reinterpret_cast<intptr_t>(Send(editor, msgGetText)));
    Send(editor, msgGetSelection, Unit(&saved.selectionStart), Unit(&saved.selectionEnd));
    return saved;
}
void RestoreEditor(intptr_t object, const EditorContents& saved) {
    const intptr_t editor = Editor(object);
    Send(editor, msgSetText, Unit(BytesOf(saved.text)), std::min(SizeOf(object, saved.text), kEditorTextLimit));
    // Comes after the text, since the saved positions refer to it.
    Send(editor, msgSetSelection, saved.selectionStart, saved.selectionEnd);
    FreeHandle(object, saved.text);
}

// Row and column count from 1. A cell whose size cannot be read counts as empty.
bool CellIsEmpty(intptr_t object, int32_t row, int32_t column) {
    int32_t length = 0;
    if (CellCall(object, editor_cells::kGetCellSize, TableOf(object), row, column, Unit(&length)) != 0) return true;
    return length == 0;
}

// The first run of hilited rows with the columns up to the last one that
// holds text in them, or the first run of hilited columns with the rows up
// to the last one that holds text; counted from 1. A last row or column of
// 0 means the run holds no text. Nothing hilited gives the first cell.
CellBlock SelectionRange(intptr_t object) {
    const PickListViewState* view = View(object);
    const int32_t rows = std::max<int32_t>(0, TableRows(object));
    const int32_t columns = std::max<int32_t>(0, TableColumns(object));
    CellBlock block{1, 1, 1, 1};
    if (view->selectionKind == kRowsSelected) {
        // Flags past the table's last row are left out, so the run stays within real rows.
        const int32_t count = std::min<int32_t>(view->editHiliteCount, rows);
        int32_t first = 0;
        while (first < count && view->editHilites[first] == 0) ++first;
        if (first == count) return block;
        // Stops at the first gap: with rows 2, 3 and 5 hilited, counted from 0, the run is 2 to 3,
        // which is answered as rows 3 to 4.
        int32_t last = first;
        while (last + 1 < count && view->editHilites[last + 1] != 0) ++last;
        int32_t lastColumn = 0;
        // Goes from the right and stops at the first column with text in the run. If the last such
        // column is 2 in a table of 5, columns 5, 4 and 3 are checked and passed over, and the
        // block ends at 2.
        for (int32_t column = columns; column >= 1 && lastColumn == 0; --column) {
            for (int32_t row = first; row <= last; ++row) {
                if (!CellIsEmpty(object, row + 1, column)) lastColumn = column;
            }
        }
        return CellBlock{first + 1, 1, last + 1, lastColumn};
    }
    if (view->selectionKind == kColumnsSelected) {
        int32_t first = 0;
        while (first < kMostColumns && view->columnHilites[first] == 0) ++first;
        if (first == kMostColumns) return block;
        int32_t last = first;
        while (last + 1 < kMostColumns && view->columnHilites[last + 1] != 0) ++last;
        int32_t lastRow = 0;
        for (int32_t row = rows; row >= 1 && lastRow == 0; --row) {
            // Columns past the table are not read, but the block still reports the last hilited
            // one. CopySelectionText needs that to see that all kMostColumns are hilited.
            for (int32_t column = first; column <= std::min(last, columns - 1); ++column) {
                if (!CellIsEmpty(object, row, column + 1)) lastRow = row;
            }
        }
        return CellBlock{1, first + 1, lastRow, last + 1};
    }
    return block;
}

// The range's cells as delimited text in a new handle unless the command
// is Clear (else 0), and emptied unless it is Copy.
intptr_t CopySelectionText(intptr_t object, const CellBlock& range, EditCommand command) {
    // Reading comes before emptying, so that Cut still has its text. The caller frees the handle
    // that comes back.
    const int32_t rows = TableRows(object);
    const int32_t columns = TableColumns(object);
    // True after Select All if the table's last row holds text: the block then runs from row 1 to
    // rows and from column 1 to kMostColumns, and the calls for the entire table are used.
    const bool whole = range.firstRow == 1 && range.lastRow == rows && range.firstColumn == 1 &&
                       range.lastColumn == kMostColumns;
    // Only the part inside the table has cells to read or empty.
    const CellBlock inside{range.firstRow, range.firstColumn, std::min(range.lastRow, rows),
                           std::min(range.lastColumn, columns)};
    // A last row or column of 0, meaning a run without text, makes this false, and no range call
    // is made.
    const bool hasCells = inside.lastRow >= inside.firstRow && inside.lastColumn >= inside.firstColumn;
    intptr_t text = 0;
    if (command != kClear) {
        text = PluginCall(object, kHostAllocateHandle, 0);
        if (text != 0 && whole) {
            CellCall(object, editor_cells::kGetAllText, TableOf(object), text);
        } else if (text != 0 && hasCells) {
            int32_t length = 0;
            CellCall(object, editor_cells::kGetRangeText, TableOf(object), Unit(&inside), 0, text, Unit(&length));
        }
    }
    if (command != kCopy && (whole || hasCells)) {
        if (whole) {
            CellCall(object, editor_cells::kClearTable, TableOf(object));
        } else {
            CellCall(object, editor_cells::kClearRange, TableOf(object), Unit(&inside));
        }
        Send(object, msgSetDataChanged, 1);
        // Follows the change to the table, so the row flags are brought in line with what is left
        // of it.
        ResizeRowHilites(object);
    }
    return text;
}

// Copy, Cut or Clear of hilited rows or columns.
intptr_t TransferSelection(intptr_t object, EditCommand command) {
    // Puts the text into the editor, selects it and has the editor copy it, since the clipboard is
    // reached that way. The range is taken first, and the editor's contents are saved before they
    // are replaced.
    const intptr_t editor = Editor(object);
    const CellBlock range = SelectionRange(object);
    const EditorContents saved = SaveEditor(object);
    const intptr_t text = CopySelectionText(object, range, command);
    if (command != kClear) {
        Send(editor, msgSetText, Unit(BytesOf(text)), std::min(SizeOf(object, text), kEditorTextLimit));
        // An end at the limit takes in everything, because the text was cut to that length just
        // above.
        Send(editor, msgSetSelection, 0, kEditorTextLimit);
        Send(editor, msgCopy);
    }
    FreeHandle(object, text);
    RestoreEditor(object, saved);
    Send(object, msgSetDataChanged, 1);
    if (command != kCopy) {
        // Copy leaves the hilites as they are; Cut and Clear drop them and have the list drawn
        // again.
        ClearSelection(object);
        PostRedraw(object);
    }
    return 0;
}

// Everything is selected by hiliting every column. If the present selection cannot be cleared,
// nothing changes.
void SelectAll(intptr_t object) {
    if (View(object)->selectionKind != kColumnsSelected && !ClearSelection(object)) return;
    // Fetched only after ClearSelection, which may have changed the state.
    PickListViewState* view = View(object);
    // Marks the entire array, columns beyond the table included, so SelectionRange finds one run
    // up to kMostColumns.
    std::memset(view->columnHilites, 1, sizeof view->columnHilites);
    view->selectionKind = kColumnsSelected;
    PostRedraw(object);
}

void Paste(intptr_t object) {
    const intptr_t editor = Editor(object);
    // Two updates are opened, the list's and then the editor's, and closed in reverse order at the
    // end. Every way through the method must reach both closing calls.
    PluginCall(object, kHostBeginUpdate, object);
    PluginCall(object, kHostBeginUpdate, editor);
    if (CellIsOpen(object)) {
        Send(editor, msgPaste);
        // The result is taken out and put back cut to the limit. It goes through a copy, so the
        // editor is not handed its own text while it replaces it.
        const intptr_t text = CopyOfHandle(object, reinterpret_cast<intptr_t>(Send(editor, msgGetText)));
        Send(editor, msgSetText, Unit(BytesOf(text)), std::min(SizeOf(object, text), kEditorTextLimit));
        // Both ends at the limit leave the caret after the last character.
        Send(editor, msgSetSelection, kEditorTextLimit, kEditorTextLimit);
        FreeHandle(object, text);
    } else {
        // Only the first row and column are used: with rows 3 to 4 hilited, the paste starts at
        // row 3, column 1. With nothing hilited it starts at the first cell.
        const CellBlock at = SelectionRange(object);
        const EditorContents saved = SaveEditor(object);
        // Emptied first, so that after the paste the editor holds the clipboard's text and nothing
        // else.
        Send(editor, msgSetText, 0, 0);
        Send(editor, msgPaste);
        const intptr_t text = CopyOfHandle(object, reinterpret_cast<intptr_t>(Send(editor, msgGetText)));
        // A temporary table splits the text into cells, which are then copied into the list's own
        // table. It is disposed of below even when there was no text to put in it.
        const intptr_t pasted = CellCall(object, kCellNewTableEntry, 0);
        if (pasted != 0 && text != 0) {
            // Both delimiters must be set before the text is put in, because they decide where
            // rows and cells end.
            CellCall(object, editor_cells::kSetRowDelimiter, pasted, FieldsOf(object)->rowDelimiter);
            CellCall(object, editor_cells::kSetColumnDelimiter, pasted, FieldsOf(object)->columnDelimiter);
            CellCall(object, editor_cells::kPutAllText, pasted, text);
            CellCall(object, editor_cells::kCopyRange, pasted, 0, TableOf(object), at.firstRow, at.firstColumn);
        }
        if (pasted != 0) CellCall(object, kCellDisposeTableEntry, pasted);
        FreeHandle(object, text);
        RestoreEditor(object, saved);
    }
    Send(object, msgSetDataChanged, 1);
    // Pasted rows may have changed the table's size, so the flags are fitted to it before the list
    // is drawn again.
    ResizeRowHilites(object);
    PluginCall(object, kHostEndUpdate, editor);
    PluginCall(object, kHostEndUpdate, object);
    PostRedraw(object);
}

}  // namespace

// The card object gets the message first, and its answer is the one returned. Found text is then
// removed, and the editor, if active, sets up the menus last.
QRV_PLUGIN_HANDLER(PickListSetUpMenus) {
    const intptr_t object = Self(receiver);
    const intptr_t answer = SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    RemoveFoundText(object);
    const intptr_t editor = Editor(object);
    if (editor != 0 && Send(editor, msgIsActive) != 0) Send(editor, msgSetUpMenus);
    return answer;
}

// (menu, item)
QRV_PLUGIN_HANDLER(PickListMenuCommand) {
    const intptr_t object = Self(receiver);
    const intptr_t editor = Editor(object);
    auto passOn = [&] { return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8); };
    // Without an active editor the list has no part in the command. This test also protects the
    // calls below, which read the view state and send to the editor with no check of their own.
    if (editor == 0 || View(object) == nullptr || Send(editor, msgIsActive) == 0) return passOn();
    const EditCommand command = CommandOf(object, a1, a2);
    const int16_t kind = View(object)->selectionKind;
    switch (command) {
        case kUndo:
        case kCopy:
        case kCut:
        case kClear:
            if (kind == kCellOpen) {
                if (command == kUndo) {
                    // Undo in an open cell goes to the host's undo step and not to the editor,
                    // unlike the other three.
                    PluginSuiteCall(object, kHostLangSuite, kLangUndoStep);
                } else {
                    Send(editor, command == kCopy ? msgCopy : command == kCut ? msgCut : msgClear);
                }
                return 0;
            }
            // Undo of hilited rows or columns has nothing of the list's
            // own to undo: it must not empty them as Cut would.
            if (command != kUndo && (kind == kRowsSelected || kind == kColumnsSelected)) {
                return TransferSelection(object, command);
            }
            // Reached by Undo without an open cell, and by Copy, Cut and Clear when neither rows
            // nor columns are hilited.
            return passOn();
        case kSelectAll:
            // In an open cell the editor gets the menu and item unchanged and selects its own
            // text; otherwise the entire list is selected.
            if (kind == kCellOpen) return Send(editor, msgMenuCommand, a1, a2);
            SelectAll(object);
            return 0;
        case kPaste:
            // Not tied to selectionKind here: Paste itself tells an open cell from hilited rows or
            // columns.
            Paste(object);
            return 0;
        case kNoEditCommand:
            break;
    }
    return passOn();
}

}  // namespace qrvlst
