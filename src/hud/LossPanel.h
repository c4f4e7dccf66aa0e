#pragma once
// LossPanel: what the game-over panel says and offers, set each time it is shown. The reason ("Out of
// time", "Out of moves", "The danger zone filled up"), a Menu button, and after a loss on time or moves a
// Continue for a rewarded ad: once per attempt (the scene), +bonusSeconds on the clock or +bonusMoves moves.
// A granted continue leaves the game paused behind the "Tap to continue" prompt, so no time runs out behind
// the ad whichever channel granted it; the tap plays on as in Running. No ad shows the no-ad message and
// changes nothing; a grant that arrives twice is honoured once. Without the Continue the box is shorter by
// its room, so the buttons sit under the reason with no gap (the box's children keep their distances from its
// top and bottom edges).
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Button;
class Label;
class RectTransform;

class LossPanel : public Component {
  public:
    static void Describe(TypeBuilder<LossPanel>& t);

    static constexpr const char* NoAdMessage = "Not Enough Coins\nAd Not Available!";

    Ref<Label> reasonText;
    Ref<Button> continueButton;
    Ref<Button> menuButton;
    Ref<Label> messageText;          // the no-ad message
    Ref<GameObject> continuePrompt;  // "Tap to continue", over the frozen game
    Ref<Button> promptButton;
    Ref<RectTransform> box;       // the panel's box, laid out at its height with the Continue
    float continueRoom = 230.0f;  // reference pixels the box loses when no Continue is offered
    float bonusSeconds = 60.0f;
    int bonusMoves = 5;

    void Awake() override;
    void OnEnable() override;

    void Continue();
    void TapToContinue();
    // The rewarded ad's two outcomes, as the router reports them.
    void Grant();
    void NoAd();

    bool continued() const { return continued_; }

  private:
    bool continued_ = false;   // this attempt's continue has been granted
    float fullHeight_ = 0.0f;  // the box's height with the Continue, as laid out in data
};

}  // namespace fl
