#pragma once
// ObjectiveBuildingAnimator: the pulse of an objective piece, and its fade-out and removal. Only the newest
// animated piece stays: creating another makes the previous one fade out after visibilityDuration.
#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/tween/Sequence.h"

namespace fl {

class ObjectiveBuildingAnimator : public Component {
  public:
    static void Describe(TypeBuilder<ObjectiveBuildingAnimator>& t);

    // The most recently created animator; cleared when that one removes its piece.
    static Ref<ObjectiveBuildingAnimator> ActiveInstance;

    float scaleDuration = 1.0f;  // each half of the pulse
    float scaleFactor = 1.1f;    // top of the pulse, times originalScale
    float visibilityDuration = 3.0f;

    glm::vec3 originalScale{1.0f};
    bool isAwaitingDestruction = false;
    Sequence animationSequence;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void StartLoopingAnimation();
    void StartImmediateDestruction();
    void StartDelayedDestruction();
    Routine DestructionRoutine(float delay);
};

}  // namespace fl
