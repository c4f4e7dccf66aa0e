#pragma once
// Scene flow as game code sees it: scenes are numbered by the scene list (data/scenes/index.json); a load
// takes effect at the end of the frame.
#include <string_view>

#include "platform/core/Engine.h"

namespace fl {

class SceneManager {
  public:
    static Status LoadScene(int buildIndex) { return Engine::Current().LoadScene(buildIndex); }
    static Status LoadScene(std::string_view name) { return Engine::Current().LoadScene(name); }
    static int activeSceneIndex() { return Engine::Current().activeScene().buildIndex(); }
    static int sceneCount() { return static_cast<int>(Engine::Current().sceneList().size()); }
};

class Application {
  public:
    static void Quit() { Engine::Current().Quit(); }
};

}  // namespace fl
