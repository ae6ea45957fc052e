// shell/dialogs/pattern_picker.cpp: the pattern picker, the current stack's 40 fill
// patterns in six columns with two swatches (the starting pattern and the
// pattern under the pointer), painted in the picker's own colours.
#include "graphics/graphics.h"
#include "shell/events/cursors.h"
#include "shell/events/events.h"
#include "shell/dialogs/pickers.h"
#include "shell/windows/windows.h"

namespace {

constexpr int16_t kPatternCellSize = 18;
// One unit more than the cell size, which leaves a gap of one unit between neighbouring cells.
constexpr int16_t kPatternCellPitch = 19;
constexpr int16_t kPatternsPerRow = 6;
// The starting cell's frame: a 3 x 3 pen in exclusive-or.
constexpr int16_t kStartFramePen = 3;
constexpr int16_t kStartFrameMode = 2;

struct PatternPickerState {
    int16_t startPattern = 0;
    int16_t pointerPattern = 0;  // the last valid pattern under the pointer
    CoordPoint gridTopLeft{};
};
PatternPickerState gPattern;
// Set by SetPatternPickerColors; they outlive a run.
int16_t gPickerFore = 255;
int16_t gPickerBack = 0;

// The last pattern fetched for the picker.
Pattern8 PickerPattern(int16_t number) {
    Pattern8 pattern{};
    StackPattern(pattern.rows, number);
    return pattern;
}

// The picker's colours are set for the fill alone and reset at once, so frames drawn afterwards do
// not take them.
void FillInPickerColors(CoordRect rect, int16_t number) {
    Pattern8 pattern = PickerPattern(number);
    SetColorIndexes(gPickerBack, gPickerFore);
    RectFill(&rect, pattern);
    ResetColors();
}

// Cells count from 0, row by row. Cell 8 is column 2 of row 1, so its left is 38 and its top 19
// from the grid's corner, and it ends 18 further on.
CoordRect PatternCellRect(int16_t cell) {
    auto column = static_cast<int16_t>(cell % kPatternsPerRow);
    auto row = static_cast<int16_t>(cell / kPatternsPerRow);
    CoordRect rect{};
    rect.top = static_cast<int16_t>(gPattern.gridTopLeft.v + row * kPatternCellPitch);
    rect.left = static_cast<int16_t>(gPattern.gridTopLeft.h + column * kPatternCellPitch);
    rect.bottom = static_cast<int16_t>(rect.top + kPatternCellSize);
    rect.right = static_cast<int16_t>(rect.left + kPatternCellSize);
    return rect;
}

// Serves both swatches, the item number choosing the pattern. It runs as the items' draw procedure
// and is also called directly while the pointer is tracked.
void DrawPatternSwatch(DialogWindow* dialog, int16_t item) {
    CoordRect rect{};
    DialogItemRect(dialog, item, &rect);
    FillInPickerColors(rect, item == kPickerStartSwatchItem ? gPattern.startPattern : gPattern.pointerPattern);
    RectFrame(&rect);
}

void DrawPatternGrid(DialogWindow* dialog, int16_t) {
    DrawPatternSwatch(dialog, kPickerStartSwatchItem);
    DrawPatternSwatch(dialog, kPickerPointerSwatchItem);
    for (int16_t cell = 0; cell < kStackPatternCount; ++cell) {
        CoordRect rect = PatternCellRect(cell);
        FillInPickerColors(rect, static_cast<int16_t>(cell + 1));
        // Cells count from 0 and patterns from 1. A starting pattern outside 1 to 40 matches no
        // cell and gets no frame.
        if (cell + 1 != gPattern.startPattern) continue;
        // One unit outside the cell on each side. The right edge falls where the next cell begins
        // (18 + 1 = 19), so cells painted later do not cover the frame.
        CoordRect frame{static_cast<int16_t>(rect.top - 1), static_cast<int16_t>(rect.left - 1),
                        static_cast<int16_t>(rect.bottom + 1), static_cast<int16_t>(rect.right + 1)};
        // The frame's pen size, mode and pattern must not carry over into later drawing, so the
        // pen is saved here and restored below.
        PenSnapshot pen{};
        SavePenState(&pen);
        SetPenSize(kStartFramePen, kStartFramePen);
        SetPenMode(kStartFrameMode);
        SetPenPattern(StandardPatterns().black);
        SetColorIndexes(0, 0);
        RectFrame(&frame);
        ResetColors();
        RestorePenState(&pen);
    }
}

}  // namespace

void SetPatternPickerColors(int16_t fore, int16_t back) {
    gPickerFore = fore;
    gPickerBack = back;
}

int16_t PatternAtPoint(CoordPoint point) {
    int32_t dh = point.h - gPattern.gridTopLeft.h;
    int32_t dv = point.v - gPattern.gridTopLeft.v;
    // Tested before dividing, since division rounds toward zero and a point just left of or above
    // the grid would count as column or row 0.
    if (dh < 0 || dv < 0) return kNoPickedValue;
    int32_t column = dh / kPatternCellPitch;
    if (column >= kPatternsPerRow) return kNoPickedValue;
    // A point 40 across and 20 down is column 2, row 1, thus cell 8 and pattern 9. A gap belongs
    // to the cell before it. The last row has four cells, so its last two columns are off the
    // grid.
    int32_t cell = column + dv / kPatternCellPitch * kPatternsPerRow;
    return cell < kStackPatternCount ? static_cast<int16_t>(cell + 1) : kNoPickedValue;
}

int16_t RunPatternPicker(CoordPoint point, int16_t current, PickerCallback callback, intptr_t data) {
    DialogWindow* dialog = OpenDialogFromTemplate(kPatternPickerDialog, nullptr, kFrontOfList);
    if (dialog == nullptr) return kNoPickedValue;
    // The state is filled in before the window is revealed, because the draw procedures and
    // PatternAtPoint read it.
    gPattern = PatternPickerState{};
    gPattern.startPattern = current;
    gPattern.pointerPattern = current;
    PlaceWindowOnScreen(&dialog->window, point.h, point.v, false);
    SetDialogItemHandle(dialog, kPickerStartSwatchItem, reinterpret_cast<intptr_t>(&DrawPatternSwatch));
    SetDialogItemHandle(dialog, kPickerPointerSwatchItem, reinterpret_cast<intptr_t>(&DrawPatternSwatch));
    SetDialogItemHandle(dialog, kPickerGridItem, reinterpret_cast<intptr_t>(&DrawPatternGrid));
    CoordRect grid{};
    DialogItemRect(dialog, kPickerGridItem, &grid);
    gPattern.gridTopLeft = CoordPoint{grid.top, grid.left};

    GraphicsPort* previous = SwapCurrentPort(&dialog->window.port);
    RevealWindow(&dialog->window);
    UseArrowCursor();
    int16_t item = -1;
    while (item < 0) RunModalDialog(&PickerKeyFilter, &item);

    SetCurrentPort(&dialog->window.port);
    int16_t underPointer = kNoPickedValue;
    // The body runs at least once, so when the button is already up, as after a key ended the
    // wait, the pattern under the pointer is still the answer.
    do {
        CoordPoint at{};
        ReadPointerLocation(&at);
        underPointer = PatternAtPoint(at);
        // Off the grid pointerPattern and its swatch keep the last valid pattern, while
        // underPointer becomes -1 and is the answer if the button is released there.
        if (underPointer != kNoPickedValue && underPointer != gPattern.pointerPattern) {
            gPattern.pointerPattern = underPointer;
            DrawPatternSwatch(dialog, kPickerPointerSwatchItem);
            if (callback != nullptr) callback(data, underPointer);
        }
    } while (PointerButtonHeld());

    DestroyDialog(dialog);
    SetCurrentPort(previous);
    return underPointer;
}
