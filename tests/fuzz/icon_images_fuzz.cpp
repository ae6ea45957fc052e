// tests/fuzz/icon_images_fuzz.cpp: the stored layouts of colour icons,
// colour cursors and colour tables, as resource forks carry them. The first
// byte picks the layout (0 'cicn', 1 'crsr', 2 'clut'), the rest is the
// resource. A layout read whole must give images whose rows fill their
// bounds, which then become bitmaps.
#include <vector>

#include "graphics/graphics.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

// Lists the refusals a layout reader may give for a damaged resource; a code that is neither one
// of these nor kNoError fails the target.
bool IsDamageCode(ErrorCode code) {
    return code == kImageTruncated || code == kImageBadSignature || code == kImageUnsupported ||
           code == kImageBadDimensions || code == kImageBadData;
}

// With mayBeEmpty only the row width check is waived: the bounds must still be positive, and
// rowBytes of 0 then requires rows to hold nothing.
void CheckImage(const ResourceImage& image, bool mayBeEmpty) {
    const int32_t width = image.bounds.right - image.bounds.left;
    const int32_t height = image.bounds.bottom - image.bounds.top;
    FuzzCheck(width > 0 && height > 0 && width <= kMaxResourceImageSide && height <= kMaxResourceImageSide);
    FuzzCheck(image.rows.size() == static_cast<size_t>(image.rowBytes) * static_cast<size_t>(height));
    // Compared in bits, so padded rows pass: 20 pixels of 4 bits need 80 bits, which 10 or more
    // bytes a row satisfy.
    FuzzCheck(mayBeEmpty || image.rowBytes * 8 >= width * image.pixelSize);
    FuzzCheck(image.colors.size() <= static_cast<size_t>(kMaxColorTableEntries));
    PixelBits bits{};
    MakePixelBitsFromImage(image, &bits);
    FuzzCheck(bits.bitmap != nullptr && bits.dc == nullptr);
    DisposePixelBits(&bits);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    GraphicsStartup();
    GraphicsObjectsStartup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A lone selector byte goes on with length 0, so the readers also meet an empty resource; the
    // upper limit keeps the cast to int32_t exact.
    if (size < 1 || size > (1u << 20)) return 0;
    const uint8_t* resource = data + 1;
    const auto length = static_cast<int32_t>(size - 1);
    switch (data[0] % 3) {
    case 0: {
        ColorIconImage icon;
        const ErrorCode code = ReadColorIconLayout(resource, length, &icon);
        FuzzCheck(code == kNoError || IsDamageCode(code));
        if (code != kNoError) return 0;
        CheckImage(icon.pixelMap, false);
        CheckImage(icon.mask, true);
        CheckImage(icon.icon, true);
        break;
    }
    case 1: {
        ColorCursorImage cursor;
        const ErrorCode code = ReadColorCursorLayout(resource, length, &cursor);
        FuzzCheck(code == kNoError || IsDamageCode(code));
        if (code != kNoError) return 0;
        CheckImage(cursor.image, false);
        CheckImage(cursor.mask, false);
        // The colour pixels are checked for this cursor type alone; for other types pixelMap is
        // not looked at.
        if (cursor.type == kColorCursorKind) CheckImage(cursor.pixelMap, false);
        break;
    }
    default: {
        std::vector<ImageColorSpec> colors;
        int32_t end = 0;
        const ErrorCode code = ReadColorTableLayout(resource, length, 0, &colors, &end);
        FuzzCheck(code == kNoError || IsDamageCode(code));
        // The table is read from offset 0, so its end is 8 bytes plus 8 for each colour: three
        // colours end at 32, none at 8.
        if (code == kNoError) FuzzCheck(end == 8 + 8 * static_cast<int32_t>(colors.size()) && end <= length);
        break;
    }
    }
    return 0;
}
