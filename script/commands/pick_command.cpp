// script/commands/pick_command.cpp: the pick command, a choice of one or several
// lines of a list in dialog 1042. The list state is process-wide while the
// dialog is open: the lines (ending at CR, the CR not in the line), what is
// selected, the first visible line and the anchor and time of the last
// click.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "graphics/graphics.h"
#include "platform/kernel/clock.h"
#include "platform/user/user.h"
#include "script/commands/command_procedures.h"
#include "script/commands/dialog_commands.h"
#include "script/commands/dialog_commands_internal.h"
#include "script/expressions/expressions.h"
#include "script/script.h"
#include "script/script_internal.h"
#include "shell/views/controls.h"
#include "shell/dialogs/dialogs.h"
#include "shell/events/events.h"

namespace {

// Pascal strings: the first byte is the length and must match the letters after it.
const uint8_t kMultiple[] = {8, 'm', 'u', 'l', 't', 'i', 'p', 'l', 'e'};
const uint8_t kFrom[] = {4, 'f', 'r', 'o', 'm'};
const uint8_t kOk[] = {2, 'O', 'K'};
const uint8_t kCancel[] = "\x0a\x83\x4c\x83\x83\x83\x93\x83\x5a\x83\x8b";  // "キャンセル"

constexpr int16_t kOkItem = 1;
constexpr int16_t kCancelItem = 2;
constexpr int16_t kThirdItem = 3;
constexpr int16_t kRingItem = 4;
constexpr int16_t kPromptItem = 5;
constexpr int16_t kListItem = 6;
constexpr int16_t kScrollBarItem = 7;
constexpr int16_t kRowHeight = 15;
constexpr int16_t kTextInset = 3;
constexpr int16_t kBaselineDrop = 12;
constexpr int16_t kTabColumns = 5;
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kTab = 9;
constexpr uint8_t kUpArrowCharacter = 30;
constexpr uint8_t kDownArrowCharacter = 31;
// Selection flags of this command's own; FlagsOf translates the event modifiers into them.
constexpr uint16_t kShiftFlag = 2;
constexpr uint16_t kControlFlag = 1;

// Offset and length into PickState::text, 0-based. The text "ab", CR, "c" gives {0, 2} and {3, 1}.
struct PickLine {
    int32_t start;
    int32_t length;
};

// Line numbers in the fields count from 1 while the vectors count from 0, so each access subtracts
// 1. The selected vector must keep the same size as lines.
struct PickState {
    bool isOpen = false;
    std::vector<uint8_t> text;
    std::vector<PickLine> lines;
    bool isMultiple = false;
    std::vector<uint8_t> selected;  // by line, 0-based
    int32_t firstVisible = 1;
    int32_t visibleRows = 0;
    CoordRect listRect{};
    CoordRect scrollBarRect{};
    Handle scrollBar = nullptr;  // the dialog's control, disposed with it
    // The fixed end of a Shift range and the line from which the arrows move.
    int32_t anchor = 1;
    uint32_t lastClickMs = 0;
    // 0 means no click is waiting for its second half; real lines start at 1.
    int32_t lastClickLine = 0;
};
PickState gPick;

int32_t LineCount() { return static_cast<int32_t>(gPick.lines.size()); }

// Copies the text, so the lines do not depend on the handle afterwards. A null or empty handle
// gives no lines, a lone CR gives one empty line, and two CRs in a row enclose an empty line.
void SplitLines(Handle text) {
    gPick.text.clear();
    gPick.lines.clear();
    const int32_t size = text != nullptr ? HandleSize(text) : 0;
    if (size > 0) {
        const auto* bytes = static_cast<const uint8_t*>(HandleData(text));
        gPick.text.assign(bytes, bytes + size);
    }
    int32_t start = 0;
    // Runs one past the last byte so that a last line without CR is stored as well.
    for (int32_t index = 0; index <= size; ++index) {
        if (index == size || gPick.text[static_cast<size_t>(index)] == kCarriageReturn) {
            if (index == size && start == size) break;  // no empty line after a final CR
            gPick.lines.push_back({start, index - start});
            start = index + 1;
        }
    }
}

CoordRect RowRect(int32_t line) {
    CoordRect row = gPick.listRect;
    row.top = static_cast<int16_t>(gPick.listRect.top + 1 + (line - gPick.firstVisible) * kRowHeight);
    row.bottom = static_cast<int16_t>(row.top + kRowHeight);
    row.left = static_cast<int16_t>(row.left + 1);
    row.right = static_cast<int16_t>(row.right - 1);
    return row;
}

bool IsVisible(int32_t line) { return line >= gPick.firstVisible && line < gPick.firstVisible + gPick.visibleRows; }

// Draws one row from scratch, and ignores lines that are scrolled out or do not exist, so callers
// may pass any line number.
void DrawLine(int32_t line) {
    if (!IsVisible(line) || line < 1 || line > LineCount()) return;
    CoordRect row = RowRect(line);
    RectErase(&row);
    const PickLine& record = gPick.lines[static_cast<size_t>(line - 1)];
    // Draws at most the first 255 bytes of a line; the rest is left out of the picture but stays
    // in the text.
    const int32_t length = std::min<int32_t>(record.length, 255);
    const uint8_t* text = gPick.text.data() + record.start;
    PortFontMetrics metrics{};
    GetPortFontMetrics(&metrics);
    // At least 1 for the character width keeps the step above zero for the division below.
    const int32_t step = kTabColumns * std::max<int16_t>(metrics.widMax, 1);
    int32_t pen = gPick.listRect.left + kTextInset;
    int32_t segmentStart = 0;
    // Runs to length inclusive, so the piece after the last tab is drawn too.
    for (int32_t index = 0; index <= length; ++index) {
        if (index < length && text[index] != kTab) continue;
        const auto count = static_cast<int16_t>(index - segmentStart);
        MovePenTo(PackPoint(static_cast<int16_t>(pen), static_cast<int16_t>(row.top - 1 + kBaselineDrop)));
        DrawTextRun(text, static_cast<int16_t>(segmentStart), count);
        // The next column: a whole step on when the width is already one.
        const int32_t width = TextRunWidth(text, static_cast<int16_t>(segmentStart), count);
        // With a step of 40, a piece 30 wide moves the pen by 40 and one exactly 40 wide moves it
        // by 80, so a tab leaves a gap in both cases.
        pen += (width / step + 1) * step;
        segmentStart = index + 1;
    }
    // Inverted last, over the finished text. The erase at the start keeps a repeated draw from
    // inverting the row back.
    if (gPick.selected[static_cast<size_t>(line - 1)] != 0) RectInvert(&row);
}

// Serves as the item's drawing procedure and is also called directly by ScrollPickList. It takes
// what it needs from gPick, so the parameters go unused.
void DrawPickList(DialogWindow*, int16_t) {
    CoordRect frame = gPick.listRect;
    RectFrame(&frame);
    for (int32_t line = gPick.firstVisible; line < gPick.firstVisible + gPick.visibleRows; ++line) DrawLine(line);
}

// Moves the first visible line by delta, kept within the list. With 20 lines and 8 rows the
// largest first line is 20 - 8 + 1 = 13, which shows 13 to 20; a list shorter than its rows stays
// at 1. When nothing moves, nothing is redrawn.
void ScrollPickList(int32_t delta) {
    const int32_t maximum = std::max<int32_t>(LineCount() - gPick.visibleRows + 1, 1);
    const int32_t first = std::clamp(gPick.firstVisible + delta, 1, maximum);
    if (first == gPick.firstVisible) return;
    gPick.firstVisible = first;
    // The control counts from 0, the lines from 1.
    if (gPick.scrollBar != nullptr) SetWindowControlValue(gPick.scrollBar, static_cast<int16_t>(first - 1));
    DrawPickList(nullptr, kListItem);
}

// The arrows move by a line, the page areas by the visible rows.
void ScrollBarAction(Handle, int16_t part) {
    switch (part) {
    case kUpArrowPart: ScrollPickList(-1); break;
    case kDownArrowPart: ScrollPickList(1); break;
    case kPageUpPart: ScrollPickList(-gPick.visibleRows); break;
    case kPageDownPart: ScrollPickList(gPick.visibleRows); break;
    default: break;
    }
}

// Arrows and page areas scroll through ScrollBarAction while the press is tracked. The thumb is
// tracked without it, and the list follows afterwards from the control's value.
void TrackPickScrollBar(CoordPoint point) {
    if (gPick.scrollBar == nullptr) return;
    const int16_t part = TestWindowControl(gPick.scrollBar, point);
    if (part == kThumbPart) {
        TrackMouseInControl(gPick.scrollBar, point, nullptr);
        ScrollPickList(ControlValueOf(gPick.scrollBar) + 1 - gPick.firstVisible);
    } else if (part != 0) {
        TrackMouseInControl(gPick.scrollBar, point, ScrollBarAction);
    }
}

void Reveal(int32_t line) {
    if (line < gPick.firstVisible) ScrollPickList(line - gPick.firstVisible);
    if (line >= gPick.firstVisible + gPick.visibleRows) ScrollPickList(line - gPick.firstVisible - gPick.visibleRows + 1);
}

// Changes one flag and redraws its row only if the flag really changed, so callers can run it over
// the whole list without flicker. The line must be between 1 and LineCount, as the index is not
// checked here.
void SetSelected(int32_t line, bool isSelected) {
    auto& flag = gPick.selected[static_cast<size_t>(line - 1)];
    if ((flag != 0) == isSelected) return;
    flag = isSelected ? 1 : 0;
    DrawLine(line);
}

void SelectOnly(int32_t line) {
    for (int32_t other = 1; other <= LineCount(); ++other) SetSelected(other, other == line);
}

// Replaces the whole selection by the range, with its ends in either order: from 5 to 2 selects 2
// to 5 and clears the others.
void SelectRange(int32_t from, int32_t to) {
    const int32_t low = std::min(from, to);
    const int32_t high = std::max(from, to);
    for (int32_t line = 1; line <= LineCount(); ++line) SetSelected(line, line >= low && line <= high);
}

// Applies a press or an arrow to the selection. In a multiple list Shift selects from the anchor,
// Control toggles the line and keeps the others, and without either the others are cleared and the
// line is toggled. Lines outside the list change nothing.
void ChooseLine(int32_t line, uint16_t flags) {
    if (line < 1 || line > LineCount()) return;
    if (!gPick.isMultiple) {
        SelectOnly(line);
    } else if ((flags & kShiftFlag) != 0) {
        SelectRange(gPick.anchor, line);
        // Leaves the anchor where it is, so the next Shift press stretches the range from the same
        // line.
        return;
    } else {
        if ((flags & kControlFlag) == 0) {
            for (int32_t other = 1; other <= LineCount(); ++other) {
                // The line itself is left out, since the toggle below needs its state from before
                // the press.
                if (other != line) SetSelected(other, false);
            }
        }
        // A press on a selected line therefore deselects it.
        SetSelected(line, gPick.selected[static_cast<size_t>(line - 1)] == 0);
    }
    gPick.anchor = line;
}

uint16_t FlagsOf(uint16_t modifiers) {
    uint16_t flags = 0;
    if ((modifiers & kModifierShift) != 0) flags |= kShiftFlag;
    if ((modifiers & kModifierControl) != 0) flags |= kControlFlag;
    return flags;
}

// The line a held press points at: above the list the list scrolls up a
// line and the first visible line is taken, below it scrolls down.
int32_t LineUnderPointer(CoordPoint at) {
    int32_t line = 0;
    if (at.v < gPick.listRect.top) {
        ScrollPickList(-1);
        line = gPick.firstVisible;
    } else if (at.v >= gPick.listRect.bottom) {
        ScrollPickList(1);
        line = gPick.firstVisible + gPick.visibleRows - 1;
    } else {
        line = gPick.firstVisible + (at.v - gPick.listRect.top - 1) / kRowHeight;
    }
    // The empty space under the last line counts as the last line. For an empty list the upper
    // bound is raised to 1, because clamp needs its bounds in order.
    return std::clamp<int32_t>(line, 1, std::max<int32_t>(LineCount(), 1));
}

// The selection as the pointer reaches line: one line alone, or with Shift
// the range from the anchor; otherwise the lines between the anchor and the
// pointer are toggled from their state at the press, the others keep it.
void DragToLine(int32_t line, uint16_t flags, const std::vector<uint8_t>& atPress) {
    if (!gPick.isMultiple) {
        SelectOnly(line);
        return;
    }
    if ((flags & kShiftFlag) != 0) {
        SelectRange(gPick.anchor, line);
        return;
    }
    const int32_t low = std::min(gPick.anchor, line);
    const int32_t high = std::max(gPick.anchor, line);
    for (int32_t other = 1; other <= LineCount(); ++other) {
        // The press has already set the anchor's state, so it is not toggled again.
        if (other == gPick.anchor) continue;
        const bool wasSelected = atPress[static_cast<size_t>(other - 1)] != 0;
        SetSelected(other, other >= low && other <= high ? !wasSelected : wasSelected);
    }
}

// Follows a press in the list while the button is held; answers the line
// it ended on.
int32_t FollowPress(int32_t line, uint16_t flags) {
    if (line < 1 || line > LineCount()) return line;
    // Taken after ChooseLine has applied the press, so a plain press starts the drag with the
    // other lines already cleared.
    const std::vector<uint8_t> atPress = gPick.selected;
    int32_t last = line;
    while (PointerButtonHeld()) {
        CoordPoint at{};
        ReadPointerLocation(&at);
        const int32_t now = LineUnderPointer(at);
        // The selection is worked out again only when the pointer reaches another line.
        if (now != last) {
            DragToLine(now, flags, atPress);
            Reveal(now);
            last = now;
        }
        IsMessageWaiting();
    }
    return last;
}

// Handles presses in the scroll bar and the list and the arrow characters, and passes the rest to
// the default filter. True ends the modal call with the item set here.
bool PickListFilter(DialogWindow* dialog, QueuedEvent* event, int16_t* item) {
    if (event->type == kMouseDownEvent && RectContainsPoint(event->mouse.localPoint, gPick.scrollBarRect)) {
        TrackPickScrollBar(event->mouse.localPoint);
        *event = QueuedEvent{};
        return false;
    }
    if (event->type == kMouseDownEvent && RectContainsPoint(event->mouse.localPoint, gPick.listRect)) {
        // The row under the press, which may lie past the last line; the checks on LineCount and
        // in ChooseLine cover that.
        const int32_t line = gPick.firstVisible + (event->mouse.localPoint.v - gPick.listRect.top - 1) / kRowHeight;
        const uint32_t now = GetTickCount();
        // The unsigned difference stays right when the tick count wraps. A second press returns
        // before ChooseLine, so the selection remains as the first press left it.
        if (line == gPick.lastClickLine && now - gPick.lastClickMs <= GetDoubleClickTime() && line <= LineCount()) {
            // Cleared so that a third press starts a new pair.
            gPick.lastClickLine = 0;
            *item = kOkItem;
            return true;
        }
        gPick.lastClickLine = line;
        gPick.lastClickMs = now;
        ChooseLine(line, FlagsOf(event->mouse.modifiers));
        // A press that moved to another line is no half of a double click.
        if (FollowPress(line, FlagsOf(event->mouse.modifiers)) != line) gPick.lastClickLine = 0;
        *item = 0;
        return false;
    }
    const bool isArrow = (event->type == kKeyEvent || event->type == kControlCharEvent) &&
                         (event->key.character == kUpArrowCharacter || event->key.character == kDownArrowCharacter);
    // An empty list leaves the arrows to the default filter, which also keeps the clamp below from
    // getting an upper bound of 0.
    if (isArrow && LineCount() > 0) {
        const int32_t delta = event->key.character == kUpArrowCharacter ? -1 : 1;
        const int32_t line = std::clamp(gPick.anchor + delta, 1, LineCount());
        // Scrolled into view first, so the selection change is drawn on a visible row.
        Reveal(line);
        // Control is masked out, so an arrow with Control selects as a plain one does.
        ChooseLine(line, FlagsOf(event->key.modifiers) & kShiftFlag);
        if ((FlagsOf(event->key.modifiers) & kShiftFlag) == 0) gPick.anchor = line;
        *event = QueuedEvent{};
        return false;
    }
    return DefaultDialogFilter(dialog, event, item);
}

// The data address is fetched after the resize, since growing a handle may move its block.
void AppendText(Handle answer, const std::string& text) {
    const int32_t size = HandleSize(answer);
    ResizeHandle(answer, size + static_cast<int32_t>(text.size()));
    std::memcpy(static_cast<uint8_t*>(HandleData(answer)) + size, text.data(), text.size());
}

}  // namespace

// Outside an open dialog these queries answer 0 or false, although the lines of the last list are
// still held.
int32_t PickLineCount() { return gPick.isOpen ? LineCount() : 0; }
int32_t PickFirstVisibleLine() { return gPick.isOpen ? gPick.firstVisible : 0; }
bool PickLineSelected(int32_t line) {
    return gPick.isOpen && line >= 1 && line <= LineCount() && gPick.selected[static_cast<size_t>(line - 1)] != 0;
}

// Runs the dialog and writes the choice as text into answer: line numbers for item 1, "0" for item
// 2 or an ended loop, "-1" for item 3. If the dialog cannot open or a failure is raised, answer
// stays empty.
void RunPickDialog(const uint8_t* prompt, Handle lines, bool isMultiple, const uint8_t* withText,
                   const uint8_t* const* orTexts, int16_t orCount, const CoordPoint* at, uint8_t separator,
                   Handle answer) {
    ResizeHandle(answer, 0);
    SplitLines(lines);
    gPick.isMultiple = isMultiple;
    gPick.selected.assign(gPick.lines.size(), 0);
    if (!gPick.lines.empty()) gPick.selected[0] = 1;
    gPick.firstVisible = 1;
    gPick.anchor = 1;
    gPick.lastClickLine = 0;
    GraphicsPort* previous = CurrentPort();
    DialogWindow* dialog = OpenPlacedDialog(kPickDialogId, at, kRingItem);
    if (dialog == nullptr) return;
    gPick.isOpen = true;
    int16_t item = 0;
    int16_t buttonCount = 2;
    const int16_t code = RunProtected([&] {
        DialogItemRect(dialog, kListItem, &gPick.listRect);
        // Set before the window is revealed, since drawing, scrolling and the bar's range all
        // depend on it. A list 120 high holds 120 / 15 = 8 rows.
        gPick.visibleRows = (gPick.listRect.bottom - gPick.listRect.top) / kRowHeight;
        SetDialogItemHandle(dialog, kListItem, reinterpret_cast<intptr_t>(DrawPickList));
        DialogItemRect(dialog, kScrollBarItem, &gPick.scrollBarRect);
        // Control values are 16-bit, so the range is capped at 32767.
        const auto maximum = static_cast<int16_t>(std::clamp<int32_t>(LineCount() - gPick.visibleRows + 1, 0, 32767));
        const uint8_t noTitle[1] = {0};
        gPick.scrollBar = NewWindowControl(&dialog->window, gPick.scrollBarRect, noTitle, 1, 0, 0, maximum,
                                           kScrollBarKind, 0);
        // Fewer lines than rows give a maximum of 0, and the bar is shown inactive.
        if (gPick.scrollBar != nullptr && maximum == 0) HiliteWindowControl(gPick.scrollBar, kHiliteInactive);
        WriteDialogItemText(dialog, kPromptItem, prompt);
        // A "with" names one button alone in item 1; each "or" adds one to
        // its right, and the last named is the default.
        const uint8_t* titles[3] = {kOk, kCancel, nullptr};
        if (withText != nullptr) {
            const uint8_t* named[3] = {withText, orCount > 0 ? orTexts[0] : nullptr, orCount > 1 ? orTexts[1] : nullptr};
            buttonCount = static_cast<int16_t>(1 + std::min<int16_t>(orCount, 2));
            for (int16_t index = 0; index < 3; ++index) titles[index] = nullptr;
            // Fills the items in reverse. With "A" or "B" or "C", item 1 becomes C, item 2 B and
            // item 3 A, so choosing C answers the lines, B "0" and A "-1".
            for (int16_t index = 0; index < buttonCount; ++index) titles[index] = named[buttonCount - 1 - index];
        }
        for (int16_t index = 0; index < 3; ++index) {
            if (titles[index] != nullptr) {
                SetDialogItemTitle(dialog, static_cast<int16_t>(index + 1), titles[index]);
            } else {
                // Items without a title are hidden, such as the third button in the OK and Cancel
                // form.
                ConcealDialogItem(dialog, static_cast<int16_t>(index + 1));
            }
        }
        RevealWindow(&dialog->window);
        do {
            RunModalDialog(PickListFilter, &item);
        } while (item != 0 && item != kOkItem && item != kCancelItem && item != kThirdItem);
    });
    std::string text;
    if (item == kOkItem) {
        if (isMultiple) {
            // Lists the numbers in rising order, for example "2,5,6" with a comma as separator;
            // with nothing selected the text is empty.
            for (int32_t line = 1; line <= LineCount(); ++line) {
                if (gPick.selected[static_cast<size_t>(line - 1)] == 0) continue;
                if (!text.empty()) text += static_cast<char>(separator);
                text += std::to_string(line);
            }
        } else {
            int32_t chosen = 0;
            // Counts down so the lowest selected line is kept; an empty list leaves 0.
            for (int32_t line = LineCount(); line >= 1; --line) {
                if (gPick.selected[static_cast<size_t>(line - 1)] != 0) chosen = line;
            }
            text = std::to_string(chosen);
        }
    } else if (item == kThirdItem) {
        text = "-1";
    } else {
        text = "0";
    }
    gPick.isOpen = false;
    // Closing the dialog disposes the control, so the pointer is dropped first and cannot be used
    // afterwards.
    gPick.scrollBar = nullptr;
    gPick.scrollBarRect = CoordRect{};
    CloseCommandDialog(dialog, previous);
    // Raised before the answer is written, and after the dialog and the open flag are put back.
    if (code != 0) ReraiseFailure();
    AppendText(answer, text);
}

// Parses two forms. With a comma after the prompt, the numbers are separated by spaces and go to
// the result; with "from" they are separated by commas and go to It.
intptr_t PickCommand(intptr_t) {
    NextToken();
    bool isMultiple = AcceptWord(kMultiple);
    PascalString prompt{};
    EvaluateStringInto(prompt);
    const bool isResultForm = AcceptToken(kTokenComma);
    if (!isResultForm) ExpectWord(kFrom, kScriptErrorExpectedFrom);
    // Allocated outside the protected part, so both handles can be freed whether or not it fails.
    Handle lines = AllocateHandle(0);
    Handle answer = AllocateHandle(0);
    const int16_t code = RunProtected([&] {
        EvaluateToTextInto(lines);
        // A value after another comma overrides the word "multiple" read earlier.
        if (AcceptToken(kTokenComma)) isMultiple = EvaluateBoolean() != 0;
        PascalString withText{};
        PascalString orTexts[2] = {};
        int16_t orCount = 0;
        // The "or" clauses are read only after a "with", and at most two of them, as the dialog
        // has three buttons.
        const bool hasWith = ReadButtonClause(withText);
        if (hasWith) {
            while (orCount < 2 && ReadOrClause(orTexts[orCount])) ++orCount;
        }
        CoordPoint point{};
        const bool isPlaced = ParseAtPoint(&point);
        const uint8_t* ors[2] = {orTexts[0], orTexts[1]};
        RunPickDialog(prompt, lines, isMultiple, hasWith ? withText : nullptr, ors, orCount,
                      isPlaced ? &point : nullptr, isResultForm ? ' ' : ',', answer);
        if (isResultForm) {
            SetResultFromHandle(answer);
        } else {
            PascalString text{};
            // It takes a Pascal string here, so a long list of numbers is cut at 255 bytes.
            const int32_t size = std::min<int32_t>(HandleSize(answer), 255);
            text[0] = static_cast<uint8_t>(size);
            std::memcpy(text + 1, HandleData(answer), static_cast<size_t>(size));
            PutItText(text);
            SetResult(nullptr);
        }
    });
    // Freed before the failure is raised again, which would otherwise leave both handles
    // allocated.
    FreeHandle(lines);
    FreeHandle(answer);
    if (code != 0) ReraiseFailure();
    ForcePaintAndIdleService();
    return 0;
}
