// tools/stackbuild/stack_description.h: a stack as the builder's text
// describes it (FORMAT.md), with its texts already in Shift-JIS, and the
// three things done with one: reading the text, building the file through
// the stack classes, and listing a file back as text.
#pragma once
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace stackbuild {

struct DescriptionError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct RawChunk {
    uint32_t tag = 0;
    uint32_t version = 0x01000000;
    std::string bytes;
};

struct UserProperty {
    std::string name;
    std::string value;
    int line = 0;  // of the description, for the refusal that names it
};

// What stacks, backgrounds, cards and card objects share.
struct PartDescription {
    std::string name;
    std::string script;
    std::vector<UserProperty> properties;
    std::vector<RawChunk> chunks;  // added to the stored record (an object keeps them)
    std::map<std::string, int64_t> settings;
    // Backgrounds and cards: the picture layer's stored form ('BMAP'), or a
    // PNG file made into it as the build runs.
    std::string picture;
    std::string pictureFile;
    // The description's line of the part, and of each word given in it
    // ("name", "picture", "set width" ...), for the refusals that name them.
    int line = 0;
    std::map<std::string, int> wordLines;
    int LineOf(const std::string& word) const {
        auto found = wordLines.find(word);
        return found != wordLines.end() ? found->second : line;
    }
};

struct ObjectDescription : PartDescription {
    uint32_t classCode = 0;
    int32_t id = 0;
    int16_t rect[4] = {0, 0, 0, 0};
    bool hasText = false;
    std::string text;
    // INFO after the base's settings. An object given it is written with
    // these bytes as they stand, whatever libraries are loaded.
    bool hasInfo = false;
    std::string info;
    std::string stream;  // the class's stream ("ADDD")
    // Script properties set by name on an object of an installed plug-in
    // class, in order: name, then value text.
    std::vector<UserProperty> classProperties;
};

struct CardData {
    int line = 0;
    int32_t id = 0;  // the background object's
    bool hasText = false;
    std::string text;
    std::string stream;
};

struct BackgroundDescription : PartDescription {
    int32_t id = 0;
    std::vector<ObjectDescription> objects;
};

struct CardDescription : PartDescription {
    int32_t id = 0;
    int32_t backgroundId = 0;
    std::vector<ObjectDescription> objects;
    std::vector<CardData> backgroundData;
};

struct Patch {
    int64_t offset = 0;
    std::string bytes;
};

struct StackDescription : PartDescription {
    std::vector<BackgroundDescription> backgrounds;
    std::vector<CardDescription> cards;
    std::vector<Patch> patches;
    // The stored font table ("FONT") as it stands, empty for none; without
    // it the stack stores the table of the fonts the run knows.
    bool hasFonts = false;
    std::string fonts;
    std::string patterns;  // the 320 bytes of the fill patterns; empty for a new stack's
};

// Throws DescriptionError naming the line. Files a description names are
// found from folder.
StackDescription ReadDescription(const std::string& text, const std::string& folder = ".");
// The stack file at path (a Linux path), made beside it and put in its place
// only when whole: a failed build leaves what was there. Throws
// DescriptionError, naming the description's line when one is to blame.
void BuildStack(const StackDescription& description, const std::string& path);
// The description of the stack file at path: every object as its stored
// bytes, which need no library.
StackDescription ListStack(const std::string& path);
std::string WriteDescription(const StackDescription& description);

// Starts the object runtime and the stack classes, once.
void StartRuntime(const std::string& folder);
// Plug-in libraries (Linux paths to .KBX files) that the runtime loads and
// installs as the player does, so that objects of their classes are made
// by the classes themselves; asked before the runtime starts.
void UsePluginLibraries(const std::vector<std::string>& paths);
// The libraries of the program's objects folder, in the player's order.
std::vector<std::string> ShippedLibraries();
// The shipped library that adds the class, null for none.
const char* LibraryOfClass(uint32_t classCode);

}  // namespace stackbuild
