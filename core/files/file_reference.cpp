// core/files/file_reference.cpp: file references, the records that stand for a
// document's file by its name and its directory's number, and the test of
// whether the file may be written.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "core/files/files_internal.h"
#include "core/bytes/pascal_string.h"
#include "core/files/paths.h"
#include "core/resources/resources.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/files.h"
#include "platform/kernel/module.h"

namespace {

constexpr int16_t kReferenceNameMaximum = 63;

// Directory and name joined; false when the directory number is unknown.
bool ReferencedPath(const FileReference& reference, uint8_t* path) {
    PascalString directory;
    if (DirectoryPath(reference.directoryNumber, directory) != kNoError) return false;
    JoinDirectoryAndName(path, directory, reference.fileName);
    return true;
}

// A document's own library is native code that comes with the document:
// it is loaded only from a trusted folder. One found elsewhere is named
// once a run, so that the stack's missing routines can be explained.
bool MayLoadDocumentLibrary(const uint8_t* path) {
    char fileName[kPathBufferSize + 8];
    PascalToCBuffer(path, fileName, kPathBufferSize);
    SetDosExtension(fileName, ".KBX", sizeof fileName);
    if (IsTrustedLibraryFolder(fileName)) return true;
    static std::set<std::string> named;
    if (FileExists(fileName) && named.insert(fileName).second) {
        std::fprintf(stderr, "QRVPLAY: the stack's library %s is not loaded: its folder is not trusted (QRV_TRUSTED_FOLDERS)\n",
                     fileName);
    }
    return false;
}

}  // namespace

ErrorCode MakeFileReference(const uint8_t* path, int16_t callerValue, bool readOnly, FileReference* reference,
                            uint8_t* nameOut) {
    char cPath[kPathBufferSize];
    char directory[kPathBufferSize];
    char name[kPathBufferSize];
    PascalToCBuffer(path, cPath, kPathBufferSize);
    ErrorCode resolved = ResolvePath(cPath, directory, name);
    if (resolved == kResolveNameTooLong) return kReferenceNameTooLong;
    if (resolved != kNoError) return kReferenceNoDirectory;
    PascalString text;
    reference->callerValue = callerValue;
    CopyPascal(CToPascal(name, text), reference->fileName, kReferenceNameMaximum);
    reference->reserved = 0;
    reference->directoryNumber = DirectoryNumber(CToPascal(directory, text));
    reference->readOnly = readOnly ? 1 : 0;
    if (nameOut != nullptr) CopyPascal(reference->fileName, nameOut, kPascalMaximum);
    return CheckWriteAccess(*reference);
}

ErrorCode FileReferenceDirectory(const FileReference& reference, uint8_t* out) {
    return DirectoryPath(reference.directoryNumber, out);
}

ErrorCode CheckWriteAccess(FileReference& reference) {
    PascalString path;
    if (!ReferencedPath(reference, path)) return kReferenceFileMissing;
    PlatformPath platformPath;
    ToPlatformPath(path, platformPath);
    WORD attributes = 0;
    int error = DosGetFileAttributes(platformPath.text, attributes);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return kReferenceFileMissing;
    if (error != 0) return kReferenceAccessFailed;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return kReferenceFileMissing;
    if (reference.readOnly == 0) reference.readOnly = (attributes & FILE_ATTRIBUTE_READONLY) != 0 ? 1 : 0;
    if (reference.readOnly != 0) return kNoError;

    // Opening for writing is the whole test: writing a byte back would touch
    // the file's time and has nothing to write in an empty file.
    HFILE file = _lopen(platformPath.text, OF_READWRITE | OF_SHARE_DENY_WRITE);
    if (file != HFILE_ERROR) {
        if (_lclose(file) != HFILE_ERROR) return kNoError;
    } else {
        error = DosLastError();
        if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return kReferenceAccessFailed;
        HFILE reader = _lopen(platformPath.text, OF_READ | OF_SHARE_DENY_NONE);
        if (reader == HFILE_ERROR) return kReferenceFileBusy;
        if (_lclose(reader) == HFILE_ERROR) return kReferenceAccessFailed;
    }
    reference.readOnly = 1;
    return kNoError;
}

ErrorCode OpenReferencedFile(const FileReference& reference, HFILE* file) {
    *file = 0;
    PascalString path;
    if (!ReferencedPath(reference, path)) return kReferenceFileMissing;
    ErrorCode code = OpenFileForAccess(path, reference.readOnly != 0, file);
    if (code == kNoError) return kNoError;
    *file = 0;
    if (code == kFileBusy) return kReferenceFileBusy;
    return code == kFileNotFound ? kReferenceFileMissing : kReferenceAccessFailed;
}

HINSTANCE OpenReferencedLibrary(const FileReference& reference, HINSTANCE* module) {
    PascalString path;
    *module = ReferencedPath(reference, path) && MayLoadDocumentLibrary(path) ? OpenKbxLibrary(path) : nullptr;
    return *module;
}
