#include "ads/Age.h"

#include <climits>
#include <cmath>

#include "ads/MultipleAdsManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Text.h"
#include "platform/store/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace fl {

void Age::Describe(TypeBuilder<Age>& t) {
    // Operations scene data may bind to buttons.
    t.Method("Confirm", &Age::Confirm);
    t.Method("SetText", &Age::SetText);
    t.Field("age", &Age::age);
    t.Field("ageText", &Age::ageText);
    t.Field("confirmButton", &Age::confirmButton);
}

void Age::StartAds() {
    if (MultipleAdsManager::Instance)
        MultipleAdsManager::Instance->AdsInitialization();
    else
        Log::Warning("Age: no ad router is registered; ads are not started.");
}

void Age::Awake() {
    if (Prefs::HasKey(AgeKey)) {
        StartAds();
        // Hidden at once as well: the removal waits for the end of the frame, and the panel is never shown.
        gameObject().SetActive(false);
        Destroy(&gameObject());
        return;
    }
    gameObject().SetActive(true);
    Log::Info("Age not yet confirmed. Showing Age Panel.");
}

void Age::Start() {
    if (!gameObject().activeInHierarchy() || gameObject().destroyQueued()) return;
    if (age) {
        Ref<Age> self(this);
        age->onValueChanged().AddListener([self](float) {
            if (!self) return;
            self->SetText();
            self->UpdateConfirm();
        });
    }
    SetText();
    UpdateConfirm();
}

void Age::UpdateConfirm() {
    if (confirmButton && age) confirmButton->SetInteractable(age->value() > 0.0f);
}

void Age::SetText() {
    if (!age || !ageText) return;
    ageText->SetText(ToText(age->value()));
}

void Age::Confirm() {
    if (!age) {
        Log::Warning("Age: the age slider is missing; nothing to confirm.");
        return;
    }
    float value = age->value();
    if (!(value > 0.0f)) return;
    // Truncation toward zero; a slider range beyond what an int holds is capped rather than overflowing.
    int years = value >= static_cast<float>(INT_MAX) ? INT_MAX : static_cast<int>(std::trunc(value));
    Prefs::SetInt(AgeKey, years);
    Prefs::Save();
    StartAds();
    gameObject().SetActive(false);
    Destroy(&gameObject());
}

}  // namespace fl
