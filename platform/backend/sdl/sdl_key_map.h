// platform/backend/sdl/sdl_key_map.h: SDL's physical keys as the Windows
// virtual keys and scan codes of a US-layout PC keyboard.
#pragma once
#include "platform/backend/backend.h"

namespace backend {

// Fills virtualKey, scanCode and isExtendedKey of event for the key; false
// for a key Windows has no virtual key for. With Num Lock off the keypad
// gives the editing keys, as it does on Windows.
// The key is an SDL_Scancode, which is the key's USB usage number (A is 4),
// so that this header needs no SDL one.
bool MapSdlKey(int key, bool isNumLockOn, InputEvent& event);

}  // namespace backend
