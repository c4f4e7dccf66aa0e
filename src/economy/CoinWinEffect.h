#pragma once
// CoinWinEffect: the win celebration of a level scene. Stops the level timer, puts the coin images of one
// container through appear, gather and jiggle phases, flies them one by one into the coin counter while the
// reward is credited coin by coin to the wallet, bursts confetti, then freezes the game behind the win panel,
// whose next-level button (after an interstitial) saves and loads the next level.
#include <memory>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Sequence.h"

namespace fl {

class RectTransform;
class Button;

class CoinWinEffect : public Component {
  public:
    static void Describe(TypeBuilder<CoinWinEffect>& t);

    // Where the confetti is placed.
    static glm::vec3 ConfettiSpawnPosition;
    static constexpr float ConfettiScaleFactor = 0.75f;
    // Strength of the coins' punch in the jiggle and before the flight.
    static constexpr float PunchScaleFactor = 0.3f;

    Ref<RectTransform> coinsContainerRect;  // its direct children, in sibling order, are the coin images
    Ref<GameObject> targetForCoins;         // the coin counter
    Ref<GameObject> winPanel;
    Ref<Button> nextLevelButton;
    Ref<GameObject> blurPanel;
    Ref<GameObject> confettiPrefab;
    float confettiDuration = 2.5f;
    float winPanelPopDuration = 0.4f;
    float appearDuration = 0.05f;
    float moveUpDistance = 100.0f;
    float moveUpDuration = 0.05f;
    float moveToTargetDuration = 0.1f;
    float popDuration = 0.08f;
    float shrinkScale = 0.3f;
    int fullRotations = 5;
    float delayBetweenCoins = 0.02f;
    float scatterRadius = 100.0f;
    float rowRevealDelay = 0.15f;
    float formationDuration = 0.3f;
    float shufflePause = 0.1f;
    float localDisperseRange = 50.0f;
    float dispersePopDuration = 0.15f;
    float returnSnapDuration = 0.2f;

    // Called when the level's objective is complete; ignored while a run is in progress.
    void TriggerCoinFlyWhenAllComplete(const glm::vec3& mergeWorldPosition, int scoreValue);

    bool isCoinEffectRunning() const { return _isCoinEffectRunning; }
    bool winPanelShown() const { return _winPanelShown; }

  private:
    class CoinPurse;
    // The coins that take a place in the rows, and their places (anchored positions in the container).
    struct Formation {
        std::vector<Ref<RectTransform>> coins;
        std::vector<glm::vec2> places;
    };

    Routine AnimateCoinsRoutine();
    // The choreography, one sequence a phase.
    Sequence AppearInRows(RectTransform& container, Formation& formation);
    Sequence GatherIntoFormation(const Formation& formation);
    Sequence JiggleAndSnapBack(const Formation& formation);
    Sequence FlyIntoCounter(RectTransform& coin, int index, glm::vec2 target,
                            const std::shared_ptr<CoinPurse>& purse);
    Routine OpenPanelAfterConfetti();
    void ShowWinPanel();
    void LoadNextLevel();

    bool _isCoinEffectRunning = false;
    int _scoreToAdd = 0;
    bool _winPanelShown = false;
    glm::vec3 _worldMergePosition{0.0f};
};

}  // namespace fl
