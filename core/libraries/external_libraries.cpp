// core/libraries/external_libraries.cpp: external-command libraries: every "*.XCM" of
// the objects folder loaded and opened as a resource file, so that its
// commands and functions are found by name along the resource chain.
#include <cstdio>

#include "core/bytes/pascal_string.h"
#include "core/libraries/plugins.h"
#include "core/resources/resources.h"

namespace {

constexpr char kExternalPattern[] = "*.XCM";

}  // namespace

void LoadExternalLibrary(const char* path, intptr_t) {
    HINSTANCE module = nullptr;
    if (LoadAndRecordLibrary(path, &module) != kNoError) {
        std::fprintf(stderr, "QRVPLAY: the external-command library %s cannot be loaded and is skipped\n", path);
        return;
    }
    PascalString pascalPath;
    CToPascal(path, pascalPath);
    OpenResourceLibrary(pascalPath, ".XCM");
}

void LoadExternalLibraries() { ScanObjectsFolder(kExternalPattern, LoadExternalLibrary, 0); }
