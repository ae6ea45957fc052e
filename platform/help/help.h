// platform/help/help.h: WinHelp. The help file is handed to the desktop's
// own viewer (xdg-open), started with an argument vector, when a display is
// present; otherwise help is not available here, which is said on stderr
// with the file's name. The command only matters for HELP_QUIT: a topic,
// key or index cannot be passed on to a viewer of any kind, so every other
// command opens the file.
#pragma once
#include "platform/win_types.h"

using DWORD_PTR = uintptr_t;

constexpr UINT HELP_CONTEXT = 0x0001;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_CONTENTS = 0x0003;
constexpr UINT HELP_HELPONHELP = 0x0004;
constexpr UINT HELP_SETINDEX = 0x0005;
constexpr UINT HELP_SETCONTENTS = 0x0005;
constexpr UINT HELP_CONTEXTPOPUP = 0x0008;
constexpr UINT HELP_FORCEFILE = 0x0009;
constexpr UINT HELP_KEY = 0x0101;
constexpr UINT HELP_COMMAND = 0x0102;
constexpr UINT HELP_PARTIALKEY = 0x0105;
constexpr UINT HELP_MULTIKEY = 0x0201;
constexpr UINT HELP_SETWINPOS = 0x0203;

// lpszHelp is a DOS or Linux path (Shift-JIS). TRUE when the viewer was
// started, or for HELP_QUIT (the desktop's viewer closes by itself).
BOOL WinHelp(HWND hWndMain, LPCSTR lpszHelp, UINT uCommand, DWORD_PTR dwData);
