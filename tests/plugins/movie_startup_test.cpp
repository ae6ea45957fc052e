// tests/plugins/movie_startup_test.cpp: the movie player library starting
// its movie engine at install: an engine that starts and is recent enough
// makes movies available; an error or an old version is shown in a message
// box, and the class installs all the same with every load failing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/host_interface.h"
#include "core/objects/object.h"
#include "platform/gdi/window_dc.h"
#include "platform/user/user.h"
#include "platform/user/virtual_keys.h"
#include "plugin_host_fixture.h"
#include "plugins/timed/qrvmcqtp/movie_player.h"
#include "plugins/timed/qrvmov_p/movie_object.h"
#include "script/script_internal.h"
#include "tests/fake_backend.h"

namespace {

// Runs one test body per engine setting. The fixture puts a screen in place that reads a message
// box and answers it with Return. The test then names an engine in an environment variable,
// installs both libraries and compares three results with the row: the availability answer, the
// captured box text and the outcome of a movie load. The variable and the screen must both be
// ready before the install, because the engine starts and the box opens during it.
const uint32_t kMovie = FourCharCode("MOOV");
const uint32_t kMvqt = FourCharCode("MVQT");

// A screen that reads the first message box it meets and answers it with
// Return.
class BoxReader : public test_backend::FakeBackend {
public:
    BoxReader() : FakeBackend(640, 480, 8) {}
    bool PollInput(backend::InputEvent& event) override {
        // An empty caption means that no box has been read yet, so later polls leave the texts
        // alone and queue no further keys.
        HWND box = GetActiveWindow();
        if (box != nullptr && caption.empty()) {
            char text[256] = {};
            GetWindowText(box, text, sizeof text);
            caption = text;
            for (HWND child = GetWindow(box, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
                // A bar follows the text of each child, so a search for a text plus "|" matches
                // only where a child's text ends.
                GetWindowText(child, text, sizeof text);
                texts += std::string(text) + "|";
            }
            for (backend::InputKind kind : {backend::InputKind::KeyDown, backend::InputKind::KeyUp}) {
                backend::InputEvent key;
                key.kind = kind;
                key.virtualKey = VK_RETURN;
                input.push_back(key);
            }
        }
        return FakeBackend::PollInput(event);
    }
    std::string caption;
    std::string texts;
};

struct StartUpRow {
    const char* engine;
    bool available;
    const char* shown;  // the box's text; empty for no box
};

class MovieStartUp : public PluginHost, public testing::WithParamInterface<StartUpRow> {
protected:
    void SetUp() override {
        // The screen is handed over last in the set-up, but still before the test body installs
        // the libraries.
        PluginHost::SetUp();
        InitResult();
        GdiUseBackend(screen_);
    }
    BoxReader screen_;
};

// Reads a Pascal string: byte 0 is the length and the characters start at byte 1.
std::string Text(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal) + 1, pascal[0]); }

TEST_P(MovieStartUp, TheEngineIsUsedOnlyWhenItStartsAndIsRecentEnough) {
    const StartUpRow& row = GetParam();
    setenv("QRV_MOVIE_ENGINE", row.engine, 1);
    InstallShipped({"QRVMOV_P", "QRVMCQTP"});
    // Set back before the first assertion, so a failing row cannot leave its engine name to later
    // tests in the same process.
    setenv("QRV_MOVIE_ENGINE", "test", 1);
    // The class has to exist in the failing rows too; only its answer about availability differs.
    ASSERT_NE(LookUpClass(kMvqt), nullptr);
    EXPECT_EQ(SendToClassId(kMvqt, qrvmovie::msgIsPlayerAvailable), row.available ? 1 : 0);
    if (row.shown[0] == 0) {
        EXPECT_EQ(screen_.caption, "");
    } else {
        EXPECT_EQ(screen_.caption, "Movie Object Initialization");
        EXPECT_NE(screen_.texts.find(std::string(row.shown) + "|"), std::string::npos) << screen_.texts;
    }

    // A movie the test engine can play loads only when the engine started.
    auto movie = reinterpret_cast<ObjectHandle>(SendToClassId(kMovie, msgNew));
    ASSERT_NE(movie, nullptr);
    const std::string path = std::string(QRV_SOURCE_DIR) + "/tests/plugins/movies/three_colours.qtm";
    uint8_t* file = qrvmovie::FieldsOf(reinterpret_cast<intptr_t>(movie))->settings.movieFile;
    // The file name is a Pascal string too: the length goes into byte 0, the characters follow
    // from byte 1, and no closing zero is written.
    file[0] = static_cast<uint8_t>(path.size());
    path.copy(reinterpret_cast<char*>(file) + 1, path.size());
    auto player = reinterpret_cast<ObjectHandle>(qrvmovie::FieldsOf(reinterpret_cast<intptr_t>(movie))->player);
    ASSERT_NE(player, nullptr);
    // The code raised by the load is not looked at here; the movie check and the result text below
    // show how it went.
    PluginRunProtected(Root(), [&] { Send(player, qrvmovie::msgPrepare); });
    EXPECT_EQ(Send(player, qrvmovie::msgHasMovie), row.available ? 1 : 0);
    uint8_t result[256] = {};
    PluginSuiteCall(Root(), kHostLangSuite, kLangGetResultText, reinterpret_cast<intptr_t>(result));
    uint8_t failed[256] = {};
    // The expected failure text is read from item 2 of list 2516, so the comparison does not
    // depend on its wording.
    PluginCall(Root(), kHostStringFromList, reinterpret_cast<intptr_t>(failed), 2516, 2);
    EXPECT_EQ(Text(result), row.available ? "" : Text(failed));
    Send(movie, msgDispose);
}

std::string RowName(const testing::TestParamInfo<StartUpRow>& info) {
    // The names are picked by the row's index, so they must keep the order and number of the
    // values below; a row without a name would read past the array.
    static const char* const kNames[] = {"Test", "Version2001", "Version2000", "Error1", "ErrorBeforeVersion", "None"};
    return kNames[info.index];
}

// Version 0x2001 passes and 0x2000 does not, which pins the limit. The box prints the version as
// two groups of four hex digits, so 0x2000 shows as 0x0000:2000. The row with error -5 and version
// 0x1000 shows the error text, so the error wins over the version.
INSTANTIATE_TEST_SUITE_P(Engines, MovieStartUp,
                         testing::Values(StartUpRow{"test", true, ""},
                                         StartUpRow{"test:version=0x2001", true, ""},
                                         StartUpRow{"test:version=0x2000", false,
                                                    "Unsupported QTW Version: 0x0000:2000."},
                                         StartUpRow{"test:error=1", false,
                                                    "QTW Initialization Error: 1. Is it installed?"},
                                         StartUpRow{"test:error=-5,version=0x1000", false,
                                                    "QTW Initialization Error: -5. Is it installed?"},
                                         StartUpRow{"none", false, "QTW Initialization Error: 2. Is it installed?"}),
                         RowName);

}  // namespace
