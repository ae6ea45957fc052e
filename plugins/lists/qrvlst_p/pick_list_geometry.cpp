// plugins/lists/qrvlst_p/pick_list_geometry.cpp: where the grid lies in the
// object's rectangle, how rows and columns map to pixels and back, and the
// scroll positions with the bars that show them.
#include <algorithm>
#include <cstdlib>

#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

// Turns the object's rectangle into a content area and a cell area, and maps rows and columns to
// pixels in both directions. Rows share one pitch, so plain division serves them; columns differ
// in width and may be hidden, so hits, edges and scrolling go through WalkColumns. The view state
// holds the scroll position as a first row or column and a pixel offset, with a count of visible
// columns besides, and these must be changed together. LayOutView has to run first, since the
// other calculations read its rectangles.
constexpr int16_t kBarWidth = 16;
constexpr int32_t kLeftEdgeSlop = 3;
constexpr int32_t kRightEdgeSlop = 4;

PickListViewState* View(intptr_t object) { return FieldsOf(object)->viewState; }

bool CellOpen(intptr_t object) { return View(object)->selectionKind == kCellOpen; }

// Gives a column's index among the visible ones, which is the unit the horizontal bar counts in.
// With widths 50, 0 and 40, column 2 has the index 1.
int32_t VisibleColumnsBefore(const PickListFields* fields, int column) {
    int32_t visible = 0;
    for (int k = 0; k < column && k < kMostColumns; ++k) {
        if (fields->columnWidths[k] != 0) ++visible;
    }
    return visible;
}

// The column a forward walk stopped at may be hidden: the next visible one
// starts at the same pixel.
int32_t SkipHiddenForward(const PickListFields* fields, int32_t column) {
    // Both the column limit and the size of the width array bound the search. When all the
    // remaining columns are hidden it stops on the last one, so the result can still be a hidden
    // column.
    const int32_t last = std::min<int32_t>(fields->columnLimit, kMostColumns) - 1;
    while (column < last && fields->columnWidths[column] == 0) ++column;
    return column;
}

void PostRedraw(intptr_t object) { PluginCall(object, kHostPostRedraw, object); }

}  // namespace

void UpdateRowHeight(intptr_t object) {
    const PickListTextSettings* text = FieldsOf(object)->textSettings;
    if (text == nullptr) return;
    const auto height = static_cast<int16_t>(
        PluginSuiteCall(object, kHostPlgrSuite, kPlgrFontLineHeight, text->textFont, text->textStyle, text->textSize));
    FieldsOf(object)->textSettings->textHeight = height;
    PickListFields* fields = FieldsOf(object);
    // Wide margins add 6 pixels, so a line height of 12 gives rows of 18. Without text settings
    // the old row height stays.
    fields->rowHeight = static_cast<int16_t>(height + (fields->wideMargins != 0 ? 6 : 0));
}

void LayOutView(intptr_t object) {
    CoordRect bounds{0, 0, 0, 0};
    Send(object, msgGetRect, Unit(&bounds));
    const PickListFields* fields = FieldsOf(object);
    PickListViewState* view = fields->viewState;
    if (view == nullptr) return;
    const bool horizontal = fields->scrollHorizontal != 0;
    const bool vertical = fields->scrollVertical != 0;
    CoordRect frame{static_cast<int16_t>(bounds.top + 1), static_cast<int16_t>(bounds.left + 1),
                    static_cast<int16_t>(bounds.bottom - 1), static_cast<int16_t>(bounds.right - 1)};
    CoordRect content = bounds;
    // A side with a scroll bar gives up the bar's 16 pixels, a side without one just 1. Bounds of
    // 100 high by 200 wide with a vertical bar alone give a content right of 184 and a bottom of
    // 99; the shadow style then takes these to 182 and 98.
    content.right = static_cast<int16_t>(content.right - (vertical ? kBarWidth : 1));
    content.bottom = static_cast<int16_t>(content.bottom - (horizontal ? kBarWidth : 1));
    if (fields->listStyle == kShadow) {
        if (vertical) --content.right;
        if (horizontal) --content.bottom;
        --content.right;
        --content.bottom;
        --frame.bottom;
        --frame.right;
    }
    view->frameRect = frame;
    view->contentRect = content;
    view->rowLabelWidth = 0;
    // The label height is measured just when it is 0 and kept afterwards. Hiding the labels resets
    // it, so showing them again measures the font anew; any other change of label font needs the
    // field set to 0 before this call.
    if (fields->showColumnLabels == 0) {
        view->labelRowHeight = 0;
    } else if (view->labelRowHeight == 0) {
        const PickListTextSettings* text = fields->textSettings;
        const auto height = static_cast<int16_t>(PluginSuiteCall(object, kHostPlgrSuite, kPlgrFontLineHeight,
                                                                 text->labelTextFont, text->labelTextStyle,
                                                                 text->labelTextSize));
        FieldsOf(object)->viewState->labelRowHeight = height;
    }
}

bool OnThreeDCard(intptr_t object) {
    const intptr_t owner = Send(object, msgGetOwner);
    return owner != 0 && Send(owner, msgGetStyle) == 1;
}

CoordRect CellArea(intptr_t object) {
    const PickListFields* fields = FieldsOf(object);
    const PickListViewState* view = fields->viewState;
    CoordRect area = view->contentRect;
    const bool labelsFlush =
        fields->showColumnLabels != 0 && (fields->listStyle == kRectangle || fields->listStyle == kOpaque);
    // Labels in the rectangle and opaque styles touch the first row; in the other cases one pixel
    // is left between. A content top of 10 with labels 14 high puts the cells at 24 or at 25.
    area.top = static_cast<int16_t>(area.top + view->labelRowHeight + (labelsFlush ? 0 : 1));
    area.left = static_cast<int16_t>(area.left + view->rowLabelWidth + 1);
    if (fields->listStyle == kShadow && OnThreeDCard(object)) {
        ++area.top;
        ++area.left;
    }
    return area;
}

int32_t ColumnPosition(const PickListFields* fields, int column) {
    int32_t position = 0;
    // The sum starts at column 0 and ignores scrolling, so callers subtract horizontalPosition to
    // reach a place on screen.
    for (int k = 0; k < column && k < kMostColumns; ++k) position += ColumnPitch(fields, k);
    return position;
}

int32_t RowsPerPage(intptr_t object) {
    const PickListViewState* view = View(object);
    const int32_t height = view->contentRect.bottom - view->labelRowHeight - view->contentRect.top;
    // Integer division leaves out a row that is partly shown, and a low view can give 0, which
    // LastFirstRow raises to 1.
    return height / RowPitch(FieldsOf(object));
}

ColumnWalk WalkColumns(const PickListFields* fields, int start, int32_t distance, int32_t count, bool countHidden) {
    const int32_t last = std::min<int32_t>(fields->columnLimit, kMostColumns) - 1;
    // The sign of distance picks the direction, and count decides when distance is 0. A zero
    // switches that limit off, so two zeros mean an unlimited walk back to column 0; callers must
    // handle that case before calling.
    const bool forward = distance > 0 || (distance == 0 && count > 0);
    const int32_t most = std::abs(distance);
    const int32_t steps = std::abs(count);
    // A start of last + 1 is allowed, so that a backward walk can begin behind the final column,
    // as LastFirstColumn does.
    ColumnWalk walk{0, 0, std::clamp<int32_t>(start, 0, last + 1)};
    int32_t covered = 0;
    int32_t lastPitch = 0;
    bool lastCounted = false;
    for (;;) {
        if (steps != 0 && walk.columns >= steps) break;
        if (most != 0 && covered >= most) break;
        if (forward ? walk.column >= last : walk.column <= 0) break;
        const int passed = forward ? walk.column : walk.column - 1;
        lastPitch = ColumnPitch(fields, passed);
        lastCounted = countHidden || lastPitch != 0;
        covered += lastPitch;
        if (lastCounted) ++walk.columns;
        walk.column += forward ? 1 : -1;
    }
    // A walk that overshoots takes its last step back, which leaves it on the column containing
    // the distance. With pitches 50, 60 and 70, a distance of 80 from column 0 covers 50, then
    // 110, and ends on column 1 with 50 pixels. A distance of exactly 50 is no overshoot and also
    // ends on column 1.
    if (most != 0 && covered > most) {
        covered -= lastPitch;
        if (lastCounted) --walk.columns;
        walk.column += forward ? -1 : 1;
    } else if (forward) {
        walk.column = SkipHiddenForward(fields, walk.column);
    }
    walk.pixels = forward ? covered : -covered;
    return walk;
}

CoordRect CellRectangle(intptr_t object, int firstRow, int firstColumn, int lastRow, int lastColumn) {
    const PickListFields* fields = FieldsOf(object);
    const PickListViewState* view = fields->viewState;
    const CoordRect area = CellArea(object);
    const int64_t pitch = RowPitch(fields);
    const int64_t x0 = ColumnPosition(fields, firstColumn);
    // The right edge uses the last column's width and the bottom edge the row height, not their
    // pitches, so whatever a pitch adds beyond them stays outside the rectangle. The sums are 64
    // bits wide because a row number times the pitch can far exceed a 16-bit coordinate.
    const int64_t x1 = ColumnPosition(fields, lastColumn) + fields->columnWidths[std::clamp(lastColumn, 0, 255)];
    const int64_t y0 = pitch * firstRow;
    const int64_t y1 = pitch * lastRow + fields->rowHeight;
    auto h = [&](int64_t x) { return static_cast<int16_t>(area.left + x - view->horizontalPosition); };
    auto v = [&](int64_t y) { return area.top + y - view->verticalPosition; };
    return CoordRect{static_cast<int16_t>(v(y0)), h(x0), static_cast<int16_t>(std::clamp<int64_t>(v(y1), -32767, 32767)),
                     h(x1)};
}

CellHit PointToCell(intptr_t object, CoordPoint point) {
    const PickListFields* fields = FieldsOf(object);
    const PickListViewState* view = fields->viewState;
    const CoordRect area = CellArea(object);
    // A coordinate left of or above the cell area keeps its -1. The row is not held to the row
    // limit here, so callers must check it.
    CellHit hit{-1, -1};
    if (point.h >= area.left) {
        // The view may be scrolled part way into its first column, so the distance is measured
        // from that column's own start. If it starts at 100 and the position is 120, a point 10
        // pixels into the area is at distance 30.
        const int32_t offset = view->horizontalPosition - ColumnPosition(fields, view->firstVisibleColumn);
        const int32_t distance = point.h - area.left + offset;
        // A distance of 0 is answered directly, since WalkColumns would take the two zeros as a
        // walk back to column 0.
        hit.column = distance == 0 ? view->firstVisibleColumn
                                   : WalkColumns(fields, view->firstVisibleColumn, distance, 0).column;
    }
    if (point.v >= area.top) {
        const int32_t pitch = RowPitch(fields);
        // The remainder is the hidden part of the first row. With a pitch of 20, a position of 45
        // and first row 2, a point 18 pixels down gives (18 + 5) / 20 = 1, hence row 3.
        hit.row = (point.v - area.top + view->verticalPosition % pitch) / pitch + view->firstVisibleRow;
    }
    return hit;
}

AreaCode AreaAtPoint(intptr_t object, CoordPoint point, int32_t* detail) {
    const PickListFields* fields = FieldsOf(object);
    const PickListViewState* view = fields->viewState;
    const CoordRect& content = view->contentRect;
    *detail = 0;
    const int32_t v = point.v;
    const int32_t h = point.h;
    // The order of the tests decides overlaps: corners come before the bars, and the bars before
    // labels and cells. A bar area is reported just when that bar exists.
    if (v < content.top && h < content.left) return kAreaAboveLeft;
    if (v < content.top + view->labelRowHeight && h < content.left + view->rowLabelWidth) return kAreaLabelCorner;
    if (v >= content.bottom && h >= content.right) return kAreaBarCorner;
    if (v >= content.bottom && view->horizontalBar != 0) return kAreaHorizontalBar;
    if (h >= content.right && view->verticalBar != 0) return kAreaVerticalBar;
    const bool editMode = Send(view->ownerObject, msgGetEditMode) != 0;
    // The pointers are read again after the message to the owner, and not carried across it.
    fields = FieldsOf(object);
    view = fields->viewState;
    const CoordRect area = CellArea(object);
    const CellHit hit = PointToCell(object, point);
    const bool inLabelRow = v < content.top + view->labelRowHeight;
    // Column edges can be hit in the label row, and in edit mode over the cells as well; outside
    // the label row a miss goes on to the row tests.
    if (inLabelRow || (editMode && h >= content.left + view->rowLabelWidth)) {
        if (hit.column >= 0 && hit.column < fields->columnLimit) {
            const int32_t left = area.left + ColumnPosition(fields, hit.column) - view->horizontalPosition;
            const int32_t right = left + ColumnPitch(fields, hit.column);
            // The first 3 pixels of a column belong to the edge of the visible column before it,
            // the last 4 to its own. For a column from 100 to 150, 102 reports the previous column
            // and 146 reports this one.
            if (h < left + kLeftEdgeSlop && hit.column > 0) {
                *detail = WalkColumns(fields, hit.column, 0, -1).column;
                return kAreaColumnEdge;
            }
            // The second condition matters for column 0 when it is narrow: its first 3 pixels have
            // no earlier column to report and must not count as its own right edge.
            if (h >= right - kRightEdgeSlop && h >= left + kLeftEdgeSlop) {
                *detail = hit.column;
                return kAreaColumnEdge;
            }
        }
        if (inLabelRow) {
            *detail = hit.column;
            return kAreaColumnLabel;
        }
    }
    const bool inLabelStrip = h < content.left + view->rowLabelWidth;
    if (inLabelStrip || editMode) {
        if (hit.row >= 0 && hit.row < fields->rowLimit) {
            const int32_t pitch = RowPitch(fields);
            const int32_t top = area.top + hit.row * pitch - view->verticalPosition;
            const int32_t bottom = top + pitch;
            // Rows use the same bands as columns, but the row before is simply one less, as there
            // is no hidden row to step over.
            if (v < top + kLeftEdgeSlop && hit.row > 0) {
                *detail = hit.row - 1;
                return kAreaRowEdge;
            }
            if (v >= bottom - kRightEdgeSlop && v >= top + kLeftEdgeSlop) {
                *detail = hit.row;
                return kAreaRowEdge;
            }
        }
        if (inLabelStrip) {
            *detail = hit.row;
            return kAreaRowLabel;
        }
    }
    return kAreaCell;
}

int32_t ScrollableRows(intptr_t object) {
    const PickListFields* fields = FieldsOf(object);
    const int32_t limit = fields->rowLimit;
    if (fields->dataScroll == 0) return limit;
    // With dataScroll the range follows the table, but it keeps an open cell reachable and stays
    // within the limit. For a limit of 100, 5 table rows and a cell open in row 7 the result is 8;
    // an empty table with no open cell gives 1.
    const int32_t least = CellOpen(object) ? ClassDataOf(object)->editRow + 1 : 1;
    return std::min(limit, std::max(TableRows(object), least));
}

int32_t ScrollableColumns(intptr_t object) {
    const PickListFields* fields = FieldsOf(object);
    const int32_t limit = std::min<int32_t>(fields->columnLimit, kMostColumns);
    if (fields->dataScroll == 0) return limit;
    const int32_t least = CellOpen(object) ? ClassDataOf(object)->editColumn + 1 : 1;
    return std::min(limit, std::max(TableColumns(object), least));
}

int32_t LastFirstRow(intptr_t object) {
    const int32_t perPage = std::max<int32_t>(1, RowsPerPage(object));
    // The last page should end on the last row: 40 rows at 12 per page give 28. A list that fits
    // on one page gives 0, so it cannot scroll.
    return std::max<int32_t>(0, ScrollableRows(object) - perPage);
}

int32_t LastFirstColumn(intptr_t object, int32_t* index) {
    const int32_t count = ScrollableColumns(object);
    const CoordRect area = CellArea(object);
    const PickListFields* fields = FieldsOf(object);
    const int32_t width = std::max(1, area.right - area.left);
    // Walking back from behind the last column by the width of the area finds the first column
    // from which the rest fits whole. The result is then moved off hidden columns and kept below
    // the count.
    int32_t column = WalkColumns(fields, count, -width, 0).column;
    column = std::min(SkipHiddenForward(fields, column), std::max<int32_t>(0, count - 1));
    if (index != nullptr) *index = VisibleColumnsBefore(fields, column);
    return column;
}

bool ScrollRows(intptr_t object, ScrollStep step, int32_t target, int32_t maximum) {
    // A caller's maximum can extend the range but not shrink it. It bounds the forward steps and
    // sets the bar's range; kStepTo takes its target as given, so the caller has to keep that in
    // range.
    const int32_t most = std::max(LastFirstRow(object), maximum);
    PickListViewState* view = View(object);
    const int32_t pitch = RowPitch(FieldsOf(object));
    const CoordRect area = CellArea(object);
    const int32_t page = std::max(1, (area.bottom - area.top) / pitch);
    int32_t first = view->firstVisibleRow;
    switch (step) {
    case kStepBack:
        // At row 0 there may still be a leftover pixel offset. A step back clears it and counts as
        // a scroll; with no offset nothing changes and the answer is false.
        if (first == 0) {
            if (view->verticalPosition == 0) return false;
            view->verticalPosition = 0;
            UpdateRowBar(object, false);
            PostRedraw(object);
            return true;
        }
        --first;
        break;
    case kStepForward:
        if (first < most) ++first;
        break;
    case kPageBack:
        first = std::max(0, first - page);
        break;
    case kPageForward:
        first = std::min(most, first + page);
        break;
    case kStepTo:
        first = target;
        break;
    }
    // The pixel position is compared too, so a view standing part way into a row still snaps to
    // the row's start. False tells the caller that neither the bar nor the screen needed an
    // update.
    if (first == view->firstVisibleRow && view->verticalPosition == first * pitch) return false;
    view->firstVisibleRow = static_cast<int16_t>(first);
    view->verticalPosition = first * pitch;
    if (view->verticalBar != 0) Send(view->verticalBar, msgSetScrollValues, 0, most, first);
    PostRedraw(object);
    return true;
}

bool ScrollColumns(intptr_t object, ScrollStep step, int32_t target, int32_t maximum) {
    int32_t mostIndex = 0;
    // The limit is kept both as a column and as an index among visible columns, since the bar and
    // kStepTo count visible columns while the view state also needs the real one.
    const int32_t mostColumn = LastFirstColumn(object, &mostIndex);
    if (maximum > mostIndex) mostIndex = maximum;
    const PickListFields* fields = FieldsOf(object);
    PickListViewState* view = fields->viewState;
    const CoordRect area = CellArea(object);
    const int32_t width = std::max(1, area.right - area.left);
    const int32_t first = view->firstVisibleColumn;
    ColumnWalk walk{0, 0, first};
    switch (step) {
    case kStepBack: {
        if (VisibleColumnsBefore(fields, first) == 0) {
            if (view->horizontalPosition == 0) return false;
            view->horizontalPosition = 0;
            UpdateColumnBar(object, false);
            PostRedraw(object);
            return true;
        }
        const int32_t previous = WalkColumns(fields, first, 0, -1).column;
        // The count of 1 limits the step, and the distance is at least the pitch of the column to
        // cross. With the area width alone, a column wider than the area would overshoot and be
        // stepped back, and the view would stay put.
        walk = WalkColumns(fields, first, -std::max(ColumnPitch(fields, previous), width), -1);
        break;
    }
    case kStepForward:
        walk = WalkColumns(fields, first, std::max(ColumnPitch(fields, first), width), 1);
        break;
    case kPageBack:
        walk = WalkColumns(fields, first, -width, 0);
        break;
    case kPageForward:
        walk = WalkColumns(fields, first, width, 0);
        break;
    case kStepTo: {
        // The target is an index among visible columns. Zero or less is handled apart, because
        // WalkColumns with two zeros would stop on column 0 even if it is hidden.
        const ColumnWalk to = target <= 0 ? ColumnWalk{0, 0, SkipHiddenForward(fields, 0)}
                                          : WalkColumns(fields, 0, 0, target);
        // The walk is restated as differences from the present position, so the sums below fit
        // this step too. Going from position 50, index 1 to position 150, index 3 gives 100 pixels
        // and 2 columns.
        walk = ColumnWalk{ColumnPosition(fields, to.column) - view->horizontalPosition,
                          to.columns - view->firstVisibleColumnIndex, to.column};
        break;
    }
    }
    const bool forward = step == kStepForward || step == kPageForward;
    // WalkColumns counts columns without a sign, so the pixels supply it. For kStepTo the count is
    // already a signed difference and is added as it is.
    int32_t index = view->firstVisibleColumnIndex + (walk.pixels < 0 ? -walk.columns : walk.columns);
    if (step == kStepTo) index = view->firstVisibleColumnIndex + walk.columns;
    int32_t position = std::max(0, view->horizontalPosition + walk.pixels);
    int32_t column = walk.column;
    // Just the forward steps are held to the limit. A maximum from the caller may lie past
    // mostColumn, so the column is then looked up again from its index.
    if (forward && index > mostIndex) {
        index = mostIndex;
        column = maximum > 0 ? WalkColumns(fields, 0, 0, mostIndex).column : mostColumn;
        position = ColumnPosition(fields, column);
    }
    if (column == view->firstVisibleColumn && position == view->horizontalPosition) return false;
    view->firstVisibleColumn = static_cast<int16_t>(column);
    // Column, visible index and pixel position are stored together; the bar is sent the index, so
    // hidden columns take up no room on it.
    view->firstVisibleColumnIndex = static_cast<int16_t>(std::max(0, index));
    view->horizontalPosition = position;
    if (view->horizontalBar != 0) {
        Send(view->horizontalBar, msgSetScrollValues, 0, mostIndex, view->firstVisibleColumnIndex);
    }
    PostRedraw(object);
    return true;
}

void UpdateRowBar(intptr_t object, bool redraw) {
    const int32_t most = LastFirstRow(object);
    const PickListViewState* view = View(object);
    if (view->verticalBar != 0) Send(view->verticalBar, msgSetScrollValues, 0, most, view->firstVisibleRow);
    // The bar is set even without a redraw, and the view is fetched again for the redraw because a
    // message may have been sent in between.
    if (redraw) Send(object, msgRedrawArea, Unit(&View(object)->contentRect));
}

void UpdateColumnBar(intptr_t object, bool redraw) {
    int32_t most = 0;
    LastFirstColumn(object, &most);
    const PickListViewState* view = View(object);
    if (view->horizontalBar != 0) {
        Send(view->horizontalBar, msgSetScrollValues, 0, most, view->firstVisibleColumnIndex);
    }
    if (redraw) Send(object, msgRedrawArea, Unit(&View(object)->contentRect));
}

void ReclampColumns(intptr_t object) {
    // The search runs forward from the present column and, failing that, backward, so hiding the
    // first visible column moves the view to a neighbour. Offset and index are then worked out
    // from the result, so that they agree with the new widths.
    const int32_t column = FindVisibleColumn(object, View(object)->firstVisibleColumn, true, false);
    const PickListFields* fields = FieldsOf(object);
    PickListViewState* view = fields->viewState;
    view->firstVisibleColumn = static_cast<int16_t>(column);
    view->horizontalPosition = ColumnPosition(fields, column);
    view->firstVisibleColumnIndex = static_cast<int16_t>(column == 0 ? 0 : VisibleColumnsBefore(fields, column));
}

void ReclampRows(intptr_t object) {
    const int32_t most = LastFirstRow(object);
    PickListViewState* view = View(object);
    view->firstVisibleRow = static_cast<int16_t>(std::min<int32_t>(view->firstVisibleRow, most));
    // The offset is rebuilt from the row and the current pitch, so this also corrects it after a
    // change of row height. The first row can only go down here.
    view->verticalPosition = view->firstVisibleRow * RowPitch(FieldsOf(object));
}

int32_t FindVisibleColumn(intptr_t object, int32_t start, bool forward, bool wrap, bool* wrapped) {
    const int32_t last = ScrollableColumns(object) - 1;
    const PickListFields* fields = FieldsOf(object);
    if (wrapped != nullptr) *wrapped = false;
    if (last < 0) return 0;
    // The start itself is the first candidate, so a caller looking for a different column must
    // pass the one next to it.
    start = std::clamp(start, 0, last);
    auto visible = [&](int32_t column) { return fields->columnWidths[column] != 0; };
    const int32_t step = forward ? 1 : -1;
    for (int32_t column = start; column >= 0 && column <= last; column += step) {
        if (visible(column)) return column;
    }
    if (wrap) {
        if (wrapped != nullptr) *wrapped = true;
        // The second pass starts at the far end and stops before the start, which the first pass
        // has already tried. With last 4 and start 3, a forward search tries 3, 4, 0, 1, 2. The
        // wrapped flag is set even if this pass finds nothing.
        for (int32_t column = forward ? 0 : last; column != start; column += step) {
            if (visible(column)) return column;
        }
        return 0;
    }
    // Without wrapping, the search turns round at the end and goes back from the start. If no
    // column is visible the answer is 0, which is then a hidden column.
    for (int32_t column = start; column >= 0 && column <= last; column -= step) {
        if (visible(column)) return column;
    }
    return 0;
}

}  // namespace qrvlst
