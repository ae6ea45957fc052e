// The open dialog on the tests' screen, compared pixel for pixel with
// tests/platform/commdlg/golden/OpenDialog.png (see tests/golden_image.h).
#include "tests/golden_image.h"
#include "tests/platform/commdlg/commdlg_fixture.h"

namespace commdlg_test {
namespace {

using CommdlgGolden = CommdlgTest;

// The picture has to be taken inside a step, since the dialog is on the screen only while
// GetOpenFileName runs. Escape then ends the call, hence the FALSE.
TEST_F(CommdlgGolden, TheOpenDialogLooksLikeItsGoldenImage) {
    MakeFile("STACKS/DEMO.STA");
    MakeFile("STACKS/INTRO.STA");
    MakeFile("STACKS/TOUR.STA");
    MakeFile("STACKS/README.TXT");
    MakeFolder("STACKS/SOUNDS");
    MakeFolder("STACKS/PICTURES");
    // The literal is split before "b" because b is a hex digit and would be read as part of the
    // escape.
    static constexpr char kFilter[] =
        "\x83X\x83^\x83""b\x83N (*.STA)\0*.STA\0\x82\xB7\x82\xD7\x82\xC4 (*.*)\0*.*\0";  // スタック, すべて
    FileRecord file(0, kFilter);
    file.record.lpstrInitialDir = "T:\\STACKS";
    backend::RgbImage captured;
    Then([&] {
        captured = backend::ScreenToRgb(screen->screen);
        Key(VK_ESCAPE);
    });
    EXPECT_FALSE(GetOpenFileName(&file.record));
    ASSERT_EQ(captured.width, 640);

    ExpectGoldenImage("tests/platform/commdlg/golden", "OpenDialog", captured);
}

}  // namespace
}  // namespace commdlg_test
