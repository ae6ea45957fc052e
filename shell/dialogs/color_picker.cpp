// shell/dialogs/color_picker.cpp: the colour picker, a grid of palette colours with
// two swatches (the starting colour and the colour under the pointer), and
// the key filter the colour and pattern pickers share.
#include <cstring>

#include "graphics/graphics.h"
#include "shell/events/cursors.h"
#include "shell/events/events.h"
#include "shell/dialogs/modal_loops.h"
#include "shell/dialogs/pickers.h"
#include "shell/windows/windows.h"

namespace {

// Runs a colour grid in a dialog and returns the colour under the pointer when the button is let
// go. RunColorPicker fills one shared state, gColor, from which the drawing procedures and the hit
// test both take the cell layout, so it must be set before the window is shown. A modal loop waits
// for the first click, then a tracking loop follows the pointer and reports colours to the
// callback. PickColorForProperty wraps this in a read and a write of an object's property.
struct ColorPickerState {
    int16_t startColor = 0;
    int16_t pointerColor = 0;  // -1 while the pointer is off the grid
    int16_t kind = 0;
    int16_t cellSize = 0;
    int16_t cellPitch = 0;
    int16_t cellsPerRow = 0;
    int16_t cellCount = 0;
    CoordPoint gridTopLeft{};
};
ColorPickerState gColor;

// String list 1, item 3: the prompt of the colour-choice service.
constexpr int16_t kPromptStringList = 1;
constexpr int16_t kColorPromptString = 3;

// Sets the grid for a depth so that its width stays nearly the same: 2 cells at pitch 57 span 112
// units, 4 at pitch 28 span 110, and 16 at pitch 7 span 111. The pitch exceeds the cell size by
// the gap between cells.
void ChooseGeometry(int16_t kind) {
    if (kind == kDepthBlackWhite) {
        gColor.cellsPerRow = 2;
        gColor.cellCount = 2;
        gColor.cellSize = 55;
        gColor.cellPitch = 57;
    } else if (kind == kDepthColor256 || kind == kDepthThousands || kind == kDepthMillions) {
        gColor.cellsPerRow = 16;
        gColor.cellCount = 256;
        gColor.cellSize = 6;
        gColor.cellPitch = 7;
    } else {
        gColor.cellsPerRow = 4;
        gColor.cellCount = 16;
        gColor.cellSize = 26;
        gColor.cellPitch = 28;
    }
}

int16_t CellColor(int16_t cell) {
    // Black and white has only two cells, which stand for the two ends of the index range, 0 and
    // 255.
    if (gColor.kind == kDepthBlackWhite) return cell == 0 ? 0 : 255;
    // Kinds 2 and 3 read the colour layer's two 16-entry index tables.
    const uint8_t* table = nullptr;
    if (gColor.kind == 2) table = DepthCode2Indexes();
    if (gColor.kind == kDepthColor16) table = Standard16Indexes();
    if (table != nullptr) return table[cell];
    // Without a table the cell number is itself the colour index.
    return cell;
}

// Cell 35 of the 256-colour grid is column 35 % 16 = 3, row 35 / 16 = 2, so it lies 21 units right
// of and 14 below the grid's corner.
CoordRect CellRect(int16_t cell) {
    auto column = static_cast<int16_t>(cell % gColor.cellsPerRow);
    auto row = static_cast<int16_t>(cell / gColor.cellsPerRow);
    CoordRect rect{};
    rect.top = static_cast<int16_t>(gColor.gridTopLeft.v + row * gColor.cellPitch);
    rect.left = static_cast<int16_t>(gColor.gridTopLeft.h + column * gColor.cellPitch);
    rect.bottom = static_cast<int16_t>(rect.top + gColor.cellSize);
    rect.right = static_cast<int16_t>(rect.left + gColor.cellSize);
    return rect;
}

void PaintInColor(CoordRect rect, int16_t colorIndex) {
    SetColorIndexes(0, colorIndex);
    RectPaint(&rect);
    ResetColors();
}

void DrawColorSwatch(DialogWindow* dialog, int16_t item) {
    CoordRect rect{};
    DialogItemRect(dialog, item, &rect);
    // One procedure serves both swatches, and the item number tells which colour to use.
    PaintInColor(rect, item == kPickerStartSwatchItem ? gColor.startColor : gColor.pointerColor);
}

void DrawColorGrid(DialogWindow* dialog, int16_t) {
    DrawColorSwatch(dialog, kPickerStartSwatchItem);
    DrawColorSwatch(dialog, kPickerPointerSwatchItem);
    for (int16_t cell = 0; cell < gColor.cellCount; ++cell) {
        CoordRect rect = CellRect(cell);
        PaintInColor(rect, CellColor(cell));
        if (CellColor(cell) == gColor.startColor) {
            // The frame lies in the gap around the cell, so it hides none of the colour and cells
            // painted later do not cover it.
            CoordRect frame{static_cast<int16_t>(rect.top - 1), static_cast<int16_t>(rect.left - 1),
                            static_cast<int16_t>(rect.bottom + 1), static_cast<int16_t>(rect.right + 1)};
            RectFrame(&frame);
        }
    }
}

}  // namespace

bool PickerKeyFilter(DialogWindow* dialog, QueuedEvent* event, int16_t* item) {
    if (event->type == kKeyEvent || event->type == kControlCharEvent) {
        uint8_t character = event->key.character;
        bool isControl = (event->key.modifiers & kModifierControl) != 0;
        if (character == kEscapeCharacter || (isControl && (character == '.' || character == ','))) {
            *item = kPickerGridItem;
            return true;
        }
        return false;
    }
    // Only mouse-down and update events go on to the default filter; other non-key events are left
    // unhandled by returning false.
    if (event->type == kMouseDownEvent || event->type == kUpdateEvent) return DefaultDialogFilter(dialog, event, item);
    return false;
}

int16_t ColorAtPoint(CoordPoint point) {
    int32_t dh = point.h - gColor.gridTopLeft.h;
    int32_t dv = point.v - gColor.gridTopLeft.v;
    // Negative offsets must go before the division, which rounds towards zero and would turn -3 /
    // 7 into column 0. A zero pitch means no geometry has been chosen yet.
    if (dh < 0 || dv < 0 || gColor.cellPitch == 0) return kNoPickedValue;
    int32_t column = dh / gColor.cellPitch;
    // Dividing by the pitch gives a gap to the cell before it. In the 256-colour grid an offset of
    // 20 across and 8 down is column 2, row 1, so cell 18.
    int32_t row = dv / gColor.cellPitch;
    // The row is checked against cellsPerRow because the larger grids are square; the black and
    // white grid has a single row and needs the test below.
    if (column >= gColor.cellsPerRow || row >= gColor.cellsPerRow) return kNoPickedValue;
    if (gColor.kind == kDepthBlackWhite && row != 0) return kNoPickedValue;
    return CellColor(static_cast<int16_t>(row * gColor.cellsPerRow + column));
}

int16_t RunColorPicker(CoordPoint point, int16_t current, PickerCallback callback, intptr_t data, int16_t kind) {
    DialogWindow* dialog = OpenDialogFromTemplate(kColorPickerDialog, nullptr, kFrontOfList);
    if (dialog == nullptr) return kNoPickedValue;
    // Clears what an earlier run left behind before the new values go in.
    gColor = ColorPickerState{};
    gColor.startColor = current;
    gColor.pointerColor = current;
    gColor.kind = kind;
    ChooseGeometry(kind);
    PlaceWindowOnScreen(&dialog->window, point.h, point.v, false);
    SetDialogItemHandle(dialog, kPickerStartSwatchItem, reinterpret_cast<intptr_t>(&DrawColorSwatch));
    SetDialogItemHandle(dialog, kPickerPointerSwatchItem, reinterpret_cast<intptr_t>(&DrawColorSwatch));
    SetDialogItemHandle(dialog, kPickerGridItem, reinterpret_cast<intptr_t>(&DrawColorGrid));
    CoordRect grid{};
    DialogItemRect(dialog, kPickerGridItem, &grid);
    gColor.gridTopLeft = CoordPoint{grid.top, grid.left};

    GraphicsPort* previous = SwapCurrentPort(&dialog->window.port);
    RevealWindow(&dialog->window);
    UseArrowCursor();
    int16_t item = -1;
    // Any click on an enabled item starts the choice.
    while (item < 0) RunModalDialog(&PickerKeyFilter, &item);

    // The pointer is compared with grid coordinates of the dialog, so its port must be current
    // again after the modal loop.
    SetCurrentPort(&dialog->window.port);
    // The body runs at least once, so a click already released still gets a colour.
    do {
        CoordPoint at{};
        ReadPointerLocation(&at);
        gColor.pointerColor = ColorAtPoint(at);
        // Off the grid the swatch keeps its last painted colour and the callback is not called.
        if (gColor.pointerColor != kNoPickedValue) {
            DrawColorSwatch(dialog, kPickerPointerSwatchItem);
            if (callback != nullptr) callback(data, gColor.pointerColor);
        }
    } while (PointerButtonHeld());

    // Letting go off the grid returns kNoPickedValue, even if the callback was given colours on
    // the way.
    int16_t chosen = gColor.pointerColor;
    DestroyDialog(dialog);
    SetCurrentPort(previous);
    return chosen;
}

void PickColorForProperty(ObjectHandle object, int32_t flags, CoordPoint point, Selector getter, Selector setter,
                          PickerCallback callback, intptr_t, int16_t, int16_t kind) {
    auto current = static_cast<int16_t>(Send(object, getter));
    if ((flags & kPickThroughPrompt) != 0) {
        PascalString prompt{};
        ResourceString(prompt, kPromptStringList, kColorPromptString, 255);
        int16_t picked = PickColorIndex(current, prompt);
        // On this path a cancelled choice leaves the property untouched.
        if (picked != kNoPickedValue) Send(object, setter, intptr_t{picked});
        return;
    }
    int16_t picked = RunColorPicker(point, current, callback, reinterpret_cast<intptr_t>(object), kind);
    // With nothing picked the old colour is sent again, which replaces any colour the callback may
    // have set on the object during tracking.
    Send(object, setter, intptr_t{picked == kNoPickedValue ? current : picked});
}
