// paint/mpeg_picture.cpp: the still-picture layer 'MPEG', which keeps an
// MPEG still as read from its file and, decoding nothing, shows a plain
// rectangle of colour index kMpegLayerColorIndex in its place. From an
// import or its activation until it is deactivated or disposed it has a
// deferred-processing request with the application.
#include "paint/paint_internal.h"

namespace {

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

QRV_METHOD(MpegInit) {
    ObjectHandle layer = Self(receiver);
    SendStillToRectView(receiver, msgInit);
    RectViewOf(layer)->bounds = CoordRect{0, 0, kNewLayerHeight, kNewLayerWidth};
    MpegLayerOf(layer)->pictureBytes = nullptr;
    MpegLayerOf(layer)->dataChanged = 0;
    return 0;
}

QRV_METHOD(MpegDispose) {
    ObjectHandle layer = Self(receiver);
    QueueStillDeferred(layer, 0);
    Handle bytes = MpegLayerOf(layer)->pictureBytes;
    MpegLayerOf(layer)->pictureBytes = nullptr;
    if (bytes != nullptr) FreeHandle(bytes);
    return SendStillToRectView(receiver, msgDispose);
}

QRV_METHOD(MpegDraw) {
    CoordRect rect{};
    Send(Self(receiver), msgGetRect, &rect);
    if (CurrentPort() == nullptr) return 0;
    SetColorIndexes(kMpegLayerColorIndex, -1);
    RectErase(&rect);
    ResetColors();
    return 0;
}

QRV_METHOD(MpegGetColorDepth) { return kMpegLayerDepth; }

// (block, offset, length).
QRV_METHOD(MpegReadObjectStream) {
    return ReadStillPicture(Self(receiver), kMpegLayerClassCode, reinterpret_cast<Handle>(a1), static_cast<int32_t>(a2),
                            static_cast<int32_t>(a3));
}

// (flag): the request lasts while the layer is active.
QRV_METHOD(MpegActivate) {
    QueueStillDeferred(Self(receiver), a1);
    return 0;
}

QRV_METHOD(MpegGetObjectSize) {
    intptr_t size = SendStillToRectView(receiver, msgGetObjectSize);
    Handle bytes = MpegLayerOf(Self(receiver))->pictureBytes;
    return bytes != nullptr ? size + HandleSize(bytes) : size;
}

}  // namespace

ClassRecord* RegisterMpegLayerClass() {
    const StillHandler handlers[] = {
        {msgInit, MpegInit},
        {msgChangeNotice, StillChangeNotice},
        {msgDispose, MpegDispose},
        {msgDraw, MpegDraw},
        {msgSetUpMenus, StillSetUpMenus},
        {msgMenuCommand, StillMenuCommand},
        {msgSetRect, StillSetRect},
        {msgRedrawArea, StillRedrawArea},
        {msgAreaChanged, StillAreaChanged},
        {msgScrollArea, StillScrollArea},
        {msgGetColorDepth, MpegGetColorDepth},
        {msgImportFile, StillImportFile},
        {msgGetPaintRect, StillGetPaintRect},
        {msgSetDataChanged, StillSetDataChanged},
        {msgGetDataChanged, StillGetDataChanged},
        {msgEditModeChanged, StillEditModeChanged},
        {msgReadObjectStream, MpegReadObjectStream},
        {msgIsEmpty, StillIsEmpty},
        {msgWriteObjectStream, StillWriteObjectStream},
        {msgActivate, MpegActivate},
        {msgRunDeferred, StillAnswerZero},
        {msgGetObjectSize, MpegGetObjectSize},
        {msgGetClassNumber, StillGetClassNumber},
        {msgImportPictureCommand, StillImportPictureCommand},
    };
    static_assert(std::size(handlers) == 24);
    return CreateStillLayerClass(kMpegLayerClassCode, 4, sizeof(MpegLayerObject), handlers, std::size(handlers));
}
