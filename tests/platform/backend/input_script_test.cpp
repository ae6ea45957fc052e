/*
 * Parses small scripts against a 640 by 480 screen and compares the outcome as text. Accepted
 * scripts go from steps to one line per event, wait or snapshot, so a table row can hold script
 * and result side by side. Refused scripts are judged by their message, which names the line, and
 * by the caller's steps staying as they were. Further tests cover how odd bytes are shown in a
 * message and which line number a step keeps.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/backend/headless/input_script.h"

using namespace backend;

namespace {

// One event in a line of text: "down 10,20 b1 N" (modifier letters: Shift,
// Control, Alt, Num Lock), "kdown 0D/1C" (virtual key / scan code, "e" when
// extended), "text 82A0" (bytes in hex).
std::string Describe(const InputEvent& event) {
    // Holds only the short parts of a fixed form. The bytes of a text event can be any number, so
    // they collect in the separate string and are joined on at the end.
    char buffer[64];
    std::string text;
    switch (event.kind) {
    case InputKind::MouseMove: std::snprintf(buffer, sizeof buffer, "move %d,%d", event.x, event.y); break;
    case InputKind::MouseDown: std::snprintf(buffer, sizeof buffer, "down %d,%d b%d", event.x, event.y, event.button); break;
    case InputKind::MouseUp: std::snprintf(buffer, sizeof buffer, "up %d,%d b%d", event.x, event.y, event.button); break;
    case InputKind::KeyDown:
    case InputKind::KeyUp:
        std::snprintf(buffer, sizeof buffer, "%s %02X/%02X%s", event.kind == InputKind::KeyDown ? "kdown" : "kup",
                      event.virtualKey, event.scanCode, event.isExtendedKey ? "e" : "");
        break;
    case InputKind::Text:
        std::snprintf(buffer, sizeof buffer, "text ");
        for (char c : event.text) {
            char hex[3];
            // Without the cast a byte such as 82 could be a negative char, print as FFFFFF82 and
            // be cut to "FF" by the three-byte buffer.
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
            text += hex;
        }
        break;
    case InputKind::Quit: std::snprintf(buffer, sizeof buffer, "quit"); break;
    }
    // The order is fixed, so all four modifiers read "SCAN". An event with none gets no trailing
    // space, as the rows after NUMLOCK expect.
    std::string modifiers;
    if (event.modifiers & kModShift) modifiers += 'S';
    if (event.modifiers & kModControl) modifiers += 'C';
    if (event.modifiers & kModAlt) modifiers += 'A';
    if (event.modifiers & kModNumLock) modifiers += 'N';
    return std::string(buffer) + text + (modifiers.empty() ? "" : " " + modifiers);
}

// The events of every step, one a line; waits and snapshots as "wait MS" and "snapshot PATH".
std::string DescribeSteps(const std::vector<ScriptStep>& steps) {
    std::string out;
    for (const ScriptStep& step : steps) {
        switch (step.kind) {
        case ScriptStep::Kind::Wait: out += "wait " + std::to_string(step.waitMs) + "\n"; break;
        case ScriptStep::Kind::Snapshot: out += "snapshot " + step.path + "\n"; break;
        case ScriptStep::Kind::Events:
            // A step with no events adds nothing, so a script that changes nothing compares equal
            // to an empty string.
            for (const InputEvent& event : step.events) {
                out += Describe(event) + "\n";
            }
            break;
        }
    }
    return out;
}

}  // namespace

TEST(ParseInputScript, TurnsEachCommandIntoItsEvents) {
    struct Row { const char* script; const char* events; };
    // The script starts with the pointer at 0,0 and Num Lock on. So "move 0 0" makes no event, a
    // click where the pointer already stands has no move, and N follows nearly every event until
    // NUMLOCK turns it off. Modifiers go down as shift, ctrl, alt whatever order the line names
    // them in, and come up in reverse. A release shows the state after it: "kup 10/2A N" has lost
    // its S. Keys with ctrl make no text. Typed UTF-8 turns into Shift-JIS, so E3 81 82 becomes
    // 82A0.
    const Row rows[] = {
        {"wait 250", "wait 250\n"},
        {"snapshot out/first screen.png  ", "snapshot out/first screen.png\n"},
        {"quit", "quit N\n"},
        {"move 10 20", "move 10,20 N\n"},
        {"move 0 0", ""},
        {"click 5 6", "move 5,6 N\ndown 5,6 b1 N\nup 5,6 b1 N\n"},
        {"click 5 6 right", "move 5,6 N\ndown 5,6 b2 N\nup 5,6 b2 N\n"},
        {"down 639 479 middle\nup 639 479 middle", "move 639,479 N\ndown 639,479 b3 N\nup 639,479 b3 N\n"},
        {"doubleclick 1 1", "move 1,1 N\ndown 1,1 b1 N\nup 1,1 b1 N\ndown 1,1 b1 N\nup 1,1 b1 N\n"},
        {"click 2 3 shift",
         "kdown 10/2A SN\nmove 2,3 SN\ndown 2,3 b1 SN\nup 2,3 b1 SN\nkup 10/2A N\n"},
        {"key RETURN", "kdown 0D/1C N\nkup 0D/1C N\n"},
        {"key RETURN keypad", "kdown 0D/1Ce N\nkup 0D/1Ce N\n"},
        {"key LEFT", "kdown 25/4Be N\nkup 25/4Be N\n"},
        {"key vk_delete keypad", "kdown 2E/53 N\nkup 2E/53 N\n"},
        {"key F1", "kdown 70/3B N\nkup 70/3B N\n"},
        {"key F16", "kdown 7F/67 N\nkup 7F/67 N\n"},
        {"key a", "kdown 41/1E N\ntext 61 N\nkup 41/1E N\n"},
        {"key A shift", "kdown 10/2A SN\nkdown 41/1E SN\ntext 41 SN\nkup 41/1E SN\nkup 10/2A N\n"},
        {"key 1 shift", "kdown 10/2A SN\nkdown 31/02 SN\ntext 21 SN\nkup 31/02 SN\nkup 10/2A N\n"},
        {"key . ctrl", "kdown 11/1D CN\nkdown BE/34 CN\nkup BE/34 CN\nkup 11/1D N\n"},
        {"key Q ctrl shift alt",
         "kdown 10/2A SN\nkdown 11/1D SCN\nkdown 12/38 SCAN\nkdown 51/10 SCAN\nkup 51/10 SCAN\n"
         "kup 12/38 SCN\nkup 11/1D SN\nkup 10/2A N\n"},
        {"key NUMPAD0", "kdown 60/52 N\ntext 30 N\nkup 60/52 N\n"},
        {"key NUMLOCK\nkey TAB", "kdown 90/45\nkup 90/45\nkdown 09/0F\nkup 09/0F\n"},
        {"key SPACE", "kdown 20/39 N\ntext 20 N\nkup 20/39 N\n"},
        {"type a b", "text 61 N\ntext 20 N\ntext 62 N\n"},
        {"type \xE3\x81\x82\xEF\xBD\xB1~", "text 82A0 N\ntext B1 N\ntext 7E N\n"},
        {"# a comment\n\n   \t\nwait 1\r\n  # another\r\nquit\r\n", "wait 1\nquit N\n"},
        {"move 3 4\nclick 3 4", "move 3,4 N\ndown 3,4 b1 N\nup 3,4 b1 N\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        std::vector<ScriptStep> steps;
        std::string error;
        ASSERT_TRUE(ParseInputScript(row.script, 640, 480, steps, error)) << error;
        EXPECT_EQ(DescribeSteps(steps), row.events);
    }
}

TEST(ParseInputScript, NamesTheBadLineAndWhatIsWrongWithIt) {
    struct Row { const char* script; const char* error; };
    // An entry may be just the start or the end of the message, since it is searched for and not
    // compared whole. Several rows sit right at a limit: 2147483648 is one more than the longest
    // wait, and x 640 or y 480 is one past the last column or row. The last two differ in kind:
    // the first is a UTF-8 sequence cut short, the second is valid UTF-8 for a character that
    // Shift-JIS lacks.
    const Row rows[] = {
        {"jump 1 2", "line 1: unknown command \"jump\""},
        {"wait 1\nwait", "line 2: wait needs one whole number of milliseconds"},
        {"wait -5", "line 1: wait needs one whole number"},
        {"wait 10ms", "line 1: wait needs one whole number"},
        {"wait 2147483648", "line 1: wait needs one whole number"},
        {"wait 1 2", "line 1: wait needs one whole number"},
        {"snapshot", "line 1: snapshot needs a file name"},
        {"snapshot   ", "line 1: snapshot needs a file name"},
        {"quit now", "line 1: quit takes nothing after it"},
        {"move 10", "line 1: move needs X and Y"},
        {"click a b", "line 1: click needs X and Y"},
        {"click -1 5", "line 1: click needs X and Y"},
        {"# c\nclick 640 0", "line 2: point 640,0 is outside the 640x480 screen"},
        {"down 0 480", "line 1: point 0,480 is outside"},
        {"click 1 1 left right", "line 1: unexpected \"right\" after click"},
        {"click 1 1 shift shift", "line 1: unexpected \"shift\" after click"},
        {"move 1 1 left", "line 1: unexpected \"left\" after move"},
        {"click 1 1 keypad", "line 1: unexpected \"keypad\" after click"},
        {"key", "line 1: key needs a key name"},
        {"key NOSUCHKEY", "line 1: unknown key \"NOSUCHKEY\""},
        {"key !", "line 1: unknown key \"!\""},
        {"key A left", "line 1: unexpected \"left\" after key"},
        {"key A keypad", "line 1: key A has no keypad twin"},
        {"type", "line 1: type needs text"},
        {"type \xE3\x81", "line 1: type's text is not UTF-8"},
        {"type \xF0\x9F\x98\x80", "has no Shift-JIS form"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        // Starts with one step in place, so that both clearing the list and adding the good lines
        // before a bad one would change its size.
        std::vector<ScriptStep> steps(1);
        std::string error;
        EXPECT_FALSE(ParseInputScript(row.script, 640, 480, steps, error));
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        EXPECT_EQ(steps.size(), 1u) << "a refused script must leave the steps alone";
    }
}

// The bad words are quoted with their unprintable bytes escaped, so that
// the message is text whatever the script holds; UTF-8 is shown as it is.
TEST(ParseInputScript, ShowsUnprintableBytesOfABadLineEscaped) {
    // The script is a std::string here because the first row has a null byte inside it; a plain C
    // string would end at "ju".
    struct Row { std::string script; std::string error; };
    // Escaping goes by whole characters: E3 81 alone is an unfinished sequence and has both bytes
    // escaped, while E3 81 82 is complete and is quoted unchanged.
    const Row rows[] = {
        {std::string("ju\0mp 1", 8), "line 1: unknown command \"ju\\x00mp\""},
        {"\x01\x7f\x1b[2J", "unknown command \"\\x01\\x7f\\x1b[2J\""},
        {"key \xff\xfe", "unknown key \"\\xff\\xfe\""},
        {"key \xE3\x81", "unknown key \"\\xe3\\x81\""},
        {"key \xE3\x81\x82", "unknown key \"\xE3\x81\x82\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(ParseInputScript(row.script, 640, 480, steps, error));
        EXPECT_NE(error.find(row.error), std::string::npos) << error;
        // The cast keeps the bytes of a quoted UTF-8 character above 0x20. As negative chars they
        // would count as control bytes and fail the last row.
        for (char c : error) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 || c == 0x7F) << error;
    }
}

TEST(ParseInputScript, KeepsTheLineNumberOfEachStep) {
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(ParseInputScript("# start\nwait 5\n\nsnapshot a.png\n", 640, 480, steps, error)) << error;
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].lineNumber, 2);
    EXPECT_EQ(steps[1].lineNumber, 4);
}
