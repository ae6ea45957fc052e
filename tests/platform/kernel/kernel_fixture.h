// tests/platform/kernel/kernel_fixture.h: every KERNEL test works in a fresh
// temporary folder mapped as drive Q: and selected, with the Windows
// directory inside it; the environment is restored afterwards.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

class KernelFolderTest : public ::testing::Test {
protected:
    static constexpr int kDriveQ = 17;

    void SetUp() override;
    void TearDown() override;

    // "Q:\" + relative (backslashes given by the caller).
    std::string Dos(const std::string& relative) const { return "Q:\\" + relative; }
    // The Linux path of relative ("/" separated) inside the folder.
    std::string Linux(const std::string& relative) const { return folder_ + "/" + relative; }
    const std::string& Folder() const { return folder_; }

    void WriteLinuxFile(const std::string& relative, const std::string& content) const;
    std::string ReadLinuxFile(const std::string& relative) const;
    void MakeLinuxFolder(const std::string& relative) const;
    bool LinuxExists(const std::string& relative) const;
    void SetEnvironment(const char* name, const std::string& value);

private:
    struct SavedVariable {
        std::string name;
        std::optional<std::string> value;
    };
    void Save(const char* name);

    std::string folder_;
    std::vector<SavedVariable> saved_;
};
