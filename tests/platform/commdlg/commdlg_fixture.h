// tests/platform/commdlg/commdlg_fixture.h: the common dialogs driven as a
// user drives them: raw keys, text and clicks queued on a backend of the
// tests' own, with steps that run whenever the program waits for input (a
// dialog or message box is up and has drawn itself). Like a person, the
// backend hands over its next event only once the program has waited since
// the last one, so that each key reaches the control that has the focus by
// then (USER turns every waiting event into a message at once, each aimed at
// the focus of that moment). Input that runs out
// with no step left fails the test and ends every modal loop. Each test
// works in a fresh folder mapped as drive T: (current, at its root) and has
// a Windows directory of its own.
#pragma once
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/commdlg/commdlg.h"
#include "platform/user/user.h"
#include "tests/platform/user/user_fixture.h"

namespace commdlg_test {

class DialogBackend : public user_test::ScriptedBackend {
public:
    using ScriptedBackend::ScriptedBackend;
    bool PollInput(backend::InputEvent& event) override;
    void WaitForInput(uint32_t maxMs) override;

    std::deque<std::function<void()>> steps;
    bool isHandedOver = false;  // an event went since the last wait
};

class CommdlgTest : public ::testing::Test {
protected:
    static constexpr int kDriveT = 20;

    void SetUp() override;
    void TearDown() override;

    // Files and folders below the drive's folder ("DOCS/README.TXT").
    void MakeFile(const std::string& relative, const std::string& content = "x");
    void MakeFolder(const std::string& relative);
    std::string Linux(const std::string& relative) const { return drive_ + "/" + relative; }
    // Maps more drives: "U=<folder>" entries after T's.
    void SetDrives(const std::string& more);
    // WIN.INI [windows] device, or none; the printer driver QRVPRN.DRV in
    // the current directory, where LoadLibrary finds it.
    void SetPrinter(const char* device);
    void InstallPrinterDriver();

    // Input, in the order it is queued.
    void Type(const std::string& sjisText);
    void Key(int virtualKey);
    void Click(HWND window);
    // Runs when the program next waits for input.
    void Then(std::function<void()> step) { screen->steps.push_back(std::move(step)); }

    // What is on the screen.
    static HWND Active() { return GetActiveWindow(); }
    static std::string TextOf(HWND window);
    static std::vector<std::string> ListItems(HWND dialog, int id);
    // The text of the message box that is up, or nullopt when none is.
    static std::optional<std::string> MessageBoxText();

    DialogBackend* screen = nullptr;

private:
    struct SavedVariable {
        std::string name;
        std::optional<std::string> value;
    };
    void SetEnvironment(const char* name, const std::string& value);

    std::string drive_;
    std::string windows_;
    std::vector<SavedVariable> saved_;
};

// An OPENFILENAME over a buffer of the record's own.
struct FileRecord {
    explicit FileRecord(DWORD flags, LPCSTR filter = nullptr, DWORD filterIndex = 1);
    FileRecord(const FileRecord&) = delete;  // the record points into itself
    OPENFILENAME record{};
    char file[256] = {};
    char title[64] = {};
};

}  // namespace commdlg_test
