#include "economy/AdConsentPrompt.h"

#include <utility>

#include "flow/GameManager.h"
#include "platform/core/Time.h"
#include "platform/ui/BindClick.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace fl {

void AdConsentPrompt::Describe(TypeBuilder<AdConsentPrompt>& t) {
    t.Method("Watch", &AdConsentPrompt::Watch);
    t.Method("NoThanks", &AdConsentPrompt::NoThanks);
    t.Field("panel", &AdConsentPrompt::panel);
    t.Field("questionText", &AdConsentPrompt::questionText);
    t.Field("watchButton", &AdConsentPrompt::watchButton);
    t.Field("noThanksButton", &AdConsentPrompt::noThanksButton);
    t.State("open_", &AdConsentPrompt::open_);
}

void AdConsentPrompt::Awake() {
    BindClick(watchButton, *this, &AdConsentPrompt::Watch);
    BindClick(noThanksButton, *this, &AdConsentPrompt::NoThanks);
    if (panel) panel->SetActive(false);
}

void AdConsentPrompt::Ask(const std::string& powerUp, std::function<void()> watch) {
    if (open_) return;
    open_ = true;
    watch_ = std::move(watch);
    // Both values are read before the setters below; otherwise Close would restore a time scale of
    // 0 instead of, say, 1.
    wasPaused_ = GameManager::IsPaused;
    timeScale_ = Time::timeScale();
    GameManager::SetPauseState(true);
    Time::SetTimeScale(0.0f);
    if (questionText) questionText->SetText("Watch an ad for " + powerUp + "?");
    if (panel) panel->SetActive(true);
}

void AdConsentPrompt::Close() {
    open_ = false;
    if (panel) panel->SetActive(false);
    GameManager::SetPauseState(wasPaused_);
    Time::SetTimeScale(timeScale_);
}

void AdConsentPrompt::Watch() {
    if (!open_) return;
    // Moved out before Close, so the callback runs unpaused and may itself call Ask.
    std::function<void()> watch = std::move(watch_);
    watch_ = nullptr;
    Close();
    if (watch) watch();
}

void AdConsentPrompt::NoThanks() {
    if (!open_) return;
    watch_ = nullptr;
    Close();
}

}  // namespace fl
