// tools/rescomp/generated_source.cpp: writing the module's resources as C++.
// The layout of the directory is told in platform/kernel/resource_directory.h.
#include "tools/rescomp/generated_source.h"

#include <cstdio>

namespace {

// A C++ string literal; bytes other than letters, digits and a few safe
// characters become three-digit octal escapes, which never swallow the
// character after them.
std::string CxxLiteral(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == ' ' ||
            c == '.' || c == '-') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

std::string KeyFields(const ResourceKey& key)
{
    return key.isNamed ? "0, " + CxxLiteral(key.name) : std::to_string(key.id) + ", nullptr";
}

std::string KeyListing(const ResourceKey& key)
{
    if (!key.isNamed)
        return std::to_string(key.id);
    std::string out = "\"";
    for (unsigned char c : key.name) {
        if (c >= 0x21 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02x", c);
            out += escape;
        }
    }
    return out + "\"";
}

}  // namespace

std::string GenerateModuleSource(const std::vector<ModuleEntry>& entries, const std::string& moduleLabel)
{
    std::string out;
    out += "// Resources of " + moduleLabel + ", written by qrvrc from its sources under resources/.\n";
    out += "// Do not edit: change the sources instead.\n";
    out += "#include \"platform/kernel/resource_directory.h\"\n\n";
    out += "namespace {\n\n";
    char hex[8];
    for (size_t i = 0; i < entries.size(); ++i) {
        const Bytes& data = entries[i].data;
        if (data.empty())
            continue;
        out += "const unsigned char kData" + std::to_string(i) + "[" + std::to_string(data.size()) + "] = {";
        for (size_t j = 0; j < data.size(); ++j) {
            out += j % 16 == 0 ? "\n   " : "";
            std::snprintf(hex, sizeof hex, " 0x%02x,", data[j]);
            out += hex;
        }
        out += "\n};\n\n";
    }
    if (!entries.empty()) {
        out += "const QrvResourceEntry kEntries[] = {\n";
        for (size_t i = 0; i < entries.size(); ++i) {
            const ModuleEntry& entry = entries[i];
            std::string data = entry.data.empty() ? "nullptr" : "kData" + std::to_string(i);
            out += "    {" + KeyFields(entry.type) + ", " + KeyFields(entry.name) + ", " + data + ", " +
                   std::to_string(entry.data.size()) + "},\n";
        }
        out += "};\n\n";
    }
    out += "}  // namespace\n\n";
    // Every module defines this same name: a section of its own keeps the
    // address sanitizer from taking the copies for one variable defined twice.
    out += "__attribute__((section(\"qrv_resources\")))\n";
    out += "const QrvResourceDirectory qrvModuleResources = {kQrvResourceDirectoryVersion, " +
           std::to_string(entries.size()) + ", " + (entries.empty() ? "nullptr" : "kEntries") + "};\n";
    return out;
}

std::string ListModule(const std::vector<ModuleEntry>& entries)
{
    std::string out;
    char hex[4];
    for (const ModuleEntry& entry : entries) {
        out += KeyListing(entry.type) + " " + KeyListing(entry.name) + " " + std::to_string(entry.data.size()) + ":";
        for (uint8_t byte : entry.data) {
            std::snprintf(hex, sizeof hex, " %02x", byte);
            out += hex;
        }
        out += "\n";
    }
    return out;
}
