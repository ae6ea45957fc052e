// platform/user/icon.cpp: icon handles. An icon is 32 x 32 pixels: a colour
// (0x00RRGGBB) and a mask bit each. A module's icon is read from its
// resources:
//   RT_GROUP_ICON   OFFSET  SIZE  FIELD
//                      0      2   reserved, 0
//                      2      2   type, 1
//                      4      2   count, then per picture 14 bytes:
//                                 width (1), height (1), colours (1),
//                                 reserved (1), planes (2), bits (2),
//                                 bytes (4), RT_ICON id (2)
//   RT_ICON         a BITMAPINFOHEADER of twice the height, its colour table
//                   (1, 4 or 8 bits a pixel; none at 24), the picture's rows,
//                   then the mask's rows (1 bit a pixel); rows bottom-up,
//                   each padded to 4 bytes
// Little-endian; every size is checked against the resource's end. The
// system icons are drawn here: a red disc with a white cross (hand), a
// white disc with "?", a yellow disc with "!", a white disc with a blue
// "i", and a window for the application.
#include <algorithm>
#include <unordered_map>

#include "platform/gdi/gdi.h"
#include "platform/kernel/resource.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

constexpr int kIconSize = 32;
// System icons use handles 1 to 5, so a number from 0x100 up marks an icon that DestroyIcon may
// remove.
constexpr uintptr_t kFirstLoadedIcon = 0x100;

// Both arrays run row by row from the top, with the pixel (x, y) at y * 32 + x. A new image is
// opaque black, since its mask starts out clear.
struct IconImage {
    std::array<COLORREF, kIconSize * kIconSize> colors{};
    std::array<bool, kIconSize * kIconSize> isMasked{};  // true: the screen shows through
};

struct IconTable {
    std::unordered_map<uintptr_t, IconImage> icons;
    // Counts up without reusing numbers, so the handle of a destroyed icon doesn't come to mean a
    // later one. ForgetIcons starts it again.
    uintptr_t nextLoaded = kFirstLoadedIcon;
};

IconTable& Icons() {
    static IconTable table;
    return table;
}

void Disc(IconImage& image, COLORREF fill) {
    for (int y = 0; y < kIconSize; ++y) {
        for (int x = 0; x < kIconSize; ++x) {
            // Distances are in half pixels because the centre lies between pixels 15 and 16, which
            // get -1 and 1; the disc is thus symmetric in integers.
            int dx = 2 * x + 1 - kIconSize;
            int dy = 2 * y + 1 - kIconSize;
            int distance = dx * dx + dy * dy;
            size_t at = static_cast<size_t>(y * kIconSize + x);
            // A radius of 30 half pixels is 15 pixels, and from 27 on the pixel belongs to the
            // black rim. In row 15, x = 1 gives 29² + 1 = 842 and is black, while x = 3 gives 25²
            // + 1 = 626 and is filled. Pixels outside keep their mask.
            if (distance <= 30 * 30) {
                image.colors[at] = distance >= 27 * 27 ? RGB(0, 0, 0) : fill;
                image.isMasked[at] = false;
            }
        }
    }
}

// Right and bottom are exclusive. Nothing is clipped, so callers must stay within 0 to 32.
void Block(IconImage& image, int left, int top, int right, int bottom, COLORREF color) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            image.colors[static_cast<size_t>(y * kIconSize + x)] = color;
            image.isMasked[static_cast<size_t>(y * kIconSize + x)] = false;
        }
    }
}

IconImage SystemIcon(uintptr_t id) {
    IconImage image;
    // Starts fully transparent; Disc and Block clear the mask wherever they draw, so what they
    // leave alone shows the screen.
    image.isMasked.fill(true);
    const COLORREF black = RGB(0, 0, 0);
    switch (id) {
    case 32513:  // hand
        Disc(image, RGB(255, 0, 0));
        // Draws both diagonals of the cross, three pixels wide per row. Row 8 covers x 8 to 10 and
        // its mirror image 21 to 23.
        for (int i = 8; i < 24; ++i) {
            Block(image, i, i, i + 3, i + 1, RGB(255, 255, 255));
            Block(image, kIconSize - i - 3, i, kIconSize - i, i + 1, RGB(255, 255, 255));
        }
        break;
    case 32514:  // question
        Disc(image, RGB(255, 255, 255));
        Block(image, 10, 6, 22, 9, black);
        Block(image, 19, 9, 22, 15, black);
        Block(image, 15, 15, 22, 18, black);
        Block(image, 15, 18, 18, 21, black);
        Block(image, 15, 23, 18, 26, black);
        Block(image, 10, 9, 13, 12, black);
        break;
    case 32515:  // exclamation
        Disc(image, RGB(255, 255, 0));
        Block(image, 14, 6, 18, 20, black);
        Block(image, 14, 23, 18, 27, black);
        break;
    case 32516:  // asterisk
        Disc(image, RGB(255, 255, 255));
        Block(image, 14, 6, 18, 10, RGB(0, 0, 255));
        Block(image, 14, 13, 18, 26, RGB(0, 0, 255));
        Block(image, 11, 13, 18, 15, RGB(0, 0, 255));
        Block(image, 11, 24, 21, 26, RGB(0, 0, 255));
        break;
    default:  // application: a window with a caption
        // The two inner blocks leave part of the black one uncovered: that is the frame and, at
        // row 10, the line under the caption.
        Block(image, 2, 4, 30, 28, black);
        Block(image, 3, 5, 29, 10, RGB(0, 0, 128));
        Block(image, 3, 11, 29, 27, RGB(255, 255, 255));
        break;
    }
    return image;
}

// The RT_ICON picture, 32 x 32; false for anything else or damage.
bool ReadIconDib(const std::vector<uint8_t>& dib, IconImage& image) {
    // The 40 bytes cover the fixed offsets read below, so these reads need no checks of their own.
    if (dib.size() < 40 || ReadLittleEndian(dib.data(), 4) < 40) return false;
    size_t headerSize = ReadLittleEndian(dib.data(), 4);
    int width = static_cast<int32_t>(ReadLittleEndian(dib.data() + 4, 4));
    // The stored height counts the picture and the mask together: 64 means 32 rows.
    int height = static_cast<int32_t>(ReadLittleEndian(dib.data() + 8, 4)) / 2;
    int bits = static_cast<int>(ReadLittleEndian(dib.data() + 14, 2));
    uint32_t used = ReadLittleEndian(dib.data() + 32, 4);
    // Fixing the size here keeps the sums below small, and also turns away negative heights, which
    // mean rows stored from the top down.
    if (width != kIconSize || height != kIconSize || (bits != 1 && bits != 4 && bits != 8 && bits != 24) ||
        headerSize > dib.size()) {
        return false;
    }
    // A count of 0 means the full table, 16 entries at 4 bits, and a count too large for the depth
    // is treated the same. The test for 24 bits comes first because such a picture has no table.
    size_t colorCount = bits == 24 ? 0 : (used != 0 && used <= (1u << bits) ? used : (1u << bits));
    // Rows are rounded up to 4 bytes: at 4 bits, (128 + 31) / 32 * 4 = 16 bytes; at 24 bits, 96.
    size_t colorRow = static_cast<size_t>((width * bits + 31) / 32 * 4);
    size_t maskRow = static_cast<size_t>((width + 31) / 32 * 4);
    size_t colorsAt = headerSize;
    size_t pixelsAt = colorsAt + colorCount * 4;
    size_t maskAt = pixelsAt + colorRow * static_cast<size_t>(height);
    // One check of the far end covers the reads in the loop. A 4-bit picture with a 40-byte header
    // and 16 colours has its pixels at 104, its mask at 616 and its end at 744.
    if (maskAt + maskRow * static_cast<size_t>(height) > dib.size()) return false;
    for (int row = 0; row < height; ++row) {
        int y = height - 1 - row;
        const uint8_t* pixels = dib.data() + pixelsAt + colorRow * static_cast<size_t>(row);
        const uint8_t* mask = dib.data() + maskAt + maskRow * static_cast<size_t>(row);
        for (int x = 0; x < width; ++x) {
            COLORREF color;
            if (bits == 24) {
                // The file stores blue, green, red; the colour table uses the same order.
                color = RGB(pixels[x * 3 + 2], pixels[x * 3 + 1], pixels[x * 3]);
            } else {
                int perByte = 8 / bits;
                // The leftmost pixel is in the highest bits. At 4 bits a byte holds two pixels:
                // even x shifts by 4, odd x by 0.
                int index = (pixels[x / perByte] >> ((perByte - 1 - x % perByte) * bits)) & ((1 << bits) - 1);
                // A short table can leave indexes without an entry; these take colour 0 instead of
                // reading pixel data as a colour.
                if (static_cast<size_t>(index) >= colorCount) index = 0;
                const uint8_t* quad = dib.data() + colorsAt + static_cast<size_t>(index) * 4;
                color = RGB(quad[2], quad[1], quad[0]);
            }
            size_t at = static_cast<size_t>(y * kIconSize + x);
            image.colors[at] = color;
            image.isMasked[at] = (mask[x / 8] & (0x80 >> (x % 8))) != 0;
        }
    }
    return true;
}

bool ReadModuleIcon(HINSTANCE instance, LPCSTR name, IconImage& image) {
    std::vector<uint8_t> group = ResourceBytes(instance, name, RT_GROUP_ICON);
    if (group.size() < 6 || ReadLittleEndian(group.data() + 2, 2) != 1) return false;
    size_t count = ReadLittleEndian(group.data() + 4, 2);
    // Checks the entries as a whole before the loop reads them.
    if (6 + count * 14 > group.size()) return false;
    int bestId = -1;
    int bestBits = -1;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = group.data() + 6 + i * 14;
        int bits = static_cast<int>(ReadLittleEndian(entry + 6, 2));
        int id = static_cast<int>(ReadLittleEndian(entry + 12, 2));
        bool isIconSize = entry[0] == kIconSize && entry[1] == kIconSize;
        // The first entry is taken whatever its size, with depth -1 if unsuitable, so a 32 x 32
        // one of at most 8 bits can still displace it. From 16 x 16 at 4 bits, then 32 x 32 at 4,
        // 8 and 24 bits, the 8-bit one wins. At equal depth the earlier stays.
        if (bestId < 0 || (isIconSize && bits <= 8 && bits > bestBits)) {
            bestId = id;
            bestBits = isIconSize && bits <= 8 ? bits : -1;
        }
    }
    // An empty group leaves bestId at -1 and fails. A fallback of another size is still refused by
    // ReadIconDib, which checks the picture's own header.
    return bestId >= 0 && ReadIconDib(ResourceBytes(instance, MAKEINTRESOURCE(static_cast<uintptr_t>(bestId)), RT_ICON), image);
}

}  // namespace

void ForgetIcons() {
    Icons() = IconTable{};
}

}  // namespace user

HICON LoadIcon(HINSTANCE instance, LPCSTR name) {
    user::IconTable& table = user::Icons();
    if (instance == nullptr) {
        // A name given as a string becomes 0 and fails the range test.
        uintptr_t id = IS_INTRESOURCE(name) ? reinterpret_cast<uintptr_t>(name) : 0;
        if (id < 32512 || id > 32516) return nullptr;
        uintptr_t handle = id - 32512 + 1;
        // Drawn at the first request and kept, so later calls for the same id return the same
        // handle.
        if (table.icons.count(handle) == 0) table.icons[handle] = user::SystemIcon(id);
        return HandleFromIndex<HICON>(handle);
    }
    user::IconImage image;
    if (!user::ReadModuleIcon(instance, name, image)) return nullptr;
    // A number is used up only after the picture has been read.
    uintptr_t handle = table.nextLoaded++;
    table.icons[handle] = image;
    return HandleFromIndex<HICON>(handle);
}

BOOL DestroyIcon(HICON icon) {
    uintptr_t handle = HandleIndex(icon);
    // The range test comes first, so erase isn't reached for a system icon and the call returns
    // FALSE.
    return handle >= user::kFirstLoadedIcon && user::Icons().icons.erase(handle) != 0 ? TRUE : FALSE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    auto& icons = user::Icons().icons;
    auto it = icons.find(HandleIndex(icon));
    if (it == icons.end() || dc == nullptr) return FALSE;
    const user::IconImage& image = it->second;
    for (int row = 0; row < user::kIconSize; ++row) {
        for (int column = 0; column < user::kIconSize; ++column) {
            size_t at = static_cast<size_t>(row * user::kIconSize + column);
            COLORREF color = image.colors[at];
            // A clear mask bit copies the colour. A set one leaves the screen where the picture is
            // black and otherwise XORs: white over 0x0000FF gives 0xFFFF00.
            if (!image.isMasked[at]) {
                SetPixel(dc, x + column, y + row, color);
            } else if (color != RGB(0, 0, 0)) {
                COLORREF under = GetPixel(dc, x + column, y + row);
                SetPixel(dc, x + column, y + row, (under ^ color) & 0x00FFFFFF);
            }
        }
    }
    return TRUE;
}
