// platform/kernel/profile.cpp: where profile files are, and the Windows
// calls that read and write them.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos_internal.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/profile_internal.h"

namespace {

// Serves each profile call by working on a file's whole text. The public functions go through
// ReadString, ReadInt or WriteString, which check the arguments, turn the name into a Linux path
// with LocateProfile, get the text from ReadProfileText and leave the parsing to the functions of
// profile_internal.h. A write then passes the edited text to ReplaceProfileText. Both text
// functions first look at gIsInMemory under gMemoryMutex, which also guards gMemoryTexts, and go
// to disk when it is off.
constexpr const char* kWinIni = "WIN.INI";

struct ProfileFile {
    std::string linuxPath;
    // Set for a name without a path. ReplaceProfileText then makes the folder when the file is
    // missing; for a name with a path, a missing folder makes the write fail.
    bool isInWindowsDirectory = false;
};

// Where a profile named fileName (Shift-JIS; null for WIN.INI) is. False
// when the name is no DOS path.
bool LocateProfile(LPCSTR fileName, ProfileFile& file) {
    std::string utf8Name;
    if (!SjisToUtf8(fileName != nullptr ? fileName : kWinIni, utf8Name) || utf8Name.empty()) return false;
    // Searched in the UTF-8 form, because in Shift-JIS the second byte of a character can be 0x5C,
    // the code of the backslash.
    if (utf8Name.find_first_of("\\/:") != std::string::npos) {
        ResolvedPath path;
        if (ResolveUtf8Path(utf8Name, path) != 0 || path.lastName.empty()) return false;
        file.linuxPath = path.linuxPath;
        file.isInWindowsDirectory = false;
        return true;
    }
    std::string folder = WindowsDirectoryLinux();
    std::string actual;
    // With no match the caller's own spelling is kept, and a first write creates the file under
    // it.
    if (!FindNameNoCase(folder, utf8Name, actual)) actual = utf8Name;
    file.linuxPath = folder + "/" + actual;
    file.isInWindowsDirectory = true;
    return true;
}

// The texts of the profiles kept in memory (SetProfilesInMemory), by Linux
// path; only while gIsInMemory.
std::mutex gMemoryMutex;
bool gIsInMemory = false;
std::map<std::string, std::string> gMemoryTexts;

// The file's text on disk; "" for a file that cannot be read.
std::string ReadProfileFile(const ProfileFile& file) {
    std::ifstream stream(file.linuxPath, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    // A failed open marks stream as failed. An empty file marks text instead, since nothing was
    // inserted, and still gives "".
    return stream ? text.str() : std::string();
}

std::string ReadProfileText(const ProfileFile& file) {
    {
        std::lock_guard lock(gMemoryMutex);
        if (gIsInMemory) {
            // A file that could not be read is kept as "" too, and is not tried again until
            // SetProfilesInMemory clears the map. The lock stays held during the disk read, so two
            // threads cannot both load the file.
            auto [entry, isNew] = gMemoryTexts.try_emplace(file.linuxPath);
            if (isNew) entry->second = ReadProfileFile(file);
            return entry->second;
        }
    }
    return ReadProfileFile(file);
}

bool MakeFolders(const std::string& folder) {
    // Makes each parent before its child: "/a/b" gives "/a", then "/a/b". Starting at 1 skips the
    // root slash, and the step at folder.size() makes the last part, which no slash ends.
    for (size_t slash = 1; slash <= folder.size(); ++slash) {
        if (slash != folder.size() && folder[slash] != '/') continue;
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// One write may take just part of the text, so it goes on from done. A call broken off by a signal
// is repeated; a result of 0 counts as failure, or the loop might never end.
bool WriteAll(int descriptor, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t put = write(descriptor, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        done += static_cast<size_t>(put);
    }
    return true;
}

// Read without gMemoryMutex. Relaxed order is enough, as no other data depends on the flag.
std::atomic<bool> gIsDurable{true};

// Replaces the file whole: a temporary file beside it, then a rename.
bool ReplaceProfileText(const ProfileFile& file, const std::string& text) {
    {
        std::lock_guard lock(gMemoryMutex);
        if (gIsInMemory) {
            gMemoryTexts[file.linuxPath] = text;
            return true;
        }
    }
    std::string target = file.linuxPath;
    struct stat info {};
    bool exists = stat(target.c_str(), &info) == 0;
    // Must be asked for: rename needs write permission on the folder, not on the file it replaces.
    if (exists && IsReadOnlyMode(info.st_mode)) return false;
    if (exists) {
        // Through a link, the file it points to is replaced, not the link.
        if (char* real = realpath(target.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    } else if (file.isInWindowsDirectory && !MakeFolders(WindowsDirectoryLinux())) {
        return false;
    }
    std::string temporary = target + ".XXXXXX";
    // Fills in the X's inside temporary itself, so the later rename and unlink use the real name.
    int descriptor = mkstemp(temporary.data());
    if (descriptor < 0) return false;
    // mkstemp makes the file private to its owner, so the old file's permission bits are put back,
    // or 0644 for a new file. The fsync has to come before the rename.
    bool isWritten = WriteAll(descriptor, text) && fchmod(descriptor, exists ? (info.st_mode & 07777) : 0644) == 0 &&
                     (!gIsDurable.load(std::memory_order_relaxed) || fsync(descriptor) == 0);
    // close stands first so that it runs even after a failed write; its own failure counts as
    // well.
    isWritten = close(descriptor) == 0 && isWritten;
    if (!isWritten || rename(temporary.c_str(), target.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// Needs size of at least 1, which ReadString has checked. With size 4, "HELLO" becomes "HEL" and
// the answer is 3.
int CopyText(const std::string& text, LPSTR buffer, int size) {
    size_t count = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

int CopyList(const std::vector<std::string>& names, LPSTR buffer, int size) {
    if (size < 2) {
        buffer[0] = '\0';
        return 0;
    }
    std::string list;
    for (const std::string& name : names) {
        list += name;
        list += '\0';
    }
    // The names "a" and "bc" make 5 bytes with their zeros. Size 6 holds them and the ending zero,
    // answer 5; size 5 keeps "a", a zero and "b", then two zeros, answer 3.
    if (list.size() + 1 <= static_cast<size_t>(size)) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = '\0';
        // An empty list still ends with two zeros; the test for size < 2 above guarantees the
        // room.
        if (list.empty()) buffer[1] = '\0';
        return static_cast<int>(list.size());
    }
    std::memcpy(buffer, list.data(), static_cast<size_t>(size - 2));
    buffer[size - 2] = '\0';
    buffer[size - 1] = '\0';
    return size - 2;
}

std::string DefaultText(LPCSTR defaultText) {
    std::string text = defaultText != nullptr ? defaultText : "";
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

int ReadString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size, LPCSTR fileName,
               bool isWinIni) {
    if (buffer == nullptr || size <= 0) return 0;
    ProfileFile file;
    // A null name means WIN.INI just for the WIN.INI calls. Otherwise the text stays empty, so the
    // caller still gets its default or an empty list.
    bool isFound = (isWinIni || fileName != nullptr) && LocateProfile(fileName, file);
    std::string text = isFound ? ReadProfileText(file) : std::string();
    if (section == nullptr) return CopyList(ProfileSectionNames(text), buffer, size);
    if (key == nullptr) {
        std::vector<std::string> keys;
        // The result can be ignored: keys is left empty when the section is missing.
        ProfileKeyNames(text, section, keys);
        return CopyList(keys, buffer, size);
    }
    std::string value;
    // A key that is present with an empty value gives "", not the default; ReadInt differs here.
    if (!ProfileLookup(text, section, key, value)) value = DefaultText(defaultText);
    return CopyText(value, buffer, size);
}

UINT ReadInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName, bool isWinIni) {
    ProfileFile file;
    std::string value;
    // The order matters: the file is located after the null checks, and value is filled before it
    // is tested for being empty.
    if (section == nullptr || key == nullptr || (!isWinIni && fileName == nullptr) ||
        !LocateProfile(fileName, file) || !ProfileLookup(ReadProfileText(file), section, key, value) ||
        value.empty()) {
        return static_cast<UINT>(defaultValue);
    }
    size_t i = 0;
    bool isNegative = value[0] == '-';
    if (isNegative) ++i;
    int64_t number = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        // Capping at every digit keeps number * 10 far inside 64 bits, however long the value:
        // "4294967296" gives 4294967295.
        number = std::min<int64_t>(number * 10 + (value[i] - '0'), static_cast<int64_t>(UINT_MAX));
    }
    // A negative number wraps to its 32-bit pattern: "-5" gives 4294967291, which a caller can
    // cast back to int.
    return static_cast<UINT>(isNegative ? -number : number);
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// Whether the name, less its blanks at the end, ends in a lead byte: its
// section line would take the closing "]" as the character's second byte.
bool EndsInLeadByte(std::string_view name) {
    // Blanks are passed over because WriteString's section name is trimmed before "]" is added.
    size_t last = name.find_last_not_of(" \t");
    for (size_t i = 0; last != std::string_view::npos && i <= last; ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(name[i]))) {
            if (i == last) return true;
            ++i;
        }
    }
    return false;
}

// Texts that would make other lines than the one meant.
bool IsSafeEdit(LPCSTR section, LPCSTR key, LPCSTR value) {
    // Section must not be null here. FindSingleByte lets through a "]" that is the second byte of
    // a character, as the parser does.
    if (HasLineBreak(section) || FindSingleByte(section, ']') != std::string_view::npos || EndsInLeadByte(section)) {
        return false;
    }
    if (key != nullptr) {
        std::string_view name = key;
        // The parser trims a line before looking at its first character, so " ;x" would also be
        // read as a comment.
        size_t first = name.find_first_not_of(" \t");
        if (HasLineBreak(name) || name.find('=') != std::string_view::npos) return false;
        if (first != std::string_view::npos && (name[first] == '[' || name[first] == ';')) return false;
    }
    return value == nullptr || !HasLineBreak(value);
}

BOOL WriteString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName, bool isWinIni) {
    // Windows flushes its profile cache on this call; there is no cache here.
    if (section == nullptr) return key == nullptr && value == nullptr ? TRUE : FALSE;
    if (!isWinIni && fileName == nullptr) return FALSE;
    if (!IsSafeEdit(section, key, value)) return FALSE;
    ProfileFile file;
    if (!LocateProfile(fileName, file)) return FALSE;
    std::string edited;
    // False means the text already is as wanted, such as removing an absent key. That is a
    // success, and the file is not touched, even if it is read-only.
    if (!ProfileEdit(ReadProfileText(file), section, key, value, edited)) return TRUE;
    return ReplaceProfileText(file, edited) ? TRUE : FALSE;
}

}  // namespace

void SetProfileWritesDurable(bool isDurable) { gIsDurable.store(isDurable, std::memory_order_relaxed); }

void SetProfilesInMemory(bool isInMemory) {
    std::lock_guard lock(gMemoryMutex);
    gIsInMemory = isInMemory;
    // Edits made in memory are dropped here, not written to disk. Mode and texts change under one
    // lock, so no reader sees the new mode with old texts.
    gMemoryTexts.clear();
}

int GetProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size) {
    // The null name together with true makes LocateProfile fall back to kWinIni.
    return ReadString(section, key, defaultText, buffer, size, nullptr, true);
}

int GetPrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPSTR buffer, int size,
                            LPCSTR fileName) {
    return ReadString(section, key, defaultText, buffer, size, fileName, false);
}

UINT GetProfileInt(LPCSTR section, LPCSTR key, int defaultValue) {
    return ReadInt(section, key, defaultValue, nullptr, true);
}

UINT GetPrivateProfileInt(LPCSTR section, LPCSTR key, int defaultValue, LPCSTR fileName) {
    return ReadInt(section, key, defaultValue, fileName, false);
}

BOOL WriteProfileString(LPCSTR section, LPCSTR key, LPCSTR value) {
    return WriteString(section, key, value, nullptr, true);
}

BOOL WritePrivateProfileString(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR fileName) {
    // With false, a null fileName is refused instead of meaning WIN.INI.
    return WriteString(section, key, value, fileName, false);
}
