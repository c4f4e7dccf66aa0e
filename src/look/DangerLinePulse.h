#pragma once
// DangerLinePulse: makes the danger line throb while the game-over countdown runs, so the warning is seen and
// not only read. It asks the game manager each frame whether its countdown runs (no search). While the
// countdown runs, an endless tween swings a level from rest to alert and back (a smooth throb, pulsePeriod
// seconds each); the line's own material colour, its width and the strip's tint follow the level. When the
// countdown stops, the level eases back to rest, so nothing is left lit.
//
// The line and the tint get private copies of their materials on first use, so other users of the shared
// materials never throb.
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Tween.h"

namespace fl {

class LineRenderer;
class MeshRenderer;

class DangerLinePulse : public Component {
  public:
    static void Describe(TypeBuilder<DangerLinePulse>& t);

    Ref<LineRenderer> line;
    Ref<MeshRenderer> tint;                         // optional: the strip's translucent floor
    glm::vec4 alertColor{1.0f, 0.85f, 0.3f, 1.0f};  // the line's material colour at the top of a throb
    float alertWidthScale = 1.8f;  // the line's width at the top of a throb, times its rest width
    float alertTintAlpha = 0.42f;  // the tint's alpha at the top of a throb
    float pulsePeriod = 0.5f;      // seconds from rest to alert and back
    float settleDuration = 0.3f;   // seconds back to rest when the countdown stops

    // 0 at rest, 1 at the top of a throb.
    float level() const { return level_; }
    bool isPulsing() const { return pulsing_; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Apply(float level);
    void StartPulse();
    void Settle();

    bool started_ = false;
    bool pulsing_ = false;
    float level_ = 0.0f;
    glm::vec4 restColor_{1.0f};
    float restStartWidth_ = 0.0f, restEndWidth_ = 0.0f;
    float restTintAlpha_ = 0.0f;
    Tween tween_;
};

}  // namespace fl
