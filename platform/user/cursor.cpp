// platform/user/cursor.cpp: cursor handles, the current shape and the
// display counter; the backend shows the shape as its pointer. The system cursors are drawn here from pictures below,
// one text row a pixel row: '.' transparent, '#' black, 'o' white.
#include <algorithm>
#include <cstring>
#include <set>
#include <unordered_map>

#include "platform/backend/backend.h"
#include "platform/kernel/resource.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// A picture may be smaller than 32 by 32. The rows left out of an initializer are null, and
// ImageFromPicture stops at the first of them, and at the end of each row's text.
struct SystemShape {
    uintptr_t id;
    int hotX;
    int hotY;
    const char* rows[32];
};

// clang-format off
const SystemShape kSystemShapes[] = {
    {32512, 0, 0, {  // arrow
        "#...............",
        "##..............",
        "#o#.............",
        "#oo#............",
        "#ooo#...........",
        "#oooo#..........",
        "#ooooo#.........",
        "#oooooo#........",
        "#ooooooo#.......",
        "#oooooooo#......",
        "#ooooo#####.....",
        "#oo#oo#.........",
        "#o#.#oo#........",
        "##..#oo#........",
        "#....#oo#.......",
        ".....#oo#.......",
        "......#oo#......",
        "......#oo#......",
        ".......##.......",
    }},
    {32513, 4, 8, {  // I-beam
        "###.###",
        "...#...",
        "...#...",
        "...#...",
        "...#...",
        "...#...",
        "...#...",
        "...#...",
        "...#...",
        "...#...",
        "...#...",
        "...#...",
        "...#...",
        "...#...",
        "...#...",
        "###.###",
    }},
    {32514, 7, 10, {  // hourglass
        "###############",
        "#ooooooooooooo#",
        "###############",
        ".#ooooooooooo#.",
        ".#ooooooooooo#.",
        ".#o#o#o#o#o#o#.",
        "..#o#o#o#o#o#..",
        "...#o#o#o#o#...",
        "....#o#o#o#....",
        ".....#o#o#.....",
        "......#o#......",
        ".....#ooo#.....",
        "....#oo#oo#....",
        "...#ooooooo#...",
        "..#ooo#o#ooo#..",
        ".#oo#o#o#o#oo#.",
        ".#o#o#o#o#o#o#.",
        ".#############.",
        "###############",
        "#ooooooooooooo#",
        "###############",
    }},
    {32515, 7, 7, {  // cross
        ".......#.......",
        ".......#.......",
        ".......#.......",
        ".......#.......",
        ".......#.......",
        ".......#.......",
        ".......#.......",
        "#######.#######",
        ".......#.......",
        ".......#.......",
        ".......#.......",
        ".......#.......",
        ".......#.......",
        ".......#.......",
        ".......#.......",
    }},
    {32516, 7, 0, {  // up arrow
        ".......#.......",
        "......#o#......",
        ".....#ooo#.....",
        "....#ooooo#....",
        "...#ooooooo#...",
        "..#ooooooooo#..",
        ".#####ooo#####.",
        ".....#ooo#.....",
        ".....#ooo#.....",
        ".....#ooo#.....",
        ".....#ooo#.....",
        ".....#####.....",
    }},
    {32644, 10, 4, {  // west-east
        "...#...............#...",
        "..##...............##..",
        ".#o#################o#.",
        "#ooooooooooooooooooooo#",
        ".#o#################o#.",
        "..##...............##..",
        "...#...............#...",
    }},
    {32645, 3, 10, {  // north-south
        "...#...",
        "..#o#..",
        ".#ooo#.",
        "###o###",
        "..#o#..",
        "..#o#..",
        "..#o#..",
        "..#o#..",
        "..#o#..",
        "..#o#..",
        "..#o#..",
        "..#o#..",
        "..#o#..",
        "..#o#..",
        "..#o#..",
        "..#o#..",
        "..#o#..",
        "###o###",
        ".#ooo#.",
        "..#o#..",
        "...#...",
    }},
    {32642, 7, 7, {  // north-west to south-east
        "######.........",
        "#oooo#.........",
        "#ooo#..........",
        "#oooo#.........",
        "#o#ooo#........",
        "##..#ooo#......",
        "......#ooo#....",
        ".......#ooo#...",
        "........#ooo#..",
        ".........#ooo#.",
        "..........#ooo#",
        "...........#oo#",
        "............#o#",
        ".............##",
    }},
    {32643, 7, 7, {  // north-east to south-west
        ".........######",
        ".........#oooo#",
        "..........#ooo#",
        ".........#oooo#",
        "........#ooo#o#",
        "......#ooo#..##",
        "....#ooo#......",
        "...#ooo#.......",
        "..#ooo#........",
        ".#ooo#.........",
        "#ooo#..........",
        "#oo#...........",
        "#o#............",
        "##.............",
    }},
    {32640, 10, 10, {  // four-way
        "..........#..........",
        ".........#o#.........",
        "........#ooo#........",
        ".......###o###.......",
        "..........#..........",
        "...#......#......#...",
        "..##......#......##..",
        ".#o#......#......#o#.",
        "#ooo################o#",
        ".#o#......#......#o#.",
        "..##......#......##..",
        "...#......#......#...",
        "..........#..........",
        ".......###o###.......",
        "........#ooo#........",
        ".........#o#.........",
        "..........#..........",
    }},
};
// clang-format on

// System cursors take handles from 1; made cursors from this on, the lowest
// free one reused first and none from kCursorHandleLimit up, as GDI objects
// do, so that the program's one-bit-a-handle sets can hold every handle.
constexpr uintptr_t kFirstMadeCursor = 0x100;
constexpr uintptr_t kCursorHandleLimit = 32760;

// Holds system and made cursors alike, keyed by handle index. A made handle below nextMade is
// either in `cursors` or in `freeMade`, not both, which is what lets TakeMadeHandle give one out
// without a search.
struct CursorTable {
    std::unordered_map<uintptr_t, CursorPlanes> cursors;
    // Filled when a system cursor is first asked for, so that asking again gives the same handle.
    std::unordered_map<uintptr_t, uintptr_t> systemHandleById;
    std::set<uintptr_t> freeMade;  // destroyed handles below nextMade
    uintptr_t nextMade = kFirstMadeCursor;
    HCURSOR current = nullptr;
    // Starts at 0, which counts as shown.
    int displayCount = 0;
};

// 0 when every handle is in use.
uintptr_t TakeMadeHandle(CursorTable& table) {
    // The set is ordered, so its first entry is the lowest: after 0x105 and then 0x102 are
    // destroyed, the next cursor gets 0x102.
    if (!table.freeMade.empty()) {
        uintptr_t handle = *table.freeMade.begin();
        table.freeMade.erase(table.freeMade.begin());
        return handle;
    }
    return table.nextMade < kCursorHandleLimit ? table.nextMade++ : 0;
}

// Every user of the table holds a reference to this one object. ForgetCursors assigns over it in
// place, so such references stay good.
CursorTable& Cursors() {
    static CursorTable table;
    return table;
}

// Turns a text picture into the two bit planes. A pixel's AND and XOR bits are 1 and 0 for
// transparent, 0 and 0 for black, 0 and 1 for white.
CursorPlanes ImageFromPicture(const SystemShape& shape) {
    CursorPlanes image{};
    image.hotX = shape.hotX;
    image.hotY = shape.hotY;
    // All ones here with an XOR plane of zeros is fully transparent, so whatever the picture does
    // not cover needs no more work.
    memset(image.andPlane, 0xFF, sizeof image.andPlane);
    for (int y = 0; y < 32 && shape.rows[y] != nullptr; ++y) {
        for (int x = 0; x < 32 && shape.rows[y][x] != '\0'; ++x) {
            char pixel = shape.rows[y][x];
            if (pixel == '.') {
                continue;
            }
            // The leftmost pixel is a byte's highest bit, and a row takes 4 bytes. The pixel at x
            // 10, y 2 is bit 0x20 of byte 9.
            BYTE bit = static_cast<BYTE>(0x80 >> (x % 8));
            size_t at = static_cast<size_t>(y * 4 + x / 8);
            image.andPlane[at] &= static_cast<BYTE>(~bit);
            if (pixel == 'o') {
                image.xorPlane[at] |= bit;
            }
        }
    }
    return image;
}

// Draws a shape the first time it is asked for and answers null for an id not in kSystemShapes.
HCURSOR SystemCursor(uintptr_t id) {
    CursorTable& table = Cursors();
    auto known = table.systemHandleById.find(id);
    if (known != table.systemHandleById.end()) {
        return HandleFromIndex<HCURSOR>(known->second);
    }
    for (size_t i = 0; i < sizeof kSystemShapes / sizeof kSystemShapes[0]; ++i) {
        if (kSystemShapes[i].id == id) {
            // The place in kSystemShapes plus one, so the arrow is 1 and the I-beam 2. The table
            // must stay shorter than kFirstMadeCursor, or these would run into the made handles;
            // moving an entry changes its handle.
            uintptr_t handle = i + 1;
            table.cursors[handle] = ImageFromPicture(kSystemShapes[i]);
            table.systemHandleById[id] = handle;
            return HandleFromIndex<HCURSOR>(handle);
        }
    }
    return nullptr;
}

// A module's cursor:
//   RT_GROUP_CURSOR  {0, 2, count}, then 14-byte entries: width (2),
//                    height (2), planes (2), bits (2), bytes (4), RT_CURSOR id (2)
//   RT_CURSOR        hot spot x (2), y (2), then a 1-bit BITMAPINFOHEADER of
//                    twice the height, 2 colours, the XOR rows, the AND rows,
//                    bottom-up, 4 bytes a row
// The first 32 x 32 picture is taken; everything is checked against the
// resource's end.
bool ReadModuleCursor(HINSTANCE instance, LPCSTR name, CursorPlanes& image) {
    std::vector<uint8_t> group = ResourceBytes(instance, name, RT_GROUP_CURSOR);
    // The size test has to come first, as it covers both the type read here and the count read
    // below.
    if (group.size() < 6 || ReadLittleEndian(group.data() + 2, 2) != 2) return false;
    size_t count = ReadLittleEndian(group.data() + 4, 2);
    // Checks the whole entry table once, so the loop can read any entry. The count has 16 bits, so
    // the product cannot overflow.
    if (6 + count * 14 > group.size()) return false;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* entry = group.data() + 6 + i * 14;
        // Only the width is looked at here. The first entry 32 wide decides: if its picture turns
        // out unfit, the whole read fails and later entries are not tried.
        if (ReadLittleEndian(entry, 2) != 32) continue;
        std::vector<uint8_t> cursor =
            ResourceBytes(instance, MAKEINTRESOURCE(static_cast<uintptr_t>(ReadLittleEndian(entry + 12, 2))), RT_CURSOR);
        // The hot spot takes 4 bytes and the smallest header 40, so the fixed fields read below
        // are all inside the data.
        if (cursor.size() < 4 + 40) return false;
        const uint8_t* dib = cursor.data() + 4;
        size_t headerSize = ReadLittleEndian(dib, 4);
        // The height of 64 is the XOR and AND pictures stacked. A top-down picture has a negative
        // height and is refused, which the row order below depends on.
        if (headerSize < 40 || static_cast<int32_t>(ReadLittleEndian(dib + 4, 4)) != 32 ||
            static_cast<int32_t>(ReadLittleEndian(dib + 8, 4)) != 64 || ReadLittleEndian(dib + 14, 2) != 1) {
            return false;
        }
        // A colour count of 0 in the header means the full table, which is 2 for one bit a pixel.
        size_t colors = ReadLittleEndian(dib + 32, 4) == 0 ? 2 : std::min<size_t>(ReadLittleEndian(dib + 32, 4), 2);
        // With a 40-byte header and 2 colours the rows begin at 4 + 40 + 8 = 52. The two planes
        // take 256 bytes more, so the resource needs at least 308.
        size_t rows = 4 + headerSize + colors * 4;
        if (rows + 2 * 32 * 4 > cursor.size()) return false;
        // The hot spot comes from the file and may be anything, so it is kept inside the picture.
        image.hotX = std::clamp(static_cast<int>(ReadLittleEndian(cursor.data(), 2)), 0, 31);
        image.hotY = std::clamp(static_cast<int>(ReadLittleEndian(cursor.data() + 2, 2)), 0, 31);
        for (int row = 0; row < 32; ++row) {
            // The file's first row is the picture's lowest, so row 0 goes to y 31. The AND rows
            // start 128 bytes after the XOR rows.
            int y = 31 - row;
            memcpy(image.xorPlane + y * 4, cursor.data() + rows + static_cast<size_t>(row) * 4, 4);
            memcpy(image.andPlane + y * 4, cursor.data() + rows + 32 * 4 + static_cast<size_t>(row) * 4, 4);
        }
        return true;
    }
    return false;
}

}  // namespace

void ForgetCursors() {
    // Handles given out before are unknown afterwards, and their numbers will be used again. The
    // backend is not told here.
    Cursors() = CursorTable{};
}

// Tells the backend what the pointer looks like now: nothing while the
// counter is below 0 or no cursor is set.
void ShowPointerShape() {
    CursorTable& table = Cursors();
    // A null cursor is looked up as a missing one, so both end in the same hidden pointer below.
    auto it = table.current == nullptr ? table.cursors.end() : table.cursors.find(HandleIndex(table.current));
    if (table.displayCount < 0 || it == table.cursors.end()) {
        backend::CurrentBackend().SetPointerImage(nullptr);
        return;
    }
    // Lives on the stack, so the pointer handed to the backend holds only for the length of the
    // call.
    backend::PointerImage image;
    image.hotX = it->second.hotX;
    image.hotY = it->second.hotY;
    memcpy(image.andPlane, it->second.andPlane, sizeof image.andPlane);
    memcpy(image.xorPlane, it->second.xorPlane, sizeof image.xorPlane);
    backend::CurrentBackend().SetPointerImage(&image);
}

}  // namespace user

// Without an instance the name must be a number, and the same system cursor gives the same handle
// each time. With one, every call makes a new cursor, even for a name loaded before, and each
// takes up a handle until DestroyCursor.
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name) {
    if (instance == nullptr) {
        return IS_INTRESOURCE(name) ? user::SystemCursor(reinterpret_cast<uintptr_t>(name)) : nullptr;
    }
    CursorPlanes image{};
    // Read before a handle is taken, so a failed load does not use one up.
    if (!user::ReadModuleCursor(instance, name, image)) {
        return nullptr;
    }
    user::CursorTable& table = user::Cursors();
    uintptr_t handle = user::TakeMadeHandle(table);
    if (handle == 0) {
        return nullptr;
    }
    table.cursors[handle] = image;
    return HandleFromIndex<HCURSOR>(handle);
}

HCURSOR CreateCursor(HINSTANCE, int hotX, int hotY, int width, int height, const void* andPlane,
                     const void* xorPlane) {
    // The planes are copied without any scaling, in rows of 4 bytes from the top down, so no size
    // but 32 by 32 fits. The caller keeps its buffers.
    if (width != 32 || height != 32 || andPlane == nullptr || xorPlane == nullptr) {
        return nullptr;
    }
    user::CursorTable& table = user::Cursors();
    CursorPlanes image{};
    image.hotX = std::clamp(hotX, 0, 31);
    image.hotY = std::clamp(hotY, 0, 31);
    memcpy(image.andPlane, andPlane, sizeof image.andPlane);
    memcpy(image.xorPlane, xorPlane, sizeof image.xorPlane);
    uintptr_t handle = user::TakeMadeHandle(table);
    if (handle == 0) {
        return nullptr;
    }
    table.cursors[handle] = image;
    return HandleFromIndex<HCURSOR>(handle);
}

BOOL DestroyCursor(HCURSOR cursor) {
    user::CursorTable& table = user::Cursors();
    uintptr_t handle = HandleIndex(cursor);
    // System cursors lie below kFirstMadeCursor and cannot be destroyed. Destroying a handle twice
    // fails at the erase, so it enters freeMade only once.
    if (handle < user::kFirstMadeCursor || table.cursors.erase(handle) == 0) {
        return FALSE;
    }
    table.freeMade.insert(handle);
    // The handle may be given out again at once. If it stayed current, the next cursor made would
    // appear as the pointer without anyone setting it.
    if (table.current == cursor) {
        table.current = nullptr;
        user::ShowPointerShape();
    }
    return TRUE;
}

// Null is allowed and leaves no pointer. A handle not in the table changes nothing, and the caller
// still gets the current cursor back.
HCURSOR SetCursor(HCURSOR cursor) {
    user::CursorTable& table = user::Cursors();
    HCURSOR old = table.current;
    if (cursor != nullptr && table.cursors.count(HandleIndex(cursor)) == 0) {
        return old;
    }
    table.current = cursor;
    // Programs often set the same cursor on each mouse move, so the backend hears only of a real
    // change.
    if (old != cursor) {
        user::ShowPointerShape();
    }
    return old;
}

HCURSOR GetCursor() {
    return user::Cursors().current;
}

// Calls nest. From 0, two hides give -1 and -2, and it takes two shows to get back to 0 and a
// visible pointer.
int ShowCursor(BOOL show) {
    user::CursorTable& table = user::Cursors();
    int before = table.displayCount;
    table.displayCount += show ? 1 : -1;
    // Only crossing between -1 and 0 changes what is seen, so in that run the backend is told at
    // the first hide and the last show.
    if ((before < 0) != (table.displayCount < 0)) {
        user::ShowPointerShape();
    }
    return table.displayCount;
}

// Gives a copy of the planes, for system and made cursors alike. On failure `image` is left as it
// was.
BOOL GetCursorPlanes(HCURSOR cursor, CursorPlanes* image) {
    auto& cursors = user::Cursors().cursors;
    auto it = cursors.find(HandleIndex(cursor));
    if (it == cursors.end() || image == nullptr) {
        return FALSE;
    }
    *image = it->second;
    return TRUE;
}
