// tests/shell/menus/menus_fixture.h: the menu manager over the program's own
// resources (PLAYRES.KBX stands for the program), on the fed backend of the
// event tests, with the graphics layer started and a frame window that
// carries the bar; a command line of words and expressions that the script
// menu commands read; helpers for Shift-JIS texts and pop-up tracking.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/shell/events/events_fixture.h"

namespace shell_test {

// A token of the fake command line: a word that AcceptWord may take, or an
// expression whose text the evaluators give.
struct Token {
    bool isWord;
    std::string text;
};
inline Token Word(const std::string& text) { return Token{true, text}; }
inline Token Expr(const std::string& text) { return Token{false, text}; }

class MenusTest : public EventsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The frame window with the bar, its messages logged, the standard menus
    // set up and its port current.
    HWND MakeFrameWithBar();

    // An application object whose target answers msgSetUpMenus by counting
    // and calling onSetUp (when set), as the objects of a card enable what
    // applies to them.
    void InstallTarget();

public:
    static int& SetUpCount();
    static std::function<void()>& OnSetUp();
    // The target's msgMenuCommand messages: (menu id, item).
    static std::vector<std::pair<intptr_t, intptr_t>>& TargetMenuCommands();

protected:

    // The command line the next command reads; whether it read all of it.
    static void SetCommandLine(const std::vector<Token>& tokens);
    static bool IsCommandLineRead();
    // Runs a script command under a failure frame: the raised code, or 0.
    static int16_t RunCommand(const std::function<void()>& command);

    // Shift-JIS of a UTF-8 text, and the PascalString of it.
    static std::string Sjis(const std::string& utf8);
    static const uint8_t* SjisPascal(const std::string& utf8);
    static const uint8_t* Pascal(const std::string& bytes);
    // A text block of the bytes, freed at the end of the test.
    Handle TextHandle(const std::string& bytes);
    static std::string TextOf(const uint8_t* pascal);
    std::string ItemText(MenuRef menu, int16_t item);
    std::string RawItemText(HMENU menu, int position);

    // Calls onTracking once, from a timer, while the pop-up is on screen,
    // with the pop-up's window rectangle; the test then feeds the input that
    // ends the tracking.
    void WhilePopUpShows(const std::function<void(const RECT&)>& onTracking);
    // Feeds a press and release at the centre of item (from 1) of the
    // pop-up in rect, all of whose count items are plain items.
    void ClickPopUpItem(const RECT& rect, int count, int item);

    HWND frame = nullptr;
    HINSTANCE program = nullptr;
    std::vector<Handle> texts;
};

}  // namespace shell_test
