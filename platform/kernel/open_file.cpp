// platform/kernel/open_file.cpp: OpenFile and the two plain opens.
#include <cstring>
#include <string>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/dos_internal.h"
#include "platform/kernel/files.h"

namespace {

// Opens, creates, probes, parses and deletes files by DOS name. A name is first resolved to a
// ResolvedPath, which OpenDosFile turns into a handle, and failures are recorded through
// SetDosResult. OpenFile also reports through an OFSTRUCT, whose szPathName a later OF_REOPEN call
// reads back as its name.
constexpr UINT kAccessBits = 0x0003;
constexpr UINT kShareBits = 0x0070;

bool IsBareName(const std::string& name) { return name.find_first_of("\\/:") == std::string::npos; }

// The Windows directory's copy of a bare name, when there is one.
bool FindInWindowsDirectory(const std::string& utf8Name, ResolvedPath& path) {
    return ResolveUtf8Path(WindowsDirectoryLinux() + "/" + utf8Name, path) == 0 && path.exists;
}

void FillPathName(OFSTRUCT& report, const ResolvedPath& path) {
    std::string name = path.dosPath;
    if (name.empty() && !Utf8ToSjis(path.linuxPath, name)) name.clear();
    // The copy below includes the ending 0, so a name as long as the array is stored as empty, not
    // cut short.
    if (name.size() >= sizeof(report.szPathName)) name.clear();
    std::memcpy(report.szPathName, name.c_str(), name.size() + 1);
}

HFILE Failed(OFSTRUCT& report, int error) {
    report.nErrCode = static_cast<WORD>(error);
    SetDosResult(error);
    return HFILE_ERROR;
}

HFILE OpenPlain(LPCSTR path, int mode, OpenKind kind, int attribute) {
    ResolvedPath resolved;
    int error = ResolveDosPath(path, resolved);
    HFILE file = HFILE_ERROR;
    if (error == 0) {
        // A mode of 0x42 splits into access 2 and share 0x40; other bits are dropped.
        error = OpenDosFile(resolved, static_cast<int>(mode & kAccessBits), mode & kShareBits, kind, attribute, file);
    }
    SetDosResult(error);
    return error == 0 ? file : HFILE_ERROR;
}

}  // namespace

HFILE OpenFile(LPCSTR fileName, OFSTRUCT* openBuffer, UINT style) {
    // Stands in for a null openBuffer, so later steps can write the report unconditionally.
    OFSTRUCT scratch {};
    OFSTRUCT& report = openBuffer != nullptr ? *openBuffer : scratch;
    std::string name;
    if ((style & OF_REOPEN) != 0) {
        // Reopening ignores fileName. The name is copied out before FillPathName overwrites it,
        // and strnlen stops at the array's end if no 0 is found.
        name.assign(report.szPathName, strnlen(report.szPathName, sizeof(report.szPathName)));
    } else if (fileName != nullptr) {
        name = fileName;
    }
    report.cBytes = sizeof(OFSTRUCT);
    report.fFixedDisk = 1;
    report.nErrCode = 0;

    std::string utf8Name;
    if (!SjisToUtf8(name, utf8Name)) return Failed(report, ERROR_PATH_NOT_FOUND);
    ResolvedPath path;
    if (int error = ResolveUtf8Path(utf8Name, path); error != 0) return Failed(report, error);

    // Parsing and deleting return before the Windows directory is searched, so they act only on
    // the name as resolved above.
    if ((style & OF_PARSE) != 0) {
        FillPathName(report, path);
        SetDosResult(0);
        return 0;
    }
    if ((style & OF_DELETE) != 0) {
        if (int error = DosDeleteFile(name.c_str()); error != 0) return Failed(report, error);
        FillPathName(report, path);
        return 1;
    }
    bool isCreate = (style & OF_CREATE) != 0;
    // The test uses the UTF-8 name because the second byte of a Shift-JIS character can equal a
    // backslash. Creating skips the search, so it cannot overwrite the Windows directory's copy of
    // a bare name.
    if (!isCreate && !path.exists && IsBareName(utf8Name)) {
        ResolvedPath found;
        if (FindInWindowsDirectory(utf8Name, found)) path = found;
    }
    // OF_CREATE wins when OF_EXIST is set too.
    OpenKind kind = isCreate ? OpenKind::kCreate : (style & OF_EXIST) != 0 ? OpenKind::kProbe : OpenKind::kOpen;
    HFILE file = HFILE_ERROR;
    int error = OpenDosFile(path, static_cast<int>(style & kAccessBits), style & kShareBits, kind, 0, file);
    if (error != 0) return Failed(report, error);
    FillPathName(report, path);
    SetDosResult(0);
    return file;
}

HFILE _lopen(LPCSTR path, int mode) { return OpenPlain(path, mode, OpenKind::kOpen, 0); }

HFILE _lcreat(LPCSTR path, int attribute) {
    return OpenPlain(path, static_cast<int>(OF_READWRITE), OpenKind::kCreate, attribute);
}
