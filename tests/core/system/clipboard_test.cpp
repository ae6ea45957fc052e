// tests/core/system/clipboard_test.cpp: scrap types on the platform's clipboard:
// text with its line ends, private formats with their length prefix, the
// packed DIB, bitmaps and palettes, and the clipboard's codes.
#include "core/system/clipboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/memory/memory.h"
#include "tests/core/memory/memory_fixture.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

// Checks scrap reads and writes against the platform clipboard in both directions. Each test
// starts with an emptied clipboard and two windows, one of them holding the focus. WriteBytes and
// ReadInto go through the functions under test, while RawBlock and PutRawBlock call the platform
// directly, so a mistake made alike in writing and reading still shows. Both raw helpers open the
// clipboard themselves and close it again, so they can't be used while a test holds it open.
class Clipboard : public FreshMemory {
protected:
    void SetUp() override {
        FreshMemory::SetUp();
        WNDCLASS windowClass{};
        windowClass.lpfnWndProc = DefWindowProc;
        windowClass.lpszClassName = "ClipboardTest";
        // The result isn't checked, since what the tests need is that both windows exist, which is
        // asserted below.
        RegisterClass(&windowClass);
        focused = CreateWindow("ClipboardTest", "focused", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
        other = CreateWindow("ClipboardTest", "other", WS_POPUP, 20, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(focused, nullptr);
        ASSERT_NE(other, nullptr);
        // The functions under test open the clipboard for the focused window, so the focus must be
        // set before a test runs.
        SetFocus(focused);
        // Data left by an earlier test would make absent types look present.
        ASSERT_TRUE(OpenClipboard(nullptr));
        EmptyClipboard();
        CloseClipboard();
    }
    void TearDown() override {
        // What a test leaves on the clipboard is freed with it.
        if (OpenClipboard(nullptr)) {
            EmptyClipboard();
            CloseClipboard();
        }
        DestroyWindow(other);
        DestroyWindow(focused);
        FreshMemory::TearDown();
    }

    // What the clipboard holds in a format, read as another program would.
    static std::string RawBlock(UINT format) {
        // A function that returns a value can't use ASSERT, so a failed open is recorded and the
        // function goes on.
        EXPECT_TRUE(OpenClipboard(nullptr));
        auto block = static_cast<HGLOBAL>(GetClipboardData(format));
        std::string bytes;
        // A format that isn't there gives an empty string, just as a block of no bytes does.
        if (block != nullptr) {
            // The length is the block's size, not the text's, so prefixes and closing zero bytes
            // show up in the comparison. The block stays the clipboard's and is only unlocked
            // here, not freed.
            bytes.assign(static_cast<const char*>(GlobalLock(block)), GlobalSize(block));
            GlobalUnlock(block);
        }
        CloseClipboard();
        return bytes;
    }
    // Puts a block as another program would, beside what is there.
    static void PutRawBlock(UINT format, const std::string& bytes) {
        // Clipboard blocks must be movable global memory.
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
        std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
        GlobalUnlock(block);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(OpenClipboard(nullptr));
        // Once this succeeds the block belongs to the clipboard, so it isn't freed here.
        EXPECT_EQ(SetClipboardData(format, block), block);
        CloseClipboard();
    }
    // Reads into a new handle; answers the read's answer, the bytes in out.
    static int32_t ReadInto(uint32_t scrapType, std::string& out) {
        // The old text lets a caller tell a destination left alone from one that was emptied.
        Handle handle = TextHandle("old contents");
        // Starting from -1 proves that the read itself stores 0, even when it fails.
        intptr_t systemHandle = -1;
        const int32_t answer = ReadClipboardData(handle, scrapType, &systemHandle);
        EXPECT_EQ(systemHandle, 0);
        out = HandleText(handle);
        FreeHandle(handle);
        return answer;
    }
    // Passes the exact byte count, so zero bytes inside the data are written too and no terminator
    // is counted.
    static ErrorCode WriteBytes(uint32_t scrapType, const std::string& bytes) {
        return WriteClipboardData(static_cast<int32_t>(bytes.size()), scrapType, bytes.data());
    }

    // Has the focus once SetUp is done.
    HWND focused = nullptr;
    // Stands for a competing window: it holds the clipboard open, or takes the focus over.
    HWND other = nullptr;
};

// Builds the length prefix low byte first whatever the host's byte order: 13 gives 0D 00 00 00,
// and 0x80000004 gives 04 00 00 80.
std::string Le32(uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

}  // namespace

// Needs no fixture, because only format numbers and names are looked up and no data is placed.
TEST(ScrapTypes, MapTheStandardTypesAndRegisterTheOthersByTheirFourCharacters) {
    EXPECT_EQ(ClipboardFormatOf(kTextScrap), CF_TEXT);
    EXPECT_EQ(ClipboardFormatOf(kPictureScrap), CF_BITMAP);
    EXPECT_EQ(ClipboardFormatOf(kDibScrap), CF_DIB);
    EXPECT_EQ(ClipboardFormatOf(kPaletteScrap), CF_PALETTE);
    const uint32_t card = ClipboardFormatOf(kCardScrap);
    EXPECT_EQ(card, RegisterClipboardFormat("card"));
    // Registered formats are numbered from 0xC000 up, clear of the predefined ones.
    EXPECT_GE(card, 0xC000u);
    EXPECT_EQ(ClipboardFormatOf(kCardScrap), card);
    EXPECT_NE(ClipboardFormatOf(kStyleScrap), card);
    char name[8];
    // The answer is the name's length without its terminator, so 4 means the four characters and
    // nothing more.
    ASSERT_EQ(GetClipboardFormatName(ClipboardFormatOf(kCardObjectScrap), name, sizeof name), 4);
    EXPECT_STREQ(name, "COBJ");
}

TEST_F(Clipboard, TextGoesOutWithWindowsLineEndsAndComesBackInTheDocumentForm) {
    struct Row {
        const char* name;
        std::string document;
        std::string onClipboard;  // with its zero byte
    };
    // The explicit lengths keep the closing zero byte, which a string built from the bare literal
    // would lose. "A\r\nB\0" is 5 bytes: A, CR, LF, B and zero.
    const Row rows[] = {
        {"two lines", "A\rB", std::string("A\r\nB\0", 5)},
        {"a closing return", "one\rtwo\r", std::string("one\r\ntwo\r\n\0", 11)},
        {"empty lines", "\r\r", std::string("\r\n\r\n\0", 5)},
        {"no line end", "plain", std::string("plain\0", 6)},
        {"empty", "", std::string("\0", 1)},
        {"Shift-JIS keeps its bytes", "\x82\xA0\r\x95\x5C",
         std::string("\x82\xA0\r\n\x95\x5C\0", 7)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(ResetClipboard(), kNoError);
        ASSERT_EQ(WriteBytes(kTextScrap, row.document), kNoError);
        EXPECT_EQ(RawBlock(CF_TEXT), row.onClipboard);
        intptr_t systemHandle = -1;
        // Without a destination the read answers the length as it stands on the clipboard, line
        // feeds counted but not the zero byte. For "A\rB" that is 4, while the read into a handle
        // below answers 3.
        EXPECT_EQ(ReadClipboardData(nullptr, kTextScrap, &systemHandle),
                  static_cast<int32_t>(row.onClipboard.size() - 1));
        std::string text;
        EXPECT_EQ(ReadInto(kTextScrap, text), static_cast<int32_t>(row.document.size()));
        EXPECT_EQ(text, row.document);
        // Empty text still places a block, its single zero byte, yet it counts as no data.
        EXPECT_EQ(ClipboardHasData(kTextScrap), !row.document.empty());
    }
}

TEST_F(Clipboard, TextFromAnotherProgramLosesItsLineFeedsAndItsEndMark) {
    struct Row {
        const char* name;
        std::string block;
        int32_t lengthOnClipboard;
        std::string document;
    };
    // In the first row 7 bytes precede the zero byte; dropping two line feeds and the Ctrl+Z
    // leaves the 4 of "A\rB\r".
    const Row rows[] = {
        {"CR LF and a closing Ctrl+Z", std::string("A\r\nB\r\n\x1A\0", 8), 7, "A\rB\r"},
        {"stops at the zero byte", std::string("AB\0CD\0", 6), 2, "AB"},
        // The block's end stops a text that has no zero byte.
        {"no zero byte", "A\r\nB", 4, "A\rB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Replaces the row before it, as a format holds one block at a time, so no reset is needed
        // between rows.
        PutRawBlock(CF_TEXT, row.block);
        intptr_t systemHandle = -1;
        EXPECT_EQ(ReadClipboardData(nullptr, kTextScrap, &systemHandle), row.lengthOnClipboard);
        std::string text;
        EXPECT_EQ(ReadInto(kTextScrap, text), static_cast<int32_t>(row.document.size()));
        EXPECT_EQ(text, row.document);
    }
}

TEST_F(Clipboard, PrivateTypesCarryALittleEndianLengthAndTheirBytesSideBySide) {
    // The zero byte and the bytes above 0x7F show that the data is carried by length and not as
    // text.
    const std::string card("card\0data\x01\x02\x80\xFF", 13);
    const std::string styles("\x00\x01\x00\x0C", 4);
    ASSERT_EQ(ResetClipboard(), kNoError);
    // Only the reset empties the clipboard. The four writes that follow add their formats beside
    // each other, so one copy can offer several types.
    ASSERT_EQ(WriteBytes(kCardScrap, card), kNoError);
    ASSERT_EQ(WriteBytes(kTextScrap, "words"), kNoError);
    ASSERT_EQ(WriteBytes(kStyleScrap, styles), kNoError);
    ASSERT_EQ(WriteBytes(kRectScrap, ""), kNoError);

    // The prefix counts the data without itself: 13 bytes of card make a block of 17.
    EXPECT_EQ(RawBlock(ClipboardFormatOf(kCardScrap)), Le32(13) + card);
    EXPECT_EQ(RawBlock(ClipboardFormatOf(kStyleScrap)), Le32(4) + styles);
    EXPECT_EQ(RawBlock(ClipboardFormatOf(kRectScrap)), Le32(0));

    std::string read;
    EXPECT_EQ(ReadInto(kCardScrap, read), 13);
    EXPECT_EQ(read, card);
    EXPECT_EQ(ReadInto(kStyleScrap, read), 4);
    EXPECT_EQ(read, styles);
    EXPECT_EQ(ReadInto(kTextScrap, read), 5);
    EXPECT_EQ(read, "words");
    // An empty block that is present answers 0 and empties the destination, unlike an absent type,
    // which leaves it alone.
    EXPECT_EQ(ReadInto(kRectScrap, read), 0);
    EXPECT_EQ(read, "");

    // The handle is a copy owned by the caller; freeing it leaves the clipboard's data in place,
    // as the check after it shows.
    Handle copy = GetClipboardHandle(kCardScrap);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(HandleText(copy), card);
    FreeHandle(copy);
    EXPECT_TRUE(ClipboardHasData(kCardScrap));
    // An empty block is no data.
    EXPECT_FALSE(ClipboardHasData(kRectScrap));
    EXPECT_EQ(GetClipboardHandle(kRectScrap), nullptr);

    // The next copy starts afresh.
    ASSERT_EQ(ResetClipboard(), kNoError);
    EXPECT_FALSE(ClipboardHasData(kCardScrap));
    EXPECT_FALSE(ClipboardHasData(kTextScrap));
}

// Putting a handle on the clipboard copies its bytes. The caller keeps the handle, finds it locked
// or unlocked as before, and still has to free it.
TEST_F(Clipboard, AHandleGoesOnWholeAndKeepsItsLockState) {
    Handle unlocked = TextHandle(std::string("bkgd\0bytes", 10));
    ASSERT_EQ(PutHandleOnClipboard(kBackgroundScrap, unlocked), kNoError);
    EXPECT_EQ(GetHandleFlags(unlocked) & kHandleLocked, 0);
    Handle locked = TextHandle("MPIC");
    LockHandle(locked);
    ASSERT_EQ(PutHandleOnClipboard(kPaintSelectionScrap, locked), kNoError);
    EXPECT_NE(GetHandleFlags(locked) & kHandleLocked, 0);

    Handle copy = GetClipboardHandle(kBackgroundScrap);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(HandleText(copy), std::string("bkgd\0bytes", 10));
    FreeHandle(copy);
    copy = GetClipboardHandle(kPaintSelectionScrap);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(HandleText(copy), "MPIC");
    FreeHandle(copy);
    FreeHandle(unlocked);
    UnlockHandle(locked);
    FreeHandle(locked);
}

TEST_F(Clipboard, AnAbsentTypeAnswersNoTypeAndLeavesTheDestination) {
    // With one other type present, absence must be judged for each type and not by an empty
    // clipboard.
    ASSERT_EQ(WriteBytes(kCardScrap, "card"), kNoError);
    // Takes in private types, text, the DIB and the two types answered as system handles, since
    // these are read in different ways.
    const uint32_t absent[] = {kCardObjectScrap, kTextScrap, kDibScrap, kPictureScrap, kPaletteScrap,
                               ScrapType("none")};
    for (uint32_t scrapType : absent) {
        // Labels the row with the type's four characters, read from the number's bytes in memory.
        SCOPED_TRACE(std::string(reinterpret_cast<const char*>(&scrapType), 4));
        std::string read;
        EXPECT_EQ(ReadInto(scrapType, read), kClipboardNoType);
        EXPECT_EQ(read, "old contents");
        EXPECT_FALSE(ClipboardHasData(scrapType));
        EXPECT_EQ(GetClipboardHandle(scrapType), nullptr);
    }
}

TEST_F(Clipboard, AClipboardHeldByAnotherWindowAnswersNotOpenAndChangesNothing) {
    ASSERT_EQ(WriteBytes(kCardScrap, "kept"), kNoError);
    // While this window has the clipboard open, an open for the focused window fails.
    ASSERT_TRUE(OpenClipboard(other));
    std::string read;
    EXPECT_EQ(ReadInto(kCardScrap, read), kClipboardNotOpen);
    EXPECT_EQ(read, "old contents");
    EXPECT_EQ(WriteBytes(kStyleScrap, "lost"), kClipboardNotOpen);
    EXPECT_EQ(ClearClipboard(), kClipboardNotOpen);
    EXPECT_EQ(ResetClipboard(), kClipboardNotOpen);
    // The data is there but can't be reached, so false and null here don't prove that a type is
    // absent.
    EXPECT_FALSE(ClipboardHasData(kCardScrap));
    EXPECT_EQ(GetClipboardHandle(kCardScrap), nullptr);
    // Still held: the answers did not close another window's clipboard.
    EXPECT_EQ(GetOpenClipboardWindow(), other);
    ASSERT_TRUE(CloseClipboard());

    EXPECT_EQ(ReadInto(kCardScrap, read), 4);
    EXPECT_EQ(read, "kept");
    // The refused write is dropped, not kept for later.
    EXPECT_FALSE(ClipboardHasData(kStyleScrap));
}

TEST_F(Clipboard, OpensForTheWindowWithTheFocusAndClosesBeforeAnswering) {
    ASSERT_EQ(ClearClipboard(), kNoError);
    // Emptying the clipboard makes the window that opened it the owner, which shows which window
    // was used.
    EXPECT_EQ(GetClipboardOwner(), focused);
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
    // The focus is looked up at each call, so the next reset belongs to the newly focused window.
    SetFocus(other);
    ASSERT_EQ(ResetClipboard(), kNoError);
    EXPECT_EQ(GetClipboardOwner(), other);
    ASSERT_EQ(WriteBytes(kTextScrap, "x"), kNoError);
    intptr_t systemHandle = 0;
    EXPECT_EQ(ReadClipboardData(nullptr, kTextScrap, &systemHandle), 1);
    // A clipboard left open would lock out the other windows, so the length query has to close it
    // as well.
    EXPECT_EQ(GetOpenClipboardWindow(), nullptr);
}

TEST_F(Clipboard, DamagedPrivateBlocksFromOtherProgramsAreNoData) {
    const UINT card = ClipboardFormatOf(kCardScrap);
    struct Row {
        const char* name;
        std::string block;
        int32_t answer;
        std::string read;
    };
    // The first prefix claims 9 bytes where 8 follow. The second would be negative if read as a
    // signed number. Three bytes can't hold a prefix at all. A prefix shorter than the block is
    // accepted and limits the read.
    const Row rows[] = {
        {"a prefix past the block's end", Le32(9) + "12345678", kClipboardNoType, "old contents"},
        {"a prefix with its sign bit", Le32(0x80000004u) + "1234", kClipboardNoType, "old contents"},
        {"shorter than a prefix", std::string("\x02\x00\x00", 3), kClipboardNoType, "old contents"},
        {"bytes after the data are not read", Le32(2) + "12345", 2, "12"},
        {"exactly the block", Le32(3) + "abc", 3, "abc"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PutRawBlock(card, row.block);
        std::string read;
        EXPECT_EQ(ReadInto(kCardScrap, read), row.answer);
        EXPECT_EQ(read, row.read);
        intptr_t systemHandle = 0;
        // Asking for the length alone must apply the same checks as the read, so a caller is never
        // promised data that the read then refuses.
        EXPECT_EQ(ReadClipboardData(nullptr, kCardScrap, &systemHandle), row.answer);
    }
}

TEST_F(Clipboard, APackedDibIsReadBackAsTheWholeBlockItWasWrittenAs) {
    // A 40-byte header (its first word 40, which is no length of the data),
    // two colours and one row of a 1-bit 8-pixel image.
    std::string dib = Le32(40) + Le32(8) + Le32(1) + std::string("\x01\x00\x01\x00", 4) + std::string(24, '\0');
    dib += std::string("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8) + std::string("\xA5\x00\x00\x00", 4);
    ASSERT_EQ(dib.size(), 52u);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(dib.size()));
    std::memcpy(GlobalLock(block), dib.data(), dib.size());
    GlobalUnlock(block);
    ASSERT_EQ(ResetClipboard(), kNoError);
    // For a DIB the last argument is the global block itself and the length passed is 0. The
    // clipboard takes the block over, so the test doesn't free it.
    ASSERT_EQ(WriteClipboardData(0, kDibScrap, block), kNoError);
    // Given to the clipboard as it is, with no prefix.
    EXPECT_EQ(RawBlock(CF_DIB), dib);
    std::string read;
    // Were the first word taken for a length prefix, the read would answer 40 and not 52.
    EXPECT_EQ(ReadInto(kDibScrap, read), 52);
    EXPECT_EQ(read, dib);
    EXPECT_TRUE(ClipboardHasData(kDibScrap));
}

TEST_F(Clipboard, BitmapsAndPalettesStayTheClipboardsAndAreAnsweredAsHandles) {
    // Eight 1-bit pixels fill one byte, but CreateBitmap expects rows padded to 16 bits, hence the
    // second.
    const uint8_t bits[2] = {0xF0, 0x00};
    HBITMAP bitmap = CreateBitmap(8, 1, 1, 1, bits);
    ASSERT_NE(bitmap, nullptr);
    LOGPALETTE palette{0x300, 1, {{0, 0, 0, 0}}};
    HPALETTE paletteHandle = CreatePalette(&palette);
    ASSERT_NE(paletteHandle, nullptr);
    ASSERT_EQ(ResetClipboard(), kNoError);
    ASSERT_EQ(WriteClipboardData(0, kPictureScrap, bitmap), kNoError);
    ASSERT_EQ(WriteClipboardData(0, kPaletteScrap, paletteHandle), kNoError);

    struct Row {
        uint32_t scrapType;
        void* handle;
    };
    const Row rows[] = {{kPictureScrap, bitmap}, {kPaletteScrap, paletteHandle}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(reinterpret_cast<const char*>(&row.scrapType), 4));
        Handle untouched = TextHandle("untouched");
        intptr_t systemHandle = 0;
        // The fixed answer tells the caller to use the system handle; no bytes are copied and the
        // destination stays as it was.
        EXPECT_EQ(ReadClipboardData(untouched, row.scrapType, &systemHandle), kClipboardHandleAnswer);
        // This is the very handle that was written, still owned by the clipboard, so a reader must
        // not delete it.
        EXPECT_EQ(systemHandle, reinterpret_cast<intptr_t>(row.handle));
        EXPECT_EQ(HandleText(untouched), "untouched");
        FreeHandle(untouched);
        EXPECT_TRUE(ClipboardHasData(row.scrapType));
    }
}

TEST_F(Clipboard, ABitmapAnotherProgramPutThereIsPictureData) {
    const uint8_t bits[2] = {0xFF, 0x00};
    HBITMAP bitmap = CreateBitmap(8, 1, 1, 1, bits);
    // Opened for the window without the focus, so the picture doesn't come from the functions
    // under test.
    ASSERT_TRUE(OpenClipboard(other));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, bitmap);
    CloseClipboard();
    EXPECT_TRUE(ClipboardHasData(kPictureScrap));
    // The bitmap counts only as a picture and isn't offered as a DIB too.
    EXPECT_FALSE(ClipboardHasData(kDibScrap));
}

TEST_F(Clipboard, WritesWithoutMemoryAnswerNoMemoryAndPlaceNothing) {
    // Each write needs a block of more than 4096 bytes, far beyond this limit.
    LimitPlatformHeapTo(64);
    const std::string big(4096, 'x');
    EXPECT_EQ(WriteBytes(kCardScrap, big), kClipboardNoMemory);
    EXPECT_EQ(WriteBytes(kTextScrap, big), kClipboardNoMemory);
    // The limit is lifted before the checks, so that they and the teardown don't run short of
    // memory themselves.
    SetPlatformHeapLimit(0);
    EXPECT_FALSE(ClipboardHasData(kCardScrap));
    EXPECT_FALSE(ClipboardHasData(kTextScrap));
}
