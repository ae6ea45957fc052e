// paint/layer_picture_import.cpp: picture files imported into a paint layer,
// by the Import Picture command, by the document model's whole-file import
// and for the paint selection's paste. The picture lands unscaled at the
// top-left of the layer's area, or, for a stretched layer, becomes its
// picture at its own size; the imported area turns opaque in the mask. Each
// import is one undoable pixel change.
#include <vector>

#include "paint/paint_internal.h"

namespace {

constexpr int32_t kPcxVersionOffset = 1;
constexpr int32_t kPcxBitsOffset = 3;
constexpr int32_t kPcxPlanesOffset = 65;

PictureAlertRunner gAlertRunner = RunPlainAlert;

CoordRect AtOrigin(const CoordRect& rect) {
    return {0, 0, static_cast<int16_t>(rect.bottom - rect.top), static_cast<int16_t>(rect.right - rect.left)};
}

bool IsStretched(ObjectHandle layer) { return (PaintLayerOf(layer)->options & kLayerStretched) != 0; }

void BecomeUndoOwner(ObjectHandle layer) {
    SetHighlightOwner(layer, msgUndoPaintPixels);
    UseCursor(&WatchCursorImage());
}

void TellOwnerOfPicture(ObjectHandle layer, CoordRect* rect) {
    ObjectHandle owner = LayerOwner(layer);
    uint8_t handled = 0;
    if (owner != nullptr) SendIfResponds(owner, &handled, msgPrepareImportedPicture, reinterpret_cast<intptr_t>(rect));
}

// W drawn unscaled into the picture; W is disposed. Answers the placed
// rectangle, layer-local.
CoordRect PlacePicture(ObjectHandle layer, Handle world, CoordRect pictureRect) {
    TellOwnerOfPicture(layer, &pictureRect);
    bool isStretched = IsStretched(layer);
    LayerImportState state{};
    CoordRect destination;
    if (isStretched) {
        pictureRect = AtOrigin(pictureRect);
        BeginPaintLayerImport(layer, &state, &pictureRect);
        destination = pictureRect;
    } else {
        destination = AtOrigin(LayerOwnerArea(layer));
    }
    // Outside a smaller picture the copy leaves the old pixels (the graphics
    // layer copies nothing from beyond a world's bounds).
    BeginPictureDrawing(layer);
    ResetColors();
    DrawOffscreenWorld(world, &destination, &destination, kModeCopy);
    EndWorldDrawing();
    DisposeOffscreenWorld(world);
    DiscardWorldBackup(PaintLayerOf(layer)->picture);
    if (isStretched) EndPaintLayerImport(layer, &state);
    return destination;
}

// The placed area turns opaque; then the layer shows and keeps the change.
void FinishImport(ObjectHandle layer, CoordRect placed) {
    if (!RectIsEmpty(placed) && BeginMaskDrawing(layer)) {
        ResetColors();
        RectPaint(&placed);
        EndWorldDrawing();
        DiscardWorldBackup(PaintLayerOf(layer)->mask);
    }
    PostRedraw(layer);
    MarkLayerModified(layer);
}

// The PCX image after its header; the empty rectangle when it cannot be had.
CoordRect ImportPcxBytes(ObjectHandle layer, const uint8_t* header, const uint8_t* data, int32_t length) {
    uint8_t taken[kPcxHeaderSize];
    MoveBytes(header, taken, kPcxHeaderSize);
    // The decoder reads the planes byte: a version 0 file is of one plane.
    if (taken[kPcxVersionOffset] == 0) taken[kPcxPlanesOffset] = 1;
    CoordRect pictureRect{};
    Handle world = nullptr;
    if (DecodePcx(data, length, taken, &pictureRect, &world) != kNoError || world == nullptr) return CoordRect{};
    return PlacePicture(layer, world, pictureRect);
}

bool ReadExactly(HFILE file, int32_t count, uint8_t* buffer) {
    int32_t moved = count;
    return ReadFileBytes(file, &moved, buffer) == kNoError && moved == count;
}

void PathOfReference(const FileReference& file, uint8_t* path) {
    path[0] = 0;
    if (FileReferenceDirectory(file, path) != kNoError) path[0] = 0;
    AppendPascal(file.fileName, path, 255);
}

}  // namespace

void SetPictureAlertRunner(PictureAlertRunner runner) { gAlertRunner = runner != nullptr ? runner : RunPlainAlert; }

bool IsAcceptedPcxLayout(const uint8_t* header) {
    uint8_t bits = header[kPcxBitsOffset];
    uint8_t planes = header[kPcxPlanesOffset];
    // Version 0 files are of one plane, whatever the planes byte holds.
    if (header[kPcxVersionOffset] == 0 || planes == 0) planes = 1;
    return (planes == 1 && (bits == 1 || bits == 4 || bits == 8)) || (planes == 4 && bits == 1);
}

bool ImportPictureFile(ObjectHandle layer, const FileReference& file) {
    int16_t kind = kPictureKindNone;
    PictureKindFromName(file, &kind);
    if (kind == kPictureKindNone) return false;
    HFILE handle = 0;
    if (OpenReferencedFile(file, &handle) != kNoError) return false;
    int32_t length = 0;
    if (OpenFileLength(handle, &length) != kNoError) {
        CloseFileHandle(handle);
        return false;
    }
    uint8_t header[kPcxHeaderSize] = {};
    if (kind == kPictureKindPcx) {
        // A file shorter than its header, or one that cannot be read, is no
        // picture: refused before a pixel changes.
        if (length < kPcxHeaderSize || length > kMaxPictureFileBytes || !ReadExactly(handle, kPcxHeaderSize, header)) {
            CloseFileHandle(handle);
            return false;
        }
    }
    BecomeUndoOwner(layer);
    CoordRect placed{};
    PascalString path;
    PathOfReference(file, path);
    if (kind == kPictureKindPict) {
        CloseFileHandle(handle);
        ImportPictFileIntoLayer(layer, path, &placed);
    } else if (kind == kPictureKindBmp) {
        CloseFileHandle(handle);
        ReadBmpFile(layer, path, &placed);
    } else {
        if (!IsAcceptedPcxLayout(header)) {
            CloseFileHandle(handle);
            PostRedraw(layer);
            UseArrowCursor();
            gAlertRunner(kUnsupportedPictureAlert, nullptr);
            return false;
        }
        std::vector<uint8_t> rest(static_cast<size_t>(length - kPcxHeaderSize));
        bool isRead = ReadExactly(handle, static_cast<int32_t>(rest.size()), rest.data());
        CloseFileHandle(handle);
        if (!isRead) return false;
        placed = ImportPcxBytes(layer, header, rest.data(), static_cast<int32_t>(rest.size()));
    }
    FinishImport(layer, placed);
    return true;
}

bool ImportPictureData(ObjectHandle layer, uint32_t fileType, Handle data, int32_t offset, int32_t length,
                       const uint8_t* path) {
    if (fileType == 0) return false;
    if (fileType == kFileTypeMacPaint || fileType == kFileTypePict) {
        // Data shorter than the header it skips is no picture.
        if (length < kMacPaintHeaderSize) return false;
        offset += kMacPaintHeaderSize;
        length -= kMacPaintHeaderSize;
    }
    bool isInData = data != nullptr && offset >= 0 && length >= 0 && offset <= HandleSize(data) - length;
    BecomeUndoOwner(layer);
    CoordRect placed{};
    if (fileType == kFileTypePcx) {
        if (!isInData || length < kPcxHeaderSize) return false;
        const auto* bytes = static_cast<const uint8_t*>(HandleData(data)) + offset;
        // Decoding allocates: the bytes are copied out of the movable block.
        std::vector<uint8_t> copy(bytes, bytes + length);
        if (IsAcceptedPcxLayout(copy.data())) {
            placed = ImportPcxBytes(layer, copy.data(), copy.data() + kPcxHeaderSize, length - kPcxHeaderSize);
        }
    } else if (fileType == kFileTypeMacPaint) {
        if (!isInData) return false;
        Handle world = NewOffscreenWorld();
        CoordRect page{0, 0, kMacPaintHeight, kMacPaintWidth};
        SetOffscreenWorldBounds(world, &page, kDepthBlackWhite);
        TellOwnerOfPicture(layer, &page);
        const auto* bytes = static_cast<const uint8_t*>(HandleData(data)) + offset;
        std::vector<uint8_t> copy(bytes, bytes + length);
        if (DecodeMacPaint(world, copy.data(), length) == kNoError) {
            placed = AtOrigin(LayerOwnerArea(layer));
            BeginPictureDrawing(layer);
            ResetColors();
            DrawOffscreenWorld(world, &placed, &placed, kModeCopy);
            EndWorldDrawing();
        }
        DisposeOffscreenWorld(world);
    } else if (fileType == kFileTypeBmp) {
        if (path != nullptr) ReadBmpFile(layer, path, &placed);
    } else if (fileType == kFileTypePict) {
        if (path != nullptr) ImportPictFileIntoLayer(layer, path, &placed);
    } else {
        return false;
    }
    FinishImport(layer, placed);
    return true;
}

void ImportPictureCommand(ObjectHandle layer) {
    int16_t depth = static_cast<int16_t>(Send(layer, msgGetColorDepth));
    if (SupportedDepthCode(depth) != depth) return;
    PascalString prompt;
    GetIndexedString(prompt, kProgramStringList, kChoosePictureItem);
    const uint8_t empty[1] = {0};
    SetParameterTexts(prompt, empty, empty, empty);
    SetFileDialogPromptFlag(true);
    const uint32_t types[] = {FourCharCode("BMP "), kFileTypePcx, kFileTypePict};
    FileDialogReply reply{};
    if (!AskFileToOpen(3, types, reply)) return;
    FileReference file{};
    if (MakeFileReference(reply.path, 0, true, &file, nullptr) != kNoError) return;
    ImportPictureFile(layer, file);
}

void BeginPaintLayerImport(ObjectHandle layer, LayerImportState* state, const CoordRect* pictureRect) {
    const CoordRect picture = *pictureRect;
    Send(layer, msgDrawingBatch, kBatchBegin);
    ObjectHandle owner = LayerOwner(layer);
    SendUnlessNull(owner, msgSetScaleToFit, 0);
    uint8_t handled = 0;
    if (owner != nullptr) {
        SendIfResponds(owner, &handled, msgGetPaintRect, reinterpret_cast<intptr_t>(&state->savedRect));
    }
    if (!handled) state->savedRect = RectViewOf(layer)->bounds;
    state->savedPicture = PaintLayerOf(layer)->picture;
    state->savedMask = PaintLayerOf(layer)->mask;
    NewLayerWorlds(layer, OffscreenWorldDepth(state->savedPicture));
    Send(layer, msgSetRect, &picture);
    // A layer still stretched (an owner that keeps no scale-to-fit setting)
    // would keep worlds of no size: they take the picture's.
    GrowLayerWorlds(layer, static_cast<int16_t>(picture.bottom - picture.top),
                    static_cast<int16_t>(picture.right - picture.left));
}

void EndPaintLayerImport(ObjectHandle layer, const LayerImportState* state) {
    DisposeOffscreenWorld(state->savedPicture);
    DisposeOffscreenWorld(state->savedMask);
    SendUnlessNull(LayerOwner(layer), msgSetScaleToFit, 1);
    const CoordRect saved = state->savedRect;
    Send(layer, msgSetRect, &saved);
    // Shown stretched, the worlds are drawn and hit from their compressed
    // content, as msgSetRect leaves them when it starts the stretching.
    if (PaintLayerOf(layer)->stretchedNow) {
        CompressOffscreenWorld(PaintLayerOf(layer)->picture);
        CompressOffscreenWorld(PaintLayerOf(layer)->mask);
    }
    Send(layer, msgDrawingBatch, kBatchEnd);
}
