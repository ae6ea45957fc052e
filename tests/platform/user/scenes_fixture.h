// tests/platform/user/scenes_fixture.h: the three scenes of USER's golden
// images, run the same way in the tests' own screen and in a child process
// on a real backend: a frame window with its menu bar and an open pop-up
// menu, a dialog with a list box and a combo box, a message box.
#pragma once
#include <string>

namespace user_test {

enum class Scene { FrameWithMenu, DialogWithLists, MessageBox };
const char* SceneName(Scene scene);
bool SceneFromName(const std::string& name, Scene& scene);

// Builds the scene and runs its message loop until WM_QUIT. When the scene
// stands still (a timer 200 ms after it is built), onReady runs; it may
// post the quit that ends the run.
void RunScene(Scene scene, void (*onReady)());

}  // namespace user_test
