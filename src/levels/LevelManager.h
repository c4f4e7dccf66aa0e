#pragma once
// LevelManager: the rules of one level scene. It hands the time limit and the move budget on at level start,
// writes the objective text and holds the level paused behind the objective panel until it is closed, spends
// the free power-up uses, and counts the win pieces until the win celebration starts.
#include <optional>
#include <string>

#include <glm/vec3.hpp>

#include "levels/LevelResults.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Button;
class Label;
class GameManager;
class MoveManager;
class PowerUpManager;
class CoinWinEffect;
class MergeOnContact;

class LevelManager : public Component {
  public:
    static void Describe(TypeBuilder<LevelManager>& t);

    static Ref<LevelManager> Instance;

    std::string levelTitle = "LEVEL 1";
    std::string levelName;  // "First Throws": the level map and the win panel show it
    bool isTimedLevel = true;
    std::string objectiveBodyText = "Objective: Create **Castle** in X seconds or less.";
    float targetTime = 30.0f;
    int maxMoves = 0;
    int winPiecesRequired = 2;
    int winReward = 10;
    int maxFreeDropUses = 1;
    int maxSmashUses = 1;
    int maxSwapUses = 2;
    bool enableFreeDrop = true;
    bool enableSmash = true;
    bool enableSwap = true;
    // Stars on one measure: the whole seconds a win took on a timed level (or one without a move budget),
    // at most these for three or two stars; the moves left on the others, at least these.
    int threeStarThreshold = 0;
    int twoStarThreshold = 0;
    // A top-tier piece made by a merge stays in play, taking room on the board like any other piece and
    // never merging again, instead of being shown and retired (an endless board, which has no win to show).
    bool topTierStaysInPlay = false;
    Ref<GameObject> objectivePanel;
    Ref<Button> closeObjectiveButton;
    Ref<Label> objectiveText;
    Ref<Button> freeDropButton;
    Ref<Button> smashButton;
    Ref<Button> swapButton;
    Ref<GameManager> gameManager;

    // State, found or counted at run time.
    Ref<MoveManager> moveManager;
    Ref<PowerUpManager> powerUpManager;
    Ref<CoinWinEffect> coinWinEffect;
    int currentWinPieces = 0;
    int currentFreeDropUses = 0;
    int currentSmashUses = 0;
    int currentSwapUses = 0;
    // Game time from the objective panel closing to the win, on every level (the time limit is the game
    // manager's and runs only on timed levels).
    double playClock = 0.0;
    bool playClockRunning = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    void SetupObjective();
    void ShowObjectivePanel();
    void CloseObjectivePanel();
    void UpdateButtonStates();
    void UpdateButtonUI(const Ref<Button>& button, bool enabledInInspector);
    void CheckFreeDropUse();
    void CheckSmashUse();
    void CheckSwapUse();
    void OnWinPieceCreated(const glm::vec3& mergePoint);
    // A top-tier piece just made by a merge, on a board whose top tier stays in play: kept as a piece.
    void KeepInPlay(MergeOnContact& piece);
    void ClearGamePieces(const Ref<GameObject>& exception);

    // The objective text for the current settings, as SetupObjective writes it.
    std::string BuildObjectiveText() const;

    // The level number (1 for scene 2), or 0 for a scene outside the ten levels.
    int LevelNumber() const;
    bool StarsByTime() const { return isTimedLevel || maxMoves < 1; }
    int StarsFor(int seconds, std::optional<int> movesLeft) const;
    // This scene's win as stored when its coin flight started, or none before it.
    const std::optional<LevelWin>& win() const { return win_; }
    const LevelRecord& winRecord() const { return winRecord_; }

  private:
    void RecordWin();

    std::optional<LevelWin> win_;
    LevelRecord winRecord_;
};

}  // namespace fl
