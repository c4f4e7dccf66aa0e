#include "levels/LevelManager.h"

#include <algorithm>

#include "ads/MultipleAdsManager.h"
#include "economy/CoinWinEffect.h"
#include "economy/PowerUpManager.h"
#include "flow/GameManager.h"
#include "game/InstanceClaim.h"
#include "levels/LevelProgressManager.h"
#include "levels/MoveManager.h"
#include "merge/MergeOnContact.h"
#include "merge/ObjectiveBuildingAnimator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Text.h"
#include "platform/core/Time.h"
#include "platform/ui/BindClick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace fl {

Ref<LevelManager> LevelManager::Instance;

void LevelManager::Describe(TypeBuilder<LevelManager>& t) {
    t.ExecutionOrder(-50);
    // Operations scene data may bind to buttons.
    t.Method("CloseObjectivePanel", &LevelManager::CloseObjectivePanel);
    t.Method("CheckSmashUse", &LevelManager::CheckSmashUse);
    t.Method("CheckFreeDropUse", &LevelManager::CheckFreeDropUse);
    t.Method("CheckSwapUse", &LevelManager::CheckSwapUse);
    t.Field("levelTitle", &LevelManager::levelTitle);
    t.Field("levelName", &LevelManager::levelName);
    t.Field("isTimedLevel", &LevelManager::isTimedLevel);
    t.Field("objectiveBodyText", &LevelManager::objectiveBodyText);
    t.Field("targetTime", &LevelManager::targetTime);
    t.Field("maxMoves", &LevelManager::maxMoves);
    t.Field("winPiecesRequired", &LevelManager::winPiecesRequired);
    t.Field("winReward", &LevelManager::winReward);
    t.Field("maxFreeDropUses", &LevelManager::maxFreeDropUses);
    t.Field("maxSmashUses", &LevelManager::maxSmashUses);
    t.Field("maxSwapUses", &LevelManager::maxSwapUses);
    t.Field("enableFreeDrop", &LevelManager::enableFreeDrop);
    t.Field("enableSmash", &LevelManager::enableSmash);
    t.Field("enableSwap", &LevelManager::enableSwap);
    t.Field("threeStarThreshold", &LevelManager::threeStarThreshold);
    t.Field("twoStarThreshold", &LevelManager::twoStarThreshold);
    t.Field("topTierStaysInPlay", &LevelManager::topTierStaysInPlay);
    t.Field("objectivePanel", &LevelManager::objectivePanel);
    t.Field("closeObjectiveButton", &LevelManager::closeObjectiveButton);
    t.Field("objectiveText", &LevelManager::objectiveText);
    t.Field("freeDropButton", &LevelManager::freeDropButton);
    t.Field("smashButton", &LevelManager::smashButton);
    t.Field("swapButton", &LevelManager::swapButton);
    t.Field("gameManager", &LevelManager::gameManager);
    t.State("moveManager", &LevelManager::moveManager);
    t.State("powerUpManager", &LevelManager::powerUpManager);
    t.State("coinWinEffect", &LevelManager::coinWinEffect);
    t.State("currentWinPieces", &LevelManager::currentWinPieces);
    t.State("currentFreeDropUses", &LevelManager::currentFreeDropUses);
    t.State("currentSmashUses", &LevelManager::currentSmashUses);
    t.State("currentSwapUses", &LevelManager::currentSwapUses);
    t.State("playClock", &LevelManager::playClock);
    t.State("playClockRunning", &LevelManager::playClockRunning);
}

namespace {

// Replaces every occurrence of `from`, scanning on after each inserted text (which may itself hold `from`).
std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // Resuming at `at` instead would never end when "Castle" becomes "2 Castles": the search would
    // find the inserted word again each time.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

void LevelManager::Awake() {
    if (!ClaimInstance(Instance, *this, ClaimRule::PerScene)) return;

    currentFreeDropUses = maxFreeDropUses;
    currentSmashUses = maxSmashUses;
    currentSwapUses = maxSwapUses;

    powerUpManager = FindObjectOfType<PowerUpManager>();
    coinWinEffect = FindObjectOfType<CoinWinEffect>(true);
    if (!gameManager) gameManager = FindObjectOfType<GameManager>();
    moveManager = FindObjectOfType<MoveManager>();

    BindClick(closeObjectiveButton, *this, &LevelManager::CloseObjectivePanel);
    BindClick(freeDropButton, *this, &LevelManager::CheckFreeDropUse);
    BindClick(smashButton, *this, &LevelManager::CheckSmashUse);
    BindClick(swapButton, *this, &LevelManager::CheckSwapUse);

    SetupObjective();
}

void LevelManager::Start() {
    // A copy that removed itself at creation must not re-pause the level or reset its clock.
    if (Instance.get() != this) return;
    // An untimed level passes 0 whatever targetTime holds, so a leftover 30 does not reach the
    // game manager as a limit.
    if (gameManager) gameManager->SetTimeLimit(isTimedLevel ? targetTime : 0.0f);
    if (moveManager) moveManager->InitializeMoves(maxMoves);
    ShowObjectivePanel();
    // Without an objective panel to close, play starts at once.
    if (!objectivePanel) playClockRunning = true;
    UpdateButtonStates();
    if (MultipleAdsManager::Instance) MultipleAdsManager::Instance->BannerAds();
}

void LevelManager::Update() {
    // The sum is kept in a double so that small frame times are not rounded away as the total
    // grows.
    if (playClockRunning) playClock += Time::deltaTime();
}

std::string LevelManager::BuildObjectiveText() const {
    std::string body = objectiveBodyText;
    // The body must hold these exact words, since the match is case-sensitive and a miss leaves
    // the text as it is. With 2 pieces "**Castle**" becomes "**2 Castles**"; with 1 the singular
    // stays.
    if (winPiecesRequired >= 2) body = ReplaceAll(body, "Castle", ToText(winPiecesRequired) + " Castles");
    // A timed level with a target of 0 or less is worded like an untimed one. Removing the phrase
    // with its leading space turns "Create **Castle** in X seconds or less." into "Create
    // **Castle**.", with no gap before the full stop.
    if (isTimedLevel && targetTime > 0)
        body = ReplaceAll(body, "X seconds", "<color=red>" + ToText(targetTime) + " seconds</color>");
    else
        body = ReplaceAll(body, " in X seconds or less", "");

    std::string text = "<color=#1E90FF>" + levelTitle + "</color>:\n" + body + "\n";
    if (maxMoves >= 1)
        text += "\n<color=#000000>Moves Available:</color> <color=#1E90FF>" + ToText(maxMoves) +
                " moves</color>\n";
    // The heading appears when any power-up is enabled, even if none has a free use. With only
    // Smash enabled and maxSmashUses 0, no bullet is added, `listed` stays false and the purchase
    // line follows the heading.
    if (enableFreeDrop || enableSmash || enableSwap) {
        text += "\n<color=#000000>Power-ups Available (Free Uses):</color>\n";
        bool listed = false;
        auto line = [&](bool enabled, int uses, const char* name) {
            if (!enabled || uses < 1) return;
            text += std::string("• ") + name + " (" + ToText(uses) + ")\n";
            listed = true;
        };
        // The bullets show the level's allowance (the max values), not the uses left, so
        // rebuilding the text during play gives the same numbers.
        line(enableSmash, maxSmashUses, "<color=red>Smash</color>");
        line(enableSwap, maxSwapUses, "<color=green>Swap</color>");
        line(enableFreeDrop, maxFreeDropUses, "<color=#A020F0>Free Drop</color>");
        if (!listed) text += "Power-ups are available for purchase.";
    }
    return text;
}

void LevelManager::SetupObjective() {
    if (objectiveText) objectiveText->SetText(BuildObjectiveText());
}

void LevelManager::ShowObjectivePanel() {
    if (!objectivePanel) return;
    objectivePanel->SetActive(true);
    // Without a game manager the panel is shown but time keeps running; CloseObjectivePanel makes
    // the same test, so it undoes only what was done here.
    if (!gameManager) return;
    // Time scale, pause state and blur are set as a group and must each be reset in
    // CloseObjectivePanel, or the level stays held after the panel has gone.
    Time::SetTimeScale(0.0f);
    GameManager::SetPauseState(true);
    gameManager->SetBlurPanelActive(true);
}

void LevelManager::CloseObjectivePanel() {
    // Leaving the clock alone is right here: with no panel, Start has already set it running.
    if (!objectivePanel) return;
    objectivePanel->SetActive(false);
    if (!gameManager) {
        playClockRunning = true;
        return;
    }
    gameManager->SetBlurPanelActive(false);
    // Time and the pause state are restored before StartGame, so the game starts unpaused.
    Time::SetTimeScale(1.0f);
    GameManager::SetPauseState(false);
    gameManager->StartGame();
    playClockRunning = true;
}

void LevelManager::UpdateButtonStates() {
    UpdateButtonUI(freeDropButton, enableFreeDrop);
    UpdateButtonUI(smashButton, enableSmash);
    UpdateButtonUI(swapButton, enableSwap);
    // A disabled power-up is reported with 0 uses even if its counter is still full, so its unused
    // allowance does not count as free.
    if (powerUpManager)
        powerUpManager->UpdateCoinTextVisibility(enableFreeDrop ? currentFreeDropUses : 0,
                                                 enableSmash ? currentSmashUses : 0,
                                                 enableSwap ? currentSwapUses : 0);
}

// The button is shown in either case; a disabled power-up is only made unclickable. Running out of
// free uses does not disable it, because a click may still ask for the power-up without one.
void LevelManager::UpdateButtonUI(const Ref<Button>& button, bool enabledInInspector) {
    if (!button) return;
    button->gameObject().SetActive(true);
    button->SetInteractable(enabledInInspector);
}

namespace {

// Spends a free use when one is left (before the power-up is asked, so a declined power-up keeps it spent)
// and tells whether it did.
bool SpendFreeUse(int& uses) {
    // The count stops at 0: starting from 1, the first call returns true and leaves 0, the second
    // returns false and changes nothing.
    if (uses <= 0) return false;
    --uses;
    return true;
}

}  // namespace

void LevelManager::CheckFreeDropUse() {
    // Tested here as well as on the button, since scene data can bind this method to other
    // buttons.
    if (!enableFreeDrop) return;
    bool hasFreeUse = SpendFreeUse(currentFreeDropUses);
    // The counts are refreshed before the power-up is activated, so the coin texts already reflect
    // the spent use.
    if (hasFreeUse) UpdateButtonStates();
    if (powerUpManager) powerUpManager->ActivateFreeDrop(hasFreeUse);
}

void LevelManager::CheckSmashUse() {
    if (!enableSmash) return;
    bool hasFreeUse = SpendFreeUse(currentSmashUses);
    if (hasFreeUse) UpdateButtonStates();
    // With no free use left the request still goes out, carrying false, and the power-up manager
    // decides what happens.
    if (powerUpManager) powerUpManager->ActivateSmash(hasFreeUse);
}

void LevelManager::CheckSwapUse() {
    if (!enableSwap) return;
    bool hasFreeUse = SpendFreeUse(currentSwapUses);
    if (hasFreeUse) UpdateButtonStates();
    if (powerUpManager) powerUpManager->ActivateSwap(hasFreeUse);
}

// With winPiecesRequired at 2, the first piece is only counted and the second stores the win and
// starts the coins. Later pieces cannot store it again because win_ is then set.
void LevelManager::OnWinPieceCreated(const glm::vec3& mergePoint) {
    ++currentWinPieces;
    // Every win piece past the target asks again; the celebration ignores calls while it runs.
    if (currentWinPieces >= winPiecesRequired && coinWinEffect) {
        // Stored as the coin flight starts, so the first coin's save already holds the win.
        if (!win_ && !coinWinEffect->isCoinEffectRunning()) RecordWin();
        coinWinEffect->TriggerCoinFlyWhenAllComplete(mergePoint, winReward);
    }
}

void LevelManager::KeepInPlay(MergeOnContact& piece) {
    piece.hasMerged = true;
    // Its pulse would grow a piece in play, and its fade-out would take away the one made before it: the
    // animator that each new one replaces is released before the next is made.
    if (auto* animator = piece.GetComponent<ObjectiveBuildingAnimator>()) {
        animator->SetEnabled(false);
        if (ObjectiveBuildingAnimator::ActiveInstance.get() == animator)
            ObjectiveBuildingAnimator::ActiveInstance = {};
    }
}

int LevelManager::LevelNumber() const {
    // With level 1 at scene 2, scene 11 gives 11 - 2 + 1 = 10, while scenes 1 and 12 give 0 and
    // 11, both reported as 0.
    int level = SceneManager::activeSceneIndex() - LevelProgressManager::FirstLevelIndex + 1;
    return level >= 1 && level <= LevelResults::LevelCount ? level : 0;
}

int LevelManager::StarsFor(int seconds, std::optional<int> movesLeft) const {
    // The two measures run in opposite directions. By time with thresholds 20 and 25, 20 s earns 3
    // stars, 21 s earns 2 and 26 s earns 1. By moves with thresholds 5 and 2, 5 left earns 3, 4
    // earns 2 and 1 earns 1. A win is worth at least one star, and a missing move count is taken
    // as 0.
    if (StarsByTime()) return seconds <= threeStarThreshold ? 3 : seconds <= twoStarThreshold ? 2 : 1;
    int left = movesLeft.value_or(0);
    return left >= threeStarThreshold ? 3 : left >= twoStarThreshold ? 2 : 1;
}

void LevelManager::RecordWin() {
    // Stopped first, so the frames of the celebration add nothing to the play time.
    playClockRunning = false;
    LevelWin w;
    w.level = LevelNumber();
    // The cap keeps the value within int, as converting a larger double is undefined. The fraction
    // is dropped: 29.9 s counts as 29.
    w.seconds = static_cast<int>(std::min(playClock, 1e9));
    // Left empty without a move budget, so LevelResults does not store a moves best for such a
    // level.
    if (moveManager && moveManager->startingMoves > 0) w.movesLeft = moveManager->currentMoves;
    w.stars = StarsFor(w.seconds, w.movesLeft);
    // Setting win_ is also what stops OnWinPieceCreated from recording a second time.
    win_ = w;
    winRecord_ = LevelResults::Record(w, StarsByTime());
    std::string moves = w.movesLeft ? " with " + ToText(*w.movesLeft) + " moves left" : "";
    Log::Info("Level " + ToText(w.level) + " won in " + ToText(w.seconds) + " s" + moves + ": " +
              ToText(w.stars) + " stars.");
}

void LevelManager::ClearGamePieces(const Ref<GameObject>& exception) {
    // Objects are compared by address and the whole object is destroyed, not just its component. A
    // null `exception` matches none, so every piece found goes.
    for (MergeOnContact* piece : FindObjectsOfType<MergeOnContact>())
        if (piece && &piece->gameObject() != exception.get()) Destroy(&piece->gameObject());
}

}  // namespace fl
