// tests/platform/user/clipboard_test.cpp: opening, owning, formats and
// the data the clipboard frees.
#include <cstring>

#include "platform/kernel/global_memory.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

class Clipboard : public UserTest {
protected:
    HGLOBAL Text(const char* text) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(strlen(text) + 1));
        memcpy(GlobalLock(block), text, strlen(text) + 1);
        GlobalUnlock(block);
        return block;
    }
};

TEST_F(Clipboard, DataSetWhileOpenIsReadBackAndFreedWhenEmptied) {
    RegisterLoggedClass("Logged");
    HWND owner = MakeWindow("owner", WS_POPUP, 0, 0, 10, 10);
    ASSERT_TRUE(OpenClipboard(owner));
    EXPECT_FALSE(OpenClipboard(owner));  // already open
    // Emptying is what makes the window that opened the clipboard its owner, as checked after the
    // close.
    EXPECT_TRUE(EmptyClipboard());
    HGLOBAL text = Text("A\r\nB");
    EXPECT_EQ(SetClipboardData(CF_TEXT, text), text);
    EXPECT_TRUE(CloseClipboard());
    EXPECT_EQ(GetClipboardOwner(), owner);
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
    ASSERT_TRUE(OpenClipboard(nullptr));
    HGLOBAL got = static_cast<HGLOBAL>(GetClipboardData(CF_TEXT));
    ASSERT_EQ(got, text);
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(got)), "A\r\nB");
    GlobalUnlock(got);
    EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
    // Enumeration starts from 0 and goes on from the last format given; 0 marks the end.
    EXPECT_EQ(EnumClipboardFormats(CF_TEXT), 0u);
    watched = {WM_DESTROYCLIPBOARD};
    ClearLog();
    // The clipboard is now open without a window, yet the message still goes to the window that
    // owned the data.
    EXPECT_TRUE(EmptyClipboard());
    EXPECT_EQ(log.size(), 1u);  // the old owner hears it
    EXPECT_EQ(GlobalSize(text), 0u);  // freed
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(CloseClipboard());
    // Closing fails when the clipboard is not open.
    EXPECT_FALSE(CloseClipboard());
    HGLOBAL refused = Text("x");
    EXPECT_EQ(SetClipboardData(CF_TEXT, refused), nullptr);  // not open: the block stays the caller's
    EXPECT_NE(GlobalSize(refused), 0u);
    GlobalFree(refused);
}

TEST_F(Clipboard, ARegisteredNameAlwaysGetsTheSameFormat) {
    UINT card = RegisterClipboardFormat("card");
    // Registered formats begin at 0xC000, clear of the predefined ones such as CF_TEXT.
    EXPECT_GE(card, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("CARD"), card);
    UINT styl = RegisterClipboardFormat("styl");
    EXPECT_NE(styl, card);
    EXPECT_EQ(RegisterClipboardFormat("card"), card);
    EXPECT_EQ(RegisterClipboardFormat(""), 0u);
    char name[8];
    // The length returned leaves out the closing zero; a predefined format has no registered name
    // and gives 0.
    EXPECT_EQ(GetClipboardFormatName(styl, name, sizeof name), 4);
    EXPECT_STREQ(name, "styl");
    EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
}

TEST_F(Clipboard, TextCrossesToTheDesktopInUtf8AndBackInShiftJis) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    SetClipboardData(CF_TEXT, Text("\x93\xFA\x96\x7B\r\nA"));  // 日本, a new line, A
    CloseClipboard();
    // The carriage return is dropped on the way out and put back on the way in.
    EXPECT_EQ(screen->desktopText, "\xE6\x97\xA5\xE6\x9C\xAC\nA");
    // Another program copies: the clipboard's formats give way to its text.
    ASSERT_TRUE(OpenClipboard(nullptr));
    // Set without emptying first, so the private format joins the text already there; both must
    // yield to the desktop's new text.
    SetClipboardData(RegisterClipboardFormat("card"), Text("x"));
    CloseClipboard();
    screen->desktopText = "\xE3\x81\x82\nb";  // あ, a new line, b
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat("card")));
    ASSERT_TRUE(OpenClipboard(nullptr));
    auto* text = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, "\x82\xA0\r\nb");
    CloseClipboard();
    // Text Shift-JIS cannot hold stays on the desktop alone.
    screen->desktopText = "\xF0\x9F\x98\x80";
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
    ASSERT_TRUE(OpenClipboard(nullptr));
    text = static_cast<const char*>(GlobalLock(static_cast<HGLOBAL>(GetClipboardData(CF_TEXT))));
    // The text taken over last is still what programs read, since the new desktop text could not
    // be converted.
    EXPECT_STREQ(text, "\x82\xA0\r\nb");
    CloseClipboard();
}

}  // namespace
}  // namespace user_test
