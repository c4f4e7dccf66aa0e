#pragma once
// ScoreManager: the player's coin wallet. One balance, stored under "GAME_COINS_TOTAL" and shown in a HUD
// label as "Coin: <n>". Every change is written through to stored settings before the call returns (the store
// commits into its write-ahead log without waiting for the disk, so the frame never stalls), which is why a
// game killed right after a purchase or a credited coin keeps the new balance.
//
// Sums saturate at the largest int instead of wrapping to a negative balance; a negative stored balance (an
// edited or damaged store) is read as 0 with a warning.
#include <string_view>

#include "game/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Label;
class Button;

class ScoreManager : public Component {
  public:
    static void Describe(TypeBuilder<ScoreManager>& t);

    // The wallet registered for the current scene, or none.
    static Ref<ScoreManager> Instance;

    static constexpr std::string_view ScorePrefix = "Coin: ";
    static constexpr std::string_view CoinsKey = StoredKeys::CoinsTotal;
    // The progress manager's key: the wallet only erases it, in ResetProgress.
    static constexpr std::string_view LevelIndexKey = StoredKeys::LevelIndex;

    Ref<Label> scoreText;
    // Optional: a control the designer wires to ResetProgress.
    Ref<Button> resetButton;

    // The balance; 0 until it is loaded before the first frame.
    int currentScore = 0;

    // Adds a positive amount (saturating), saves, refreshes the label; an amount <= 0 does nothing at all.
    void AddScore(int amount);
    // Takes `amount` when it is positive and covered by the balance; false and no change otherwise.
    bool TryDeductScore(int amount);
    bool HasEnoughCoins(int amount) const { return currentScore >= amount; }
    void UpdateScoreText();
    // Deletes the stored balance, level and the levels' results, flushes, and shows 0.
    void ResetProgress();

    void Awake() override;
    void Start() override;

  private:
    void SaveCoins();
};

}  // namespace fl
