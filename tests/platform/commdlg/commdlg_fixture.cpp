// tests/platform/commdlg/commdlg_fixture.cpp: see commdlg_fixture.h.
#include "tests/platform/commdlg/commdlg_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <strings.h>

#include "platform/gdi/window_dc.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/profile.h"
#include "platform/user/user_internal.h"

namespace commdlg_test {

// Hands out at most one event between two waits. Until WaitForInput clears the flag, the queue
// looks empty even when more is scripted, so the program deals with one event before it sees the
// next.
bool DialogBackend::PollInput(backend::InputEvent& event) {
    if (isHandedOver || !ScriptedBackend::PollInput(event)) return false;
    isHandedOver = true;
    return true;
}

// Plays the part of the user whenever the program goes idle. Queued input is used up first; once
// it is gone, the next step runs and may look at the windows or queue more input. With neither
// left, the test fails and a quit message ends the message loop, which would otherwise wait
// forever.
void DialogBackend::WaitForInput(uint32_t maxMs) {
    isHandedOver = false;
    if (input.empty()) {
        if (steps.empty()) {
            ADD_FAILURE() << "the input ran out while the program waits for more";
            PostQuitMessage(1);
            return;
        }
        // The step leaves the queue before it runs, so a wait nested inside it moves on to the
        // following step instead of starting this one again.
        std::function<void()> step = std::move(steps.front());
        steps.pop_front();
        step();
        return;
    }
    ScriptedBackend::WaitForInput(maxMs);
}

void CommdlgTest::SetUp() {
    // Kept for the process: DCs of earlier tests may still name a screen.
    static std::vector<std::unique_ptr<DialogBackend>> screens;
    screens.push_back(std::make_unique<DialogBackend>(640, 480));
    screen = screens.back().get();
    GdiUseBackend(*screen);
    user::ResetUserState();

    // mkdtemp writes the chosen name over the X's, so it needs an array it can change.
    char drive[] = "/tmp/qrv_commdlg_XXXXXX";
    ASSERT_NE(mkdtemp(drive), nullptr);
    drive_ = drive;
    char windows[] = "/tmp/qrv_commdlg_win_XXXXXX";
    ASSERT_NE(mkdtemp(windows), nullptr);
    windows_ = windows;
    SetEnvironment("QRV_DRIVES", "T=" + drive_);
    SetEnvironment("QRV_WINDIR", windows_);
    // Has to follow the setting of QRV_DRIVES, which is what defines drive T.
    ASSERT_EQ(DosSelectDrive(kDriveT), 0);
}

void CommdlgTest::TearDown() {
    user::ResetUserState();
    // Goes backwards so that a variable set twice ends with its oldest value. If QRV_DRIVES was
    // unset before the test and changed again during it, the first drive list comes back and is
    // then removed.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->value) {
            setenv(it->name.c_str(), it->value->c_str(), 1);
        } else {
            unsetenv(it->name.c_str());
        }
    }
    // With an error code, remove_all reports a failure there instead of throwing out of the
    // teardown.
    std::error_code ignored;
    std::filesystem::remove_all(drive_, ignored);
    std::filesystem::remove_all(windows_, ignored);
}

void CommdlgTest::SetEnvironment(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    // The old value is copied before setenv, which may invalidate the pointer from getenv. An
    // empty optional means the variable was unset, which differs from set but empty.
    saved_.push_back({name, old != nullptr ? std::optional<std::string>(old) : std::nullopt});
    setenv(name, value.c_str(), 1);
}

void CommdlgTest::MakeFile(const std::string& relative, const std::string& content) {
    std::filesystem::path path = Linux(relative);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream stream(path, std::ios::binary);
    stream << content;
    ASSERT_TRUE(stream.good()) << relative;
}

void CommdlgTest::MakeFolder(const std::string& relative) {
    std::filesystem::create_directories(Linux(relative));
}

void CommdlgTest::SetDrives(const std::string& more) {
    // Plain setenv is enough, because SetUp has already saved the value to restore. T stays in the
    // list, so the test's own files remain reachable.
    setenv("QRV_DRIVES", ("T=" + drive_ + ";" + more).c_str(), 1);
    ASSERT_EQ(DosSelectDrive(kDriveT), 0);
}

void CommdlgTest::SetPrinter(const char* device) {
    // A null device deletes the entry, and the result is then not checked.
    BOOL isWritten = WriteProfileString("windows", "device", device);
    if (device != nullptr) {
        ASSERT_TRUE(isWritten);
    }
}

void CommdlgTest::InstallPrinterDriver() {
    // copy_file throws when the target exists, so a test can call this once.
    std::filesystem::copy_file(std::string(QRV_BINARY_DIR) + "/bin/QRVPRN.DRV", Linux("QRVPRN.DRV"));
}

// The whole text travels as one event and so arrives in a single poll.
void CommdlgTest::Type(const std::string& sjisText) {
    backend::InputEvent event;
    event.kind = backend::InputKind::Text;
    event.text = sjisText;
    screen->input.push_back(event);
}

void CommdlgTest::Key(int virtualKey) {
    backend::InputEvent event;
    event.kind = backend::InputKind::KeyDown;
    event.virtualKey = virtualKey;
    screen->input.push_back(event);
    event.kind = backend::InputKind::KeyUp;
    screen->input.push_back(event);
}

// Aims at the middle of the window as it stands now: edges at 100 and 180 give x = 140. The events
// are delivered later, so the window must not move before then.
void CommdlgTest::Click(HWND window) {
    ASSERT_NE(window, nullptr);
    RECT rect;
    GetWindowRect(window, &rect);
    backend::InputEvent event;
    event.x = (rect.left + rect.right) / 2;
    event.y = (rect.top + rect.bottom) / 2;
    event.button = 1;
    for (backend::InputKind kind : {backend::InputKind::MouseMove, backend::InputKind::MouseDown, backend::InputKind::MouseUp}) {
        event.kind = kind;
        screen->input.push_back(event);
    }
}

std::string CommdlgTest::TextOf(HWND window) {
    char text[512] = {};
    GetWindowText(window, text, sizeof text);
    return text;
}

// The id must belong to a list box, as the messages are list box ones, and each item must fit in
// 256 bytes with its ending zero. A negative count, the list box's error value, gives an empty
// list.
std::vector<std::string> CommdlgTest::ListItems(HWND dialog, int id) {
    std::vector<std::string> items;
    HWND list = GetDlgItem(dialog, id);
    LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[256] = {};
        SendMessage(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(text);
    }
    return items;
}

std::optional<std::string> CommdlgTest::MessageBoxText() {
    // A message box holds buttons and its text, a static control with id
    // 0xFFFF, and nothing else.
    HWND label = GetDlgItem(Active(), 0xFFFF);
    // The id alone proves nothing, since ordinary dialogs also give it to their labels. The loop
    // below therefore rejects a dialog with any other child that is not a button.
    if (label == nullptr) return std::nullopt;
    for (HWND child = GetWindow(Active(), GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        char name[16] = {};
        GetClassName(child, name, sizeof name);
        if (child != label && strcasecmp(name, "BUTTON") != 0) return std::nullopt;
    }
    return TextOf(label);
}

// The record points at this object's own file and title buffers and at the caller's filter text,
// so both must stay alive and in place while the record is in use.
FileRecord::FileRecord(DWORD flags, LPCSTR filter, DWORD filterIndex) {
    record.lStructSize = sizeof record;
    record.lpstrFilter = filter;
    record.nFilterIndex = filterIndex;
    record.lpstrFile = file;
    record.nMaxFile = sizeof file;
    record.lpstrFileTitle = title;
    record.nMaxFileTitle = sizeof title;
    record.Flags = flags;
}

}  // namespace commdlg_test
