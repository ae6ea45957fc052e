// platform/backend/stack_argument.cpp: the stack argument as a drive path.
#include "platform/backend/stack_argument.h"

#include <filesystem>
#include <system_error>

#include "platform/backend/backend_internal.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/dos_path.h"

namespace backend {

namespace {

// Turns the stack named on the command line into a drive path, or into a message saying why it
// cannot. ConvertStackArgument sends a path that IsDrivePath recognises through a change of
// encoding only, and any other through the drive mapping as an absolute path. Each return fills
// just one of the two result fields.
bool IsDrivePath(const std::string& path) {
    return path.size() >= 2 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
           path[1] == ':';
}

}  // namespace

StackArgument ConvertStackArgument(const std::string& linuxPath) {
    StackArgument argument;
    // Appended, not a literal plus a temporary: g++ -O3 warns falsely on that.
    std::string quoted = "\"";
    quoted += EscapedForMessage(linuxPath);
    quoted += '"';
    std::error_code error;
    // Normalising works on the text alone: "/a/b/../c" becomes "/a/c" without looking at the disk,
    // so a symbolic link at b is not followed.
    const std::filesystem::path absolute = std::filesystem::absolute(linuxPath, error).lexically_normal();
    if (linuxPath.empty() || error) {
        argument.problem = "the stack " + quoted + " is not a path";
        return argument;
    }
    std::string dosPath;
    if (IsDrivePath(linuxPath)) {
        // Already the system's own spelling, only in UTF-8.
        if (!Utf8ToSjis(linuxPath, dosPath)) {
            argument.problem = "the stack " + quoted + " has a character that Shift-JIS cannot spell";
            return argument;
        }
    } else if (!LinuxPathToDos(absolute.string(), dosPath)) {
        argument.problem = "the stack " + quoted +
                           " lies on no drive of QRV_DRIVES, or has a character that Shift-JIS cannot spell";
        return argument;
    }
    // Checked after conversion because the limit counts Shift-JIS bytes, not characters: 255 bytes
    // pass, 256 do not.
    if (dosPath.size() > kLongestStackPath) {
        argument.problem = "the stack " + quoted + " has a drive path of " + std::to_string(dosPath.size()) +
                           " bytes; the player takes at most " + std::to_string(kLongestStackPath);
        return argument;
    }
    argument.dosPath = dosPath;
    return argument;
}

}  // namespace backend
