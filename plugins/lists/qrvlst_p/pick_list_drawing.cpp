// plugins/lists/qrvlst_p/pick_list_drawing.cpp: the grid of a pick list. The
// list draws no text itself: the class's shared cell-drawing field lays out
// and draws every cell and label in the rectangle it is given, and the
// shared cell editor draws the open cell.
#include "plugins/lists/qrvlst_p/pick_list_drawing.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

// Paints the part of a pick list's grid that an update rectangle touches. DrawPickListGrid sets
// the order: an update wholly inside the open cell redraws that cell alone; otherwise the label
// row comes first, then grid lines and cells under one clip, then row hilites, and the open cell
// last so that it lies on top. Labels and cells go through the same drawing field, so each pass
// sets up the style and word wrap it needs before it sends text. Settings and view state are read
// again after many of the host calls instead of being held across them.
constexpr int kReadCellTextEntry = 0x044;  // CellGetCellText (table, row, column, handle), from 1
// The largest signed 16-bit value. DrawCellText cuts at this length, so a text of 40000 bytes is
// drawn as its first 32767.
constexpr int32_t kMostTextBytes = 32767;
constexpr int16_t kLabelBarWidth = 16;

// The text object's style record and the fields its flags select.
struct CellTextStyle {
    int16_t fontNumber;
    uint8_t face;
    uint8_t reserved;
    int16_t size;
    uint16_t red, green, blue;
    int16_t alignment;
    int16_t lineHeight;
};
// The record is handed over by address, so its layout must stay put: 2 + 1 + 1 + 2 + 6 + 2 + 2
// bytes make 16 with no padding, and the reserved byte keeps size on an even offset.
static_assert(sizeof(CellTextStyle) == 16);
constexpr intptr_t kStyleFont = 0x01;
constexpr intptr_t kStyleFace = 0x02;
constexpr intptr_t kStyleSize = 0x04;
constexpr intptr_t kStyleColor = 0x08;
constexpr intptr_t kStyleAlignment = 0x20;
constexpr intptr_t kStyleLineHeight = 0x40;
// The fields that are alike for every cell. DrawCells sends them once, before its loop.
constexpr intptr_t kCellMetrics = kStyleFont | kStyleFace | kStyleSize | kStyleLineHeight;  // 71
// The fields that change from column to column, sent again before each cell is drawn.
constexpr intptr_t kCellLook = kStyleColor | kStyleAlignment;  // 40
constexpr intptr_t kWholeStyle = kCellMetrics | kCellLook;  // 111

constexpr intptr_t kPatternCopyMode = 8;

// The sum is made in 32 bits and then narrowed to 16, so callers must keep the result within
// -32768 to 32767.
int16_t Add(int32_t value, int32_t delta) { return static_cast<int16_t>(value + delta); }

// Writes the result even when the answer is false, in which case it is empty or inverted. The new
// rectangle is built in full before it is stored, so out may point to a or b, as two callers here
// rely on.
bool Intersect(const CoordRect& a, const CoordRect& b, CoordRect* out) {
    *out = CoordRect{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                     std::min(a.right, b.right)};
    // Bottom and right lie just outside a rectangle, so two that merely share an edge do not meet.
    return out->top < out->bottom && out->left < out->right;
}
bool Contains(const CoordRect& outer, const CoordRect& inner) {
    return inner.top >= outer.top && inner.left >= outer.left && inner.bottom <= outer.bottom &&
           inner.right <= outer.right;
}
CoordRect Grown(CoordRect r) { return CoordRect{Add(r.top, -1), Add(r.left, -1), Add(r.bottom, 1), Add(r.right, 1)}; }

void SetColors(intptr_t object, intptr_t back, intptr_t fore) {
    PluginCall(object, kHostSetColorIndexes, 0, back, fore);
}
// Takes horizontal before vertical, the reverse of the top, left order in CoordRect.
void Line(intptr_t object, int32_t fromH, int32_t fromV, int32_t toH, int32_t toV) {
    PluginCall(object, kHostMovePenTo, 0, fromH, fromV);
    PluginCall(object, kHostDrawLineTo, 0, toH, toV);
}
void BeginUpdate(intptr_t object, intptr_t target) { PluginCall(object, kHostBeginUpdate, target); }
void EndUpdate(intptr_t object, intptr_t target) { PluginCall(object, kHostEndUpdate, target); }
bool Printing(intptr_t object) { return PluginCall(object, kHostIsPrinting) != 0; }

// Everything but the colour is left at zero. The caller fills in the fields that its flags will
// select, and the flags keep the rest from being applied.
CellTextStyle StyleWithColor(intptr_t object, int16_t colorIndex) {
    CellTextStyle style{};
    uint16_t rgb[3] = {0, 0, 0};  // red, green, blue
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrGetColorRGB, colorIndex, Unit(rgb));
    style.red = rgb[0];
    style.green = rgb[1];
    style.blue = rgb[2];
    return style;
}

// Columns count from 0 here and from 1 in ColumnWord, hence the + 1.
int16_t ColumnAlign(intptr_t object, int column) {
    const PickListTextSettings* text = FieldsOf(object)->textSettings;
    return ColumnWord(object, text->columnAligns, column + 1, text->defaultColumnAlign);
}
int16_t ColumnTextColor(intptr_t object, int column) {
    const PickListTextSettings* text = FieldsOf(object)->textSettings;
    return ColumnWord(object, text->columnTextColors, column + 1, text->defaultTextColor);
}

// One cell's or label's text in rectangle r through the drawing field.
void DrawCellText(intptr_t object, intptr_t field, const char* bytes, int32_t length, const CoordRect& r) {
    // The field's own rectangle is one pixel larger on each side than the area drawn: r of 10, 20,
    // 30, 40 gives 9, 19, 31, 41.
    const CoordRect bounds = Grown(r);
    BeginUpdate(object, field);
    Send(field, msgSetRect, Unit(&bounds));
    Send(field, msgSetText, Unit(bytes), std::min(length, kMostTextBytes));
    EndUpdate(object, field);
    // The shared field is visible only for the length of the draw, so it does not stay on the card
    // after the last text.
    Send(field, msgSetVisible, 1);
    Send(field, msgDraw, Unit(&r));
    Send(field, msgSetVisible, 0);
}

// Walks the columns from the first visible one to the right edge of the row, painting a background
// or a printed outline and then the label, and ends with the corner above the vertical bar.
void DrawLabelRow(intptr_t object, const CoordRect& update) {
    const PickListFields* fields = FieldsOf(object);
    const PickListViewState* view = fields->viewState;
    const CoordRect content = view->contentRect;
    const CoordRect area = CellArea(object);
    const uint8_t style = fields->listStyle;
    CoordRect row{content.top, content.left, Add(content.top, view->labelRowHeight), content.right};
    // Leaves the top pixel to the rectangle style's border: with content.top 20 and a label row 18
    // high, the row runs from 21 to 38.
    if (style == kRectangle) row.top = Add(row.top, 1);
    CoordRect shown{};
    if (!Intersect(row, update, &shown)) return;
    const bool printing = Printing(object);
    // Copied by value, so the settings stay the same through all the calls below.
    const PickListTextSettings text = *FieldsOf(object)->textSettings;
    int16_t color = text.labelTextColor;
    // Printed labels get a white and black outline instead of a filled background, so white text
    // would vanish on the paper.
    if (printing && color == kPickListWhite) color = kPickListBlack;
    const intptr_t field = ClassDataOf(object)->cellDrawField;
    CellTextStyle labelStyle = StyleWithColor(object, color);
    labelStyle.fontNumber = text.labelTextFont;
    labelStyle.face = static_cast<uint8_t>(text.labelTextStyle);
    labelStyle.size = text.labelTextSize;
    labelStyle.alignment = text.labelTextAlign;
    labelStyle.lineHeight = view->labelRowHeight;
    // Labels stay on one line. DrawCells sets the list's own word wrap on the same field
    // afterwards.
    Send(field, msgSetWordWrap, 0);
    Send(field, msgSetTextStyleRecord, kWholeStyle, Unit(&labelStyle));

    // The printer's outline reaches one pixel above the row.
    CoordRect clip{Add(row.top, -1), area.left, row.bottom, row.right};
    Intersect(clip, update, &clip);
    PluginCall(object, kHostPushClipRect, Unit(&clip));
    // In the transparent and shadow styles the labels stand on whatever is already there, with no
    // background of their own.
    const bool painted = style != kTransparent && style != kShadow;
    fields = FieldsOf(object);
    view = fields->viewState;
    // The first visible column may begin left of the area. With area.left 100, a column position
    // of 240 and a horizontal position of 250, left is 90, and the clip hides the first 10 pixels.
    int32_t left = area.left + ColumnPosition(fields, view->firstVisibleColumn) - view->horizontalPosition;
    // Runs to kMostColumns and not to columnLimit, so the background goes on to the right edge
    // even where no column has a label.
    for (int column = view->firstVisibleColumn; column < kMostColumns && left < row.right; ++column) {
        const int32_t pitch = ColumnPitch(FieldsOf(object), column);
        // A column with no pitch takes no room, so left must not move for it.
        if (pitch == 0) continue;
        const CoordRect cell{row.top, static_cast<int16_t>(left), row.bottom, static_cast<int16_t>(left + pitch)};
        left += pitch;
        if (painted) {
            const int16_t back = FieldsOf(object)->labelBackColor;
            // Both colours are the same, so the fill is solid whichever of the two the paint uses.
            SetColors(object, back, back);
            if (printing) {
                // One pixel more above and to the right makes neighbours share an edge: a cell
                // from 100 to 150 is framed from 100 to 151, and its right line falls on pixel
                // 150, where the next cell's left line is drawn.
                const CoordRect outline{Add(cell.top, -1), cell.left, cell.bottom, Add(cell.right, 1)};
                SetColors(object, kPickListWhite, kPickListBlack);
                PluginCall(object, kHostRectFrame, 0, Unit(&outline));
            } else {
                PluginCall(object, kHostRectPaint, 0, Unit(&cell));
            }
            PluginCall(object, kHostResetColors, 0);
        }
        // Past the limit a column gets its background but no label.
        if (column >= FieldsOf(object)->columnLimit) continue;
        // Only a null name brings the default label; a name that is an empty string is drawn as it
        // is, blank.
        const char* name = ColumnText(object, FieldsOf(object)->textSettings->columnNames, column + 1);
        std::string label;
        if (name != nullptr) {
            label = name;
        } else {
            char fallback[16];
            DefaultColumnLabel(column, fallback, sizeof fallback);
            label = fallback;
        }
        DrawCellText(object, field, label.data(), static_cast<int32_t>(label.size()), cell);
    }
    PluginCall(object, kHostPopClip);

    // Above the vertical bar the label row goes on to the object's edge.
    fields = FieldsOf(object);
    view = fields->viewState;
    if (view->verticalBar == 0 || !painted || printing) return;
    CoordRect bounds{0, 0, 0, 0};
    Send(object, msgGetRect, Unit(&bounds));
    // The strip is as wide as the bar below it: with bounds.right 300 it runs from 284 to 300, or
    // to 299 in the rectangle style, which keeps the border pixel free.
    CoordRect strip{bounds.top, Add(bounds.right, -kLabelBarWidth),
                    Add(bounds.top, FieldsOf(object)->viewState->labelRowHeight), bounds.right};
    if (FieldsOf(object)->listStyle == kRectangle) {
        strip.top = Add(strip.top, 1);
        strip.right = Add(strip.right, -1);
    }
    const int16_t back = FieldsOf(object)->labelBackColor;
    SetColors(object, back, back);
    PluginCall(object, kHostRectPaint, 0, Unit(&strip));
    PluginCall(object, kHostResetColors, 0);
}

void DrawGridLines(intptr_t object, const CoordRect& area) {
    const PickListFields* fields = FieldsOf(object);
    // Leaves before any colour or pen setting is touched, so there is nothing to reset.
    if (fields->showVerticalGrid == 0 && fields->showHorizontalGrid == 0) return;
    SetColors(object, kPickListGrey, kPickListGrey);
    PluginCall(object, kHostSetPenMode, 0, kPatternCopyMode);
    PluginCall(object, kHostSetPenSize, 0, 1, 1);
    fields = FieldsOf(object);
    const PickListViewState view = *fields->viewState;
    if (fields->showVerticalGrid != 0) {
        const int first = view.firstVisibleColumn;
        const int32_t offset = view.horizontalPosition - ColumnPosition(fields, first);
        // x is where the next column starts. With area.left 100, a pitch of 61 and 10 pixels of
        // the column scrolled away, x is 151, and the line goes on pixel 150, the last one of that
        // column.
        int32_t x = area.left + ColumnPitch(fields, first) - offset;
        // The pen hangs right of its line: the line covers the column's
        // grid pixel, the one after its width.
        for (int column = first; x <= area.right && column < fields->columnLimit;) {
            if (ColumnPitch(fields, column) != 0) Line(object, x - 1, area.top, x - 1, area.bottom);
            fields = FieldsOf(object);
            // Steps over hidden columns, so that x grows only by columns that take room and no
            // line is drawn twice.
            do {
                ++column;
            } while (column < fields->columnLimit && ColumnPitch(fields, column) == 0);
            // Must come before the addition below, which would otherwise ask for the pitch of a
            // column past the limit.
            if (column >= fields->columnLimit) break;
            x += ColumnPitch(fields, column);
        }
    }
    fields = FieldsOf(object);
    if (fields->showHorizontalGrid != 0) {
        const int32_t pitch = RowPitch(fields);
        // The remainder is how much of the top row is scrolled away. With rowHeight 15, a pitch of
        // 16 and a vertical position of 40, it is 8, and the first line falls 7 pixels below
        // area.top. The pitch must not be 0.
        int32_t y = area.top + fields->rowHeight - view.verticalPosition % pitch;
        for (int32_t row = view.firstVisibleRow; y <= area.bottom && row < FieldsOf(object)->rowLimit; ++row) {
            Line(object, area.left, y, area.right, y);
            y += pitch;
        }
    }
    PluginCall(object, kHostResetColors, 0);
    PluginCall(object, kHostResetPen, 0);
}

// Rows and columns from 0, with the last ones included.
struct CellSpan {
    int32_t firstRow, firstColumn, lastRow, lastColumn;
};

// The cells under the update area inside the limits; empty when firstRow
// passes lastRow or firstColumn passes lastColumn.
CellSpan CellsUnder(intptr_t object, const CoordRect& shown) {
    const CellHit first = PointToCell(object, CoordPoint{shown.top, shown.left});
    // Bottom and right lie outside the area, so its last pixel is one less: a shown.bottom of 200
    // asks for the cell at 199. Without this an extra row or column could be taken in.
    const CellHit last = PointToCell(object, CoordPoint{Add(shown.bottom, -1), Add(shown.right, -1)});
    const PickListFields* fields = FieldsOf(object);
    return CellSpan{std::max<int32_t>(first.row, 0), std::max<int32_t>(first.column, 0),
                    std::min<int32_t>(last.row, fields->rowLimit - 1),
                    std::min<int32_t>(last.column, std::min<int32_t>(fields->columnLimit, kMostColumns) - 1)};
}

// Sets up the shared field once for the whole span, then reads, styles and draws one cell after
// another. Rows and columns are the table's size, which can be less than the limits that
// CellsUnder works with.
void DrawCells(intptr_t object, const CellSpan& span, int32_t rows, int32_t columns) {
    const intptr_t field = ClassDataOf(object)->cellDrawField;
    const PickListTextSettings text = *FieldsOf(object)->textSettings;
    Send(field, msgSetVisible, 1);
    BeginUpdate(object, field);
    Send(field, msgSetWideMargins, FieldsOf(object)->wideMargins);
    CellTextStyle metrics{};
    metrics.fontNumber = text.textFont;
    metrics.face = static_cast<uint8_t>(text.textStyle);
    metrics.size = text.textSize;
    metrics.lineHeight = text.textHeight;
    Send(field, msgSetTextStyleRecord, kCellMetrics, Unit(&metrics));
    Send(field, msgSetWordWrap, FieldsOf(object)->wordWrap);
    EndUpdate(object, field);
    Send(object, msgDrawingBatch, 1);

    // One handle serves every cell. If it cannot be had, the loop does not run, but the messages
    // after it still go out, so the field and the batch are closed properly.
    const intptr_t scratch = PluginCall(object, kHostAllocateHandle, 0);
    const bool transparent = FieldsOf(object)->listStyle == kTransparent;
    const PickListClassData* data = ClassDataOf(object);
    // In a transparent list, text drawn here would show through beneath the editor's own text, so
    // the cell being edited is left to DrawOpenCell.
    const bool skipOpenCell = transparent && FieldsOf(object)->viewState->selectionKind == kCellOpen &&
                              Send(data->cellEditField, msgIsActive) != 0;
    // A span that ends at row 19 in a table of 12 rows stops at row 11.
    const int32_t lastRow = std::min(span.lastRow, rows - 1);
    const int32_t lastColumn = std::min(span.lastColumn, columns - 1);
    for (int32_t row = span.firstRow; scratch != 0 && row <= lastRow; ++row) {
        for (int32_t column = span.firstColumn; column <= lastColumn; ++column) {
            if (FieldsOf(object)->columnWidths[column] == 0) continue;
            const PickListViewState* view = FieldsOf(object)->viewState;
            if (skipOpenCell && row == ClassDataOf(object)->editRow && column == ClassDataOf(object)->editColumn) {
                continue;
            }
            // A nonzero answer skips the cell, so that the text left in scratch by the cell before
            // is not drawn again. The table counts from 1.
            if (CellCall(object, kReadCellTextEntry, view->cellTable, row + 1, column + 1, scratch) != 0) continue;
            const int16_t color = ColumnTextColor(object, column);
            CellTextStyle look = StyleWithColor(object, color);
            look.alignment = ColumnAlign(object, column);
            BeginUpdate(object, field);
            Send(field, msgSetTextStyleRecord, kCellLook, Unit(&look));
            // A transparent list passes the text colour as the back colour too; HiliteRows and
            // DrawOpenCell follow the same rule.
            Send(field, msgSetBackColor, transparent ? color : FieldsOf(object)->backColor);
            EndUpdate(object, field);
            const CoordRect r = CellRectangle(object, row, column, row, column);
            const auto length = static_cast<int32_t>(PluginCall(object, kHostHandleSize, scratch));
            DrawCellText(object, field, *reinterpret_cast<const char**>(scratch), length, r);
        }
    }
    if (scratch != 0) PluginCall(object, kHostFreeHandle, scratch);
    Send(field, msgSetVisible, 0);
    // The label pass does not set margins itself, so wide ones must not be left on the shared
    // field.
    if (FieldsOf(object)->wideMargins != 0) Send(field, msgSetWideMargins, 0);
    Send(object, msgDrawingBatch, 0);
}

void HiliteRows(intptr_t object, const CellSpan& span, const CoordRect& shown, int32_t rows, int32_t columns) {
    int count = 0;
    const uint8_t* flags = CurrentRowHilites(object, &count);
    if (flags == nullptr || columns <= 0) return;
    // The flag array may be shorter than the table, so its count bounds the rows as well: with 12
    // rows but 8 flags, the last row looked at is 7.
    const int32_t lastRow = std::min({span.lastRow, rows - 1, static_cast<int32_t>(count) - 1});
    const PickListFields* fields = FieldsOf(object);
    const int16_t fore = fields->textSettings->defaultTextColor;
    const int16_t back = fields->listStyle == kTransparent ? fore : fields->backColor;
    bool colored = false;
    for (int32_t row = span.firstRow; row <= lastRow; ++row) {
        // Fetched again for each row, with its count, because host calls are made between the
        // rows.
        flags = CurrentRowHilites(object, &count);
        if (flags == nullptr || row >= count || flags[row] == 0) continue;
        CoordRect r = CellRectangle(object, row, 0, row, std::min(columns, kMostColumns) - 1);
        // The caller has already taken its clip away, so each hilite is cut to the shown area
        // here.
        if (!Intersect(r, shown, &r)) continue;
        // Colours are set at the first hilited row and reset only if that happened; with no row
        // hilited the host's colours are not touched.
        if (!colored) SetColors(object, back, fore);
        colored = true;
        PluginCall(object, kHostRectHilite, Unit(&r));
    }
    if (colored) PluginCall(object, kHostResetColors, 0);
}

// Lays the shared editor over the open cell with the column's colour and alignment, then draws it.
// It sets its own clip, because both callers reach it with none from this code in force.
void DrawOpenCell(intptr_t object, const CoordRect& area) {
    const PickListClassData* data = ClassDataOf(object);
    const int32_t row = data->editRow;
    const int32_t column = data->editColumn;
    const intptr_t editor = data->cellEditField;
    const CoordRect r = CellRectangle(object, row, column, row, column);
    const PickListFields* fields = FieldsOf(object);
    const PickListViewState* view = fields->viewState;
    // A cell scrolled under the row labels is not drawn, nor, by the next test, one under the
    // column labels. One pixel is allowed: with contentRect.left 10 and rowLabelWidth 30, r.left
    // must be at least 39.
    if (r.left < view->contentRect.left + view->rowLabelWidth - 1) return;
    if (r.top < view->contentRect.top + view->labelRowHeight - 1) return;
    const PickListTextSettings text = *fields->textSettings;
    const int16_t color = ColumnTextColor(object, column);
    CellTextStyle style = StyleWithColor(object, color);
    style.fontNumber = text.textFont;
    style.face = static_cast<uint8_t>(text.textStyle);
    style.size = text.textSize;
    style.lineHeight = text.textHeight;
    style.alignment = ColumnAlign(object, column);
    const CoordRect bounds = Grown(r);
    PluginCall(object, kHostPushClipRect, Unit(&area));
    BeginUpdate(object, editor);
    Send(editor, msgSetWideMargins, FieldsOf(object)->wideMargins);
    Send(editor, msgSetRect, Unit(&bounds));
    Send(editor, msgSetTextStyleRecord, kWholeStyle, Unit(&style));
    Send(editor, msgSetWordWrap, FieldsOf(object)->wordWrap);
    if (FieldsOf(object)->listStyle == kTransparent) {
        Send(editor, msgSetStyle, 0);
        Send(editor, msgSetBackColor, color);
    } else {
        Send(editor, msgSetBackColor, FieldsOf(object)->backColor);
        Send(editor, msgSetStyle, 2);
    }
    EndUpdate(object, editor);
    Send(editor, msgDraw, Unit(&r));
    PluginCall(object, kHostPopClip);
}

}  // namespace

// Column 0 gives "col 1". A longer result is cut to fit size, its closing zero included.
void DefaultColumnLabel(int column, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "col %d", column + 1);
}

void DrawPickListGrid(intptr_t object, const CoordRect& update) {
    const CoordRect area = CellArea(object);
    const bool cellOpen = FieldsOf(object)->viewState->selectionKind == kCellOpen;
    if (cellOpen) {
        const PickListClassData* data = ClassDataOf(object);
        const CoordRect open = CellRectangle(object, data->editRow, data->editColumn, data->editRow, data->editColumn);
        // The short way for updates such as those from typing: labels, lines and other cells are
        // not touched. An update that reaches even one pixel outside the open cell takes the full
        // way.
        if (Contains(open, update)) {
            DrawOpenCell(object, area);
            return;
        }
    }
    if (FieldsOf(object)->showColumnLabels != 0) DrawLabelRow(object, update);
    CoordRect shown{};
    const bool meets = Intersect(area, update, &shown);
    // When the update misses the cell area, the clip becomes an empty rectangle at its corner, so
    // the grid lines drawn next leave no mark.
    const CoordRect clip = meets ? shown : CoordRect{area.top, area.left, area.top, area.left};
    PluginCall(object, kHostPushClipRect, Unit(&clip));
    DrawGridLines(object, area);
    const int32_t rows = TableRows(object);
    const int32_t columns = TableColumns(object);
    // With last row and column at -1, the loops in DrawCells have nothing to run over.
    const CellSpan span = meets ? CellsUnder(object, shown) : CellSpan{0, 0, -1, -1};
    if (rows > 0) DrawCells(object, span, rows, columns);
    PluginCall(object, kHostPopClip);
    if (meets) HiliteRows(object, span, shown, rows, columns);
    if (FieldsOf(object)->viewState->selectionKind == kCellOpen) DrawOpenCell(object, area);
}

}  // namespace qrvlst
