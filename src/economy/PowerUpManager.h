#pragma once
// PowerUpManager: sells and carries out the four power-ups of the level HUD. Smash, Free Drop and Swap come
// from the level rules with a free use or not; without one the price is taken from the wallet, and failing
// that a rewarded ad is offered through the ad router, which grants the power-up when it calls back. Skip
// costs coins or an ad and leaves the level for the next one. It also owns the price tags and the message
// label, and a level-completion flow that pays a reward and loads the next level.
//
// Smash mode (the second half, PowerUpSmash.cpp): a hammer follows the pointer until a click hits a piece on
// the board; the hammer strikes it, a smash effect replaces it, and the mode ends. The launcher takes no
// input while the mode is on.
#include <string>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/LayerMask.h"
#include "platform/tween/Tween.h"

namespace fl {

class AdConsentPrompt;
class BallSpawner;
class Button;
class Camera;
class Collider;
class Label;
class LevelManager;
class ScoreManager;
class SlingshotNoRigidbody;

class PowerUpManager : public Component {
  public:
    static void Describe(TypeBuilder<PowerUpManager>& t);

    static constexpr int POWER_UP_COST = 5;
    static constexpr int SKIP_COST = 10;

    Ref<Button> smashButton;
    Ref<Button> freeDropButton;
    Ref<Button> swapButton;
    Ref<Button> skipButton;
    LayerMask ballLayer;  // layers the smash ray can hit
    Ref<GameObject> hammerPrefab;
    Ref<GameObject> smashVFXPrefab;
    float hammerZOffset = 10.0f;  // beyond the camera's near plane
    glm::vec3 hammerScreenOffset{0.0f};
    float strikeDuration = 0.1f;   // up and down, half each
    float strikePopHeight = 0.5f;  // above the hit point
    // The hammer head's centre in the hammer's own space, where its blow is aimed on screen.
    glm::vec3 hammerHeadOffset{0.0f, 0.25f, 0.0f};
    glm::vec3 fixedSmashStartPosition{0.37f, 7.48f, -4.18f};
    Ref<Label> insufficientFundsText;
    Ref<GameObject> smashCoinText;
    Ref<GameObject> freeDropCoinText;
    Ref<GameObject> swapCoinText;
    Ref<GameObject> skipCoinText;
    // Asks before a rewarded ad; without one the request is made at once.
    Ref<AdConsentPrompt> adConsentPrompt;

    // State.
    bool isSmashActive = false;
    Ref<BallSpawner> ballSpawner;
    Ref<Camera> cam;
    Ref<GameObject> activeHammerVisual;
    Ref<SlingshotNoRigidbody> slingshot;
    Ref<ScoreManager> scoreManager;
    Ref<LevelManager> levelManager;
    bool isSkippingLevel = false;

    void Start() override;
    void Update() override;

    void ActivateSmash(bool hasFreeUse);
    void ActivateFreeDrop(bool hasFreeUse);
    void ActivateSwap(bool hasFreeUse);
    void PerformFreeDrop();
    void TrySkipLevel();
    void SkipLevelInstant();
    void HandleLevelCompletion(int reward);

    // A price tag shows exactly while its power-up has no free use left; the skip's always shows.
    void UpdateCoinTextVisibility(int freeDropUses, int smashUses, int swapUses);
    // Shows the message for 0.5 s, then fades it out over 1.5 s (game time) and hides the label.
    void ShowInsufficientFundsMessage(const std::string& message);

    // Smash mode.
    bool IsSmashActive() const { return isSmashActive; }
    bool CanSmashAnything();
    void StartSmashMode();
    void PositionHammerToCursor();
    void HandleSmashInput();
    void ExecuteSmashEffect(const glm::vec3& targetPosition);
    void DeactivateSmashMode();

  private:
    // Rewarded-ad grants and the refusal.
    void SmashWithAd();
    void FreeDropWithAd();
    void SwapWithAd();
    void AdNotAvailable();
    // Asks the router for a rewarded ad whose grant calls `grant` on this component, if it still exists.
    // Asks the player first (the game paused meanwhile), then requests the ad; `powerUp` names it.
    void RequestRewarded(void (PowerUpManager::*grant)(), const char* powerUp);

    int GetNextLevelIndex() const;
    void LoadNextLevel();

    // Whether the hit object is a piece on the board that a strike may remove.
    bool IsSmashable(GameObject& object, bool requireBody) const;
    // Any piece besides the queue's two, smashable now or later (a merged piece still growing in).
    bool BoardHasPieces() const;
    void FinishStrike(Ref<GameObject> piece, glm::vec3 targetPosition);
    // The local position of the hammer's look that puts its head, with the hammer at `end`, over `piece` on
    // screen.
    glm::vec3 BlowOffset(const Transform& hammer, const Transform& look, const glm::vec3& end,
                         const glm::vec3& piece) const;

    bool striking_ = false;  // a strike sequence is playing
    Tween messageFade_;
};

}  // namespace fl
