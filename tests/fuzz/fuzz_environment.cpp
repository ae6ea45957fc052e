// tests/fuzz/fuzz_environment.cpp: the set-up shared by the fuzz targets.
#include "tests/fuzz/fuzz_environment.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/memory/memory.h"

namespace {

std::string gFolder;

void RemoveFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

}  // namespace

// With the shared sanitizer runtime (a sanitizing clang build), the fuzzer's
// own runtime puts the C++ library ahead of it in the load order, which
// intercepts nothing and is safe.
extern "C" const char* __asan_default_options() { return "verify_asan_link_order=0"; }

// The font configuration library keeps caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

void StartFuzzEnvironment() {
    if (!gFolder.empty()) return;
    setenv("QRV_BACKEND", "headless", 1);
    setenv("QRV_CLOCK", "virtual", 1);
    unsetenv("QRV_INPUT");
    unsetenv("QRV_GLOBAL_LIMIT");
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern = std::string(temporary != nullptr && *temporary != '\0' ? temporary : "/tmp") +
                          "/qrv-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("qrv fuzz: cannot make a temporary folder");
        std::abort();
    }
    gFolder = pattern;
    std::atexit(RemoveFolder);
    setenv("QRV_WINDIR", gFolder.c_str(), 1);
    if (InitMemoryServices() != kNoError) {
        std::fprintf(stderr, "qrv fuzz: the memory services did not start\n");
        std::abort();
    }
}

const std::string& FuzzFolder() { return gFolder; }

std::string WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
    std::string path = gFolder + "/" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file) {
        std::fprintf(stderr, "qrv fuzz: cannot write %s\n", path.c_str());
        std::abort();
    }
    return path;
}

void FuzzFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken: %s\n", file, line, what);
    std::abort();
}
