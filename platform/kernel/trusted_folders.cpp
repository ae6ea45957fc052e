// platform/kernel/trusted_folders.cpp: the folders from which a stack's own
// library may be loaded. The setting is read at each question, so that it
// holds for every stack the run opens.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/kernel/dos_path.h"
#include "platform/kernel/module.h"

namespace {

namespace fs = std::filesystem;

// The folder as the file system names it, empty when it is no folder.
fs::path CanonicalFolder(const fs::path& folder) {
    std::error_code error;
    fs::path canonical = fs::canonical(folder, error);
    if (error || !fs::is_directory(canonical, error) || error) return {};
    return canonical;
}

fs::path ProgramFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    return CanonicalFolder(fs::path(std::string(path, static_cast<size_t>(length))).parent_path());
}

bool IsLibraryFolderName(const std::string& name) {
    static constexpr char kName[] = "LIBRARY";
    if (name.size() != sizeof kName - 1) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
        if (c != kName[i]) return false;
    }
    return true;
}

}  // namespace

BOOL IsTrustedLibraryFolder(LPCSTR fileName) {
    if (fileName == nullptr) return FALSE;
    std::string linuxPath;
    if (!DosPathToLinux(fileName, linuxPath)) return FALSE;
    const fs::path folder = CanonicalFolder(fs::path(linuxPath).parent_path());
    if (folder.empty()) return FALSE;
    const char* setting = std::getenv("QRV_TRUSTED_FOLDERS");
    if (setting == nullptr || *setting == '\0') {
        const fs::path program = ProgramFolder();
        if (program.empty()) return FALSE;
        return folder == program || (folder.parent_path() == program && IsLibraryFolderName(folder.filename().string()));
    }
    const std::string list = setting;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos) end = list.size();
        const std::string entry = list.substr(start, end - start);
        start = end + 1;
        // Only absolute folders count: a relative one would follow the
        // current directory about.
        if (entry.empty() || entry[0] != '/') continue;
        if (CanonicalFolder(entry) == folder) return TRUE;
    }
    return FALSE;
}
