#include "flow/GameManager.h"

#include <cmath>
#include <limits>
#include <string>

#include "ads/MultipleAdsManager.h"
#include "game/InstanceClaim.h"
#include "platform/core/Engine.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Text.h"
#include "platform/core/Time.h"
#include "platform/ui/BindClick.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

namespace fl {

Ref<GameManager> GameManager::Instance;
bool GameManager::IsPaused = false;
bool GameManager::IsGameOver = false;
bool GameManager::HasFreeDrop = false;

namespace {

// The smallest whole number not below `seconds`, kept in int range whatever the designers typed.
int CeilToInt(float seconds) {
    if (!(seconds > 0.0f)) return 0;
    double up = std::ceil(static_cast<double>(seconds));
    // One below the maximum, so the first-number sentinel (ceiling + 1) still fits.
    constexpr int kMax = std::numeric_limits<int>::max() - 1;
    return up >= kMax ? kMax : static_cast<int>(up);
}

void SetShown(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetShown(const Ref<Label>& label, bool shown) {
    if (label) label->gameObject().SetActive(shown);
}

void LogReloadFailure(int sceneIndex, const Status& status) {
    if (!status.ok())
        Log::Error("Failed to reload scene " + ToText(sceneIndex) + ". Error: " + status.message());
}

}  // namespace

void GameManager::Describe(TypeBuilder<GameManager>& t) {
    t.ExecutionOrder(-100);
    // Operations scene data may bind to buttons.
    t.Method("TogglePause", &GameManager::TogglePause);
    t.Method("PauseGame", &GameManager::PauseGame);
    t.Method("ResumeGame", &GameManager::ResumeGame);
    t.Method("GoToMenu", &GameManager::GoToMenu);
    t.Method("RetryGame", &GameManager::RetryGame);
    t.Method("ExitGame", &GameManager::ExitGame);
    t.Field("pausePanel", &GameManager::pausePanel);
    t.Field("blurPanel", &GameManager::blurPanel);
    t.Field("resumeButton", &GameManager::resumeButton);
    t.Field("menuButton", &GameManager::menuButton);
    t.Field("pauseButton", &GameManager::pauseButton);
    t.Field("exitButton", &GameManager::exitButton);
    t.Field("retryButton", &GameManager::retryButton);
    t.Field("mainTimerText", &GameManager::mainTimerText);
    t.Field("timerContainerImage", &GameManager::timerContainerImage);
    t.Field("gameOverPanel", &GameManager::gameOverPanel);
    t.Field("countdownText", &GameManager::countdownText);
    t.Field("countdownDuration", &GameManager::countdownDuration);
    t.State("maxGameTime", &GameManager::maxGameTime);
    t.State("elapsedTime", &GameManager::elapsedTime);
    t.State("isGameStarted", &GameManager::isGameStarted);
    t.State("isTimerActive", &GameManager::isTimerActive);
    t.State("pauseCanvasGroup", &GameManager::pauseCanvasGroup);
    t.Static("IsPaused", &GameManager::IsPaused);
    t.Static("IsGameOver", &GameManager::IsGameOver);
    t.Static("HasFreeDrop", &GameManager::HasFreeDrop);
}

void GameManager::Awake() {
    ClaimInstance(Instance, *this, ClaimRule::PerScene);
}

void GameManager::Start() {
    // A second manager, on its way out, must not touch the shared panels, buttons or flags.
    if (!IsInstance()) return;
    if (pausePanel) {
        pausePanel->SetActive(false);
        CanvasGroup* group = pausePanel->GetComponent<CanvasGroup>();
        if (!group) group = pausePanel->AddComponent<CanvasGroup>();
        pauseCanvasGroup.Reset(group);
    }
    SetShown(blurPanel, false);
    SetShown(gameOverPanel, false);
    SetShown(countdownText, false);

    BindClick(resumeButton, *this, &GameManager::ResumeGame);
    BindClick(menuButton, *this, &GameManager::GoToMenu);
    BindClick(pauseButton, *this, &GameManager::TogglePause);
    BindClick(exitButton, *this, &GameManager::ExitGame);
    BindClick(retryButton, *this, &GameManager::RetryGame);

    IsGameOver = false;
    HasFreeDrop = false;
    elapsed_ = 0.0;
    elapsedTime = 0.0f;
    Time::SetTimeScale(1.0f);
    IsPaused = true;
    ResumeGame();
    isGameStarted = true;
}

void GameManager::Update() {
    if (!IsInstance()) return;
    if (Input::GetBackKeyDown() && !IsGameOver) TogglePause();
    if (!isGameStarted) return;
    if (IsPaused || IsGameOver || !isTimerActive) return;

    // Summed in double: a float sum of frame steps can fall a hair short of the limit and lose a frame.
    elapsed_ += Time::deltaTime();
    elapsedTime = static_cast<float>(elapsed_);
    if (mainTimerText && isTimerActive)
        mainTimerText->SetText("Time: " + ToText(static_cast<int>(std::floor(elapsed_))));
    if (maxGameTime <= elapsed_) ShowGameOverPanel(false, LossReason::Time);
}

void GameManager::OnApplicationPause(bool paused) {
    if (!paused || !IsInstance() || !started()) return;
    // Already paused, or frozen behind the game-over or win panel: nothing to hold.
    if (IsPaused || Time::timeScale() == 0.0f) return;
    PauseGame();
}

void GameManager::TogglePause() {
    if (!IsPaused) {
        PauseGame();
        return;
    }
    // A pause that is not the pause panel's own (the objective panel's) is left by its own panel only.
    if (pausePanelOpen_) ResumeGame();
}

void GameManager::PauseGame() {
    if (!IsPaused) resumeTimeScale_ = Time::timeScale();
    IsPaused = true;
    pausePanelOpen_ = true;
    Time::SetTimeScale(0.0f);
    if (pausePanel) {
        pausePanel->SetActive(true);
        if (pauseCanvasGroup) {
            pauseCanvasGroup->SetBlocksRaycasts(true);
            pauseCanvasGroup->SetInteractable(true);
        }
    }
    SetBlurPanelActive(true);
}

void GameManager::ResumeGame() {
    IsPaused = false;
    pausePanelOpen_ = false;
    // Back to the time scale the pause found: 1 in play and in the countdown, 0 behind the game-over panel.
    Time::SetTimeScale(resumeTimeScale_);
    resumeTimeScale_ = 1.0f;
    if (pausePanel) {
        pausePanel->SetActive(false);
        if (pauseCanvasGroup) {
            pauseCanvasGroup->SetBlocksRaycasts(false);
            pauseCanvasGroup->SetInteractable(false);
        }
    }
    if (!IsGameOver) SetBlurPanelActive(false);
}

void GameManager::SetPauseState(bool isPaused) {
    IsPaused = isPaused;
}

void GameManager::SetBlurPanelActive(bool isActive) {
    SetShown(blurPanel, isActive);
}

void GameManager::StartGame() {
    isGameStarted = true;
}

void GameManager::SetTimeLimit(float newMaxTime) {
    maxGameTime = newMaxTime;
    elapsed_ = 0.0;
    elapsedTime = 0.0f;
    isTimerActive = newMaxTime > 0.0f;
    ShowTimer(isTimerActive);
}

void GameManager::StopTimer() {
    isTimerActive = false;
    Log::Info("Timer stopped by external request (Win Condition).");
}

// Retry and menu clear both flags and run at time scale 1 before the scene changes.
void GameManager::LeaveLevel() {
    Time::SetTimeScale(1.0f);
    IsPaused = false;
    IsGameOver = false;
    pausePanelOpen_ = false;
    resumeTimeScale_ = 1.0f;
}

void GameManager::GoToMenu() {
    LeaveLevel();
    Status loaded = SceneManager::LoadScene("MainMenu");
    if (!loaded.ok())
        Log::Error("Failed to load scene 'MainMenu'. Make sure it's added to Build Settings! Error: " +
                   loaded.message());
}

void GameManager::RetryGame() {
    LeaveLevel();
    int sceneIndex = SceneManager::activeSceneIndex();
    auto reload = [sceneIndex] { LogReloadFailure(sceneIndex, SceneManager::LoadScene(sceneIndex)); };
    // The panel stays up, with the game running behind it, until the ad is over.
    if (MultipleAdsManager::Instance) {
        MultipleAdsManager::Instance->InterstitialAds(reload);
        return;
    }
    reload();
}

void GameManager::ExitGame() {
    Application::Quit();
}

void GameManager::ShowTimer(bool shown) {
    SetShown(mainTimerText, shown);
    SetShown(timerContainerImage, shown);
}

void GameManager::StartGameOverCountdown(GameObject* stuckPiece) {
    if (IsGameOver) return;
    IsGameOver = true;
    stuckPiece_ = stuckPiece;
    ShowTimer(false);
    Time::SetTimeScale(1.0f);
    StartRoutine(GameOverCountdownRoutine());
}

bool GameManager::IsCountdownRunning() const {
    return countdownText && countdownText->gameObject().activeInHierarchy();
}

void GameManager::CancelGameOverCountdown() {
    if (!IsGameOver || !IsCountdownRunning()) return;
    StopAllRoutines();
    IsGameOver = false;
    ShowTimer(isTimerActive);
    SetShown(countdownText, false);
}

Routine GameManager::GameOverCountdownRoutine() {
    float timer = countdownDuration;
    int lastDisplayedTime = CeilToInt(countdownDuration) + 1;
    SetShown(countdownText, true);
    while (timer > 0.0f) {
        int n = CeilToInt(timer);
        if (n != lastDisplayedTime) {
            if (countdownText) countdownText->SetText("Game Over in: " + ToText(n));
            lastDisplayedTime = n;
        }
        co_await NextFrame();
        timer -= Time::deltaTime();
    }
    if (countdownText) {
        countdownText->SetText("Game Over!");
        co_await WaitForSeconds(0.5f);
        SetShown(countdownText, false);
    }
    ShowGameOverPanel(false);
}

void GameManager::ShowGameOverPanel(bool /*isInstantTrigger*/, LossReason reason) {
    IsGameOver = true;
    lossReason_ = reason;
    ShowTimer(false);
    SetShown(countdownText, false);
    Time::SetTimeScale(0.0f);
    // Paused meanwhile: resuming must keep the lost game frozen.
    if (IsPaused) resumeTimeScale_ = 0.0f;
    if (!gameOverPanel) {
        Log::Error("Game Over Panel is not assigned!");
        return;
    }
    SetBlurPanelActive(true);
    gameOverPanel->SetActive(true);
}

void GameManager::ContinueAfterLoss() {
    if (!IsGameOver || IsCountdownRunning()) return;
    IsGameOver = false;
    lossReason_ = LossReason::None;
    SetShown(gameOverPanel, false);
    ShowTimer(isTimerActive);
    // Paused as the objective panel pauses: the back key cannot leave it, ResumeGame returns to Running.
    IsPaused = true;
    pausePanelOpen_ = false;
    resumeTimeScale_ = 1.0f;
    Time::SetTimeScale(0.0f);
    SetBlurPanelActive(true);
}

void GameManager::ExtendTimeLimit(float seconds) {
    if (seconds > 0.0f) maxGameTime += seconds;
}

}  // namespace fl
