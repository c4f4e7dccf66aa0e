#pragma once
// EndlessScore: the score of an endless board, where the danger zone's countdown is the only end. Every merge
// scores by the tier it makes (scoreTiers[i] scores scorePoints[i]; a tier not in the table scores nothing).
// The best score is stored the moment the score passes it, flushed as the coins are, so quitting mid-game
// keeps it; it is never lowered. When the game-over panel comes up the game is counted as played; the panel
// (LossPanel) says the score, the best and, only when this game beat the best it started with, "New best!".
// Endless earns no coins: its level rules never reach their win count, and keep a top-tier piece in play
// (LevelManager::topTierStaysInPlay) rather than show it as a win.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Label;
struct PiecesMerged;

class EndlessScore : public Component {
  public:
    static void Describe(TypeBuilder<EndlessScore>& t);

    std::vector<std::string> scoreTiers{"Hut", "House", "Tower", "Keep", "Castle"};
    std::vector<int> scorePoints{1, 3, 6, 10, 15};
    Ref<Label> scoreText;  // "Score: N   Best: M", in the HUD

    // A merge has started (heard as a play event).
    void OnPiecesMerged(const PiecesMerged& merge);
    int PointsFor(const std::string& tierName) const;

    int score() const { return score_; }
    int best() const { return best_; }
    bool ended() const { return ended_; }
    // This game beat the best it started with.
    bool newBest() const { return score_ > startBest_; }
    // The end panel's line: "Score: N   Best: M", and "   New best!" after it when it is.
    std::string ResultLine() const;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;

  private:
    void End();
    void UpdateScoreText();

    int score_ = 0;
    int best_ = 0;       // the stored best, raised with the score
    int startBest_ = 0;  // the best this game began with
    bool ended_ = false;
};

}  // namespace fl
