// platform/backend/sdl/sdl_key_map.cpp: the map is by physical key, so
// letters and punctuation follow the US layout whatever the desktop's.
#include "platform/backend/sdl/sdl_key_map.h"

#include <SDL.h>

#include "platform/backend/backend_internal.h"

namespace backend {

namespace {

// A key whose scan code or extended bit differs from the main key of its
// virtual key says so here; scanCode 0 means "the main key's".
struct SdlKey {
    // No SDL code appears in two rows, so the search in MapSdlKey finds the same row whatever
    // their order.
    SDL_Scancode sdl;
    // Must not be 0, because MapSdlKey takes a virtual key still 0 after the search as "no such
    // key".
    int virtualKey;
    int virtualKeyWithoutNumLock;  // the keypad's editing key; 0 when the same
    // Right Shift is the one row that fills this in. It shares 0x10 with Left Shift and neither is
    // extended, so 0x36 is what tells the two apart.
    int scanCode;
    bool isExtendedKey;
};

// Rows may share a virtual key: Enter and keypad Enter both give 0x0D and differ in the extended
// bit. Letters, the main digits and F1 to F24 are worked out in MapSdlKey and need no row. The
// virtual key of a new row must be one that FindKeyByCode knows, since its result is dereferenced.
constexpr SdlKey kSdlKeys[] = {
    {SDL_SCANCODE_RETURN, 0x0D, 0, 0, false},
    {SDL_SCANCODE_ESCAPE, 0x1B, 0, 0, false},
    {SDL_SCANCODE_BACKSPACE, 0x08, 0, 0, false},
    {SDL_SCANCODE_TAB, 0x09, 0, 0, false},
    {SDL_SCANCODE_SPACE, 0x20, 0, 0, false},
    {SDL_SCANCODE_MINUS, 0xBD, 0, 0, false},
    {SDL_SCANCODE_EQUALS, 0xBB, 0, 0, false},
    {SDL_SCANCODE_LEFTBRACKET, 0xDB, 0, 0, false},
    {SDL_SCANCODE_RIGHTBRACKET, 0xDD, 0, 0, false},
    {SDL_SCANCODE_BACKSLASH, 0xDC, 0, 0, false},
    {SDL_SCANCODE_NONUSHASH, 0xDC, 0, 0, false},
    {SDL_SCANCODE_SEMICOLON, 0xBA, 0, 0, false},
    {SDL_SCANCODE_APOSTROPHE, 0xDE, 0, 0, false},
    {SDL_SCANCODE_GRAVE, 0xC0, 0, 0, false},
    {SDL_SCANCODE_COMMA, 0xBC, 0, 0, false},
    {SDL_SCANCODE_PERIOD, 0xBE, 0, 0, false},
    {SDL_SCANCODE_SLASH, 0xBF, 0, 0, false},
    {SDL_SCANCODE_CAPSLOCK, 0x14, 0, 0, false},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C, 0, 0, true},
    {SDL_SCANCODE_SCROLLLOCK, 0x91, 0, 0, false},
    {SDL_SCANCODE_PAUSE, 0x13, 0, 0, false},
    {SDL_SCANCODE_INSERT, 0x2D, 0, 0, true},
    {SDL_SCANCODE_HOME, 0x24, 0, 0, true},
    {SDL_SCANCODE_PAGEUP, 0x21, 0, 0, true},
    {SDL_SCANCODE_DELETE, 0x2E, 0, 0, true},
    {SDL_SCANCODE_END, 0x23, 0, 0, true},
    {SDL_SCANCODE_PAGEDOWN, 0x22, 0, 0, true},
    {SDL_SCANCODE_RIGHT, 0x27, 0, 0, true},
    {SDL_SCANCODE_LEFT, 0x25, 0, 0, true},
    {SDL_SCANCODE_DOWN, 0x28, 0, 0, true},
    {SDL_SCANCODE_UP, 0x26, 0, 0, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x90, 0, 0, false},
    {SDL_SCANCODE_KP_DIVIDE, 0x6F, 0, 0, true},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0, 0, false},
    {SDL_SCANCODE_KP_MINUS, 0x6D, 0, 0, false},
    {SDL_SCANCODE_KP_PLUS, 0x6B, 0, 0, false},
    {SDL_SCANCODE_KP_ENTER, 0x0D, 0, 0, true},
    {SDL_SCANCODE_KP_1, 0x61, 0x23, 0, false},
    {SDL_SCANCODE_KP_2, 0x62, 0x28, 0, false},
    {SDL_SCANCODE_KP_3, 0x63, 0x22, 0, false},
    {SDL_SCANCODE_KP_4, 0x64, 0x25, 0, false},
    {SDL_SCANCODE_KP_5, 0x65, 0x0C, 0, false},
    {SDL_SCANCODE_KP_6, 0x66, 0x27, 0, false},
    {SDL_SCANCODE_KP_7, 0x67, 0x24, 0, false},
    {SDL_SCANCODE_KP_8, 0x68, 0x26, 0, false},
    {SDL_SCANCODE_KP_9, 0x69, 0x21, 0, false},
    {SDL_SCANCODE_KP_0, 0x60, 0x2D, 0, false},
    {SDL_SCANCODE_KP_PERIOD, 0x6E, 0x2E, 0, false},
    {SDL_SCANCODE_HELP, 0x2F, 0, 0, false},
    {SDL_SCANCODE_LCTRL, 0x11, 0, 0, false},
    {SDL_SCANCODE_LSHIFT, 0x10, 0, 0, false},
    {SDL_SCANCODE_LALT, 0x12, 0, 0, false},
    {SDL_SCANCODE_RCTRL, 0x11, 0, 0, true},
    {SDL_SCANCODE_RSHIFT, 0x10, 0, 0x36, false},
    {SDL_SCANCODE_RALT, 0x12, 0, 0, true},
};

}  // namespace

// Tries the runs of consecutive SDL codes first and the table last. The event is written only at
// the end, so a key that gives false leaves it as it was.
bool MapSdlKey(int key, bool isNumLockOn, InputEvent& event) {
    int virtualKey = 0;
    int scanCode = 0;
    bool isExtendedKey = false;
    if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) {
        virtualKey = 'A' + (key - SDL_SCANCODE_A);
    } else if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9) {
        // SDL numbers 1 to 9 first and 0 after them, so 0 cannot join this run and has its own
        // branch.
        virtualKey = '1' + (key - SDL_SCANCODE_1);
    } else if (key == SDL_SCANCODE_0) {
        virtualKey = '0';
    } else if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F12) {
        virtualKey = 0x70 + (key - SDL_SCANCODE_F1);
    } else if (key >= SDL_SCANCODE_F13 && key <= SDL_SCANCODE_F24) {
        // SDL's codes jump between F12 and F13 while the virtual keys run on: F12 gives 0x70 + 11
        // = 0x7B, F13 gives 0x7C. Hence two runs.
        virtualKey = 0x7C + (key - SDL_SCANCODE_F13);
    } else {
        for (const SdlKey& entry : kSdlKeys) {
            if (entry.sdl == key) {
                // Keypad 7 gives 0x67 with Num Lock on and 0x24 with it off. Its scan code is
                // looked up by 0x67 either way, and it stays unextended, which sets it apart from
                // the Home key, also 0x24 but extended.
                virtualKey = !isNumLockOn && entry.virtualKeyWithoutNumLock != 0 ? entry.virtualKeyWithoutNumLock
                                                                                 : entry.virtualKey;
                // The keypad keys keep their own scan code whichever key they give.
                scanCode = entry.scanCode != 0 ? entry.scanCode : FindKeyByCode(entry.virtualKey)->scanCode;
                isExtendedKey = entry.isExtendedKey;
                break;
            }
        }
        if (virtualKey == 0) {
            return false;
        }
    }
    // Letters, digits and function keys arrive here with no scan code yet and take both it and the
    // extended bit from the main key. A table key that has its scan code must skip this, or the
    // row's extended bit would be lost.
    if (scanCode == 0) {
        const KeyInfo* info = FindKeyByCode(virtualKey);
        scanCode = info->scanCode;
        isExtendedKey = info->isExtendedKey;
    }
    event.virtualKey = virtualKey;
    event.scanCode = scanCode;
    event.isExtendedKey = isExtendedKey;
    return true;
}

}  // namespace backend
