// shell/views/frames_internal.h: what the frame files share: the coordinate
// mappings and the handlers of 'FRAM' that frame_drawing.cpp holds.
#pragma once
#include "graphics/graphics.h"
#include "shell/views/frames.h"

// Content coordinates from view coordinates, each rounded down or up to a
// whole content unit; and back.
void FrameViewToContent(ObjectHandle frame, CoordPoint* point, bool isRoundedUp);
void FrameContentToView(ObjectHandle frame, CoordPoint* point);
// The application's lockscreen is on.
bool IsFrameScreenLocked();
// x rounded up to a multiple of step (step 0 counts as 1).
int32_t RoundUpToStep(int32_t x, int32_t step);

// Handlers of 'FRAM' drawn from frame_drawing.cpp.
intptr_t FrameDraw(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                   intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8);
intptr_t FrameRedrawArea(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                         intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8);
intptr_t FrameAreaChanged(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                          intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8);
intptr_t FrameScrollArea(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                         intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8);
intptr_t FrameDrawingBatch(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                           intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8);
// Draws and clears the pending pair (kept while the screen is locked).
void DrawAndClearPending(ObjectHandle frame);
