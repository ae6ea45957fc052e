// tests/e2e/stack_saving_test.cpp: what the real player writes into the
// stack file it runs. Typing reaches the file at quit, the current card's
// background data included; browsing writes nothing at all.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {

constexpr int kShutdownStatus = 255;

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The description qrvstack lists for a stack file.
std::string Listing(const std::string& stack) {
    const std::string command = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack list '" + stack + "'";
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return text;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) text.append(chunk, got);
    EXPECT_EQ(pclose(pipe), 0) << command;
    return text;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The listing's lines from the one starting with header to the next blank line.
std::string Section(const std::string& listing, const std::string& header) {
    std::string section;
    bool inside = false;
    for (const std::string& line : Lines(listing)) {
        if (line.rfind(header, 0) == 0) inside = true;
        if (inside && line.empty()) break;
        if (inside) section += line + "\n";
    }
    return section;
}

struct FileState {
    std::string bytes;
    timespec modified{};
};

FileState StateOf(const std::string& path) {
    FileState state{FileBytes(path), {}};
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) state.modified = info.st_mtim;
    return state;
}

void ExpectUnchanged(const std::string& path, const FileState& before) {
    FileState after = StateOf(path);
    EXPECT_TRUE(after.bytes == before.bytes) << path << " changed: " << before.bytes.size() << " -> "
                                             << after.bytes.size() << " bytes";
    EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec) << path;
    EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec) << path;
}

// The demo's first card: its window at the screen's top left, the
// unshared background field "Title" at 20, 20 - 60, 300 of the card.
constexpr int kTitleX = 150;
constexpr int kTitleY = 120;

}  // namespace

TEST(StackSaving, TextTypedIntoABackgroundFieldOfTheCurrentCardIsThereAfterQuitAndReopen) {
    const std::string click = "click " + std::to_string(kTitleX) + " " + std::to_string(kTitleY);
    PlayerRun typed = RunPlayer({"wait 300", click, "wait 100", "type hello", "wait 300", "quit"});
    ASSERT_EQ(typed.exitStatus, kShutdownStatus) << typed.errorOutput;
    const std::string stack = typed.folder + "/" + kDemoStack;
    const std::string listing = Listing(stack);
    EXPECT_NE(Section(listing, "card 2001").find("bkgddata 1 text \"ようこそhello\""), std::string::npos) << listing;

    // Opened again, the first card shows what was typed.
    PlayerRun reopened = RunPlayer({"wait 300", "snapshot reopened.png", "quit"}, {stack});
    ASSERT_EQ(reopened.exitStatus, kShutdownStatus) << reopened.errorOutput;
    ExpectGoldenImage("tests/e2e/golden", "DemoFirstCardAfterTypingHello", ReadSnapshot(reopened, "reopened.png"));
}

// Typing changes the typed card's record and nothing else of the stack.
TEST(StackSaving, TypingIntoOneCardFieldChangesOnlyThatCardInTheListing) {
    const std::string before = Listing(std::string(QRV_BINARY_DIR) + "/stacks/Demo.sta");
    // The second card's field "Note" lies at 40, 40 - 200, 360 of the 400 x
    // 300 card, whose window is centred on the screen.
    PlayerRun typed = RunPlayer({"wait 300", "key RIGHT", "wait 300", "click 300 250", "wait 100", "type !",
                                 "wait 300", "quit"});
    ASSERT_EQ(typed.exitStatus, kShutdownStatus) << typed.errorOutput;
    const std::string after = Listing(typed.folder + "/" + kDemoStack);
    std::vector<std::string> was = Lines(before);
    std::vector<std::string> now = Lines(after);
    ASSERT_EQ(was.size(), now.size()) << after;
    std::string changed;
    for (size_t i = 0; i < was.size(); ++i) {
        if (was[i] != now[i]) changed += now[i] + "\n";
    }
    EXPECT_EQ(changed, "    text \"A smaller card on a gray background.!\"\n") << after;
    std::string card = Section(after, "card 2002");
    EXPECT_NE(card.find("background.!"), std::string::npos) << after;
}

// Going from card to card by keys and by the cards' own buttons, whose
// highlight comes and goes with each click, changes nothing of the demo's
// file, not even its modification time.
TEST(StackSaving, ClickingThroughEveryCardOfTheDemoLeavesItsFileAsItWas) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-browsed-demo-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string stack = (folder / "DEMO.STA").string();
    std::filesystem::copy_file(std::string(QRV_BINARY_DIR) + "/stacks/Demo.sta", stack,
                               std::filesystem::copy_options::overwrite_existing);
    const FileState before = StateOf(stack);
    // The first card's "Next" and the second card's "Back" buttons.
    PlayerRun run = RunPlayer({"wait 300", "click 328 298", "wait 300", "click 323 406", "wait 300", "click 328 298",
                               "wait 300", "key RIGHT", "wait 300", "key RIGHT", "wait 300", "key RIGHT", "wait 300",
                               "key LEFT", "wait 300", "quit"},
                              {stack});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    ExpectUnchanged(stack, before);
    if (!testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

namespace {

// Cards 2001 to 3000 on one background, each with a button that goes to the
// next card when clicked and a field of its own text.
void WriteThousandCardDescription(const std::string& path) {
    std::ofstream out(path);
    out << "stack\n"
           "background 1001\n"
           "  set width 400\n"
           "  set height 300\n";
    for (int n = 0; n < 1000; ++n) {
        out << "card " << 2001 + n << " background 1001\n"
            << "  object +BUT 1\n"
               "    rect 240 150 270 250\n"
               "    name \"Next\"\n"
               "    script <<END\n"
               "on mouseup\n"
               "  go next card\n"
               "end mouseup\n"
               "END\n"
               "  end\n"
               "  object +TXT 2\n"
               "    rect 40 40 200 360\n"
            << "    text \"Card " << n + 1 << "\"\n"
            << "  end\n";
    }
}

}  // namespace

TEST(StackSaving, ClickingThroughEveryCardOfAThousandCardStackLeavesItsFileAsItWas) {
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) /
                                         ("qrv-thousand-cards-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    WriteThousandCardDescription((folder / "cards.txt").string());
    const std::string stack = (folder / "CARDS.STA").string();
    const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack --plugin " + QRV_BINARY_DIR +
                              "/bin/objects/QRVBTN_P.KBX --plugin " + QRV_BINARY_DIR +
                              "/bin/objects/QRVFLD_P.KBX build " + (folder / "cards.txt").string() + " " + stack;
    ASSERT_EQ(std::system(build.c_str()), 0);
    const FileState before = StateOf(stack);
    // The 400 x 300 card is centred on the screen: its button's middle.
    std::vector<std::string> script{"wait 300"};
    for (int n = 0; n < 1000; ++n) {
        // The last card, reached by the clicks before.
        if (n == 999) script.push_back("snapshot last.png");
        script.push_back("click 323 406");
        script.push_back("wait 20");
    }
    script.push_back("quit");
    PlayerRun run = RunPlayer(script, {stack});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    ExpectGoldenImage("tests/e2e/golden", "ThousandCardStackLastCard", ReadSnapshot(run, "last.png"));
    ExpectUnchanged(stack, before);
    if (!testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

namespace {

// The offset of the first chunk tagged tag after the INFO chunk whose
// content starts with the part's ID; npos when there is none.
size_t ChunkAfterInfo(const std::string& bytes, uint32_t id, const std::string& tag) {
    const std::string info = std::string("INFO", 4);
    for (size_t at = bytes.find(info); at != std::string::npos; at = bytes.find(info, at + 1)) {
        const auto* content = reinterpret_cast<const unsigned char*>(bytes.data() + at + 12);
        if (at + 16 > bytes.size()) break;
        const uint32_t stored = (uint32_t{content[0]} << 24) | (content[1] << 16) | (content[2] << 8) | content[3];
        if (stored == id) return bytes.find(tag, at);
    }
    return std::string::npos;
}

void PutBe32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (24 - 8 * i));
}

}  // namespace

// A stack with a damaged record, refused or shown without what the damage
// hides, stays byte for byte as it was: nothing read from the damaged part
// is written back.
TEST(StackSaving, ARefusedDamagedStackIsByteIdenticalAfterTheAttempt) {
    struct Row {
        const char* damage;
        uint32_t id;       // the part whose record is damaged
        const char* tag;   // its chunk whose first word changes
        int contentWord;   // which word: 1 the length, 3 the content's first
        uint32_t value;
    };
    const Row rows[] = {
        {"the first card's object count 256", 2001, "card", 3, 256},
        {"the first background's object count 256", 1001, "bkgd", 3, 256},
        {"the first card's data chunk longer than the record", 2001, "bkgd", 1, 0x7FFFFFF0},
    };
    const std::string demo = FileBytes(std::string(QRV_BINARY_DIR) + "/stacks/Demo.sta");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.damage);
        const std::filesystem::path folder =
            std::filesystem::path(testing::TempDir()) / ("qrv-damaged-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::string stack = (folder / "DAMAGED.STA").string();
        std::string bytes = demo;
        const size_t chunk = ChunkAfterInfo(bytes, row.id, row.tag);
        ASSERT_NE(chunk, std::string::npos);
        PutBe32(bytes, chunk + 4 * static_cast<size_t>(row.contentWord), row.value);
        std::ofstream(stack, std::ios::binary) << bytes;
        const FileState before = StateOf(stack);
        PlayerRun run = RunPlayer({"wait 300", "key RIGHT", "wait 300", "key RIGHT", "wait 300", "quit"}, {stack});
        EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
        ExpectUnchanged(stack, before);
        std::filesystem::remove_all(folder);
    }
}

namespace {

extern "C" char** environ;

// The player started headless on the virtual clock in folder, not waited
// for: the test ends it. Answers its process, or 0.
pid_t StartPlayer(const std::filesystem::path& folder, const std::vector<std::string>& scriptLines,
                  const std::string& stack) {
    const std::string scriptPath = (folder / "input.txt").string();
    {
        std::ofstream script(scriptPath);
        for (const std::string& line : scriptLines) script << line << '\n';
    }
    std::string program = std::string(QRV_BINARY_DIR) + "/bin/QRVPLAY";
    std::string argument = stack;
    char* argv[] = {program.data(), argument.data(), nullptr};
    std::vector<std::string> items;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string item = *entry;
        if (item.rfind("QRV_", 0) != 0 && item.rfind("DISPLAY=", 0) != 0) items.push_back(item);
    }
    items.push_back("QRV_BACKEND=headless");
    items.push_back("QRV_SCREEN=640x480x8");
    items.push_back("QRV_CLOCK=virtual");
    items.push_back("QRV_INPUT=" + scriptPath);
    items.push_back("QRV_WINDIR=" + folder.string());
    std::vector<char*> envp;
    for (std::string& item : items) envp.push_back(item.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string errors = (folder / "stderr.txt").string();
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : 0;
}

// Builds the description into folder/name with the field and button
// libraries; answers the stack's path.
std::string BuildStack(const std::filesystem::path& folder, const std::string& name, const std::string& description) {
    std::ofstream(folder / "stack.txt") << description;
    const std::string stack = (folder / name).string();
    const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack --plugin " + QRV_BINARY_DIR +
                              "/bin/objects/QRVBTN_P.KBX --plugin " + QRV_BINARY_DIR +
                              "/bin/objects/QRVFLD_P.KBX build " + (folder / "stack.txt").string() + " " + stack;
    EXPECT_EQ(std::system(build.c_str()), 0);
    return stack;
}

// A 400 x 300 card, centred on the screen, with an unshared background
// field at its top and a button whose handler never returns.
constexpr char kSpinningStack[] =
    "stack\n"
    "background 1001\n"
    "  set width 400\n"
    "  set height 300\n"
    "  object +TXT 1\n"
    "    rect 40 40 120 360\n"
    "    name \"Notes\"\n"
    "    set shared false\n"
    "  end\n"
    "card 2001 background 1001\n"
    "  name \"c1\"\n"
    "  object +BUT 1\n"
    "    rect 240 150 270 250\n"
    "    name \"Spin\"\n"
    "    script <<END\n"
    "on mouseup\n"
    "  repeat forever\n"
    "  end repeat\n"
    "end mouseup\n"
    "END\n"
    "  end\n";

}  // namespace

// Five minutes after typing, the player saves what was typed by itself: a
// run killed later, inside a handler that never ends, keeps it.
TEST(StackSaving, TheAutosaveIntervalSavesTheChangedPartsOfARunThatNeverQuits) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-autosave-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string stack = BuildStack(folder, "SPIN.STA", kSpinningStack);
    // The input script never ends, so no quit ends the spinning handler. The
    // clock jumps over a long wait: the idle time past the interval comes in
    // the short one after it.
    pid_t player = StartPlayer(folder, {"wait 300", "click 323 231", "wait 100", "type autosaved", "wait 301000",
                                        "wait 100", "click 323 406", "wait 2147483647"},
                               stack);
    ASSERT_NE(player, 0);
    bool savedWhileRunning = false;
    for (int tries = 0; tries < 600 && !savedWhileRunning; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        int status = 0;
        if (waitpid(player, &status, WNOHANG) == player) {
            player = 0;
            break;
        }
        // The bytes can be in the file before the commit that makes them
        // the stack's has ended: only the listing reads what was committed.
        savedWhileRunning = FileBytes(stack).find("autosaved") != std::string::npos &&
                            Listing(stack).find("bkgddata 1 text \"autosaved\"") != std::string::npos;
    }
    if (player != 0) {
        kill(player, SIGKILL);
        waitpid(player, nullptr, 0);
    }
    EXPECT_TRUE(savedWhileRunning) << FileBytes((folder / "stderr.txt").string());
    EXPECT_NE(Listing(stack).find("bkgddata 1 text \"autosaved\""), std::string::npos) << Listing(stack);
    if (!testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

namespace {

constexpr uint32_t Tag(const char (&text)[5]) {
    return (uint32_t{static_cast<unsigned char>(text[0])} << 24) | (uint32_t{static_cast<unsigned char>(text[1])} << 16) |
           (uint32_t{static_cast<unsigned char>(text[2])} << 8) | static_cast<unsigned char>(text[3]);
}

uint32_t Be32At(const std::string& bytes, uint64_t at) {
    if (at + 4 > bytes.size()) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// A stack file read as its header says: each numbered block's bytes, by
// number, and the name keys of the root's directory, by block number.
struct CheckedStack {
    std::vector<std::string> problems;
    std::vector<std::pair<std::string, uint32_t>> cardNameKeys;  // lower-cased name, block
    std::vector<std::pair<std::string, uint32_t>> cardNames;     // NAME chunk, block
};

std::string BlockAt(const std::string& bytes, uint32_t tableAt, uint32_t number, uint32_t* directory = nullptr) {
    const uint64_t entry = tableAt + 12 + 12ull * number;
    const uint32_t size = Be32At(bytes, entry);
    const uint32_t offset = Be32At(bytes, entry + 4);
    if (directory != nullptr) *directory = Be32At(bytes, entry + 8);
    if (size == 0 || offset == 0 || offset == 0xFFFFFFFF || uint64_t{offset} + size > bytes.size()) return {};
    return bytes.substr(offset, size);
}

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The checks the stack tools make of a file a run may have left at any
// moment: the listing reads every part, and every card's name key leads to
// the card record that bears the name, and back.
CheckedStack CheckStack(const std::string& path) {
    CheckedStack checked;
    const std::string bytes = FileBytes(path);
    const std::string command = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack list '" + path +
                                "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) checked.problems.push_back("qrvstack list refuses the file");
    const uint32_t tableAt = Be32At(bytes, 16);
    const uint32_t root = Be32At(bytes, 36);
    const uint32_t capacity = Be32At(bytes, tableAt + 20);
    uint32_t anchor = 0;
    BlockAt(bytes, tableAt, root, &anchor);
    const std::string info = BlockAt(bytes, tableAt, anchor);
    if (info.size() < 512) {
        checked.problems.push_back("no directory anchor");
        return checked;
    }
    // The name tree from its root. An inner node's entry leads to a child
    // and keys the record whose number the first leaf below it keeps.
    std::vector<std::pair<uint32_t, int>> pending{{Be32At(info, 16), 0}};
    auto firstLeafValue = [&](uint32_t number) {
        for (int depth = 0; depth < 40; ++depth) {
            const std::string node = BlockAt(bytes, tableAt, number);
            if (node.size() < 512) return uint32_t{0};
            if (Be32At(node, 32) != 0) return Be32At(node, 36);
            number = Be32At(node, 36);
        }
        return uint32_t{0};
    };
    while (!pending.empty()) {
        const auto [number, depth] = pending.back();
        pending.pop_back();
        if (number == 0) continue;
        const std::string node = BlockAt(bytes, tableAt, number);
        if (node.size() < 512 || depth > 40) {
            checked.problems.push_back("a name tree node is missing");
            break;
        }
        const bool isLeaf = Be32At(node, 32) != 0;
        if (!isLeaf) pending.emplace_back(Be32At(node, 36), depth + 1);
        const uint32_t count = Be32At(node, 28);
        for (uint32_t i = 0; i < count && 40 + 72ull * (i + 1) <= node.size(); ++i) {
            const uint64_t at = 40 + 72ull * i;
            const uint32_t value = Be32At(node, at + 68);
            if (!isLeaf) pending.emplace_back(value, depth + 1);
            if (Be32At(node, at) != Tag("CRDH")) continue;
            const auto length = static_cast<unsigned char>(node[at + 4]);
            checked.cardNameKeys.emplace_back(node.substr(at + 5, length), isLeaf ? value : firstLeafValue(value));
        }
    }
    for (uint32_t number = 1; number <= capacity && number < 100000; ++number) {
        const std::string block = BlockAt(bytes, tableAt, number);
        if (block.size() < 16 || Be32At(block, 0) != Tag("CRDH")) continue;
        for (uint64_t at = 16; at + 12 <= block.size();) {
            const uint32_t tag = Be32At(block, at);
            const uint32_t length = Be32At(block, at + 4);
            at += 12;
            if (tag == Tag("TAIL") || length == 0 || at + length > block.size()) break;
            if (tag == Tag("NAME")) {
                checked.cardNames.emplace_back(block.substr(at + 1, static_cast<unsigned char>(block[at])), number);
            }
            at += length;
        }
    }
    for (const auto& [name, number] : checked.cardNames) {
        bool found = false;
        for (const auto& [key, keyed] : checked.cardNameKeys) found = found || (key == Lower(name) && keyed == number);
        if (!found) checked.problems.push_back("card \"" + name + "\" has no name key");
    }
    for (const auto& [key, keyed] : checked.cardNameKeys) {
        bool found = false;
        for (const auto& [name, number] : checked.cardNames) found = found || (Lower(name) == key && number == keyed);
        if (!found) checked.problems.push_back("the name key \"" + key + "\" leads to no card of that name");
    }
    return checked;
}

// Ten named cards with a field each; the background's button renames the
// card it is clicked on, and the stack saves every minute.
std::string RenamingStack() {
    std::string text =
        "stack\n"
        "  script <<END\n"
        "on openstack\n"
        "  set the autosave to 60\n"
        "end openstack\n"
        "END\n"
        "background 1001\n"
        "  set width 400\n"
        "  set height 300\n"
        "  object +BUT 1\n"
        "    rect 240 150 270 250\n"
        "    name \"Rename\"\n"
        "    script <<END\n"
        "on mouseup\n"
        "  set the name of this card to \"n\" & the number of this card & \"-\" & the ticks\n"
        "  go next card\n"
        "end mouseup\n"
        "END\n"
        "  end\n";
    for (int n = 1; n <= 10; ++n) {
        text += "card " + std::to_string(2000 + n) + " background 1001\n  name \"c" + std::to_string(n) +
                "\"\n  object +TXT 1\n    rect 40 40 120 360\n  end\n";
    }
    return text;
}

}  // namespace

// A run that renames cards and types into them, killed at 200 moments
// spread over it, leaves a file the checks accept whose every card is found
// by the name it bears.
TEST(StackSaving, AKillAtAnyMomentOfARenameAndTypeRunLeavesNamesAndRecordsInStep) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-kill-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string built = BuildStack(folder, "BUILT.STA", RenamingStack());
    // Three rounds over the ten cards: type into the field, rename, and let
    // a minute pass now and then so that autosaves write mid-run.
    std::vector<std::string> script{"wait 300"};
    for (int round = 0; round < 3; ++round) {
        for (int card = 0; card < 10; ++card) {
            script.insert(script.end(), {"click 323 231", "wait 50", "type r" + std::to_string(round), "wait 50",
                                         "click 323 406", "wait 100"});
            if (card % 4 == 3) script.insert(script.end(), {"wait 61000", "wait 100"});
        }
    }
    script.push_back("quit");
    const std::string stack = (folder / "KILL.STA").string();
    // The whole run's length sets where the kills fall.
    std::filesystem::copy_file(built, stack, std::filesystem::copy_options::overwrite_existing);
    const auto started = std::chrono::steady_clock::now();
    pid_t whole = StartPlayer(folder, script, stack);
    ASSERT_NE(whole, 0);
    waitpid(whole, nullptr, 0);
    const auto runMicroseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    CheckedStack finished = CheckStack(stack);
    ASSERT_TRUE(finished.problems.empty()) << finished.problems.front();
    ASSERT_EQ(finished.cardNames.size(), 10u);
    uint32_t seed = 85;
    int failures = 0;
    for (int kill = 0; kill < 200 && failures < 3; ++kill) {
        std::filesystem::copy_file(built, stack, std::filesystem::copy_options::overwrite_existing);
        seed = seed * 1103515245u + 12345u;
        const auto delay = static_cast<int64_t>((seed >> 8) % static_cast<uint32_t>(runMicroseconds + 1));
        pid_t player = StartPlayer(folder, script, stack);
        ASSERT_NE(player, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        ::kill(player, SIGKILL);
        waitpid(player, nullptr, 0);
        CheckedStack checked = CheckStack(stack);
        if (!checked.problems.empty()) {
            ++failures;
            ADD_FAILURE() << "killed after " << delay << " us: " << checked.problems.front();
        }
    }
    if (!testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}
