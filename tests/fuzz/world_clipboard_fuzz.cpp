// tests/fuzz/world_clipboard_fuzz.cpp: the world blocks another program may
// have put on the clipboard. The first byte picks: 0, the rest is a
// compressed world under "MPIC", pasted into a world; 1, the rest is the
// "RECT" beside a small "PICT" bitmap, pasted as a picture. A damaged block
// is refused with the world unchanged; a paste makes the world of the
// rectangle it names (cut to a world's budget), which copies and pastes
// again.
#include <cstring>
#include <vector>

#include "core/bytes/byte_order.h"
#include "core/system/clipboard.h"
#include "graphics/graphics.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/user.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

const CoordRect kWorldBounds{1, 1, 5, 7};
const CoordRect kPlace{20, 20, 24, 26};

bool SameRect(const CoordRect& a, const CoordRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

void PutBlock(uint32_t scrapType, const uint8_t* bytes, size_t size) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(size));
    FuzzCheck(block != nullptr || size == 0);
    if (size > 0) {
        std::memcpy(GlobalLock(block), bytes, size);
        GlobalUnlock(block);
    }
    FuzzCheck(OpenClipboard(nullptr));
    SetClipboardData(ClipboardFormatOf(scrapType), block);
    CloseClipboard();
}

Handle MakeWorld() {
    Handle world = NewOffscreenWorld();
    FuzzCheck(world != nullptr);
    SetOffscreenWorldBounds(world, &kWorldBounds, kDepthBlackWhite);
    return world;
}

CoordRect BoundsOf(Handle world) {
    CoordRect bounds;
    GetOffscreenWorldBounds(world, &bounds);
    return bounds;
}

void PasteCompressed(const uint8_t* data, size_t size) {
    // The block as the clipboard holds it: its length, then its bytes.
    std::vector<uint8_t> block(4 + size);
    WriteLe32Halves(block.data(), static_cast<uint16_t>(size & 0xFFFF), static_cast<uint16_t>(size >> 16));
    if (size > 0) std::memcpy(block.data() + 4, data, size);
    PutBlock(kPaintSelectionScrap, block.data(), block.size());
    Handle world = MakeWorld();
    if (!PasteCompressedWorld(world, kPaintSelectionScrap, &kPlace)) {
        FuzzCheck(SameRect(BoundsOf(world), kWorldBounds) && OffscreenWorldDepth(world) == kDepthBlackWhite);
        DisposeOffscreenWorld(world);
        return;
    }
    FuzzCheck(SameRect(BoundsOf(world), kPlace));
    FuzzCheck(PutWorldOnClipboardCompressed(world, kLassoScrap, &kPlace) == kNoError);
    Handle again = MakeWorld();
    FuzzCheck(PasteCompressedWorld(again, kLassoScrap, &kPlace));
    FuzzCheck(OffscreenWorldDepth(again) == WorldUsedDepth(world));
    DisposeOffscreenWorld(again);
    DisposeOffscreenWorld(world);
}

void PastePicture(const uint8_t* data, size_t size) {
    FuzzCheck(ResetClipboard() == kNoError);
    HBITMAP bitmap = CreateBitmap(6, 4, 1, 1, nullptr);
    FuzzCheck(bitmap != nullptr);
    FuzzCheck(WriteClipboardData(0, kPictureScrap, bitmap) == kNoError);
    std::vector<uint8_t> block(4 + size);
    WriteLe32Halves(block.data(), static_cast<uint16_t>(size & 0xFFFF), static_cast<uint16_t>(size >> 16));
    if (size > 0) std::memcpy(block.data() + 4, data, size);
    FuzzCheck(OpenClipboard(nullptr));
    HGLOBAL rect = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(block.size()));
    std::memcpy(GlobalLock(rect), block.data(), block.size());
    GlobalUnlock(rect);
    SetClipboardData(ClipboardFormatOf(kRectScrap), rect);
    CloseClipboard();
    Handle world = MakeWorld();
    CoordRect pasted{};
    FuzzCheck(PasteWorldImage(world, &pasted));
    // A world keeps within its pixel budget: a large rectangle is cut from
    // its bottom and right.
    const CoordRect bounds = BoundsOf(world);
    FuzzCheck(bounds.top == pasted.top && bounds.left == pasted.left);
    FuzzCheck(bounds.bottom <= pasted.bottom && bounds.right <= pasted.right);
    DisposeOffscreenWorld(world);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    GraphicsStartup();
    GraphicsObjectsStartup();
    WNDCLASS windowClass{};
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "FuzzClipboard";
    RegisterClass(&windowClass);
    HWND focused = CreateWindow("FuzzClipboard", "focused", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    FuzzCheck(focused != nullptr);
    SetFocus(focused);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 0x40000) return 0;
    if (data[0] % 2 == 0) {
        PasteCompressed(data + 1, size - 1);
    } else {
        PastePicture(data + 1, size - 1);
    }
    return 0;
}
