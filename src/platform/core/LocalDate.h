#pragma once
// LocalDate: calendar days. Today() is the device's local date, unless a run fixed it (--date, the page's
// ?date=) so that tests and the daily level's build see one day whatever the clock says. Day numbers count
// days from 1970-01-01 in the proleptic Gregorian calendar, so two dates a day apart differ by exactly 1.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fl {

struct CivilDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to the month's length
    bool operator==(const CivilDate&) const = default;
};

namespace LocalDate {

// "YYYY-MM-DD" with a real day of a year from 1970 to 9999; nullopt for anything else.
std::optional<CivilDate> Parse(std::string_view text);
std::string Format(const CivilDate& date);  // "YYYY-MM-DD"
// The date as the number YYYYMMDD (how stored settings keep it), and back (nullopt: no such date).
int ToNumber(const CivilDate& date);
std::optional<CivilDate> FromNumber(int number);
int64_t DayNumber(const CivilDate& date);
CivilDate FromDayNumber(int64_t days);

CivilDate Today();
// Fixes Today() for the rest of the run; nullopt goes back to the device's clock.
void SetToday(std::optional<CivilDate> date);

}  // namespace LocalDate
}  // namespace fl
