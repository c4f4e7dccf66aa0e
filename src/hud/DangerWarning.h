#pragma once
// DangerWarning: the game-over countdown made visible. While a countdown runs, a red frame glows on the edges
// of the screen and the countdown label beats, both pulsing together; when it stops they are gone.
// The game manager says whether its countdown runs.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Graphic;
class Label;

class DangerWarning : public Component {
  public:
    static void Describe(TypeBuilder<DangerWarning>& t);

    Ref<Graphic> frame;        // the glow on the screen's edges; shown only while the warning is
    Ref<Label> countdownText;  // the game manager's countdown label; beats while the warning shows
    float pulsesPerSecond = 1.5f;
    float minAlpha = 0.35f;
    float maxAlpha = 0.95f;
    float textBeat = 0.14f;  // how much larger the label grows at the top of a pulse

    void Start() override;
    void Update() override;

    bool isShowing() const { return showing_; }

  private:
    void Show(bool on);

    bool showing_ = false;
    float phase_ = 0.0f;  // seconds of real time since the warning came up
};

}  // namespace fl
