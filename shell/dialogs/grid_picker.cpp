// shell/dialogs/grid_picker.cpp: the grid picker, a block of cells that a callback
// draws, with an exclusive-or mark on the current cell, and the line size,
// brush shape and polygon pickers built on it.
#include <iterator>

#include "graphics/graphics.h"
#include "shell/events/cursors.h"
#include "shell/events/events.h"
#include "shell/dialogs/pickers.h"
#include "shell/windows/windows.h"

namespace {

struct GridPickerState {
    int16_t columns = 1;
    int16_t rows = 1;
    int16_t cellWidth = 1;
    int16_t cellHeight = 1;
    int16_t cellCount = 0;
    int16_t current = 0;
    GridCellCallback callback = nullptr;
    intptr_t data = 0;
};
GridPickerState gGrid;

constexpr int16_t kGridPickerDefinition = 1;

CoordPoint GridCellOrigin(int16_t cell) {
    if (cell < 0 || cell >= gGrid.cellCount) cell = 0;
    auto column = static_cast<int16_t>(cell % gGrid.columns);
    auto row = static_cast<int16_t>(cell / gGrid.columns);
    if (row >= gGrid.rows) return CoordPoint{kGridPickerMargin, kGridPickerMargin};
    return CoordPoint{static_cast<int16_t>(kGridPickerMargin + row * gGrid.cellHeight),
                      static_cast<int16_t>(kGridPickerMargin + column * gGrid.cellWidth)};
}

int16_t GridCellAtPoint(CoordPoint point) {
    int32_t dh = point.h - kGridPickerMargin;
    int32_t dv = point.v - kGridPickerMargin;
    // The margin left of and above the cells is no cell (a plain division
    // would round it into the first column or row).
    if (dh < 0 || dv < 0) return -1;
    int32_t column = dh / gGrid.cellWidth;
    if (column >= gGrid.columns) return -1;
    int32_t cell = column + dv / gGrid.cellHeight * gGrid.columns;
    return cell < gGrid.cellCount ? static_cast<int16_t>(cell) : -1;
}

void DrawGridMark() { gGrid.callback(gGrid.data, kGridDrawMark, gGrid.current, GridCellOrigin(gGrid.current)); }

void DrawGridPickerItem(DialogWindow*, int16_t) {
    for (int16_t cell = 0; cell < gGrid.cellCount; ++cell) {
        gGrid.callback(gGrid.data, kGridDrawCell, cell, GridCellOrigin(cell));
    }
    DrawGridMark();
}

// The item list when the program's 'DITL' is missing: one enabled user item
// over the whole window, as the program's own.
Handle GridPickerItems() {
    Handle items = DialogItemList(kGridPickerItems);
    if (items != nullptr) return items;
    items = NewEmptyItemList();
    if (items != nullptr) AppendDialogItem(items, 0, 0, 999, 999, kItemUser, 0, nullptr);
    return items;
}

// The marks of the cells built on the grid: a frame drawn with a 2 x 2 pen
// in exclusive-or.
constexpr int16_t kMarkPen = 2;
constexpr int16_t kMarkMode = 10;
void FrameMark(CoordRect rect) {
    PenSnapshot pen{};
    SavePenState(&pen);
    SetPenSize(kMarkPen, kMarkPen);
    SetPenMode(kMarkMode);
    RectFrame(&rect);
    RestorePenState(&pen);
}

constexpr int16_t kLineSizes[] = {1, 2, 3, 4, 6, 8};
constexpr int16_t kLineSizeCell = 24;
int16_t LineSizeCell(intptr_t, int16_t request, int16_t cell, CoordPoint origin) {
    switch (request) {
        case kGridCellWidth:
        case kGridCellHeight: return kLineSizeCell;
        case kGridCellCount: return static_cast<int16_t>(std::size(kLineSizes));
        case kGridDrawCell: {
            int16_t thickness = kLineSizes[cell];
            auto left = static_cast<int16_t>(origin.h + 13 - thickness / 2);
            CoordRect bar{origin.v, left, static_cast<int16_t>(origin.v + kLineSizeCell),
                          static_cast<int16_t>(left + thickness)};
            RectPaint(&bar);
            return 0;
        }
        case kGridDrawMark:
            FrameMark(CoordRect{static_cast<int16_t>(origin.v - 6), static_cast<int16_t>(origin.h + 4),
                                static_cast<int16_t>(origin.v + 30), static_cast<int16_t>(origin.h + 22)});
            return 0;
        default: return 0;
    }
}

// Cells of 32 showing a 16 x 16 cursor image 8 in from the cell's corner.
constexpr int16_t kCursorCell = 32;
constexpr int16_t kCursorInset = 8;
int16_t CursorCell(int16_t request, int16_t count, int16_t cursorId, CoordPoint origin) {
    switch (request) {
        case kGridCellWidth:
        case kGridCellHeight: return kCursorCell;
        case kGridCellCount: return count;
        case kGridDrawCell: {
            auto top = static_cast<int16_t>(origin.v + kCursorInset);
            auto left = static_cast<int16_t>(origin.h + kCursorInset);
            DrawCursorImageById(cursorId, CoordRect{top, left, static_cast<int16_t>(top + 16),
                                                    static_cast<int16_t>(left + 16)});
            return 0;
        }
        case kGridDrawMark:
            FrameMark(CoordRect{origin.v, origin.h, static_cast<int16_t>(origin.v + kCursorCell),
                                static_cast<int16_t>(origin.h + kCursorCell)});
            return 0;
        default: return 0;
    }
}

constexpr int16_t kBrushShapeCount = 32;
int16_t BrushShapeCell(intptr_t, int16_t request, int16_t cell, CoordPoint origin) {
    return CursorCell(request, kBrushShapeCount, static_cast<int16_t>(kBrushShapeCursors + cell), origin);
}

constexpr int16_t kPolygonSides[] = {3, 4, 5, 6, 8};
int16_t PolygonSidesCell(intptr_t, int16_t request, int16_t cell, CoordPoint origin) {
    int16_t sides = request == kGridDrawCell ? kPolygonSides[cell] : 0;
    return CursorCell(request, static_cast<int16_t>(std::size(kPolygonSides)),
                      static_cast<int16_t>(kPolygonSidesCursors + sides), origin);
}

// The cell of value in the table; the last cell for any other value.
template <size_t N>
int16_t CellOfValue(const int16_t (&values)[N], int16_t value) {
    for (size_t cell = 0; cell + 1 < N; ++cell) {
        if (values[cell] == value) return static_cast<int16_t>(cell);
    }
    return static_cast<int16_t>(N - 1);
}

}  // namespace

int16_t RunGridPicker(int16_t columns, int16_t rows, GridCellCallback callback, int16_t current, intptr_t data) {
    gGrid = GridPickerState{};
    gGrid.columns = columns > 0 ? columns : 1;
    gGrid.rows = rows > 0 ? rows : 1;
    gGrid.callback = callback;
    gGrid.data = data;
    gGrid.current = current;
    gGrid.cellWidth = callback(data, kGridCellWidth, 0, CoordPoint{});
    gGrid.cellHeight = callback(data, kGridCellHeight, 0, CoordPoint{});
    gGrid.cellCount = callback(data, kGridCellCount, 0, CoordPoint{});
    // A callback answering no size would divide by zero in the hit test.
    if (gGrid.cellWidth < 1) gGrid.cellWidth = 1;
    if (gGrid.cellHeight < 1) gGrid.cellHeight = 1;
    // A starting cell outside the grid is marked on cell 0, so it is cell 0:
    // otherwise a first move onto cell 0 would remove that mark.
    if (gGrid.current < 0 || gGrid.current >= gGrid.cellCount) gGrid.current = 0;

    CoordRect rect{0, 0, static_cast<int16_t>(gGrid.rows * gGrid.cellHeight + 2 * kGridPickerMargin),
                   static_cast<int16_t>(gGrid.columns * gGrid.cellWidth + 2 * kGridPickerMargin)};
    PlaceRectOnScreen(&rect);
    PascalString title{};
    DialogWindow* dialog = CreateDialogWindow(nullptr, rect, title, false, kGridPickerDefinition, kFrontOfList,
                                              false, data, GridPickerItems());
    if (dialog == nullptr) return gGrid.current;
    SetDialogItemHandle(dialog, 1, reinterpret_cast<intptr_t>(&DrawGridPickerItem));

    GraphicsPort* previous = SwapCurrentPort(&dialog->window.port);
    UseArrowCursor();
    SelectWindowPort(&dialog->window);
    RevealWindow(&dialog->window);
    int16_t item = -1;
    while (item < 0) RunModalDialog(nullptr, &item);

    SetCurrentPort(&dialog->window.port);
    do {
        CoordPoint at{};
        ReadPointerLocation(&at);
        int16_t cell = GridCellAtPoint(at);
        if (cell != -1 && cell != gGrid.current) {
            DrawGridMark();
            gGrid.current = cell;
            DrawGridMark();
        }
    } while (PointerButtonHeld());

    int16_t chosen = gGrid.current;
    DestroyDialog(dialog);
    SetCurrentPort(previous);
    return chosen;
}

int16_t PickLineSize(int16_t current) {
    int16_t cell = RunGridPicker(6, 1, &LineSizeCell, CellOfValue(kLineSizes, current), 0);
    return kLineSizes[cell >= 0 && cell < 6 ? cell : 0];
}

int16_t PickBrushShape(int16_t current) {
    return static_cast<int16_t>(RunGridPicker(8, 4, &BrushShapeCell, static_cast<int16_t>(current - 1), 0) + 1);
}

int16_t PickPolygonSides(int16_t current) {
    int16_t cell = RunGridPicker(5, 1, &PolygonSidesCell, CellOfValue(kPolygonSides, current), 0);
    return kPolygonSides[cell >= 0 && cell < 5 ? cell : 0];
}
