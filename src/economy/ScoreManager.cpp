#include "economy/ScoreManager.h"

#include <limits>
#include <string>

#include "game/InstanceClaim.h"
#include "levels/LevelResults.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/store/Prefs.h"
#include "platform/ui/BindClick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace fl {

Ref<ScoreManager> ScoreManager::Instance;

void ScoreManager::Describe(TypeBuilder<ScoreManager>& t) {
    // Operations scene data may bind to buttons.
    t.Method("ResetProgress", &ScoreManager::ResetProgress);
    t.Field("scoreText", &ScoreManager::scoreText);
    t.Field("resetButton", &ScoreManager::resetButton);
    t.Static("Instance", &ScoreManager::Instance);
    t.State("currentScore", &ScoreManager::currentScore);
}

void ScoreManager::Awake() {
    ClaimInstance(Instance, *this, ClaimRule::PerScene);
}

void ScoreManager::Start() {
    if (Instance.get() != this) return;  // a second wallet, on its way out
    int stored = Prefs::GetInt(CoinsKey, 0);
    if (stored < 0) {
        Log::Warning("Stored coin balance " + ToText(stored) + " is below 0; it is read as 0.");
        stored = 0;
    }
    currentScore = stored;
    UpdateScoreText();
    BindClick(resetButton, *this, &ScoreManager::ResetProgress);
}

void ScoreManager::AddScore(int amount) {
    if (amount <= 0) return;
    constexpr int kMax = std::numeric_limits<int>::max();
    // Compares before adding, because signed overflow is undefined. With a balance of 2147483645
    // and an amount of 5, the limit is 2147483642, so the balance becomes 2147483647.
    currentScore = currentScore > kMax - amount ? kMax : currentScore + amount;
    SaveCoins();
    UpdateScoreText();
}

bool ScoreManager::TryDeductScore(int amount) {
    // The sign test matters: subtracting a negative amount would add coins.
    if (amount <= 0 || currentScore < amount) return false;
    currentScore -= amount;
    SaveCoins();
    UpdateScoreText();
    return true;
}

void ScoreManager::UpdateScoreText() {
    if (!scoreText) {
        Log::Warning("Score Text UI component is not assigned in ScoreManager.");
        return;
    }
    scoreText->SetText(std::string(ScorePrefix) + ToText(currentScore));
}

void ScoreManager::SaveCoins() {
    Prefs::SetInt(CoinsKey, currentScore);
    Prefs::Save();
}

void ScoreManager::ResetProgress() {
    Prefs::DeleteKey(CoinsKey);
    Prefs::DeleteKey(LevelIndexKey);
    LevelResults::Clear();
    Prefs::Save();
    // Set directly, since SaveCoins would create the key just deleted.
    currentScore = 0;
    UpdateScoreText();
    Log::Info("Game progress (Coins and Level) has been reset.");
}

}  // namespace fl
