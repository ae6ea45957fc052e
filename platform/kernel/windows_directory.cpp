// platform/kernel/windows_directory.cpp: where the Windows directory is.
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos_internal.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/profile.h"

namespace {

// Settles on one absolute Linux folder, from QRV_WINDIR or else below the user's configuration
// folder, and gives it out as a string or, converted for DOS callers, in a buffer. A variable that
// is unset and one that is empty count alike. The environment is read again at each call, so a
// changed setting takes effect at once.
std::string Setting(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder() {
    std::string home = Setting("HOME");
    if (!home.empty()) return home;
    if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) return user->pw_dir;
    return "/tmp";
}

}  // namespace

std::string WindowsDirectoryLinux() {
    std::string folder = Setting("QRV_WINDIR");
    if (folder.empty()) {
        std::string config = Setting("XDG_CONFIG_HOME");
        folder = (config.empty() ? HomeFolder() + "/.config" : config) + "/quorvel";
    }
    if (folder[0] != '/') {
        char* cwd = getcwd(nullptr, 0);
        folder = std::string(cwd != nullptr ? cwd : "") + "/" + folder;
        std::free(cwd);
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

UINT GetWindowsDirectory(LPSTR buffer, UINT size) {
    std::string linuxPath = WindowsDirectoryLinux();
    std::string name;
    if (!LinuxPathToDos(linuxPath, name) && !Utf8ToSjis(linuxPath, name)) name.clear();
    // A 10-byte name needs size 11 for its zero: with size 10 nothing is written and 11 is
    // answered, with size 11 the answer is 10.
    if (buffer == nullptr || size <= name.size()) return static_cast<UINT>(name.size() + 1);
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return static_cast<UINT>(name.size());
}
