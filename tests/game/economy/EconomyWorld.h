#pragma once
// A headless game for the economy and progress tests: the shared world over stored settings in a folder the
// test names (so that a second world can open the same save), with a scene list of the game's shape
// (0 splash, 1 "MainMenu", 2..11 the ten levels) whose scenes tests fill in code.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/support/GameWorld.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

namespace fl::test::econ {

constexpr float kStep = GameWorld::kStep;

class EconomyWorld : public GameWorld {
  public:
    // `sceneCount` entries in the list; `saves` is where the stored settings live.
    explicit EconomyWorld(const std::filesystem::path& saves, int sceneCount = 12)
        : GameWorld(SavesIn(saves)) {
        EXPECT_TRUE(Ready());
        std::vector<std::string> names;
        for (int i = 0; i < sceneCount; ++i)
            names.push_back(i == 0 ? "Splash" : i == 1 ? "MainMenu" : "Level" + std::to_string(i - 1));
        UseCodeScenes(std::move(names));
    }

    void LoadNow(int sceneIndex) { EXPECT_TRUE(engine.LoadSceneNow(sceneIndex).ok()); }
    int activeScene() { return engine.activeScene().buildIndex(); }
    PrefsStore& prefs() { return *engine.GetService<PrefsStore>(); }

    using GameWorld::Click;
    // A press and release on the centre of `rect`, through the UI's pointer dispatch.
    void Click(const RectTransform& rect) { ClickAt(ScreenCenter(rect)); }

  private:
    static GameWorldSettings SavesIn(const std::filesystem::path& saves) {
        GameWorldSettings settings;
        settings.saveDir = saves;
        return settings;
    }
};

// A dormant UI object under `parent` (or a root when null) with its layout values set.
inline RectTransform& UiNode(Scene& scene, const std::string& name, Transform* parent, glm::vec2 at = {},
                             glm::vec2 size = {100, 100}) {
    auto rect = std::make_unique<RectTransform>();
    RectTransform& r = *rect;
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    scene.CreateDormant(name, std::move(rect), parent);
    return r;
}

inline RectTransform& CanvasNode(Scene& scene, const std::string& name = "Canvas") {
    RectTransform& r = UiNode(scene, name, nullptr);
    r.gameObject().AddComponent<Canvas>();
    return r;
}

inline GameObject& Node(Scene& scene, const std::string& name, Transform* parent = nullptr) {
    return *scene.CreateDormant(name, std::make_unique<Transform>(), parent);
}

}  // namespace fl::test::econ
