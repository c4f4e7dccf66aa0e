#include "levels/MainMenu.h"

#include <algorithm>

#include "levels/LevelProgressManager.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Text.h"
#include "platform/ui/BindClick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace fl {

void MainMenu::Describe(TypeBuilder<MainMenu>& t) {
    // Operations scene data may bind to buttons.
    t.Method("PlayGame", &MainMenu::PlayGame);
    t.Method("ExitGame", &MainMenu::ExitGame);
    t.Field("playButton", &MainMenu::playButton);
    t.Field("exitButton", &MainMenu::exitButton);
    t.Field("playLabel", &MainMenu::playLabel);
}

void MainMenu::Start() {
    BindClick(playButton, *this, &MainMenu::PlayGame);
    BindClick(exitButton, *this, &MainMenu::ExitGame);
    if (playLabel) playLabel->SetText("Play - Level " + ToText(PlayLevelNumber()));
}

int MainMenu::PlayLevelNumber() const {
    const int first = LevelProgressManager::FirstLevelIndex;
    int next = LevelProgressManager::Instance ? LevelProgressManager::Instance->GetNextLevelIndex() : first;
    // The last level is limited by both the scenes present and index 11. With 12 scenes a saved 5
    // shows level 4, and a saved 12 shows level 1.
    int last = std::min(SceneManager::sceneCount() - 1, LevelProgressManager::MaxLevelIndex);
    return next >= first && next <= last ? next - first + 1 : 1;
}

void MainMenu::PlayLevel(int sceneIndex) {
    if (!LevelProgressManager::Instance) {
        SceneManager::LoadSceneOrLog(sceneIndex);
        return;
    }
    LevelProgressManager::Instance->SaveLevelIndex(sceneIndex);
    PlayGame();
}

void MainMenu::PlayGame() {
    Ref<LevelProgressManager> progress = LevelProgressManager::Instance;
    const int first = LevelProgressManager::FirstLevelIndex;
    int next = progress ? progress->GetNextLevelIndex() : first;
    Log::Info("MainMenu attempting to load saved level index: " + ToText(next));
    // The scenes after the ten levels (Endless, Daily) are never the saved level.
    int last = std::min(SceneManager::sceneCount() - 1, LevelProgressManager::MaxLevelIndex);
    if (next >= first && next <= last) {
        SceneManager::LoadSceneOrLog(next);
        return;
    }
    if (last >= first) {
        Log::Warning("Saved scene index " + ToText(next) +
                     " is invalid or Max Level reached/loop triggered. Loading index 2 (Level 1).");
        SceneManager::LoadSceneOrLog(first);
        if (progress) progress->SaveLevelIndex(first);
        return;
    }
    Log::Error("No playable scenes found in Build Settings! Make sure Level 1 is index 2.");
}

void MainMenu::ExitGame() {
    Log::Info("Exit button clicked - quitting the game.");
    Application::Quit();
}

}  // namespace fl
