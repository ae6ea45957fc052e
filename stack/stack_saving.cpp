// stack/stack_saving.cpp: a stack's file compacted in place, or written as a
// compacted copy to another file. Every changed part is saved first, so that
// the file holds the whole stack; a stack whose file is closed, or that is
// not active, is opened and activated for the operation and put back as it
// was after it.
#include <cstdint>
#include <cstring>

#include "core/files/files.h"
#include "stack/stack_internal.h"

namespace {

// The application object saves the open parts (msgSaveAll); without one
// that answers it they are saved here.
void SaveAllOpenParts() {
    ObjectHandle application = ApplicationObject();
    if (application != nullptr && RespondsTo(application, msgSaveAll)) {
        Send(application, msgSaveAll);
        return;
    }
    SaveOpenPartsInOneCommit();
}

// The full DOS path of the file a reference names.
bool ReferencePath(const FileReference& reference, char* path) {
    PascalString folder;
    if (FileReferenceDirectory(reference, folder) != kNoError) return false;
    if (folder[0] + 1 + reference.fileName[0] > kPascalMaximum) return false;
    PascalString joined;
    JoinDirectoryAndName(joined, folder, reference.fileName);
    std::memcpy(path, joined + 1, joined[0]);
    path[joined[0]] = '\0';
    return true;
}

// The copy's target as a full path; an open stack on that file is disposed
// when nothing holds it open, else the answer is -8.
intptr_t ResolveCopyTarget(ObjectHandle stack, const char* path, int16_t directory, char* fullPath) {
    // A path cut to fit would name another file.
    if (std::strlen(path) > kPascalMaximum) return -2;
    PascalString name;
    CToPascalLimited(path, name, sizeof name);
    FileReference reference{};
    intptr_t open = LookupOpenStack(name, directory, false, &reference);
    if (open < 0 && open != -1 && open != kReferenceFileMissing) return -2;
    if (open >= 0) {
        ObjectHandle holder = StackSlot(static_cast<int16_t>(open));
        // A copy over the stack's own file would take the stack away from
        // under the copy.
        if (holder == stack || StackOf(holder)->fileOpen != 0 || holder == CurrentStackPart()) return -8;
        Send(holder, msgDispose);
    }
    return ReferencePath(reference, fullPath) ? 0 : -2;
}

enum class StoreWork { kCompact, kCopy };

intptr_t WithStackStore(ObjectHandle stack, StoreWork work, const char* copyPath) {
    SaveAllOpenParts();
    const bool wasClosed = StackOf(stack)->fileOpen == 0;
    if (wasClosed) Send(stack, msgOpen);
    const bool activated = Send(stack, msgIsActive) == 0;
    if (activated) Send(stack, msgActivate, 1);
    const bool opened = wasClosed && StackOf(stack)->fileOpen != 0;
    intptr_t answer = 0;
    RecordStoreHandle store = StackOf(stack)->fileOpen != 0 ? StackOf(stack)->store : nullptr;
    if (store == nullptr) {
        answer = kPartNotAttached;
    } else if (work == StoreWork::kCompact && StackOf(stack)->fileReference.readOnly != 0) {
        answer = -9;
    } else {
        StoreSetFileWord(store, static_cast<uint16_t>(StackOf(stack)->libraryModule));
        if (work == StoreWork::kCompact) {
            if (StoreCompact(store) != kNoError) answer = -2;
            uint16_t module = 0;
            if (StoreGetFileWord(store, &module) == kNoError) {
                StackOf(stack)->libraryModule = static_cast<int16_t>(module);
            }
        } else if (StoreSaveCopy(store, copyPath) != kNoError) {
            answer = -2;
        }
    }
    // A failure puts the stack back as well.
    if (activated) Send(stack, msgActivate, 0);
    if (opened) Send(stack, msgClose);
    return answer;
}

}  // namespace

intptr_t CompactStackFile(ObjectHandle stack) {
    if (!IsLiveObject(stack) || !IsKindOf(stack, kStackClassCode)) return kPartNotAttached;
    return WithStackStore(stack, StoreWork::kCompact, nullptr);
}

intptr_t SaveStackCopyAs(ObjectHandle stack, const char* path, int16_t directory) {
    if (!IsLiveObject(stack) || !IsKindOf(stack, kStackClassCode)) return kPartNotAttached;
    char fullPath[kPathBufferSize];
    if (intptr_t refused = ResolveCopyTarget(stack, path, directory, fullPath)) return refused;
    return WithStackStore(stack, StoreWork::kCopy, fullPath);
}

bool CompactStackService(ObjectHandle stack) { return CompactStackFile(stack) == 0; }
