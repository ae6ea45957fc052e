// tests/platform/kernel/kernel_fixture.cpp
#include "tests/platform/kernel/kernel_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/kernel/dos.h"

// Gives a test its own folder under /tmp, points the environment at it and undoes both at the end.
// Variables are saved before they are changed, so saved_ records former values in the order of the
// changes. The file helpers build their paths from folder_ and therefore need SetUp to have run.
void KernelFolderTest::SetUp() {
    char pattern[] = "/tmp/qrv_kernel_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    SetEnvironment("QRV_DRIVES", "C=/;Q=" + folder_);
    SetEnvironment("QRV_WINDIR", folder_ + "/windows");
    Save("QRV_GLOBAL_LIMIT");
    unsetenv("QRV_GLOBAL_LIMIT");
    // This must follow the setting of QRV_DRIVES, which maps Q: to the new folder.
    ASSERT_EQ(DosSelectDrive(kDriveQ), 0);
}

void KernelFolderTest::TearDown() {
    // Going backwards matters when a variable was saved twice, as QRV_WINDIR can be: the oldest
    // value is restored last and wins.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->value) {
            setenv(it->name.c_str(), it->value->c_str(), 1);
        } else {
            unsetenv(it->name.c_str());
        }
    }
    saved_.clear();
    // With an error code remove_all reports a failure here instead of throwing, so a failed
    // cleanup doesn't fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void KernelFolderTest::Save(const char* name) {
    const char* value = std::getenv(name);
    saved_.push_back({name, value != nullptr ? std::optional<std::string>(value) : std::nullopt});
}

void KernelFolderTest::SetEnvironment(const char* name, const std::string& value) {
    Save(name);
    setenv(name, value.c_str(), 1);
}

void KernelFolderTest::WriteLinuxFile(const std::string& relative, const std::string& content) const {
    std::ofstream stream(Linux(relative), std::ios::binary);
    stream << content;
    ASSERT_TRUE(stream.good()) << relative;
}

std::string KernelFolderTest::ReadLinuxFile(const std::string& relative) const {
    std::ifstream stream(Linux(relative), std::ios::binary);
    std::ostringstream text;
    // A missing file reads as an empty text.
    text << stream.rdbuf();
    return text.str();
}

void KernelFolderTest::MakeLinuxFolder(const std::string& relative) const {
    std::filesystem::create_directories(Linux(relative));
}

bool KernelFolderTest::LinuxExists(const std::string& relative) const {
    struct stat info {};
    // lstat doesn't follow links, so a dangling link counts as existing.
    return lstat(Linux(relative).c_str(), &info) == 0;
}
