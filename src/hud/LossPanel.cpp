#include "hud/LossPanel.h"

#include "ads/MultipleAdsManager.h"
#include "flow/GameManager.h"
#include "levels/EndlessScore.h"
#include "levels/MoveManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/BindClick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace fl {
namespace {

const char* ReasonText(LossReason reason) {
    switch (reason) {
        case LossReason::Time:
            return "Out of time";
        case LossReason::Moves:
            return "Out of moves";
        case LossReason::DangerZone:
        case LossReason::None:
            break;
    }
    return "The danger zone filled up";
}

}  // namespace

void LossPanel::Describe(TypeBuilder<LossPanel>& t) {
    t.Method("Continue", &LossPanel::Continue);
    t.Method("TapToContinue", &LossPanel::TapToContinue);
    t.Field("reasonText", &LossPanel::reasonText);
    t.Field("continueButton", &LossPanel::continueButton);
    t.Field("menuButton", &LossPanel::menuButton);
    t.Field("messageText", &LossPanel::messageText);
    t.Field("continuePrompt", &LossPanel::continuePrompt);
    t.Field("promptButton", &LossPanel::promptButton);
    t.Field("box", &LossPanel::box);
    t.Field("continueRoom", &LossPanel::continueRoom);
    t.Field("bonusSeconds", &LossPanel::bonusSeconds);
    t.Field("bonusMoves", &LossPanel::bonusMoves);
    t.State("continued_", &LossPanel::continued_);
    t.State("fullHeight_", &LossPanel::fullHeight_);
}

void LossPanel::Awake() {
    if (box) fullHeight_ = box->sizeDelta().y;
    BindClick(continueButton, *this, &LossPanel::Continue);
    BindClick(promptButton, *this, &LossPanel::TapToContinue);
    if (menuButton)
        menuButton->onClick().AddListener([] {
            if (GameManager::Instance) GameManager::Instance->GoToMenu();
        });
}

void LossPanel::OnEnable() {
    LossReason reason = GameManager::Instance ? GameManager::Instance->lossReason() : LossReason::None;
    if (reasonText) reasonText->SetText(ReasonText(reason));
    // On the endless board the danger zone is the only end: the line tells how the game went instead.
    if (EndlessScore* endless = engine().FindObjectOfType<EndlessScore>(); endless && reasonText)
        reasonText->SetText(endless->ResultLine());
    bool offered = !continued_ && (reason == LossReason::Time || reason == LossReason::Moves);
    if (continueButton) continueButton->gameObject().SetActive(offered);
    if (box) box->SetSizeDelta({box->sizeDelta().x, offered ? fullHeight_ : fullHeight_ - continueRoom});
    if (messageText) messageText->gameObject().SetActive(false);
}

void LossPanel::Continue() {
    if (continued_) return;
    if (!MultipleAdsManager::Instance) {
        NoAd();
        return;
    }
    Ref<LossPanel> self(this);
    MultipleAdsManager::Instance->RewardedAds(
        [self] {
            if (self) self->Grant();
        },
        [self] {
            if (self) self->NoAd();
        });
}

void LossPanel::Grant() {
    GameManager* game = GameManager::Instance.get();
    // Once per attempt, and only for the loss it was offered for: a late or repeated grant changes nothing.
    if (continued_ || !game || !GameManager::IsGameOver) return;
    LossReason reason = game->lossReason();
    if (reason == LossReason::Time) {
        game->ExtendTimeLimit(bonusSeconds);
    } else if (reason == LossReason::Moves) {
        for (int i = 0; i < bonusMoves; ++i)
            if (MoveManager::Instance) MoveManager::Instance->RestoreMove();
    } else {
        return;
    }
    continued_ = true;
    Log::Info("Continue granted: playing on after the loss.");
    game->ContinueAfterLoss();
    if (continuePrompt) continuePrompt->SetActive(true);
}

void LossPanel::NoAd() {
    if (!messageText || continued_) return;
    messageText->SetText(NoAdMessage);
    messageText->gameObject().SetActive(true);
}

void LossPanel::TapToContinue() {
    if (continuePrompt) continuePrompt->SetActive(false);
    if (GameManager::Instance && GameManager::IsPaused && !GameManager::IsGameOver)
        GameManager::Instance->ResumeGame();
}

}  // namespace fl
