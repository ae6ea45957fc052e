// core/system/clipboard.cpp: reading, writing and clearing the clipboard. A private
// type's block:
//   OFFSET  SIZE  FIELD
//      0      4   n, the data's length, little-endian (the processor's
//                 order, unlike the big-endian data inside)
//      4      n   the data
// Blocks come from other programs too, so every length is checked against
// the block's own size before anything is copied.
#include <algorithm>
#include <cstring>
#include <limits>

#include "core/bytes/byte_order.h"
#include "core/sjis/charset.h"
#include "core/system/clipboard.h"
#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"
#include "core/memory/verify.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

constexpr int32_t kLengthPrefixBytes = 4;

bool IsPlatformHandleScrap(uint32_t scrapType) {
    return scrapType == kPictureScrap || scrapType == kDibScrap || scrapType == kPaletteScrap;
}

bool OpenForFocus() { return OpenClipboard(GetFocus()) != FALSE; }

// The locked bytes of a clipboard block, unlocked again at the end of scope.
class LockedBlock {
public:
    explicit LockedBlock(HANDLE data)
        : block_(static_cast<HGLOBAL>(data)), bytes_(static_cast<const uint8_t*>(GlobalLock(block_))) {
        const DWORD size = bytes_ != nullptr ? GlobalSize(block_) : 0;
        size_ = static_cast<int32_t>(std::min<DWORD>(size, std::numeric_limits<int32_t>::max()));
    }
    ~LockedBlock() {
        if (bytes_ != nullptr) GlobalUnlock(block_);
    }
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;

    const uint8_t* Bytes() const { return bytes_; }
    int32_t Size() const { return size_; }

private:
    HGLOBAL block_;
    const uint8_t* bytes_;
    int32_t size_ = 0;
};

int32_t ReadText(const LockedBlock& block, Handle destination) {
    // Another program's text may lack its zero byte: the block's end stops it.
    const int32_t zeroAt = FindByte(block.Bytes(), 0, block.Size());
    const int32_t length = zeroAt >= 0 ? zeroAt : block.Size();
    if (destination == nullptr) return length;
    if (SetHandleBytes(block.Bytes(), destination, length) != kNoError) return kClipboardNoMemory;
    int16_t error = kNoError;
    ConvertTextLineEnds(false, destination, true, &error);
    if (error != kNoError) {
        ResizeHandle(destination, 0);
        return 0;
    }
    return HandleSize(destination);
}

// The DIB is read as the one block it was written as: it has no prefix.
int32_t ReadDib(const LockedBlock& block, Handle destination) {
    if (destination != nullptr && SetHandleBytes(block.Bytes(), destination, block.Size()) != kNoError) {
        return kClipboardNoMemory;
    }
    return block.Size();
}

int32_t ReadPrivate(const LockedBlock& block, Handle destination) {
    if (block.Size() < kLengthPrefixBytes) return kClipboardNoType;
    const uint32_t length = ReadLe32(block.Bytes());
    // A prefix past the block's end is damage: nothing usable of the type.
    if (length > static_cast<uint32_t>(block.Size() - kLengthPrefixBytes)) return kClipboardNoType;
    const auto count = static_cast<int32_t>(length);
    if (destination != nullptr &&
        SetHandleBytes(block.Bytes() + kLengthPrefixBytes, destination, count) != kNoError) {
        return kClipboardNoMemory;
    }
    return count;
}

int32_t ReadOpenClipboard(Handle destination, uint32_t scrapType, intptr_t* systemHandle) {
    const UINT format = ClipboardFormatOf(scrapType);
    HANDLE data = format != 0 ? GetClipboardData(format) : nullptr;
    if (data == nullptr) return kClipboardNoType;
    if (scrapType == kPictureScrap || scrapType == kPaletteScrap) {
        *systemHandle = reinterpret_cast<intptr_t>(data);
        return kClipboardHandleAnswer;
    }
    const LockedBlock block(data);
    if (block.Bytes() == nullptr) return kClipboardNoType;
    if (scrapType == kTextScrap) return ReadText(block, destination);
    if (scrapType == kDibScrap) return ReadDib(block, destination);
    return ReadPrivate(block, destination);
}

// A new zero-filled global block, locked at *bytes; null without memory.
HGLOBAL NewLockedBlock(int32_t size, uint8_t** bytes) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(size));
    if (block != nullptr) *bytes = static_cast<uint8_t*>(GlobalLock(block));
    return block;
}

ErrorCode MakeTextBlock(const void* text, int32_t size, HGLOBAL* block) {
    // Fatal mode is off around the conversion: a copy too large for memory
    // is answered with a code, not the end of the player.
    const uint8_t wasFatal = SetMemoryFatalMode(0);
    Handle converted = HandleFromBytes(text, size);
    int16_t error = kNoError;
    if (converted != nullptr) ConvertTextLineEnds(false, converted, false, &error);
    SetMemoryFatalMode(wasFatal);
    if (converted == nullptr) return kClipboardNoMemory;
    const int32_t length = HandleSize(converted);
    uint8_t* bytes = nullptr;
    // The block's last byte, left zero, ends the text.
    *block = error == kNoError ? NewLockedBlock(length + 1, &bytes) : nullptr;
    if (*block != nullptr) {
        if (length > 0) std::memcpy(bytes, HandleData(converted), static_cast<size_t>(length));
        GlobalUnlock(*block);
    }
    FreeHandle(converted);
    if (error != kNoError) return kClipboardNotOpen;
    return *block != nullptr ? kNoError : kClipboardNoMemory;
}

ErrorCode MakePrivateBlock(const void* data, int32_t size, HGLOBAL* block) {
    uint8_t* bytes = nullptr;
    *block = NewLockedBlock(kLengthPrefixBytes + size, &bytes);
    if (*block == nullptr) return kClipboardNoMemory;
    WriteLe32Halves(bytes, LOWORD(static_cast<uint32_t>(size)), HIWORD(static_cast<uint32_t>(size)));
    if (size > 0) std::memcpy(bytes + kLengthPrefixBytes, data, static_cast<size_t>(size));
    GlobalUnlock(*block);
    return kNoError;
}

ErrorCode WriteOpenClipboard(int32_t size, uint32_t scrapType, const void* data) {
    HANDLE placed = nullptr;
    if (IsPlatformHandleScrap(scrapType)) {
        placed = const_cast<void*>(data);
    } else {
        HGLOBAL block = nullptr;
        const ErrorCode made =
            scrapType == kTextScrap ? MakeTextBlock(data, size, &block) : MakePrivateBlock(data, size, &block);
        if (made != kNoError) return made;
        placed = block;
    }
    const UINT format = ClipboardFormatOf(scrapType);
    // A format the platform refuses takes nothing: the block is ours to
    // free, and the write did not happen.
    if (format == 0 || SetClipboardData(format, placed) == nullptr) {
        if (!IsPlatformHandleScrap(scrapType) && placed != nullptr) GlobalFree(static_cast<HGLOBAL>(placed));
        return kClipboardNotOpen;
    }
    return kNoError;
}

}  // namespace

int32_t ReadClipboardData(Handle destination, uint32_t scrapType, intptr_t* systemHandle) {
    *systemHandle = 0;
    if (!OpenForFocus()) return kClipboardNotOpen;
    const int32_t answer = ReadOpenClipboard(destination, scrapType, systemHandle);
    CloseClipboard();
    return answer;
}

ErrorCode WriteClipboardData(int32_t size, uint32_t scrapType, const void* data) {
    QRV_VERIFY(size >= 0 && size <= std::numeric_limits<int32_t>::max() - kLengthPrefixBytes - 1);
    QRV_VERIFY(data != nullptr || size == 0 || IsPlatformHandleScrap(scrapType));
    if (!OpenForFocus()) return kClipboardNotOpen;
    const ErrorCode answer = WriteOpenClipboard(size, scrapType, data);
    CloseClipboard();
    return answer;
}

ErrorCode ClearClipboard() {
    if (!OpenForFocus()) return kClipboardNotOpen;
    EmptyClipboard();
    CloseClipboard();
    return kNoError;
}

ErrorCode ResetClipboard() { return ClearClipboard(); }

ErrorCode PutHandleOnClipboard(uint32_t scrapType, Handle data) {
    const int16_t flags = GetHandleFlags(data);
    LockHandle(data);
    const ErrorCode answer = WriteClipboardData(HandleSize(data), scrapType, HandleData(data));
    // A handle that came locked stays locked.
    if (flags >= 0 && (flags & kHandleLocked) == 0) UnlockHandle(data);
    return answer;
}

Handle GetClipboardHandle(uint32_t scrapType) {
    Handle handle = AllocateHandle(0);
    intptr_t systemHandle = 0;
    if (ReadClipboardData(handle, scrapType, &systemHandle) <= 0) {
        FreeHandle(handle);
        return nullptr;
    }
    return handle;
}

bool ClipboardHasData(uint32_t scrapType) {
    intptr_t systemHandle = 0;
    return ReadClipboardData(nullptr, scrapType, &systemHandle) > 0;
}
