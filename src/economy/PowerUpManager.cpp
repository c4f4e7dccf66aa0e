// The selling half of the power-ups: free use, then coins, then a rewarded ad. Ad continuations may run at
// once or much later (after the ad closed), so each one holds this component by Ref and acts on the state at
// that moment; a skip tests isSkippingLevel again when it is granted, so a level is paid for and left once.
#include "economy/PowerUpManager.h"

#include "ads/MultipleAdsManager.h"
#include "economy/AdConsentPrompt.h"
#include "economy/ScoreManager.h"
#include "flow/GameManager.h"
#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "levels/LevelManager.h"
#include "levels/LevelProgressManager.h"
#include "levels/MoveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/tween/Ease.h"
#include "platform/ui/BindClick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiTweens.h"

namespace fl {

void PowerUpManager::Describe(TypeBuilder<PowerUpManager>& t) {
    t.Field("smashButton", &PowerUpManager::smashButton);
    t.Field("freeDropButton", &PowerUpManager::freeDropButton);
    t.Field("swapButton", &PowerUpManager::swapButton);
    t.Field("skipButton", &PowerUpManager::skipButton);
    t.Field("ballLayer", &PowerUpManager::ballLayer);
    t.Field("hammerPrefab", &PowerUpManager::hammerPrefab);
    t.Field("smashVFXPrefab", &PowerUpManager::smashVFXPrefab);
    t.Field("hammerZOffset", &PowerUpManager::hammerZOffset);
    t.Field("hammerScreenOffset", &PowerUpManager::hammerScreenOffset);
    t.Field("strikeDuration", &PowerUpManager::strikeDuration);
    t.Field("strikePopHeight", &PowerUpManager::strikePopHeight);
    t.Field("hammerHeadOffset", &PowerUpManager::hammerHeadOffset);
    t.Field("fixedSmashStartPosition", &PowerUpManager::fixedSmashStartPosition);
    t.Field("insufficientFundsText", &PowerUpManager::insufficientFundsText);
    t.Field("smashCoinText", &PowerUpManager::smashCoinText);
    t.Field("freeDropCoinText", &PowerUpManager::freeDropCoinText);
    t.Field("swapCoinText", &PowerUpManager::swapCoinText);
    t.Field("skipCoinText", &PowerUpManager::skipCoinText);
    t.Field("adConsentPrompt", &PowerUpManager::adConsentPrompt);
    t.State("isSmashActive", &PowerUpManager::isSmashActive);
    t.State("ballSpawner", &PowerUpManager::ballSpawner);
    t.State("cam", &PowerUpManager::cam);
    t.State("activeHammerVisual", &PowerUpManager::activeHammerVisual);
    t.State("slingshot", &PowerUpManager::slingshot);
    t.State("scoreManager", &PowerUpManager::scoreManager);
    t.State("levelManager", &PowerUpManager::levelManager);
    t.State("isSkippingLevel", &PowerUpManager::isSkippingLevel);
    // For buttons wired in scene data.
    t.Method("TrySkipLevel", &PowerUpManager::TrySkipLevel);
    t.Method("HandleLevelCompletion", &PowerUpManager::HandleLevelCompletion);
    t.Method("ActivateSmash", &PowerUpManager::ActivateSmash);
    t.Method("ActivateFreeDrop", &PowerUpManager::ActivateFreeDrop);
    t.Method("ActivateSwap", &PowerUpManager::ActivateSwap);
}

void PowerUpManager::Start() {
    cam = Camera::main();
    ballSpawner = FindObjectOfType<BallSpawner>();
    slingshot = FindObjectOfType<SlingshotNoRigidbody>();
    scoreManager = FindObjectOfType<ScoreManager>();
    levelManager = FindObjectOfType<LevelManager>();

    if (levelManager) {
        BindClick(smashButton, *levelManager, &LevelManager::CheckSmashUse);
        BindClick(freeDropButton, *levelManager, &LevelManager::CheckFreeDropUse);
        BindClick(swapButton, *levelManager, &LevelManager::CheckSwapUse);
    }
    BindClick(skipButton, *this, &PowerUpManager::TrySkipLevel);

    if (insufficientFundsText) insufficientFundsText->gameObject().SetActive(false);
    if (MultipleAdsManager::Instance) MultipleAdsManager::Instance->BannerAds();
}

void PowerUpManager::RequestRewarded(void (PowerUpManager::*grant)(), const char* powerUp) {
    if (!MultipleAdsManager::Instance) return;
    Ref<PowerUpManager> self(this);
    auto request = [self, grant] {
        if (!self || !MultipleAdsManager::Instance) return;
        MultipleAdsManager::Instance->RewardedAds(
            [self, grant] {
                if (self) (self.get()->*grant)();
            },
            [self] {
                if (self) self->AdNotAvailable();
            });
    };
    // No question when no video can come: the request then answers with the no-ad message at once.
    if (adConsentPrompt && MultipleAdsManager::Instance->CanShowRewarded())
        adConsentPrompt->Ask(powerUp, request);
    else
        request();
}

void PowerUpManager::SmashWithAd() {
    StartSmashMode();
}
void PowerUpManager::FreeDropWithAd() {
    PerformFreeDrop();
}
void PowerUpManager::SwapWithAd() {
    if (ballSpawner) ballSpawner->SwapNextBall();
}
void PowerUpManager::AdNotAvailable() {
    ShowInsufficientFundsMessage("Not Enough Coins\nAd Not Available!");
}

void PowerUpManager::ActivateSmash(bool hasFreeUse) {
    if (isSmashActive) return;
    if (!CanSmashAnything()) return;
    if (hasFreeUse || (scoreManager && scoreManager->TryDeductScore(POWER_UP_COST))) {
        StartSmashMode();
        return;
    }
    Log::Info("Not Enough Coins for Smash - Calling Rewarded Ad");
    RequestRewarded(&PowerUpManager::SmashWithAd, "Smash");
}

void PowerUpManager::ActivateFreeDrop(bool hasFreeUse) {
    if (hasFreeUse || (scoreManager && scoreManager->TryDeductScore(POWER_UP_COST))) {
        PerformFreeDrop();
        return;
    }
    RequestRewarded(&PowerUpManager::FreeDropWithAd, "Free Drop");
}

void PowerUpManager::PerformFreeDrop() {
    if (MoveManager::Instance)
        for (int i = 0; i < 3; ++i)
            MoveManager::Instance->RestoreMove();
    GameManager::HasFreeDrop = true;
}

void PowerUpManager::ActivateSwap(bool hasFreeUse) {
    // Nothing is charged for a swap that cannot happen (no queue, or a slot empty between a throw and the
    // next promotion); the queue says why in its log.
    if (!ballSpawner || !ballSpawner->GetCurrentBallTransform() || !ballSpawner->GetNextBallTransform()) {
        if (ballSpawner) ballSpawner->SwapNextBall();
        return;
    }
    if (hasFreeUse || (scoreManager && scoreManager->TryDeductScore(POWER_UP_COST))) {
        ballSpawner->SwapNextBall();
        return;
    }
    RequestRewarded(&PowerUpManager::SwapWithAd, "Swap");
}

void PowerUpManager::TrySkipLevel() {
    if (isSkippingLevel) return;
    if (scoreManager && scoreManager->HasEnoughCoins(SKIP_COST)) {
        scoreManager->TryDeductScore(SKIP_COST);
        SkipLevelInstant();
        return;
    }
    Log::Info("Not enough coins for Skip. Showing Ad...");
    RequestRewarded(&PowerUpManager::SkipLevelInstant, "Skip");
}

void PowerUpManager::SkipLevelInstant() {
    if (isSkippingLevel) return;
    isSkippingLevel = true;
    Log::Info("Level skipped using Coins or Ad!");
    int next = GetNextLevelIndex();
    if (LevelProgressManager::Instance) LevelProgressManager::Instance->SaveLevelIndex(next);
    SceneManager::LoadSceneOrLog(next);
}

int PowerUpManager::GetNextLevelIndex() const {
    if (LevelProgressManager::Instance) return LevelProgressManager::Instance->CalculateNextLevel();
    // Without the progress manager (a level opened on its own): the next scene, and the menu after the last
    // level, so that every level, the tenth included, is reached.
    int active = SceneManager::activeSceneIndex();
    return active < LevelProgressManager::MaxLevelIndex ? active + 1 : 1;
}

void PowerUpManager::HandleLevelCompletion(int reward) {
    if (scoreManager) scoreManager->AddScore(reward);
    if (isSkippingLevel) {
        isSkippingLevel = false;
        LoadNextLevel();
        return;
    }
    // Without a router there is no ad to wait for; the player must still reach the next level.
    if (!MultipleAdsManager::Instance) {
        LoadNextLevel();
        return;
    }
    Ref<PowerUpManager> self(this);
    MultipleAdsManager::Instance->InterstitialAds([self] {
        if (self) self->LoadNextLevel();
    });
}

void PowerUpManager::LoadNextLevel() {
    Time::SetTimeScale(1.0f);
    GameManager::SetPauseState(false);
    int next = GetNextLevelIndex();
    if (LevelProgressManager::Instance) LevelProgressManager::Instance->SaveLevelIndex(next);
    SceneManager::LoadSceneOrLog(next);
}

void PowerUpManager::UpdateCoinTextVisibility(int freeDropUses, int smashUses, int swapUses) {
    if (freeDropCoinText) freeDropCoinText->SetActive(freeDropUses <= 0);
    if (smashCoinText) smashCoinText->SetActive(smashUses <= 0);
    if (swapCoinText) swapCoinText->SetActive(swapUses <= 0);
    if (skipCoinText) skipCoinText->SetActive(true);
}

void PowerUpManager::ShowInsufficientFundsMessage(const std::string& message) {
    if (!insufficientFundsText) return;
    Label& label = *insufficientFundsText;
    // A newer message starts its own full showing: the older fade would otherwise dim and hide it early.
    messageFade_.Kill();
    label.SetText(message);
    label.gameObject().SetActive(true);
    label.SetAlpha(1.0f);
    Ref<GameObject> shown(&label.gameObject());
    messageFade_ = FadeTo(label, 0.0f, 1.5f).SetDelay(0.5f).OnComplete([shown] {
        if (shown) shown->SetActive(false);
    });
}

}  // namespace fl
