/*
 * Checks how a seen value is compared with an expected one that may start with !, < or >, and how
 * that expectation is put into words for failure messages.
 */
#include <gtest/gtest.h>

#include "platform/app/ValueMatch.h"

namespace fl {
namespace {

TEST(ValueMatch, OperatorsAndNumbers) {
    struct Case {
        const char* seen;
        const char* expected;
        bool matched;
    };
    // Without an operator, equal text or equal numbers match, so 3 matches 3.0. The bounds are
    // strict, and text that is no number, such as x, fails them.
    const Case cases[] = {
        {"3", "3", true},   {"3", "3.0", true}, {"abc", "abc", true},     {"abc", "abd", false},
        {"3", "!3", false}, {"3", "!4", true},  {"none", "!none", false}, {"2.5", "<3", true},
        {"3", "<3", false}, {"3", ">2", true},  {"x", ">2", false},       {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchValue(c.seen, c.expected).matched, c.matched) << c.seen << " vs " << c.expected;
    EXPECT_EQ(MatchValue("1", "<0").expectation, "less than 0");
    EXPECT_EQ(MatchValue("1", "!0").expectation, "not 0");
}

}  // namespace
}  // namespace fl
