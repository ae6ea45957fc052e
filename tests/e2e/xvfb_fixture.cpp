// tests/e2e/xvfb_fixture.cpp: see xvfb_fixture.h.
#include "tests/e2e/xvfb_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

// Finds an executable on PATH and runs a private X server for a test's lifetime. The constructor
// forks the server and blocks until it has written its display number and a newline to a pipe; the
// destructor ends and reaps that child.
std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

XvfbServer::XvfbServer(const std::string& xvfb) {
    int displayPipe[2];
    if (pipe(displayPipe) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        close(displayPipe[0]);
        const std::string fd = std::to_string(displayPipe[1]);
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 2);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
              "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's write end closed, a child that exits early ends the read loop at end of
    // file; otherwise the read would wait forever.
    close(displayPipe[1]);
    char c;
    while (pid_ > 0 && read(displayPipe[0], &c, 1) == 1 && c != '\n') display_ += c;
    close(displayPipe[0]);
}

XvfbServer::~XvfbServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}
