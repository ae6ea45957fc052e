// platform/mmsystem/mmio.cpp: multimedia files, read-only, and the RIFF
// chunks in them. A chunk is laid out as
//   OFFSET  SIZE  FIELD
//      0      4   chunk id, a four-character code
//      4      4   size of the data that follows (little-endian), without the pad byte
//      8      4   form type, for "RIFF" and "LIST" chunks only (counted in the size)
//      8      n   data, then one pad byte when n is odd
#include <sys/stat.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>

#include "platform/kernel/dos_path.h"
#include "platform/mmsystem/mmsystem.h"

namespace mmsystem {
namespace {

// Hands out handles for files opened for reading and walks the RIFF chunks in them. The table maps
// the index carried by a handle to its stdio stream; indexes count up from 1, and closing removes
// the entry, so a closed handle is answered as invalid. One lock guards the table and is held
// through reads, seeks and chunk walks, because a stream's place is shared by everyone using the
// handle. Descending fills in an MMCKINFO, from which ascending later computes where the chunk
// ends.
struct MmioTable {
    std::mutex lock;
    std::map<uintptr_t, std::FILE*> files;
    uintptr_t nextIndex = 1;
};

MmioTable& Table() {
    static MmioTable table;
    return table;
}

// Takes no lock itself: the caller must hold the table's lock, and keep it while using the stream,
// or a close on another thread could end it.
std::FILE* FindFile(HMMIO hmmio) {
    auto found = Table().files.find(HandleIndex(hmmio));
    return found == Table().files.end() ? nullptr : found->second;
}

// The top byte is widened before its shift, since a value of 0x80 or more would not fit a signed
// int. The bytes of "RIFF", 52 49 46 46 in hex, give 0x46464952.
DWORD ReadLittle32(const uint8_t* bytes) {
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<DWORD>(bytes[3]) << 24);
}

// Reads the chunk header at the file's place; false when the file ends inside it.
bool ReadChunkHeader(std::FILE* file, MMCKINFO& chunk) {
    uint8_t bytes[8];
    const long start = std::ftell(file);
    if (start < 0 || std::fread(bytes, 1, 8, file) != 8) {
        return false;
    }
    chunk.ckid = ReadLittle32(bytes);
    chunk.cksize = ReadLittle32(bytes + 4);
    chunk.fccType = 0;
    // For a RIFF chunk at place 0 this is 8, where the form type lies, while the file is left at
    // 12, where the first inner chunk starts.
    chunk.dwDataOffset = static_cast<DWORD>(start + 8);
    chunk.dwFlags = 0;
    if (chunk.ckid == FOURCC_RIFF || chunk.ckid == FOURCC_LIST) {
        if (std::fread(bytes, 1, 4, file) != 4) {
            return false;
        }
        chunk.fccType = ReadLittle32(bytes);
    }
    return true;
}

// The flags are tested in this order, so the first one present decides; with none of them any
// chunk matches.
bool Matches(const MMCKINFO& found, const MMCKINFO& wanted, UINT flags) {
    if (flags & MMIO_FINDRIFF) {
        return found.ckid == FOURCC_RIFF && found.fccType == wanted.fccType;
    }
    if (flags & MMIO_FINDLIST) {
        return found.ckid == FOURCC_LIST && found.fccType == wanted.fccType;
    }
    if (flags & MMIO_FINDCHUNK) {
        return found.ckid == wanted.ckid;
    }
    return true;
}

// Summed in 64 bits so that a huge size from the file cannot wrap round to an earlier place. Data
// at 20 with size 5 ends at 26, pad byte included.
uint64_t ChunkEnd(const MMCKINFO& chunk) {
    return uint64_t{chunk.dwDataOffset} + chunk.cksize + (chunk.cksize & 1);
}

}  // namespace
}  // namespace mmsystem

using namespace mmsystem;

HMMIO mmioOpen(LPSTR szFileName, MMIOINFO* lpmmioinfo, DWORD dwOpenFlags) {
    // Reading only; buffering and sharing flags change nothing here.
    constexpr DWORD kAccepted = MMIO_ALLOCBUF | 0x00000070;
    if (lpmmioinfo != nullptr) {
        lpmmioinfo->wErrorRet = 0;
    }
    if (szFileName == nullptr || (dwOpenFlags & ~kAccepted) != 0) {
        if (lpmmioinfo != nullptr) {
            lpmmioinfo->wErrorRet = MMSYSERR_INVALFLAG;
        }
        return nullptr;
    }
    std::string linuxPath;
    std::FILE* file = DosPathToLinux(szFileName, linuxPath) ? std::fopen(linuxPath.c_str(), "rb") : nullptr;
    struct stat facts {};
    // On Linux fopen can open a directory for reading, so the kind of file is checked on the open
    // stream.
    if (file != nullptr && (fstat(fileno(file), &facts) != 0 || !S_ISREG(facts.st_mode))) {
        std::fclose(file);
        file = nullptr;
    }
    if (file == nullptr) {
        if (lpmmioinfo != nullptr) {
            lpmmioinfo->wErrorRet = MMIOERR_FILENOTFOUND;
        }
        return nullptr;
    }
    MmioTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    const uintptr_t index = table.nextIndex++;
    table.files[index] = file;
    return HandleFromIndex<HMMIO>(index);
}

MMRESULT mmioClose(HMMIO hmmio, UINT) {
    MmioTable& table = Table();
    std::lock_guard<std::mutex> hold(table.lock);
    std::FILE* file = FindFile(hmmio);
    if (file == nullptr) {
        return MMSYSERR_INVALHANDLE;
    }
    table.files.erase(HandleIndex(hmmio));
    std::fclose(file);
    return MMSYSERR_NOERROR;
}

LONG mmioRead(HMMIO hmmio, HPSTR pch, LONG cch) {
    std::lock_guard<std::mutex> hold(Table().lock);
    std::FILE* file = FindFile(hmmio);
    if (file == nullptr || cch < 0 || (pch == nullptr && cch > 0)) {
        return -1;
    }
    const size_t count = std::fread(pch, 1, static_cast<size_t>(cch), file);
    // A short count at the end of the file is no error. After a real one the mark is cleared, or
    // it would make later good reads fail as well.
    if (std::ferror(file)) {
        std::clearerr(file);
        return -1;
    }
    return static_cast<LONG>(count);
}

LONG mmioSeek(HMMIO hmmio, LONG lOffset, int iOrigin) {
    std::lock_guard<std::mutex> hold(Table().lock);
    std::FILE* file = FindFile(hmmio);
    if (file == nullptr || (iOrigin != SEEK_SET && iOrigin != SEEK_CUR && iOrigin != SEEK_END)) {
        return -1;
    }
    const long start = iOrigin == SEEK_SET ? 0 : iOrigin == SEEK_CUR ? std::ftell(file) : -1;
    if (iOrigin == SEEK_END) {
        if (std::fseek(file, 0, SEEK_END) != 0) {
            return -1;
        }
    }
    const long base = iOrigin == SEEK_END ? std::ftell(file) : start;
    // The target is worked out as an absolute place so that it can be checked before the final
    // seek: in a 100-byte file, SEEK_END with -20 gives 80.
    const long target = base + lOffset;
    if (base < 0 || target < 0 || target > 0x7FFFFFFF || std::fseek(file, target, SEEK_SET) != 0) {
        return -1;
    }
    return static_cast<LONG>(target);
}

MMRESULT mmioDescend(HMMIO hmmio, MMCKINFO* lpck, const MMCKINFO* lpckParent, UINT wFlags) {
    if (lpck == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    std::lock_guard<std::mutex> hold(Table().lock);
    std::FILE* file = FindFile(hmmio);
    if (file == nullptr) {
        return MMSYSERR_INVALHANDLE;
    }
    // Taken before lpck is written, so lpck and lpckParent may be the same object.
    const uint64_t parentEnd = lpckParent != nullptr
                                   ? uint64_t{lpckParent->dwDataOffset} + lpckParent->cksize
                                   : UINT64_MAX;
    // The search begins at the file's present place, not at the parent's start, so chunks already
    // passed are not found.
    for (;;) {
        const long place = std::ftell(file);
        MMCKINFO found;
        // A whole 8-byte header must fit in the parent: with data at 8 and size 36 the end is 44,
        // and 36 is the last place tried.
        if (place < 0 || static_cast<uint64_t>(place) + 8 > parentEnd ||
            !ReadChunkHeader(file, found)) {
            return MMIOERR_CHUNKNOTFOUND;
        }
        // Until a match lpck holds only what is wanted; a failed search leaves it unchanged.
        if (Matches(found, *lpck, wFlags)) {
            *lpck = found;
            return MMSYSERR_NOERROR;
        }
        // A chunk that does not match is skipped whole, so chunks nested in a LIST are not looked
        // at.
        const uint64_t next = ChunkEnd(found);
        if (next > parentEnd || next > 0x7FFFFFFF ||
            std::fseek(file, static_cast<long>(next), SEEK_SET) != 0) {
            return MMIOERR_CHUNKNOTFOUND;
        }
    }
}

MMRESULT mmioAscend(HMMIO hmmio, MMCKINFO* lpck, UINT) {
    if (lpck == nullptr) {
        return MMSYSERR_INVALPARAM;
    }
    std::lock_guard<std::mutex> hold(Table().lock);
    std::FILE* file = FindFile(hmmio);
    if (file == nullptr) {
        return MMSYSERR_INVALHANDLE;
    }
    // Only the data offset and size in lpck count, not the file's present place, so lpck must
    // still hold what descending put there.
    const uint64_t end = ChunkEnd(*lpck);
    if (end > 0x7FFFFFFF || std::fseek(file, static_cast<long>(end), SEEK_SET) != 0) {
        return MMIOERR_CANNOTSEEK;
    }
    return MMSYSERR_NOERROR;
}
