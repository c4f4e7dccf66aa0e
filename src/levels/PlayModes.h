#pragma once
// PlayModes: the menu's ways to play beside the ten levels. Endless opens the endless board; Daily opens the
// day's level and its button shows the day's date and the run of days won. Neither touches the saved level.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Label;

class PlayModes : public Component {
  public:
    static void Describe(TypeBuilder<PlayModes>& t);

    static constexpr const char* EndlessScene = "Endless";
    static constexpr const char* DailyScene = "Daily";

    Ref<Label> dailyLabel;  // "Daily - 2027-01-04", and the streak under it while it lasts

    void PlayEndless();
    void PlayDaily();
    // The daily button's text for today.
    static std::string DailyText();

    void Start() override;
};

}  // namespace fl
