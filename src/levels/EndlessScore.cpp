#include "levels/EndlessScore.h"

#include <algorithm>

#include "flow/GameManager.h"
#include "game/PlayEvents.h"
#include "game/StoredKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Label.h"

namespace fl {

void EndlessScore::Describe(TypeBuilder<EndlessScore>& t) {
    t.Field("scoreTiers", &EndlessScore::scoreTiers);
    t.Field("scorePoints", &EndlessScore::scorePoints);
    t.Field("scoreText", &EndlessScore::scoreText);
    t.State("score_", &EndlessScore::score_);
    t.State("best_", &EndlessScore::best_);
    t.State("startBest_", &EndlessScore::startBest_);
    t.State("ended_", &EndlessScore::ended_);
}

void EndlessScore::Awake() {
    Events::Listen(*this, &EndlessScore::OnPiecesMerged);
    if (scoreTiers.size() != scorePoints.size())
        Log::Error(gameObject().name() + ": EndlessScore: scoreTiers names " +
                   ToText(static_cast<int>(scoreTiers.size())) + " tiers but scorePoints holds " +
                   ToText(static_cast<int>(scorePoints.size())) +
                   " numbers; the tiers without a number score nothing.");
}

void EndlessScore::Start() {
    best_ = std::max(0, Prefs::GetInt(StoredKeys::EndlessBest, 0));
    startBest_ = best_;
    UpdateScoreText();
}

int EndlessScore::PointsFor(const std::string& tierName) const {
    for (size_t i = 0; i < scoreTiers.size() && i < scorePoints.size(); ++i)
        if (scoreTiers[i] == tierName) return scorePoints[i];
    return 0;
}

void EndlessScore::OnPiecesMerged(const PiecesMerged& merge) {
    if (ended_) return;
    int points = PointsFor(merge.tier);
    if (points <= 0) return;
    score_ += points;
    if (score_ > best_) {
        best_ = score_;
        Prefs::SetInt(StoredKeys::EndlessBest, best_);
        Prefs::Save();
    }
    UpdateScoreText();
}

void EndlessScore::LateUpdate() {
    if (ended_ || !GameManager::Instance) return;
    const Ref<GameObject>& panel = GameManager::Instance->gameOverPanel;
    if (panel && panel->activeInHierarchy()) End();
}

void EndlessScore::End() {
    ended_ = true;
    Prefs::SetInt(StoredKeys::EndlessPlays, Prefs::GetInt(StoredKeys::EndlessPlays, 0) + 1);
    Prefs::Save();
    Log::Info("Endless game over: score " + ToText(score_) + ", best " + ToText(best_) +
              (newBest() ? ", a new best." : "."));
}

std::string EndlessScore::ResultLine() const {
    std::string line = "Score: " + ToText(score_) + "   Best: " + ToText(best_);
    return newBest() ? line + "   New best!" : line;
}

void EndlessScore::UpdateScoreText() {
    if (scoreText) scoreText->SetText("Score: " + ToText(score_) + "   Best: " + ToText(best_));
}

}  // namespace fl
