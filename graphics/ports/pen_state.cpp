// graphics/ports/pen_state.cpp: the pen of the current port: its size, mode and
// patterns, saving and restoring it, and hiding it. The GDI pen itself is
// rebuilt lazily (penDirty) before the next line or framed shape.
#include <algorithm>

#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/ports/gdi_tracking.h"

// Keeps the pen of the current port, which must exist for these calls, apart from the snapshot
// calls given null. Saving copies fields, while restoring goes through the setters so that the
// DC's drawing mode and the brush follow the fields. Hiding is a counter, penVisible, which the
// snapshot does not carry, nor does it carry the back pattern.
void SavePenState(PenSnapshot* snapshot) {
    if (!snapshot) return;
    const GraphicsPort* port = CurrentPort();
    snapshot->penLocation = port->penLocation;
    snapshot->penSize = port->penSize;
    snapshot->penMode = port->penMode;
    snapshot->penPattern = port->penPattern;
}

void RestorePenState(const PenSnapshot* snapshot) {
    if (!snapshot) return;
    MovePenTo(PackPoint(snapshot->penLocation.h, snapshot->penLocation.v));
    SetPenSize(snapshot->penSize.h, snapshot->penSize.v);
    SetPenPattern(snapshot->penPattern);
    SetPenMode(snapshot->penMode);
}

void GetPenLocation(CoordPoint* out) { *out = CurrentPort()->penLocation; }

void SetPenSize(int16_t width, int16_t height) {
    // The larger side is passed on, 3 for a 3 x 1 pen, while the port still holds the old size.
    NotePenSizeChange(std::max(width, height));
    GraphicsPort* port = CurrentPort();
    port->penSize.h = width;
    port->penSize.v = height;
}

void SetPenMode(int16_t mode) {
    GraphicsPort* port = CurrentPort();
    // During set-up the field may already hold this mode although the DC has not been given it, so
    // the shortcut is not taken then.
    if (mode == port->penMode && !port->settingUp) return;
    port->penMode = mode;
    SetDCRop2(port->dc, PenModeRop2(mode, PortBitsAreMonochrome()));
}

void SetBackPattern(const Pattern8& pattern) { CurrentPort()->backPattern = pattern; }

void SetPenPattern(const Pattern8& pattern) {
    CurrentPort()->penPattern = pattern;
    MakePatternBrush(pattern);
}

void ResetPen() {
    SetPenSize(1, 1);
    SetPenMode(kDefaultPenMode);
    SetPenPattern(StandardPatterns().black);
    SetBackPattern(StandardPatterns().white);
    GraphicsPort* port = CurrentPort();
    if (port->penVisible < 0) port->penDirty = 1;
    port->penVisible = 0;
}

void SuspendPenDrawing() {
    // Calls nest: two suspensions take the counter from 0 to -2, and two resumptions are needed
    // before the pen shows again.
    GraphicsPort* port = CurrentPort();
    --port->penVisible;
    if (port->penVisible < 0) port->penDirty = 1;
}

void ResumePenDrawing() {
    GraphicsPort* port = CurrentPort();
    ++port->penVisible;
    // Going from -2 to -1 leaves the pen hidden, so it is marked for rebuilding only from 0 up.
    if (port->penVisible >= 0) port->penDirty = 1;
}
