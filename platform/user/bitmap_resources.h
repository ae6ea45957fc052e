// platform/user/bitmap_resources.h: a module's RT_BITMAP resources (packed
// DIBs, platform/kernel/resource.h) made into device bitmaps of the screen's
// depth, for a memory DC and BitBlt. GetObject reads the size; the caller
// frees the bitmap with DeleteObject. Included by platform/user/user.h.
#pragma once
#include "platform/win_types.h"

// NULL when the module has no such bitmap, when its data is damaged (a
// header, colour table or rows that run past the resource's end, a size or
// depth it cannot hold, compressed rows), or for a null instance: the
// system's own bitmaps are not supplied.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name);
