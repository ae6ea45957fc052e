// platform/launch/program_start.cpp: starting a Linux program with
// posix_spawn. The child gets the player's environment and standard files
// but none of its other descriptors, and a process group of its own so that
// a terminal's interrupt meant for the player leaves it alone. A thread of
// its own reaps it when it ends.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "platform/launch/launch.h"

// Finds a program's file, spawns it and leaves the child to a detached thread that waits for its
// end. A bare name goes through the PATH search, while a name with a slash is checked first so
// that a bad path is answered in WinExec's codes before anything is spawned. Errors of the spawn
// itself are turned into the same codes.
extern char** environ;

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat facts {};
    return stat(path.c_str(), &facts) == 0 && S_ISREG(facts.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The program's file along PATH; empty when none is there.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        // An empty entry stands for the current directory: ":/bin" tries "./name" and then
        // "/bin/name". The loop's <= lets an empty entry after a final colon have its turn too.
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

// Why a program path cannot be started, as WinExec answers it; 0 when it can.
UINT CheckProgramFile(const std::string& path) {
    struct stat facts {};
    if (stat(path.c_str(), &facts) != 0) {
        if (errno == ENOTDIR) {
            return kExecPathNotFound;
        }
        if (errno != ENOENT) {
            return kExecAccessDenied;
        }
        // The caller passes only paths that hold a slash, so rfind succeeds. For "/opt/x/prog" the
        // answer is 2 when /opt/x is a folder and 3 when it is not; a slash at 0 means the root,
        // where substr would give an empty name.
        const size_t slash = path.rfind('/');
        const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
        struct stat folderFacts {};
        return stat(folder.c_str(), &folderFacts) == 0 && S_ISDIR(folderFacts.st_mode) ? kExecFileNotFound
                                                                                       : kExecPathNotFound;
    }
    if (!S_ISREG(facts.st_mode) || access(path.c_str(), X_OK) != 0) {
        return kExecAccessDenied;
    }
    return 0;
}

UINT AnswerForSpawnError(int error) {
    switch (error) {
        case ENOENT: return kExecFileNotFound;
        case ENOTDIR: return kExecPathNotFound;
        case EACCES:
        case EPERM: return kExecAccessDenied;
        case ENOEXEC:
        case ELIBBAD: return kExecNotAProgram;
        // Any other error is reported as 0, the out-of-memory answer.
        default: return kExecOutOfMemory;
    }
}

}  // namespace

UINT StartLinuxProgram(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty()) {
        return kExecFileNotFound;
    }
    std::string path = program;
    if (program.find('/') == std::string::npos) {
        path = FindOnPath(program);
        if (path.empty()) {
            return kExecFileNotFound;
        }
    } else if (const UINT refusal = CheckProgramFile(path)) {
        return refusal;
    }
    // The array points into name and copies, so both must stay alive and unchanged until
    // posix_spawn returns. The first word is the program as the caller spelled it, not the file
    // found on PATH.
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(name.data());
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    // Blocked and ignored signals would otherwise pass on to the new program, so it starts with an
    // empty mask and default handling.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setpgroup(&attributes, 0);
    // Each attribute set above takes effect only when its flag is named here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t child = 0;
    const int error = posix_spawn(&child, path.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        return AnswerForSpawnError(error);
    }
    // Without a wait the ended child would remain as a zombie. The process id is captured by value
    // because this function returns before the thread is done.
    std::thread([child] {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return kExecStarted;
}
