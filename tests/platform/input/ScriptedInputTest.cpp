#include <gtest/gtest.h>

#include "platform/input/ScriptedInput.h"

namespace fl {
namespace {

TEST(ScriptedInput, EdgesLastOneFrameAndTheButtonStaysHeld) {
    ScriptedInput in;
    in.Push({glm::vec2(10, 20), true, false, false});
    in.Push({glm::vec2(30, 40), false, false, false});
    in.Push({std::nullopt, false, true, false});
    InputState s;

    in.Poll(s);
    EXPECT_TRUE(s.pointerDown && s.pointerHeld && !s.pointerUp);
    EXPECT_EQ(s.pointerPosition, glm::vec2(10, 20));
    in.Poll(s);
    EXPECT_TRUE(!s.pointerDown && s.pointerHeld && !s.pointerUp);
    EXPECT_EQ(s.pointerPosition, glm::vec2(30, 40));
    in.Poll(s);
    EXPECT_TRUE(!s.pointerDown && !s.pointerHeld && s.pointerUp);
    EXPECT_EQ(s.pointerPosition, glm::vec2(30, 40));
    in.Poll(s);  // nothing queued: a still, free pointer
    EXPECT_TRUE(!s.pointerDown && !s.pointerHeld && !s.pointerUp);
    EXPECT_EQ(in.pending(), 0u);
}

TEST(ScriptedInput, RepeatedPressOrReleaseGivesNoSecondEdge) {
    ScriptedInput in;
    InputState s;
    in.Push({std::nullopt, false, true, false});  // release while free
    in.Poll(s);
    EXPECT_FALSE(s.pointerUp);
    in.Push({std::nullopt, true, false, false});
    in.Push({std::nullopt, true, false, false});  // press while held
    in.Poll(s);
    in.Poll(s);
    EXPECT_FALSE(s.pointerDown);
    EXPECT_TRUE(s.pointerHeld);
}

TEST(ScriptedInput, BackKeyIsOneFrame) {
    ScriptedInput in;
    InputState s;
    in.Push({std::nullopt, false, false, true});
    in.Poll(s);
    EXPECT_TRUE(s.backDown);
    in.Poll(s);
    EXPECT_FALSE(s.backDown);
}

}  // namespace
}  // namespace fl
