// platform/user/clipboard.h: the clipboard. Data set on it belongs to it:
// global memory for CF_TEXT, CF_DIB and registered formats, a bitmap for
// CF_BITMAP, a palette for CF_PALETTE; EmptyClipboard frees them. Format
// names registered by the program get the same number for the same name
// (without regard to case), from 0xC000 up. Included by platform/user/user.h.
#pragma once
#include "platform/win_types.h"

using HANDLE = void*;

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_SYLK = 4;
constexpr UINT CF_DIF = 5;
constexpr UINT CF_TIFF = 6;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;

// Only one window at a time has the clipboard open; a second open fails.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
BOOL EmptyClipboard();  // the opener becomes the owner
// Replaces the format's data; answers the data, or NULL when the clipboard
// is not open.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The clipboard keeps what it answers: do not free it.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT EnumClipboardFormats(UINT format);  // 0 starts; 0 ends
int CountClipboardFormats();
UINT RegisterClipboardFormat(LPCSTR name);
int GetClipboardFormatName(UINT format, LPSTR buffer, int bufferSize);
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
