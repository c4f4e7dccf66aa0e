#include "hud/CoinCounterPulse.h"

#include "economy/ScoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/TweenManager.h"

namespace fl {

void CoinCounterPulse::Describe(TypeBuilder<CoinCounterPulse>& t) {
    t.Field("punch", &CoinCounterPulse::punch);
    t.Field("duration", &CoinCounterPulse::duration);
}

void CoinCounterPulse::Start() {
    shown_ = ScoreManager::Instance ? ScoreManager::Instance->currentScore : 0;
}

void CoinCounterPulse::Update() {
    if (!ScoreManager::Instance) return;
    int balance = ScoreManager::Instance->currentScore;
    if (balance > shown_) {
        // A bounce that starts before the last one ends starts again from rest, so they never add up.
        Transform& t = transform();
        KillTweensOf(t);
        t.SetLocalScale(glm::vec3(1.0f));
        PunchScale(t, glm::vec3(punch), duration, 1, 0.5f).SetUpdate(true).SetLink(gameObject());
    }
    shown_ = balance;
}

void CoinCounterPulse::OnDisable() {
    KillTweensOf(transform());
    transform().SetLocalScale(glm::vec3(1.0f));
}

}  // namespace fl
