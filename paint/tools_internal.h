// paint/tools_internal.h: what the paint tools and the paint selection share:
// the tool table's entries, the program-wide stroke state, the mouse phase
// word and the helpers of the freehand and shape tools.
#pragma once
#include <cstdint>

#include "graphics/graphics.h"
#include "paint/paint.h"

// The mouse phase word: the phase in the low 16 bits, the event's modifiers
// (shell/events/events.h) in the high 16 bits.
constexpr int32_t kPhaseDown = 0;
constexpr int32_t kPhaseStillDown = 1;
constexpr int32_t kPhaseUp = 2;
constexpr uint32_t MakePhaseWord(int32_t phase, uint16_t modifiers) {
    return static_cast<uint32_t>(phase & 0xFFFF) | static_cast<uint32_t>(modifiers) << 16;
}
constexpr int32_t PhaseOf(uint32_t word) { return static_cast<int32_t>(word & 0xFFFF); }
constexpr uint16_t ModifiersOf(uint32_t word) { return static_cast<uint16_t>(word >> 16); }

// Axis lock of a Shift stroke (PaintLayerObject::axisLock).
constexpr int16_t kStrokeAxisUndecided = 0;
constexpr int16_t kStrokeAxisVertical = 1;  // the horizontal coordinate is kept
constexpr int16_t kStrokeAxisHorizontal = 2;  // the vertical coordinate is kept

// 'CURS' ids of the tools.
constexpr int16_t kPencilCursorId = 1222;
constexpr int16_t kBrushCursorBase = 1109;  // + brush number
constexpr int16_t kEraserCursorId = 1160;
constexpr int16_t kLineCursorBase = 1099;  // + line size held to 1..8
constexpr int16_t kSprayCursorId = 1164;
constexpr int16_t kBucketCursorId = 1161;
constexpr int16_t kTextBeamToolCursorId = 1163;
constexpr int16_t kDropperCursorId = 1166;
constexpr int16_t kMagnifierCursorId = 1167;
constexpr int16_t kLassoCursorId = 1221;

// The 'CURS' id of a tool's cursor for the application's settings; 0 for
// the tools whose cursor the paint selection decides and for numbers
// without a tool.
int16_t ToolCursorId(int16_t tool, int16_t brush, int16_t lineSize);
// Installs the tool-name lookup and the selection's mode switch into the
// core's paint services.
void InstallToolNameService();

// Kinds of StampLine.
constexpr int16_t kStampBrushImage = 0;  // size is a 'CURS' id
constexpr int16_t kStampPen = 1;  // squares in the pen pattern
constexpr int16_t kStampBackColor = 2;  // as 1 in the back colour
constexpr int16_t kStampResetColors = 3;  // as 1 black on white

// The program-wide stroke state of the tools.
struct StrokePatternState {
    Pattern8 stroke;
    Pattern8 fill;
};
struct PathState {
    Handle polygon;  // recording a lasso or curve path; null when none
    CoordRect bounds;  // grown by every segment
};
constexpr int16_t kPathPolygonLimit = 32700;
StrokePatternState& CurrentStrokePatterns();
PathState& CurrentPath();
// The click count of the last mouse-down.
int16_t& LastClickCount();

// What a polygon in progress keeps from click to click.
struct PaintPolygonState {
    Handle points;  // CoordPoints, 4 bytes each; null when no polygon is in progress
    CoordPoint firstPoint;
    CoordPoint lastVertex;
    CoordPoint previousPoint;
    uint16_t lastModifiers;
    uint8_t noPolygon;  // 1 when no polygon is in progress
    CoordRect lastBounds;  // of the polygon DrawPolygonShape drew last
};
PaintPolygonState& CurrentPolygon();
// Forgets every stroke state: patterns white, no path, no polygon; for a
// player started afresh.
void ResetPaintToolState();

// Standard patterns.
Pattern8 BlackPattern();
Pattern8 WhitePattern();

// The application's settings the tools read.
int16_t AppSetting(Selector getter);
// The paint colours as FillPaintShape takes them: back index low, fore high.
int32_t AppColorPair();
bool IsStoredModifier(ObjectHandle layer, uint16_t bit);

// The tools and their helpers (paint_tools.cpp).
// Tools may move the point (the Shift constraints); the moved point is the
// layer's next last point.
void PaintToolDispatch(ObjectHandle layer, CoordPoint* point, uint32_t phaseWord);
void LockStrokeAxis(ObjectHandle layer, CoordPoint* point);
// Shift seen for the first time in a stroke: kept in the stored modifiers,
// the last point becomes the anchor. clearLock also starts the lock afresh.
void NoteStrokeShift(ObjectHandle layer, uint16_t modifiers, bool clearLock);
void ResetStrokePattern(ObjectHandle layer);
void StampLine(CoordPoint from, CoordPoint to, int16_t kind, int16_t size);
void AddPathSegment(ObjectHandle layer, CoordPoint from, CoordPoint to, bool isClosing);
void BeginPathPolygon();
void DisposePathPolygon();
void RedrawStrokeArea(ObjectHandle layer, CoordPoint p1, CoordPoint p2, CoordPoint p3, int16_t grow, bool centred);
// The magnification of the current card frame, 1 without one.
int16_t CurrentMagnification();

// The freehand tools (freehand_tools.cpp).
void TrackSelect(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void TrackLasso(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void TrackPencil(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void TrackBrush(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void TrackEraser(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void TrackSpray(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void TrackBucket(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void TrackText(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void TrackEyedropper(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void TrackMagnifier(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);

// The spray looks its shape up again at its next stroke.
void ForgetSprayShape();

// The shape tools (shape_tools.cpp).
void TrackLine(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void TrackRectangleShape(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord, int16_t tool);
void TrackCurve(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void TrackPolygon(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void TrackRegularPolygon(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord);
void RestoreShapePreview(ObjectHandle layer, int32_t phase);
void MakeSquareConstraint(ObjectHandle layer, CoordPoint* point);
void SnapLineAngle(ObjectHandle layer, CoordPoint* point);
bool IsPolygonInProgress();
// Appends sides + 1 vertices (sides held to 3..100) around the centre, the
// first at firstVertex and the last exactly equal to it.
void RegularPolygonPoints(Handle list, CoordPoint centre, CoordPoint firstVertex, int16_t sides);

// Fixed-point trigonometry of the regular polygon: 16.16 values.
int32_t FixedCosine(int32_t angle);
int32_t FixedSine(int32_t angle);
int32_t FixedMultiply(int32_t a, int32_t b);
