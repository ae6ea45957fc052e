// graphics/images/layer_import.cpp: BMP and PICT files imported into a paint layer.
// The picture is placed at its own rectangle when the layer keeps imported
// rectangles (the layer then takes the picture's size through the import
// bracket of the paint layer), else at the owner's paint rectangle, or the
// layer's own.
#include <algorithm>
#include <vector>

#include "core/coords.h"
#include "core/error_codes.h"
#include "core/files/files.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/services/paint_services.h"
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/ports/geometry.h"
#include "graphics/worlds/offscreen_world.h"
#include "graphics/images/picture_import.h"
#include "platform/qtw/qtw.h"

namespace {

// Moves a rectangle to 0, 0 and keeps its size: top 10, left 20, bottom 110, right 220 becomes 0,
// 0, 100, 200.
CoordRect AtOrigin(const CoordRect& rect) {
    return CoordRect{0, 0, static_cast<int16_t>(rect.bottom - rect.top), static_cast<int16_t>(rect.right - rect.left)};
}

// What BeginPlacement settles and EndPlacement needs. While isImporting is set, state belongs to
// an open import bracket and must reach EndLayerImport; otherwise state is unused. target starts
// at 0, 0 in both cases, while pictureRect may keep an offset.
struct Placement {
    ObjectHandle layer;
    bool isImporting;
    LayerImportState state;
    CoordRect pictureRect;
    CoordRect target;
};

// Call this only once the picture is known to be readable: it may open an import bracket, so every
// path after it must run EndPlacement.
Placement BeginPlacement(ObjectHandle layer, const CoordRect& pictureRect) {
    Placement placement{layer, false, {}, pictureRect, {}};
    auto owner = reinterpret_cast<ObjectHandle>(SendUnlessNull(layer, msgGetOwner));
    uint8_t handled = 0;
    // The owner gets the address of the copy in placement, so it can move or resize the picture
    // before either branch below uses it. Whether it answered makes no difference here.
    if (owner) SendIfResponds(owner, &handled, msgImportedPictureRect, reinterpret_cast<intptr_t>(&placement.pictureRect));
    if (LayerFlags(layer) & kLayerImportKeepsRect) {
        BeginLayerImport(layer, &placement.state, &placement.pictureRect);
        placement.isImporting = true;
        placement.target = AtOrigin(placement.pictureRect);
        return placement;
    }
    // Cleared again because the earlier message may have set it; a leftover 1 with no owner
    // rectangle given would skip the layer's own rectangle and leave target empty.
    handled = 0;
    if (owner) SendIfResponds(owner, &handled, msgGetPaintRect, reinterpret_cast<intptr_t>(&placement.target));
    if (!handled) SendUnlessNull(layer, msgGetRect, &placement.target);
    placement.target = AtOrigin(placement.target);
    return placement;
}

// Closes what BeginPlacement opened, whether or not anything was drawn. The answer differs by
// case: the picture's rectangle with its position for an import, else the target, which starts at
// 0, 0.
CoordRect EndPlacement(const Placement& placement) {
    DiscardWorldBackup(LayerPictureWorld(placement.layer));
    if (placement.isImporting) EndLayerImport(placement.layer, &placement.state);
    return placement.isImporting ? placement.pictureRect : placement.target;
}

// The whole file, through the file layer.
ErrorCode ReadWholeFile(const uint8_t* path, std::vector<uint8_t>* bytes) {
    HFILE file = 0;
    if (ErrorCode code = OpenFileReadWrite(path, &file)) return code;
    int32_t length = 0;
    ErrorCode code = OpenFileLength(file, &length);
    // Tested before the resize, since a negative length cast to size_t would ask for an enormous
    // buffer.
    if (code == kNoError && (length < 0 || length > kMaxPictureFileBytes)) code = kImageBadDimensions;
    if (code == kNoError) {
        bytes->resize(static_cast<size_t>(length));
        int32_t count = length;
        code = ReadFileBytes(file, &count, bytes->data());
        // count goes in as the wanted length and is compared afterwards, so a short read fails
        // instead of passing a zero-filled tail to the decoder.
        if (code == kNoError && count != length) code = kEndOfFile;
    }
    // Errors after the open are carried in code rather than returned at once, so that this close
    // is reached on each of those paths.
    CloseFileHandle(file);
    return code;
}

}  // namespace

// Reads and decodes the file before touching the layer, so a damaged file leaves the layer alone.
// outRect is optional, is zeroed first and is filled only on success.
ErrorCode ReadBmpFile(ObjectHandle layer, const uint8_t* path, CoordRect* outRect) {
    if (outRect) RectZero(outRect);
    std::vector<uint8_t> bytes;
    if (ErrorCode code = ReadWholeFile(path, &bytes)) return code;
    CoordRect pictureRect{};
    Handle decoded = nullptr;
    if (ErrorCode code = DecodeBmp(bytes.data(), static_cast<int32_t>(bytes.size()), &pictureRect, &decoded)) {
        return code;
    }
    if (!decoded) return kMemNotEnough;
    Placement placement = BeginPlacement(layer, pictureRect);
    Handle world = LayerPictureWorld(layer);
    bool isDrawn = false;
    if (world) {
        // The world takes the target's size before drawing starts, so a smaller target means a
        // smaller world, not a scaled picture.
        SetOffscreenWorldBounds(world, &placement.target, kDepthRequested);
        if (BeginWorldDrawing(world) == world) {
            CoordRect decodedBounds;
            GetOffscreenWorldBounds(decoded, &decodedBounds);
            // No scaling: the picture's top-left lands at the target's, what
            // does not fit is cut off and a smaller picture covers only its
            // own part.
            const CoordRect& target = placement.target;
            // The smaller extent wins on each axis: a decoded picture 100 high and 300 wide on a
            // 200 x 200 target shows 0, 0, 100, 200.
            const CoordRect shown{0, 0,
                                  std::min<int16_t>(decodedBounds.bottom - decodedBounds.top, target.bottom - target.top),
                                  std::min<int16_t>(decodedBounds.right - decodedBounds.left, target.right - target.left)};
            const CoordRect into{target.top, target.left, static_cast<int16_t>(target.top + shown.bottom),
                                 static_cast<int16_t>(target.left + shown.right)};
            DrawOffscreenWorld(decoded, &shown, &into, 0);
            EndWorldDrawing();
            isDrawn = true;
        }
    }
    // Runs on failure too, so an open import bracket gets closed; the decoded world is this
    // function's to dispose.
    CoordRect placed = EndPlacement(placement);
    DisposeOffscreenWorld(decoded);
    // Nothing drawn is no import: the caller must not take the picture as placed.
    if (!isDrawn) return kImageNotPlaced;
    if (outRect) *outRect = placed;
    return kNoError;
}

// Plays the picture straight into the layer's world, with no decoded copy between. The open file
// and the picture are both released on each path after the file is opened.
ErrorCode ImportPictFileIntoLayer(ObjectHandle layer, const uint8_t* path, CoordRect* outRect) {
    if (outRect) RectZero(outRect);
    if (!path) return kPictImportFailed;
    // A zero-ended copy: the caller's string stays as it is.
    char cPath[256];
    // path is a length byte followed by the characters. The length is at most 255, so the text and
    // its ending zero just fit in 256 bytes.
    std::copy(path + 1, path + 1 + path[0], cPath);
    cPath[path[0]] = '\0';
    PicFile file = nullptr;
    if (OpenPictureFile(cPath, &file, 0) != noErr) return kPictImportFailed;
    PicHandle picture = GetPictureFromFile(file);
    RECT frame{};
    if (!picture || GetPictureFrame(picture, &frame) != noErr) {
        KillPicture(picture);
        ClosePictureFile(file);
        return kPictImportFailed;
    }
    CoordRect pictureRect;
    DeviceRectToRect(frame, &pictureRect);
    // The frame's own offset is dropped; only its size counts in placing the picture.
    pictureRect = AtOrigin(pictureRect);
    Placement placement = BeginPlacement(layer, pictureRect);
    Handle world = LayerPictureWorld(layer);
    bool isDrawn = false;
    if (world && BeginWorldDrawing(world) == world) {
        RealizePaletteInDC(CurrentPort()->dc);
        RECT device;
        // Taken from placement, not from the frame read above, because the owner may have changed
        // it; DrawPicture scales the picture to this rectangle.
        RectToDeviceRect(AtOrigin(placement.pictureRect), &device);
        isDrawn = DrawPicture(CurrentPort()->dc, picture, &device, nullptr) == noErr;
        EndWorldDrawing();
    }
    CoordRect placed = EndPlacement(placement);
    KillPicture(picture);
    ClosePictureFile(file);
    if (!isDrawn) return kPictImportFailed;
    if (outRect) *outRect = placed;
    return kNoError;
}
