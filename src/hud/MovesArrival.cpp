#include "hud/MovesArrival.h"

#include "game/PlayEvents.h"
#include "hud/ArrivalFlight.h"
#include "platform/core/GameObject.h"
#include "platform/core/Text.h"
#include "platform/core/Time.h"
#include "platform/ui/Label.h"

namespace fl {

void MovesArrival::Describe(TypeBuilder<MovesArrival>& t) {
    t.Field("extraText", &MovesArrival::extraText);
    t.Field("extraFrom", &MovesArrival::extraFrom);
    t.Field("extraDuration", &MovesArrival::extraDuration);
}

void MovesArrival::Awake() {
    if (extraText) extraText->gameObject().SetActive(false);
    Events::Listen(*this, &MovesArrival::OnMoveRestored);
}

void MovesArrival::OnDestroy() {
    flight_.Kill();
}

void MovesArrival::OnMoveRestored(const MoveRestored&) {
    if (!extraText) return;
    // A Continue gives its moves back one at a time, all in one frame: they fly as one.
    if (Time::frameCount() != arrivingFrame_) arriving_ = 0;
    arrivingFrame_ = Time::frameCount();
    ++arriving_;
    flight_.Kill();
    flight_ = FlyArrival(*extraText, "+" + ToText(arriving_) + (arriving_ == 1 ? " move" : " moves"),
                         extraFrom, extraDuration);
}

}  // namespace fl
