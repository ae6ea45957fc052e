// platform/kernel/global_memory.h: KERNEL's global and local heaps, as
// blocks of the C heap behind small handles (1 to 65535, so that a handle
// fits the 16 bits a message parameter gives it). Blocks are zero-filled
// whether GMEM_ZEROINIT is asked or not, and so is what a resize adds, so
// that runs are repeatable. Nothing is ever discarded behind the program's
// back: only a resize to 0 discards a block.
//
// QRV_GLOBAL_LIMIT=BYTES caps the bytes of live global blocks: GlobalAlloc
// and GlobalReAlloc fail once the total would pass it, and GlobalCompact and
// GetFreeSpace report what is left under it. Unset, the heap is as large as
// the machine's free memory.
#pragma once
#include "platform/win_types.h"

// GlobalAlloc and GlobalReAlloc flags.
constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_NOCOMPACT = 0x0010;
constexpr UINT GMEM_NODISCARD = 0x0020;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_MODIFY = 0x0080;  // GlobalReAlloc: change the flags only
constexpr UINT GMEM_DISCARDABLE = 0x0100;
constexpr UINT GMEM_NOT_BANKED = 0x1000;
constexpr UINT GMEM_LOWER = GMEM_NOT_BANKED;
constexpr UINT GMEM_SHARE = 0x2000;  // one process here: shared like any block
constexpr UINT GMEM_DDESHARE = 0x2000;
constexpr UINT GMEM_NOTIFY = 0x4000;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;
// GlobalFlags answers: the lock count in the low byte, and these.
constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
constexpr UINT GMEM_DISCARDED = 0x4000;
constexpr UINT GMEM_INVALID_HANDLE = 0x8000;

// Global blocks. A moveable block is locked to reach its data; the data of a
// fixed block is reached through GlobalLock too. GlobalAlloc of 0 bytes with
// GMEM_MOVEABLE gives a discarded block, which GlobalReAlloc can refill.
HGLOBAL GlobalAlloc(UINT flags, DWORD bytes);
// Growing may move the data, even of a locked block (a fixed block only with
// GMEM_MOVEABLE in flags), and keeps the handle; shrinking never moves it. A resize to 0 of an unlocked moveable block
// discards it. Answers the handle, or null with the block unchanged.
HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags);
HGLOBAL GlobalFree(HGLOBAL block);  // null when freed, else the handle
LPVOID GlobalLock(HGLOBAL block);   // null for a discarded or unknown block
BOOL GlobalUnlock(HGLOBAL block);   // TRUE while the block stays locked
DWORD GlobalSize(HGLOBAL block);    // the bytes asked for; 0 for a discarded or unknown block
UINT GlobalFlags(HGLOBAL block);
// The block whose data holds the address, or null.
HGLOBAL GlobalHandle(const void* data);
// Gives free C-heap memory back to the system; answers the free bytes, at
// most 2^31 - 1.
DWORD GlobalCompact(DWORD bytesWanted);
DWORD GetFreeSpace(UINT flags);

// Copies count bytes; the areas may overlap.
void hmemcpy(void* destination, const void* source, LONG count);

// Local blocks: the same blocks, outside the global limit and counts.
constexpr UINT LMEM_FIXED = 0x0000;
constexpr UINT LMEM_MOVEABLE = 0x0002;
constexpr UINT LMEM_NOCOMPACT = 0x0010;
constexpr UINT LMEM_NODISCARD = 0x0020;
constexpr UINT LMEM_ZEROINIT = 0x0040;
constexpr UINT LMEM_MODIFY = 0x0080;
constexpr UINT LMEM_DISCARDABLE = 0x0F00;
constexpr UINT LHND = LMEM_MOVEABLE | LMEM_ZEROINIT;
constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

HLOCAL LocalAlloc(UINT flags, UINT bytes);
HLOCAL LocalReAlloc(HLOCAL block, UINT bytes, UINT flags);
HLOCAL LocalFree(HLOCAL block);
LPVOID LocalLock(HLOCAL block);
BOOL LocalUnlock(HLOCAL block);
UINT LocalSize(HLOCAL block);
