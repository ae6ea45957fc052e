// tests/text/text_drawing_test.cpp: lines drawn over an area, selection
// bands and the caret toggled on the pixels, activation, the blink on the
// virtual clock, scrolling and texts drawn in a rectangle.
#include <gtest/gtest.h>

#include "platform/kernel/clock.h"
#include "shell/dialogs/dialogs.h"
#include "shell/events/events.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/windows.h"
#include "tests/text/text_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

class TextDrawing : public TextPort {
protected:
    // A record drawn with its selection shown by inverting pixels.
    Handle Shown(const std::string& text, int16_t columns) {
        Handle record = Plain(text, columns, 3);
        EditChangeFlags(kEditFlagInvert, true, record);
        engine::EditDrawArea(&EditFields(record)->viewRect, record);
        return record;
    }
    std::string Now() { return Picture(48, 3 * lineHeight); }
    // The pixels that differ between two pictures, as '#'.
    static std::string Changed(const std::string& a, const std::string& b) {
        std::string out = a;
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i] != '\n') out[i] = a[i] == b[i] ? '.' : '#';
        }
        return out;
    }
    // '#' over columns [left, right) of rows [top, bottom).
    std::string Band(int left, int right, int top, int bottom) {
        std::string out;
        for (int y = 0; y < 3 * lineHeight; ++y) {
            if (y > 0) out += '\n';
            for (int x = 0; x < 48; ++x) out += (x >= left && x < right && y >= top && y < bottom) ? '#' : '.';
        }
        return out;
    }
    static uint32_t MsForTicks(uint32_t ticks) { return (ticks * 50 + 2) / 3; }
};

}  // namespace

TEST_F(TextDrawing, TheLinesOfAnAreaAreDrawnAtTheirBaselines) {
    Handle record = Shown("ab\rcd", 10);
    const std::string drawn = Now();
    EXPECT_NE(drawn.find('#'), std::string::npos);
    // Only the second line, when only its area is asked for.
    CoordRect all = bitsRect;
    RectErase(&all);
    CoordRect second{lineHeight, 0, static_cast<int16_t>(2 * lineHeight), 48};
    engine::EditDrawArea(&second, record);
    const std::string lower = Now();
    const size_t firstRowEnd = static_cast<size_t>(lineHeight) * 49;
    EXPECT_EQ(lower.substr(0, firstRowEnd).find('#'), std::string::npos);
    EXPECT_EQ(lower.substr(firstRowEnd), drawn.substr(firstRowEnd));
    // An area outside the view draws nothing.
    RectErase(&all);
    CoordRect outside{200, 200, 210, 210};
    engine::EditDrawArea(&outside, record);
    EXPECT_EQ(Now().find('#'), std::string::npos);
}

TEST_F(TextDrawing, SelectionBandsRunToTheViewsEdgesAtLineEndsAndStarts) {
    const int16_t w = charWidth;
    const int16_t h = lineHeight;
    Handle record = Shown("abc def", 6);  // "abc " and "def"
    engine::EditActivate(record);
    const std::string plain = Now();
    const int16_t viewRight = EditFields(record)->viewRect.right;
    // Ending at the wrapped line's end: to the view's right edge.
    engine::EditSetSelection(1, 4, record);
    EXPECT_EQ(Changed(plain, Now()), Band(1 + w, viewRight, 0, h));
    // Starting at a line start: from the view's left edge.
    engine::EditSetSelection(4, 6, record);
    EXPECT_EQ(Changed(plain, Now()), Band(0, 1 + 2 * w, h, 2 * h));
    // Across the break: both pieces.
    engine::EditSetSelection(2, 5, record);
    const std::string across = Changed(plain, Now());
    std::string expected = Band(1 + 2 * w, viewRight, 0, h);
    const std::string lower = Band(0, 1 + w, h, 2 * h);
    for (size_t i = 0; i < expected.size(); ++i) {
        if (lower[i] == '#') expected[i] = '#';
    }
    EXPECT_EQ(across, expected);
}

TEST_F(TextDrawing, DeactivatingRemovesTheBandsAndActivatingRestoresThem) {
    Handle record = Shown("abc def", 6);
    const std::string plain = Now();
    engine::EditActivate(record);
    engine::EditSetSelection(1, 6, record);
    const std::string selected = Now();
    ASSERT_NE(selected, plain);
    engine::EditDeactivate(record);
    EXPECT_EQ(Now(), plain);
    EXPECT_EQ(EditFields(record)->active, 0);
    engine::EditActivate(record);
    EXPECT_EQ(Now(), selected);
    // Redrawn while active, the bands come back on the fresh pixels.
    engine::EditDrawArea(&EditFields(record)->viewRect, record);
    EXPECT_EQ(Now(), selected);
}

TEST_F(TextDrawing, TheHighlightExchangesTheBackAndHighlightColors) {
    Handle record = Plain("abc", 10, 1);
    engine::EditDrawArea(&EditFields(record)->viewRect, record);
    const std::string plain = Picture(48, lineHeight);
    engine::EditActivate(record);
    engine::EditSetSelection(0, 3, record);
    const std::string lit = Picture(48, lineHeight);
    EXPECT_NE(lit, plain);
    engine::EditSetSelection(0, 0, record);
    EXPECT_EQ(Picture(48, lineHeight), plain);
}

TEST_F(TextDrawing, ACaretAtASoftBreakEndsTheUpperLineAfterAClickThere) {
    const int16_t w = charWidth;
    const int16_t h = lineHeight;
    Handle record = Shown("abc def", 6);
    engine::EditActivate(record);
    const std::string plain = Now();
    // A click right of the first line's text.
    engine::EditTrackClick(CoordPoint{2, 40}, 0, record);
    EXPECT_EQ(EditFields(record)->selectionStart, 4);
    EXPECT_EQ(EditFields(record)->caretAtLineStart, 0);
    CoordRect caret{};
    EXPECT_EQ(EditCaretRect(&caret, 4, false, record), 0);
    EXPECT_EQ(caret.left, 4 * w);
    EXPECT_EQ(EditCaretRect(&caret, 4, true, record), 1);
    EXPECT_EQ(caret.left, 0);
    // The caret shows from its next blink: on the upper line's end.
    EditFields(record)->caretShown = 1;
    EditToggleCaret(record);
    EXPECT_EQ(Changed(plain, Now()), Band(4 * w, 4 * w + 1, 0, h));
    EditToggleCaret(record);
    EXPECT_EQ(Now(), plain);
    // Typing moves it to the lower line, after the typed character.
    EditToggleCaret(record);
    engine::EditTypeKey('x', record);
    EXPECT_EQ(EditFields(record)->caretAtLineStart, 1);
    EXPECT_EQ(Bytes(EditTextHandle(record)), "abc xdef");
    EXPECT_EQ(Starts(record), (std::vector<uint16_t>{0, 4, 8}));
    CoordRect after{};
    EXPECT_EQ(EditCaretRect(&after, 5, true, record), 1);
    EXPECT_EQ(after.left, w);
    EXPECT_EQ(after.top, h);
}

TEST_F(TextDrawing, TheCaretBlinksEvery32TicksOnlyWhileThePlayerIsActive) {
    Handle record = Shown("ab", 6);
    engine::EditActivate(record);
    const std::string plain = Now();
    EditFields(record)->nextBlinkTime = CurrentTicks();
    // Not the active application: a hidden caret stays hidden.
    ASSERT_FALSE(IsPlayerActive());
    engine::EditBlinkCaret(record);
    EXPECT_EQ(EditFields(record)->caretShown, 0);
    EXPECT_EQ(Now(), plain);
    // A shown one is hidden once, and then stays hidden.
    EditFields(record)->caretShown = 1;
    EditToggleCaret(record);
    ASSERT_NE(Now(), plain);
    engine::EditBlinkCaret(record);
    EXPECT_EQ(EditFields(record)->caretShown, 0);
    EXPECT_EQ(Now(), plain);
    const uint32_t hiddenUntil = EditFields(record)->nextBlinkTime;
    EXPECT_EQ(hiddenUntil, CurrentTicks() + 32);
    AdvanceVirtualClock(MsForTicks(40));
    engine::EditBlinkCaret(record);
    EXPECT_EQ(EditFields(record)->caretShown, 0);
    EXPECT_EQ(EditFields(record)->nextBlinkTime, hiddenUntil);
    // The active application: it shows and hides every 32 ticks.
    InitWindowManager();
    RegisterWindowClasses();
    WindowPortRecord* frame = CreateFrameWindow();
    ASSERT_NE(frame, nullptr);
    SetActiveWindow(frame->frameWindow);
    ASSERT_TRUE(IsPlayerActive());
    SetCurrentPort(&port);
    std::vector<uint8_t> shown;
    const uint32_t startTicks = CurrentTicks();
    for (int tick = 0; tick < 3 * 32; ++tick) {
        while (CurrentTicks() < startTicks + static_cast<uint32_t>(tick)) AdvanceVirtualClock(1);
        engine::EditBlinkCaret(record);
        shown.push_back(EditFields(record)->caretShown);
        EXPECT_EQ(Now() != plain, EditFields(record)->caretShown != 0) << "tick " << tick;
    }
    int changes = 0;
    for (size_t i = 1; i < shown.size(); ++i) changes += shown[i] != shown[i - 1];
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[31], 1);
    EXPECT_EQ(shown[33], 0);
    DestroyWindow(frame->frameWindow);
    // Nothing blinks over a selection.
    engine::EditSetSelection(0, 1, record);
    const std::string selected = Now();
    engine::EditBlinkCaret(record);
    EXPECT_EQ(Now(), selected);
}

TEST_F(TextDrawing, ScrollingMovesThePixelsAndDrawsWhatItUncovers) {
    Handle record = Shown("a\rb\rc\rd", 6);
    const std::string before = Now();
    const int16_t h = lineHeight;
    engine::EditScrollBy(0, static_cast<int16_t>(-h), record);
    EXPECT_EQ(EditFields(record)->destinationRect.top, -h);
    const std::string after = Now();
    const size_t row = 49;
    // The second line now shows where the first did.
    EXPECT_EQ(after.substr(0, row * h), before.substr(row * h, row * h));
    // Pinned scrolls stop at the first line and at the last first line.
    EditPinScroll(0, 1000, record);
    EXPECT_EQ(EditFields(record)->destinationRect.top, 0);
    EditPinScroll(0, -1000, record);
    EXPECT_EQ(EditFields(record)->destinationRect.top, -EditHeightOfLines(0, EditMaxFirstLine(record), record));
    Handle shortText = Shown("a", 6);
    EditPinScroll(0, -1000, shortText);
    EXPECT_EQ(EditFields(shortText)->destinationRect.top, 0);
}

TEST_F(TextDrawing, DeferredDrawingOnlyCollectsTheArea) {
    Handle record = Plain("abc", 6, 2);
    EditChangeFlags(kEditFlagDeferred, true, record);
    CoordRect first{0, 0, 4, 4};
    CoordRect second{6, 2, 9, 10};
    engine::EditDrawArea(&first, record);
    engine::EditDrawArea(&second, record);
    EXPECT_EQ(Now().find('#'), std::string::npos);
    const CoordRect update = EditFields(record)->updateRect;
    EXPECT_EQ(update.top, 0);
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.bottom, 9);
    EXPECT_EQ(update.right, 10);
}

TEST_F(TextDrawing, TextInARectangle) {
    const int16_t w = charWidth;
    auto draw = [&](const std::string& text, CoordRect rect, int16_t alignment) {
        CoordRect all = bitsRect;
        RectErase(&all);
        engine::DrawTextInRect(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()), &rect,
                               alignment);
        return Now();
    };
    auto firstInk = [](const std::string& picture) {
        size_t best = 1000;
        size_t x = 0;
        for (char c : picture) {
            if (c == '\n') x = 0;
            else if (c == '#' && x++ < best) best = x - 1;
            else ++x;
        }
        return best;
    };
    const CoordRect wide{0, 0, static_cast<int16_t>(3 * lineHeight), static_cast<int16_t>(10 * w + 7)};
    // Centred: the slack (4w + 6) halved, one unit in from the left edge.
    const std::string left = draw("IIIIII", wide, kTextAlignLeft);
    const std::string centred = draw("IIIIII", wide, kTextAlignCentre);
    EXPECT_EQ(firstInk(centred), firstInk(left) + (4 * w + 6) / 2);
    const std::string right = draw("IIIIII", wide, kTextAlignRight);
    EXPECT_EQ(firstInk(right), firstInk(left) + 4 * w + 6);
    // A return, or a text too wide, wraps inside the rectangle.
    const size_t row = 49;
    const std::string wrapped = draw("II\rII", wide, kTextAlignLeft);
    EXPECT_NE(wrapped.substr(row * lineHeight, row * lineHeight).find('#'), std::string::npos);
    const CoordRect narrow{0, 0, static_cast<int16_t>(3 * lineHeight), static_cast<int16_t>(3 * w + 1)};
    const std::string tooWide = draw("III III", narrow, kTextAlignLeft);
    EXPECT_NE(tooWide.substr(row * lineHeight, row * lineHeight).find('#'), std::string::npos);
    // Under two lines tall: one clipped line.
    const CoordRect low{0, 0, static_cast<int16_t>(lineHeight + 2), static_cast<int16_t>(3 * w + 1)};
    const std::string clipped = draw("III III", low, kTextAlignLeft);
    EXPECT_EQ(clipped.substr(row * (lineHeight + 2)).find('#'), std::string::npos);
    EXPECT_NE(clipped.find('#'), std::string::npos);
}

TEST_F(TextDrawing, EditsRedrawWhatTheyChangeAsAFullDrawingWould) {
    struct Row {
        const char* name;
        std::string text;
        uint16_t start;
        uint16_t end;
        std::string typed;  // empty: Backspace
    };
    const Row rows[] = {
        {"a letter typed into the first line", "abc def", 1, 1, "x"},
        {"a word pulled back by a deletion", "abc defg hi", 3, 4, ""},
        {"a return typed", "ab cd ef", 2, 2, "\r"},
        {"a selection replaced across the break", "abc def gh", 2, 6, "Z"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle record = Shown(row.text, 6);
        engine::EditSetSelection(row.start, row.end, record);
        if (row.typed.empty()) engine::EditTypeKey(kKeyBackspace, record);
        else engine::EditTypeKey(static_cast<uint8_t>(row.typed[0]), record);
        const std::string edited = Now();
        const std::string text = Bytes(EditTextHandle(record));
        CoordRect all = bitsRect;
        RectErase(&all);
        Shown(text, 6);
        EXPECT_EQ(edited, Now());
    }
}
