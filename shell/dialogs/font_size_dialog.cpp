// shell/dialogs/font_size_dialog.cpp: the text size dialog, an edit-text item for the
// size and a box showing a sample text at that size, redrawn as the size is
// typed.
#include "graphics/graphics.h"
#include "shell/dialogs/dialogs.h"
#include "shell/dialogs/pickers.h"
#include "shell/windows/windows.h"

namespace {

// Runs the size dialog and keeps its sample in step with the typed number. The drawing procedure
// receives only the dialog and an item number, so the size, font and text reach it through gSize.
// Each hit on the text item ends one modal run; the loop then rereads the number, redraws the
// sample and runs the dialog again until OK or Cancel.
constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kLargestSize = 255;
// The sample starts this far right of the box's left side.
constexpr int16_t kSampleIndent = 2;

struct FontSizeState {
    int16_t sampleSize = 0;
    int16_t sampleFont = 0;
    PascalString sampleText{};
};
FontSizeState gSize;

void DrawFontSizeSample(DialogWindow* dialog, int16_t item) {
    CoordRect box{};
    DialogItemRect(dialog, item, &box);
    // The frame lies 4 outside the box, so it is drawn before clipping to the box.
    CoordRect frame{static_cast<int16_t>(box.top - 4), static_cast<int16_t>(box.left - 4),
                    static_cast<int16_t>(box.bottom + 4), static_cast<int16_t>(box.right + 4)};
    PenSnapshot pen{};
    SavePenState(&pen);
    SetPenSize(1, 1);
    RectFrame(&frame);
    RestorePenState(&pen);

    GraphicsPort* port = CurrentPort();
    int16_t font = port->textFont;
    uint8_t face = port->textFace;
    int16_t size = port->textSize;
    PushClipRect(box);
    RectErase(&box);
    // A size of 0 or less leaves the box blank.
    if (gSize.sampleSize > 0) {
        SetPortFontNumber(0, gSize.sampleFont);
        SetPortFontFace(0, 0);
        SetPortFontSize(0, gSize.sampleSize);
        // The size goes in the high word and a plain face, 0, in the low: size 12 gives
        // 0x000C0000.
        int32_t faceAndSize = static_cast<int32_t>(static_cast<uint32_t>(gSize.sampleSize) << 16);
        int16_t lineHeight = FontLineHeight(gSize.sampleFont, faceAndSize);
        MovePenTo(PackPoint(static_cast<int16_t>(box.left + kSampleIndent),
                            static_cast<int16_t>(box.top + lineHeight)));
        DrawPascalText(gSize.sampleText);
    }
    PopClip();
    SetPortFontNumber(0, font);
    SetPortFontFace(0, face);
    SetPortFontSize(0, size);
}

void RedrawSample(DialogWindow* dialog) {
    // This runs outside the dialog's own drawing, so the port has to be switched by hand.
    GraphicsPort* previous = SwapCurrentPort(&dialog->window.port);
    DrawFontSizeSample(dialog, kFontSizeSampleItem);
    SetCurrentPort(previous);
}

}  // namespace

int16_t RunFontSizeDialog(int16_t current, int16_t fontNumber) {
    DialogWindow* dialog = OpenCentredDialog(kFontSizeDialog, nullptr, kFrontOfList);
    if (dialog == nullptr) return current;
    gSize = FontSizeState{};
    gSize.sampleSize = current;
    gSize.sampleFont = fontNumber;
    SetDialogItemHandle(dialog, kFontSizeSampleItem, reinterpret_cast<intptr_t>(&DrawFontSizeSample));
    // The sample text is the item's initial text, so it must be read before the number overwrites
    // it.
    ReadDialogItemText(dialog, kFontSizeTextItem, gSize.sampleText);
    WriteNumberItem(dialog, kFontSizeTextItem, current);
    SelectEditItemText(dialog, kFontSizeTextItem, 0, kLargestSize);
    RevealWindow(&dialog->window);
    for (;;) {
        int16_t item = 0;
        RunTopDialog(&item);
        if (item == kOkItem || item == kCancelItem) {
            // OK answers the size last read from the item; Cancel answers the size passed in.
            int16_t answer = item == kOkItem ? gSize.sampleSize : current;
            DestroyDialog(dialog);
            return answer;
        }
        if (item == kFontSizeTextItem) {
            gSize.sampleSize = ReadNumberItem(dialog, kFontSizeTextItem, 1, kLargestSize, current);
            RedrawSample(dialog);
        }
    }
}
