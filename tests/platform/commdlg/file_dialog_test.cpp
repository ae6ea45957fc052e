// The open and save dialogs, driven with keys, text and clicks.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/backend/png_image.h"
#include "platform/kernel/dos.h"
#include "tests/platform/commdlg/commdlg_fixture.h"

namespace commdlg_test {
namespace {

// Descriptions and patterns alternate, each closed by a zero. The literal's own terminating zero
// follows the last written one, and that empty string ends the list.
constexpr char kTextFilter[] = "Text (*.TXT)\0*.TXT\0All (*.*)\0*.*\0";
// Messages come as Shift-JIS bytes, so the expected parts are spelled in escapes. The tests search
// for them as substrings, because the message also carries the name that was typed.
constexpr char kNotFound[] = "\xCC\xA7\xB2\xD9\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";  // ﾌｧｲﾙが見つかりません
constexpr char kReplace[] = "\x8F\xE3\x8F\x91\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x82\xA9";  // 上書きしますか
constexpr char kPathNotFound[] = "\xCA\xDF\xBD\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1";  // ﾊﾟｽが見つかりません

// Drives count from 1 for A:, so 20 gives 'A' + 19 = 'T'. The directory is joined after a
// backslash added here, so an empty one, the root, reads "T:\".
std::string CurrentPath() {
    int drive = DosGetCurrentDrive();
    std::string directory;
    DosGetCurrentDirectory(drive, directory);
    return std::string(1, static_cast<char>('A' + drive - 1)) + ":\\" + directory;
}

using FileDialogTest = CommdlgTest;

// Runs one dialog per row and compares the full path, the two offsets and the title it leaves in
// the record. The files are made first because a typed name that exists is answered in the disk's
// spelling, while a new name keeps the typed one.
TEST_F(FileDialogTest, ATypedNameAndReturnAnswerTheFullPathAndItsOffsets) {
    MakeFile("DOCS/README.TXT");
    MakeFile("DOCS/ReadMe2.txt");
    MakeFile("DOCS/SUB/X.BIN");
    MakeFile("TOP.DAT");
    MakeFile("DOCS/\xE8\xA1\xA8.TXT");  // 表.TXT, whose second Shift-JIS byte is "\"
    struct Row {
        const char* typed;
        const char* defaultExtension;
        const char* path;
        // Both offsets are zero-based byte positions in the path. In "T:\DOCS\README.TXT" the name
        // starts at 8, after "T:\DOCS\", and the extension at 15, just past the dot at 14.
        WORD nameAt;
        WORD extensionAt;
        const char* title;
    };
    // The two-byte name in the last row sits at 8 and 9, its dot at 10 and its extension at 11.
    // Were its second byte taken for a separator, the name would seem to start at 10.
    const Row rows[] = {
        {"README.TXT", nullptr, "T:\\DOCS\\README.TXT", 8, 15, "README.TXT"},
        {"readme2.TXT", nullptr, "T:\\DOCS\\ReadMe2.txt", 8, 16, "ReadMe2.txt"},  // as the disk spells it
        {"NEW", "TXT", "T:\\DOCS\\NEW.TXT", 8, 12, "NEW.TXT"},
        {"NEW", nullptr, "T:\\DOCS\\NEW", 8, 11, "NEW"},                          // no extension: its zero
        {"NOTES.", "TXT", "T:\\DOCS\\NOTES.", 8, 0, "NOTES."},                    // a closing "."
        {"..\\TOP.DAT", nullptr, "T:\\TOP.DAT", 3, 7, "TOP.DAT"},
        {"SUB\\X.BIN", nullptr, "T:\\DOCS\\SUB\\X.BIN", 12, 14, "X.BIN"},
        {"t:\\docs\\sub\\x.bin", nullptr, "T:\\DOCS\\SUB\\X.BIN", 12, 14, "X.BIN"},
        {"/DOCS/README.TXT", nullptr, "T:\\DOCS\\README.TXT", 8, 15, "README.TXT"},  // "/" is a DOS separator
        {"\x95\x5C.TXT", nullptr, "T:\\DOCS\\\x95\x5C.TXT", 8, 11, "\x95\x5C.TXT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        FileRecord file(OFN_HIDEREADONLY, kTextFilter);
        file.record.lpstrInitialDir = "T:\\DOCS";
        file.record.lpstrDefExt = row.defaultExtension;
        // The step is queued before the call because GetOpenFileName does not return until the
        // dialog closes. It runs inside that call, so the row and the record it captures by
        // reference are still alive.
        Then([&] {
            Type(row.typed);
            Key(VK_RETURN);
        });
        ASSERT_TRUE(GetOpenFileName(&file.record));
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_STREQ(file.file, row.path);
        EXPECT_EQ(file.record.nFileOffset, row.nameAt);
        EXPECT_EQ(file.record.nFileExtension, row.extensionAt);
        EXPECT_STREQ(file.title, row.title);
        EXPECT_EQ(file.record.nFilterIndex, 1u);
        // An empty queue shows that the step really ran and that the answer came from the typed
        // name.
        EXPECT_TRUE(screen->steps.empty());
        screen->input.clear();  // the Return key's release, after the dialog
    }
}

// Both ways out of the dialog must give the same answer. FALSE alone could also mean a failure,
// and the zero from CommDlgExtendedError is what marks a cancel.
TEST_F(FileDialogTest, CancelAnswersFalseWithNoErrorAndLeavesTheBuffer) {
    MakeFile("README.TXT");
    struct Row {
        const char* how;
        bool isMouse;
    };
    for (const Row& row : {Row{"Escape", false}, Row{"a click on Cancel", true}}) {
        SCOPED_TRACE(row.how);
        FileRecord file(0, kTextFilter);
        // The buffer goes in with a starting name and must come back with it: OTHER.TXT, typed
        // before the cancel, may not reach the caller.
        strcpy(file.file, "README.TXT");
        Then([&] {
            Type("OTHER.TXT");
            if (row.isMouse) {
                Click(GetDlgItem(Active(), IDCANCEL));
            } else {
                Key(VK_ESCAPE);
            }
        });
        EXPECT_FALSE(GetOpenFileName(&file.record));
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        EXPECT_STREQ(file.file, "README.TXT");
    }
}

// Three steps follow the three waits: the dialog, the message box over it, and the dialog again.
// Each must queue the key that leads to the next, or the input runs out.
TEST_F(FileDialogTest, AMissingFileThatMustExistKeepsTheDialogOpenBehindAMessageBox) {
    MakeFile("README.TXT");
    FileRecord file(OFN_FILEMUSTEXIST, kTextFilter);
    HWND dialog = nullptr;
    Then([&] {
        // Kept so that the third step can tell that the same window is active again, not a newly
        // made dialog.
        dialog = Active();
        Type("MISSING.TXT");
        Key(VK_RETURN);
    });
    Then([&] {
        std::optional<std::string> text = MessageBoxText();
        // Inside a step a failed ASSERT leaves only the lambda, not the test. It still protects
        // the dereferences below it.
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find("MISSING.TXT"), std::string::npos);
        EXPECT_NE(text->find(kNotFound), std::string::npos);
        Key(VK_RETURN);
    });
    Then([&] {
        EXPECT_EQ(Active(), dialog);
        EXPECT_FALSE(MessageBoxText().has_value());
        Type("README.TXT");
        Key(VK_RETURN);
    });
    ASSERT_TRUE(GetOpenFileName(&file.record));
    EXPECT_STREQ(file.file, "T:\\README.TXT");
}

// Filter pairs count from 1. An index of 0 or one past the last pair (9 of 3) shows the first
// pair's files, and SUB/F.TXT must never show up in the root's list.
TEST_F(FileDialogTest, TheFilterIndexChoosesThePatternsTheFileListShows) {
    for (const char* name : {"A.TXT", "B.TXT", "C.DAT", "D.BMP", "E.STA"}) MakeFile(name);
    MakeFolder("SUB");
    MakeFile("SUB/F.TXT");
    // One pair may hold several patterns parted by semicolons; index 2 lists both C.DAT and D.BMP
    // through "*.DAT;*.BMP".
    static constexpr char kFilter[] = "Text\0*.TXT\0Data\0*.DAT;*.BMP\0All\0*.*\0";
    struct Row {
        DWORD index;
        std::vector<std::string> files;
        const char* field;
    };
    const Row rows[] = {
        {0, {"a.txt", "b.txt"}, "*.TXT"},
        {1, {"a.txt", "b.txt"}, "*.TXT"},
        {2, {"c.dat", "d.bmp"}, "*.DAT;*.BMP"},
        {3, {"a.txt", "b.txt", "c.dat", "d.bmp", "e.sta"}, "*.*"},
        {9, {"a.txt", "b.txt"}, "*.TXT"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        FileRecord file(0, kFilter, row.index);
        Then([&] {
            HWND dialog = Active();
            // Names made in capitals are listed in small letters, so the expected rows are in
            // small letters too.
            EXPECT_EQ(ListItems(dialog, lst1), row.files);
            EXPECT_EQ(TextOf(GetDlgItem(dialog, edt1)), row.field);
            EXPECT_EQ(TextOf(GetDlgItem(dialog, stc1)), "t:\\");
            // The directory list holds the open path from the root down, followed by the folders
            // inside it.
            EXPECT_EQ(ListItems(dialog, lst2), (std::vector<std::string>{"t:\\", "sub"}));
            Key(VK_ESCAPE);
        });
        EXPECT_FALSE(GetOpenFileName(&file.record));
    }
}

// Three steps are needed because each click depends on what the one before it changed: the type
// list must be down before its row can be hit, and the file list must be filtered anew before
// D.BMP is in it.
TEST_F(FileDialogTest, ChoosingATypeAndAFileWithTheMouseAnswersThemBoth) {
    for (const char* name : {"A.TXT", "C.DAT", "D.BMP"}) MakeFile(name);
    static constexpr char kFilter[] = "Text\0*.TXT\0Data\0*.DAT;*.BMP\0";
    FileRecord file(0, kFilter, 1);
    Then([&] {
        // The type box drops its list; the click picks its second row.
        Click(GetDlgItem(Active(), cmb1));
    });
    Then([&] {
        HWND combo = GetDlgItem(Active(), cmb1);
        RECT rect;
        GetWindowRect(combo, &rect);
        // With 0 as its argument the message asks for the height of a list row; -1 would ask for
        // the closed box instead.
        LRESULT rowHeight = SendMessage(combo, CB_GETITEMHEIGHT, 0, 0);
        backend::InputEvent event;
        event.x = (rect.left + rect.right) / 2;
        // The list hangs below the closed box. One pixel passes its border, a whole row passes the
        // first entry, and half a row lands in the middle of the second: with rows 16 high, 1 + 16
        // + 8 = 25 pixels below the box.
        event.y = static_cast<int>(rect.bottom + 1 + rowHeight + rowHeight / 2);
        event.button = 1;
        // A click is three events, and the move comes first so that the pointer is already over
        // the row when the button goes down.
        for (auto kind : {backend::InputKind::MouseMove, backend::InputKind::MouseDown, backend::InputKind::MouseUp}) {
            event.kind = kind;
            screen->input.push_back(event);
        }
    });
    Then([&] {
        HWND dialog = Active();
        // Row 1 is clicked by its position below, so the list has to be exactly this one for the
        // click to mean D.BMP.
        ASSERT_EQ(ListItems(dialog, lst1), (std::vector<std::string>{"c.dat", "d.bmp"}));
        HWND files = GetDlgItem(dialog, lst1);
        RECT row;
        // The rectangle is in the list box's client coordinates while input events use the
        // screen's, hence the conversion before the event is filled in.
        SendMessage(files, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&row));
        POINT at{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
        ClientToScreen(files, &at);
        backend::InputEvent event;
        event.x = at.x;
        event.y = at.y;
        event.button = 1;
        for (auto kind : {backend::InputKind::MouseMove, backend::InputKind::MouseDown, backend::InputKind::MouseUp}) {
            event.kind = kind;
            screen->input.push_back(event);
        }
        Click(GetDlgItem(dialog, IDOK));
    });
    ASSERT_TRUE(GetOpenFileName(&file.record));
    EXPECT_STREQ(file.file, "T:\\D.BMP");
    // The record went in with 1; the dialog writes back the type chosen with the mouse.
    EXPECT_EQ(file.record.nFilterIndex, 2u);
}

TEST_F(FileDialogTest, DirectoriesAndDrivesAreEnteredByKeys) {
    MakeFile("SUB/INNER/G.TXT");
    MakeFile("SUB/F.TXT");
    // mkdtemp writes the folder's final name over the X's, so this has to be a writable array and
    // not a pointer to a literal.
    char otherFolder[] = "/tmp/qrv_commdlg_u_XXXXXX";
    ASSERT_NE(mkdtemp(otherFolder), nullptr);
    std::filesystem::path other = otherFolder;
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // dialog lists the drive.
    std::ofstream(other / "H.TXT") << "h";
    SetDrives("U=" + other.string());
    FileRecord file(OFN_HIDEREADONLY, kTextFilter);
    Then([&] {
        // Tab to the directory list, down to "sub", Return enters it.
        Key(VK_TAB);
        Key(VK_TAB);
        Key(VK_DOWN);
        Key(VK_RETURN);
    });
    Then([&] {
        HWND dialog = Active();
        // The path label, the directory list and the file list must all follow the move, so all
        // three are checked.
        EXPECT_EQ(TextOf(GetDlgItem(dialog, stc1)), "t:\\sub");
        EXPECT_EQ(ListItems(dialog, lst2), (std::vector<std::string>{"t:\\", "sub", "inner"}));
        EXPECT_EQ(ListItems(dialog, lst1), (std::vector<std::string>{"f.txt"}));
        // Typing a directory's name enters it too.
        SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, edt1)), TRUE);
        Type("inner");
        Key(VK_RETURN);
    });
    Then([&] {
        HWND dialog = Active();
        EXPECT_EQ(TextOf(GetDlgItem(dialog, stc1)), "t:\\sub\\inner");
        // Once a directory has been entered the typed name is gone and the field shows the pattern
        // again.
        EXPECT_EQ(TextOf(GetDlgItem(dialog, edt1)), "*.TXT");
        // The drive box: Tab from the type box, Down to the next drive.
        SetFocus(GetDlgItem(dialog, cmb1));
        Key(VK_TAB);
        Key(VK_DOWN);
    });
    Then([&] {
        HWND dialog = Active();
        // Down alone changes the drive: the box acts on a new selection without Return.
        EXPECT_EQ(TextOf(GetDlgItem(dialog, stc1)), "u:\\");
        EXPECT_EQ(ListItems(dialog, lst1), (std::vector<std::string>{"h.txt"}));
        // With TRUE, wParam is the control to focus. Going through the dialog also selects the
        // field's text, so what is typed next replaces the pattern and is not added to it.
        SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, edt1)), TRUE);
        Type("h.txt");
        Key(VK_RETURN);
    });
    ASSERT_TRUE(GetOpenFileName(&file.record));
    EXPECT_STREQ(file.file, "U:\\H.TXT");
    // The record has no OFN_NOCHANGEDIR, so the program's current drive and directory stay where
    // the dialog went.
    EXPECT_EQ(CurrentPath(), "U:\\");
    std::filesystem::remove_all(other);
}

TEST_F(FileDialogTest, NoChangeDirPutsTheCurrentDirectoryBack) {
    MakeFile("SUB/F.TXT");
    for (DWORD flags : {DWORD{0}, OFN_NOCHANGEDIR}) {
        SCOPED_TRACE(flags);
        // The first run ends in T:\SUB. Without this reset the second would look for SUB inside
        // SUB.
        ASSERT_EQ(DosChangeDirectory("T:\\"), 0);
        FileRecord file(flags, kTextFilter);
        // One step is enough for both names, as the backend hands over one event per wait: the
        // first Return has entered SUB by the time "F.TXT" is typed.
        Then([&] {
            Type("SUB");
            Key(VK_RETURN);
            Type("F.TXT");
            Key(VK_RETURN);
        });
        ASSERT_TRUE(GetOpenFileName(&file.record));
        EXPECT_STREQ(file.file, "T:\\SUB\\F.TXT");
        EXPECT_EQ(CurrentPath(), flags == 0 ? "T:\\SUB" : "T:\\");
    }
}

// The prompt is refused once and accepted once, so both ways out of it are covered: No goes back
// to the dialog, Yes ends it with the name.
TEST_F(FileDialogTest, TheSaveDialogAsksBeforeReplacingAFile) {
    MakeFile("OLD.STA");
    FileRecord file(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY);
    file.record.lpstrDefExt = "STA";
    HWND dialog = nullptr;
    Then([&] {
        dialog = Active();
        // The default extension turns OLD into OLD.STA, which exists, so the prompt has to come
        // from the completed name and not the typed one.
        Type("OLD");
        Key(VK_RETURN);
    });
    Then([&] {
        std::optional<std::string> text = MessageBoxText();
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find("OLD.STA"), std::string::npos);
        EXPECT_NE(text->find(kReplace), std::string::npos);
        Type("n");  // いいえ(&N)
    });
    Then([&] {
        EXPECT_EQ(Active(), dialog);
        // The name is still in the field after No, so Return alone asks the same question again.
        Key(VK_RETURN);
    });
    Then([&] {
        ASSERT_TRUE(MessageBoxText().has_value());
        Key(VK_RETURN);  // はい, the default
    });
    ASSERT_TRUE(GetSaveFileName(&file.record));
    EXPECT_STREQ(file.file, "T:\\OLD.STA");
}

// OFN_PATHMUSTEXIST concerns only the folder part: NOPE\NEW.STA is refused because NOPE is
// missing, while NEW.STA in the root is accepted although no such file exists.
TEST_F(FileDialogTest, TheSaveDialogTakesANewNameButNotAMissingFolder) {
    FileRecord file(OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
    Then([&] {
        Type("NOPE\\NEW.STA");
        Key(VK_RETURN);
    });
    Then([&] {
        std::optional<std::string> text = MessageBoxText();
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find(kPathNotFound), std::string::npos);
        Key(VK_RETURN);
    });
    Then([&] {
        Type("NEW.STA");
        Key(VK_RETURN);
    });
    ASSERT_TRUE(GetSaveFileName(&file.record));
    EXPECT_STREQ(file.file, "T:\\NEW.STA");
    EXPECT_FALSE(std::filesystem::exists(Linux("NEW.STA")));  // the dialog only names it
}

TEST_F(FileDialogTest, TheReadOnlyBoxIsAnswered) {
    MakeFile("A.TXT");
    struct Row {
        DWORD flags;
        bool isClicked;
        bool isReadOnly;
    };
    // The flag sets the box's first state and a click turns it over, so the answer is true when
    // just one of the two holds. The last row shows that the dialog also clears a flag the caller
    // had set.
    const Row rows[] = {{0, false, false}, {0, true, true}, {OFN_READONLY, false, true}, {OFN_READONLY, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.flags << " " << row.isClicked);
        FileRecord file(row.flags, kTextFilter);
        Then([&] {
            if (row.isClicked) Click(GetDlgItem(Active(), chx1));
            // A step of its own lets the click be dealt with before the focus goes back to the
            // name field.
            Then([&] {
                SendMessage(Active(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(Active(), edt1)), TRUE);
                Type("A.TXT");
                Key(VK_RETURN);
            });
        });
        ASSERT_TRUE(GetOpenFileName(&file.record));
        EXPECT_EQ((file.record.Flags & OFN_READONLY) != 0, row.isReadOnly);
    }
    FileRecord hidden(OFN_HIDEREADONLY, kTextFilter);
    Then([&] {
        // The hidden box is not just disabled: the dialog has no such control.
        EXPECT_EQ(GetDlgItem(Active(), chx1), nullptr);
        Key(VK_ESCAPE);
    });
    EXPECT_FALSE(GetOpenFileName(&hidden.record));
}

// Each row makes one buffer too small and leaves the other large enough, so the error can come
// only from the small one. The title misses by a single byte, 10 where 11 are needed.
TEST_F(FileDialogTest, ABufferTooSmallAnswersTheSizeItNeeds) {
    MakeFile("DOCS/README.TXT");
    struct Row {
        DWORD fileSize;
        DWORD titleSize;
    };
    for (const Row& row : {Row{8, 64}, Row{64, 10}}) {
        SCOPED_TRACE(row.fileSize);
        FileRecord file(0, kTextFilter);
        file.record.nMaxFile = row.fileSize;
        file.record.nMaxFileTitle = row.titleSize;
        file.record.lpstrInitialDir = "T:\\DOCS";
        Then([&] {
            Type("README.TXT");
            Key(VK_RETURN);
        });
        EXPECT_FALSE(GetOpenFileName(&file.record));
        EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
        if (row.fileSize == 8) {
            // The needed size is left in the buffer's first two bytes, low byte first, and counts
            // the closing zero: "T:\DOCS\README.TXT" is 18 characters, so 19. The casts keep a
            // byte above 127 from turning negative.
            EXPECT_EQ(static_cast<uint8_t>(file.file[0]) | static_cast<uint8_t>(file.file[1]) << 8, 19);
        } else {
            // The title buffer reports its own need in the same way: README.TXT is 10 characters
            // and a zero, 11.
            EXPECT_EQ(static_cast<uint8_t>(file.title[0]) | static_cast<uint8_t>(file.title[1]) << 8, 11);
        }
    }
}

// What RecordingHook saw, together with the switches by which a test steers its answers while the
// dialog is running.
struct HookLog {
    std::vector<UINT> messages;
    const OPENFILENAME* initRecord = nullptr;
    int controlColors = 0;
    bool isSwallowingOk = false;
    HBRUSH brush = nullptr;
};
// A hook is a plain function with no room for a context, so it finds its log here. It must point
// to a live HookLog for as long as a dialog with RecordingHook runs.
HookLog* hookLog = nullptr;

// A nonzero answer tells the dialog that the message is dealt with; zero leaves it to the dialog's
// own handling.
UINT RecordingHook(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    hookLog->messages.push_back(message);
    if (message == WM_INITDIALOG) {
        hookLog->initRecord = reinterpret_cast<const OPENFILENAME*>(lParam);
        return TRUE;
    }
    if (message == WM_CTLCOLOR) {
        ++hookLog->controlColors;
        // The high word of lParam tells what kind of window asks for its color. Only the dialog's
        // own background gets the brush; the other kinds fall through to 0 and keep their usual
        // colors.
        if (HIWORD(static_cast<uintptr_t>(lParam)) == CTLCOLOR_DLG) {
            return static_cast<UINT>(reinterpret_cast<uintptr_t>(hookLog->brush));
        }
    }
    if (message == WM_COMMAND && wParam == IDOK && hookLog->isSwallowingOk) return TRUE;
    return 0;
}

TEST_F(FileDialogTest, TheHookGetsTheRecordAtInitAndHandlesWhatItAnswers) {
    MakeFile("A.TXT");
    HookLog log;
    log.brush = CreateSolidBrush(RGB(192, 192, 192));
    // Set before the dialog opens, since the hook is called from WM_INITDIALOG on.
    hookLog = &log;
    FileRecord file(OFN_ENABLEHOOK, kTextFilter);
    file.record.lpfnHook = RecordingHook;
    file.record.lCustData = 1234;
    log.isSwallowingOk = true;
    Then([&] {
        EXPECT_EQ(log.initRecord, &file.record);
        EXPECT_GT(log.controlColors, 0);
        // The hook's brush paints the dialog: a point right of the lists.
        RECT rect;
        GetWindowRect(GetDlgItem(Active(), IDOK), &rect);
        backend::RgbImage pixels = backend::ScreenToRgb(screen->screen);
        // The image has three bytes a pixel in rows of 640, so a point is at (y * 640 + x) * 3; x
        // = 500, y = 200 gives 385500. That byte is red, and the one two further on is blue.
        size_t at = (static_cast<size_t>(rect.bottom + 40) * 640 + static_cast<size_t>(rect.left + 4)) * 3;
        EXPECT_EQ(pixels.rgb[at], 192);
        EXPECT_EQ(pixels.rgb[at + 2], 192);
        Type("A.TXT");
        Key(VK_RETURN);  // swallowed by the hook
    });
    Then([&] {
        // The dialog outlived the Return, which shows that the hook's TRUE kept IDOK from it. With
        // the switch off, the same key now closes it.
        EXPECT_NE(GetDlgItem(Active(), edt1), nullptr);
        log.isSwallowingOk = false;
        Key(VK_RETURN);
    });
    ASSERT_TRUE(GetOpenFileName(&file.record));
    EXPECT_STREQ(file.file, "T:\\A.TXT");
    ASSERT_FALSE(log.messages.empty());
    EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(), WM_INITDIALOG), 1);
    // The dialog paints with this brush while it is up, so it can go only after the call has
    // returned.
    DeleteObject(log.brush);
    hookLog = nullptr;
}

// No steps are queued, because these records must be refused before any window appears. A dialog
// that opened after all would run out of input and fail the test.
TEST_F(FileDialogTest, RecordsTheDialogCannotRunAreRefusedWithTheirError) {
    struct Row {
        const char* what;
        DWORD flags;
        DWORD structSize;
        const char* initial;
        DWORD error;
    };
    const Row rows[] = {
        {"a wrong size", 0, sizeof(OPENFILENAME) - 4, "", CDERR_STRUCTSIZE},
        {"a hook flag without a hook", OFN_ENABLEHOOK, sizeof(OPENFILENAME), "", CDERR_NOHOOK},
        {"a template", OFN_ENABLETEMPLATE, sizeof(OPENFILENAME), "", CDERR_NOTEMPLATE},
        {"a starting name DOS refuses", 0, sizeof(OPENFILENAME), "A+B", FNERR_INVALIDFILENAME},
        {"a starting name too long", 0, sizeof(OPENFILENAME), "LONGERNAME.TXT", FNERR_INVALIDFILENAME},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        FileRecord file(row.flags, kTextFilter);
        // Overwrites the size only now, so that the record is otherwise complete and each row has
        // a single fault.
        file.record.lStructSize = row.structSize;
        strcpy(file.file, row.initial);
        EXPECT_FALSE(GetOpenFileName(&file.record));
        EXPECT_EQ(CommDlgExtendedError(), row.error);
        EXPECT_EQ(Active(), nullptr);
    }
}

// A path in the buffer is split: its folder is opened and its last part goes to the name field. A
// pattern there wins over the filter, so *.DOC lists NOTE.DOC although the filter says *.TXT.
TEST_F(FileDialogTest, AStartingPathChoosesTheFolderTheNameAndThePattern) {
    MakeFile("DOCS/README.TXT");
    MakeFile("DOCS/NOTE.DOC");
    struct Row {
        const char* initial;
        const char* field;
        std::vector<std::string> files;
    };
    const Row rows[] = {
        {"T:\\DOCS\\README.TXT", "README.TXT", {"readme.txt"}},
        {"T:\\DOCS\\*.DOC", "*.DOC", {"note.doc"}},
        {"", "*.TXT", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.initial);
        // The empty starting name falls back on the current directory, so the root must be current
        // for that row to find no files.
        ASSERT_EQ(DosChangeDirectory("T:\\"), 0);
        FileRecord file(0, kTextFilter);
        strcpy(file.file, row.initial);
        Then([&] {
            EXPECT_EQ(TextOf(GetDlgItem(Active(), edt1)), row.field);
            EXPECT_EQ(ListItems(Active(), lst1), row.files);
            Key(VK_ESCAPE);
        });
        EXPECT_FALSE(GetOpenFileName(&file.record));
    }
}

}  // namespace
}  // namespace commdlg_test
