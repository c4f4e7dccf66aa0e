#pragma once
// Scene flow as game code sees it: scenes are numbered by the scene list (data/scenes/index.json); a load
// takes effect at the end of the frame.
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fl {

class SceneManager {
  public:
    static Status LoadScene(int buildIndex) { return Engine::Current().LoadScene(buildIndex); }
    static Status LoadScene(std::string_view name) { return Engine::Current().LoadScene(name); }
    // For a load whose refusal the caller cannot act on: the reason goes to the log as an error. Returns
    // whether the load was taken.
    static bool LoadSceneOrLog(int buildIndex) { return Logged(LoadScene(buildIndex)); }
    static bool LoadSceneOrLog(std::string_view name) { return Logged(LoadScene(name)); }
    static int activeSceneIndex() { return Engine::Current().activeScene().buildIndex(); }
    static int sceneCount() { return static_cast<int>(Engine::Current().sceneList().size()); }

  private:
    static bool Logged(const Status& s) {
        if (!s.ok()) Log::Error(s.message());
        return s.ok();
    }
};

class Application {
  public:
    static void Quit() { Engine::Current().Quit(); }
};

}  // namespace fl
