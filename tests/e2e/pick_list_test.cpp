// tests/e2e/pick_list_test.cpp: a pick list on a card of the real player,
// its cells given by the stack builder: rows hilited by clicks, Shift- and
// Control-clicks and drags, read back by a button's script through
// hilitedrows; with editenabled on, cells typed into in place and moved
// between by keys, which a script reads and a saved copy of the stack
// keeps; and a data sheet whose rows a script matches and sorts, whose rows
// clicks hilite and whose column a drag makes wider.
#include <gtest/gtest.h>
#include <sys/wait.h>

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
constexpr unsigned kBlack = 0x000000;

// The card lies on the screen at 123, 151. The list is at 20, 20 - 160, 220
// on it, its rows 16 pixels high from its top + 1; the field "Shown" is at
// 200, 20 - 230, 220 and the button "Show" at 250, 20 - 280, 120.
constexpr int kCardLeft = 123;
constexpr int kCardTop = 151;
constexpr int kRowHeight = 16;
constexpr int kFirstRowTop = kCardTop + 21;
constexpr int kFirstColumnX = kCardLeft + 30;
constexpr int kSecondColumnX = kCardLeft + 130;

int RowMiddle(int row) { return kFirstRowTop + (row - 1) * kRowHeight + kRowHeight / 2; }

std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
std::string ClickRow(int row, const std::string& modifiers = "") {
    return "click " + At(kFirstColumnX, RowMiddle(row)) + (modifiers.empty() ? "" : " " + modifiers);
}
std::string AtRow(const char* action, int row) { return std::string(action) + " " + At(kFirstColumnX, RowMiddle(row)); }
const std::string kClickShow = "click " + At(kCardLeft + 70, kCardTop + 265);

// The description of the card: the list's own lines (properties, script)
// and the button's script are the test's.
const char kSixRows[] = "Apple\\t1\\nPear\\t2\\nPlum\\t3\\nFig\\t4\\nLime\\t5\\nKiwi\\t6";

// The card: a list of the class (>LST or DSHT) with its lines, the field
// "Shown" and the button "Show" whose mouseup runs the script.
std::string CardWithList(const char* listClass, const std::string& listLines, const std::string& showScript) {
    return "stack\n"
           "background 1001\n"
           "  set width 400\n"
           "  set height 300\n"
           "  picture \"white.png\"\n"
           "card 2001 background 1001\n"
           "  object " +
           std::string(listClass) +
           " 1\n"
           "    rect 20 20 160 220\n" +
           listLines +
           "  end\n"
           "  object +TXT 2\n"
           "    rect 200 20 230 220\n"
           "    name \"Shown\"\n"
           "  end\n"
           "  object +BUT 3\n"
           "    rect 250 20 280 120\n"
           "    name \"Show\"\n"
           "    property style native\n"
           "    script <<END\n"
           "on mouseup\n" +
           showScript +
           "end mouseup\n"
           "END\n"
           "  end\n";
}

std::string Description(const std::string& listLines, const std::string& showScript,
                        const std::string& cells = kSixRows) {
    return CardWithList(">LST",
                        "    name \"Picks\"\n"
                        "    property colwidth 90\n" +
                            listLines + "    text \"" + cells + "\"\n",
                        showScript);
}

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What the script harness answers for the text on a copy of the stack.
// The engine's own bytes, CR line ends included.
std::string AskStack(const fs::path& stack, const std::string& text) {
    const std::string command = "env -u QRV_INPUT QRV_DRIVES=C=/ " + std::string(QRV_BINARY_DIR) +
                                "/bin/qrvscript --sjis --stack " + Quoted(stack.string()) + " -e " + Quoted(text) +
                                " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return "cannot run the harness";
    char buffer[512];
    while (size_t count = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, count);
    const int status = pclose(pipe);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the harness failed: " + output;
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

class PickListCard : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(testing::TempDir()) / ("qrv-pick-list-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        backend::RgbImage white;
        white.width = 400;
        white.height = 300;
        white.rgb.assign(static_cast<size_t>(400 * 300 * 3), 0xFF);
        std::string error;
        ASSERT_TRUE(backend::WritePng((folder_ / "white.png").string(), white, error)) << error;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The data sheet's library is installed after the pick list's, whose
    // class it derives from.
    fs::path Build(const std::string& description,
                   const std::vector<std::string>& libraries = {"QRVLST_P", "QRVFLD_P", "QRVBTN_P"}) {
        std::ofstream(folder_ / "list.txt") << description;
        const fs::path stack = folder_ / "LIST.STA";
        std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack";
        for (const std::string& library : libraries) {
            build += " --plugin " + std::string(QRV_BINARY_DIR) + "/bin/objects/" + library + ".KBX";
        }
        build += " build " + (folder_ / "list.txt").string() + " " + stack.string();
        EXPECT_EQ(std::system(build.c_str()), 0);
        return stack;
    }

    fs::path folder_;
};

const char kShowHilitedRows[] = "  put hilitedrows(picklist 1) into card field \"Shown\"\n";

}  // namespace

TEST_F(PickListCard, AClickAndAShiftClickHiliteTheRowsBetweenAndAScriptReadsThem) {
    const fs::path stack = Build(Description("    property multihilite true\n", kShowHilitedRows));
    PlayerRun run = RunPlayer({"wait 300", "snapshot before.png", ClickRow(2), "wait 100", ClickRow(4, "shift"),
                               "wait 100", kClickShow, "wait 300", "snapshot shown.png", "quit"},
                              {stack.string()});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage before = ReadSnapshot(run, "before.png");
    const backend::RgbImage shown = ReadSnapshot(run, "shown.png");
    // The builder's cells are drawn; no row is hilited yet.
    ExpectGoldenImage("tests/e2e/golden", "PickListCells", before);
    for (int row = 1; row <= 6; ++row) EXPECT_EQ(PixelAt(before, kSecondColumnX + 40, RowMiddle(row)), kWhite) << row;
    // Rows 2 to 4 are hilited across both columns; 1 and 5 are not.
    for (int row = 1; row <= 5; ++row) {
        const unsigned expected = row >= 2 && row <= 4 ? kBlack : kWhite;
        EXPECT_EQ(PixelAt(shown, kFirstColumnX + 40, RowMiddle(row)), expected) << row;
        EXPECT_EQ(PixelAt(shown, kSecondColumnX + 40, RowMiddle(row)), expected) << row;
    }
    ExpectGoldenImage("tests/e2e/golden", "PickListRowsHilitedByClicks", shown);
    // The player saved the stack as it quit: the field's text and the
    // list's hilites are in it.
    EXPECT_EQ(AskStack(stack, "return card field \"Shown\" of card 1 & \"/\" & hilitedrows(picklist 1 of card 1)"),
              "2,3,4/2,3,4");
}

TEST_F(PickListCard, ClicksAndDragsHiliteRowsAsTheSelectionRuleSays) {
    struct Row {
        const char* what;
        std::string listLines;
        std::vector<std::string> clicks;
        const char* hilited;
    };
    const std::string multi = "    property multihilite true\n";
    const Row rows[] = {
        {"a Shift-click upward", multi, {ClickRow(5), ClickRow(3, "shift")}, "3,4,5"},
        {"a Shift-click with no row hilited", multi, {ClickRow(3, "shift")}, "3"},
        {"a Control-click adds a row", multi, {ClickRow(2), ClickRow(5, "ctrl")}, "2,5"},
        {"a Control-click on a hilited row", multi, {ClickRow(2), ClickRow(4, "shift"), ClickRow(3, "ctrl")}, "2,4"},
        {"a plain click after a range", multi, {ClickRow(2), ClickRow(4, "shift"), ClickRow(6)}, "6"},
        {"a Shift-click without multihilite",
         "    property multihilite false\n",
         {ClickRow(2), ClickRow(4, "shift")},
         "4"},
        {"a click below the last row", multi, {ClickRow(2), AtRow("click", 8)}, "2"},
        {"a drag down and back up",
         multi,
         {AtRow("down", 2), AtRow("move", 3), AtRow("move", 5), AtRow("move", 6), AtRow("move", 4), AtRow("up", 4)},
         "2,3,4"},
        {"a drag past the last row",
         multi,
         {AtRow("down", 5), AtRow("move", 6), AtRow("move", 8), AtRow("up", 8)},
         "5,6"},
        {"a drag without multihilite",
         "    property multihilite false\n",
         {AtRow("down", 2), AtRow("move", 3), AtRow("move", 5), AtRow("up", 5)},
         "5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path stack = Build(Description(row.listLines, kShowHilitedRows));
        std::vector<std::string> script{"wait 300"};
        for (const std::string& click : row.clicks) {
            script.push_back(click);
            script.push_back("wait 100");
        }
        script.insert(script.end(), {kClickShow, "wait 300", "quit"});
        PlayerRun run = RunPlayer(script, {stack.string()});
        ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
        EXPECT_EQ(AskStack(stack, "return card field \"Shown\" of card 1"), row.hilited);
    }
}

// Twenty rows, eight in view: held below the list, the drag scrolls a row
// at a time and hilites down to the last row, and no further.
TEST_F(PickListCard, ADragHeldBelowTheListScrollsItToTheLastRow) {
    std::string cells;
    for (int n = 1; n <= 20; ++n)
        cells += (n > 1 ? "\\n" : "") + std::string("Item") + std::to_string(n) + "\\t" + std::to_string(n);
    const fs::path stack = Build(Description("    property multihilite true\n",
                                             "  put hilitedrows(picklist 1) & \"/\" & the vertical scrollline of "
                                             "picklist 1 into card field \"Shown\"\n",
                                             cells));
    const std::string below = At(kFirstColumnX, kCardTop + 180);
    PlayerRun run = RunPlayer({"wait 300", AtRow("down", 2), "wait 100", "move " + below, "wait 3000", "up " + below,
                               "wait 100", kClickShow, "wait 300", "quit"},
                              {stack.string()});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_EQ(AskStack(stack, "return card field \"Shown\" of card 1"),
              "2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20/13");
}

TEST_F(PickListCard, TextTypedIntoACellIsWrittenBackByTabAndKeptInASavedCopy) {
    const fs::path stack =
        Build(Description("    property editenabled true\n"
                          "    script <<END\n"
                          "on closecell openRow, openColumn\n"
                          "  put openRow & \",\" & openColumn & return after card field \"Shown\"\n"
                          "end closecell\n"
                          "END\n",
                          "  put cell 2,1 of picklist 1 & \"|\" & cell 2,2 of picklist 1 "
                          "after card field \"Shown\"\n"
                          "  save a copy as \"COPY.STA\"\n"));
    // The click lands right of "Pear": the caret goes to the end of it.
    PlayerRun run =
        RunPlayer({"wait 300", "click " + At(kFirstColumnX + 47, RowMiddle(2)), "wait 100", "type xy", "wait 100",
                   "snapshot typed.png", "key TAB", "wait 100", kClickShow, "wait 300", "snapshot shown.png", "quit"},
                  {stack.string()});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    ExpectGoldenImage("tests/e2e/golden", "PickListCellTyped", ReadSnapshot(run, "typed.png"));
    ExpectGoldenImage("tests/e2e/golden", "PickListCellWrittenBack", ReadSnapshot(run, "shown.png"));
    // Tab closed the changed cell ("closecell" with its row and column as
    // two parameters) and opened the next one, which the button's click left
    // unchanged.
    const fs::path copy = fs::path(run.folder) / "COPY.STA";
    ASSERT_TRUE(fs::exists(copy)) << run.errorOutput;
    EXPECT_EQ(AskStack(copy, "return card field \"Shown\" of card 1"), "2,1\rPearxy|2");
    EXPECT_EQ(AskStack(copy, "return row 2 of picklist 1 of card 1"), "Pearxy\t2");
    EXPECT_EQ(AskStack(copy, "return the number of rows in picklist 1 of card 1"), "6");
}

namespace {

// A data sheet in the list's place: fruit, a number and a colour a row.
std::string SheetDescription(const std::string& showScript, const std::string& sheetLines = "") {
    return CardWithList("DSHT",
                        "    name \"Sheet\"\n"
                        "    property colwidth 60\n" +
                            sheetLines +
                            "    text "
                            "\"Apple\\t30\\tred\\nPear\\t4\\tgreen\\nPlum\\t12\\tred\\nFig\\t100\\tpurple\\nLime\\t7\\tgreen\"\n",
                        showScript);
}

const std::vector<std::string> kSheetLibraries = {"QRVLST_P", "XQRDST_P", "QRVFLD_P", "QRVBTN_P"};
const char kMatchRed[] = "matchedrows(datasheet \"Sheet\" where \"col 3 = \" & quote & \"red\" & quote)";

}  // namespace

TEST_F(PickListCard, ADataSheetsRowsAreMatchedAndSortedByAScript) {
    const fs::path stack = Build(SheetDescription(std::string("  put ") + kMatchRed +
                                                  " & return into card field \"Shown\"\n"
                                                  "  sort datasheet \"Sheet\" by col 2 as number\n"
                                                  "  put " +
                                                  kMatchRed + " after card field \"Shown\"\n"),
                                 kSheetLibraries);
    PlayerRun run = RunPlayer({"wait 300", kClickShow, "wait 300", "snapshot shown.png", "quit"}, {stack.string()});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    // Apple and Plum are red: rows 1 and 3, then 3 and 4 once sorted by
    // number (4, 7, 12, 30, 100).
    EXPECT_EQ(AskStack(stack, "return card field \"Shown\" of card 1"), "1,3\r3,4");
    EXPECT_EQ(AskStack(stack, "return datasheet 1 of card 1"),
              "Pear\t4\tgreen\rLime\t7\tgreen\rPlum\t12\tred\rApple\t30\tred\rFig\t100\tpurple");
    ExpectGoldenImage("tests/e2e/golden", "PickListDataSheetSorted", ReadSnapshot(run, "shown.png"));
}

TEST_F(PickListCard, ADataSheetSortsByAColumnAsTextOrNumbers) {
    struct Row {
        const char* sort;
        const char* firstColumn;
    };
    const Row rows[] = {
        {"sort datasheet \"Sheet\" by col 1", "Apple\rFig\rLime\rPear\rPlum"},
        {"sort datasheet \"Sheet\" by col 2", "Fig\rPlum\rApple\rPear\rLime"},
        {"sort datasheet \"Sheet\" by col 2 descending as number", "Fig\rApple\rPlum\rLime\rPear"},
        {"tell datasheet \"Sheet\" to sort by col 3 descending", "Apple\rPlum\rFig\rPear\rLime"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sort);
        const fs::path stack = Build(SheetDescription(std::string("  ") + row.sort + "\n"), kSheetLibraries);
        PlayerRun run = RunPlayer({"wait 300", kClickShow, "wait 300", "quit"}, {stack.string()});
        ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
        EXPECT_EQ(AskStack(stack, "return col 1 of datasheet 1 of card 1"), row.firstColumn);
    }
}

TEST_F(PickListCard, KeysMoveTheOpenCellAndWriteBackOnlyWhatWasEdited) {
    struct Row {
        const char* what;
        std::vector<std::string> input;
        const char* log;  // the "opencell" and "closecell" messages, one a line
        const char* rowTwo;  // row 2 of the list afterwards
    };
    const std::string pearEnd = "click " + At(kFirstColumnX + 47, RowMiddle(2));
    const std::string twoEnd = "click " + At(kSecondColumnX + 37, RowMiddle(2));
    const Row rows[] = {
        {"Return writes back and moves down",
         {pearEnd, "type xy", "key RETURN"},
         "open 2,1\rclose 2,1\ropen 3,1\r",
         "Pearxy\t2"},
        {"unchanged cells send no closecell",
         {pearEnd, "key DOWN", "key UP"},
         "open 2,1\ropen 3,1\ropen 2,1\r",
         "Pear\t2"},
        {"an emptied cell is cleared",
         {pearEnd, "key TAB", "key BACK", "key TAB"},
         "open 2,1\ropen 2,2\rclose 2,2\ropen 2,3\r",
         "Pear"},
        // The first Left moves the caret; at its start Left and Right at
        // the end of the text move the open cell.
        {"arrows at the ends of the text",
         {twoEnd, "key LEFT", "key LEFT", "type q", "key RIGHT", "key RIGHT", "key RIGHT"},
         "open 2,2\rclose 2,2\ropen 2,1\rclose 2,1\ropen 2,2\rclose 2,2\ropen 2,3\r",
         "q\t2"},
    };
    const std::string logScript =
        "    property editenabled true\n"
        "    script <<END\n"
        "on opencell openRow, openColumn\n"
        "  put \"open \" & openRow & \",\" & openColumn & return after card field \"Shown\"\n"
        "end opencell\n"
        "on closecell openRow, openColumn\n"
        "  put \"close \" & openRow & \",\" & openColumn & return after card field \"Shown\"\n"
        "end closecell\n"
        "END\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const fs::path stack = Build(Description(logScript, ""));
        std::vector<std::string> script{"wait 300"};
        // Each key waits for the one before: typed-ahead text would be
        // gathered past a moving key.
        for (const std::string& line : row.input) {
            script.push_back(line);
            script.push_back("wait 100");
        }
        script.push_back("quit");
        PlayerRun run = RunPlayer(script, {stack.string()});
        ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
        EXPECT_EQ(AskStack(stack, "return card field \"Shown\" of card 1"), row.log);
        EXPECT_EQ(AskStack(stack, "return row 2 of picklist 1 of card 1"), row.rowTwo);
    }
}

// The sheet shows its column labels: its first row lies one label row
// lower than a pick list's, and a column's edge in the label row is where
// it is dragged wider.
TEST_F(PickListCard, ADataSheetsRowsAreHilitedByClicksAndItsColumnsDraggedWider) {
    const int labelY = RowMiddle(1);
    auto sheetRow = [&](int row, const std::string& modifiers) {
        return "click " + At(kFirstColumnX, RowMiddle(row + 1)) + (modifiers.empty() ? "" : " " + modifiers);
    };
    const fs::path stack = Build(SheetDescription("  put hilitedrows(datasheet \"Sheet\") into card field \"Shown\"\n",
                                                  "    property editenabled false\n    property colresize true\n"),
                                 kSheetLibraries);
    const int edgeX = kCardLeft + 20 + 60 - 1;
    PlayerRun run = RunPlayer(
        {"wait 300", sheetRow(2, ""), "wait 100", sheetRow(4, "shift"), "wait 100", "down " + At(edgeX, labelY),
         "wait 100", "move " + At(edgeX + 10, labelY), "wait 100", "move " + At(edgeX + 20, labelY), "wait 100",
         "up " + At(edgeX + 20, labelY), "wait 100", kClickShow, "wait 300", "quit"},
        {stack.string()});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_EQ(AskStack(stack, "return card field \"Shown\" of card 1"), "2,3,4");
    EXPECT_EQ(AskStack(stack,
                       "return the width of col 1 of datasheet 1 of card 1 & \",\" & "
                       "the width of col 2 of datasheet 1 of card 1"),
              "80,60");
}
