// paint/paint.h: pictures, paint and visual effects: the visual effects
// (the table of effects by name, the one pending effect that the "visual"
// command arms, the redraw of a window rectangle through it, the built-in
// effects), the picture layers of cards and backgrounds ('BMAP', 'DYUV',
// 'MPEG') and the palette class 'Pale'. Other subsystems include this header
// and nothing else of paint/. The layers below reach the effects through the core's paint
// services, which RegisterEffects fills: FindEffect, SetPendingEffect,
// EffectNamesText, RedrawWindowRect and RedrawRectsWithEffect (with the
// EffectHandler and EffectRequest records) are declared there.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "graphics/graphics.h"
#include "shell/shell.h"

// An EffectHandler's arguments, each one pointer-sized unit, so that a
// plug-in's handler has the same shape as the built-in ones:
//   window     the window object being redrawn; 0 when parsing a direction word
//   world      the OffscreenWorld holding the new picture; 0 at set-up, end and parsing
//   area       a CoordRect* in the window's content coordinates; null at end and parsing
//   stateSlot  a Handle*: the handler keeps a handle of its own there from set-up to end
//   parameter  at parsing a PascalString* (lower case) to test; otherwise the direction code
//   operation  kEffect*; one with a non-zero high word does nothing
//   time       set-up: the duration in ms; a step: the ms remaining (0 or
//              negative once the duration has passed); 0 otherwise
// A parse answers the direction code (0: none of this effect's words); a step
// answers non-zero once the effect has finished.

// Operations of an effect handler.
constexpr intptr_t kEffectSetUp = 1;
constexpr intptr_t kEffectParseDirection = 2;
constexpr intptr_t kEffectStep = 3;
constexpr intptr_t kEffectEnd = 4;

// Direction codes of the built-in effects.
constexpr int32_t kDirectionNone = 0;
constexpr int32_t kDirectionDown = 1;  // "down"; "open" for the iris
constexpr int32_t kDirectionOpen = 1;
constexpr int32_t kDirectionLeft = 2;  // "left"; "close" for the iris
constexpr int32_t kDirectionClose = 2;
constexpr int32_t kDirectionRight = 3;
constexpr int32_t kDirectionUp = 4;

// Effect names are PascalStrings of at most this many characters.
constexpr int16_t kEffectNameLength = 17;
// The duration "visual" asks for when the script names none.
constexpr int32_t kDefaultEffectDurationMs = 1500;
// The dither patterns of the dissolve, a 'PAT#' of 17 items in the program.
constexpr int16_t kDitherPatternListId = 2001;
constexpr int16_t kDitherPatternCount = 17;

// The one pending effect of the program; all zero at start.
struct PendingEffect {
    EffectHandler handler;
    int32_t duration;
    int32_t parameter;
    CoordRect area;
    uint8_t areaGiven;
};

// The effect table. RegisterEffects makes it and enters the built-in effects
// "iris", "wipe", "dissolve", "blinds", "zip", "scroll" and "pixeldissolve",
// in that order, and installs the effect services into the core's paint
// services; the application start-up calls it once, after the
// script tables and before the host interface table. Each call makes a new
// table, for a player started afresh.
void RegisterEffects();
void RegisterPixelDissolve();
// Finds or adds the name (cut to kEffectNameLength characters) and gives it
// the handler; a name already there keeps its place and takes the new one.
void AddEffect(const uint8_t* name, EffectHandler handler);
// The entry's ID (0 or more) with its handler in *outHandler, or a negative
// answer with *outHandler unchanged. Names compare exactly. FindEffect
// (core) answers whether it found one.
int32_t FindEffectId(const uint8_t* name, EffectHandler* outHandler);
// EffectNamesText (core): the names in order of registration, joined by CR,
// each once; false (text unchanged) without a table, names or handle.
bool EffectTableNamesText(Handle text);
// True when every character of word (a PascalString) equals the character
// of keyword (a C string, lower case) at its place: a beginning of the
// keyword matches, the empty word too, a longer word does not.
bool MatchDirectionWord(const uint8_t* word, const char* keyword);

// The pending effect. SetPendingEffect (core) and SetPendingRequest copy a
// request into it; a null request clears it.
void SetPendingRequest(const EffectRequest* request);
void SetPendingEffectFields(EffectHandler handler, int32_t duration, int32_t parameter, const CoordRect* area,
                            uint8_t areaGiven);
const PendingEffect& CurrentPendingEffect();

// The redraw through the pending effect, as the core's RedrawWindowRect and
// RedrawRectsWithEffect reach it. The rects are
// in the window's content coordinates; either may be null.
void RedrawWindowRectThroughEffect(ObjectHandle window, const CoordRect* rect);
void RedrawRectsThroughEffect(ObjectHandle window, const CoordRect* first, const CoordRect* second);

// The built-in effects.
intptr_t IrisEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                    intptr_t operation, intptr_t time);
intptr_t WipeEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                    intptr_t operation, intptr_t time);
intptr_t DissolveEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                        intptr_t operation, intptr_t time);
intptr_t BlindsEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                      intptr_t operation, intptr_t time);
intptr_t ZipEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                   intptr_t operation, intptr_t time);
intptr_t ScrollEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                      intptr_t operation, intptr_t time);

// The paint layer 'BMAP': the picture of a card, a background or a bitmap
// card object, a picture world and an optional one-bit mask world whose set
// pixels are opaque and hit. Its geometry is its owner's paint rectangle
// when the owner answers msgGetPaintRect, else its own bounds; pixel
// coordinates inside the worlds are local to that area.
constexpr uint32_t kPaintLayerClassCode = FourCharCode("BMAP");
constexpr int16_t kPaintLayerClassNumber = 1210;
constexpr int16_t kPaintLayerResourceId = 105;
constexpr int16_t kNewLayerWidth = 100;
constexpr int16_t kNewLayerHeight = 70;
constexpr int16_t kDefaultInkLevel = 255;
// Options bit 0: the picture keeps its own pixel size and is stretched to
// the layer's area.
constexpr uint8_t kLayerStretched = 0x01;
struct PaintLayerObject {
    RectViewObject view;
    // Where the document model's picture stand-in keeps its stream: a null
    // here tells NewPictureLayer that msgInit failed.
    Handle picture;            // OffscreenWorld; always present once made
    Handle mask;               // OffscreenWorld of depth 0; null for none
    uint16_t modifiers;        // of the mouse-down that started a stroke
    CoordPoint anchor;         // layer-local
    CoordPoint lastPoint;      // layer-local
    int16_t axisLock;          // 0 undecided, 1 vertical strokes, 2 horizontal strokes
    uint8_t dataChanged;
    uint8_t inkEffect;         // transfer code of the picture's drawing; 0 none
    ObjectHandle paintText;    // the 'PTEH' being typed, or null
    int16_t inkLevel;
    uint8_t options;           // kLayerStretched
    uint8_t stretchedNow;      // 1 while shown stretched and not yet resampled
};
inline PaintLayerObject* PaintLayerOf(ObjectHandle layer) { return static_cast<PaintLayerObject*>(HandleData(layer)); }

// What the program keeps of the stroke or import under way; one for all
// layers.
struct PaintUndoState {
    Handle undoPicture;     // copies taken when a pixel change begins, or null
    Handle undoMask;
    Handle previewPicture;  // copies of a dragged shape's first move without undo
    Handle previewMask;
    uint8_t pictureUnchanged;  // 1 from the undo copy until something draws into the picture
    uint8_t noUndo;            // the current stroke keeps no undo copy
    ObjectHandle savedSelection;  // the paint selection's copy for msgUndoPaint
    uint8_t selectionSwapped;
};
PaintUndoState& CurrentPaintUndoState();
// Disposes the undo and preview copies.
void ClearPaintUndoState();

// Registers 'BMAP' under 'REVH' and installs the layer's paint services.
ClassRecord* RegisterPaintLayerClass();

// Module operations of the paint tools, the selection and the import.
void BeginPictureDrawing(ObjectHandle layer);
bool BeginMaskDrawing(ObjectHandle layer);
void MarkLayerModified(ObjectHandle layer);
void NewLayerWorlds(ObjectHandle layer, int16_t depthCode);
void DisposeLayerWorlds(ObjectHandle layer);
void CropLayerWorlds(ObjectHandle layer);
void ResampleWorldToLayer(ObjectHandle layer, Handle* world);
// The owner's paint rectangle, else the layer's own bounds.
CoordRect LayerOwnerArea(ObjectHandle layer);
ObjectHandle LayerOwner(ObjectHandle layer);

// The stored form (layer_stored_form.cpp gives its byte table). Reading
// answers kNoError, or kImageTruncated when a header or a length runs past
// the data: both worlds are then left empty.
constexpr int32_t kPaintBitmapHeaderBytes = 14;
constexpr uint8_t kStoredNoMask = 1;
int32_t MeasurePaintLayer(ObjectHandle layer);
int32_t WritePaintLayer(ObjectHandle layer, Handle block, int32_t offset);
ErrorCode ReadPaintLayer(ObjectHandle layer, Handle block, int32_t offset, int32_t length);

// Picture import (layer_picture_import.cpp).
constexpr int16_t kUnsupportedPictureAlert = 1071;
constexpr int16_t kProgramStringList = 1;
constexpr int16_t kChoosePictureItem = 11;
// The file types of the whole-file import.
constexpr uint32_t kFileTypePcx = FourCharCode("PCX ");
constexpr uint32_t kFileTypeMacPaint = FourCharCode("PNTG");
constexpr uint32_t kFileTypeBmp = FourCharCode("WBMP");
constexpr uint32_t kFileTypePict = FourCharCode("PICT");
// A PCX layout (version byte, bits per pixel, planes) the import takes.
bool IsAcceptedPcxLayout(const uint8_t* header);
bool ImportPictureFile(ObjectHandle layer, const FileReference& file);
bool ImportPictureData(ObjectHandle layer, uint32_t fileType, Handle data, int32_t offset, int32_t length,
                       const uint8_t* path);
void ImportPictureCommand(ObjectHandle layer);
void BeginPaintLayerImport(ObjectHandle layer, LayerImportState* state, const CoordRect* pictureRect);
void EndPaintLayerImport(ObjectHandle layer, const LayerImportState* state);

// The paint tools by number; 17 to 19 have no name and no tracking.
constexpr int16_t kSelectTool = 2;
constexpr int16_t kLassoTool = 3;
constexpr int16_t kPencilTool = 4;
constexpr int16_t kBrushTool = 5;
constexpr int16_t kEraserTool = 6;
constexpr int16_t kLineTool = 7;
constexpr int16_t kSprayTool = 8;
constexpr int16_t kBucketTool = 9;
constexpr int16_t kTextTool = 10;
constexpr int16_t kRectangleTool = 11;
constexpr int16_t kRoundRectangleTool = 12;
constexpr int16_t kOvalTool = 13;
constexpr int16_t kCurveTool = 14;
constexpr int16_t kRegularPolygonTool = 15;
constexpr int16_t kPolygonTool = 16;
constexpr int16_t kEyedropperTool = 20;
constexpr int16_t kMagnifierTool = 21;
// The one- or two-word names (PascalStrings) of a tool: the first entry of
// the one-word table with its number (*secondWord null), else the first of
// the two-word table; false, outs unchanged, for a number without one.
bool FindPaintToolName(int16_t tool, const uint8_t** firstWord, const uint8_t** secondWord);

// The layer's mouse and cursor handlers of the paint tools (paint_tools.cpp):
// (CoordPoint* in the owner's coordinates, global point, modifiers, click
// count); the cursor handler answers 1 when it set a cursor.
QRV_METHOD(LayerMouseDown);
QRV_METHOD(LayerMouseStillDown);
QRV_METHOD(LayerMouseUp);
QRV_METHOD(LayerAdjustCursor);
// Edit menu items of a layer: Select All, and the paint text's commit.
void SelectWholeLayer(ObjectHandle layer);
void ActivatePaintSelection(ObjectHandle layer);
void BeginPaintText(ObjectHandle layer, CoordPoint point);
void EndPaintText(ObjectHandle layer);

// The paint selection 'PSel': the one object through which the select and
// lasso tools lift, drag, transform, copy and paste a layer's pixels. The
// lifted pixels float in a FloatingSelection until they are dropped back.
constexpr uint32_t kPaintSelectionClassCode = FourCharCode("PSel");
// Both worlds have rect as bounds, so their pixels are addressed in layer
// coordinates.
struct FloatingSelection {
    Handle picture;  // OffscreenWorld, or null
    Handle mask;     // OffscreenWorld of depth 0 (a set pixel covers the layer), or null
    CoordRect rect;  // where the pixels were lifted or last put
};
struct PaintSelectionObject {
    RectViewObject view;
    uint8_t newOutline;    // 1 while the mouse draws a new outline from the anchor
    uint8_t noSelection;   // 1 when there is none
    uint8_t outline;       // 1 while a finished selection is shown
    CoordRect rect;        // layer coordinates
    CoordPoint anchor;
    CoordPoint current;
    CoordPoint dragOffset; // pointer minus the rectangle's top-left at a drag's start
    Handle floating;       // FloatingSelection block, or null
    uint8_t lassoMode;     // 1 lasso, 0 rectangle
    Handle lassoMask;      // OffscreenWorld of depth 0 in layer coordinates, or null
};
inline PaintSelectionObject* PaintSelectionOf(ObjectHandle selection) {
    return static_cast<PaintSelectionObject*>(HandleData(selection));
}
inline FloatingSelection* FloatingOf(Handle floating) { return static_cast<FloatingSelection*>(HandleData(floating)); }
// Transform codes of msgTransformSelection.
constexpr intptr_t kTransformFill = 0;
constexpr intptr_t kTransformInvert = 1;
constexpr intptr_t kTransformFlipHorizontal = 2;
constexpr intptr_t kTransformFlipVertical = 3;
constexpr intptr_t kTransformRotateLeft = 5;
constexpr intptr_t kTransformRotateRight = 6;
constexpr intptr_t kTransformRecolor = 8;
constexpr intptr_t kTransformRecolorToo = 9;
constexpr intptr_t kTransformOpaque = 10;
constexpr intptr_t kTransformTransparent = 11;
// Registered under 'REVH'. The player leaves it unregistered, so that its
// program-wide selection stays null and the select and lasso tools do
// nothing there.
ClassRecord* RegisterPaintSelectionClass();
// The program's paint selection: null until one is set.
ObjectHandle ProgramPaintSelection();
void SetProgramPaintSelection(ObjectHandle selection);
// The mode of the select (0) and lasso (1) tools.
void SetPaintSelectionMode(ObjectHandle selection, uint8_t lassoMode);
Handle NewFloatingSelection();
void DisposeFloatingSelection(Handle floating);
// The layer's msgCopyPaintRegion and msgPastePaintRegion.
void LiftPaintRegion(Handle picture, Handle mask, const CoordRect& rect, Handle floating);
void DropPaintRegion(Handle floating, const CoordRect& destination, Handle picture, Handle mask);
bool PaintSelectionHitTest(ObjectHandle selection, CoordPoint point);
void DropPaintSelection(ObjectHandle selection);
void LiftPaintSelectionUnderMask(ObjectHandle selection, Handle world, bool isLift);
void RedrawPaintSelection(ObjectHandle selection);
bool IsDrawingNewOutline(ObjectHandle selection);
void SetDrawingNewOutline(ObjectHandle selection, uint8_t flag);
bool IsStillDownOwed();
// A new 'PSel' holding copies of the selection's state and pixels; null for null.
ObjectHandle CopyPaintSelectionObject(ObjectHandle selection);
// The colour pair holds the back colour index in its low 16 bits and the
// fore colour index in its high 16 bits; second is not used.
void FillPaintShape(const CoordRect& rect, const CoordRect& second, int32_t colorPair, Handle maskWorld,
                    const Pattern8& pattern);
// The layer registers its selection undo unless the selection was swapped
// or nothing was saved.
void RegisterSelectionUndo(ObjectHandle layer);

// The still-picture layers 'DYUV' and 'MPEG': rectangular views owned by a
// card or a background that keep a file's bytes as they were read. 'DYUV'
// shows its bytes decoded, unscaled from the top-left corner of the picture
// area with blank margins; 'MPEG' shows a rectangle of colour index
// kMpegLayerColorIndex whatever its bytes hold. Both sort with the paint
// layer (kPaintLayerClassNumber). The stored form is the bytes themselves,
// or the class code's four characters for none.
constexpr uint32_t kDyuvLayerClassCode = FourCharCode("DYUV");
constexpr uint32_t kMpegLayerClassCode = FourCharCode("MPEG");
constexpr int16_t kDyuvLayerDepth = 6;
constexpr int16_t kMpegLayerDepth = 8;
constexpr int16_t kMpegLayerColorIndex = 245;
constexpr int32_t kStillMarkerBytes = 4;
struct DyuvLayerObject {
    RectViewObject view;
    Handle pictureBytes;  // the file's bytes; null for none
    Handle world;         // OffscreenWorld of the decoded picture, made at init
    uint8_t dataChanged;
};
struct MpegLayerObject {
    RectViewObject view;
    Handle pictureBytes;  // the file's bytes; null for none
    uint8_t dataChanged;
};
inline DyuvLayerObject* DyuvLayerOf(ObjectHandle layer) { return static_cast<DyuvLayerObject*>(HandleData(layer)); }
inline MpegLayerObject* MpegLayerOf(ObjectHandle layer) { return static_cast<MpegLayerObject*>(HandleData(layer)); }
// Registered under 'REVH', 'MPEG' before 'DYUV'.
ClassRecord* RegisterMpegLayerClass();
ClassRecord* RegisterDyuvLayerClass();
// What the Import Picture command of a still layer asks the file with
// (AskFileToOpen unless a test puts its own).
using StillFileAsker = bool (*)(int16_t typeCount, const uint32_t* types, FileDialogReply& reply);
void SetStillFileAsker(StillFileAsker asker);

// The palette class 'Pale': 256 entries {red, green, blue, flags}, of which
// first .. count - reserved - 1 can be changed; its kind sets first,
// reserved, the fixed entries and the standard table. The class keeps the
// installed palette, whose colours are the system's logical palette.
constexpr uint32_t kPaletteClassCode = FourCharCode("Pale");
constexpr int16_t kPaletteEntryCount = 256;
// Kinds: 0 entries 0 white and 255 black fixed, the Macintosh table; 1 the
// 20 static colours at the ends, the Windows table; 2 the upper half black,
// no standard table.
constexpr int16_t kPaletteKindMacintosh = 0;
constexpr int16_t kPaletteKindWindows = 1;
constexpr int16_t kPaletteKindHalf = 2;
// Change codes a palette's dependents hear.
constexpr intptr_t kPaletteColorsChanged = 0;
constexpr intptr_t kPaletteNoLongerInstalled = 1;
constexpr intptr_t kPaletteJustInstalled = 2;
struct PaletteObject {
    RootHeader header;
    Handle entries;       // 256 four-byte entries, zero at first
    int16_t count;
    int16_t first;
    int16_t reserved;
    int16_t kind;         // -1 until the first kind is set
    ObjectHandle attached;  // the object last given to msgAttachPalette
};
inline PaletteObject* PaletteOf(ObjectHandle palette) { return static_cast<PaletteObject*>(HandleData(palette)); }
ClassRecord* RegisterPaletteClass();
