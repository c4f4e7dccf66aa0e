#include "platform/core/LocalDate.h"

#include <gtest/gtest.h>

namespace fl {
namespace {

TEST(LocalDate, ParsesRealDaysOnlyAndFormatsThemBack) {
    struct Case {
        const char* text;
        bool valid;
    };
    for (const Case c : {Case{"2027-01-04", true}, Case{"2028-02-29", true}, Case{"2000-02-29", true},
                         Case{"1970-01-01", true}, Case{"2027-02-29", false}, Case{"1900-02-29", false},
                         Case{"2027-13-01", false}, Case{"2027-04-31", false}, Case{"2027-00-10", false},
                         Case{"2027-1-04", false}, Case{"2027/01/04", false}, Case{"1969-12-31", false},
                         Case{"2027-01-04x", false}, Case{"", false}, Case{"20a7-01-04", false}}) {
        SCOPED_TRACE(c.text);
        std::optional<CivilDate> d = LocalDate::Parse(c.text);
        EXPECT_EQ(d.has_value(), c.valid);
        if (d) {
            EXPECT_EQ(LocalDate::Format(*d), c.text);
        }
    }
}

TEST(LocalDate, DayNumbersStepByOneAcrossMonthsYearsAndLeapDays) {
    EXPECT_EQ(LocalDate::DayNumber({1970, 1, 1}), 0);
    EXPECT_EQ(LocalDate::DayNumber({2000, 3, 1}) - LocalDate::DayNumber({2000, 2, 28}), 2);
    EXPECT_EQ(LocalDate::DayNumber({2027, 3, 1}) - LocalDate::DayNumber({2027, 2, 28}), 1);
    EXPECT_EQ(LocalDate::DayNumber({2028, 1, 1}) - LocalDate::DayNumber({2027, 12, 31}), 1);
    // Every day of four years, one of them leap, round-trips through its number and its YYYYMMDD.
    for (int64_t n = LocalDate::DayNumber({2027, 1, 1}); n < LocalDate::DayNumber({2031, 1, 1}); ++n) {
        CivilDate d = LocalDate::FromDayNumber(n);
        ASSERT_EQ(LocalDate::DayNumber(d), n);
        ASSERT_EQ(LocalDate::FromNumber(LocalDate::ToNumber(d)), d);
    }
    EXPECT_FALSE(LocalDate::FromNumber(20270230));
    EXPECT_FALSE(LocalDate::FromNumber(-1));
}

TEST(LocalDate, TodayIsTheFixedDayUntilItIsGivenBack) {
    LocalDate::SetToday(CivilDate{2027, 5, 6});
    EXPECT_EQ(LocalDate::Today(), (CivilDate{2027, 5, 6}));
    LocalDate::SetToday(std::nullopt);
    EXPECT_GE(LocalDate::Today().year, 2024);
}

}  // namespace
}  // namespace fl
