// tests/platform/user/golden_test.cpp: the scenes of scenes_fixture.h on the
// tests' screen, compared pixel for pixel with their golden images in
// tests/platform/user/golden/.
#include "platform/backend/png_image.h"
#include "tests/golden_image.h"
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
    ExpectGoldenImage("tests/platform/user/golden", SceneName(GetParam()), captured);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Golden,
                         ::testing::Values(Scene::FrameWithMenu, Scene::DialogWithLists, Scene::MessageBox),
                         [](const ::testing::TestParamInfo<Scene>& info) { return std::string(SceneName(info.param)); });

}  // namespace
}  // namespace user_test
