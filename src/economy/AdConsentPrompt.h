#pragma once
// AdConsentPrompt: asks before a power-up's rewarded ad ("Watch an ad for Smash?"), with the game paused
// while it is up. Watch puts the pause back as it found it and then makes the request; No thanks only puts
// the pause back. One question at a time: a second ask while one is up is ignored.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Button;
class Label;

class AdConsentPrompt : public Component {
  public:
    static void Describe(TypeBuilder<AdConsentPrompt>& t);

    Ref<GameObject> panel;  // shown while the question is up
    Ref<Label> questionText;
    Ref<Button> watchButton;
    Ref<Button> noThanksButton;

    void Awake() override;

    // Shows "Watch an ad for <powerUp>?" and pauses; `watch` runs after the player says yes.
    void Ask(const std::string& powerUp, std::function<void()> watch);
    void Watch();
    void NoThanks();

  private:
    void Close();

    bool open_ = false;
    std::function<void()> watch_;
    bool wasPaused_ = false;
    float timeScale_ = 1.0f;
};

}  // namespace fl
