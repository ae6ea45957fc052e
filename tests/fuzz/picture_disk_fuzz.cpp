// tests/fuzz/picture_disk_fuzz.cpp: picture files as a paint layer imports
// them from disk. The first byte picks: bit 0 a PICT file (its 512-byte
// header, then the picture) or a BMP file; bit 1 a layer that keeps the
// picture's own rectangle, or one placed at the layer's. The rest is the
// file, written to the process's folder and read by its DOS path. An import
// answers no error and a rectangle within the picture limits, or one of the
// file, decoder or picture-service codes.
#include <string>

#include "core/core.h"
#include "graphics/graphics.h"
#include "platform/gdi/gdi.h"
#include "platform/qtw/qtw.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

// The stand-in layer: one picture world and a flags byte.
Handle gLayerWorld = nullptr;
uint8_t gLayerFlags = 0;

Handle StandInPictureWorld(ObjectHandle) { return gLayerWorld; }
uint8_t StandInFlags(ObjectHandle) { return gLayerFlags; }

// The layer takes the picture's size in a new world; the old one goes at
// the bracket's end.
void StandInBeginImport(ObjectHandle, LayerImportState* state, const CoordRect* pictureRect) {
    state->savedPicture = gLayerWorld;
    gLayerWorld = NewOffscreenWorld();
    const CoordRect bounds{0, 0, static_cast<int16_t>(pictureRect->bottom - pictureRect->top),
                           static_cast<int16_t>(pictureRect->right - pictureRect->left)};
    SetOffscreenWorldBounds(gLayerWorld, &bounds, kDepthMillions);
}
void StandInEndImport(ObjectHandle, const LayerImportState* state) { DisposeOffscreenWorld(state->savedPicture); }

std::string gDosPath;

bool IsBmpCode(ErrorCode code) {
    return code == kNoError || code == kImageTruncated || code == kImageBadSignature || code == kImageUnsupported ||
           code == kImageBadDimensions || code == kImageBadData || code == kImageNotPlaced || code == kMemNotEnough;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    GraphicsStartup();
    GraphicsObjectsStartup();
    PaintServices services{};
    services.layerPictureWorld = StandInPictureWorld;
    services.layerFlags = StandInFlags;
    services.beginLayerImport = StandInBeginImport;
    services.endLayerImport = StandInEndImport;
    InstallPaintServices(services);
    // Drive Q is the process's folder.
    setenv("QRV_DRIVES", ("C=/;Q=" + FuzzFolder()).c_str(), 1);
    gDosPath = "Q:\\PICTURE.FIL";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    WriteFuzzFile("PICTURE.FIL", data + 1, size - 1);
    PascalString path;
    CToPascal(gDosPath.c_str(), path);
    gLayerFlags = (data[0] & 2) != 0 ? kLayerImportKeepsRect : 0;
    gLayerWorld = NewOffscreenWorld();
    const CoordRect layerBounds{0, 0, 8, 8};
    SetOffscreenWorldBounds(gLayerWorld, &layerBounds, kDepthColor256);
    CoordRect placed{1, 2, 3, 4};
    ErrorCode code;
    if ((data[0] & 1) != 0) {
        code = ImportPictFileIntoLayer(nullptr, path, &placed);
        FuzzCheck(code == kNoError || code == kPictImportFailed);
    } else {
        code = ReadBmpFile(nullptr, path, &placed);
        FuzzCheck(IsBmpCode(code));
    }
    if (code != kNoError) {
        FuzzCheck(placed.top == 0 && placed.left == 0 && placed.bottom == 0 && placed.right == 0);
    } else if (gLayerFlags != 0) {
        FuzzCheck(placed.top >= 0 && placed.left >= 0 && placed.bottom >= placed.top && placed.right >= placed.left);
        CoordRect bounds;
        GetOffscreenWorldBounds(gLayerWorld, &bounds);
        FuzzCheck(bounds.bottom - bounds.top <= placed.bottom - placed.top);
        FuzzCheck(bounds.right - bounds.left <= placed.right - placed.left);
    }
    DisposeOffscreenWorld(gLayerWorld);
    gLayerWorld = nullptr;
    return 0;
}
