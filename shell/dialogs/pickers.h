// shell/dialogs/pickers.h: the pickers, small pop-up dialogs with which the user
// chooses a value by pointing: a colour from a grid of palette colours, a
// fill pattern of the current stack, a line size, brush shape or number of
// polygon sides from a block of cells, and a text size with a live sample.
// A picker opens, waits in RunModalDialog for the press that starts the
// choice, then polls the pointer (fetching no events) until the button is
// released; the value under the pointer then is the answer. One picker runs
// at a time; its state lives for the run only.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "shell/dialogs/dialogs.h"

// The program's templates: 'DLOG' and 'DITL' of the same id, except the grid
// picker's, which is a 'DITL' only.
constexpr int16_t kColorPickerDialog = 1034;
constexpr int16_t kPatternPickerDialog = 1035;
constexpr int16_t kGridPickerItems = 1030;
constexpr int16_t kFontSizeDialog = 1032;

// Items of the colour and pattern pickers.
constexpr int16_t kPickerGridItem = 2;
constexpr int16_t kPickerStartSwatchItem = 3;
constexpr int16_t kPickerPointerSwatchItem = 4;

// Items of the font-size dialog.
constexpr int16_t kFontSizeTextItem = 5;
constexpr int16_t kFontSizeSampleItem = 6;

// Answer of the colour and pattern pickers for a release off the grid, or
// when the template is missing.
constexpr int16_t kNoPickedValue = -1;

// Called with the value under the pointer: the colour picker on every pass
// over a cell, the pattern picker when the pattern changes.
using PickerCallback = void (*)(intptr_t data, int16_t value);

// Requests of a grid picker's cell callback. Width, height and count are
// answered; the draw requests draw with the cell's top-left at the point,
// the mark in exclusive-or so that a second draw removes it.
constexpr int16_t kGridCellWidth = 0;
constexpr int16_t kGridCellHeight = 1;
constexpr int16_t kGridCellCount = 2;
constexpr int16_t kGridDrawCell = 3;
constexpr int16_t kGridDrawMark = 4;
using GridCellCallback = int16_t (*)(intptr_t data, int16_t request, int16_t cell, CoordPoint point);
// The margin round the cells of a grid picker, on each side.
constexpr int16_t kGridPickerMargin = 14;

// The cursor images of the brush and polygon cells: 'CURS' kBrushShapeCursors
// + shape - 1, and kPolygonSidesCursors + sides.
constexpr int16_t kBrushShapeCursors = 1110;
constexpr int16_t kPolygonSidesCursors = 1150;

// Filter of the colour and pattern pickers: Escape, Control+'.' and
// Control+',' answer item 2; presses and updates go to DefaultDialogFilter.
bool PickerKeyFilter(DialogWindow* dialog, QueuedEvent* event, int16_t* item);

// Colour picker. point is where the pop-up opens, in screen units; kind is
// a display-depth code (color.h: kDepth*) choosing the grid.
int16_t RunColorPicker(CoordPoint point, int16_t current, PickerCallback callback, intptr_t data, int16_t kind);
// The colour under a point of the running picker's dialog, -1 off the grid.
int16_t ColorAtPoint(CoordPoint point);
// Asks the object's colour through getter and stores the choice through
// setter (the current colour again for a release off the grid). With flag
// kPickThroughPrompt, PickColorIndex is asked instead.
constexpr int32_t kPickThroughPrompt = 0x100;
void PickColorForProperty(ObjectHandle object, int32_t flags, CoordPoint point, Selector getter, Selector setter,
                          PickerCallback callback, intptr_t unused32, int16_t unused16, int16_t kind);

// Pattern picker: patterns 1 to 40 of the current stack, in the colours of
// SetPatternPickerColors.
int16_t RunPatternPicker(CoordPoint point, int16_t current, PickerCallback callback, intptr_t data);
void SetPatternPickerColors(int16_t fore, int16_t back);
int16_t PatternAtPoint(CoordPoint point);

// Grid picker: columns x rows cells drawn by the callback; answers the
// current cell at release, the starting one when the pointer rested on no
// other.
int16_t RunGridPicker(int16_t columns, int16_t rows, GridCellCallback callback, int16_t current, intptr_t data);
int16_t PickLineSize(int16_t current);
int16_t PickBrushShape(int16_t current);
int16_t PickPolygonSides(int16_t current);

// Font-size dialog: the size entered (OK) or current (Cancel, or the dialog
// is missing).
int16_t RunFontSizeDialog(int16_t current, int16_t fontNumber);
