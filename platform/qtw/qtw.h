// platform/qtw/qtw.h: the picture services of QuickTime for Windows, as far
// as the player uses them: a PICT file is opened, its picture and frame are
// taken from it, the picture is drawn into a device context at a device
// rectangle, and both are closed. The pictures read are those of still
// images: version 1 and 2 pictures of bit maps and pixel maps, packed or
// not, indexed or direct, clipped by rectangles; a picture that draws lines,
// shapes or text is refused. Calls answer an OSErr (noErr, 0) or a null
// handle and never raise.
#pragma once
#include <cstdint>

#include "platform/win_types.h"

using OSErr = int16_t;
constexpr OSErr noErr = 0;
constexpr OSErr eofErr = -39;          // the picture ends inside an opcode
constexpr OSErr fnfErr = -43;          // the file cannot be opened
constexpr OSErr paramErr = -50;        // a null or unknown handle, or a null out
constexpr OSErr memFullErr = -108;     // a file or picture too large to hold
constexpr OSErr picDamagedErr = -8970;   // a version, frame, count or rectangle that cannot be
constexpr OSErr picUnsupportedErr = -8971;  // an opcode or pixel format not drawn here

QRV_DECLARE_HANDLE(PicFile);
QRV_DECLARE_HANDLE(PicHandle);

// A PICT file: a header of kPictFileHeaderBytes that nothing reads, then the
// picture. mode is OF_READ.
constexpr DWORD kPictFileHeaderBytes = 512;
OSErr OpenPictureFile(LPCSTR path, PicFile* file, UINT mode);
OSErr ClosePictureFile(PicFile file);
// The file's picture, decoded whole; null when the file's picture is damaged
// or not one of those read here.
PicHandle GetPictureFromFile(PicFile file);
// A picture from memory (no file header); error gets the damage found.
PicHandle GetPictureFromBytes(const void* data, DWORD size, OSErr* error);
OSErr KillPicture(PicHandle picture);

// The picture's frame at 72 dots per inch, in its own coordinates.
OSErr GetPictureFrame(PicHandle picture, RECT* frame);
// Stretches the picture onto rect of dc; progress is not called.
OSErr DrawPicture(HDC dc, PicHandle picture, const RECT* rect, void* progress);
