// platform/backend/headless/input_script.cpp: reads the headless input script.
// One command a line; blank lines and lines starting with '#' are skipped.
//   wait MS                      no input for MS milliseconds of clock
//   snapshot FILE                the whole screen as an RGB PNG (the rest of the line)
//   quit                         a Quit event
//   move X Y [MODS]              pointer to (X, Y), screen pixels
//   down X Y [BUTTON] [MODS]     press (left unless right or middle is named)
//   up X Y [BUTTON] [MODS]       release
//   click X Y [COUNT] [BUTTON] [MODS]  press, then release; COUNT (1-9) times
//                                at the same clock time
//   doubleclick X Y [BUTTON] [MODS]  two clicks, at the same clock time
//   key NAME [MODS] [keypad]     key down, then up; NAME a VK_ name (RETURN,
//                                F1, A, NUMPAD0, OEM_PERIOD) or a one-character key
//   type TEXT                    the rest of the line, as Text events, one a character
// MODS are any of shift, ctrl, alt: held around the command, so they come
// as their own key-down before and key-up after. "keypad" picks the keypad's
// twin of Return (extended) or of an editing key (not extended). A press or
// release away from the pointer moves it there first. Num Lock starts on and
// "key NUMLOCK" toggles it. Caps Lock is not modelled.
#include "platform/backend/headless/input_script.h"

#include <charconv>

#include "platform/backend/backend_internal.h"
#include "platform/kernel/codepage.h"

namespace backend {

namespace {

constexpr uint32_t kMaxWaitMs = 0x7FFFFFFF;
constexpr uint32_t kMaxClickCount = 9;

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    size_t pos = 0;
    while (true) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string::npos) {
            return words;
        }
        size_t end = line.find_first_of(" \t", pos);
        words.push_back(line.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end;
    }
}

bool ReadUnsigned(const std::string& word, uint32_t& value) {
    const char* last = word.data() + word.size();
    auto [end, error] = std::from_chars(word.data(), last, value);
    return !word.empty() && word[0] != '-' && word[0] != '+' && error == std::errc() && end == last;
}

// Builds the events of one script, keeping the state that runs from line to
// line: where the pointer is and whether Num Lock is on.
class StepBuilder {
public:
    StepBuilder(int screenWidth, int screenHeight) : screenWidth_(screenWidth), screenHeight_(screenHeight) {}

    bool ParseLine(const std::string& line, ScriptStep& step, std::string& why);

private:
    struct Options {
        int button = 1;
        uint32_t modifiers = 0;
        bool isKeypad = false;
    };

    bool ParsePoint(const std::vector<std::string>& words, int& x, int& y, std::string& why) const;
    bool ParseOptions(const std::vector<std::string>& words, size_t first, bool allowsButton, bool allowsKeypad,
                      Options& options, std::string& why) const;
    InputEvent Event(InputKind kind) const;
    void HoldModifiers(uint32_t modifiers, std::vector<InputEvent>& events);
    void ReleaseModifiers(uint32_t modifiers, std::vector<InputEvent>& events);
    void AddModifierKey(InputKind kind, int virtualKey, std::vector<InputEvent>& events) const;
    void MovePointer(int x, int y, std::vector<InputEvent>& events);
    void AddButton(InputKind kind, int button, std::vector<InputEvent>& events) const;

    int screenWidth_;
    int screenHeight_;
    int pointerX_ = 0;
    int pointerY_ = 0;
    uint32_t modifiers_ = kModNumLock;
};

InputEvent StepBuilder::Event(InputKind kind) const {
    InputEvent event;
    event.kind = kind;
    event.x = pointerX_;
    event.y = pointerY_;
    event.modifiers = modifiers_;
    return event;
}

bool StepBuilder::ParsePoint(const std::vector<std::string>& words, int& x, int& y, std::string& why) const {
    uint32_t ux = 0;
    uint32_t uy = 0;
    if (words.size() < 3 || !ReadUnsigned(words[1], ux) || !ReadUnsigned(words[2], uy)) {
        why = words[0] + " needs X and Y, whole numbers of screen pixels";
        return false;
    }
    if (ux >= static_cast<uint32_t>(screenWidth_) || uy >= static_cast<uint32_t>(screenHeight_)) {
        why = "point " + words[1] + "," + words[2] + " is outside the " + std::to_string(screenWidth_) + "x" +
              std::to_string(screenHeight_) + " screen";
        return false;
    }
    x = static_cast<int>(ux);
    y = static_cast<int>(uy);
    return true;
}

bool StepBuilder::ParseOptions(const std::vector<std::string>& words, size_t first, bool allowsButton,
                               bool allowsKeypad, Options& options, std::string& why) const {
    bool hasButton = false;
    for (size_t i = first; i < words.size(); ++i) {
        const std::string& word = words[i];
        uint32_t modifier = word == "shift" ? kModShift : word == "ctrl" ? kModControl : word == "alt" ? kModAlt : 0;
        int button = word == "left" ? 1 : word == "right" ? 2 : word == "middle" ? 3 : 0;
        if (modifier != 0 && (options.modifiers & modifier) == 0) {
            options.modifiers |= modifier;
        } else if (button != 0 && allowsButton && !hasButton) {
            options.button = button;
            hasButton = true;
        } else if (word == "keypad" && allowsKeypad && !options.isKeypad) {
            options.isKeypad = true;
        } else {
            why = "unexpected \"" + word + "\" after " + words[0];
            return false;
        }
    }
    return true;
}

void StepBuilder::AddModifierKey(InputKind kind, int virtualKey, std::vector<InputEvent>& events) const {
    const KeyInfo* key = FindKeyByCode(virtualKey);
    InputEvent event = Event(kind);
    event.virtualKey = key->virtualKey;
    event.scanCode = key->scanCode;
    event.isExtendedKey = key->isExtendedKey;
    events.push_back(event);
}

// Shift, then Control, then Alt go down; they come up in the other order.
void StepBuilder::HoldModifiers(uint32_t modifiers, std::vector<InputEvent>& events) {
    const std::pair<uint32_t, int> keys[] = {{kModShift, 0x10}, {kModControl, 0x11}, {kModAlt, 0x12}};
    for (auto [bit, virtualKey] : keys) {
        if (modifiers & bit) {
            modifiers_ |= bit;
            AddModifierKey(InputKind::KeyDown, virtualKey, events);
        }
    }
}

void StepBuilder::ReleaseModifiers(uint32_t modifiers, std::vector<InputEvent>& events) {
    const std::pair<uint32_t, int> keys[] = {{kModAlt, 0x12}, {kModControl, 0x11}, {kModShift, 0x10}};
    for (auto [bit, virtualKey] : keys) {
        if (modifiers & bit) {
            modifiers_ &= ~bit;
            AddModifierKey(InputKind::KeyUp, virtualKey, events);
        }
    }
}

void StepBuilder::MovePointer(int x, int y, std::vector<InputEvent>& events) {
    if (x == pointerX_ && y == pointerY_) {
        return;
    }
    pointerX_ = x;
    pointerY_ = y;
    events.push_back(Event(InputKind::MouseMove));
}

void StepBuilder::AddButton(InputKind kind, int button, std::vector<InputEvent>& events) const {
    InputEvent event = Event(kind);
    event.button = button;
    events.push_back(event);
}

bool StepBuilder::ParseLine(const std::string& line, ScriptStep& step, std::string& why) {
    std::vector<std::string> words = SplitWords(line);
    const std::string& verb = words[0];
    std::vector<InputEvent>& events = step.events;
    step.kind = ScriptStep::Kind::Events;

    if (verb == "wait") {
        if (words.size() != 2 || !ReadUnsigned(words[1], step.waitMs) || step.waitMs > kMaxWaitMs) {
            why = "wait needs one whole number of milliseconds";
            return false;
        }
        step.kind = ScriptStep::Kind::Wait;
        return true;
    }
    if (verb == "snapshot") {
        size_t start = line.find_first_not_of(" \t", line.find(verb) + verb.size());
        size_t end = line.find_last_not_of(" \t");
        if (start == std::string::npos) {
            why = "snapshot needs a file name";
            return false;
        }
        step.kind = ScriptStep::Kind::Snapshot;
        step.path = line.substr(start, end + 1 - start);
        return true;
    }
    if (verb == "quit") {
        if (words.size() != 1) {
            why = "quit takes nothing after it";
            return false;
        }
        events.push_back(Event(InputKind::Quit));
        return true;
    }
    if (verb == "type") {
        // The text starts after the one blank that ends the verb.
        size_t start = line.find(verb) + verb.size() + 1;
        std::string text = start < line.size() ? line.substr(start) : std::string();
        std::vector<std::string> characters;
        if (text.empty() || !SplitUtf8(text, characters)) {
            why = text.empty() ? "type needs text" : "type's text is not UTF-8";
            return false;
        }
        for (const std::string& character : characters) {
            InputEvent event = Event(InputKind::Text);
            if (!Utf8ToSjis(character, event.text)) {
                why = "\"" + character + "\" has no Shift-JIS form";
                return false;
            }
            events.push_back(event);
        }
        return true;
    }
    if (verb == "key") {
        Options options;
        const KeyInfo* key = words.size() >= 2 ? FindKeyByName(words[1]) : nullptr;
        if (key == nullptr) {
            why = words.size() < 2 ? "key needs a key name" : "unknown key \"" + words[1] + "\"";
            return false;
        }
        if (!ParseOptions(words, 2, false, true, options, why)) {
            return false;
        }
        if (options.isKeypad && !key->hasKeypadTwin) {
            why = "key " + words[1] + " has no keypad twin";
            return false;
        }
        HoldModifiers(options.modifiers, events);
        if (key->virtualKey == 0x90) {
            // The toggle changes as the key goes down.
            modifiers_ ^= kModNumLock;
        }
        InputEvent down = Event(InputKind::KeyDown);
        down.virtualKey = key->virtualKey;
        down.scanCode = key->scanCode;
        down.isExtendedKey = key->isExtendedKey != options.isKeypad;
        events.push_back(down);
        char typed = KeyCharacter(key->virtualKey, (modifiers_ & kModShift) != 0);
        if (typed != 0 && (modifiers_ & (kModControl | kModAlt)) == 0) {
            InputEvent text = Event(InputKind::Text);
            text.text = std::string(1, typed);
            events.push_back(text);
        }
        InputEvent up = down;
        up.kind = InputKind::KeyUp;
        events.push_back(up);
        ReleaseModifiers(options.modifiers, events);
        return true;
    }
    bool isMouseVerb = verb == "move" || verb == "down" || verb == "up" || verb == "click" || verb == "doubleclick";
    if (!isMouseVerb) {
        why = "unknown command \"" + verb + "\"";
        return false;
    }
    int x = 0;
    int y = 0;
    Options options;
    int presses = verb == "doubleclick" ? 2 : verb == "move" ? 0 : 1;
    size_t optionsAt = 3;
    uint32_t count = 0;
    if (verb == "click" && words.size() > 3 && ReadUnsigned(words[3], count)) {
        if (count < 1 || count > kMaxClickCount) {
            why = "click's count is 1 to 9";
            return false;
        }
        presses = static_cast<int>(count);
        optionsAt = 4;
    }
    if (!ParsePoint(words, x, y, why) || !ParseOptions(words, optionsAt, verb != "move", false, options, why)) {
        return false;
    }
    HoldModifiers(options.modifiers, events);
    MovePointer(x, y, events);
    for (int i = 0; i < presses; ++i) {
        if (verb != "up") {
            AddButton(InputKind::MouseDown, options.button, events);
        }
        if (verb != "down") {
            AddButton(InputKind::MouseUp, options.button, events);
        }
    }
    ReleaseModifiers(options.modifiers, events);
    return true;
}

// The length of the well-formed UTF-8 sequence at text[pos], or 0.
size_t Utf8SequenceAt(const std::string& text, size_t pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4                                    ? 4
                                                                                      : 0;
    if (length == 0 || pos + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 0;
    }
    return length;
}

}  // namespace

std::string EscapedForMessage(const std::string& text) {
    static const char kHex[] = "0123456789abcdef";
    std::string shown;
    for (size_t pos = 0; pos < text.size();) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += text[pos++];
            continue;
        }
        if (size_t length = byte >= 0x80 ? Utf8SequenceAt(text, pos) : 0) {
            shown.append(text, pos, length);
            pos += length;
            continue;
        }
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xF];
        ++pos;
    }
    return shown;
}


bool ParseInputScript(const std::string& text, int screenWidth, int screenHeight, std::vector<ScriptStep>& steps,
                      std::string& error) {
    StepBuilder builder(screenWidth, screenHeight);
    std::vector<ScriptStep> parsed;
    size_t pos = 0;
    for (int lineNumber = 1; pos < text.size(); ++lineNumber) {
        size_t end = text.find('\n', pos);
        std::string line = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') {
            continue;
        }
        ScriptStep step;
        step.lineNumber = lineNumber;
        std::string why;
        if (!builder.ParseLine(line, step, why)) {
            error = "line " + std::to_string(lineNumber) + ": " + EscapedForMessage(why);
            return false;
        }
        parsed.push_back(std::move(step));
    }
    steps = std::move(parsed);
    return true;
}

}  // namespace backend
