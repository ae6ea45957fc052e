// core/system/clipboard.h: the Windows clipboard under four-character scrap types.
// Four types are standard Windows formats; every other type is the format
// registered under its four characters, so that two running copies of the
// player share cards, backgrounds, objects and styled text.
//
//   scrap type  format        data on the clipboard
//   "TEXT"      CF_TEXT       the text with CR LF line ends, Windows
//                             characters, a zero byte at the end
//   "PICT"      CF_BITMAP     a device-dependent bitmap handle
//   "BMP "      CF_DIB        a packed DIB (header, colours, bits), no prefix
//   "PAL "      CF_PALETTE    a palette handle
//   any other   registered    a 32-bit little-endian length n, then n bytes
//
// Every operation opens the clipboard for the window with the focus and
// closes it before answering. A copy is ResetClipboard and then one write
// per format, so that the formats of one copy sit side by side ("TEXT" with
// "styl", "PICT" with "BMP " and "RECT"). Answers are kNoError or the
// clipboard codes of error_codes.h: kClipboardNotOpen (also a failed text
// conversion), kClipboardNoType, kClipboardNoMemory.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/error_codes.h"
#include "core/resources/resources.h"
#include "platform/win_types.h"

struct HandleRecord;
using Handle = HandleRecord*;

// A scrap type is the number whose four bytes in memory are its characters,
// the same code as a resource type's.
constexpr uint32_t ScrapType(const char (&text)[5]) { return ResourceType(text); }

// The standard types.
constexpr uint32_t kTextScrap = ScrapType("TEXT");
constexpr uint32_t kPictureScrap = ScrapType("PICT");
constexpr uint32_t kDibScrap = ScrapType("BMP ");
constexpr uint32_t kPaletteScrap = ScrapType("PAL ");
// The system's own types: copied cards and backgrounds, card objects, the
// style runs beside "TEXT", a copied picture's 8-byte CoordRect, paint
// selections.
constexpr uint32_t kCardScrap = ScrapType("card");
constexpr uint32_t kBackgroundScrap = ScrapType("bkgd");
constexpr uint32_t kCardObjectScrap = ScrapType("COBJ");
constexpr uint32_t kStyleScrap = ScrapType("styl");
constexpr uint32_t kRectScrap = ScrapType("RECT");
constexpr uint32_t kPaintSelectionScrap = ScrapType("MPIC");
constexpr uint32_t kLassoScrap = ScrapType("LASO");

// What ReadClipboardData answers for "PICT" and "PAL ", whose data stays
// the clipboard's.
constexpr int32_t kClipboardHandleAnswer = 2;

// CF_TEXT, CF_BITMAP, CF_DIB, CF_PALETTE, or the registered format of the
// type's four characters (the same number every time; 0 when the platform
// refuses the name).
uint32_t ClipboardFormatOf(uint32_t scrapType);

// Reading. *systemHandle is 0 first. "PICT" and "PAL ": *systemHandle is
// the clipboard's bitmap or palette, kClipboardHandleAnswer, nothing
// copied. "TEXT": the length up to the zero byte; with a destination the
// text is copied into it in the document form, and the answer is the
// converted length. "BMP ": the block's size; with a destination the whole
// packed DIB is copied. Others: the length prefix; with a destination the n
// bytes after it are copied (the handle resized to n). A destination may be
// null to ask only the length. Negative answers are clipboard codes.
int32_t ReadClipboardData(Handle destination, uint32_t scrapType, intptr_t* systemHandle);
// Adds data under the type's format without emptying the clipboard. For
// "PICT", "BMP " and "PAL " data is the platform handle itself (a bitmap, a
// global block holding a packed DIB, a palette), which the clipboard takes
// over and size is not used; for the others data is size bytes, copied.
ErrorCode WriteClipboardData(int32_t size, uint32_t scrapType, const void* data);
ErrorCode ClearClipboard();
// The start of every copy.
ErrorCode ResetClipboard();

// Handles, for the types whose data is bytes. PutHandleOnClipboard writes
// the handle's whole data, locked meanwhile. GetClipboardHandle answers a
// new handle that the caller owns, or null when there is no data of the
// type (for "PICT" and "PAL " the handle stays empty: their data is the
// clipboard's own handle).
ErrorCode PutHandleOnClipboard(uint32_t scrapType, Handle data);
Handle GetClipboardHandle(uint32_t scrapType);
// True when a read without a destination answers a length above 0.
bool ClipboardHasData(uint32_t scrapType);
