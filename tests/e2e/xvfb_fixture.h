// tests/e2e/xvfb_fixture.h: a program found on PATH, and an Xvfb display of
// a test's own for the player's window.
#pragma once
#include <sys/types.h>

#include <string>

// The full path of a program on PATH; empty when it is not there.
std::string FindOnPath(const std::string& name);

// An Xvfb server (1024x768x24) started from the path given, stopped with
// the object; Display() is empty when it did not start.
class XvfbServer {
public:
    explicit XvfbServer(const std::string& xvfb);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};
