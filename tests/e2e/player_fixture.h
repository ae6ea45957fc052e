// tests/e2e/player_fixture.h: runs the real player headless, on the virtual
// clock, with an input script, in a folder of its own.
#pragma once
#include <string>
#include <vector>

#include "platform/backend/png_image.h"

// The run's folder is removed with it unless the test has failed, so that a
// failure leaves its snapshots and stderr to look at.
struct PlayerRun {
    PlayerRun() = default;
    PlayerRun(const PlayerRun&) = delete;
    PlayerRun(PlayerRun&& other) noexcept;
    ~PlayerRun();
    int exitStatus = -1;      // the process's exit status; -1 when it did not exit
    std::string folder;       // the run's working folder (its Windows directory too)
    std::string errorOutput;  // what the player wrote on stderr
    std::string output;       // what it wrote on stdout
};

// Every run's folder holds a copy of the demo stack under this name; a run
// given no arguments opens it.
inline constexpr char kDemoStack[] = "DEMO.STA";

// Runs QRVPLAY with the script's lines as QRV_INPUT and the given arguments;
// environment holds NAME=VALUE items added after (and so over) the run's own.
PlayerRun RunPlayer(const std::vector<std::string>& scriptLines, const std::vector<std::string>& arguments = {},
                    const std::vector<std::string>& environment = {});
// The same with another build of the player (a path).
PlayerRun RunProgram(const std::string& program, const std::vector<std::string>& scriptLines,
                     const std::vector<std::string>& arguments = {},
                     const std::vector<std::string>& environment = {});

// Reads a snapshot the run wrote into its folder; fails the test when missing.
backend::RgbImage ReadSnapshot(const PlayerRun& run, const std::string& name);

// The text `qrvstack list` gives for a stack file.
std::string ListStack(const std::string& stack);

// A picture of one colour (0xRRGGBB).
backend::RgbImage FilledPicture(int width, int height, unsigned color);

// The colour of one pixel as 0xRRGGBB.
unsigned PixelAt(const backend::RgbImage& image, int x, int y);
