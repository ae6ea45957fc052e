// The open dialog on the tests' screen, compared pixel for pixel with
// tests/platform/commdlg/golden/OpenDialog.png. A mismatch leaves the
// actual image in the build folder; QRV_UPDATE_GOLDEN=1 writes the golden.
#include <cstdlib>
#include <filesystem>

#include "platform/backend/png_image.h"
#include "tests/platform/commdlg/commdlg_fixture.h"

namespace commdlg_test {
namespace {

using CommdlgGolden = CommdlgTest;

TEST_F(CommdlgGolden, TheOpenDialogLooksLikeItsGoldenImage) {
    MakeFile("STACKS/DEMO.STA");
    MakeFile("STACKS/INTRO.STA");
    MakeFile("STACKS/TOUR.STA");
    MakeFile("STACKS/README.TXT");
    MakeFolder("STACKS/SOUNDS");
    MakeFolder("STACKS/PICTURES");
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

    const std::string name = "OpenDialog";
    std::string goldenPath = std::string(QRV_SOURCE_DIR) + "/tests/platform/commdlg/golden/" + name + ".png";
    std::string error;
    if (std::getenv("QRV_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(backend::WritePng(goldenPath, captured, error)) << error;
        return;
    }
    backend::RgbImage golden;
    ASSERT_TRUE(backend::ReadPng(goldenPath, golden, error)) << error;
    bool isSame = golden.width == captured.width && golden.height == captured.height && golden.rgb == captured.rgb;
    if (!isSame) {
        std::string folder = std::string(QRV_BINARY_DIR) + "/commdlg_golden";
        std::filesystem::create_directories(folder);
        backend::WritePng(folder + "/" + name + "_actual.png", captured, error);
    }
    EXPECT_TRUE(isSame) << "see " << QRV_BINARY_DIR << "/commdlg_golden/" << name << "_actual.png";
}

}  // namespace
}  // namespace commdlg_test
