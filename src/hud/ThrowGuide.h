#pragma once
// ThrowGuide: the first-throw hand. On a level that shows it (Level 1), until the first throw ever (stored
// "GUIDE_DONE"), a hand over the piece in the slingshot presses, pulls back and lets go, again and again
// while play runs and the pointer is up. It is no pointer target, so the player's press reaches the piece;
// the first throw stores the key and the hand is gone for good.
#include <glm/vec2.hpp>

#include "game/StoredKeys.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

struct PieceThrown;
class RectTransform;
class SlingshotNoRigidbody;

class ThrowGuide : public Component {
  public:
    static void Describe(TypeBuilder<ThrowGuide>& t);

    static constexpr const char* DoneKey = StoredKeys::ThrowGuideDone;

    bool show = false;  // the level that teaches the throw turns it on
    Ref<RectTransform> hand;
    Ref<GameObject> hint;  // a line of text beside the hand
    float pull = 1.4f;     // world units the hand pulls back
    float loopSeconds = 2.6f;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnPieceThrown(const PieceThrown&);

    bool handShown() const;

  private:
    void SetShown(bool shown);

    Ref<SlingshotNoRigidbody> slingshot_;
    bool done_ = false;
    float phase_ = 0.0f;
};

}  // namespace fl
