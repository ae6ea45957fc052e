// tests/e2e/card_fields_test.cpp: card fields of the real player, with every
// shipped library loaded: typing, the Edit menu's Select All, Cut, Copy,
// Paste and Undo by their keys and from the menu bar, and Tab between three
// fields, whose openfield and closefield the card's script writes into a
// fourth; and a button moved by the short form of animate.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShutdownStatus = 255;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kFaceColor = 0xC0C0C0;
// The 400 x 300 card lies at 124, 151 on the screen, the window's menu bar
// above it; the Edit menu's title and its items' rows.
constexpr int kCardLeft = 124;
constexpr int kCardTop = 151;
const std::string kEditMenu = "click 230 140";
constexpr int kMenuItemX = 240;
constexpr int kUndoY = 160;
constexpr int kCutY = 186;
constexpr int kCopyY = 204;
constexpr int kPasteY = 222;
constexpr int kSelectAllY = 266;

std::string MenuItem(int y) { return "click " + std::to_string(kMenuItemX) + " " + std::to_string(y); }

// Fields One, Two and Three one under the other, the locked field Log
// below them, and the button Save, which saves a copy of the stack.
const char kFieldsCard[] =
    "stack\n"
    "background 1001\n"
    "  set width 400\n"
    "  set height 300\n"
    "  picture \"white.png\"\n"
    "card 2001 background 1001\n"
    "  script <<END\n"
    "on openfield\n"
    "  heard \"open \" & the short name of the target\n"
    "end openfield\n"
    "on closefield\n"
    "  heard \"close \" & the short name of the target\n"
    "end closefield\n"
    "on heard what\n"
    "  put what & \",\" after card field \"Log\"\n"
    "end heard\n"
    "END\n"
    "  object +TXT 1\n    name \"One\"\n    rect 20 20 44 200\n  end\n"
    "  object +TXT 2\n    name \"Two\"\n    rect 60 20 84 200\n  end\n"
    "  object +TXT 3\n    name \"Three\"\n    rect 100 20 124 200\n  end\n"
    "  object +TXT 4\n    name \"Log\"\n    rect 150 20 240 380\n    property locktext true\n  end\n"
    "  object +BUT 5\n"
    "    name \"Save\"\n"
    "    rect 255 290 285 390\n"
    "    script <<END\n"
    "on mouseup\n"
    "  save a copy as \"OUT.STA\"\n"
    "end mouseup\n"
    "END\n"
    "  end\n";

class CardFields : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(testing::TempDir()) / ("qrv-card-fields-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        backend::RgbImage white;
        white.width = 400;
        white.height = 300;
        white.rgb.assign(static_cast<size_t>(400 * 300 * 3), 0xFF);
        std::string error;
        ASSERT_TRUE(backend::WritePng((folder_ / "white.png").string(), white, error)) << error;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Built with every shipped library, as the player loads them.
    fs::path Build(const std::string& description) {
        std::ofstream(folder_ / "card.txt") << description;
        const fs::path stack = folder_ / "CARD.STA";
        std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack";
        for (const auto& entry : fs::directory_iterator(std::string(QRV_BINARY_DIR) + "/bin/objects")) {
            if (entry.path().extension() == ".KBX") build += " --plugin " + entry.path().string();
        }
        build += " build " + (folder_ / "card.txt").string() + " " + stack.string() + " >/dev/null";
        EXPECT_EQ(std::system(build.c_str()), 0);
        return stack;
    }

    fs::path folder_;
};

// The lines of an input script, each followed by a short wait so that the
// player has taken it before the next.
std::vector<std::string> Paced(const std::vector<std::string>& lines) {
    std::vector<std::string> paced;
    for (const std::string& line : lines) {
        paced.push_back(line);
        if (line.rfind("snapshot", 0) != 0 && line.rfind("wait", 0) != 0) paced.push_back("wait 50");
    }
    return paced;
}

// The text a listed object of the name holds; empty when it holds none.
std::string FieldText(const std::string& listed, const std::string& name) {
    const size_t named = listed.find("    name \"" + name + "\"\n");
    if (named == std::string::npos) return "no object " + name;
    const size_t end = listed.find("\n  end\n", named);
    const size_t text = listed.find("    text \"", named);
    if (text == std::string::npos || text > end) return "";
    const size_t from = text + 10;
    return listed.substr(from, listed.find("\"\n", from) - from);
}

}  // namespace

// Every edit is shown by the next snapshot: Undo takes the typing back,
// Select All makes the typed letter replace the whole text, Copy and Paste
// carry it into the next field, Cut empties a field; then from the menu
// Paste, Undo (of that paste, not of the other field's cut), Select All,
// Copy and Cut; Tab moves the focus from field to field and round.
TEST_F(CardFields, TheEditMenuAndTabWorkInFieldsByKeysAndFromTheMenuBar) {
    const fs::path stack = Build(kFieldsCard);
    const std::string clickOne = "click " + std::to_string(kCardLeft + 80) + " " + std::to_string(kCardTop + 32);
    const std::string clickSave = "click " + std::to_string(kCardLeft + 340) + " " + std::to_string(kCardTop + 270);
    PlayerRun run = RunPlayer(Paced({"wait 500",
                                     clickOne,
                                     "type abc",
                                     "key Z ctrl",
                                     "snapshot undone.png",
                                     "type hello",
                                     "key A ctrl",
                                     "type Q",
                                     "key A ctrl",
                                     "key C ctrl",
                                     "key TAB",
                                     "key V ctrl",
                                     "type rs",
                                     "snapshot pasted.png",
                                     "key A ctrl",
                                     "key X ctrl",
                                     "key TAB",
                                     kEditMenu,
                                     MenuItem(kPasteY),
                                     "snapshot menuPasted.png",
                                     kEditMenu,
                                     MenuItem(kUndoY),
                                     "type tu",
                                     kEditMenu,
                                     MenuItem(kSelectAllY),
                                     kEditMenu,
                                     MenuItem(kCopyY),
                                     kEditMenu,
                                     MenuItem(kCutY),
                                     "key TAB",
                                     kEditMenu,
                                     MenuItem(kPasteY),
                                     "snapshot end.png",
                                     clickSave,
                                     "quit"}),
                              {stack.string()});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    for (const char* name : {"undone", "pasted", "menuPasted", "end"}) {
        SCOPED_TRACE(name);
        ExpectGoldenImage("tests/e2e/golden", std::string("CardFieldsEdit_") + name,
                          ReadSnapshot(run, std::string(name) + ".png"));
    }
    // What the fields hold at the end: One the text pasted last, Two and
    // Three nothing; and the messages of the focus going round.
    const std::string listed = ListStack(run.folder + "/OUT.STA");
    EXPECT_EQ(FieldText(listed, "One"), "tu") << listed;
    EXPECT_EQ(FieldText(listed, "Two"), "") << listed;
    EXPECT_EQ(FieldText(listed, "Three"), "") << listed;
    EXPECT_EQ(FieldText(listed, "Log"), "open One,close One,open Two,close Two,open Three,close Three,open One,");
}

// The short form of animate: one straight leg from the button's centre to
// the point, in 60 ticks; the button ends with its centre there, drawn
// there, and the script goes on.
TEST_F(CardFields, AnimateWithoutAPathMovesAButtonToItsPoint) {
    const fs::path stack = Build(
        "stack\n"
        "background 1001\n"
        "  set width 400\n"
        "  set height 300\n"
        "  picture \"white.png\"\n"
        "card 2001 background 1001\n"
        "  object +BUT 1\n"
        "    name \"B\"\n"
        "    rect 10 10 40 110\n"
        "    property style native\n"
        "    script <<END\n"
        "on mouseup\n"
        "  animate card button \"B\" to 300,150 in 60 ticks\n"
        "  set the name of this card to the loc of card button \"B\"\n"
        "  save a copy as \"MOVED.STA\"\n"
        "end mouseup\n"
        "END\n"
        "  end\n");
    const std::string click = "click " + std::to_string(kCardLeft + 60) + " " + std::to_string(kCardTop + 25);
    PlayerRun run = RunPlayer({"wait 500", click, "wait 1500", "snapshot moved.png", "quit"}, {stack.string()});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage moved = ReadSnapshot(run, "moved.png");
    EXPECT_EQ(PixelAt(moved, kCardLeft + 300, kCardTop + 150), kFaceColor);
    EXPECT_EQ(PixelAt(moved, kCardLeft + 60, kCardTop + 25), kWhite);
    ExpectGoldenImage("tests/e2e/golden", "AnimateMovesButtonToItsPoint", moved);
    const std::string listed = ListStack(run.folder + "/MOVED.STA");
    EXPECT_NE(listed.find("name \"300,150\""), std::string::npos) << listed;
}
