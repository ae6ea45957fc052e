// host/shared_commands.cpp: command words that more than one library
// registers ("stop", "pause", "seek", "insert" ...). Every registration is
// kept with the library whose install entry made it, and such a word runs
// through one dispatcher: the statement's object picks the library. The
// object is the one named after "into" when the line holds that word, else
// the one named right after the command word. The handler of the library
// that made the object's class, or a class it descends from, runs; for any
// other object the program's own command of the word when it has one, else
// the handler of the library whose file comes first in the objects folder.
// So no statement's outcome depends on the order the libraries load in. A
// word that one library registers is that library's alone, the program's
// command of the word included.
#include "host/shared_commands.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "host/plugin_classes.h"
#include "script/expressions/expressions.h"
#include "script/script.h"

namespace {

struct Registrant {
    HINSTANCE library;  // null: registered outside an install entry
    std::string libraryPath;
    CommandHandler handler;
};

struct SharedWord {
    std::string name;
    CommandHandler builtIn = nullptr;  // the program's own command, or null
    std::vector<Registrant> registrants;
};

std::vector<SharedWord> gWords;

constexpr uint8_t kInto[] = "\x04into";

SharedWord* WordNamed(const uint8_t* name) {
    const std::string key(reinterpret_cast<const char*>(name + 1), name[0]);
    for (SharedWord& word : gWords) {
        if (word.name == key) return &word;
    }
    return nullptr;
}

std::string LibraryPath(HINSTANCE library) {
    if (library == nullptr) return {};
    char path[260] = "";
    GetModuleFileName(library, path, sizeof path);
    return path;
}

// "into" is a reserved word of the scanner: its source text tells it.
bool TokenIsInto() {
    if (TokenIsWord(kInto)) return true;
    if (!TokenIsReservedWord()) return false;
    const uint8_t* source = GetTokenSourceLower();
    return source[0] == kInto[0] && std::memcmp(source + 1, kInto + 1, kInto[0]) == 0;
}

// The object the statement at the command word names, or null; the scanner
// is put back on the command word.
ObjectHandle StatementObject() {
    ScannerState atWord;
    SaveScanner(&atWord);
    ObjectHandle object = nullptr;
    // A reference that cannot be read names nothing here; the handler that
    // runs reports it.
    RunProtected([&] {
        NextToken();
        ScannerState afterWord;
        SaveScanner(&afterWord);
        while (!IsStatementEnd() && !TokenIsInto()) NextToken();
        if (TokenIsInto()) {
            NextToken();
        } else {
            RestoreScanner(afterWord);
        }
        object = ParseObjectReference();
    });
    RestoreScanner(atWord);
    return object;
}

const Registrant* OwnerOf(const SharedWord& word, ObjectHandle object) {
    if (!IsLiveObject(object)) return nullptr;
    for (ClassRecord* record = LookUpClass(ClassIdOf(object)); record != nullptr; record = record->superclass) {
        HINSTANCE library = PluginClassLibrary(record->classCode);
        if (library == nullptr) continue;
        for (const Registrant& registrant : word.registrants) {
            if (registrant.library == library) return &registrant;
        }
    }
    return nullptr;
}

// A library that registered outside an install entry comes after the
// others.
const Registrant& FirstInFolder(const SharedWord& word) {
    return *std::min_element(word.registrants.begin(), word.registrants.end(),
                             [](const Registrant& a, const Registrant& b) {
                                 if ((a.library == nullptr) != (b.library == nullptr)) return b.library == nullptr;
                                 return a.libraryPath < b.libraryPath;
                             });
}

// On entry the current token is the command word, as for every command.
intptr_t RunSharedCommand(intptr_t rootObject) {
    const SharedWord* word = WordNamed(GetTokenText());
    if (word == nullptr || word->registrants.empty()) return 0;
    const Registrant* owner = OwnerOf(*word, StatementObject());
    if (owner != nullptr) return owner->handler(rootObject);
    if (word->builtIn != nullptr) return word->builtIn(rootObject);
    return FirstInFolder(*word).handler(rootObject);
}

}  // namespace

bool RegisterPluginCommand(const uint8_t* name, CommandHandler handler, HINSTANCE library) {
    if (name == nullptr || handler == nullptr || name[0] > kCommandNameMaximum) return false;
    SharedWord* word = WordNamed(name);
    if (word == nullptr) {
        SharedWord fresh;
        fresh.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
        // A word that only reaches the "exec" entry has no command of its own.
        CommandHandler existing = nullptr;
        const bool reachesExec = name[0] >= 4 && name[0] <= 8 && std::memcmp(name + 1, "exec", 4) == 0;
        if (!reachesExec && FindCommand(name, &existing) && existing != RunSharedCommand) fresh.builtIn = existing;
        gWords.push_back(std::move(fresh));
        word = &gWords.back();
    }
    // A library that registers its word again replaces its own handler.
    auto same = std::find_if(word->registrants.begin(), word->registrants.end(),
                             [library](const Registrant& each) { return each.library == library; });
    if (same != word->registrants.end()) {
        same->handler = handler;
    } else {
        word->registrants.push_back({library, LibraryPath(library), handler});
    }
    // One library alone replaces the program's command, as it always has.
    return RegisterCommand(name, word->registrants.size() > 1 ? RunSharedCommand : handler);
}

void ForgetPluginCommands() { gWords.clear(); }
