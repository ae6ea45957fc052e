// plugins/lists/qrvlst_p/pick_list_selection.cpp: the row hilites, the
// selection rule for clicks, drags and Shift or Control, and the end of a
// selection.
#include "plugins/lists/qrvlst_p/pick_list_selection.h"

#include <algorithm>

#include "plugins/lists/qrvlst_p/pick_list_editing.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

// Rows 0 to 254 are what a column selection clears of the row flags.
constexpr int32_t kColumnSelectionRows = 255;

// Can be null. ClearSelection tests for that, but code that follows the pointer directly needs the
// view state to exist.
PickListViewState* View(intptr_t object) { return FieldsOf(object)->viewState; }

bool IsEmptyRect(const CoordRect& rect) { return rect.bottom <= rect.top || rect.right <= rect.left; }

// Rectangles that do not meet give an inverted result: spans 0 to 10 and 20 to 30 give top 20 and
// bottom 10. IsEmptyRect counts that as empty, so no further test is needed.
CoordRect Intersection(const CoordRect& a, const CoordRect& b) {
    return CoordRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                     std::min(a.right, b.right)};
}

// An empty rectangle joins nothing; an empty target takes the first one.
void Join(CoordRect* into, const CoordRect& rect) {
    if (into == nullptr || IsEmptyRect(rect)) return;
    if (IsEmptyRect(*into)) {
        *into = rect;
        return;
    }
    *into = CoordRect{std::min(into->top, rect.top), std::min(into->left, rect.left),
                      std::max(into->bottom, rect.bottom), std::max(into->right, rect.right)};
}

// The active flags, and how many of them stand for existing rows.
uint8_t* ActiveFlags(intptr_t object, int32_t* rows) {
    // The flags and the table's rows are counted separately. The smaller count is the bound: 10
    // rows with 8 flags give 8, so no flag beyond the array is touched.
    int count = 0;
    uint8_t* flags = CurrentRowHilites(object, &count);
    *rows = std::min<int32_t>(TableRows(object), count);
    return flags;
}

void MarkSelected(intptr_t object, int16_t state) {
    View(object)->selectionKind = state;
    Send(object, msgSetSelected, 1);
}

// Inverts one flag; the row's rectangle joins the set or the cleared area.
bool InvertRow(intptr_t object, int32_t row, int16_t state, CoordRect* set, CoordRect* cleared) {
    int32_t rows = 0;
    uint8_t* flags = ActiveFlags(object, &rows);
    // A row out of range returns false, the same answer as a row just switched off.
    if (flags == nullptr || row < 0 || row >= rows) return false;
    flags[row] = flags[row] != 0 ? 0 : 1;
    const bool on = flags[row] != 0;
    Join(on ? set : cleared, RowRectangle(object, row));
    // Only switching on records the selection kind. Switching the last row off leaves the kind
    // standing with no row hilited.
    if (on) MarkSelected(object, state);
    Send(object, msgSetPartChanged, 1);
    return on;
}

bool AnyRowSet(intptr_t object) {
    int32_t rows = 0;
    const uint8_t* flags = ActiveFlags(object, &rows);
    if (flags == nullptr) return false;
    // The lower bound of 0 keeps a negative count from putting the end before the start.
    return std::any_of(flags, flags + std::max(rows, 0), [](uint8_t flag) { return flag != 0; });
}

}  // namespace

// Spans the first to the last column, cut to the visible content, so a row scrolled out of view
// gives an empty rectangle that Join ignores. The clamp keeps column 0 for a table without
// columns.
CoordRect RowRectangle(intptr_t object, int32_t row) {
    const int32_t lastColumn = std::clamp<int32_t>(TableColumns(object) - 1, 0, kMostColumns - 1);
    const CoordRect rect = CellRectangle(object, row, 0, row, lastColumn);
    return Intersection(rect, View(object)->contentRect);
}

// The range is inclusive and cut to existing rows; a range that ends before it starts changes
// nothing, so SelectRow can pass 0 to -1 for row 0. Nothing is drawn here: the changed area is
// only gathered for the caller.
void SetRows(intptr_t object, int32_t first, int32_t last, bool value, int16_t state, CoordRect* changed) {
    int32_t rows = 0;
    uint8_t* flags = ActiveFlags(object, &rows);
    if (flags == nullptr || rows <= 0) return;
    first = std::max(first, 0);
    last = std::min(last, rows - 1);
    const uint8_t flag = value ? 1 : 0;
    for (int32_t row = first; row <= last; ++row) {
        // Rows already in the wanted state stay out of the area to redraw.
        if (flags[row] == flag) continue;
        flags[row] = flag;
        if (changed != nullptr) Join(changed, RowRectangle(object, row));
    }
    // Runs even if no flag changed, so choosing a row that is already hilited still records the
    // selection.
    if (value) MarkSelected(object, state);
}

// Passes no rectangles, so the flag flips without any area being gathered for redrawing.
bool ToggleRow(intptr_t object, int32_t row, int16_t state) { return InvertRow(object, row, state, nullptr, nullptr); }

// Finds the lowest hilited row going forward, or the highest at or below the limit going back, and
// -1 if there is none. With rows 2 and 5 set and a limit of 4, both directions give 2.
int32_t FindHilitedRow(intptr_t object, bool forward, int32_t limit) {
    int32_t rows = 0;
    const uint8_t* flags = ActiveFlags(object, &rows);
    if (flags == nullptr) return -1;
    const int32_t last = std::min(limit, rows - 1);
    if (forward) {
        for (int32_t row = 0; row <= last; ++row)
            if (flags[row] != 0) return row;
    } else {
        for (int32_t row = last; row >= 0; --row)
            if (flags[row] != 0) return row;
    }
    return -1;
}

// With multiple hilites allowed, Control flips the row and Shift extends the range; in all other
// cases the row ends up alone. Control wins when both keys are held. A row outside the table is
// ignored.
void SelectRow(intptr_t object, int16_t state, int32_t row, int32_t modifiers, bool dragging) {
    const int32_t rows = TableRows(object);
    if (rows <= 0 || row < 0 || row >= rows) return;
    CoordRect set{0, 0, 0, 0};
    CoordRect cleared{0, 0, 0, 0};
    // Sorts the changed rows into two areas, newly hilited and newly cleared, which are reported
    // separately at the end.
    auto setRows = [&](int32_t first, int32_t last, bool value) {
        SetRows(object, first, last, value, state, value ? &set : &cleared);
    };
    const bool multiple = FieldsOf(object)->multiHilite != 0;
    if (multiple && (modifiers & kControlModifier) != 0) {
        InvertRow(object, row, state, &set, &cleared);
        if (dragging) View(object)->lastToggledRow = static_cast<int16_t>(row);
    } else if (multiple && (modifiers & kShiftModifier) != 0) {
        int32_t first = FindHilitedRow(object, true, rows - 1);
        int32_t last = FindHilitedRow(object, false, rows - 1);
        // With nothing hilited the clicked row serves as both ends, so it is hilited alone and
        // becomes the anchor.
        if (first < 0) first = row;
        if (last < 0) last = row;
        const int32_t anchor = View(object)->anchorRow;
        // The first Shift click picks the anchor from the existing hilites. With rows 2 to 4 set,
        // a click on 7 gives 2 to 7 anchored at 2; a click on 1 gives 1 to 4 anchored at 4.
        if (anchor == -1) {
            if (first < row) {
                last = std::max(last, row);
                setRows(row + 1, last, false);
                setRows(first, row, true);
                View(object)->anchorRow = static_cast<int16_t>(first);
            } else {
                setRows(row, last, true);
                View(object)->anchorRow = static_cast<int16_t>(last);
            }
        } else {
            // Later Shift clicks keep the anchor. With anchor 4 and rows 4 to 8 set, a click on 6
            // clears 7 and 8 and keeps 4 to 6.
            if (anchor >= row && first < row) setRows(first, row - 1, false);
            if (row >= anchor && row < last) setRows(row + 1, last, false);
            setRows(std::min(anchor, row), std::max(anchor, row), true);
        }
    } else {
        // One row alone; the row itself is not cleared first, so that an
        // unchanged row is not drawn twice.
        setRows(0, row - 1, false);
        setRows(row + 1, rows - 1, false);
        setRows(row, row, true);
    }
    // With no newly hilited row in view, a plain redraw of the cleared area is enough, and none is
    // sent if that is empty too.
    if (IsEmptyRect(set)) {
        if (!IsEmptyRect(cleared)) Send(object, msgRedrawArea, Unit(&cleared));
    } else {
        Send(object, msgAreaChanged, Unit(&cleared), Unit(&set));
    }
    Send(object, msgSetPartChanged, 1);
}

// Returns false only when an open cell refuses to close; the selection then stands, and callers
// must give up the change they were about to make.
bool ClearSelection(intptr_t object) {
    if (View(object) == nullptr) return true;
    View(object)->reopenPending = 0;
    // Noted before anything is cleared, so that the end of the function can tell whether hilites
    // really went away.
    const bool hilited = AnyRowSet(object);
    bool columnsHilited = false;
    switch (View(object)->selectionKind) {
    case kRowsSelected:
    case kLabelCornerSelected: SetRows(object, 0, TableRows(object) - 1, false, kNothingSelected, nullptr); break;
    case kColumnsSelected: {
        SetRows(object, 0, kColumnSelectionRows - 1, false, kNothingSelected, nullptr);
        // The column selection ends with its hilites: left set, they would
        // come back as the first run of the next column selection.
        uint8_t* columns = View(object)->columnHilites;
        // Must be read before the fill below, which would make the answer false every time.
        columnsHilited = std::any_of(columns, columns + kMostColumns, [](uint8_t flag) { return flag != 0; });
        std::fill(columns, columns + kMostColumns, uint8_t{0});
        break;
    }
    case kCellOpen:
        // Where cells cannot be edited there is no editor to close, so the row hilites are cleared
        // instead.
        if (CanEditCells(object)) {
            if (!CloseCell(object, false)) {
                // The cell is still open, so the list is marked selected again and its selection
                // kind is left alone.
                Send(object, msgSetSelected, 1);
                return false;
            }
            const intptr_t editor = ClassDataOf(object)->cellEditField;
            if (editor != 0) {
                // Once the cell has closed, the edit field is deactivated and deselected, and the
                // area it covered is redrawn.
                Send(editor, msgActivate, 0);
                Send(editor, msgSetSelected, 0);
                CoordRect area{0, 0, 0, 0};
                Send(editor, msgGetRect, Unit(&area));
                Send(editor, msgRedrawArea, Unit(&area));
            }
        } else {
            SetRows(object, 0, TableRows(object) - 1, false, kNothingSelected, nullptr);
        }
        break;
    default: break;
    }
    View(object)->selectionKind = kNothingSelected;
    // Redraws only if hilites were there and are now gone; a selection kind that clears no rows
    // causes no redraw.
    if ((hilited && !AnyRowSet(object)) || columnsHilited) PluginCall(object, kHostPostRedraw, object);
    return true;
}

// With multiple hilites the whole range is set or cleared and other rows keep their state.
// Otherwise only the first row counts: hiliting rows 3 to 5 leaves row 3 alone.
void SetRowElementHilite(intptr_t object, int32_t first, int32_t last, bool value) {
    View(object)->foundTextShown = 0;
    const intptr_t owner = Send(object, msgGetOwner);
    if (owner != 0) Send(owner, msgSetHilitedChunk, 0, 0);
    CoordRect changed{0, 0, 0, 0};
    if (FieldsOf(object)->multiHilite != 0) {
        SetRows(object, first, last, value, kRowsSelected, &changed);
    } else {
        // If an open cell will not close, no row hilite is changed.
        if (!ClearSelection(object)) return;
        // Stored hilites may stand without a selection kind: one row stays.
        SetRows(object, 0, TableRows(object) - 1, false, kNothingSelected, &changed);
        SetRows(object, first, first, value, kRowsSelected, &changed);
    }
    Send(object, msgSetDataChanged, 1);
    // The area covers both the rows cleared and the rows set; it stays empty when nothing visible
    // changed, and then no redraw is sent.
    if (!IsEmptyRect(changed)) Send(object, msgRedrawArea, Unit(&changed));
}

}  // namespace qrvlst
