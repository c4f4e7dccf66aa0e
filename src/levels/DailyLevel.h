#pragma once
// The daily level. Each day's level is a level scene file of its own, data/daily/YYYY-MM-DD.json, made and
// checked by the build's generator; the scene list's "Daily" entry is pointed at the day's file before it
// loads. The entry's own file holds only a DailyLauncher, so that opening the scene by number (a run's
// --scene, a test) also plays the day's level. A day without a file plays a shipped one chosen by its day
// number, with a warning.
//
// DailyLevel, in every day's file, records a win in the daily streak (DailyStreak.h) for the day it is
// played on; the coins are the level rules' reward, paid as on any level.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/LocalDate.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Engine;

class DailyLevel : public Component {
  public:
    static void Describe(TypeBuilder<DailyLevel>& t);

    std::string date;  // the day this level was made for, "YYYY-MM-DD" (what the build played it as)

    // The data file of `day`'s level, "daily/YYYY-MM-DD.json".
    static std::string FileOf(const CivilDate& day);
    // Points the "Daily" scene at today's level and loads it (at the end of the frame). False, with the
    // reason logged, when there is no such scene or no daily level at all.
    static bool OpenToday(Engine& engine);

    void LateUpdate() override;

  private:
    bool recorded_ = false;
};

class DailyLauncher : public Component {
  public:
    static void Describe(TypeBuilder<DailyLauncher>&) {}
    void Start() override;
};

}  // namespace fl
