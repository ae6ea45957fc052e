// tests/e2e/timed_objects_test.cpp: time-based objects driven by the
// script's play command in the real player, headless on the virtual clock:
// a sound object sounds its samples into the captured output and tells the
// card's script it started, repeated and stopped (the script writes what it
// heard as its card's name in a copy of the stack); a path carries a button
// across the card, round a corner of two legs, and stops when a leg is
// inserted.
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

#include "plugins/timed/qrvpat_p/path_model.h"
#include "plugins/timed/qrvsnd_p/sound_stored_data.h"
#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {

constexpr int kShutdownStatus = 255;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kFaceColor = 0xC0C0C0;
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

std::string WhitePicture(const std::filesystem::path& folder) {
    backend::RgbImage white;
    white.width = 400;
    white.height = 300;
    white.rgb.assign(static_cast<size_t>(400 * 300 * 3), 0xFF);
    std::string error;
    EXPECT_TRUE(backend::WritePng((folder / "white.png").string(), white, error)) << error;
    return "white.png";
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

// A path of one straight leg of 60 ticks takes button 1 (100 x 30) from
// its centre at h 60 to h 340 along v 150; a click on the button plays it.
TEST_F(TimedObjects, APathCarriesAButtonAcrossTheCard) {
    qrvpat::PathSettings settings;
    uint8_t info[qrvpat::kPathSettingsSize] = {};
    ASSERT_EQ(qrvpat::WritePathSettings(settings, info), qrvpat::kPathSettingsSize);
    qrvpat::PathContents contents;
    qrvpat::PathLeg leg;
    leg.startPoint = {150, 60};
    leg.endPoint = {150, 340};
    leg.legLength = 280;
    contents.legs.push_back(leg);
    // A card's own objects go by negative numbers.
    contents.playListIds.push_back(-1);
    std::vector<uint8_t> stream(qrvpat::WritePathStream(contents, {}));
    ASSERT_EQ(qrvpat::WritePathStream(contents, stream), stream.size());

    const std::string stack = (folder_ / "PATH.STA").string();
    ASSERT_TRUE(BuildStack(folder_,
                           "stack\n"
                           "background 1001\n"
                           "  set width 400\n"
                           "  set height 300\n"
                           "  picture \"" +
                               WhitePicture(folder_) +
                               "\"\n"
                               "card 2001 background 1001\n"
                               "  object PATH 2\n"
                               "    rect 0 0 20 20\n"
                               "    info " +
                               Hex(info, sizeof info) +
                               "\n"
                               "    stream " +
                               Hex(stream.data(), stream.size()) +
                               "\n"
                               "  end\n"
                               "  object +BUT 1\n"
                               "    rect 135 10 165 110\n"
                               "    name \"Carried\"\n"
                               "    property style native\n"
                               "    script <<END\n"
                               "on mouseup\n"
                               "  play path 1\n"

                               "end mouseup\n"
                               "END\n"
                               "  end\n",
                           stack, {"QRVBTN_P.KBX"}));

    const std::string click = "click " + std::to_string(kCardLeft + 60) + " " + std::to_string(kCardTop + 150);
    PlayerRun run = RunPlayer({"wait 500", "snapshot start.png", click, "wait 500", "snapshot mid.png", "wait 1000",
                               "snapshot end.png", "quit"},
                              {stack});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage start = ReadSnapshot(run, "start.png");
    const backend::RgbImage mid = ReadSnapshot(run, "mid.png");
    const backend::RgbImage end = ReadSnapshot(run, "end.png");
    const int y = kCardTop + 150;
    // The face's column span on the button's middle row.
    auto faceSpan = [&](const backend::RgbImage& shown) {
        int left = -1;
        int right = -1;
        for (int x = 0; x < 400; ++x) {
            if (PixelAt(shown, kCardLeft + x, y) == kFaceColor) {
                if (left < 0) left = x;
                right = x;
            }
        }
        return std::pair<int, int>{left, right};
    };
    const auto [startLeft, startRight] = faceSpan(start);
    const auto [midLeft, midRight] = faceSpan(mid);
    const auto [endLeft, endRight] = faceSpan(end);
    ASSERT_GE(startLeft, 0);
    ASSERT_GE(midLeft, 0);
    ASSERT_GE(endLeft, 0);
    // Its width stays, and its middle goes from 60 to about 200 to 340.
    EXPECT_EQ(midRight - midLeft, startRight - startLeft);
    EXPECT_EQ(endRight - endLeft, startRight - startLeft);
    EXPECT_NEAR((startLeft + startRight) / 2.0, 60, 3);
    EXPECT_NEAR((midLeft + midRight) / 2.0, 200, 10);
    EXPECT_NEAR((endLeft + endRight) / 2.0, 340, 3);
    // Where it stood is the card's white again.
    EXPECT_EQ(PixelAt(end, kCardLeft + 60, y), kWhite);
    EXPECT_EQ(PixelAt(mid, kCardLeft + 60, y), kWhite);
    ExpectGoldenImage("tests/e2e/golden", "PathCarriesButtonMidWay", mid);
    ExpectGoldenImage("tests/e2e/golden", "PathCarriesButtonToItsEnd", end);
}

// The same sound played three times: the card's script hears it start, two
// repeats and its stop, and the capture holds three lengths of the tone.
TEST_F(TimedObjects, ASoundPlayedThreeTimesRepeatsTwiceAndTellsTheScript) {
    WriteToneWave(folder_ / "tone.wav", 22050, 11025, 441, 8000);
    qrvsnd::SoundSettings settings;
    const std::string tone = (folder_ / "tone.wav").string();
    ASSERT_LT(tone.size(), sizeof settings.soundFilePath);
    tone.copy(settings.soundFilePath, tone.size());
    settings.playDuration = 11025;
    settings.bufferSize = 500;
    settings.playNumber = 3;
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
                           "on playrepeated\n"
                           "  heard \"playrepeated\"\n"
                           "end playrepeated\n"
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

    PlayerRun run = RunPlayer({"wait 500", kClick, "wait 3000", "quit"}, {stack}, {"QRV_AUDIO_OUT=capture.wav"});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const std::string heard = ListStack(run.folder + "/HEARD.STA");
    EXPECT_NE(heard.find("name \"playstarted,playrepeated,playrepeated,playstopped,\""), std::string::npos) << heard;
    const std::vector<int16_t> left = ReadCaptureLeft(run.folder + "/capture.wav");
    int crossings = 0;
    for (size_t i = 1; i < left.size(); ++i) {
        if ((left[i - 1] < 0) != (left[i] < 0)) ++crossings;
    }
    // Half a second of 441 Hz three times.
    EXPECT_NEAR(crossings, 3 * 441, 18);
}

// A path of two legs, 140 and 90 long, timed as a whole over 60 ticks: the
// button goes right along v 150 to h 200, then up to v 60. A second play is
// stopped on its first leg by an insert: the button stays where the play
// left it.
TEST_F(TimedObjects, APathOfTwoLegsTurnsTheCornerAndAnInsertStopsItsPlay) {
    qrvpat::PathSettings settings;
    settings.pathLength = 230;
    uint8_t info[qrvpat::kPathSettingsSize] = {};
    ASSERT_EQ(qrvpat::WritePathSettings(settings, info), qrvpat::kPathSettingsSize);
    qrvpat::PathContents contents;
    qrvpat::PathLeg first;
    first.startPoint = {150, 60};
    first.endPoint = {150, 200};
    first.legLength = 140;
    qrvpat::PathLeg second;
    second.startPoint = {150, 200};
    second.endPoint = {60, 200};
    second.legLength = 90;
    contents.legs = {first, second};
    contents.playListIds.push_back(-1);
    std::vector<uint8_t> stream(qrvpat::WritePathStream(contents, {}));
    ASSERT_EQ(qrvpat::WritePathStream(contents, stream), stream.size());

    const std::string stack = (folder_ / "PATH.STA").string();
    ASSERT_TRUE(BuildStack(folder_,
                           "stack\n"
                           "background 1001\n"
                           "  set width 400\n"
                           "  set height 300\n"
                           "  picture \"" +
                               WhitePicture(folder_) +
                               "\"\n"
                               "card 2001 background 1001\n"
                               "  script <<END\n"
                               "on insertleg\n"
                               "  insert leg 3 into path 1\n"
                               "  set the name of this card to the isplaying of path 1 & \",\" & the number of legs of path 1\n"
                               "  save a copy as \"STOPPED.STA\"\n"
                               "end insertleg\n"
                               "END\n"
                               "  object PATH 2\n"
                               "    rect 0 0 20 20\n"
                               "    info " +
                               Hex(info, sizeof info) +
                               "\n"
                               "    stream " +
                               Hex(stream.data(), stream.size()) +
                               "\n"
                               "  end\n"
                               "  object +BUT 1\n"
                               "    rect 135 10 165 110\n"
                               "    name \"Carried\"\n"
                               "    property style native\n"
                               "    script <<END\n"
                               "on mouseup\n"
                               "  play path 1\n"
                               "end mouseup\n"
                               "END\n"
                               "  end\n"
                               "  object +BUT 3\n"
                               "    rect 260 300 290 390\n"
                               "    name \"Insert\"\n"
                               "    script <<END\n"
                               "on mouseup\n"
                               "  send \"insertleg\" to this card\n"
                               "end mouseup\n"
                               "END\n"
                               "  end\n",
                           stack, {"QRVBTN_P.KBX"}));

    // The player saves the moved button on quitting: the second run starts
    // from a copy made before the first.
    const std::string again = (folder_ / "AGAIN.STA").string();
    std::filesystem::copy_file(stack, again);
    const std::string click = "click " + std::to_string(kCardLeft + 60) + " " + std::to_string(kCardTop + 150);
    const std::string clickInsert = "click " + std::to_string(kCardLeft + 345) + " " + std::to_string(kCardTop + 275);
    PlayerRun run = RunPlayer({"wait 500", click, "wait 1500", "snapshot corner.png", "quit"}, {stack});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage corner = ReadSnapshot(run, "corner.png");
    // The button (100 wide, 30 high) ends with its centre at h 200, v 60.
    EXPECT_EQ(PixelAt(corner, kCardLeft + 200, kCardTop + 60), kFaceColor);
    EXPECT_EQ(PixelAt(corner, kCardLeft + 200, kCardTop + 150), kWhite);
    EXPECT_EQ(PixelAt(corner, kCardLeft + 60, kCardTop + 150), kWhite);
    ExpectGoldenImage("tests/e2e/golden", "PathOfTwoLegsAtItsEnd", corner);

    // Played again from the start, stopped by the insert after 20 ticks,
    // on the first leg; later it has not moved on.
    PlayerRun stopped = RunPlayer(
        {"wait 500", click, "wait 333", clickInsert, "wait 100", "snapshot stopped.png", "wait 1500",
         "snapshot later.png", "quit"},
        {again});
    ASSERT_EQ(stopped.exitStatus, kShutdownStatus) << stopped.errorOutput;
    const backend::RgbImage atStop = ReadSnapshot(stopped, "stopped.png");
    const backend::RgbImage later = ReadSnapshot(stopped, "later.png");
    EXPECT_EQ(atStop.rgb, later.rgb) << "the play went on after the insert";
    EXPECT_EQ(PixelAt(later, kCardLeft + 200, kCardTop + 60), kWhite);
    const std::string listed = ListStack(stopped.folder + "/STOPPED.STA");
    EXPECT_NE(listed.find("name \"false,3\""), std::string::npos) << listed;
    ExpectGoldenImage("tests/e2e/golden", "PathStoppedByAnInsert", later);
}
