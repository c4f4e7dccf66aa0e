#include "hud/TimeLeftBar.h"

#include <algorithm>
#include <cmath>

#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "hud/ArrivalFlight.h"
#include "platform/core/GameObject.h"
#include "platform/core/Text.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

namespace fl {

void TimeLeftBar::Describe(TypeBuilder<TimeLeftBar>& t) {
    t.Field("clock", &TimeLeftBar::clock);
    t.Field("bar", &TimeLeftBar::bar);
    t.Field("fill", &TimeLeftBar::fill);
    t.Field("warnSeconds", &TimeLeftBar::warnSeconds);
    t.Field("fillColor", &TimeLeftBar::fillColor);
    t.Field("warnColor", &TimeLeftBar::warnColor);
    t.Field("tickPitch", &TimeLeftBar::tickPitch);
    t.Field("extraText", &TimeLeftBar::extraText);
    t.Field("extraFrom", &TimeLeftBar::extraFrom);
    t.Field("extraDuration", &TimeLeftBar::extraDuration);
}

void TimeLeftBar::Start() {
    if (extraText) extraText->gameObject().SetActive(false);
    if (GameManager::Instance) limit_ = GameManager::Instance->maxGameTime;
    Update();
}

void TimeLeftBar::OnDestroy() {
    extraFlight_.Kill();
}

int TimeLeftBar::SecondsLeft() const {
    const GameManager* game = GameManager::Instance.get();
    if (!game || game->maxGameTime <= 0.0f) return -1;
    return std::max(0, static_cast<int>(std::ceil(game->maxGameTime - game->elapsedTime)));
}

void TimeLeftBar::Update() {
    const GameManager* game = GameManager::Instance.get();
    const bool limited = game && game->maxGameTime > 0.0f;
    const bool shown = limited && clock && clock->activeInHierarchy();
    if (bar && bar->activeSelf() != shown) bar->SetActive(shown);
    if (!limited) return;

    // The limit is set once the level starts; only a later rise is extra time.
    if (game->maxGameTime > limit_ && limit_ > 0.0f) ShowExtra(game->maxGameTime - limit_);
    limit_ = game->maxGameTime;

    const float left = std::max(0.0f, game->maxGameTime - game->elapsedTime);
    const bool warn = left <= warnSeconds;
    if (fill) {
        fill->SetFillAmount(std::clamp(left / game->maxGameTime, 0.0f, 1.0f));
        fill->SetColor(warn ? warnColor : fillColor);
    }
    const int seconds = SecondsLeft();
    if (shown && warn && seconds != lastTick_ && seconds > 0 && lastTick_ >= 0 && SoundManager::Instance)
        SoundManager::Instance->PlaySound("Click", tickPitch);
    lastTick_ = seconds;
}

void TimeLeftBar::ShowExtra(float seconds) {
    if (!extraText) return;
    extraFlight_.Kill();
    extraFlight_ = FlyArrival(*extraText, "+" + ToText(static_cast<int>(std::lround(seconds))) + " s",
                              extraFrom, extraDuration);
}

}  // namespace fl
