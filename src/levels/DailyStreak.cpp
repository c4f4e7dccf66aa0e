#include "levels/DailyStreak.h"

#include <algorithm>

#include "game/StoredKeys.h"
#include "platform/store/Prefs.h"

namespace fl::DailyStreak {
namespace {

// Days from the last win to `day`, or nullopt when none is stored (or the stored value is no date).
std::optional<int64_t> DaysSinceLastWin(const CivilDate& day) {
    if (!Prefs::HasKey(StoredKeys::DailyLastWon)) return std::nullopt;
    std::optional<CivilDate> last = LocalDate::FromNumber(Prefs::GetInt(StoredKeys::DailyLastWon, 0));
    if (!last) return std::nullopt;
    return LocalDate::DayNumber(day) - LocalDate::DayNumber(*last);
}

}  // namespace

int Current(const CivilDate& today) {
    std::optional<int64_t> since = DaysSinceLastWin(today);
    if (!since || *since < 0 || *since > 1) return 0;
    return std::max(1, Prefs::GetInt(StoredKeys::DailyStreak, 1));
}

int RecordWin(const CivilDate& day) {
    std::optional<int64_t> since = DaysSinceLastWin(day);
    int stored = std::max(1, Prefs::GetInt(StoredKeys::DailyStreak, 1));
    // A level of a day before the last one won (an old day played late) leaves the run as it is.
    if (since && *since <= 0) return stored;
    int streak = since && *since == 1 ? stored + 1 : 1;
    Prefs::SetInt(StoredKeys::DailyLastWon, LocalDate::ToNumber(day));
    Prefs::SetInt(StoredKeys::DailyStreak, streak);
    Prefs::Save();
    return streak;
}

}  // namespace fl::DailyStreak
