#pragma once
// A level scene for the flow tests on the shared headless game: the scene list splash / menu / level, and a
// level built in code with a game manager, its panels, buttons and labels (each one can be left out).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "flow/GameManager.h"
#include "game/support/GameWorld.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace fl::test {

constexpr int kLevelScene = 2;

// Which of the manager's scene references the level sets.
struct LevelParts {
    bool pausePanel = true;
    bool countdownText = true;
    bool gameOverPanel = true;
    bool withMenuScene = true;
    float countdownDuration = 5.0f;
    // Adds more objects to the level (a boundary, a second manager...).
    std::function<void(Scene&)> extra;
};

class FlowWorld : public ::testing::Test, public GameWorld {
  public:
    LevelParts parts;

    void SetUp() override { ASSERT_TRUE(Ready()); }

    // Loads the level (and runs its first frame, in which the manager sets itself up).
    void LoadLevel() {
        UseCodeScenes({"Splash", parts.withMenuScene ? "MainMenu" : "Other", "Level"});
        SetContent(kLevelScene, [this](Scene& into) { BuildLevel(into); });
        ASSERT_TRUE(LoadScene(kLevelScene));
    }

    GameManager& gm() {
        EXPECT_TRUE(GameManager::Instance);
        return *GameManager::Instance;
    }
    // The button's click at once, between frames: the level built here has no pointer targets.
    void ClickButton(const std::string& path) {
        GameObject* go = Find(path);
        ASSERT_TRUE(go) << path;
        go->GetComponent<Button>()->OnPointerClick();
    }

    // Runs frames until `done` holds (at most `limit`); the frames it took.
    int FramesUntil(const std::function<bool()>& done, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            Frame();
            if (done()) return i;
        }
        return -1;
    }

  private:
    static GameObject* Ui(Scene& scene, const std::string& name, GameObject* parent, bool active = true) {
        GameObject* go = scene.CreateDormant(name, std::make_unique<RectTransform>(),
                                             parent ? &parent->transform() : nullptr);
        go->SetActive(active);
        return go;
    }
    static Button* MakeButton(Scene& scene, const std::string& name, GameObject* parent) {
        return Ui(scene, name, parent)->AddComponent<Button>();
    }

    void BuildLevel(Scene& s) {
        GameObject* canvas = Ui(s, "Canvas", nullptr);
        canvas->AddComponent<Canvas>();
        GameObject* hud = Ui(s, "HUD", canvas);
        GameObject* frame = Ui(s, "TimerFrame", hud);
        Label* timer = Ui(s, "TimerText", hud)->AddComponent<Label>();
        Button* pause = MakeButton(s, "PauseButton", hud);
        Label* countdown = Ui(s, "CountdownText", hud)->AddComponent<Label>();
        GameObject* blur = Ui(s, "Blur", canvas);
        GameObject* pausePanel = Ui(s, "PausePanel", canvas);
        Button* resume = MakeButton(s, "Resume", pausePanel);
        Button* menu = MakeButton(s, "Menu", pausePanel);
        Button* exit = MakeButton(s, "Exit", pausePanel);
        GameObject* gameOver = Ui(s, "GameOverPanel", canvas);
        Button* retry = MakeButton(s, "Retry", gameOver);

        auto* m = s.CreateDormant("GameManager", std::make_unique<Transform>(), nullptr)
                      ->AddComponent<GameManager>();
        if (parts.pausePanel) m->pausePanel.Reset(pausePanel);
        m->blurPanel.Reset(blur);
        m->resumeButton.Reset(resume);
        m->menuButton.Reset(menu);
        m->pauseButton.Reset(pause);
        m->exitButton.Reset(exit);
        m->retryButton.Reset(retry);
        m->mainTimerText.Reset(timer);
        m->timerContainerImage.Reset(frame);
        if (parts.gameOverPanel) m->gameOverPanel.Reset(gameOver);
        if (parts.countdownText) m->countdownText.Reset(countdown);
        m->countdownDuration = parts.countdownDuration;
        if (parts.extra) parts.extra(s);
    }
};

}  // namespace fl::test
