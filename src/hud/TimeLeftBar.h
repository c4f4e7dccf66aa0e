#pragma once
// TimeLeftBar: beside the clock, which counts up, a bar that empties over the level's time limit, so the
// time left reads at a glance. In the last `warnSeconds` it turns red and a soft tick sounds at each whole
// second. It is shown exactly while the clock is (the clock hides while the game-over countdown runs) and
// only on a level with a limit. Extra time given later (a Continue) is shown arriving: "+60 s" flies into
// the clock. It only reads GameManager's time and limit.
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Sequence.h"

namespace fl {

class GameObject;
class Image;
class Label;

class TimeLeftBar : public Component {
  public:
    static void Describe(TypeBuilder<TimeLeftBar>& t);

    Ref<GameObject> clock;  // the "Time: N" label the bar goes with
    Ref<GameObject> bar;    // the track and its fill, shown and hidden together
    Ref<Image> fill;        // a horizontally filled image: the share of the limit left
    float warnSeconds = 10.0f;
    glm::vec4 fillColor{0.35f, 0.8f, 0.45f, 1.0f};
    glm::vec4 warnColor{0.95f, 0.2f, 0.15f, 1.0f};
    float tickPitch = 1.6f;  // the click sound, higher and so lighter
    Ref<Label> extraText;    // "+N s", flown from `extraFrom` to the clock
    glm::vec2 extraFrom{0.0f, -360.0f};
    float extraDuration = 0.9f;  // seconds of real time: a Continue leaves the game paused

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Whole seconds left, as the ticks count them (-1 without a limit).
    int SecondsLeft() const;

  private:
    void ShowExtra(float seconds);

    float limit_ = 0.0f;  // the limit at the last look
    int lastTick_ = -1;
    Sequence extraFlight_;
};

}  // namespace fl
