#include "levels/PlayModes.h"

#include "levels/DailyLevel.h"
#include "levels/DailyStreak.h"
#include "platform/core/Engine.h"
#include "platform/core/LocalDate.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Text.h"
#include "platform/ui/Label.h"

namespace fl {

void PlayModes::Describe(TypeBuilder<PlayModes>& t) {
    // Operations the menu's buttons bind to in scene data.
    t.Method("PlayEndless", &PlayModes::PlayEndless);
    t.Method("PlayDaily", &PlayModes::PlayDaily);
    t.Field("dailyLabel", &PlayModes::dailyLabel);
}

void PlayModes::Start() {
    if (dailyLabel) dailyLabel->SetText(DailyText());
}

void PlayModes::PlayEndless() {
    SceneManager::LoadSceneOrLog(EndlessScene);
}

void PlayModes::PlayDaily() {
    DailyLevel::OpenToday(engine());
}

std::string PlayModes::DailyText() {
    CivilDate today = LocalDate::Today();
    std::string text = "Daily - " + LocalDate::Format(today);
    int streak = DailyStreak::Current(today);
    if (streak > 0) text += "\nStreak: " + ToText(streak) + (streak == 1 ? " day" : " days");
    return text;
}

}  // namespace fl
