// tests/platform/user/xvfb_scene_test.cpp: each scene of scenes_fixture.h
// run twice in children of the test: on the headless backend with an input
// script that snapshots the screen, and on the SDL backend in a window of an
// Xvfb server; the X screen (Xvfb's frame buffer file, in the XWD form) must
// equal the snapshot pixel for pixel. The children and Xvfb tell when they
// are ready through pipes, so nothing here waits on the clock.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/backend/png_image.h"
#include "platform/user/user_internal.h"
#include "tests/platform/user/scenes_fixture.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

int readyFd = -1;
int goFd = -1;

// In the SDL child: tell the parent the scene stands still, wait for its
// capture, then end the run.
void SignalAndWait() {
    if (readyFd < 0) {
        return;
    }
    char byte = 'r';
    if (write(readyFd, &byte, 1) == 1) {
        ssize_t got = read(goFd, &byte, 1);
        (void)got;
    }
    PostQuitMessage(0);
}

[[noreturn]] void RunSceneChild(Scene scene) {
    user::ResetUserState();
    GdiUseBackend(backend::TheBackend());
    ShowCursor(FALSE);
    RunScene(scene, SignalAndWait);
    _exit(0);
}

std::string FindOnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::string rest = path == nullptr ? "/usr/bin:/bin" : path;
    size_t start = 0;
    while (start <= rest.size()) {
        size_t end = rest.find(':', start);
        std::string folder = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = folder + "/" + program;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return "";
}

// Reads an XWD frame buffer of 24 or 32 bits a pixel into RGB.
bool ReadXwd(const std::string& path, backend::RgbImage& image, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() < 100) {
        error = "no XWD header in " + path;
        return false;
    }
    auto field = [&](int index) {
        const uint8_t* p = bytes.data() + index * 4;
        return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    };
    uint32_t headerSize = field(0);
    uint32_t width = field(4);
    uint32_t height = field(5);
    uint32_t byteOrder = field(7);  // 0: least significant byte first
    uint32_t bitsPerPixel = field(11);
    uint32_t bytesPerLine = field(12);
    uint32_t colorCount = field(19);
    if (field(1) != 7 || (bitsPerPixel != 32 && bitsPerPixel != 24) || width == 0 || height == 0 ||
        width > 8192 || height > 8192) {
        error = "an XWD form this test does not read in " + path;
        return false;
    }
    size_t pixels = static_cast<size_t>(headerSize) + static_cast<size_t>(colorCount) * 12;
    if (pixels > bytes.size() || (bytes.size() - pixels) / bytesPerLine < height) {
        error = "a short XWD file: " + path;
        return false;
    }
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    uint8_t* out = image.rgb.data();
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = bytes.data() + pixels + static_cast<size_t>(y) * bytesPerLine;
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * (bitsPerPixel / 8);
            uint32_t value = byteOrder == 0 ? (p[0] | p[1] << 8 | p[2] << 16) : (p[bitsPerPixel / 8 - 3] << 16 |
                                                                                 p[bitsPerPixel / 8 - 2] << 8 |
                                                                                 p[bitsPerPixel / 8 - 1]);
            *out++ = static_cast<uint8_t>(value >> 16);
            *out++ = static_cast<uint8_t>(value >> 8);
            *out++ = static_cast<uint8_t>(value);
        }
    }
    return true;
}

class SceneOnXvfb : public ::testing::TestWithParam<Scene> {};

TEST_P(SceneOnXvfb, ShowsTheHeadlessSnapshotPixelForPixel) {
    std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) {
        GTEST_SKIP() << "Xvfb is not installed (packages.txt names xvfb)";
    }
    Scene scene = GetParam();
    std::string folder = std::string(QRV_BINARY_DIR) + "/user_xvfb/" + SceneName(scene);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/fb");
    std::string snapshot = folder + "/headless.png";
    std::string script = folder + "/input.txt";
    std::ofstream(script) << "wait 1000\nsnapshot " << snapshot << "\nquit\n";

    // The headless run, on the virtual clock.
    pid_t headless = fork();
    ASSERT_GE(headless, 0);
    if (headless == 0) {
        setenv("QRV_BACKEND", "headless", 1);
        setenv("QRV_SCREEN", "640x480x24", 1);
        setenv("QRV_CLOCK", "virtual", 1);
        setenv("QRV_INPUT", script.c_str(), 1);
        RunSceneChild(scene);
    }
    int status = 0;
    ASSERT_EQ(waitpid(headless, &status, 0), headless);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    backend::RgbImage expected;
    std::string error;
    ASSERT_TRUE(backend::ReadPng(snapshot, expected, error)) << error;

    // Xvfb, which names its display on a pipe once it takes clients.
    int displayPipe[2];
    ASSERT_EQ(pipe(displayPipe), 0);
    pid_t server = fork();
    ASSERT_GE(server, 0);
    if (server == 0) {
        close(displayPipe[0]);
        std::string fd = std::to_string(displayPipe[1]);
        std::string fb = folder + "/fb";
        int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 2);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-fbdir", fb.c_str(),
              "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(displayPipe[1]);
    std::string display;
    char c;
    while (read(displayPipe[0], &c, 1) == 1 && c != '\n') {
        display += c;
    }
    close(displayPipe[0]);
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    // The SDL run in Xvfb, on the real clock; it waits for the capture.
    int ready[2];
    int go[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t shown = fork();
    ASSERT_GE(shown, 0);
    if (shown == 0) {
        close(ready[0]);
        close(go[1]);
        readyFd = ready[1];
        goFd = go[0];
        setenv("DISPLAY", (":" + display).c_str(), 1);
        setenv("QRV_BACKEND", "sdl", 1);
        setenv("QRV_SCREEN", "640x480x24", 1);
        unsetenv("QRV_CLOCK");
        unsetenv("QRV_INPUT");
        // The software renderer's presents are done when they return.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        RunSceneChild(scene);
    }
    close(ready[1]);
    close(go[0]);
    bool isReady = read(ready[0], &c, 1) == 1;
    backend::RgbImage captured;
    bool isRead = isReady && ReadXwd(folder + "/fb/Xvfb_screen0", captured, error);
    ssize_t sent = write(go[1], "g", 1);
    (void)sent;
    close(ready[0]);
    close(go[1]);
    waitpid(shown, &status, 0);
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    ASSERT_TRUE(isReady) << "the SDL run ended before its scene stood still";
    ASSERT_TRUE(isRead) << error;
    bool isSame = captured.width == expected.width && captured.height == expected.height && captured.rgb == expected.rgb;
    if (!isSame) {
        backend::WritePng(folder + "/xvfb.png", captured, error);
    }
    EXPECT_TRUE(isSame) << "compare " << snapshot << " with " << folder << "/xvfb.png";
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneOnXvfb,
                         ::testing::Values(Scene::FrameWithMenu, Scene::DialogWithLists, Scene::MessageBox),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(SceneName(info.param)); });

}  // namespace
}  // namespace user_test
