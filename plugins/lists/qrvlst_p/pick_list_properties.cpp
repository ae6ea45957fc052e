// plugins/lists/qrvlst_p/pick_list_properties.cpp: the property names the
// pick list registers, the properties of the whole list it answers by their
// atoms (every other atom goes to the card object), and the display
// settings they change.
#include <algorithm>
#include <string>

#include "plugins/common/install_support.h"
#include "plugins/common/pascal_literal.h"
#include "plugins/lists/qrvlst_p/pick_list_properties.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

using namespace properties;

// The position of a name is its PickListProperty value: RegisterPickListProperties stores the atom
// of name k in slot k, and PropertyOfAtom answers k. A name added or moved here needs the same
// change in the enum, or properties answer under each other's names.
constexpr const char* kPropertyNames[kPickListPropertyCount] = {
    "style",     "multihilite", "locktext",       "wordwrap",    "autohilite", "colnames",  "backcolor",   "width",
    "info",      "name",        "scrolllimit",    "scrollline",  "textfont",   "textstyle", "textsize",    "textheight",
    "textalign", "colwidth",    "rowheight",      "datascroll",  "hilite",     "colresize", "textcolor",   "visible",
    "enable",    "scrolling",   "scrollposition", "widemargins", "rowdelim",   "coldelim",  "editenabled", "dontsave",
};

constexpr int kCellGetRangeTextEntry = 0x024;
constexpr int kCellPutRangeTextEntry = 0x020;
constexpr int kCellClearTableEntry = 0x058;
constexpr int kCellSetRowDelimiterEntry = 0x05C;
constexpr int kCellSetColumnDelimiterEntry = 0x064;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }
PickListViewState* View(intptr_t object) { return FieldsOf(object)->viewState; }
PickListTextSettings* Text(intptr_t object) { return FieldsOf(object)->textSettings; }

// Takes the player's own error codes, such as kPlayerErrorWrongDimension; the list's own error
// texts go through RaisePickListError instead.
void RaiseScriptError(intptr_t object, int16_t code) { PluginCall(object, kHostRaiseFailure, code); }

// The modifier as the properties read it.
enum Axis { kNoAxis, kHorizontalAxis, kVerticalAxis, kOtherWord };
Axis AxisOf(intptr_t object, intptr_t modifier) {
    const auto atom = static_cast<int16_t>(modifier);
    // Tested before the comparisons, because unfilled atom slots hold -1 and a negative modifier
    // could otherwise match one.
    if (atom < 0) return kNoAxis;
    const PickListClassData* data = ClassDataOf(object);
    if (atom == data->propertyAtoms[kAtomHorizontal]) return kHorizontalAxis;
    if (atom == data->propertyAtoms[kAtomVertical]) return kVerticalAxis;
    return kOtherWord;
}

bool NeedsAxis(int property) {
    return property == kPropScrollLimit || property == kPropScrollLine || property == kPropScrollPosition ||
           property == kPropScrolling;
}
// These two accept a modifier but ignore it: neither their getter nor their setter looks at the
// axis.
bool TakesAnyModifier(int property) { return property == kPropColResize || property == kPropDataScroll; }
// Registered for the elements only, or set by the card object.
bool ReadsHere(int property) {
    return property != kPropWidth && property != kPropInfo && property != kPropName && property != kPropVisible;
}
// hilite and enable can be read from the list's own fields, but setting them is left to the card
// object.
bool SetsHere(int property) { return ReadsHere(property) && property != kPropHilite && property != kPropEnable; }

// Error 4 when the modifier does not suit the property; false then.
bool ModifierFits(intptr_t object, int property, Axis axis) {
    // The four scroll properties must name an axis, so scrollline with no modifier is an error.
    // Outside those and the two that take any modifier, a modifier is itself the error, as with a
    // horizontal textsize.
    const bool fits = NeedsAxis(property) ? (axis == kHorizontalAxis || axis == kVerticalAxis)
                                          : (TakesAnyModifier(property) || axis == kNoAxis);
    if (!fits) RaiseScriptError(object, kPlayerErrorWrongDimension);
    return fits;
}

// Only classes made from this one answer locktext.
bool IsPlainPickList(intptr_t object) {
    // The object is a pointer to a pointer: the first step gives its block, and the block's first
    // word is its class record. That record equals the one found by class code only when the
    // object was made directly from this class.
    auto* block = *reinterpret_cast<uint8_t**>(object);
    const intptr_t classRecord = reinterpret_cast<intptr_t>(*reinterpret_cast<uint8_t**>(block));
    return PluginSuiteCall(object, kHostObutSuite, kObutFindClass, static_cast<intptr_t>(kPickListClassCode)) ==
           classRecord;
}

int32_t VisibleColumnsBefore(const PickListFields* fields, int32_t column) {
    int32_t visible = 0;
    // A width entry of 0 marks a hidden column and is not counted. With entries 49, 0, 69 and
    // column 2 the answer is 1, because only column 0 is visible before it.
    for (int32_t k = 0; k < column && k < kMostColumns; ++k) {
        if (fields->columnWidths[k] != 0) ++visible;
    }
    return visible;
}

// The view's first column, the pixel position and the bar's index from it.
void ShowColumnFirst(intptr_t object, int32_t column) {
    const PickListFields* fields = FieldsOf(object);
    PickListViewState* view = fields->viewState;
    // The column is counted from 0 here. These three fields describe one place and must change
    // together, or the cells and the column bar would disagree.
    view->firstVisibleColumn = static_cast<int16_t>(column);
    view->horizontalPosition = ColumnPosition(fields, column);
    view->firstVisibleColumnIndex = static_cast<int16_t>(VisibleColumnsBefore(fields, column));
}

// A bare cast would wrap instead of stopping at the limit: 40000 would become -25536.
int16_t ClampToInt16(int32_t value) { return static_cast<int16_t>(std::clamp<int32_t>(value, -32768, 32767)); }

// The view state's scroll fields, to tell whether a scroll moved anything.
struct ScrollState {
    int16_t firstRow, firstColumn;
    int32_t vertical, horizontal;
    bool operator==(const ScrollState&) const = default;
};
ScrollState ScrollOf(intptr_t object) {
    const PickListViewState* view = View(object);
    return {view->firstVisibleRow, view->firstVisibleColumn, view->verticalPosition, view->horizontalPosition};
}

void SetScrollLine(intptr_t object, bool horizontal, int32_t line) {
    if (horizontal) {
        View(object)->firstVisibleColumn = static_cast<int16_t>(std::clamp(line, 1, kMostColumns) - 1);
        ReclampColumns(object);
        UpdateColumnBar(object, false);
    } else {
        View(object)->firstVisibleRow = ClampToInt16(std::max(line, 1) - 1);
        ReclampRows(object);
        UpdateRowBar(object, false);
    }
}

void SetScrollPixels(intptr_t object, bool horizontal, int32_t position) {
    // Script positions start at 1, stored ones at 0; GetListProperty adds the 1 back. Taking the
    // maximum first keeps the smallest integer from overflowing.
    position = std::max(position, 1) - 1;
    const PickListFields* fields = FieldsOf(object);
    if (!horizontal) {
        // A damaged stored row height must not divide by zero.
        const int32_t pitch = std::max<int32_t>(1, RowPitch(fields));
        // The scroll may go as far as the end of the row after the limit, but not past kMostRows
        // rows.
        const int32_t endRow = std::min<int32_t>(fields->rowLimit + 1, kMostRows);
        position = std::min(position, endRow * pitch);
        PickListViewState* view = fields->viewState;
        // The exact pixel is kept even inside a row. With a pitch of 16, script position 41 is
        // stored as 40 and the first row becomes 40 / 16 = 2, with the view 8 pixels into it.
        view->verticalPosition = position;
        view->firstVisibleRow = ClampToInt16(position / pitch);
        UpdateRowBar(object, false);
        return;
    }
    const int32_t endColumn = std::min<int32_t>(fields->columnLimit + 1, kMostColumns);
    position = std::min(position, ColumnPosition(fields, endColumn));
    // The column that holds the position: a hidden one holds none.
    int32_t column = 0;
    // Walks the columns, with at as the left edge of the current one. With pitches 50, 0 and 30,
    // position 50 passes columns 0 and 1 and stops at 2, since 50 < 80. The bound of kMostColumns
    // - 1 keeps column a valid index even when no column holds the position.
    for (int32_t at = 0; column < kMostColumns - 1; ++column) {
        const int32_t pitch = ColumnPitch(fields, column);
        if (position < at + pitch) break;
        at += pitch;
    }
    // The walk can run out on the last column, which may be hidden, so a visible one is looked for
    // from there. The fields are fetched again afterwards, so no pointer is kept across the call.
    column = FindVisibleColumn(object, column, true, false);
    fields = FieldsOf(object);
    PickListViewState* view = fields->viewState;
    // Set field by field and not through ShowColumnFirst, which would move the position back to
    // the column's left edge and lose the exact pixel.
    view->horizontalPosition = position;
    view->firstVisibleColumn = static_cast<int16_t>(column);
    view->firstVisibleColumnIndex = static_cast<int16_t>(VisibleColumnsBefore(fields, column));
    UpdateColumnBar(object, false);
}

// Read out with the new delimiters and put back, so that cell texts holding
// one are split by it. A table that cannot be read out is left whole.
void RewriteTable(intptr_t object) {
    RemoveFoundText(object);
    const intptr_t table = View(object)->cellTable;
    // Without a table or rows there is nothing to split again, but the notices below are still
    // sent.
    if (table != 0 && TableRows(object) > 0) {
        const intptr_t text = PluginCall(object, kHostAllocateHandle, 0);
        if (text != 0) {
            int32_t length = 0;
            // The table is cleared only after a result of 0 from the read; clearing it first would
            // lose the cells when the read fails. A cell "a,b" read out and put back after the
            // column delimiter became a comma fills two cells.
            if (CellCall(object, kCellGetRangeTextEntry, table, 0, 0, text, Unit(&length)) == 0) {
                CellCall(object, kCellClearTableEntry, table);
                CellCall(object, kCellPutRangeTextEntry, table, 0, text);
            }
            // The handle belongs to this function and is freed whether or not the read worked.
            PluginCall(object, kHostFreeHandle, text);
        }
    }
    // Passed by address, so it has to live until Send returns.
    const uint8_t deselect = 1;
    Send(object, msgNotifyDependents, kNotifyRowsChanged, Unit(&deselect));
    DataChanged(object);
    PartChanged(object);
    Redraw(object);
}

void SetDelimiter(intptr_t object, bool rows, uint16_t delimiter) {
    PickListFields* fields = FieldsOf(object);
    uint16_t& field = rows ? fields->rowDelimiter : fields->columnDelimiter;
    // Leaving here for an unchanged delimiter spares reading out and refilling the whole table.
    if (field == delimiter) return;
    field = delimiter;
    const intptr_t table = View(object)->cellTable;
    if (table != 0) {
        // The table must know the new delimiter before RewriteTable runs, since the text is read
        // out and split again with it. With no table yet, only the field is kept.
        CellCall(object, rows ? kCellSetRowDelimiterEntry : kCellSetColumnDelimiterEntry, table, delimiter);
    }
    RewriteTable(object);
}

std::string ColumnNamesText(intptr_t object) {
    const intptr_t names = Text(object)->columnNames;
    const int count = ColumnEntryCount(object, names, sizeof(intptr_t));
    // Columns without a name at the end are left off, while gaps before the last name stay as
    // empty lines. Names "A", none, "C", none give "A", two returns and "C", which SetColumnNames
    // reads back to the same columns.
    int last = count;
    while (last > 0 && ColumnText(object, names, last) == nullptr) --last;
    std::string text;
    for (int column = 1; column <= last; ++column) {
        if (column > 1) text += '\r';
        const char* name = ColumnText(object, names, column);
        if (name != nullptr) text += name;
    }
    return text;
}

// Counted in bytes, after the leading blanks are gone; SetColumnNames cuts off the rest without an
// error.
constexpr size_t kLongestColumnName = 255;

// One name a line; a line left empty removes its column's name, and the
// columns after the last line keep theirs. A return ending the text starts
// no line.
void SetColumnNames(intptr_t object, const std::string& text) {
    bool changed = false;
    // Empty text removes the name of every column that has an entry. It needs its own branch
    // because the loop below would find no line in it and change nothing.
    if (text.empty()) {
        const int count = ColumnEntryCount(object, Text(object)->columnNames, sizeof(intptr_t));
        for (int column = 1; column <= count; ++column) {
            // The |= form calls SetColumnText for each column even after a change was seen; a
            // short-circuiting || would stop at the first one.
            changed |= SetColumnText(object, Text(object)->columnNames, column, "");
        }
    } else {
        size_t at = 0;
        // Testing at against the size is what keeps a final return from starting a line: "A",
        // return, "B", return has size 4, and at is 4 after the second line.
        for (int column = 1; column <= kMostColumns && at < text.size(); ++column) {
            size_t end = text.find('\r', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            // For a line of blanks only, the search answers npos; the minimum turns that into the
            // line's length, so the whole line goes and the column's name is removed.
            line.erase(0, std::min(line.find_first_not_of(' '), line.size()));
            if (line.size() > kLongestColumnName) line.resize(kLongestColumnName);
            changed |= SetColumnText(object, Text(object)->columnNames, column, line.c_str());
            at = end + 1;
        }
    }
    if (!changed) return;
    Send(object, msgSetDataChanged, 1);
    Redraw(object);
}

void PartChangedAndRedraw(intptr_t object) {
    PartChanged(object);
    Redraw(object);
}

// The horizontal flag matters only to the four scroll properties; ModifierFits has already refused
// a missing or wrong axis for those.
void GetListProperty(intptr_t object, int property, bool horizontal) {
    const PickListFields* fields = FieldsOf(object);
    const PickListViewState* view = fields->viewState;
    const PickListTextSettings* text = fields->textSettings;
    switch (property) {
    case kPropStyle: AnswerWord(object, ListStyleWord(fields->listStyle)); return;
    case kPropMultiHilite: AnswerBoolean(object, fields->multiHilite != 0); return;
    case kPropLockText:
        if (IsPlainPickList(object)) {
            RaisePickListError(object, kErrorWrongElement);
            return;
        }
        AnswerBoolean(object, FieldsOf(object)->lockText != 0);
        return;
    case kPropWordWrap: AnswerBoolean(object, fields->wordWrap != 0); return;
    case kPropAutoHilite: AnswerBoolean(object, fields->autoHilite != 0); return;
    case kPropColNames: AnswerText(object, ColumnNamesText(object)); return;
    case kPropBackColor: AnswerInteger(object, fields->backColor); return;
    case kPropScrollLimit: AnswerInteger(object, horizontal ? fields->columnLimit : fields->rowLimit); return;
    case kPropScrollLine:
        // The stored row and column count from 0, scripts from 1.
        AnswerInteger(object, (horizontal ? view->firstVisibleColumn : view->firstVisibleRow) + 1);
        return;
    case kPropScrollPosition:
        AnswerInteger(object, (horizontal ? view->horizontalPosition : view->verticalPosition) + 1);
        return;
    case kPropTextFont: AnswerWord(object, FontName(object, text->textFont)); return;
    case kPropTextStyle: AnswerWord(object, TextStyleWords(text->textStyle)); return;
    case kPropTextSize: AnswerInteger(object, text->textSize); return;
    case kPropTextHeight: AnswerInteger(object, text->textHeight); return;
    case kPropTextAlign:
        // Column 1 stands for the whole list, with the list's default passed as the fallback.
        // Setting textalign empties the per-column array, so the default is then what counts.
        AnswerWord(object, AlignmentWord(ColumnWord(object, text->columnAligns, 1, text->defaultColumnAlign)));
        return;
    // The first column's width answers for the list, even when the others differ. Entries are one
    // less than the width, with 0 for hidden: entry 49 reads as 50.
    case kPropColWidth: AnswerInteger(object, WidthOfEntry(fields->columnWidths[0])); return;
    // Stored one less than scripts see it: a rowheight of 16 is kept as 15.
    case kPropRowHeight: AnswerInteger(object, fields->rowHeight + 1); return;
    case kPropDataScroll: AnswerBoolean(object, fields->dataScroll != 0); return;
    case kPropHilite:
        // The first row answers for the whole list; the pointer and the count are tested before it
        // is read, so a list without hilites answers false.
        AnswerBoolean(object,
                      fields->rowHilites != nullptr && fields->rowHiliteCount > 0 && fields->rowHilites[0] != 0);
        return;
    case kPropColResize: AnswerBoolean(object, fields->colResize != 0); return;
    case kPropTextColor:
        AnswerInteger(object, ColumnWord(object, text->columnTextColors, 1, text->defaultTextColor));
        return;
    case kPropEnable: AnswerBoolean(object, fields->enabled != 0); return;
    case kPropScrolling:
        AnswerBoolean(object, (horizontal ? fields->scrollHorizontal : fields->scrollVertical) != 0);
        return;
    case kPropWideMargins: AnswerBoolean(object, fields->wideMargins != 0); return;
    case kPropRowDelim: AnswerWord(object, DelimiterText(fields->rowDelimiter)); return;
    case kPropColDelim: AnswerWord(object, DelimiterText(fields->columnDelimiter)); return;
    case kPropEditEnabled: AnswerBoolean(object, fields->editEnabled != 0); return;
    case kPropDontSave: AnswerBoolean(object, fields->dontSave != 0); return;
    default: return;
    }
}

// The plain flags: stored, then the part is changed and redrawn.
uint8_t* PlainFlag(PickListFields* fields, int property) {
    switch (property) {
    case kPropWordWrap: return &fields->wordWrap;
    case kPropColResize: return &fields->colResize;
    case kPropEditEnabled: return &fields->editEnabled;
    case kPropDontSave: return &fields->dontSave;
    default: return nullptr;
    }
}

void SetFlagProperty(intptr_t object, int property, bool value, bool horizontal) {
    const uint8_t flag = value ? 1 : 0;
    PickListFields* fields = FieldsOf(object);
    // A null pointer means that the flag needs more than a store and a redraw, and the switch
    // below handles it.
    if (uint8_t* plain = PlainFlag(fields, property)) {
        if (*plain == flag) return;
        *plain = flag;
        PartChangedAndRedraw(object);
        return;
    }
    switch (property) {
    case kPropMultiHilite:
        if (fields->multiHilite == flag) return;
        fields->multiHilite = flag;
        PartChanged(object);
        return;
    case kPropAutoHilite:
        fields->autoHilite = flag;
        PartChanged(object);
        return;
    case kPropWideMargins:
        if (fields->wideMargins == flag) return;
        fields->wideMargins = flag;
        // The margins are part of the row pitch, so it is worked out again; a rowheight set
        // earlier is lost by this.
        RecomputeRowPitch(object);
        PartChangedAndRedraw(object);
        return;
    case kPropScrolling: {
        uint8_t& bar = horizontal ? fields->scrollHorizontal : fields->scrollVertical;
        if (bar == flag) return;
        bar = flag;
        PartChangedAndRedraw(object);
        return;
    }
    case kPropDataScroll: {
        if (fields->dataScroll == flag) return;
        fields->dataScroll = flag;
        // A change in either direction puts the view back to the first visible column and the top
        // row before the bars are updated, so that they show the new place.
        ShowColumnFirst(object, FindVisibleColumn(object, 0, true, false));
        View(object)->firstVisibleRow = 0;
        View(object)->verticalPosition = 0;
        UpdateRowBar(object, false);
        UpdateColumnBar(object, false);
        PartChangedAndRedraw(object);
        return;
    }
    case kPropLockText: {
        if (fields->lockText == flag) return;
        // Unlocking clears the selection in any case, locking only when something is selected.
        if (flag == 0 || View(object)->selectionKind != kNothingSelected) {
            RemoveFoundText(object);
            // When the selection cannot be cleared, the lock keeps its old value and no change is
            // announced. That is why the flag is stored only after this step.
            if (!ClearSelection(object)) return;
            Redraw(object);
        }
        FieldsOf(object)->lockText = flag;
        PartChangedAndRedraw(object);
        return;
    }
    default: return;
    }
}

// Decides that SetListProperty reads the value as a boolean. It must list the same properties as
// SetFlagProperty handles: one missing there would have its value read and then dropped.
bool IsFlagProperty(int property) {
    switch (property) {
    case kPropMultiHilite:
    case kPropLockText:
    case kPropWordWrap:
    case kPropAutoHilite:
    case kPropDataScroll:
    case kPropColResize:
    case kPropScrolling:
    case kPropWideMargins:
    case kPropEditEnabled:
    case kPropDontSave: return true;
    default: return false;
    }
}

void SetNumberProperty(intptr_t object, int property, int32_t n, bool horizontal) {
    PickListFields* fields = FieldsOf(object);
    PickListTextSettings* text = fields->textSettings;
    switch (property) {
    case kPropTextSize:
        if (n < 1) return RaisePickListError(object, kErrorTextSizeTooSmall);
        if (n > 255) return RaisePickListError(object, kErrorTextSizeTooLarge);
        if (text->textSize == n) return;
        text->textSize = static_cast<int16_t>(n);
        // The row pitch depends on the size, so this replaces an earlier rowheight or textheight.
        RecomputeRowPitch(object);
        DataChanged(object);
        PartChangedAndRedraw(object);
        return;
    case kPropTextHeight:
        if (n <= 0) return RaisePickListError(object, kErrorHeightTooSmall);
        if (n >= 32767) return RaisePickListError(object, kErrorValueTooLarge);
        if (text->textHeight == n) return;
        // Stored without RecomputeRowPitch, which would overwrite the height just set.
        text->textHeight = static_cast<int16_t>(n);
        DataChanged(object);
        PartChangedAndRedraw(object);
        return;
    case kPropRowHeight:
        // Accepts 2 to 32766 and stores 1 to 32765, so the stored height is at least 1 and fits 16
        // bits.
        if (n < 2) return RaisePickListError(object, kErrorRowHeightTooSmall);
        if (n > 32766) return RaisePickListError(object, kErrorValueTooLarge);
        if (fields->rowHeight == n - 1) return;
        fields->rowHeight = static_cast<int16_t>(n - 1);
        ReclampRows(object);
        UpdateRowBar(object, false);
        PartChangedAndRedraw(object);
        return;
    case kPropColWidth: {
        if (n < 0) return RaisePickListError(object, kErrorValueTooLarge);
        const int16_t entry = WidthEntryOf(n);
        bool changed = false;
        for (int16_t& width : fields->columnWidths) {
            // Compared before it is overwritten. The loop covers all columns, so the list counts
            // as changed if even one of them had another width.
            changed |= width != entry;
            width = entry;
        }
        if (!changed) return;
        ReclampColumns(object);
        UpdateColumnBar(object, false);
        PartChangedAndRedraw(object);
        return;
    }
    case kPropScrollLimit: {
        // A limit out of range is clamped, not refused: 0 becomes 1. The answer is false when the
        // clamped value is the one already set.
        const bool changed = horizontal ? SetColumnLimit(object, n) : SetRowLimit(object, n);
        if (changed) PartChangedAndRedraw(object);
        return;
    }
    case kPropScrollLine:
    case kPropScrollPosition: {
        // A copy of the values, not a pointer, so it still holds the old place after the scroll. A
        // scroll that ends where it began, such as scrollline -5 with the first row already on
        // top, then marks no change.
        const ScrollState before = ScrollOf(object);
        if (property == kPropScrollLine) {
            SetScrollLine(object, horizontal, n);
        } else {
            SetScrollPixels(object, horizontal, n);
        }
        if (!(ScrollOf(object) == before)) PartChangedAndRedraw(object);
        return;
    }
    default: return;
    }
}

// Decides that the value is read as a number; keep it in step with the cases of SetNumberProperty.
bool IsNumberProperty(int property) {
    switch (property) {
    case kPropTextSize:
    case kPropTextHeight:
    case kPropRowHeight:
    case kPropColWidth:
    case kPropScrollLimit:
    case kPropScrollLine:
    case kPropScrollPosition: return true;
    default: return false;
    }
}

// Empties a per-column array; answers whether it held anything.
bool EmptyColumnArray(intptr_t object, intptr_t array) {
    if (array == 0 || PluginCall(object, kHostHandleSize, array) == 0) return false;
    // Resized to nothing but not freed, so the handle in the text settings stays valid.
    PluginCall(object, kHostResizeHandle, array, 0);
    return true;
}

void SetListProperty(intptr_t object, int property, intptr_t value, bool horizontal) {
    if (IsFlagProperty(property)) {
        // Tested before the value is read, so a plain pick list gets this error whatever the value
        // is.
        if (property == kPropLockText && IsPlainPickList(object)) {
            RaisePickListError(object, kErrorWrongElement);
            return;
        }
        bool flag = false;
        // On false the reader has already raised its error, so nothing more is raised here;
        // NumberOf, ColorOf and TextOf work the same way.
        if (BooleanOf(object, value, &flag)) SetFlagProperty(object, property, flag, horizontal);
        return;
    }
    if (IsNumberProperty(property)) {
        int32_t n = 0;
        if (NumberOf(object, value, &n)) SetNumberProperty(object, property, n, horizontal);
        return;
    }
    PickListTextSettings* text = Text(object);
    switch (property) {
    case kPropBackColor: {
        int16_t color = 0;
        if (!ColorOf(object, value, &color) || FieldsOf(object)->backColor == color) return;
        FieldsOf(object)->backColor = color;
        PartChangedAndRedraw(object);
        return;
    }
    case kPropTextColor: {
        int16_t color = 0;
        if (!ColorOf(object, value, &color)) return;
        // Fetched again after ColorOf, so the pointer taken before that call is not relied on.
        text = Text(object);
        bool changed = text->defaultTextColor != color;
        text->defaultTextColor = color;
        // Colours of single columns would hide the new default, so they are emptied. This counts
        // as a change even when the default already had this colour.
        changed |= EmptyColumnArray(object, text->columnTextColors);
        if (!changed) return;
        DataChanged(object);
        PartChangedAndRedraw(object);
        return;
    }
    case kPropTextAlign: {
        std::string word;
        if (!TextOf(object, value, &word)) return;
        bool known = false;
        const int16_t alignment = AlignmentOfWord(word, &known);
        if (!known) return RaisePickListError(object, kErrorUnknownAlignment);
        text = Text(object);
        bool changed = text->defaultColumnAlign != alignment;
        text->defaultColumnAlign = alignment;
        changed |= EmptyColumnArray(object, text->columnAligns);
        if (changed) PartChangedAndRedraw(object);
        return;
    }
    case kPropTextFont: {
        std::string name;
        int16_t font = 0;
        // A font that is not installed leaves the font as it is.
        if (!TextOf(object, value, &name) || !FontNumber(object, name, &font)) return;
        if (Text(object)->textFont == font) return;
        Text(object)->textFont = font;
        // Another font can need another row pitch, so the pitch follows; the same holds for the
        // style below.
        RecomputeRowPitch(object);
        DataChanged(object);
        Redraw(object);
        return;
    }
    case kPropTextStyle: {
        int16_t style = 0;
        if (!TextStyleOf(object, value, &style) || Text(object)->textStyle == style) return;
        Text(object)->textStyle = style;
        RecomputeRowPitch(object);
        DataChanged(object);
        Redraw(object);
        return;
    }
    case kPropStyle: {
        std::string word;
        if (!TextOf(object, value, &word)) return;
        const int32_t style = ListStyleOfWord(word);
        // Must come before the cast, which would turn the -1 of an unknown word into 255.
        if (style < 0) return RaisePickListError(object, kErrorUnknownStyle);
        if (SetListStyle(object, static_cast<uint8_t>(style))) PartChangedAndRedraw(object);
        return;
    }
    case kPropRowDelim:
    case kPropColDelim: {
        std::string delimiter;
        if (TextOf(object, value, &delimiter))
            SetDelimiter(object, property == kPropRowDelim, DelimiterOfText(delimiter));
        return;
    }
    case kPropColNames: {
        std::string names;
        // ValueText only answers false and raises nothing, unlike TextOf, so the error is raised
        // here.
        if (!ValueText(object, value, &names)) return RaisePickListError(object, kErrorTextExpected);
        SetColumnNames(object, names);
        return;
    }
    default: return;
    }
}

}  // namespace

void RegisterPickListProperties(intptr_t root, intptr_t picklist) {
    PickListClassData* data = ClassDataOfClass(picklist);
    // Slots start at -1, and lookups refuse negative atoms, so a slot that was not filled matches
    // nothing.
    std::fill(std::begin(data->propertyAtoms), std::end(data->propertyAtoms), int16_t{-1});
    for (int k = 0; k < kPickListPropertyCount; ++k) {
        const CountedName name(kPropertyNames[k]);
        data->propertyAtoms[k] = static_cast<int16_t>(RegisterProperty(root, name.bytes));
    }
    // The two axis words are interned but not registered as properties. They sit behind the
    // property atoms, where the loop in PropertyOfAtom does not reach, so they cannot be taken for
    // properties.
    data->propertyAtoms[kAtomHorizontal] =
        static_cast<int16_t>(PluginCall(root, kHostInternAtom, Unit("horizontal"_pascal)));
    data->propertyAtoms[kAtomVertical] = static_cast<int16_t>(PluginCall(root, kHostInternAtom, Unit("vertical"_pascal)));
}

int PropertyOfAtom(intptr_t object, intptr_t atom) {
    const auto wanted = static_cast<int16_t>(atom);
    if (wanted < 0) return -1;
    const PickListClassData* data = ClassDataOf(object);
    for (int k = 0; k < kPickListPropertyCount; ++k) {
        if (data->propertyAtoms[k] == wanted) return k;
    }
    return -1;
}

bool SetListStyle(intptr_t object, uint8_t style) {
    PickListFields* fields = FieldsOf(object);
    if (fields->listStyle == style) return false;
    fields->listStyle = style;
    PickListTextSettings* text = fields->textSettings;
    if (style == kTransparent || style == kShadow) {
        // Going to shadow turns label text 0 into 255; going back to a style outside these two
        // turns 255 into 0 if the label strip is 255 as well. Other label colours are left alone.
        if (text->labelTextColor == 0) text->labelTextColor = 255;
    } else if (fields->labelBackColor == 255 && text->labelTextColor == 255) {
        // Black labels on a black strip would not show.
        text->labelTextColor = 0;
    }
    Send(object, msgSetDataChanged, 1);
    Redraw(object);
    return true;
}

bool SetRowLimit(intptr_t object, int32_t limit) {
    limit = std::clamp(limit, 1, kMostRows);
    PickListFields* fields = FieldsOf(object);
    // Compared after clamping, so an oversized limit on a list already at kMostRows changes
    // nothing and keeps the scroll position.
    if (fields->rowLimit == limit) return false;
    fields->rowLimit = static_cast<uint16_t>(limit);
    fields->viewState->firstVisibleRow = 0;
    fields->viewState->verticalPosition = 0;
    UpdateRowBar(object, false);
    return true;
}

bool SetColumnLimit(intptr_t object, int32_t limit) {
    limit = std::clamp(limit, 1, kMostColumns);
    PickListFields* fields = FieldsOf(object);
    if (fields->columnLimit == limit) return false;
    fields->columnLimit = static_cast<uint16_t>(limit);
    // As with the row limit, a new limit sends the view back to the start, here the first column
    // that is not hidden.
    ShowColumnFirst(object, FindVisibleColumn(object, 0, true, false));
    UpdateColumnBar(object, false);
    return true;
}

void RecomputeRowPitch(intptr_t object) {
    // The height must be updated before ReclampRows, which works out the pixel position from the
    // pitch.
    UpdateRowHeight(object);
    // The first row stays; its pixel position follows the new pitch.
    ReclampRows(object);
}

// (atom, modifier)
QRV_PLUGIN_HANDLER(PickListGetProperty) {
    const intptr_t object = Self(receiver);
    const int property = PropertyOfAtom(object, a1);
    if (property < 0 || !ReadsHere(property))
        return PickListPassToCardObject(receiver, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    const Axis axis = AxisOf(object, a2);
    // Even when the modifier is refused, the handler answers 1 and the card object is not asked:
    // the error has been raised and the message counts as handled.
    if (ModifierFits(object, property, axis)) GetListProperty(object, property, axis == kHorizontalAxis);
    return 1;
}

// (atom, value, modifier)
QRV_PLUGIN_HANDLER(PickListSetProperty) {
    const intptr_t object = Self(receiver);
    const int property = PropertyOfAtom(object, a1);
    if (property < 0 || !SetsHere(property))
        return PickListPassToCardObject(receiver, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    // The modifier is the third argument here, after the value, and the second in
    // PickListGetProperty.
    const Axis axis = AxisOf(object, a3);
    if (ModifierFits(object, property, axis)) SetListProperty(object, property, a2, axis == kHorizontalAxis);
    return 1;
}

}  // namespace qrvlst
