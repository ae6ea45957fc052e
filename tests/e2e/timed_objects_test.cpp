// tests/e2e/timed_objects_test.cpp: time-based objects driven by the
// script's play command in the real player, headless on the virtual clock:
// a sound object sounds its samples into the captured output and tells the
// card's script it started and stopped (the script writes what it heard as
// its card's name in a copy of the stack).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "plugins/timed/qrvsnd_p/sound_stored_data.h"
#include "tests/e2e/player_fixture.h"

namespace {

constexpr int kShutdownStatus = 255;
// The 400 x 300 card window is centred; its card starts here on the screen.
constexpr int kCardLeft = 124;
constexpr int kCardTop = 151;

std::string Hex(const uint8_t* bytes, size_t count) {
    std::string text = "hex:";
    char pair[3];
    for (size_t i = 0; i < count; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

void Put16(std::string& out, uint16_t value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>(value >> 8);
}
void Put32(std::string& out, uint32_t value) {
    Put16(out, static_cast<uint16_t>(value));
    Put16(out, static_cast<uint16_t>(value >> 16));
}

// A 16-bit mono RIFF WAVE of a sine.
void WriteToneWave(const std::filesystem::path& file, int rate, int frames, double hertz, int16_t amplitude) {
    std::string data;
    for (int k = 0; k < frames; ++k) {
        const double phase = 2 * M_PI * hertz * k / rate;
        Put16(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(amplitude * std::sin(phase)))));
    }
    std::string wave = "RIFF";
    Put32(wave, static_cast<uint32_t>(36 + data.size()));
    wave += "WAVEfmt ";
    Put32(wave, 16);
    Put16(wave, 1);
    Put16(wave, 1);
    Put32(wave, static_cast<uint32_t>(rate));
    Put32(wave, static_cast<uint32_t>(rate * 2));
    Put16(wave, 2);
    Put16(wave, 16);
    wave += "data";
    Put32(wave, static_cast<uint32_t>(data.size()));
    std::ofstream(file, std::ios::binary) << wave << data;
}

// The left channel of a 16-bit stereo WAVE file as the headless capture
// writes it: a 44-byte header, then the frames.
std::vector<int16_t> ReadCaptureLeft(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> left;
    for (size_t i = 44; i + 3 < bytes.size(); i += 4) {
        left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    }
    return left;
}

// The text `qrvstack list` gives for a stack file.
std::string ListStack(const std::string& stack) {
    const std::string command = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack list " + stack;
    std::string text;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
        pclose(pipe);
    }
    return text;
}

bool BuildStack(const std::filesystem::path& folder, const std::string& description, const std::string& stack,
                const std::vector<std::string>& plugins) {
    std::ofstream(folder / "stack.txt") << description;
    std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack";
    for (const std::string& plugin : plugins) build += " --plugin " + std::string(QRV_BINARY_DIR) + "/bin/objects/" + plugin;
    build += " build " + (folder / "stack.txt").string() + " " + stack;
    return std::system(build.c_str()) == 0;
}

class TimedObjects : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(testing::TempDir()) / ("qrv-timed-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    std::filesystem::path folder_;
};

const std::string kClick = "click " + std::to_string(kCardLeft + 390) + " " + std::to_string(kCardTop + 290);

}  // namespace

// Half a second of a 441 Hz sine at 22050 Hz: the capture (44100 Hz) holds
// it, and "playstarted" then "playstopped" reach the card's script.
TEST_F(TimedObjects, ASoundPlayedByTheScriptSoundsAndTellsTheScript) {
    WriteToneWave(folder_ / "tone.wav", 22050, 11025, 441, 8000);
    // The object keeps its file's path and loads the file when read; its
    // range is the whole sound and its buffers half a second, as a new
    // object's are once given the file.
    qrvsnd::SoundSettings settings;
    const std::string tone = (folder_ / "tone.wav").string();
    ASSERT_LT(tone.size(), sizeof settings.soundFilePath);
    tone.copy(settings.soundFilePath, tone.size());
    settings.playDuration = 11025;
    settings.bufferSize = 500;
    std::vector<uint8_t> info(qrvsnd::SoundObjectDataLength(0, 0));
    qrvsnd::WriteSoundObjectData(settings, info.data());
    const std::string stack = (folder_ / "SOUND.STA").string();
    ASSERT_TRUE(BuildStack(folder_,
                           "stack\n"
                           "background 1001\n"
                           "  set width 400\n"
                           "  set height 300\n"
                           "card 2001 background 1001\n"
                           "  script <<END\n"
                           "on mouseup\n"
                           "  play sound 1\n"
                           "end mouseup\n"
                           "on playstarted\n"
                           "  heard \"playstarted\"\n"
                           "end playstarted\n"
                           "on playstopped\n"
                           "  heard \"playstopped\"\n"
                           "end playstopped\n"
                           "on heard what\n"
                           "  global gHeard\n"
                           "  put what & \",\" after gHeard\n"
                           "  set the name of this card to gHeard\n"
                           "  if what is \"playstopped\" then save a copy as \"HEARD.STA\"\n"
                           "end heard\n"
                           "END\n"
                           "  object SOND 1\n"
                           "    rect 10 10 40 40\n"
                           "    info " +
                               Hex(info.data(), info.size()) +
                               "\n"
                               "  end\n",
                           stack, {}));

    PlayerRun run = RunPlayer({"wait 500", kClick, "wait 1500", "quit"}, {stack}, {"QRV_AUDIO_OUT=capture.wav"});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;

    const std::string heard = ListStack(run.folder + "/HEARD.STA");
    EXPECT_NE(heard.find("name \"playstarted,playstopped,\""), std::string::npos) << heard;

    const std::vector<int16_t> left = ReadCaptureLeft(run.folder + "/capture.wav");
    size_t first = left.size();
    size_t last = 0;
    int crossings = 0;
    int loudest = 0;
    for (size_t i = 0; i < left.size(); ++i) {
        if (left[i] != 0) {
            first = std::min(first, i);
            last = i;
        }
        if (i > 0 && (left[i - 1] < 0) != (left[i] < 0)) ++crossings;
        loudest = std::max(loudest, std::abs(int{left[i]}));
    }
    ASSERT_LT(first, last) << "the capture is silent";
    // 11025 frames at 22050 Hz are 22050 frames of the device's 44100.
    EXPECT_NEAR(static_cast<double>(last - first), 22050.0, 200.0);
    EXPECT_NEAR(crossings, 441, 6);
    EXPECT_NEAR(loudest, 8000, 400);
}
