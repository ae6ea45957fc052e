// tests/core/files/file_fixture.h: file layer tests work in a fresh temporary
// folder mapped as drive Q: and selected as the current drive, with fresh
// heaps; the drive table and the folder go when the test ends.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tests/core/memory/memory_fixture.h"
#include "tests/core/bytes/text_fixture.h"

class TempDriveTest : public FreshMemory {
protected:
    static constexpr int kDriveQ = 17;

    void SetUp() override;
    void TearDown() override;

    // "Q:\" + relative, as a PascalString or a C path.
    TestPascal DosPath(const std::string& relative) const { return MakePascal("Q:\\" + relative); }
    std::string Dos(const std::string& relative) const { return "Q:\\" + relative; }
    // The Linux path of relative ("/" separated) inside the folder.
    std::string Linux(const std::string& relative) const { return folder_ + "/" + relative; }

    void WriteLinuxFile(const std::string& relative, const std::string& content) const;
    std::string ReadLinuxFile(const std::string& relative) const;
    void MakeLinuxFolder(const std::string& relative) const;
    bool LinuxExists(const std::string& relative) const;
    void MakeReadOnly(const std::string& relative) const;

private:
    std::string folder_;
    std::optional<std::string> savedDrives_;
};
