// platform/kernel/dos_find.cpp: directory search with DOS wildcards. The
// whole listing is taken at DosFindFirst, so DosFindNext sees the folder as
// it was then, in name order.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/kernel/codepage.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/dos_internal.h"

// Answers DOS wildcard searches from a list made in advance. DosFindFirst splits the pattern into
// folder and name, gathers matching names and aliases, turns them into entries with MakeEntry and
// stores them here; TakeNext then hands out one entry a call for both public functions. The list
// is owned through the shared pointer in the caller's DosFindData, so it lives as long as some
// copy of that does, and no call is needed to end a search. Copies share the position in next, so
// advancing one advances them all.
struct DosSearch {
    std::vector<DosFindData> entries;  // without their search pointers
    size_t next = 0;
};

namespace {

// Bytes of 0x80 and above pass unchanged, so the parts of a multi-byte UTF-8 character are never
// altered.
char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The characters of a UTF-8 text, so that "?" takes one character, not one byte.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> characters;
    for (size_t i = 0; i < text.size();) {
        // Bytes of the form 10xxxxxx continue a character, so a three-byte kana becomes one
        // element and a single "?" can match it.
        size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
        std::string character = text.substr(i, length);
        if (length == 1) character[0] = UpperAscii(character[0]);
        characters.push_back(character);
        i += length;
    }
    return characters;
}

// One field (name or extension): "*" takes any run, "?" one character or,
// in the trailing run of "?", none.
bool MatchField(const std::vector<std::string>& pattern, size_t p, const std::vector<std::string>& name, size_t n) {
    // The pattern from p on must use up the name from n on exactly; a pattern that ends early is
    // no match.
    if (p == pattern.size()) return n == name.size();
    if (pattern[p] == "*") {
        // Tries each length for the run, from none up to the whole rest, so "A*C" finds "ABCC"
        // after the shorter run has failed.
        for (size_t skip = n; skip <= name.size(); ++skip) {
            if (MatchField(pattern, p + 1, name, skip)) return true;
        }
        return false;
    }
    if (pattern[p] == "?") {
        if (n == name.size()) {
            return std::all_of(pattern.begin() + static_cast<std::ptrdiff_t>(p), pattern.end(),
                               [](const std::string& c) { return c == "?"; });
        }
        return MatchField(pattern, p + 1, name, n + 1);
    }
    return n < name.size() && pattern[p] == name[n] && MatchField(pattern, p + 1, name, n + 1);
}

void SplitAtLastDot(const std::string& text, std::string& base, std::string& extension) {
    // A name without a dot and one ending in a dot both get an empty extension, so "*." finds just
    // the names without one.
    size_t dot = text.find_last_of('.');
    if (dot == std::string::npos) {
        base = text;
        extension.clear();
    } else {
        base = text.substr(0, dot);
        extension = text.substr(dot + 1);
    }
}

bool MatchesPattern(const std::string& pattern, const std::string& name) {
    // "*" needs this shortcut: split at the dot it has an empty extension and would miss "A.TXT".
    if (pattern == "*" || pattern == "*.*") return true;
    std::string patternBase, patternExtension, nameBase, nameExtension;
    SplitAtLastDot(pattern, patternBase, patternExtension);
    SplitAtLastDot(name, nameBase, nameExtension);
    return MatchField(Characters(patternBase), 0, Characters(nameBase), 0) &&
           MatchField(Characters(patternExtension), 0, Characters(nameExtension), 0);
}

bool IsWanted(BYTE attribute, WORD filter) {
    constexpr WORD kOnlyOnRequest = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
    // Anything left after the filter is taken out bars the entry: a hidden folder needs both bits
    // asked for. Archive and read-only are not in the mask and never hide a file.
    return (attribute & kOnlyOnRequest & ~filter) == 0;
}

// utf8Name is the name on disk, dosName the one DOS sees (an alias for a long name).
bool MakeEntry(const std::string& folder, const std::string& utf8Name, const std::string& dosName, WORD filter,
               DosFindData& entry) {
    struct stat info {};
    // stat follows links, so a link is listed as what it points to, and one that points nowhere is
    // left out.
    if (stat((folder == "/" ? "/" + utf8Name : folder + "/" + utf8Name).c_str(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return false;
    BYTE attribute = 0;
    if (S_ISDIR(info.st_mode)) {
        attribute |= FILE_ATTRIBUTE_DIRECTORY;
    } else {
        attribute |= FILE_ATTRIBUTE_ARCHIVE;
        if (IsReadOnlyMode(info.st_mode)) attribute |= FILE_ATTRIBUTE_READONLY;
    }
    if (utf8Name.size() > 1 && utf8Name[0] == '.' && utf8Name != "..") attribute |= FILE_ATTRIBUTE_HIDDEN;
    if (!IsWanted(attribute, filter) || !Utf8ToSjis(dosName, entry.name)) return false;
    entry.attribute = attribute;
    // The size field has 32 bits; a larger file reports the highest value instead of a wrapped
    // one.
    entry.size = info.st_size > 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<DWORD>(info.st_size);
    DosDateTimeOf(info.st_mtime, entry.writeDate, entry.writeTime);
    return true;
}

int TakeNext(DosFindData& found) {
    DosSearch* search = found.search.get();
    if (search == nullptr || search->next >= search->entries.size()) return SetDosResult(ERROR_NO_MORE_FILES);
    // Stored entries carry no search pointer, so the assignment below clears found.search. Without
    // this second owner the list could be freed while one of its entries is being copied.
    std::shared_ptr<DosSearch> keep = found.search;
    found = search->entries[search->next++];
    found.search = keep;
    return SetDosResult(0);
}

}  // namespace

int DosFindFirst(const char* pattern, WORD attributes, DosFindData& found) {
    found = DosFindData{};
    std::string utf8;
    if (pattern == nullptr || !SjisToUtf8(pattern, utf8)) return SetDosResult(ERROR_PATH_NOT_FOUND);
    size_t cut = utf8.find_last_of("\\/");
    // "C:*.TXT" has no separator, so it is cut after the colon; the folder "C:" then becomes
    // "C:.", the current directory of that drive.
    if (cut == std::string::npos && utf8.size() >= 2 && utf8[1] == ':') cut = 1;
    std::string folderPart = cut == std::string::npos ? "." : utf8.substr(0, cut + 1);
    std::string namePattern = cut == std::string::npos ? utf8 : utf8.substr(cut + 1);
    if (folderPart.size() >= 2 && folderPart.back() == ':') folderPart += '.';
    if (namePattern.empty()) return SetDosResult(ERROR_NO_MORE_FILES);

    ResolvedPath folder;
    if (int error = ResolveUtf8Path(folderPart, folder); error != 0) return SetDosResult(error);
    if (!folder.exists || !S_ISDIR(folder.info.st_mode)) return SetDosResult(ERROR_PATH_NOT_FOUND);

    // Each name as DOS sees it, a long one by its alias; the pattern is
    // matched against that.
    std::vector<std::pair<std::string, std::string>> names;
    DIR* directory = opendir(folder.linuxPath.c_str());
    if (directory == nullptr) return SetDosResult(ERROR_PATH_NOT_FOUND);
    while (dirent* item = readdir(directory)) {
        std::string name = item->d_name;
        // Names that do not fit are picked up from FolderAliases below, so no name is listed
        // twice; the dot entries are added last.
        if (name == "." || name == ".." || !FitsDosName(name)) continue;
        if (MatchesPattern(namePattern, name)) names.emplace_back(name, name);
    }
    closedir(directory);
    for (const DosAlias& alias : FolderAliases(folder.linuxPath)) {
        if (MatchesPattern(namePattern, alias.dosName)) names.emplace_back(alias.linuxName, alias.dosName);
    }
    // Pairs sort by the Linux name first, so a long name takes the place of its real spelling, not
    // of its alias.
    std::sort(names.begin(), names.end());
    // DOS lists "." and ".." first in every folder but a root.
    bool isRoot = folder.lastName.empty();
    if (!isRoot && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (namePattern == "*.*" || namePattern == "*")) {
        // This comes after the sort, which would otherwise put names such as "!A" ahead of the
        // dots.
        names.insert(names.begin(), {{".", "."}, {"..", ".."}});
    }

    auto search = std::make_shared<DosSearch>();
    for (const auto& [linuxName, dosName] : names) {
        DosFindData entry;
        if (MakeEntry(folder.linuxPath, linuxName, dosName, attributes, entry)) search->entries.push_back(std::move(entry));
    }
    found.search = search;
    // With an empty list this answers ERROR_NO_MORE_FILES, so a search without matches needs no
    // case of its own.
    return TakeNext(found);
}

int DosFindNext(DosFindData& found) { return TakeNext(found); }
