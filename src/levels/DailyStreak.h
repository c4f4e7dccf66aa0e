#pragma once
// DailyStreak: the run of consecutive days on which the daily level was won, in stored settings
// (DAILY_LAST_WON, the last day won as YYYYMMDD; DAILY_STREAK, the run up to it), flushed at once as the
// coins are. A win on the day after the last one won makes the run one longer, a second win on one day
// changes nothing, and a win after a gap starts again at 1.
#include "platform/core/LocalDate.h"

namespace fl::DailyStreak {

// The run as it stands on `today`: the stored one while its last day is today or yesterday, else 0.
int Current(const CivilDate& today);
// Records a win of the level of `day`; returns the run after it.
int RecordWin(const CivilDate& day);

}  // namespace fl::DailyStreak
