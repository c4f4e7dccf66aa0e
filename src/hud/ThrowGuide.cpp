#include "hud/ThrowGuide.h"

#include <algorithm>
#include <cmath>

#include "flow/GameManager.h"
#include "game/PlayEvents.h"
#include "launch/SlingshotNoRigidbody.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

namespace fl {
namespace {

// Eases from 0 to 1 with a flat start and end: 0.25 gives about 0.16 and 0.5 gives 0.5. The clamp
// lets callers pass times before or after their own stretch of the loop.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

}  // namespace

void ThrowGuide::Describe(TypeBuilder<ThrowGuide>& t) {
    t.Field("show", &ThrowGuide::show);
    t.Field("hand", &ThrowGuide::hand);
    t.Field("hint", &ThrowGuide::hint);
    t.Field("pull", &ThrowGuide::pull);
    t.Field("loopSeconds", &ThrowGuide::loopSeconds);
    t.State("done_", &ThrowGuide::done_);
}

void ThrowGuide::Awake() {
    Events::Listen(*this, &ThrowGuide::OnPieceThrown);
}

void ThrowGuide::OnPieceThrown(const PieceThrown&) {
    if (done_) return;
    done_ = true;
    Prefs::SetInt(DoneKey, 1);
    Prefs::Save();
    SetShown(false);
}

void ThrowGuide::Start() {
    slingshot_ = FindObjectOfType<SlingshotNoRigidbody>();
    // A level that does not show the guide counts as done, so Update returns at once and writes
    // nothing to the stored key.
    done_ = !show || Prefs::GetInt(DoneKey, 0) != 0;
    SetShown(false);
}

bool ThrowGuide::handShown() const {
    return hand && hand->gameObject().activeInHierarchy();
}

void ThrowGuide::SetShown(bool shown) {
    if (hand) hand->gameObject().SetActive(shown);
    if (hint) hint->SetActive(shown);
}

void ThrowGuide::Update() {
    if (done_) return;
    SlingshotNoRigidbody* sling = slingshot_.get();
    if (!sling) return;
    const bool playing = !GameManager::IsPaused && !GameManager::IsGameOver && Time::timeScale() > 0.0f;
    // The hand steps aside while a finger is anywhere on the screen, on a button as much as on the board.
    if (!playing || Input::GetRawPointer() || !sling->ball || !hand) {
        SetShown(false);
        phase_ = 0.0f;
        return;
    }
    SetShown(true);
    phase_ = std::fmod(phase_ + Time::unscaledDeltaTime() / loopSeconds, 1.0f);

    // Press (the hand sinks), pull back along the throw's opposite, let go (it fades), rest.
    glm::vec3 rest = sling->ball->position();
    glm::vec3 back = rest - sling->transform().forward() * pull;
    float press = Smooth(phase_ / 0.15f) - Smooth((phase_ - 0.7f) / 0.1f);
    float along = Smooth((phase_ - 0.2f) / 0.45f);
    float alpha = 1.0f - Smooth((phase_ - 0.72f) / 0.12f);
    Camera* camera = Camera::main();
    auto* parent = dynamic_cast<RectTransform*>(hand->parent());
    if (!camera || !parent) return;
    glm::vec2 from(camera->WorldToScreenPoint(rest)), to(camera->WorldToScreenPoint(back));
    glm::vec2 local{0.0f};
    if (!ScreenPointToLocalPointInRectangle(*parent, from + (to - from) * along, local)) return;
    hand->SetAnchoredPosition(local);
    hand->SetLocalScale(glm::vec3(1.0f - 0.18f * press));
    for (Graphic* g : hand->gameObject().GetComponentsInChildren<Graphic>())
        g->SetAlpha(alpha);
}

}  // namespace fl
