#pragma once
// DangerWarning: the game-over countdown made visible. While the danger zone's countdown runs (or the
// countdown label is up for any other reason, such as a piece stuck too high) a red frame glows on the edges
// of the screen and the countdown label beats, both pulsing together; when the countdown stops they are gone.
// The danger zone is found once, at Start, and kept.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class GameBoundary;
class Graphic;
class Label;

class DangerWarning : public Component {
  public:
    static void Describe(TypeBuilder<DangerWarning>& t);

    Ref<Graphic> frame;        // the glow on the screen's edges; shown only while the warning is
    Ref<Label> countdownText;  // beats while the warning shows
    float pulsesPerSecond = 1.5f;
    float minAlpha = 0.35f;
    float maxAlpha = 0.95f;
    float textBeat = 0.14f;  // how much larger the label grows at the top of a pulse

    void Start() override;
    void Update() override;

    bool isShowing() const { return showing_; }

  private:
    void Show(bool on);

    Ref<GameBoundary> boundary_;
    bool showing_ = false;
    float phase_ = 0.0f;  // seconds of real time since the warning came up
};

}  // namespace fl
