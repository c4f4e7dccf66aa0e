/*
 * Checks the start-up trace by writing it into a string stream: marks are collected in order,
 * printed together when the first frame is shown, and ignored from then on. A trace made without
 * the argument stays silent.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "platform/app/StartupTrace.h"

namespace fl {
namespace {

TEST(StartupTrace, PrintsEachStepOnceInOrderEndingWithTheFirstFrame) {
    StartupTrace trace(true);
    trace.Mark("window");
    trace.Mark("renderer");
    std::ostringstream out;
    trace.FirstFrameShown(out);
    // Comes after the report, so the second report must print neither this step nor the earlier
    // ones again.
    trace.Mark("after the first frame");
    trace.FirstFrameShown(out);
    const std::string text = out.str();
    // The leading space and the line break tie each match to the end of a line, whatever is
    // printed before the name.
    size_t window = text.find(" window\n"), renderer = text.find(" renderer\n");
    size_t shown = text.find(" first frame shown\n");
    ASSERT_NE(window, std::string::npos) << text;
    EXPECT_LT(window, renderer);
    EXPECT_LT(renderer, shown);
    EXPECT_EQ(text.find("after the first frame"), std::string::npos);
    // The last line is what the start-up benchmark reads: a steady-clock reading in nanoseconds.
    const std::string marker = "start-up: first frame at steady clock ";
    size_t at = text.find(marker);
    ASSERT_NE(at, std::string::npos);
    // stoll stops at the first character that is not a digit and throws if there is none.
    EXPECT_GT(std::stoll(text.substr(at + marker.size())), 0);
    EXPECT_EQ(text.find(marker, at + 1), std::string::npos);

    StartupTrace off;
    off.Mark("anything");
    std::ostringstream quiet;
    off.FirstFrameShown(quiet);
    EXPECT_TRUE(quiet.str().empty());
}

}  // namespace
}  // namespace fl
