// platform/win_types.h: the base types every platform header shares, with the
// widths the program relies on. Values that Windows 3.1 kept in 16 bits stay
// 16 bits when they are stored or compared as such; values that can carry a
// pointer (WPARAM, LPARAM, LRESULT, callback data) are pointer-sized here.
#pragma once
#include <cstddef>
#include <cstdint>

using BYTE = uint8_t;
using WORD = uint16_t;
using DWORD = uint32_t;
using LONG = int32_t;
using BOOL = int;
using UINT = unsigned int;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = uint16_t;
using COLORREF = uint32_t;
using LPSTR = char*;
using LPCSTR = const char*;
using LPVOID = void*;
// An exported procedure as GetProcAddress answers it; callers cast it to
// the procedure's own type (void (*)() casts to any without a warning).
using FARPROC = void (*)();

constexpr BOOL FALSE = 0;
constexpr BOOL TRUE = 1;

// Handles are small non-zero integers from the platform's tables; 0 is none.
// Each kind is a distinct type so that a window cannot be passed as a brush.
#define QRV_DECLARE_HANDLE(name) \
    struct name##__ { int unused; }; \
    using name = name##__*

QRV_DECLARE_HANDLE(HWND);
QRV_DECLARE_HANDLE(HINSTANCE);
QRV_DECLARE_HANDLE(HMENU);
QRV_DECLARE_HANDLE(HICON);
QRV_DECLARE_HANDLE(HCURSOR);
QRV_DECLARE_HANDLE(HACCEL);
QRV_DECLARE_HANDLE(HDC);
QRV_DECLARE_HANDLE(HGDIOBJ);
QRV_DECLARE_HANDLE(HBITMAP);
QRV_DECLARE_HANDLE(HBRUSH);
QRV_DECLARE_HANDLE(HPEN);
QRV_DECLARE_HANDLE(HFONT);
QRV_DECLARE_HANDLE(HRGN);
QRV_DECLARE_HANDLE(HPALETTE);
QRV_DECLARE_HANDLE(HRSRC);
QRV_DECLARE_HANDLE(HGLOBAL);
QRV_DECLARE_HANDLE(HLOCAL);
using HMODULE = HINSTANCE;
using HTASK = HINSTANCE;
// A DOS file handle; HFILE_ERROR is the failed open.
using HFILE = int;
constexpr HFILE HFILE_ERROR = -1;

// A handle's table index, for the platform's own tables.
template <typename H> inline uintptr_t HandleIndex(H handle) { return reinterpret_cast<uintptr_t>(handle); }
template <typename H> inline H HandleFromIndex(uintptr_t index) { return reinterpret_cast<H>(index); }

struct POINT { LONG x; LONG y; };
struct SIZE { LONG cx; LONG cy; };
struct RECT { LONG left; LONG top; LONG right; LONG bottom; };

constexpr WORD LOWORD(uintptr_t value) { return static_cast<WORD>(value & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t value) { return static_cast<WORD>((value >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(WORD value) { return static_cast<BYTE>(value & 0xFF); }
constexpr BYTE HIBYTE(WORD value) { return static_cast<BYTE>(value >> 8); }
constexpr DWORD MAKELONG(WORD low, WORD high) { return static_cast<DWORD>(low) | (static_cast<DWORD>(high) << 16); }
constexpr LPARAM MAKELPARAM(WORD low, WORD high) { return static_cast<LPARAM>(MAKELONG(low, high)); }
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) { return r | (g << 8) | (static_cast<DWORD>(b) << 16); }
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>(c >> 16); }

// An integer resource or atom id carried in a name pointer, as Windows does.
inline LPCSTR MAKEINTRESOURCE(uintptr_t id) { return reinterpret_cast<LPCSTR>(id & 0xFFFF); }
inline bool IS_INTRESOURCE(LPCSTR name) { return (reinterpret_cast<uintptr_t>(name) >> 16) == 0; }

// Exported entry points of the program and of plug-in libraries.
#define QRV_EXPORT extern "C" __attribute__((visibility("default")))
