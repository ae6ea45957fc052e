// paint/dyuv_picture.cpp: the still-picture layer 'DYUV', which keeps a DYUV
// still (an IFF picture) as read from its file and shows it decoded in its
// world, unscaled from the top-left corner of the picture area; what the
// picture does not cover is blank.
#include "paint/paint_internal.h"

namespace {

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// The base class is set up first, then the layer's own fields. The layer is looked up again to
// store the world, so the store does not rely on a pointer taken before the allocation. Without a
// world the answer is kMemNotEnough.
QRV_METHOD(DyuvInit) {
    ObjectHandle layer = Self(receiver);
    SendStillToRectView(receiver, msgInit);
    RectViewOf(layer)->bounds = CoordRect{0, 0, kNewLayerHeight, kNewLayerWidth};
    DyuvLayerObject* fields = DyuvLayerOf(layer);
    fields->pictureBytes = nullptr;
    fields->dataChanged = 0;
    Handle world = NewOffscreenWorld();
    DyuvLayerOf(layer)->world = world;
    return world != nullptr ? 0 : kMemNotEnough;
}

// Both handles are taken out of the layer and its fields cleared before anything is freed, so no
// code reached from here finds a freed handle in them. The base class goes last, since the fields
// are read through the layer.
QRV_METHOD(DyuvDispose) {
    ObjectHandle layer = Self(receiver);
    Handle bytes = DyuvLayerOf(layer)->pictureBytes;
    Handle world = DyuvLayerOf(layer)->world;
    DyuvLayerOf(layer)->pictureBytes = nullptr;
    DyuvLayerOf(layer)->world = nullptr;
    if (bytes != nullptr) FreeHandle(bytes);
    DisposeOffscreenWorld(world);
    return SendStillToRectView(receiver, msgDispose);
}

// Empty or inverted strips are dropped here, which lets DyuvDraw pass edges without first checking
// that a margin exists.
void EraseRect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    if (top >= bottom || left >= right) return;
    CoordRect rect{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                   static_cast<int16_t>(right)};
    RectErase(&rect);
}

// (update CoordRect*).
QRV_METHOD(DyuvDraw) {
    ObjectHandle layer = Self(receiver);
    const CoordRect area = LayerOwnerArea(layer);
    const CoordRect update = a1 != 0 ? *reinterpret_cast<const CoordRect*>(a1) : area;
    CoordRect drawn;
    // This return comes before the clip and origin are changed, so there is nothing to undo.
    if (CurrentPort() == nullptr || !RectIntersect(area, update, &drawn)) return 0;
    // The clip is pushed while drawn is still in the port's own coordinates; after the shift below
    // it would name another place.
    PushClipRect(drawn);
    const CoordPoint corner{area.top, area.left};
    const CoordPoint origin{0, 0};
    // The area's corner becomes 0,0, the same coordinates the world uses, so one rectangle serves
    // as both source and target and nothing is scaled. With the area at top 30, left 40, a drawn
    // corner of 50,60 becomes 20,20.
    ShiftPortOrigin(corner, origin, nullptr, nullptr);
    RectOffset(&drawn, static_cast<int16_t>(-area.left), static_cast<int16_t>(-area.top));
    Handle world = DyuvLayerOf(layer)->world;
    CoordRect bounds;
    GetOffscreenWorldBounds(world, &bounds);
    ResetColors();
    CoordRect shown;
    if (world != nullptr && RectIntersect(drawn, bounds, &shown)) {
        DrawOffscreenWorld(world, &shown, &shown, kModeCopy);
    } else {
        // Nothing of the picture lies here: the whole of it is margin.
        bounds = CoordRect{drawn.bottom, drawn.right, drawn.bottom, drawn.right};
    }
    // The margin is erased as four strips: full-width ones above and below the picture, then left
    // and right ones limited to its rows, so no strip overlaps another. For drawn 0,0,100,200 and
    // bounds 0,0,80,120 (top, left, bottom, right), rows 80 to 100 go first, then columns 120 to
    // 200 of rows 0 to 80. With bounds collapsed to drawn's bottom right corner, the first strip
    // covers everything and the others are empty.
    const int32_t innerTop = std::max<int32_t>(drawn.top, bounds.top);
    const int32_t innerBottom = std::min<int32_t>(drawn.bottom, bounds.bottom);
    EraseRect(drawn.top, drawn.left, std::min<int32_t>(drawn.bottom, bounds.top), drawn.right);
    EraseRect(std::max<int32_t>(drawn.top, bounds.bottom), drawn.left, drawn.bottom, drawn.right);
    EraseRect(innerTop, drawn.left, innerBottom, std::min<int32_t>(drawn.right, bounds.left));
    EraseRect(innerTop, std::max<int32_t>(drawn.left, bounds.right), innerBottom, drawn.right);
    // Undone in reverse order: the origin goes back before the clip that was pushed under it is
    // popped.
    ShiftPortOrigin(origin, corner, nullptr, nullptr);
    PopClip();
    return 0;
}

QRV_METHOD(DyuvGetColorDepth) { return kDyuvLayerDepth; }

// (block, offset, length).
QRV_METHOD(DyuvReadObjectStream) {
    return ReadStillPicture(Self(receiver), kDyuvLayerClassCode, reinterpret_cast<Handle>(a1), static_cast<int32_t>(a2),
                            static_cast<int32_t>(a3));
}

// Adds to the base class's size the picture as read and its decoded world, each only if present,
// since the layer holds both at once.
QRV_METHOD(DyuvGetObjectSize) {
    ObjectHandle layer = Self(receiver);
    intptr_t size = SendStillToRectView(receiver, msgGetObjectSize);
    Handle bytes = DyuvLayerOf(layer)->pictureBytes;
    if (bytes != nullptr) size += HandleSize(bytes);
    Handle world = DyuvLayerOf(layer)->world;
    if (world != nullptr) size += OffscreenWorldHandleSize(world, 0, 0);
    return size;
}

}  // namespace

ClassRecord* RegisterDyuvLayerClass() {
    // Only the messages that touch the picture bytes' lifetime, decoding, drawing, depth or size
    // have handlers here; the rest go to the shared still-picture ones.
    const StillHandler handlers[] = {
        {msgInit, DyuvInit},
        {msgChangeNotice, StillChangeNotice},
        {msgDispose, DyuvDispose},
        {msgDraw, DyuvDraw},
        {msgSetUpMenus, StillSetUpMenus},
        {msgMenuCommand, StillMenuCommand},
        {msgSetRect, StillSetRect},
        {msgRedrawArea, StillRedrawArea},
        {msgAreaChanged, StillAreaChanged},
        {msgScrollArea, StillScrollArea},
        {msgGetColorDepth, DyuvGetColorDepth},
        {msgImportFile, StillImportFile},
        {msgGetPaintRect, StillGetPaintRect},
        {msgSetDataChanged, StillSetDataChanged},
        {msgGetDataChanged, StillGetDataChanged},
        {msgEditModeChanged, StillEditModeChanged},
        {msgReadObjectStream, DyuvReadObjectStream},
        {msgIsEmpty, StillIsEmpty},
        {msgWriteObjectStream, StillWriteObjectStream},
        {msgActivate, StillAnswerZero},
        {msgRunDeferred, StillAnswerZero},
        {msgGetObjectSize, DyuvGetObjectSize},
        {msgGetClassNumber, StillGetClassNumber},
        {msgImportPictureCommand, StillImportPictureCommand},
    };
    // Adding or removing a handler stops the build until this count is changed too.
    static_assert(std::size(handlers) == 24);
    return CreateStillLayerClass(kDyuvLayerClassCode, 2, sizeof(DyuvLayerObject), handlers, std::size(handlers));
}
