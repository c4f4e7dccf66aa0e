/*
 * Checks how ScriptedInput turns queued steps into per-frame pointer state. Each Poll takes one
 * step from the queue; down, up and back last for that frame alone, while held and the position
 * carry over.
 */
#include <gtest/gtest.h>

#include "platform/input/ScriptedInput.h"

namespace fl {
namespace {

TEST(ScriptedInput, EdgesLastOneFrameAndTheButtonStaysHeld) {
    ScriptedInput in;
    in.Push({.move = true, .to = {10, 20}, .press = true});
    in.Push({.move = true, .to = {30, 40}});
    in.Push({.release = true});
    InputState s;

    in.Poll(s);
    EXPECT_TRUE(s.pointerDown && s.pointerHeld && !s.pointerUp);
    EXPECT_EQ(s.pointerPosition, glm::vec2(10, 20));
    in.Poll(s);
    EXPECT_TRUE(!s.pointerDown && s.pointerHeld && !s.pointerUp);
    EXPECT_EQ(s.pointerPosition, glm::vec2(30, 40));
    // The release step gives no position, so the pointer stays at (30, 40) from the step before.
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
    in.Push({.release = true});  // release while free
    in.Poll(s);
    EXPECT_FALSE(s.pointerUp);
    in.Push({.press = true});
    in.Push({.press = true});  // press while held
    in.Poll(s);
    in.Poll(s);
    // The second Poll has overwritten the first one's state, so this looks at the repeated press:
    // still held, but no new down edge.
    EXPECT_FALSE(s.pointerDown);
    EXPECT_TRUE(s.pointerHeld);
}

TEST(ScriptedInput, BackKeyIsOneFrame) {
    ScriptedInput in;
    InputState s;
    in.Push({.back = true});
    in.Poll(s);
    EXPECT_TRUE(s.backDown);
    in.Poll(s);
    EXPECT_FALSE(s.backDown);
}

}  // namespace
}  // namespace fl
