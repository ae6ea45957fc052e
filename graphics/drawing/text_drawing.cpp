// graphics/drawing/text_drawing.cpp: text at the pen of the current port, and its
// width. Text goes to GDI in pieces of at most 256 bytes through a fixed
// buffer, translated to the Windows character set; extra space after space
// characters is added by moving the pen between pieces.
#include "core/sjis/charset.h"
#include "core/sjis/sjis_text.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"

namespace {

constexpr int16_t kTextPieceBytes = 256;
constexpr int64_t kFixedOne = 0x10000;
constexpr int64_t kFixedHalf = 0x8000;

// The first piece of a run: at most 256 bytes, one less where the 256th is
// the lead byte of a double-byte character, so no character is split.
int16_t FirstPieceLength(const uint8_t* run, int16_t count) {
    if (count <= kTextPieceBytes) return count;
    int16_t length = 0;
    while (length < kTextPieceBytes) {
        int16_t step = IsDbcsLeadByte(run[length]) ? 2 : 1;
        if (length + step > kTextPieceBytes) break;
        length = static_cast<int16_t>(length + step);
    }
    return length;
}

void DrawPlainPiece(const uint8_t* run, int16_t count) {
    uint8_t buffer[kTextPieceBytes];
    DocumentToWindowsChars(run, buffer, count);
    GraphicsPort* port = CurrentPort();
    DrawDCText(port->dc, buffer, count, 0, TextModeBackMode(port->textMode));
    POINT position{};
    GetDCPenPosition(port->dc, &position);
    int16_t oldH = port->penLocation.h;
    DevicePointToPoint(position, &port->penLocation);
    // A DC that kept its position: move past the text ourselves, DC included.
    if (port->penLocation.h == oldH) {
        int16_t width = TextRunWidth(run, 0, count);
        MovePenTo(PackPoint(static_cast<int16_t>(oldH + width), port->penLocation.v));
    }
}

// A run of at most 256 bytes. Space extra accumulates from one half, and the
// pen moves on by its whole part after each word and its spaces.
void DrawRunPiece(const uint8_t* run, int16_t count) {
    GraphicsPort* port = CurrentPort();
    int32_t extra = port->spaceExtra;
    if (extra == 0) {
        DrawPlainPiece(run, count);
        return;
    }
    port->spaceExtra = 0;
    int64_t accumulator = kFixedHalf;
    int16_t pieceStart = 0, next = 0;
    while (next < count) {
        while (next < count && run[next] != ' ') ++next;
        while (next < count && run[next] == ' ') ++next, accumulator += extra;
        if (accumulator >= kFixedOne || next == count) {
            DrawPlainPiece(run + pieceStart, static_cast<int16_t>(next - pieceStart));
            int64_t whole = accumulator >> 16;
            MovePenBy(PackPoint(static_cast<int16_t>(whole), 0));
            accumulator -= whole * kFixedOne;
            pieceStart = next;
        }
    }
    port->spaceExtra = extra;
}

}  // namespace

void SetPortTextMode(int16_t mode) { CurrentPort()->textMode = mode; }

void SetSpaceExtra(int32_t spaceExtra) { CurrentPort()->spaceExtra = spaceExtra; }

int16_t DefaultTextSize() { return kDefaultTextSize; }

void DrawTextRun(const uint8_t* text, int16_t startOffset, int16_t count) {
    const uint8_t* run = text + startOffset;
    while (count > kTextPieceBytes) {
        int16_t length = FirstPieceLength(run, count);
        DrawRunPiece(run, length);
        run += length;
        count = static_cast<int16_t>(count - length);
    }
    if (count > 0) DrawRunPiece(run, count);
}

void DrawPascalText(const uint8_t* text) { DrawTextRun(text, 1, text[0]); }

void DrawCharacter(uint8_t character) { DrawTextRun(&character, 0, 1); }

int16_t TextRunWidth(const uint8_t* text, int16_t startOffset, int16_t count) {
    const uint8_t* run = text + startOffset;
    GraphicsPort* port = CurrentPort();
    int64_t sum = 0;
    if (port->spaceExtra != 0 && count > 0) {
        int64_t accumulator = kFixedHalf;
        for (int16_t i = 0; i < count; ++i) {
            if (run[i] == ' ') accumulator += port->spaceExtra;
        }
        sum = accumulator >> 16;
    }
    uint8_t buffer[kTextPieceBytes];
    while (count > 0) {
        int16_t length = FirstPieceLength(run, count);
        DocumentToWindowsChars(run, buffer, length);
        sum += MeasureDCText(port->dc, buffer, length);
        run += length;
        count = static_cast<int16_t>(count - length);
    }
    POINT width{static_cast<LONG>(sum), 0};
    ScaleToLogical(port->dc, &width);
    return static_cast<int16_t>(width.x);
}

int16_t PascalTextWidth(const uint8_t* text) { return TextRunWidth(text, 1, text[0]); }
