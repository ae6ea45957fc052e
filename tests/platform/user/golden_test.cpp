// tests/platform/user/golden_test.cpp: the scenes of scenes_fixture.h on the
// tests' screen, compared pixel for pixel with their golden images in
// tests/platform/user/golden/. A mismatch leaves the actual image in the
// build folder; QRV_UPDATE_GOLDEN=1 writes the golden images instead.
#include <cstdlib>
#include <filesystem>

#include "platform/backend/png_image.h"
#include "tests/platform/user/scenes_fixture.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

backend::RgbImage captured;
ScriptedBackend* sceneScreen = nullptr;

void CaptureAndQuit() {
    captured = backend::ScreenToRgb(sceneScreen->screen);
    PostQuitMessage(0);
}

class Golden : public UserTest, public ::testing::WithParamInterface<Scene> {};

TEST_P(Golden, TheSceneMatchesItsGoldenImage) {
    sceneScreen = screen;
    captured = backend::RgbImage{};
    RunScene(GetParam(), CaptureAndQuit);
    ASSERT_EQ(captured.width, 640);
    std::string name = SceneName(GetParam());
    std::string goldenPath = std::string(QRV_SOURCE_DIR) + "/tests/platform/user/golden/" + name + ".png";
    std::string error;
    if (std::getenv("QRV_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(backend::WritePng(goldenPath, captured, error)) << error;
        return;
    }
    backend::RgbImage golden;
    ASSERT_TRUE(backend::ReadPng(goldenPath, golden, error)) << error;
    bool isSame = golden.width == captured.width && golden.height == captured.height && golden.rgb == captured.rgb;
    if (!isSame) {
        std::string folder = std::string(QRV_BINARY_DIR) + "/user_golden";
        std::filesystem::create_directories(folder);
        backend::WritePng(folder + "/" + name + "_actual.png", captured, error);
    }
    EXPECT_TRUE(isSame) << "see " << QRV_BINARY_DIR << "/user_golden/" << name << "_actual.png";
}

INSTANTIATE_TEST_SUITE_P(Scenes, Golden,
                         ::testing::Values(Scene::FrameWithMenu, Scene::DialogWithLists, Scene::MessageBox),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(SceneName(info.param)); });

}  // namespace
}  // namespace user_test
