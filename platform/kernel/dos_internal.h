// platform/kernel/dos_internal.h: what the file, DOS and profile services of
// KERNEL share among themselves.
#pragma once
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/win_types.h"

// A DOS path resolved onto Linux.
struct ResolvedPath {
    int drive = 0;            // 1 for A; 0 for a Linux path that no drive holds
    std::string linuxPath;    // existing parts as spelled on disk, the rest as given
    std::string lastName;     // the last part (UTF-8); empty for a root
    std::string dosPath;      // "C:\DIR\NAME" in Shift-JIS; empty when no drive holds it
    bool exists = false;      // the last part exists; info then holds its stat
    struct stat info {};
};

// 0 when every folder on the way exists; 15 for an unmapped drive, 3 for a
// missing folder or a text that is not Shift-JIS, 2 for an empty path.
int ResolveDosPath(const char* sjisPath, ResolvedPath& path);
int ResolveUtf8Path(const std::string& utf8Path, ResolvedPath& path);

// The name in folder that equals name, exactly or else without ASCII case,
// or else whose alias it is.
bool FindNameNoCase(const std::string& folder, const std::string& name, std::string& actual);

// Aliases. A Linux name that DOS cannot spell as it stands (more than 8.3
// bytes of Shift-JIS, a blank, a second dot, a character Shift-JIS lacks or
// DOS forbids) has a short name in its folder, as a long-name volume gives:
// its first letters made capitals, "~" and a number, and the first three
// letters of its extension ("three-cards.STA" is "THREE-~1.STA"). Numbers
// go to the long names in the folder's byte order, each the first that no
// other name there has, so a folder's listing gives each its alias.
// Names are UTF-8.
bool FitsDosName(const std::string& utf8Name);
struct DosAlias {
    std::string linuxName;
    std::string dosName;
};
std::vector<DosAlias> FolderAliases(const std::string& folder);
// The name DOS sees for a name in folder: itself when it fits, else its alias.
std::string DosNameInFolder(const std::string& folder, const std::string& utf8Name);
// The Linux name in folder whose alias is dosName, without regard to case.
bool FindAliasedName(const std::string& folder, const std::string& dosName, std::string& linuxName);

// Errors: the DOS number for an errno value, and the last-error store. A
// service ends with `return SetDosResult(error)`.
int DosErrorFromErrno(int error);
int SetDosResult(int error);
bool DosCommitsDurable();

// Opening a resolved path with OF_ access and sharing modes: an open, a
// create (emptying the file, read-only when attribute has bit 0), or a probe
// that opens and closes at once without testing sharing. Answers 0 and the
// handle (for a probe, the number it had) or a DOS error.
enum class OpenKind { kOpen, kCreate, kProbe };
int OpenDosFile(const ResolvedPath& path, int access, UINT share, OpenKind kind, int attribute, HFILE& file);

// True while this process holds the file open through a DOS handle.
bool IsFileOpen(dev_t device, ino_t inode);

// The Windows directory as a Linux path: QRV_WINDIR, else
// $XDG_CONFIG_HOME/quorvel, else ~/.config/quorvel. It may not exist yet.
std::string WindowsDirectoryLinux();

// The read-only attribute: a file nobody may write. Checked by the layer
// itself, so that it holds for a process that Linux would let write anyway.
inline bool IsReadOnlyMode(mode_t mode) { return !S_ISDIR(mode) && (mode & 0222) == 0; }

// DOS date and time words of a Linux time, local time, clamped to 1980-2107.
void DosDateTimeOf(time_t when, WORD& date, WORD& time);
