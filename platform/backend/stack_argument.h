// platform/backend/stack_argument.h: the stack named on the Linux command
// line, handed to the player as the system's own path. The player splits its
// command line at blanks, so the start-up code keeps the stack's path apart
// and whole.
#pragma once
#include <string>

namespace backend {

// The exit status of a run whose stack argument cannot be handed on.
constexpr int kExitBadStackArgument = 4;

// The longest path the player's records hold.
constexpr size_t kLongestStackPath = 255;

struct StackArgument {
    std::string dosPath;  // "C:\DIR\NAME.STA" in Shift-JIS; empty on a problem
    std::string problem;  // one line saying why, empty when dosPath is good
};

// A Linux path (UTF-8, relative to the working directory or absolute) as
// the drive path that names the same file; a drive path ("C:\\X.STA") only
// changes its spelling to Shift-JIS.
StackArgument ConvertStackArgument(const std::string& linuxPath);

}  // namespace backend
