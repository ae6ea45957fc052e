// platform/kernel/dos_alias.cpp: short names for Linux names that DOS cannot
// spell, made the way a long-name volume makes them, so that every file
// stays reachable through an 8.3 path.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos_internal.h"

namespace {

constexpr size_t kBaseBytes = 8;
constexpr size_t kExtensionBytes = 3;

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsForbiddenAscii(unsigned char c) {
    static const std::string kForbidden = " \"*+,/:;<=>?[\\]|";
    return c < 0x20 || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string::npos;
}

size_t Utf8Length(const std::string& text, size_t at) {
    size_t length = 1;
    while (at + length < text.size() && (static_cast<unsigned char>(text[at + length]) & 0xC0) == 0x80) ++length;
    return length;
}

// One field of an alias: blanks and dots dropped, letters made capitals,
// what DOS cannot hold made "_", cut to at most maxBytes of Shift-JIS
// without splitting a character.
struct Field {
    std::string text;  // UTF-8
    size_t bytes = 0;  // its Shift-JIS length
};

Field AliasField(const std::string& utf8, size_t maxBytes) {
    Field field;
    for (size_t at = 0; at < utf8.size();) {
        const size_t length = Utf8Length(utf8, at);
        std::string character = utf8.substr(at, length);
        at += length;
        std::string sjis;
        if (length == 1) {
            if (character == " " || character == ".") continue;
            if (IsForbiddenAscii(static_cast<unsigned char>(character[0]))) character.assign(1, '_');
            character[0] = UpperAscii(character[0]);
            sjis = character;
        } else if (!Utf8ToSjis(character, sjis)) {
            sjis.assign(1, '_');
            character = sjis;
        }
        if (field.bytes + sjis.size() > maxBytes) break;
        field.text += character;
        field.bytes += sjis.size();
    }
    return field;
}

// Base and extension, the extension after the last dot that is not leading.
void SplitName(const std::string& name, std::string& base, std::string& extension) {
    const size_t start = name.find_first_not_of('.');
    const size_t dot = name.find_last_of('.');
    if (start == std::string::npos || dot == std::string::npos || dot < start) {
        base = start == std::string::npos ? "" : name.substr(start);
        extension.clear();
        return;
    }
    base = name.substr(start, dot - start);
    extension = name.substr(dot + 1);
}

std::string UpperCase(std::string text) {
    for (char& c : text) c = UpperAscii(c);
    return text;
}

bool EqualNoCase(const std::string& a, const std::string& b) { return UpperCase(a) == UpperCase(b); }

// The names of a folder in byte order, "." and ".." left out.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* directory = opendir(folder.c_str())) {
        while (dirent* entry = readdir(directory)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(std::move(name));
        }
        closedir(directory);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

bool FitsDosName(const std::string& utf8Name) {
    if (utf8Name == "." || utf8Name == "..") return true;
    std::string sjis;
    if (utf8Name.empty() || !Utf8ToSjis(utf8Name, sjis) || sjis[0] == '.') return false;
    size_t dot = std::string::npos;
    for (size_t at = 0; at < sjis.size(); ++at) {
        const auto byte = static_cast<unsigned char>(sjis[at]);
        if (IsDBCSLeadByte(byte)) {
            ++at;
        } else if (byte == '.') {
            if (dot != std::string::npos) return false;
            dot = at;
        } else if (IsForbiddenAscii(byte)) {
            return false;
        }
    }
    const size_t baseBytes = dot == std::string::npos ? sjis.size() : dot;
    const size_t extensionBytes = dot == std::string::npos ? 0 : sjis.size() - dot - 1;
    return baseBytes >= 1 && baseBytes <= kBaseBytes && extensionBytes <= kExtensionBytes &&
           (dot == std::string::npos || extensionBytes >= 1);
}

namespace {

std::vector<DosAlias> MakeAliases(const std::string& folder) {
    const std::vector<std::string> names = FolderNames(folder);
    std::unordered_set<std::string> taken;
    for (const std::string& name : names) {
        if (FitsDosName(name)) taken.insert(UpperCase(name));
    }
    // Where the search for a free number starts, for each alias stem, so
    // that a folder of many like names costs no more than a few.
    std::unordered_map<std::string, int> nextNumber;
    std::vector<DosAlias> aliases;
    for (const std::string& name : names) {
        if (FitsDosName(name)) continue;
        std::string base;
        std::string extension;
        SplitName(name, base, extension);
        const Field extensionField = AliasField(extension, kExtensionBytes);
        const std::string tail = extensionField.text.empty() ? "" : "." + extensionField.text;
        const std::string stem = AliasField(base, kBaseBytes).text + tail;
        int& number = nextNumber.try_emplace(stem, 1).first->second;
        for (;; ++number) {
            // Appended, not a literal plus a temporary: g++ -O3 warns falsely on that.
            std::string mark(1, '~');
            mark += std::to_string(number);
            Field baseField = AliasField(base, kBaseBytes - mark.size());
            if (baseField.text.empty()) baseField.text.assign(1, '_');
            const std::string alias = baseField.text + mark + tail;
            if (taken.insert(UpperCase(alias)).second) {
                aliases.push_back({name, alias});
                break;
            }
        }
    }
    return aliases;
}

// The aliases of the folders last asked about, while each folder stays as
// it was (a folder's time changes as names come and go).
struct CachedFolder {
    std::string folder;
    struct timespec changed {};
    ino_t inode = 0;
    std::vector<DosAlias> aliases;
};
constexpr size_t kCachedFolders = 8;
std::mutex gCacheMutex;
std::deque<CachedFolder> gCache;

}  // namespace

std::vector<DosAlias> FolderAliases(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) return {};
    std::lock_guard lock(gCacheMutex);
    for (const CachedFolder& cached : gCache) {
        if (cached.folder == folder && cached.inode == info.st_ino && cached.changed.tv_sec == info.st_mtim.tv_sec &&
            cached.changed.tv_nsec == info.st_mtim.tv_nsec) {
            return cached.aliases;
        }
    }
    CachedFolder made{folder, info.st_mtim, info.st_ino, MakeAliases(folder)};
    gCache.push_front(made);
    if (gCache.size() > kCachedFolders) gCache.pop_back();
    return made.aliases;
}

std::string DosNameInFolder(const std::string& folder, const std::string& utf8Name) {
    if (FitsDosName(utf8Name)) return utf8Name;
    for (const DosAlias& alias : FolderAliases(folder)) {
        if (alias.linuxName == utf8Name) return alias.dosName;
    }
    return utf8Name;
}

bool FindAliasedName(const std::string& folder, const std::string& dosName, std::string& linuxName) {
    if (dosName.find('~') == std::string::npos) return false;
    for (const DosAlias& alias : FolderAliases(folder)) {
        if (EqualNoCase(alias.dosName, dosName)) {
            linuxName = alias.linuxName;
            return true;
        }
    }
    return false;
}
