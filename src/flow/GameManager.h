#pragma once
// GameManager: the play state of a level scene. It owns the three process-wide play-state flags, pauses and
// resumes through the time scale, runs the level's time limit and its label, shows the blur layer behind
// panels, carries out the pause and game-over panels' buttons, and runs the game-over countdown.
//
// A paused game has IsPaused set and the time scale at 0. The flags outlive the scene; each level's manager
// clears them in its set-up (Start, which runs before the level rules pause the level behind their panel).
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Button;
class Label;
class CanvasGroup;

// Why a level was lost, as the game-over panel says it.
enum class LossReason { None, Time, Moves, DangerZone };

class GameManager : public Component {
  public:
    static void Describe(TypeBuilder<GameManager>& t);

    static Ref<GameManager> Instance;
    static bool IsPaused;
    static bool IsGameOver;
    static bool HasFreeDrop;

    Ref<GameObject> pausePanel;
    Ref<GameObject> blurPanel;
    Ref<Button> resumeButton;
    Ref<Button> menuButton;
    Ref<Button> pauseButton;
    Ref<Button> exitButton;
    Ref<Button> retryButton;
    Ref<Label> mainTimerText;
    Ref<GameObject> timerContainerImage;
    float maxGameTime = 0.0f;    // seconds; set by SetTimeLimit
    float elapsedTime = 0.0f;    // game time played under the time limit
    bool isGameStarted = false;  // the timer may run
    bool isTimerActive = false;  // the level has a running time limit
    Ref<GameObject> gameOverPanel;
    Ref<Label> countdownText;
    float countdownDuration = 5.0f;
    Ref<CanvasGroup> pauseCanvasGroup;  // found or added at set-up

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    void TogglePause();
    void PauseGame();
    void ResumeGame();
    static void SetPauseState(bool isPaused);
    void SetBlurPanelActive(bool isActive);
    void StartGame();
    void SetTimeLimit(float newMaxTime);
    void StopTimer();
    void GoToMenu();
    void RetryGame();
    void ExitGame();

    // `stuckPiece`: the piece whose stuck check starts it (none when the danger zone does), remembered so the
    // warning can point at what keeps the countdown running.
    void StartGameOverCountdown(GameObject* stuckPiece = nullptr);
    void CancelGameOverCountdown();
    // The stuck piece that started the running countdown, or none.
    GameObject* countdownStuckPiece() const { return stuckPiece_.get(); }
    // The countdown label is shown exactly while a countdown runs, whoever started it (the danger zone or a
    // piece stuck too high); the danger zone's own flag stays set after a merge rescues the level.
    bool IsCountdownRunning() const;
    // `reason` is what the panel tells the player; the countdown (a full danger zone or a piece stuck above
    // it) is the default.
    void ShowGameOverPanel(bool isInstantTrigger, LossReason reason = LossReason::DangerZone);
    LossReason lossReason() const { return lossReason_; }
    // A rewarded continue: the lost game is taken back out of game over and left paused (time scale 0,
    // blur shown, no pause panel) until ResumeGame, so that nothing runs out behind the prompt.
    void ContinueAfterLoss();
    // More time on the clock, for a continue after a loss on time.
    void ExtendTimeLimit(float seconds);

  private:
    Routine GameOverCountdownRoutine();
    void ShowTimer(bool shown);
    void LeaveLevel();
    bool IsInstance() const { return Instance.get() == this; }

    double elapsed_ = 0.0;          // elapsedTime summed without float drift
    bool pausePanelOpen_ = false;   // the current pause is the pause panel's own
    float resumeTimeScale_ = 1.0f;  // what ResumeGame restores
    LossReason lossReason_ = LossReason::None;
    Ref<GameObject> stuckPiece_;
};

}  // namespace fl
