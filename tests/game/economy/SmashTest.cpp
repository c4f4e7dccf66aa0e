// Smash mode on the shipped Level 1 with real physics: what counts as smashable, the hammer following the
// pointer, the strike and its effect, and the clicks that are ignored.
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "game/economy/PowerUpWorld.h"
#include "platform/core/Input.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace fl::test::powerups {
namespace {

// Fixture for the smash tests. Effect() searches by name on each call, so it gives null before a
// strike and again once the effect has been removed.
class SmashTest : public PowerUpTest {
  protected:
    PowerUpManager& smash() { return level.power(); }
    GameObject* Effect() { return level.world.Find("SmashBurst(Clone)"); }

    // A click (press, then release) where the camera sees `at`.
    void ClickAt(const glm::vec3& at) {
        // A failed ASSERT leaves only this helper: the release is skipped and the calling test
        // goes on.
        ASSERT_TRUE(level.world.PressWorld(at));
        level.world.Release();
    }
    // Runs long enough for a strike to have finished.
    void AfterStrike() { level.world.Seconds(0.25f); }
};

TEST_F(SmashTest, RefusedAtNoCostWhenOnlyTheQueueOrKinematicPiecesAreThere) {
    level.Open(5);
    // Without a free use the press would have to be paid for, so the unchanged 5 coins show that
    // the board is checked before payment.
    level.rules().currentSmashUses = 0;
    level.Press("Smash");
    EXPECT_FALSE(smash().IsSmashActive());
    EXPECT_EQ(level.Message(), kNothingToSmash);
    EXPECT_EQ(level.coins(), 5);

    Ref<GameObject> held = level.Piece("pieces/stone", {0, 0.4f, 1});
    // The stone is now on the board but kinematic, and so still does not count as something to
    // smash.
    held->GetComponent<Rigidbody>()->SetIsKinematic(true);
    level.Press("Smash");
    EXPECT_FALSE(smash().IsSmashActive());
    EXPECT_EQ(level.coins(), 5);
    EXPECT_FALSE(level.world.Logged("Not Enough Coins for Smash - Calling Rewarded Ad"));
}

TEST_F(SmashTest, AFreeUseOrCoinsStartIt_AStrikeRemovesThePieceAndLeavesTheEffectWhereItStood) {
    level.Open(5);
    Ref<GameObject> stone = level.Piece("pieces/stone", {0, 0.4f, 1});
    Ref<GameObject> hut = level.Piece("pieces/hut", {-2.5f, 0.5f, 3});

    level.Press("Smash");  // the free use
    ASSERT_TRUE(smash().IsSmashActive());
    EXPECT_EQ(level.coins(), 5);
    ASSERT_TRUE(smash().activeHammerVisual);

    // Copied now, because the stone no longer exists when the effect's place is compared with it.
    glm::vec3 stoneAt = stone->transform().position();
    ASSERT_TRUE(level.world.PressWorld(stoneAt + glm::vec3(0, 0.2f, 0)));
    EXPECT_TRUE(smash().IsSmashActive()) << "the mode stays on while the hammer strikes";
    AfterStrike();
    EXPECT_FALSE(stone);
    EXPECT_TRUE(hut);
    EXPECT_FALSE(smash().IsSmashActive());
    EXPECT_FALSE(smash().activeHammerVisual);
    ASSERT_TRUE(Effect());
    EXPECT_LT(glm::distance(Effect()->transform().position(), stoneAt), 0.05f);
    // The pointer has been held down until here, so the strike starts on the press and does not
    // wait for the release.
    level.world.Release();
    level.world.Seconds(2.0f);
    EXPECT_FALSE(Effect()) << "the effect is removed 2 s later";

    // The free use is spent: the next one costs 5 coins.
    level.Press("Smash");
    EXPECT_TRUE(smash().IsSmashActive());
    EXPECT_EQ(level.coins(), 0);
}

TEST_F(SmashTest, ClicksOnTheQueueKinematicPiecesOtherLayersOrNothingAreIgnored) {
    level.Open(0);
    // The one piece that can be smashed. Without it the mode would be refused at the start, and
    // the ignored clicks would prove nothing.
    Ref<GameObject> target = level.Piece("pieces/stone", {1.5f, 0.4f, 0});
    Ref<GameObject> held = level.Piece("pieces/hut", {-1.5f, 0.5f, 0});
    held->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Ref<GameObject> elsewhere = level.Piece("pieces/hut", {-1.5f, 0.5f, 4});
    elsewhere->SetLayer(0);
    level.Press("Smash");
    ASSERT_TRUE(smash().IsSmashActive());

    Ref<Transform> current = level.queue().GetCurrentBallTransform();
    Ref<Transform> next = level.queue().GetNextBallTransform();
    ASSERT_TRUE(current && next);
    for (glm::vec3 at : {current->position(), next->position(), held->transform().position(),
                         elsewhere->transform().position(), glm::vec3(3, 0, 6)}) {
        ClickAt(at);
        // Waits after every click, so a strike begun by mistake would have finished and shown up
        // in the checks below.
        AfterStrike();
    }
    EXPECT_TRUE(current && next && held && elsewhere);
    EXPECT_TRUE(smash().IsSmashActive());
    EXPECT_FALSE(Effect());

    // A valid click at the end shows that the mode was still working and had not merely gone deaf.
    ClickAt(target->transform().position());
    AfterStrike();
    EXPECT_FALSE(target);
    EXPECT_FALSE(smash().IsSmashActive());
}

TEST_F(SmashTest, APressOnAButtonOverAPieceIsTheButtonsAndStrikesNothing) {
    level.Open(5);
    // The power-up buttons lie over the board's near edge, behind the slingshot.
    Ref<GameObject> under = level.Piece("pieces/stone", {0.5f, 0.4f, -10.5f});
    ASSERT_TRUE(under);
    level.Press("Smash");
    ASSERT_TRUE(smash().IsSmashActive());
    // Goes through the pointer at the button's place on the screen, which also lies over the
    // stone. The button takes the press, and smash mode must outlast it.
    level.Press("Swap");
    AfterStrike();
    EXPECT_TRUE(under) << "the hammer struck the piece under the Swap button";
    EXPECT_TRUE(smash().IsSmashActive());
    EXPECT_FALSE(Effect());
}

TEST_F(SmashTest, TheHammerTrailsThePointerAndStandsStillWhilePaused) {
    level.Open(0);
    level.Piece("pieces/stone", {0, 0.4f, 1});
    level.Press("Smash");
    ASSERT_TRUE(smash().activeHammerVisual);
    // This reference is good only while the hammer exists, so nothing in this test may end the
    // mode.
    Transform& hammer = smash().activeHammerVisual->transform();
    EXPECT_LT(glm::distance(hammer.position(), smash().fixedSmashStartPosition), 1.0f);

    level.world.MoveTo({200, 900});
    Camera* cam = Camera::main();
    ASSERT_TRUE(cam);
    // The hammer's target is the pointer's point at a depth of the near plane plus hammerZOffset,
    // then shifted by hammerScreenOffset in world space.
    glm::vec3 goal = cam->ScreenToWorldPoint({200, 900, cam->nearClipPlane + smash().hammerZOffset}) +
                     smash().hammerScreenOffset;
    float before = glm::distance(hammer.position(), goal);
    level.world.Frame();
    float after = glm::distance(hammer.position(), goal);
    // The step is a share of the remaining gap: a gap of 4 becomes 2 after one frame and 1 after
    // two. The 30 frames that follow shrink it to almost nothing.
    EXPECT_NEAR(after, before * 0.5f, 0.01f) << "a 1/60 s frame closes half the gap";
    level.world.Seconds(0.5f);
    EXPECT_LT(glm::distance(hammer.position(), goal), 0.01f);

    Time::SetTimeScale(0.0f);
    glm::vec3 held = hammer.position();
    level.world.MoveTo({600, 300});
    level.world.Seconds(0.5f);
    // Exact equality is right here: with time stopped the hammer must not move at all, though the
    // pointer has.
    EXPECT_EQ(hammer.position(), held);
}

// Where the player sees the blow land: the head's centre, on screen, at the strike's last frame before the
// piece turns to dust, within 20 px of where the piece was seen, at a small phone, a tall one and a wide
// window. The strike is slowed so that its last frame is its end.
TEST(Smash, TheBlowLandsOnTheClickedPieceOnScreenAtEverySize) {
    for (glm::ivec2 screen : {glm::ivec2(360, 640), glm::ivec2(540, 960), glm::ivec2(1280, 720)}) {
        for (glm::vec3 at : {glm::vec3(0, 0.4f, 1), glm::vec3(-2.5f, 0.4f, 4), glm::vec3(2.5f, 0.4f, -2)}) {
            SCOPED_TRACE(std::to_string(screen.x) + "x" + std::to_string(screen.y) + " at x " +
                         std::to_string(at.x) + ", z " + std::to_string(at.z));
            PowerUpLevel level;
            level.world.engine.SetScreenSize(screen.x, screen.y);
            level.Open(0);
            Ref<GameObject> stone = level.Piece("pieces/stone", at);
            ASSERT_TRUE(stone);
            level.Press("Smash");
            PowerUpManager& smash = level.power();
            Camera* cam = Camera::main();
            ASSERT_TRUE(cam && smash.activeHammerVisual);
            glm::vec3 seen = cam->WorldToScreenPoint(stone->transform().position());
            ASSERT_TRUE(level.world.PressWorld(stone->transform().position()));
            level.world.Release();
            Time::SetTimeScale(0.01f);
            Ref<GameObject> hammer = smash.activeHammerVisual;
            glm::vec3 head{0.0f};
            for (int frame = 0; frame < 2000 && hammer && stone; ++frame) {
                Transform* look = hammer->transform().Find("Look");
                ASSERT_TRUE(look);
                head = cam->WorldToScreenPoint(look->TransformPoint(smash.hammerHeadOffset));
                level.world.Frame();
            }
            EXPECT_FALSE(stone) << "struck";
            EXPECT_LT(glm::distance(glm::vec2(head), glm::vec2(seen)), 20.0f);
            Time::SetTimeScale(1.0f);
        }
    }
}

TEST_F(SmashTest, AClickWhilePausedStrikesWhenPlayResumes) {
    level.Open(0);
    Ref<GameObject> stone = level.Piece("pieces/stone", {0, 0.4f, 1});
    level.Press("Smash");
    Time::SetTimeScale(0.0f);
    // Press and release both happen while time stands still. The strike is kept, not dropped, and
    // lands once game time runs again.
    ClickAt(stone->transform().position());
    level.world.Seconds(1.0f);
    EXPECT_TRUE(stone);
    EXPECT_TRUE(smash().IsSmashActive());
    Time::SetTimeScale(1.0f);
    AfterStrike();
    EXPECT_FALSE(stone);
    EXPECT_FALSE(smash().IsSmashActive());
}

TEST_F(SmashTest, OneStrikeRemovesOnePieceAndAVanishedTargetLeavesTheModeOn) {
    level.Open(5);
    Ref<GameObject> first = level.Piece("pieces/stone", {1.5f, 0.4f, 0});
    Ref<GameObject> second = level.Piece("pieces/hut", {-1.5f, 0.5f, 0});
    level.Press("Smash");

    // A second click during the strike is not a second strike.
    ASSERT_TRUE(level.world.PressWorld(first->transform().position()));
    level.world.Release();
    // Comes before the first strike has finished, so it must neither redirect that strike nor
    // queue another.
    ClickAt(second->transform().position());
    AfterStrike();
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);

    // The struck piece disappears by itself mid-strike: nothing was smashed, so the mode stays on.
    Ref<GameObject> third = level.Piece("pieces/stone", {1.5f, 0.4f, 3});
    // The first strike used up the free use, so this start takes the 5 coins.
    level.Press("Smash");
    ASSERT_TRUE(smash().IsSmashActive());
    ASSERT_TRUE(level.world.PressWorld(third->transform().position()));
    // Removed after the press but before the hammer lands. The hut is still on the board, so the
    // mode has a reason to stay on; with nothing left to smash it would end by itself.
    Destroy(third.get());
    AfterStrike();
    EXPECT_TRUE(smash().IsSmashActive());
    EXPECT_TRUE(second);
}

TEST_F(SmashTest, TheModeEndsByItselfWhenTheBoardIsEmpty) {
    level.Open(0);
    Ref<GameObject> stone = level.Piece("pieces/stone", {0, 0.4f, 1});
    level.Press("Smash");
    ASSERT_TRUE(smash().IsSmashActive());
    Destroy(stone.get());
    level.world.Frames(2);
    EXPECT_FALSE(smash().IsSmashActive());
    EXPECT_FALSE(smash().activeHammerVisual);
    // The same message as for a press on an empty board, here shown without any click.
    EXPECT_EQ(level.Message(), kNothingToSmash);
}

}  // namespace
}  // namespace fl::test::powerups
