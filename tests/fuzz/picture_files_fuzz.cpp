// tests/fuzz/picture_files_fuzz.cpp: picture files read into offscreen
// worlds. The first byte picks the format: 0 PCX (the 128-byte header, then
// the image), 1 BMP (the whole file), 2 MacPaint (the page after its
// header), 3 an IFF container of a DYUV image; the rest is the file. A
// decoder answers a world of the rectangle it reports, or a damage code and
// no world.
#include <vector>

#include "graphics/graphics.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

bool IsDamageCode(ErrorCode code) {
    return code == kImageTruncated || code == kImageBadSignature || code == kImageUnsupported ||
           code == kImageBadDimensions || code == kImageBadData;
}

void CheckDecoded(ErrorCode code, Handle world, const CoordRect& rect) {
    FuzzCheck(code == kNoError || IsDamageCode(code));
    if (code != kNoError) {
        FuzzCheck(world == nullptr);
        return;
    }
    FuzzCheck(world != nullptr);
    FuzzCheck(rect.top == 0 && rect.left == 0 && rect.bottom > 0 && rect.right > 0);
    FuzzCheck(rect.bottom <= kMaxPictureSide && rect.right <= kMaxPictureSide);
    CoordRect bounds;
    GetOffscreenWorldBounds(world, &bounds);
    FuzzCheck(bounds.bottom <= rect.bottom && bounds.right <= rect.right);
    DisposeOffscreenWorld(world);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    GraphicsStartup();
    GraphicsObjectsStartup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t* file = data + 1;
    const auto length = static_cast<int32_t>(size - 1);
    Handle world = nullptr;
    CoordRect rect{};
    switch (data[0] % 4) {
    case 0: {
        if (length < kPcxHeaderSize) return 0;
        const ErrorCode code = DecodePcx(file + kPcxHeaderSize, length - kPcxHeaderSize, file, &rect, &world);
        CheckDecoded(code, world, rect);
        break;
    }
    case 1: {
        const ErrorCode code = DecodeBmp(file, length, &rect, &world);
        CheckDecoded(code, world, rect);
        break;
    }
    case 2: {
        world = NewOffscreenWorld();
        const ErrorCode code = DecodeMacPaint(world, file, length);
        FuzzCheck(code == kNoError || code == kImageTruncated);
        DisposeOffscreenWorld(world);
        break;
    }
    default: {
        world = NewOffscreenWorld();
        const ErrorCode code = LoadDyuvIntoWorld(file, length, world);
        FuzzCheck(code == kNoError || IsDamageCode(code));
        DisposeOffscreenWorld(world);
        break;
    }
    }
    return 0;
}
