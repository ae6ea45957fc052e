// stack/file_import.cpp: whole files read into objects, at once or in a
// batch carried out when the outermost batch closes. A queued target is
// kept as a reference to the part, so that a target gone by then is seen.
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/sjis/charset.h"
#include "core/files/files.h"
#include "core/sjis/sjis_text.h"
#include "stack/stack_internal.h"

namespace {

struct QueuedImport {
    PascalString fileName;
    uint32_t fileType;
    ObjectRef target;
    Handle data;
    int32_t size;
    bool read;
};

// Counts open batches, so that nested ones join the outermost.
int16_t gImportDepth = 0;
std::vector<QueuedImport> gImports;

bool EndsWith(const uint8_t* name, const char* ending) {
    return name[0] >= 4 && EqualTextFolded(name + 1 + name[0] - 4, reinterpret_cast<const uint8_t*>(ending), 4);
}

}  // namespace

uint32_t FileTypeFromName(const uint8_t* name) {
    if (name[0] < 4) return 0;
    if (EndsWith(name, ".pic")) return FourCharCode("PICT");
    if (EndsWith(name, ".pcx") || EndsWith(name, ".pcc")) return FourCharCode("PCX ");
    if (EndsWith(name, ".pnt")) return FourCharCode("PNTG");
    if (EndsWith(name, ".bmp")) return FourCharCode("WBMP");
    if (EndsWith(name, ".txt")) return FourCharCode("TEXT");
    // An unlisted ending is packed as it stands, so photo.gif gives the bytes of .gif, 0x2E676966.
    // The length test at the top keeps this from reading before the name.
    const uint8_t* last = name + 1 + name[0] - 4;
    return static_cast<uint32_t>(last[0]) << 24 | static_cast<uint32_t>(last[1]) << 16 |
           static_cast<uint32_t>(last[2]) << 8 | last[3];
}

bool ReadWholeFile(const uint8_t* name, Handle* data, uint32_t* fileType) {
    *data = nullptr;
    if (fileType != nullptr) *fileType = FileTypeFromName(name);
    HFILE file = 0;
    if (OpenFileForAccess(name, true, &file) != kNoError) return false;
    int32_t length = 0;
    bool read = OpenFileLength(file, &length) == kNoError;
    Handle bytes = nullptr;
    // An empty file is a success with *data left null. A short read is a failure, so the caller
    // gets the whole file or nothing.
    if (read && length > 0) {
        bytes = AllocateHandle(length);
        int32_t count = length;
        read = bytes != nullptr && ReadFileBytes(file, &count, HandleData(bytes)) == kNoError && count == length;
    }
    CloseFileHandle(file);
    if (!read) {
        if (bytes != nullptr) FreeHandle(bytes);
        return false;
    }
    *data = bytes;
    return true;
}

void BeginImportBatch() { ++gImportDepth; }

intptr_t EndImportBatch() {
    // A call without an open batch leaves the depth at zero and still carries out what is queued.
    if (gImportDepth > 0) --gImportDepth;
    if (gImportDepth > 0) return 0;
    std::vector<QueuedImport> queue;
    // Taking the list out first means that imports queued while messages are sent go into a fresh
    // list and do not disturb the loops below.
    queue.swap(gImports);
    bool anyRead = false;
    for (QueuedImport& entry : queue) {
        entry.read = ReadWholeFile(entry.fileName, &entry.data, &entry.fileType);
        entry.size = entry.data != nullptr ? HandleSize(entry.data) : 0;
        anyRead = anyRead || entry.read;
    }
    for (QueuedImport& entry : queue) {
        if (entry.data == nullptr) continue;
        // Resolved just before sending, because handling an earlier entry's message may have
        // removed this target.
        ObjectHandle target = ResolveObjectRef(entry.target);
        if (target != nullptr && PartOf(target)->cantModify == 0) {
            if (entry.fileType == FourCharCode("TEXT")) {
                int16_t error = 0;
                ConvertTextLineEnds(false, entry.data, true, &error);
                // Converting line ends can change the length, so the size is read again.
                entry.size = HandleSize(entry.data);
            }
            Send(target, msgImportFile, entry.fileName, entry.fileType, entry.data, 0, entry.size, target);
        }
        // The data lasts only for the message; a receiver that wants to keep it needs its own
        // copy.
        FreeHandle(entry.data);
        entry.data = nullptr;
    }
    return anyRead ? 1 : 0;
}

intptr_t QueueImport(ObjectHandle target, const uint8_t* fileName) {
    QueuedImport entry{};
    std::memcpy(entry.fileName, fileName, fileName[0] + 1);
    MakeObjectRef(target, entry.target);
    gImports.push_back(entry);
    // Inside a batch the entry just waits. Otherwise a batch of one is opened and closed at once,
    // and the result tells whether the file could be read.
    if (gImportDepth > 0) return 0;
    BeginImportBatch();
    return EndImportBatch();
}

int16_t ImportBatchDepth() { return gImportDepth; }
