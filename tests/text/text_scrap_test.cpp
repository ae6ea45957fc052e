// tests/text/text_scrap_test.cpp: copying to the text scrap and the
// clipboard, the "styl" form byte for byte, and pasting with and without
// styles between plain and styled records.
#include <gtest/gtest.h>

#include <cstring>

#include "core/system/clipboard.h"
#include "platform/user/user.h"
#include "tests/text/text_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

using Faces = std::vector<std::pair<uint16_t, uint8_t>>;

// Exercises the way text and its styles travel between edit records, the text scrap and the system
// clipboard. A styled record's copy reaches the scrap and the clipboard together, with a style
// table beside the text when the selection isn't empty. A plain record's copy stays in the scrap
// until SaveTextScrapToClipboard passes it on. The two stores can therefore hold different text,
// and the tests load or save the scrap by hand between a copy and a paste. Both are shared state,
// so the fixture empties them before a test body runs.
class TextScrapTest : public TextPort {
protected:
    void SetUp() override {
        TextPort::SetUp();
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
        engine::InitTextScrap();
    }
    void TearDown() override {
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        TextPort::TearDown();
    }
    // The clipboard's data of a type, or "<none>".
    static std::string Clip(uint32_t type) {
        // A negative size means the type is absent, while a size of zero gives an empty string, so
        // the tests can tell "no text" from "text of no length". The smaller of the two sizes is
        // used so that the string never reads past the block.
        Handle block = AllocateHandle(0);
        intptr_t system = 0;
        const int32_t size = ReadClipboardData(block, type, &system);
        std::string out = size < 0 ? "<none>" : std::string(static_cast<const char*>(HandleData(block)),
                                                              static_cast<size_t>(std::min<int32_t>(size, HandleSize(block))));
        FreeHandle(block);
        return out;
    }
    // Writes the selection straight into the record and leaves it at start to end, so callers set
    // the selection they need afterwards.
    void Bold(Handle record, uint16_t start, uint16_t end) {
        EditFields(record)->selectionStart = start;
        EditFields(record)->selectionEnd = end;
        TextStyleSpec bold{};
        bold.face = kFaceBold;
        engine::EditSetSelectionStyle(kStyleModeFace | kStyleAddFace, &bold, 0, record);
    }
    // Low byte first: E7 03 reads as 999. The casts to unsigned keep a byte of 0x80 or more from
    // spreading its sign into the other half.
    static int16_t Le16(const std::string& bytes, size_t at) {
        return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8));
    }
};

}  // namespace

// The selection 1 to 5 crosses the style change at 3, so two entries are stored: a 2-byte count
// and two entries of 20 bytes make 42. Starts count from the selection and not from the text,
// hence 3 - 1 = 2 for the bold entry.
TEST_F(TextScrapTest, TwoRunsCopyAs42BytesOfStylFromStartZero) {
    Handle record = Styled("abcdef", 20);
    Bold(record, 3, 6);
    engine::EditSetSelection(1, 5, record);
    EditCopySelection(record);
    EXPECT_EQ(Bytes(TextScrapHandle()).substr(0, 4), "bcde");
    EXPECT_EQ(TextScrapLength(), 4);
    EXPECT_EQ(Clip(kTextScrap), "bcde");
    const std::string styl = Clip(kStyleScrap);
    ASSERT_EQ(styl.size(), 42u);
    EXPECT_EQ(Le16(styl, 0), 2);
    // Entry 0 from 0, plain; entry 1 from 2 (offset 3 of the text), bold.
    EXPECT_EQ(Le16(styl, 2), 0);
    EXPECT_EQ(Le16(styl, 4), 0);
    EXPECT_EQ(Le16(styl, 6), lineHeight);
    EXPECT_EQ(Le16(styl, 10), kTestFont);
    EXPECT_EQ(styl[12], 0);
    EXPECT_EQ(Le16(styl, 14), kTestSize);
    // Entry 1 begins at byte 2 + 20 = 22. Its font, face and size lie 8, 10 and 12 bytes further
    // on, at 30, 32 and 34.
    EXPECT_EQ(Le16(styl, 22), 2);
    EXPECT_EQ(Le16(styl, 30), kTestFont);
    EXPECT_EQ(styl[32], static_cast<char>(kFaceBold));
    EXPECT_EQ(styl[33], 0);
    EXPECT_EQ(Le16(styl, 34), kTestSize);
}

TEST_F(TextScrapTest, AnEmptyStyledSelectionPutsEmptyTextAndNoStyles) {
    Handle record = Styled("abc", 20);
    engine::EditSetSelection(1, 1, record);
    EditCopySelection(record);
    EXPECT_EQ(Clip(kTextScrap), "");
    EXPECT_EQ(Clip(kStyleScrap), "<none>");
}

// The scrap is reset after the save while the clipboard keeps "ab", so the final load can only
// have got its text from the clipboard.
TEST_F(TextScrapTest, APlainRecordCopiesOnlyToTheScrap) {
    Handle record = Plain("abc", 20);
    engine::EditSetSelection(0, 2, record);
    EditCopySelection(record);
    EXPECT_EQ(TextScrapLength(), 2);
    EXPECT_EQ(Clip(kTextScrap), "<none>");
    EXPECT_EQ(SaveTextScrapToClipboard(), 0);
    EXPECT_EQ(Clip(kTextScrap), "ab");
    engine::InitTextScrap();
    EXPECT_EQ(TextScrapLength(), 0);
    EXPECT_EQ(engine::LoadTextScrapFromClipboard(), 0);
    EXPECT_EQ(Bytes(TextScrapHandle()), "ab");
}

TEST_F(TextScrapTest, StyledToPlainDropsTheStylesAndPlainToStyledTakesTheTypingStyle) {
    Handle styled = Styled("abcdef", 20);
    Bold(styled, 0, 3);
    engine::EditSetSelection(0, 6, styled);
    EditCopySelection(styled);
    // The plain record's holder loads the scrap from the clipboard first.
    Handle plain = Plain("xy", 20);
    engine::LoadTextScrapFromClipboard();
    engine::EditSetSelection(1, 1, plain);
    EditPasteStyledScrap(plain);
    EXPECT_EQ(Bytes(EditTextHandle(plain)), "xabcdefy");
    // Back into a styled record with its styles, and without them.
    Handle target = Styled("XY", 20);
    Bold(target, 0, 1);
    engine::EditSetSelection(1, 1, target);
    EditPasteStyledScrap(target);
    EXPECT_EQ(Bytes(EditTextHandle(target)), "XabcdefY");
    // The pasted "abc" is bold like the X before it and "def" is plain like the Y after it. Equal
    // neighbours share a run, which leaves two runs, from 0 and from 4.
    EXPECT_EQ(RunFaces(target), (Faces{{0, kFaceBold}, {4, 0}}));
    EXPECT_TRUE(RunsAreSound(target));
    // The plain record's text pasted into a styled one takes the typing style.
    engine::EditSetSelection(0, 8, plain);
    // A plain copy doesn't touch the clipboard, which still holds the styled record's text and
    // styles at this point. It has to be cleared before the save, or the last paste could meet
    // those old styles.
    EditCopySelection(plain);
    // Its holder puts the scrap on a cleared clipboard.
    ClearClipboard();
    SaveTextScrapToClipboard();
    Handle other = Styled("Q", 20);
    Bold(other, 0, 1);
    engine::EditSetSelection(1, 1, other);
    EditPasteStyledScrap(other);
    EXPECT_EQ(Bytes(EditTextHandle(other)), "Qxabcdefy");
    // The caret stands after the bold Q, so the eight pasted characters become bold too and the
    // whole text is one run.
    EXPECT_EQ(RunFaces(other), (Faces{{0, kFaceBold}}));
    EXPECT_TRUE(RunsAreSound(other));
}

TEST_F(TextScrapTest, StylDataIsReadWithItsStylesMeasuredAgain) {
    // Two entries: plain from 0, bold from 2, with line heights of nonsense.
    std::string styl(42, '\0');
    auto put16 = [&](size_t at, int value) {
        styl[at] = static_cast<char>(value & 0xFF);
        styl[at + 1] = static_cast<char>((value >> 8) & 0xFF);
    };
    put16(0, 2);
    for (int k = 0; k < 2; ++k) {
        // Entries start at 2 and 22. The two height fields, at 4 and 6 within an entry, get 999 so
        // that a reader which trusted them would be caught at once.
        const size_t base = 2 + 20 * static_cast<size_t>(k);
        put16(base, k == 0 ? 0 : 2);
        put16(base + 4, 999);
        put16(base + 6, 999);
        put16(base + 8, kTestFont);
        styl[base + 10] = static_cast<char>(k == 0 ? 0 : kFaceBold);
        put16(base + 12, kTestSize);
    }
    Handle scrap = StyleScrapFromClipboardForm(reinterpret_cast<const uint8_t*>(styl.data()), 42);
    ASSERT_NE(scrap, nullptr);
    EXPECT_EQ(ScrapOf(scrap)->count, 2);
    EXPECT_EQ(ScrapOf(scrap)->entries[1].start, 2);
    EXPECT_EQ(ScrapOf(scrap)->entries[1].style.face, kFaceBold);
    EXPECT_EQ(ScrapOf(scrap)->entries[0].style.lineHeight, lineHeight);
    // Written back, the same bytes but for the measured heights.
    Handle form = StyleScrapToClipboardForm(scrap);
    const std::string back = Bytes(form);
    ASSERT_EQ(back.size(), 42u);
    std::string expected = styl;
    // Bytes 6 to 9 and 26 to 29 are the two height fields of each entry. They are taken from the
    // result because reading measured them anew; the other bytes must match the input.
    expected.replace(6, 4, back.substr(6, 4));
    expected.replace(26, 4, back.substr(26, 4));
    EXPECT_EQ(back, expected);
    FreeHandle(form);
    FreeHandle(scrap);
    // A count the data does not hold is refused.
    put16(0, 3);
    // Three entries would need 2 + 3 * 20 = 62 bytes, and 42 are given. The cases after it are a
    // negative count and a block too short for the count itself.
    EXPECT_EQ(StyleScrapFromClipboardForm(reinterpret_cast<const uint8_t*>(styl.data()), 42), nullptr);
    put16(0, -1);
    EXPECT_EQ(StyleScrapFromClipboardForm(reinterpret_cast<const uint8_t*>(styl.data()), 42), nullptr);
    EXPECT_EQ(StyleScrapFromClipboardForm(reinterpret_cast<const uint8_t*>(styl.data()), 1), nullptr);
}
