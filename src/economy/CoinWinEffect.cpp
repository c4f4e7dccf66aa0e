// The coin flight as one routine over tween sequences: appear (row by row, staggered), gather, jiggle, then
// one sequence per coin, each awaited before the next is built, so coins land strictly one after another.
// Each landing credits min(ceil(reward / coins), what is left), so a run in which every coin lands pays
// exactly the reward, and each credit is saved by the wallet as it lands. The landing callbacks run in the
// tween step and share what is left through a counter of their own, so they stay safe when the routine stops
// under them.
#include "economy/CoinWinEffect.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "ads/MultipleAdsManager.h"
#include "audio/SoundManager.h"
#include "economy/ScoreManager.h"
#include "flow/GameManager.h"
#include "levels/LevelProgressManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Text.h"
#include "platform/core/Time.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/WaitForCompletion.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"
#include "platform/ui/UiTweens.h"

namespace fl {
namespace {

constexpr int kRowPlaces[] = {4, 4, 2};
constexpr float kFormationSpacing = 80.0f;
constexpr float kGatherPunch = 0.4f;

// ceil(total / parts) for parts >= 1, without the overflow of (total + parts - 1) / parts.
int CeilDiv(int total, int parts) {
    int q = total / parts;
    return total % parts > 0 ? q + 1 : q;
}

glm::vec2 Scatter(float radius) {
    float a = Random::Range(-radius, radius);
    float b = Random::Range(-radius, radius);
    return {a, b};
}

}  // namespace

glm::vec3 CoinWinEffect::ConfettiSpawnPosition{-4.28f, 5.54f, 8.16f};

void CoinWinEffect::Describe(TypeBuilder<CoinWinEffect>& t) {
    t.Field("coinsContainerRect", &CoinWinEffect::coinsContainerRect);
    t.Field("targetForCoins", &CoinWinEffect::targetForCoins);
    t.Field("winPanel", &CoinWinEffect::winPanel);
    t.Field("nextLevelButton", &CoinWinEffect::nextLevelButton);
    t.Field("blurPanel", &CoinWinEffect::blurPanel);
    t.Field("confettiPrefab", &CoinWinEffect::confettiPrefab);
    t.Field("confettiDuration", &CoinWinEffect::confettiDuration);
    t.Field("winPanelPopDuration", &CoinWinEffect::winPanelPopDuration);
    t.Field("appearDuration", &CoinWinEffect::appearDuration);
    t.Field("moveUpDistance", &CoinWinEffect::moveUpDistance);
    t.Field("moveUpDuration", &CoinWinEffect::moveUpDuration);
    t.Field("moveToTargetDuration", &CoinWinEffect::moveToTargetDuration);
    t.Field("popDuration", &CoinWinEffect::popDuration);
    t.Field("shrinkScale", &CoinWinEffect::shrinkScale);
    t.Field("fullRotations", &CoinWinEffect::fullRotations);
    t.Field("delayBetweenCoins", &CoinWinEffect::delayBetweenCoins);
    t.Field("scatterRadius", &CoinWinEffect::scatterRadius);
    t.Field("rowRevealDelay", &CoinWinEffect::rowRevealDelay);
    t.Field("formationDuration", &CoinWinEffect::formationDuration);
    t.Field("shufflePause", &CoinWinEffect::shufflePause);
    t.Field("localDisperseRange", &CoinWinEffect::localDisperseRange);
    t.Field("dispersePopDuration", &CoinWinEffect::dispersePopDuration);
    t.Field("returnSnapDuration", &CoinWinEffect::returnSnapDuration);
    t.State("_isCoinEffectRunning", &CoinWinEffect::_isCoinEffectRunning);
    t.State("_scoreToAdd", &CoinWinEffect::_scoreToAdd);
    t.State("_winPanelShown", &CoinWinEffect::_winPanelShown);
    t.State("_worldMergePosition", &CoinWinEffect::_worldMergePosition);
    t.Static("ConfettiSpawnPosition", &CoinWinEffect::ConfettiSpawnPosition);
}

void CoinWinEffect::TriggerCoinFlyWhenAllComplete(const glm::vec3& mergeWorldPosition, int scoreValue) {
    if (_isCoinEffectRunning) return;
    if (SoundManager::Instance) SoundManager::Instance->PlaySound("Win");
    if (GameManager::Instance) GameManager::Instance->StopTimer();
    _worldMergePosition = mergeWorldPosition;
    _scoreToAdd = scoreValue;
    _isCoinEffectRunning = true;
    _winPanelShown = false;
    if (coinsContainerRect) coinsContainerRect->gameObject().SetActive(true);
    StartRoutine(AnimateCoinsRoutine());
}

// The reward split over the coins. Shared with the landing callbacks, which may outlive the routine (it
// stops when its object does).
class CoinWinEffect::CoinPurse {
  public:
    CoinPurse(int reward, int coins) : perCoin_(coins < 1 ? 0 : CeilDiv(reward, coins)), left_(reward) {}
    bool empty() const { return left_ <= 0; }
    // One landing's share: min(ceil(reward / coins), what is left).
    int Take() {
        int amount = std::min(perCoin_, left_);
        left_ -= amount;
        return amount;
    }

  private:
    int perCoin_;
    int left_;
};

Routine CoinWinEffect::AnimateCoinsRoutine() {
    if (!coinsContainerRect || !targetForCoins) {
        Log::Error("CoinWinEffect missing references!");
        co_return;
    }
    RectTransform& container = *coinsContainerRect;
    if (!FindCanvas(container)) {
        Log::Error("CoinWinEffect: Canvas not found!");
        co_return;
    }
    // Under an overlay canvas world space is screen pixels, so the canvas needs no camera for this.
    glm::vec2 targetAnchorPos{0.0f};
    ScreenPointToLocalPointInRectangle(container, WorldToScreenPoint(targetForCoins->transform().position()),
                                       targetAnchorPos);

    const int totalCoins = container.childCount();
    auto purse = std::make_shared<CoinPurse>(_scoreToAdd, totalCoins);

    Formation formation;
    co_await WaitForCompletion(AppearInRows(container, formation));
    co_await WaitForSeconds(shufflePause);
    co_await WaitForCompletion(GatherIntoFormation(formation));
    co_await WaitForSeconds(shufflePause);
    co_await WaitForCompletion(JiggleAndSnapBack(formation));

    // Flights, strictly one after another; every child flies, formation place or not.
    for (int i = 0; i < totalCoins; ++i) {
        if (!coinsContainerRect || i >= coinsContainerRect->childCount()) break;
        auto* coin = dynamic_cast<RectTransform*>(coinsContainerRect->GetChild(i));
        if (!coin) continue;
        co_await WaitForCompletion(FlyIntoCounter(*coin, i, targetAnchorPos, purse));
    }

    _scoreToAdd = 0;
    if (coinsContainerRect) coinsContainerRect->gameObject().SetActive(false);
    _isCoinEffectRunning = false;
    co_await OpenPanelAfterConfetti();
}

// Appear, row by row; coin j of a row starts delayBetweenCoins x j after the coin before it.
Sequence CoinWinEffect::AppearInRows(RectTransform& container, Formation& formation) {
    const int totalCoins = container.childCount();
    Sequence appear = Sequence::Create();
    int k = 0;
    for (int r = 0; r < 3; ++r) {
        const int n = kRowPlaces[r];
        Sequence row = Sequence::Create();
        for (int j = 0; j < n && k < totalCoins; ++j) {
            auto* coin = dynamic_cast<RectTransform*>(container.GetChild(k));
            if (!coin) continue;  // the place stays empty; the child is looked at again for the next place
            formation.coins.emplace_back(coin);
            formation.places.emplace_back(kFormationSpacing * static_cast<float>(j) -
                                              kFormationSpacing * static_cast<float>(n - 1) / 2.0f,
                                          kFormationSpacing * static_cast<float>(r));
            coin->SetAnchoredPosition(Scatter(scatterRadius));
            coin->SetLocalScale(glm::vec3(0.0f));
            coin->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            row.Join(ScaleTo(*coin, 1.0f, appearDuration)
                         .SetEase(Ease::OutBack)
                         .SetDelay(delayBetweenCoins * static_cast<float>(j)));
            ++k;
        }
        appear.Append(row);
        if (r < 2) appear.AppendInterval(rowRevealDelay);
    }
    return appear;
}

Sequence CoinWinEffect::GatherIntoFormation(const Formation& formation) {
    Sequence gather = Sequence::Create();
    for (size_t i = 0; i < formation.coins.size(); ++i) {
        if (!formation.coins[i]) continue;
        RectTransform& coin = *formation.coins[i];
        gather.Join(AnchorMoveTo(coin, formation.places[i], formationDuration).SetEase(Ease::OutBack));
        gather.Join(PunchScale(coin, glm::vec3(kGatherPunch), formationDuration / 2.0f, 1, 0.5f));
    }
    return gather;
}

// Jiggle around the formation, then snap back the moment the jiggle ends.
Sequence CoinWinEffect::JiggleAndSnapBack(const Formation& formation) {
    Sequence jiggle = Sequence::Create();
    for (size_t i = 0; i < formation.coins.size(); ++i) {
        if (!formation.coins[i]) continue;
        RectTransform& coin = *formation.coins[i];
        jiggle.Join(AnchorMoveTo(coin, formation.places[i] + Scatter(localDisperseRange), dispersePopDuration)
                        .SetEase(Ease::OutSine));
        jiggle.Join(PunchScale(coin, glm::vec3(PunchScaleFactor), dispersePopDuration, 1, 0.5f));
    }
    jiggle.AppendInterval(shufflePause);
    for (size_t i = 0; i < formation.coins.size(); ++i) {
        if (!formation.coins[i]) continue;
        jiggle.Join(
            AnchorMoveTo(*formation.coins[i], formation.places[i], returnSnapDuration).SetEase(Ease::InBack));
    }
    return jiggle;
}

// Up with a spin, a pop, then into the counter; the landing pays the coin's share of the reward.
Sequence CoinWinEffect::FlyIntoCounter(RectTransform& c, int index, glm::vec2 target,
                                       const std::shared_ptr<CoinPurse>& purse) {
    Ref<RectTransform> coin(&c);
    Tween flight = AnchorMoveTo(c, target, moveToTargetDuration).SetEase(Ease::InSine);
    flight.OnStart([coin] {
        if (!coin) return;
        coin->SetLocalScale(glm::vec3(1.0f));
        coin->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    });
    // Each landing ticks half a semitone above the one before: the count climbs as it sounds.
    const float tickPitch = std::exp2(static_cast<float>(index) / 24.0f);
    flight.OnComplete([coin, purse, tickPitch] {
        if (SoundManager::Instance) SoundManager::Instance->PlaySound("Coin", tickPitch);
        if (ScoreManager::Instance && !purse->empty()) ScoreManager::Instance->AddScore(purse->Take());
        if (coin) coin->gameObject().SetActive(false);
    });
    Sequence s = Sequence::Create();
    s.Append(AnchorMoveYTo(c, c.anchoredPosition().y + moveUpDistance, moveUpDuration).SetEase(Ease::OutSine))
        .Join(RotateBy(c, glm::vec3(0.0f, 0.0f, 360.0f * static_cast<float>(fullRotations)), moveUpDuration))
        .Append(PunchScale(c, glm::vec3(PunchScaleFactor), popDuration, 1, 1.0f))
        .Append(flight)
        .Join(ScaleTo(c, shrinkScale, moveToTargetDuration).SetEase(Ease::InSine))
        .Join(RotateBy(c, glm::vec3(0.0f, 0.0f, -180.0f), moveToTargetDuration).SetEase(Ease::Linear));
    return s;
}

Routine CoinWinEffect::OpenPanelAfterConfetti() {
    if (confettiPrefab) {
        GameObject* confetti =
            Instantiate(*confettiPrefab, ConfettiSpawnPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (confetti) {
            Transform& t = confetti->transform();
            t.SetLocalScale(t.localScale() * ConfettiScaleFactor);
            Destroy(confetti, confettiDuration);
        }
        co_await WaitForSeconds(confettiDuration);
    }

    // A win that came in during the confetti wait is flying its own coins: freezing the game now would stall
    // them and lose part of its reward, so the panel is left to that run.
    if (_isCoinEffectRunning) co_return;
    if (winPanel && !_winPanelShown) ShowWinPanel();
}

void CoinWinEffect::ShowWinPanel() {
    if (blurPanel) blurPanel->SetActive(true);
    Time::SetTimeScale(0.0f);
    winPanel->SetActive(true);
    _winPanelShown = true;
    if (auto* rect = dynamic_cast<RectTransform*>(&winPanel->transform())) {
        rect->SetLocalScale(glm::vec3(0.0f));
        ScaleTo(*rect, 1.0f, winPanelPopDuration).SetEase(Ease::OutBack).SetUpdate(true);
    }
    if (!nextLevelButton) return;
    Ref<CoinWinEffect> self(this);
    nextLevelButton->onClick().RemoveAllListeners();
    nextLevelButton->onClick().AddListener([self] {
        Time::SetTimeScale(1.0f);
        if (!self) return;
        if (!MultipleAdsManager::Instance) {
            self->LoadNextLevel();
            return;
        }
        MultipleAdsManager::Instance->InterstitialAds([self] {
            if (self) self->LoadNextLevel();
        });
    });
}

void CoinWinEffect::LoadNextLevel() {
    Time::SetTimeScale(1.0f);
    // A scene outside the ten levels (the daily level) goes back to the menu and leaves the saved level be.
    int active = SceneManager::activeSceneIndex();
    if (active > LevelProgressManager::MaxLevelIndex) {
        SceneManager::LoadSceneOrLog("MainMenu");
        return;
    }
    int next;
    if (LevelProgressManager::Instance) {
        next = LevelProgressManager::Instance->CalculateNextLevel();
        LevelProgressManager::Instance->SaveLevelIndex(next);
    } else {
        next = active <= 10 ? active + 1 : 1;
    }
    Log::Info("[CoinWinEffect] Loading next scene index: " + ToText(next));
    SceneManager::LoadSceneOrLog(next);
}

}  // namespace fl
