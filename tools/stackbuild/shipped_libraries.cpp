// tools/stackbuild/shipped_libraries.cpp: the plug-in libraries a build
// loads unless told otherwise (those of the program's objects folder, in
// the order the player loads them), and which of them adds each card
// object class, so that a refusal can name the library to load.
#include <algorithm>
#include <filesystem>

#include "tools/stackbuild/stack_description.h"

namespace stackbuild {
namespace {

constexpr uint32_t Code(const char (&text)[5]) {
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) << 24 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 16 |
           static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 8 | static_cast<uint8_t>(text[3]);
}

struct ClassLibrary {
    uint32_t classCode;
    const char* library;
};

// FORMAT.md lists the same classes with their properties.
constexpr ClassLibrary kClassLibraries[] = {
    {Code("+BUT"), "QRVBTN_P.KBX"}, {Code("+TXT"), "QRVFLD_P.KBX"}, {Code("+RGr"), "QRVSHP_P.KBX"},
    {Code("+BiO"), "QRVBMP_P.KBX"}, {Code("GRPO"), "QRVGRP_P.KBX"}, {Code("PALT"), "QRVPAL_P.KBX"},
    {Code(">LST"), "QRVLST_P.KBX"}, {Code("DSHT"), "XQRDST_P.KBX"}, {0x00001269, "QRVCHRTP.KBX"},
    {Code("MOOV"), "QRVMOV_P.KBX"}, {Code("SOND"), "QRVSND_P.KBX"}, {Code("PATH"), "QRVPAT_P.KBX"},
    {Code("TMER"), "QRVTMR_P.KBX"},
};

}  // namespace

std::vector<std::string> ShippedLibraries() {
    std::vector<std::string> libraries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(QRV_OBJECTS_DIR, error)) {
        if (entry.path().extension() == ".KBX") libraries.push_back(entry.path().string());
    }
    std::sort(libraries.begin(), libraries.end());
    return libraries;
}

const char* LibraryOfClass(uint32_t classCode) {
    for (const ClassLibrary& entry : kClassLibraries) {
        if (entry.classCode == classCode) return entry.library;
    }
    return nullptr;
}

}  // namespace stackbuild
