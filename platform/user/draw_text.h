// platform/user/draw_text.h: DrawText, USER's formatted text on a DC.
// Texts are Shift-JIS; "&" marks the next character as the mnemonic (shown
// underlined) unless DT_NOPREFIX, and "&&" shows one "&". Included by
// platform/user/user.h.
#pragma once
#include "platform/win_types.h"

constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_EXPANDTABS = 0x0040;
constexpr UINT DT_TABSTOP = 0x0080;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_EXTERNALLEADING = 0x0200;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;

// A count of -1 takes the text up to its zero byte. Answers the height of
// the text drawn; DT_CALCRECT draws nothing and sets the rectangle's right
// and bottom to the text's extent.
int DrawText(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
