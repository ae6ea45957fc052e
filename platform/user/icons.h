// platform/user/icons.h: icons, 32 x 32 pictures with a mask. The system's
// five come from LoadIcon with a null instance; a module's from its
// RT_GROUP_ICON resources (the 32 x 32 picture of the most colours up to
// 256, else the first). Included by platform/user/user.h.
#pragma once
#include "platform/win_types.h"

inline LPCSTR IDI_APPLICATION = MAKEINTRESOURCE(32512);
inline LPCSTR IDI_HAND = MAKEINTRESOURCE(32513);
inline LPCSTR IDI_QUESTION = MAKEINTRESOURCE(32514);
inline LPCSTR IDI_EXCLAMATION = MAKEINTRESOURCE(32515);
inline LPCSTR IDI_ASTERISK = MAKEINTRESOURCE(32516);

constexpr UINT STM_SETICON = 0x0400;
constexpr UINT STM_GETICON = 0x0401;

HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DestroyIcon(HICON icon);  // system icons are shared and stay
// Draws the icon with its top-left corner at (x, y): where the mask is set
// the screen stays (inverted where the picture is not black).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
