// script/commands/command_table.cpp: the command table. One name table of
// keywords for the whole program, built at start-up; plug-ins add and
// replace entries while they are installed, and nothing removes one.
//   OFFSET  SIZE  FIELD (of each 22-byte record)
//      0     16   name, a PascalString of at most 15 characters
//     16      2   present, 1 when the entry holds a command
//     18      4   handler number: 1 + its index in the handler list
// Handler addresses are wider than the record's 32-bit field, so the
// record keeps a number into a list of them.
#include <cstring>
#include <vector>

#include "core/memory/failure.h"
#include "core/lists/name_table.h"
#include "core/objects/object.h"
#include "script/commands/command_procedures.h"
#include "script/commands/commands.h"
#include "script/values/date_texts.h"
#include "script/commands/dialog_commands.h"
#include "script/commands/remaining_commands.h"
#include "script/context/script_files.h"
#include "script/commands/input_commands.h"
#include "script/script_internal.h"

namespace {

// Statements are run by looking up their first word here and calling the procedure found.
// RegisterCommands fills the table from kKeywords through RegisterCommand, the same entry point
// later additions use. Each registration appends its handler to gCommandHandlers and writes the
// resulting number into the table record, from which HandlerOf gets back to the handler.
// FindCommand does the lookup for both IsCommandName and CallCommand, and remembers its last
// success until gCommandTableChanges moves on.
constexpr int kPresentOffset = 16;
constexpr int kHandlerOffset = 18;

Handle gCommandTable = nullptr;
// Between resets the list only grows: replacing a command appends a new handler, so numbers held
// by other records keep their meaning.
std::vector<CommandHandler> gCommandHandlers;
// Counts every change to the table, resets included: a loop names the same
// command again and again, and the last answer stands until the next change.
uint32_t gCommandTableChanges = 0;
// The remembered answer counts only while changes equals gCommandTableChanges; a null handler
// means nothing has been remembered yet.
struct LastCommand {
    uint32_t changes = 0;
    PascalString word{};
    CommandHandler handler = nullptr;
};
LastCommand gLastCommand;

const uint8_t kExec[] = {4, 'e', 'x', 'e', 'c'};

// The engine's 86 keywords in registration order, each with its procedure.
struct Keyword {
    const char* name;
    CommandHandler handler;
};
// Synonyms such as "hilite" and "highlight" are entries of their own that share a procedure. A
// name must fit the record's 15 characters, or RegisterCommand turns it down.
const Keyword kKeywords[] = {
    {"put", PutCommand},
    {"place", PlaceCommand},
    {"get", GetCommand},
    {"add", AddCommand},
    {"subtract", SubtractCommand},
    {"multiply", MultiplyCommand},
    {"divide", DivideCommand},
    {"set", SetCommand},
    {"remove", RemoveCommand},
    {"global", GlobalCommand},
    {"beep", BeepCommand},
    {"wait", WaitCommand},
    {"show", ShowCommand},
    {"hide", HideCommand},
    {"go", GoCommand},
    {"visual", VisualCommand},
    {"send", SendCommand},
    {"delete", DeleteCommand},
    {"convert", ConvertCommand},
    {"replace", ReplaceCommand},
    {"do", DoCommand},
    {"open", OpenCommand},
    {"close", CloseCommand},
    {"import", ImportCommand},
    {"push", PushCommand},
    {"pop", PopCommand},
    {"returnkey", ReturnKeyCommand},
    {"enterkey", EnterKeyCommand},
    {"tabkey", TabKeyCommand},
    {"arrowkey", ArrowKeyCommand},
    {"functionkey", FunctionKeyCommand},
    {"unlock", UnlockCommand},
    {"lock", LockCommand},
    {"enable", EnableCommand},
    {"disable", DisableCommand},
    {"hilite", HiliteCommand},
    {"highlight", HiliteCommand},
    {"unhilite", UnhiliteCommand},
    {"unhighlight", UnhiliteCommand},
    {"dehilite", UnhiliteCommand},
    {"create", CreateCommand},
    {"bring", BringCommand},
    {"emptycache", EmptyCacheCommand},
    {"popup", PopupCommand},
    {"dismiss", DismissCommand},
    {"library", LibraryCommand},
    {"release", ReleaseCommand},
    {"click", ClickCommand},
    {"play", PlayCommand},
    {"type", TypeCommand},
    {"scroll", ScrollCommand},
    {"remotekey", RemoteKeyCommand},
    {"shutdown", ShutdownCommand},
    {"quit", QuitCommand},
    {"call", CallCommandStatement},
    {"load", LoadCardCommand},
    {"printblockmap", PrintBlockMapCommand},
    {"printcardcache", PrintCardCacheCommand},
    {"printtoconsole", PrintToConsoleCommand},
    {"unload", UnloadCardCommand},
    {"tell", TellCommand},
    {"dump", DumpCommand},
    {"write", WriteCommand},
    {"answer", AnswerCommand},
    {"ask", AskCommand},
    {"check", CheckCommand},
    {"compact", CompactCommand},
    {"cut", CutCommand},
    {"copy", CopyCommand},
    {"paste", PasteCommand},
    {"clear", ClearCommand},
    {"page", PageCommand},
    {"save", SaveCommand},
    {"select", SelectCommand},
    {"drag", DragCommand},
    {"edit", EditScriptCommand},
    {"find", FindTextCommand},
    {"pick", PickCommand},
    {"popupmenu", PopupMenuCommand},
    {"print", PrintCommand},
    {"read", ReadCommand},
    {"reset", ResetPaintCommand},
    {"stickcard", StickCardCommand},
    {"uncheck", UncheckCommand},
    {"setrandomseed", SetRandomSeedCommand},
    {"winhelp", WinHelpCommand},
};
// Adding or dropping a keyword stops the build until this count is changed with it.
static_assert(sizeof kKeywords / sizeof kKeywords[0] == 86);

// Answers null when there is no table, the name is too long to be in it, or it is not found.
// Otherwise the pointer leads into the table itself, and RegisterCommand changes the entry through
// it.
uint8_t* EntryOf(const uint8_t* name) {
    if (gCommandTable == nullptr || name[0] > kCommandNameMaximum) return nullptr;
    int16_t position = 0;
    const int16_t id = NameTableFind(gCommandTable, name, &position);
    return id >= 0 ? NameTableEntryAt(gCommandTable, position) : nullptr;
}

CommandHandler HandlerOf(const uint8_t* entry) {
    int16_t present = 0;
    uint32_t number = 0;
    // The fields are copied out bytewise because the handler number lies at offset 18, which is
    // not a multiple of 4.
    std::memcpy(&present, entry + kPresentOffset, sizeof present);
    std::memcpy(&number, entry + kHandlerOffset, sizeof number);
    // Number 0 means no handler, and number 1 is index 0 of the list. A number past the end
    // answers null instead of reading outside it.
    if (present != 1 || number == 0 || number > gCommandHandlers.size()) return nullptr;
    return gCommandHandlers[number - 1];
}

}  // namespace

// Starts with a new table and an empty handler list, so commands registered before this call are
// no longer found and have to be registered after it.
void RegisterCommands() {
    gCommandTable = NewNameTable(kCommandRecordSize);
    gCommandHandlers.clear();
    ++gCommandTableChanges;
    for (const Keyword& keyword : kKeywords) {
        PascalString name;
        CToPascal(keyword.name, name);
        RegisterCommand(name, keyword.handler);
    }
}

bool RegisterCommand(const uint8_t* name, CommandHandler handler) {
    if (name == nullptr || name[0] > kCommandNameMaximum) return false;
    if (gCommandTable == nullptr) gCommandTable = NewNameTable(kCommandRecordSize);
    uint8_t* entry = EntryOf(name);
    if (entry == nullptr) {
        // The zeroed record gets only the name here; the presence mark and the number are written
        // once the entry is in the table.
        uint8_t record[kCommandRecordSize] = {};
        std::memcpy(record, name, name[0] + 1u);
        int16_t position = 0;
        const int16_t id = NameTableFindOrAdd(gCommandTable, record, &position);
        // Leaving here keeps the handler list and the change counter as they were.
        if (id < 0) return false;
        entry = NameTableEntry(gCommandTable, id);
        const int16_t present = 1;
        std::memcpy(entry + kPresentOffset, &present, sizeof present);
    }
    // A replacement also takes a new number: after the 86 keywords, a new handler for "put"
    // becomes number 87 and its record changes from 1 to 87.
    gCommandHandlers.push_back(handler);
    ++gCommandTableChanges;
    const auto number = static_cast<uint32_t>(gCommandHandlers.size());
    std::memcpy(entry + kHandlerOffset, &number, sizeof number);
    return true;
}

bool FindCommand(const uint8_t* word, CommandHandler* handler) {
    const LastCommand& last = gLastCommand;
    // The comparison begins with the length byte, so "put" cannot match a longer word that starts
    // with it. It is exact about case, and a different spelling goes on to the table.
    if (last.handler != nullptr && last.changes == gCommandTableChanges &&
        std::memcmp(last.word, word, word[0] + 1u) == 0) {
        *handler = last.handler;
        return true;
    }
    *handler = nullptr;
    const uint8_t* entry = nullptr;
    // Words of 4 to 8 characters beginning with "exec" share one entry: "execute" has 7 and is
    // looked up as "exec", while "executive" has 9 and is not. No built-in keyword has that name,
    // so until one is registered such a word is looked up as itself.
    if (word[0] >= 4 && word[0] <= 8 && std::memcmp(word + 1, kExec + 1, 4) == 0) entry = EntryOf(kExec);
    if (entry == nullptr) entry = EntryOf(word);
    if (entry == nullptr) return false;
    *handler = HandlerOf(entry);
    // Only a success is remembered; an unknown word is searched for again each time.
    if (*handler != nullptr) {
        gLastCommand.changes = gCommandTableChanges;
        std::memcpy(gLastCommand.word, word, word[0] + 1u);
        gLastCommand.handler = *handler;
    }
    return *handler != nullptr;
}

// A success here is remembered as well, so calling the same word next needs no second search.
bool IsCommandName(const uint8_t* word) {
    CommandHandler handler = nullptr;
    return FindCommand(word, &handler);
}

bool CallCommand(const uint8_t* word) {
    CommandHandler handler = nullptr;
    if (!FindCommand(word, &handler)) return false;
    // The procedure's own answer is dropped: true says only that the command was found and
    // returned, while false means nothing was run.
    handler(reinterpret_cast<intptr_t>(RootObject()));
    return true;
}

// An else closes a statement just as the line end does, so in "if x then put 1 else put 2" the
// first put sees no destination and shows its value. The word is tested too, for when the scanner
// delivers it without the token type of its own.
bool IsStatementEnd() {
    static const uint8_t kElse[] = {4, 'e', 'l', 's', 'e'};
    return GetTokenType() == kTokenLineEnd || GetTokenType() == kTokenElse || TokenIsWord(kElse);
}
