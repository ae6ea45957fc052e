// tests/e2e/stack_media_test.cpp: the player on stacks whose medium refuses
// writing: a read-only file system, and a full disk. Both need a file
// system of their own, mounted for the test: without root, or where nothing
// can be mounted, they are skipped.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/e2e/player_fixture.h"

namespace {

constexpr int kShutdownStatus = 255;
// The demo's first card: its background field "Title", and its "Next" button.
constexpr char kClickTitle[] = "click 150 120";
constexpr char kClickNext[] = "click 327 297";

std::vector<char> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A small file system in a folder of its own, unmounted at the end: a
// tmpfs, or an ext2 of 1 KB blocks in a loop file, whose blocks are small
// enough that a stack file that grows at all needs a new one.
class SmallDisk {
public:
    SmallDisk(const std::string& type, const std::string& size) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qrv-disk-XXXXXX").string();
        if (geteuid() != 0 || mkdtemp(pattern.data()) == nullptr) return;
        folder_ = pattern;
        if (type == "tmpfs") {
            mounted_ = mount("tmpfs", folder_.c_str(), "tmpfs", 0, ("size=" + size).c_str()) == 0;
            return;
        }
        image_ = folder_ + ".img";
        const std::string make = "truncate -s " + size + " " + image_ + " && mkfs.ext2 -q -b 1024 -m 0 -N 16 " +
                                 image_ + " && mount -o loop " + image_ + " " + folder_ + " 2>/dev/null";
        mounted_ = std::system(make.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
        if (!folder_.empty()) rmdir(folder_.c_str());
        if (!image_.empty()) std::filesystem::remove(image_);
    }
    bool Mounted() const { return mounted_; }
    bool MakeReadOnly() {
        return mount("tmpfs", folder_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }
    // Takes every block left.
    void Fill() {
        std::ofstream filler(Path("FILLER"), std::ios::binary);
        const std::string block(1024, 'f');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    std::string Path(const std::string& name) const { return folder_ + "/" + name; }
    // The path as the player's drive C (the root) names it.
    std::string DosPath(const std::string& name) const {
        std::string path = "C:" + Path(name);
        for (char& c : path) c = c == '/' ? '\\' : c;
        return path;
    }

private:
    std::string folder_;
    std::string image_;
    bool mounted_ = false;
};

const std::string& DemoPath() {
    static const std::string path = std::string(QRV_BINARY_DIR) + "/stacks/Demo.sta";
    return path;
}

}  // namespace

// Read-only media open for reading: the stack is shown as from a disk that
// may be written, the user's typing goes nowhere, and the file stays.
TEST(StackMedia, AStackOnAReadOnlyFileSystemOpensForReadingAndStaysAsItWas) {
    SmallDisk disk("tmpfs", "1m");
    if (!disk.Mounted()) GTEST_SKIP() << "no file system of its own for the test (mounting needs root)";
    std::filesystem::copy_file(DemoPath(), disk.Path("DEMO.STA"));
    ASSERT_TRUE(disk.MakeReadOnly());
    const std::vector<char> before = Bytes(disk.Path("DEMO.STA"));

    PlayerRun reference = RunPlayer({"wait 300", "snapshot card.png", "quit"});
    ASSERT_EQ(reference.exitStatus, kShutdownStatus) << reference.errorOutput;
    PlayerRun run = RunPlayer({"wait 300", "snapshot card.png", kClickTitle, "type hello", kClickNext, "wait 300",
                               "quit"},
                              {disk.DosPath("DEMO.STA")});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_EQ(run.errorOutput.find("QRVPLAY"), std::string::npos) << run.errorOutput;
    backend::RgbImage shown = ReadSnapshot(run, "card.png");
    backend::RgbImage expected = ReadSnapshot(reference, "card.png");
    ASSERT_EQ(shown.width, expected.width);
    ASSERT_EQ(shown.height, expected.height);
    EXPECT_TRUE(shown.rgb == expected.rgb) << "the read-only stack shows as the demo does";
    EXPECT_TRUE(Bytes(disk.Path("DEMO.STA")) == before);
}

// A card saved on a full disk: the failure is told on the screen and on
// stderr, and the file keeps every byte of its last commit.
TEST(StackMedia, AFullDiskIsToldAndLeavesTheStackAsItsLastCommitLeftIt) {
    SmallDisk disk("ext2", "512k");
    if (!disk.Mounted()) GTEST_SKIP() << "no file system of its own for the test (mounting needs root)";
    std::filesystem::copy_file(DemoPath(), disk.Path("DEMO.STA"));
    disk.Fill();
    const std::vector<char> before = Bytes(disk.Path("DEMO.STA"));

    // The text typed into the first card's background field is saved at
    // the latest when the player quits.
    PlayerRun run = RunPlayer({"wait 300", kClickTitle, "type hello", kClickNext, "wait 300", "quit"},
                              {disk.DosPath("DEMO.STA")});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("QRVPLAY: "), std::string::npos) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("保存できません"), std::string::npos) << run.errorOutput;
    EXPECT_TRUE(Bytes(disk.Path("DEMO.STA")) == before) << "the file is as its last commit left it";
}
