// tests/fuzz/pict_fuzz.cpp: PICT pictures, as the platform's picture
// services decode them from memory (the file without its header). A
// picture taken whole draws onto a small canvas; anything else answers one
// of the services' errors.
#include "platform/gdi/gdi.h"
#include "platform/qtw/qtw.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

HDC gCanvas = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    gCanvas = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    SelectObject(gCanvas, bitmap);
    FuzzCheck(screen != nullptr && gCanvas != nullptr && bitmap != nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    OSErr error = noErr;
    PicHandle picture = GetPictureFromBytes(data, static_cast<DWORD>(size), &error);
    if (!picture) {
        FuzzCheck(error == eofErr || error == picDamagedErr || error == picUnsupportedErr || error == paramErr);
        return 0;
    }
    FuzzCheck(error == noErr);
    RECT frame{};
    FuzzCheck(GetPictureFrame(picture, &frame) == noErr);
    FuzzCheck(frame.right > frame.left && frame.bottom > frame.top);
    const RECT rect{0, 0, 16, 16};
    FuzzCheck(DrawPicture(gCanvas, picture, &rect, nullptr) == noErr);
    FuzzCheck(KillPicture(picture) == noErr);
    return 0;
}
