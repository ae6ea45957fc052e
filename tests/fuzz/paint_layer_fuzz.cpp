// tests/fuzz/paint_layer_fuzz.cpp: the paint layer's stored form, as a
// card's or a background's 'BMAP' chunk holds it. The input is the chunk. A
// read takes the whole chunk or reports the damage and leaves both worlds
// empty; what was taken writes back to an even measure that reads again
// whole, and the layer draws and is hit without fault either way.
#include "paint/paint.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

constexpr uint32_t kOwnerCode = FourCharCode("Fown");

Handle gTarget = nullptr;

Handle BlockOf(const uint8_t* data, size_t size) {
    Handle block = AllocateHandle(static_cast<int32_t>(size));
    if (block != nullptr && size > 0) MoveBytes(data, HandleData(block), static_cast<int32_t>(size));
    return block;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    GraphicsStartup();
    GraphicsObjectsStartup();
    InitObjectRuntime();
    FuzzCheck(CreateRootClass() != nullptr);
    FuzzCheck(RegisterEventHandlerClass() != nullptr);
    FuzzCheck(RegisterRectViewClass() != nullptr);
    FuzzCheck(RegisterPaintLayerClass() != nullptr);
    FuzzCheck(CreateClass(kOwnerCode, kRectViewClassCode, sizeof(ClassRecord), 4, sizeof(RectViewObject)) != nullptr);
    gTarget = NewOffscreenWorld();
    const CoordRect area{0, 0, 16, 32};
    SetOffscreenWorldBounds(gTarget, &area, kDepthOfDisplay);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    ObjectHandle layer = NewObject(kPaintLayerClassCode);
    FuzzCheck(layer != nullptr);
    const CoordRect rect{0, 0, 16, 32};
    Send(layer, msgSetRect, &rect);
    Handle block = BlockOf(data, size);
    FuzzCheck(block != nullptr);
    const auto length = static_cast<intptr_t>(size);
    intptr_t answer = Send(layer, msgReadObjectStream, block, 0, length);
    FreeHandle(block);
    FuzzCheck(answer == length || answer == kImageTruncated);
    if (answer == kImageTruncated) FuzzCheck(Send(layer, msgIsEmpty) == 1);
    if (answer == length && size > 0) {
        auto measured = static_cast<int32_t>(Send(layer, msgWriteObjectStream, 1, nullptr, 0));
        FuzzCheck(measured >= 16 && measured % 2 == 0);
        Handle written = AllocateHandle(0);
        FuzzCheck(written != nullptr);
        FuzzCheck(Send(layer, msgWriteObjectStream, 0, written, 0) == measured);
        FuzzCheck(HandleSize(written) == measured);
        ObjectHandle again = NewObject(kPaintLayerClassCode);
        Send(again, msgSetRect, &rect);
        FuzzCheck(Send(again, msgReadObjectStream, written, 0, measured) == measured);
        Send(again, msgDispose);
        FreeHandle(written);
    }
    if (BeginWorldDrawing(gTarget) == gTarget) {
        CoordRect update = rect;
        Send(layer, msgDraw, &update);
        EndWorldDrawing();
    }
    for (int16_t v : {0, 5, 15}) {
        CoordPoint point{v, static_cast<int16_t>(v * 2)};
        Send(layer, msgContainsPoint, &point);
    }
    Send(layer, msgDispose);
    return 0;
}
