// tests/text/style_runs_test.cpp: style runs split, removed, merged and
// restyled with their invariants kept, the typing and pending styles, what
// a selection has in common, and style scraps.
#include <gtest/gtest.h>

#include "tests/text/text_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

using Faces = std::vector<std::pair<uint16_t, uint8_t>>;

// Checks the runs of styled records, written as pairs of start offset and face, after changes of
// style or text. SetStyle and SetFace select a range and style it, ThreeRuns builds a starting
// point from them, and Scrap makes a style scrap by hand. Tests that call the run functions
// directly also set the text bytes themselves, because those calls leave the text alone and
// RunsAreSound needs the two to agree. The fixture's list of scraps is freed in TearDown.
class StyleRuns : public TextPort {
protected:
    // As a new selection does, drops the pending style.
    void Select(Handle record, uint16_t start, uint16_t end) {
        EditFields(record)->selectionStart = start;
        EditFields(record)->selectionEnd = end;
        // The selection fields are written directly, so the pending style has to be emptied here;
        // one left by an earlier caret would otherwise still be waiting.
        ScrapOf(PendingScrapOf(record))->count = 0;
    }
    // The style call works on the selection, so the range is selected first. With start equal to
    // end it sets the pending style and leaves the runs as they are.
    void SetStyle(Handle record, uint16_t start, uint16_t end, int16_t mode, TextStyleSpec styleSpec) {
        Select(record, start, end);
        engine::EditSetSelectionStyle(mode, &styleSpec, 0, record);
    }
    void SetFace(Handle record, uint16_t start, uint16_t end, int16_t mode, uint8_t face) {
        TextStyleSpec styleSpec{};
        styleSpec.face = face;
        SetStyle(record, start, end, mode, styleSpec);
    }
    // A record "aabbcc" whose three runs have the given faces.
    Handle ThreeRuns(uint8_t first, uint8_t middle, uint8_t last) {
        // Adding a face of 0 leaves its pair plain. Equal neighbours merge, so there are three
        // runs only when adjacent faces differ.
        Handle record = Styled("aabbcc", 20);
        SetFace(record, 0, 2, kStyleModeFace | kStyleAddFace, first);
        SetFace(record, 2, 4, kStyleModeFace | kStyleAddFace, middle);
        SetFace(record, 4, 6, kStyleModeFace | kStyleAddFace, last);
        return record;
    }
    Handle Scrap(std::initializer_list<std::pair<int32_t, uint8_t>> entries) {
        // The starts are stored as given, so a test can pass a first entry that does not begin at
        // 0. The fixture frees the handle, not the caller.
        Handle scrap = AllocateClearedHandle(StyleScrapSize(static_cast<int32_t>(entries.size())));
        int16_t k = 0;
        for (auto [start, face] : entries) {
            TextStyle style{lineHeight, 0, kTestFont, face, 0, kTestSize, {}};
            ScrapOf(scrap)->entries[k++] = StyleScrapEntry{start, style};
        }
        ScrapOf(scrap)->count = k;
        scraps.push_back(scrap);
        return scrap;
    }
    void TearDown() override {
        for (Handle scrap : scraps) FreeHandle(scrap);
        TextPort::TearDown();
    }
    std::vector<Handle> scraps;
};

}  // namespace

TEST_F(StyleRuns, ANewStyledRecordHasOneRunInThePortsStyle) {
    Handle record = Styled("abc", 20);
    EXPECT_TRUE(RunsAreSound(record));
    TextStyle style{};
    EditStyleOfRun(0, &style, record);
    EXPECT_EQ(style.fontNumber, kTestFont);
    EXPECT_EQ(style.size, kTestSize);
    EXPECT_EQ(style.lineHeight, lineHeight);
    uint16_t start = 9;
    uint16_t next = 9;
    // Offset 3 is the text's end and still belongs to the last run, whose end is given as 4, one
    // past the length. The 9s show that both outputs are written.
    EXPECT_EQ(EditRunAtOffset(3, &start, &next, record), 0);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(next, 4);
}

TEST_F(StyleRuns, BoldThenPlainLeavesOneRun) {
    Handle record = Styled("abcdef", 20);
    SetFace(record, 2, 4, kStyleModeFace | kStyleAddFace, kFaceBold);
    EXPECT_EQ(RunFaces(record), (Faces{{0, 0}, {2, kFaceBold}, {4, 0}}));
    EXPECT_TRUE(RunsAreSound(record));
    // Toggling with 0 makes the middle plain; it then equals both neighbours, and the three runs
    // become one.
    SetFace(record, 2, 4, kStyleModeFace | kStyleToggleFace, 0);
    EXPECT_EQ(RunFaces(record), (Faces{{0, 0}}));
    EXPECT_TRUE(RunsAreSound(record));
}

TEST_F(StyleRuns, FaceChangesFollowTheirModeBits) {
    struct Row {
        const char* name;
        uint8_t before;  // on [0, 6) of "aabbcc", [2, 4) plain
        int16_t mode;
        uint8_t face;
        Faces after;
    };
    // Bold italic throughout, toggled with bold, ends as bold alone. Condense and extend exclude
    // each other, so adding one drops the other. With kStyleModeFace and no further bit, the given
    // face bits are taken away.
    const Row rows[] = {
        {"toggling bold over bold italic gives bold", kFaceBold | kFaceItalic, kStyleModeFace | kStyleToggleFace,
         kFaceBold, {{0, kFaceBold}}},
        {"toggling with a face of 0 makes plain", kFaceBold | kFaceItalic, kStyleModeFace | kStyleToggleFace, 0,
         {{0, 0}}},
        {"condense clears extend", kFaceExtend, kStyleModeFace | kStyleAddFace, kFaceCondense, {{0, kFaceCondense}}},
        {"extend clears condense", kFaceCondense, kStyleModeFace | kStyleAddFace, kFaceExtend, {{0, kFaceExtend}}},
        {"face bits alone are removed", kFaceBold | kFaceItalic, kStyleModeFace, kFaceItalic, {{0, kFaceBold}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle record = Styled("aabbcc", 20);
        SetFace(record, 0, 6, kStyleModeFace | kStyleAddFace, row.before);
        SetFace(record, 0, 6, row.mode, row.face);
        EXPECT_EQ(RunFaces(record), row.after);
        EXPECT_TRUE(RunsAreSound(record));
    }
    // On a mixed selection the toggle adds bold.
    Handle mixed = Styled("aabbcc", 20);
    SetFace(mixed, 0, 2, kStyleModeFace | kStyleAddFace, kFaceItalic);
    // No run is bold throughout the selection, so bold is added to each: italic survives on 0 to
    // 2, and the four bytes after it stay one run.
    SetFace(mixed, 0, 6, kStyleModeFace | kStyleToggleFace, kFaceBold);
    EXPECT_EQ(RunFaces(mixed), (Faces{{0, kFaceBold | kFaceItalic}, {2, kFaceBold}}));
    EXPECT_TRUE(RunsAreSound(mixed));
}

TEST_F(StyleRuns, SizesMayBeRelativeAndStayAtLeastOne) {
    struct Row {
        int16_t before;
        int16_t change;
        int16_t mode;
        int16_t after;
    };
    // 12 less 20 would be -8 and is held at 1. A size of 0 counts as 12 in a relative change, so
    // adding 2 gives 14.
    const Row rows[] = {
        {12, -20, kStyleModeSize | kStyleRelativeSize, 1},
        {12, 6, kStyleModeSize | kStyleRelativeSize, 18},
        {0, 2, kStyleModeSize | kStyleRelativeSize, 14},
        {12, 24, kStyleModeSize, 24},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.before << " " << row.change);
        Handle record = Styled("abc", 20);
        SetStyle(record, 0, 3, kStyleModeSize, TextStyleSpec{0, 0, 0, row.before, {}});
        SetStyle(record, 0, 3, row.mode, TextStyleSpec{0, 0, 0, row.change, {}});
        TextStyle style{};
        EditStyleOfRun(0, &style, record);
        EXPECT_EQ(style.size, row.after);
        EXPECT_TRUE(RunsAreSound(record));
    }
}

TEST_F(StyleRuns, DeletingTheMiddleOfThreeRuns) {
    Handle different = ThreeRuns(0, kFaceBold, kFaceItalic);
    ASSERT_EQ(RunFaces(different), (Faces{{0, 0}, {2, kFaceBold}, {4, kFaceItalic}}));
    // The bold run goes whole, and the italic one moves down from 4 to 2.
    EditRemoveRunRange(different, 2, 4);
    EXPECT_EQ(RunFaces(different), (Faces{{0, 0}, {2, kFaceItalic}}));
    // The text itself is not the runs' business: shorten it to match.
    SetHandleBytes("aacc", EditTextHandle(different), 4);
    EXPECT_TRUE(RunsAreSound(different));

    Handle same = ThreeRuns(0, kFaceBold, 0);
    EditRemoveRunRange(same, 2, 4);
    EXPECT_EQ(RunFaces(same), (Faces{{0, 0}}));
    SetHandleBytes("aacc", EditTextHandle(same), 4);
    EXPECT_TRUE(RunsAreSound(same));

    // A range inside one run and one across a boundary.
    Handle across = ThreeRuns(0, kFaceBold, kFaceItalic);
    // One byte goes from the plain run and one from the bold, so bold starts at 1 and italic at 4
    // - 2 = 2. The text keeps its six bytes here, so only the faces are compared.
    EditRemoveRunRange(across, 1, 3);
    EXPECT_EQ(RunFaces(across), (Faces{{0, 0}, {1, kFaceBold}, {2, kFaceItalic}}));
}

TEST_F(StyleRuns, InsertedTextTakesTheScrapsStylesFromTheirStarts) {
    Handle record = Styled("xy", 20);
    // Ten bytes at 1: the first entry starts at 5 but covers everything up
    // to the second entry.
    Handle scrap = Scrap({{5, kFaceBold}, {8, kFaceItalic}});
    SetHandleBytes("x0123456789y", EditTextHandle(record), 12);
    // Entry starts count from the insertion point: italic begins at 1 + 8 = 9 and ends at 1 + 10 =
    // 11, where "y" is plain again. Bold begins at 1, not at 1 + 5.
    EditReplaceTextRuns(1, 1, 10, scrap, record);
    EXPECT_EQ(RunFaces(record), (Faces{{0, 0}, {1, kFaceBold}, {9, kFaceItalic}, {11, 0}}));
    EXPECT_TRUE(RunsAreSound(record));
}

TEST_F(StyleRuns, InsertedTextWithoutAScrapTakesTheTypingStyle) {
    Handle record = ThreeRuns(0, kFaceBold, kFaceItalic);
    Select(record, 4, 4);  // after the bold run
    SetHandleBytes("aabbXXcc", EditTextHandle(record), 8);
    // Without a scrap the two bytes take the style before the caret, so the bold run grows to end
    // at 6 and italic starts there.
    EditReplaceTextRuns(4, 4, 2, nullptr, record);
    EXPECT_EQ(RunFaces(record), (Faces{{0, 0}, {2, kFaceBold}, {6, kFaceItalic}}));
    EXPECT_TRUE(RunsAreSound(record));
    // Replacing a selection across runs.
    Select(record, 1, 7);
    SetHandleBytes("aZc", EditTextHandle(record), 3);
    // "Z" takes the style of the first replaced byte, the plain "a" at 1, and joins the plain run;
    // the last "c" keeps its italic at 2.
    EditReplaceTextRuns(1, 7, 1, nullptr, record);
    EXPECT_EQ(RunFaces(record), (Faces{{0, 0}, {2, kFaceItalic}}));
    EXPECT_TRUE(RunsAreSound(record));
}

TEST_F(StyleRuns, AStyleChangeOnACaretIsPendingForTheNextTyping) {
    Handle record = Styled("abc", 20);
    Select(record, 3, 3);
    TextStyleSpec bold{};
    bold.face = kFaceBold;
    // With nothing selected the runs stay as they are and bold waits in the pending style. Select
    // must not be called again before the insertion, as it would drop it.
    engine::EditSetSelectionStyle(kStyleModeFace | kStyleAddFace, &bold, 0, record);
    EXPECT_EQ(RunFaces(record), (Faces{{0, 0}}));
    TextStyle typing{};
    EditTypingStyle(&typing, record);
    EXPECT_EQ(typing.face, kFaceBold);
    SetHandleBytes("abcd", EditTextHandle(record), 4);
    EditReplaceTextRuns(3, 3, 1, nullptr, record);
    EXPECT_EQ(RunFaces(record), (Faces{{0, 0}, {3, kFaceBold}}));
    EXPECT_TRUE(RunsAreSound(record));
}

TEST_F(StyleRuns, FindOrAddReusesEqualAndFreeEntries) {
    Handle record = Styled("abcdef", 20);
    SetFace(record, 0, 3, kStyleModeFace | kStyleAddFace, kFaceBold);
    const int16_t entries = StyleRecordOf(record)->styleCount;
    SetFace(record, 0, 3, kStyleModeFace | kStyleToggleFace, 0);
    // Going back to plain leaves the bold entry in the table with no user. Italic then takes that
    // slot, so styleCount does not grow.
    ASSERT_EQ(StyleEntriesOf(record)[1].useCount, 0);
    SetFace(record, 0, 3, kStyleModeFace | kStyleAddFace, kFaceItalic);
    EXPECT_EQ(StyleRecordOf(record)->styleCount, entries);
    EXPECT_EQ(RunFaces(record), (Faces{{0, kFaceItalic}, {3, 0}}));
    EXPECT_TRUE(RunsAreSound(record));
}

TEST_F(StyleRuns, ContinuityTellsWhatTheSelectionHasInCommon) {
    struct Row {
        const char* name;
        uint8_t first;
        uint8_t second;
        int16_t mode;
        bool allEqual;
        // The face bits the runs share. In the first row they share none; the first run's face is
        // still left here, and only the returned mode tells that it is not common.
        uint8_t face;
    };
    const Row rows[] = {
        {"bold and plain share no face bit", kFaceBold, 0, 0x0D, false, kFaceBold},
        {"bold and bold italic share bold", kFaceBold, kFaceBold | kFaceItalic, 0x0F, false, kFaceBold},
        {"two italic runs share everything", kFaceItalic, kFaceItalic, 0x0F, true, kFaceItalic},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle record = Styled("aabb", 20);
        SetFace(record, 0, 2, kStyleModeFace | kStyleAddFace, row.first);
        SetFace(record, 2, 4, kStyleModeFace | kStyleAddFace, row.second);
        SetStyle(record, 2, 4, kStyleModeSize, TextStyleSpec{0, 0, 0, 14, {}});
        Select(record, 0, 4);
        int16_t mode = 0xFF;
        TextStyleSpec styleSpec{};
        EXPECT_EQ(EditStyleContinuity(&mode, &styleSpec, record), row.allEqual);
        // The sizes differ in every row.
        EXPECT_EQ(mode, row.mode & ~kStyleModeSize);
        EXPECT_EQ(styleSpec.face, row.face);
    }
    Handle caret = Styled("ab", 20);
    int16_t mode = 0x0F;
    TextStyleSpec styleSpec{};
    // An empty selection has nothing to differ in, so the mode comes back as it was asked.
    EXPECT_TRUE(EditStyleContinuity(&mode, &styleSpec, caret));
    EXPECT_EQ(mode, 0x0F);
}

TEST_F(StyleRuns, StyleScrapsDescribeTheRunsOfARange) {
    Handle record = ThreeRuns(0, kFaceBold, kFaceItalic);
    // Starts are relative to the range, so the bold run at 2 is entered at 2 - 1 = 1. The end is
    // exclusive: the italic run at 4 is left out.
    Handle scrap = EditBuildStyleScrap(1, 4, record);
    scraps.push_back(scrap);
    ASSERT_EQ(ScrapOf(scrap)->count, 2);
    EXPECT_EQ(HandleSize(scrap), StyleScrapSize(2));
    EXPECT_EQ(ScrapOf(scrap)->entries[0].start, 0);
    EXPECT_EQ(ScrapOf(scrap)->entries[0].style.face, 0);
    EXPECT_EQ(ScrapOf(scrap)->entries[1].start, 1);
    EXPECT_EQ(ScrapOf(scrap)->entries[1].style.face, kFaceBold);
    // An empty range still gives a handle, with a count of 0, and it has to be freed like the
    // others.
    Handle none = EditBuildStyleScrap(0, 0, record);
    scraps.push_back(none);
    EXPECT_EQ(ScrapOf(none)->count, 0);
    Select(record, 3, 3);
    Handle caret = EditSelectionStyleScrap(record);
    scraps.push_back(caret);
    ASSERT_EQ(ScrapOf(caret)->count, 1);
    EXPECT_EQ(ScrapOf(caret)->entries[0].style.face, kFaceBold);
    EXPECT_EQ(EditSelectionStyleScrap(Plain("ab", 10)), nullptr);
}

TEST_F(StyleRuns, APlainRecordAnswersFromItsOwnFont) {
    Handle record = Plain("abc", 20);
    EditFields(record)->face = kFaceItalic;
    TextStyle style{};
    // A plain record has no runs, so the index 5 does not matter and the answer comes from the
    // record's own fields. Asked for a run, it gives one that ends at 3 + 1 = 4, as a styled
    // record does.
    EditStyleOfRun(5, &style, record);
    EXPECT_EQ(style.face, kFaceItalic);
    EXPECT_EQ(style.fontNumber, kTestFont);
    EXPECT_EQ(style.lineHeight, lineHeight);
    uint16_t next = 0;
    EXPECT_EQ(EditRunAtOffset(2, nullptr, &next, record), 0);
    EXPECT_EQ(next, 4);
    EditFields(record)->size = 24;
    EditFitLineHeightToFont(record);
    EXPECT_GT(EditFields(record)->lineHeight, lineHeight);
}

TEST_F(StyleRuns, SettingTextGoesBackToOneRunOfTheFirstStyle) {
    Handle record = ThreeRuns(kFaceItalic, kFaceBold, 0);
    SetText(record, "hello");
    // The first entry is the plain style the record was made with.
    EXPECT_EQ(RunFaces(record), (Faces{{0, 0}}));
    // The bold and italic entries are gone. The style kept is the first in the table, not that of
    // the first run, which was italic.
    EXPECT_EQ(StyleRecordOf(record)->styleCount, 1);
    EXPECT_TRUE(RunsAreSound(record));
    EXPECT_EQ(EditFields(record)->selectionStart, 5);
    // A count of -1 marks the lines as not yet found for the new text.
    EXPECT_EQ(EditFields(record)->lineCount, -1);
}
