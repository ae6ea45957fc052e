// tests/fuzz/dos_path_fuzz.cpp: DOS paths resolved over a small tree of
// folders. Drive C is the tree's folder c, drive D its folder d; the input is
// a DOS path (cut at its first zero). A path that does not start with "/"
// resolves inside its drive's folder, ".." never climbing above it; a Linux
// path it answers spells back as a DOS path that resolves to it again.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/dos_path.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

std::string gDriveC;
std::string gDriveD;

void MakeFile(const std::string& path) { std::ofstream(path) << "x"; }

bool IsInside(const std::string& path, const std::string& root) {
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                            path[root.size()] == '/');
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    gDriveC = FuzzFolder() + "/c";
    gDriveD = FuzzFolder() + "/d";
    // Names that differ only in case, a Japanese folder (UTF-8 on disk) and a
    // file where a folder might be looked for.
    std::filesystem::create_directories(gDriveC + "/DOCS/Sub");
    std::filesystem::create_directories(gDriveC + "/docs2");
    std::filesystem::create_directories(gDriveC + "/\xE8\xA1\xA8\xE7\xA4\xBA");
    std::filesystem::create_directories(gDriveD + "/CD");
    MakeFile(gDriveC + "/DOCS/Read.me");
    MakeFile(gDriveC + "/DOCS/read.ME");
    MakeFile(gDriveC + "/\xE8\xA1\xA8\xE7\xA4\xBA/\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB.TXT");
    MakeFile(gDriveD + "/CD/TRACK");
    const std::string drives = "C=" + gDriveC + ";d=" + gDriveD;
    setenv("QRV_DRIVES", drives.c_str(), 1);
    std::string linuxPath;
    FuzzCheck(DosPathToLinux("C:\\DOCS\\READ.ME", linuxPath) && linuxPath == gDriveC + "/DOCS/Read.me");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string dosPath(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));
    std::string linuxPath = "stale";
    if (!DosPathToLinux(dosPath.c_str(), linuxPath)) return 0;
    FuzzCheck(!linuxPath.empty() && linuxPath[0] == '/');
    if (dosPath[0] != '/') {
        const bool isOnD = dosPath.size() >= 2 && dosPath[1] == ':' && (dosPath[0] == 'd' || dosPath[0] == 'D');
        FuzzCheck(IsInside(linuxPath, isOnD ? gDriveD : gDriveC));
    }
    std::string spelled;
    if (!LinuxPathToDos(linuxPath, spelled)) {
        // A path of plain characters inside a drive always has one.
        const bool isPlain = std::all_of(linuxPath.begin(), linuxPath.end(),
                                         [](char c) { return c >= ' ' && c <= '~' && c != '\\'; });
        FuzzCheck(!isPlain || (!IsInside(linuxPath, gDriveC) && !IsInside(linuxPath, gDriveD)));
        return 0;
    }
    std::string again;
    FuzzCheck(DosPathToLinux(spelled.c_str(), again) && again == linuxPath);
    return 0;
}
