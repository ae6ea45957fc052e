// platform/user/cursors.h: cursors and icons. A cursor is 32 x 32 pixels
// given as an AND plane and an XOR plane (rows of 4 bytes, leftmost pixel in
// the high bit): AND 1 XOR 0 leaves the screen, AND 1 XOR 1 inverts it,
// AND 0 makes the pixel black (XOR 0) or white (XOR 1). Included by
// platform/user/user.h.
#pragma once
#include "platform/win_types.h"

// System cursors and icons, for LoadCursor / LoadIcon with a null instance.
inline LPCSTR IDC_ARROW = MAKEINTRESOURCE(32512);
inline LPCSTR IDC_IBEAM = MAKEINTRESOURCE(32513);
inline LPCSTR IDC_WAIT = MAKEINTRESOURCE(32514);
inline LPCSTR IDC_CROSS = MAKEINTRESOURCE(32515);
inline LPCSTR IDC_UPARROW = MAKEINTRESOURCE(32516);
inline LPCSTR IDC_SIZE = MAKEINTRESOURCE(32640);
inline LPCSTR IDC_ICON = MAKEINTRESOURCE(32641);
inline LPCSTR IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline LPCSTR IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline LPCSTR IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline LPCSTR IDC_SIZENS = MAKEINTRESOURCE(32645);

// A cursor's hot spot and planes, as GetCursorPlanes answers them.
struct CursorPlanes {
    int hotX;
    int hotY;
    BYTE andPlane[128];
    BYTE xorPlane[128];
};

// A null instance loads a system cursor; otherwise the instance's cursor
// resource. System cursors are shared and never destroyed.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// Planes are 32 x 32 here; other sizes are refused.
HCURSOR CreateCursor(HINSTANCE instance, int hotX, int hotY, int width, int height, const void* andPlane,
                     const void* xorPlane);
BOOL DestroyCursor(HCURSOR cursor);
HCURSOR SetCursor(HCURSOR cursor);  // NULL: no shape
HCURSOR GetCursor();
// Raises or lowers the display counter and answers it; the pointer shows
// while it is 0 or more.
int ShowCursor(BOOL show);
// The image of a cursor; false for a handle that names none.
BOOL GetCursorPlanes(HCURSOR cursor, CursorPlanes* image);
