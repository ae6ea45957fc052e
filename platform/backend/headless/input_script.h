// platform/backend/headless/input_script.h: the headless backend's input, a
// text file read whole at start-up (QRV_INPUT). The grammar is at the top of
// input_script.cpp.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend/backend.h"

namespace backend {

struct ScriptStep {
    enum class Kind { Wait, Snapshot, Events };
    Kind kind = Kind::Events;
    int lineNumber = 0;               // 1-based line of the script; 0 for a made-up step
    uint32_t waitMs = 0;              // Wait
    std::string path;                 // Snapshot: the PNG to write, relative to the working directory
    bool isAnnounced = false;         // Snapshot: name the file on stderr once written
    std::vector<InputEvent> events;   // Events, delivered in order
};

// Parses a whole script for a screen of the given size. On a bad line,
// answers false with "line N: why" in error and leaves steps unchanged.
bool ParseInputScript(const std::string& text, int screenWidth, int screenHeight,
                      std::vector<ScriptStep>& steps, std::string& error);

}  // namespace backend
