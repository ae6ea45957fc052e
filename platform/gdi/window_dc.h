// platform/gdi/window_dc.h: the calls USER makes into GDI for window DCs and
// for the screen. Not Windows names: USER's GetDC, BeginPaint and ReleaseDC
// are built on them. Coordinates here are screen pixels.
#pragma once
#include "platform/gdi/gdi.h"

namespace backend { class Backend; }

// A DC that draws on the screen with logical (0, 0) at screen (originX,
// originY), clipped to visibleRgn (screen coordinates; copied; NULL = the
// whole screen). Its attributes start at the DC defaults.
HDC GdiOpenWindowDC(int originX, int originY, HRGN visibleRgn);
// The window moved or its visible region changed; attributes are kept.
void GdiMoveWindowDC(HDC dc, int originX, int originY, HRGN visibleRgn);
// Deletes the DC; the objects selected into it stay alive.
void GdiCloseWindowDC(HDC dc);

// The screen GDI draws on: the backend in use (backend::CurrentBackend), bound
// at first use; tests bind their own with GdiUseBackend, which makes it the
// backend in use. Binding resets the system palette on 8-bit screens.
void GdiUseBackend(backend::Backend& backend);
// Tests watch the order objects go in: observer gets each GDI handle (DCs
// included) as it is deleted; null stops watching.
void GdiWatchDeletions(void (*observer)(HGDIOBJ object));
backend::Backend& GdiBackend();
