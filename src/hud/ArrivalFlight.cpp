#include "hud/ArrivalFlight.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTweens.h"

namespace fl {

Sequence FlyArrival(Label& label, const std::string& text, glm::vec2 from, float duration) {
    auto* rect = dynamic_cast<RectTransform*>(&label.transform());
    if (!rect) return {};
    label.SetText(text);
    label.SetAlpha(1.0f);
    label.gameObject().SetActive(true);
    rect->SetAnchoredPosition(from);
    Ref<GameObject> shown(&label.gameObject());
    return Sequence::Create()
        .Append(AnchorMoveTo(*rect, {0.0f, 0.0f}, duration).SetEase(Ease::InOutQuad))
        .Append(FadeTo(label, 0.0f, 0.2f))
        .OnComplete([shown] {
            if (shown) shown->SetActive(false);
        })
        .SetUpdate(true);
}

}  // namespace fl
