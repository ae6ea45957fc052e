// platform/qtw/picture_files.cpp: picture files and pictures as handles.
// A file is read whole when it is opened and kept open until it is closed;
// a picture is decoded whole when it is taken. Handles are checked against
// the live ones, so a stale or made-up handle answers paramErr.
#include <memory>
#include <set>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/files.h"
#include "platform/qtw/pict_internal.h"
#include "platform/qtw/qtw.h"

namespace {

// Keeps opened picture files and decoded pictures as heap records whose addresses serve as the
// handles given out. Opening reads the file into memory, taking a picture skips the file header
// and decodes the rest into a record of its own, and drawing stretches those pixels onto a device
// context. Two sets list the live records; each call that takes a handle looks it up there before
// touching the record, and closing or killing removes it from the set before freeing it. A picture
// owns its pixels, so it outlives the file it came from.
struct PictureFileRecord {
    HFILE file;
    std::vector<uint8_t> bytes;
};

struct PictureRecord {
    qtw::PictImage image;
};

std::set<PictureFileRecord*>& LiveFiles() {
    static std::set<PictureFileRecord*> files;
    return files;
}

std::set<PictureRecord*>& LivePictures() {
    static std::set<PictureRecord*> pictures;
    return pictures;
}

// Compares the handle only as an address and reads nothing through it until it is found in the
// set, so a null, closed or invented handle yields null.
PictureFileRecord* FileOf(PicFile file) {
    auto* record = reinterpret_cast<PictureFileRecord*>(file);
    return LiveFiles().count(record) ? record : nullptr;
}

PictureRecord* PictureOf(PicHandle picture) {
    auto* record = reinterpret_cast<PictureRecord*>(picture);
    return LivePictures().count(record) ? record : nullptr;
}

}  // namespace

OSErr OpenPictureFile(LPCSTR path, PicFile* file, UINT) {
    if (!file) return paramErr;
    *file = nullptr;
    if (!path) return paramErr;
    HFILE handle = _lopen(path, READ | OF_SHARE_DENY_WRITE);
    if (handle == HFILE_ERROR) return fnfErr;
    // Seeking to the end answers the file's length, which is held to the limit before any memory
    // is reserved for it.
    const LONG size = _llseek(handle, 0, FILE_END);
    if (size < 0 || static_cast<size_t>(size) > qtw::kMaxFileBytes) {
        _lclose(handle);
        return size < 0 ? fnfErr : memFullErr;
    }
    _llseek(handle, 0, FILE_BEGIN);
    auto record = std::make_unique<PictureFileRecord>();
    record->file = handle;
    record->bytes.resize(static_cast<size_t>(size));
    // An empty file skips the read and still opens; GetPictureFromFile then answers null because
    // the header is absent.
    if (size > 0 && _hread(handle, record->bytes.data(), size) != size) {
        _lclose(handle);
        return eofErr;
    }
    // The set gets the address while the unique_ptr still owns the record; ownership passes to the
    // handle only after that.
    LiveFiles().insert(record.get());
    *file = reinterpret_cast<PicFile>(record.release());
    return noErr;
}

OSErr ClosePictureFile(PicFile file) {
    PictureFileRecord* record = FileOf(file);
    if (!record) return paramErr;
    LiveFiles().erase(record);
    _lclose(record->file);
    delete record;
    return noErr;
}

// Each call decodes again and gives a new handle, to be ended by its own KillPicture. The reason
// for a failure is dropped here; GetPictureFromBytes reports it.
PicHandle GetPictureFromFile(PicFile file) {
    PictureFileRecord* record = FileOf(file);
    if (!record || record->bytes.size() < kPictFileHeaderBytes) return nullptr;
    OSErr ignored = noErr;
    return GetPictureFromBytes(record->bytes.data() + kPictFileHeaderBytes,
                               static_cast<DWORD>(record->bytes.size() - kPictFileHeaderBytes), &ignored);
}

PicHandle GetPictureFromBytes(const void* data, DWORD size, OSErr* error) {
    OSErr ignored = noErr;
    if (!error) error = &ignored;
    auto record = std::make_unique<PictureRecord>();
    *error = qtw::DecodePict(static_cast<const uint8_t*>(data), size, &record->image);
    if (*error != noErr) return nullptr;
    LivePictures().insert(record.get());
    return reinterpret_cast<PicHandle>(record.release());
}

OSErr KillPicture(PicHandle picture) {
    PictureRecord* record = PictureOf(picture);
    if (!record) return paramErr;
    LivePictures().erase(record);
    delete record;
    return noErr;
}

OSErr GetPictureFrame(PicHandle picture, RECT* frame) {
    PictureRecord* record = PictureOf(picture);
    if (!record || !frame) return paramErr;
    // PictRect runs top, left, bottom, right but RECT runs left, top, right, bottom, so the sides
    // are named one by one.
    const qtw::PictRect& f = record->image.frame;
    *frame = RECT{f.left, f.top, f.right, f.bottom};
    return noErr;
}

OSErr DrawPicture(HDC dc, PicHandle picture, const RECT* rect, void*) {
    PictureRecord* record = PictureOf(picture);
    if (!record || !dc || !rect) return paramErr;
    const qtw::PictImage& image = record->image;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = image.space.Width();
    // A negative height marks the rows as top row first, the order PictImage keeps them in; a
    // positive one would draw the picture upside down.
    info.bmiHeader.biHeight = -image.space.Height();
    info.bmiHeader.biPlanes = 1;
    // 32-bit BI_RGB matches the 0x00RRGGBB pixels, and such rows need no padding, so the vector is
    // handed over as it is.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(dc, rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, 0, 0,
                  image.space.Width(), image.space.Height(), image.pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    return noErr;
}
