#include "hud/WinResultsPanel.h"

#include <string>

#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "levels/LevelManager.h"
#include "levels/LevelProgressManager.h"
#include "platform/core/Text.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/BindClick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace fl {
namespace {

void SetText(const Ref<Label>& label, const std::string& text) {
    if (label) label->SetText(text);
}

std::string Seconds(int s) {
    return ToText(s) + " s";
}

}  // namespace

void WinResultsPanel::Describe(TypeBuilder<WinResultsPanel>& t) {
    t.Method("Replay", &WinResultsPanel::Replay);
    t.Method("Menu", &WinResultsPanel::Menu);
    t.Field("stars", &WinResultsPanel::stars);
    t.Field("nameText", &WinResultsPanel::nameText);
    t.Field("coinsText", &WinResultsPanel::coinsText);
    t.Field("resultText", &WinResultsPanel::resultText);
    t.Field("bestText", &WinResultsPanel::bestText);
    t.Field("newBest", &WinResultsPanel::newBest);
    t.Field("replayButton", &WinResultsPanel::replayButton);
    t.Field("menuButton", &WinResultsPanel::menuButton);
    t.Field("emptyStarColor", &WinResultsPanel::emptyStarColor);
    t.Field("starColor", &WinResultsPanel::starColor);
    t.Field("firstStarDelay", &WinResultsPanel::firstStarDelay);
    t.Field("starInterval", &WinResultsPanel::starInterval);
}

void WinResultsPanel::Awake() {
    BindClick(replayButton, *this, &WinResultsPanel::Replay);
    BindClick(menuButton, *this, &WinResultsPanel::Menu);
}

void WinResultsPanel::OnEnable() {
    Fill();
}

void WinResultsPanel::Fill() {
    // The stars and the new-best mark are cleared before the early return below, so an earlier
    // result's stars do not linger when there is no win to show.
    starsShown_ = 0;
    for (const Ref<Image>& star : stars)
        if (star) star->SetColor(emptyStarColor);
    if (newBest) newBest->SetActive(false);
    LevelManager* level = LevelManager::Instance.get();
    if (!level || !level->win()) return;
    const LevelWin& win = *level->win();
    const LevelRecord& record = level->winRecord();
    SetText(nameText, level->levelName);
    SetText(coinsText, "+" + ToText(level->winReward));
    // The level decides which measure counts, and the result and best lines must use the same one.
    // A record without a best value leaves its line blank.
    if (level->StarsByTime()) {
        SetText(resultText, "Time: " + Seconds(win.seconds));
        SetText(bestText, record.bestSeconds ? "Best: " + Seconds(*record.bestSeconds) : "");
    } else {
        SetText(resultText, "Moves left: " + ToText(win.movesLeft.value_or(0)));
        SetText(bestText, record.bestMoves ? "Best: " + ToText(*record.bestMoves) : "");
    }
    if (newBest) newBest->SetActive(record.newBest);
    StartRoutine(FillStars(win.stars));
}

// Waits in real time so the stars still fill while the game's time is stopped. The count is also
// limited by the number of star images: 3 stars with 2 images light 2.
Routine WinResultsPanel::FillStars(int count) {
    co_await WaitForSecondsRealtime(firstStarDelay);
    for (int i = 0; i < count && i < static_cast<int>(stars.size()); ++i) {
        if (stars[i]) {
            stars[i]->SetColor(starColor);
            PunchScale(stars[i]->transform(), glm::vec3(0.35f), 0.3f, 1, 0.5f).SetUpdate(true);
        }
        // Counted even when the image is missing, and the sound and the pause follow too, so an
        // empty slot does not upset the rhythm.
        ++starsShown_;
        // Each star a little higher than the one before.
        if (SoundManager::Instance)
            SoundManager::Instance->PlaySound("Star", 1.0f + 0.12f * static_cast<float>(i));
        co_await WaitForSecondsRealtime(starInterval);
    }
}

// Without a LevelProgressManager nothing is stored, and the buttons still go on to their own
// action.
void WinResultsPanel::SaveNextLevel() {
    if (LevelProgressManager::Instance)
        LevelProgressManager::Instance->SaveLevelIndex(LevelProgressManager::Instance->CalculateNextLevel());
}

void WinResultsPanel::Replay() {
    // Stored first, since the call after it leaves this result behind; replaying a won level must
    // not lose the progress.
    SaveNextLevel();
    if (GameManager::Instance) GameManager::Instance->RetryGame();
}

void WinResultsPanel::Menu() {
    SaveNextLevel();
    if (GameManager::Instance) GameManager::Instance->GoToMenu();
}

}  // namespace fl
