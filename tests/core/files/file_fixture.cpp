// tests/core/files/file_fixture.cpp
#include "tests/core/files/file_fixture.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/dos.h"

// The base class is set up first and torn down last, so its heaps are there for as long as the
// drive mapping is.
void TempDriveTest::SetUp() {
    FreshMemory::SetUp();
    char pattern[] = "/tmp/qrv_files_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    const char* drives = std::getenv("QRV_DRIVES");
    // Must be copied before setenv, which may invalidate the pointer.
    if (drives != nullptr) savedDrives_ = drives;
    setenv("QRV_DRIVES", ("C=/;Q=" + folder_).c_str(), 1);
    ASSERT_EQ(DosSelectDrive(kDriveQ), 0);
}

void TempDriveTest::TearDown() {
    if (savedDrives_) {
        setenv("QRV_DRIVES", savedDrives_->c_str(), 1);
    } else {
        unsetenv("QRV_DRIVES");
    }
    std::error_code ignored;
    // The error_code form does not throw, so a folder that cannot be removed does not break off
    // the rest of the teardown.
    std::filesystem::remove_all(folder_, ignored);
    FreshMemory::TearDown();
}

void TempDriveTest::WriteLinuxFile(const std::string& relative, const std::string& content) const {
    std::ofstream stream(Linux(relative), std::ios::binary);
    stream << content;
    // A failed assertion leaves only this helper; the calling test carries on.
    ASSERT_TRUE(stream.good()) << relative;
}

// A file that cannot be opened reads as an empty string, so pair this with LinuxExists where the
// difference matters.
std::string TempDriveTest::ReadLinuxFile(const std::string& relative) const {
    std::ifstream stream(Linux(relative), std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

void TempDriveTest::MakeLinuxFolder(const std::string& relative) const {
    std::filesystem::create_directories(Linux(relative));
}

bool TempDriveTest::LinuxExists(const std::string& relative) const {
    struct stat info {};
    // lstat does not follow links, so a dangling link still counts as existing.
    return lstat(Linux(relative).c_str(), &info) == 0;
}

void TempDriveTest::MakeReadOnly(const std::string& relative) const {
    ASSERT_EQ(chmod(Linux(relative).c_str(), 0444), 0) << relative;
}
