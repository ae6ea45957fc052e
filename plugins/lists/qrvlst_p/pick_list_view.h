// plugins/lists/qrvlst_p/pick_list_view.h: the geometry of the pick list's
// grid (content and cell areas, rows, the column walker, cell rectangles,
// hit areas), its scroll positions and the bars that follow them; rows and
// columns are counted from 0 here.
#pragma once
#include <cstdint>

#include "plugins/lists/qrvlst_p/pick_list.h"

namespace qrvlst {

// The text line height of the cells, and the row height from it.
void UpdateRowHeight(intptr_t object);
// Frame and content rectangles and the label row, from the object's
// rectangle.
void LayOutView(intptr_t object);
CoordRect CellArea(intptr_t object);
// The list's card asks for sunken frames (its style answer is 1).
bool OnThreeDCard(intptr_t object);

inline int32_t RowPitch(const PickListFields* fields) { return fields->rowHeight + 1; }
inline int32_t ColumnPitch(const PickListFields* fields, int column) {
    const int16_t width = fields->columnWidths[column];
    return width == 0 ? 0 : width + 1;
}
int32_t ColumnPosition(const PickListFields* fields, int column);
int32_t RowsPerPage(intptr_t object);

// The column walker. A distance of 0 or a count of 0 sets no limit; the
// direction is the sign of the one given.
struct ColumnWalk {
    int32_t pixels;
    int32_t columns;  // visible columns passed, or every column when counting hidden ones
    int32_t column;   // reached
};
ColumnWalk WalkColumns(const PickListFields* fields, int start, int32_t distance, int32_t count,
                       bool countHidden = false);

// Cell rectangle of a block of cells, in card coordinates.
CoordRect CellRectangle(intptr_t object, int firstRow, int firstColumn, int lastRow, int lastColumn);
// The cell under a point of the card; -1 above or left of the cell area.
struct CellHit {
    int32_t row;
    int32_t column;
};
CellHit PointToCell(intptr_t object, CoordPoint point);
// What lies under a point; detail is the column or row it names.
enum AreaCode : int16_t {
    kAreaAboveLeft = 0,
    kAreaLabelCorner = 1,
    kAreaBarCorner = 2,
    kAreaColumnLabel = 3,
    kAreaColumnEdge = 4,
    kAreaRowLabel = 5,
    kAreaRowEdge = 6,
    kAreaCell = 7,
    kAreaHorizontalBar = 8,
    kAreaVerticalBar = 9,
};
AreaCode AreaAtPoint(intptr_t object, CoordPoint point, int32_t* detail);

// Scrollable ranges.
int32_t ScrollableRows(intptr_t object);
int32_t ScrollableColumns(intptr_t object);
int32_t LastFirstRow(intptr_t object);
// The column, and through index the visible columns before it.
int32_t LastFirstColumn(intptr_t object, int32_t* index);

// The five steps.
enum ScrollStep : int { kStepBack = 1, kStepForward = 2, kPageBack = 3, kPageForward = 4, kStepTo = 5 };
// Answer whether the view moved; a maximum above the scrollable range's
// (from the cell editor) raises it, -1 keeps it.
bool ScrollRows(intptr_t object, ScrollStep step, int32_t target = 0, int32_t maximum = -1);
bool ScrollColumns(intptr_t object, ScrollStep step, int32_t target = 0, int32_t maximum = -1);

// Bar values from the positions; a missing bar is skipped.
void UpdateRowBar(intptr_t object, bool redraw);
void UpdateColumnBar(intptr_t object, bool redraw);
// After widths, row height, data or limits changed.
void ReclampColumns(intptr_t object);
void ReclampRows(intptr_t object);
// A column with a width within the scrollable range, looking forward or
// backward from start; 0 when there is none.
int32_t FindVisibleColumn(intptr_t object, int32_t start, bool forward, bool wrap, bool* wrapped = nullptr);

}  // namespace qrvlst
