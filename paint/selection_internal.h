// paint/selection_internal.h: what the files of the paint selection share.
#pragma once
#include <cstdint>

#include "paint/tools_internal.h"

// The layer the selection works on (its owner), or null.
ObjectHandle SelectionLayer(ObjectHandle selection);
// The layer's own rectangle moved to the origin.
CoordRect LayerLocalRect(ObjectHandle layer);
// A copy of the world, pixels and all; null for null.
Handle DuplicateWorld(Handle world);
void DiscardSelectionPixels(ObjectHandle selection);
void LiftPaintSelection(ObjectHandle selection);
// The floating pixels at destination in the current port: where the mask
// is set they replace what is there.
void DrawFloatingSelection(Handle floating, const CoordRect& destination);
// Forgets the module state of a press, for a player started afresh.
void ResetPaintSelectionState();

// The handlers of the other files of the class.
QRV_METHOD(SelectionSetUpMenus);
QRV_METHOD(SelectionMenuCommand);
QRV_METHOD(SelectionCopy);
QRV_METHOD(SelectionPaste);
QRV_METHOD(SelectionTransform);
