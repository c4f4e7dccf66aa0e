// The trajectory preview on Level 1 as shipped, with real physics: it is shown exactly while a drag is held,
// its ring lies where the real throw first touches down, and a throw onto the danger strip or off the board
// is marked before the release.
#include <gtest/gtest.h>

#include <optional>

#include <glm/geometric.hpp>

#include "game/support/GameWorld.h"
#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "launch/TrajectoryPreview.h"
#include "platform/physics/Collision.h"
#include "platform/render/LineRenderer.h"

namespace fl::test {
namespace {

constexpr int kLevel1 = 2;
constexpr glm::vec3 kRestPoint{0.0f, 4.0f, -8.0f};  // the slingshot's rest point in the shipped rig

// Hung on the thrown piece: where it first touched anything.
class TouchDownProbe : public Component {
  public:
    std::optional<glm::vec3> point;
    void OnCollisionEnter(const Collision& c) override {
        if (!point && !c.contacts.empty()) point = c.contacts.front().point;
    }
};

class TrajectoryPreviewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(world.LoadScene(kLevel1));
        ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
        sling = world.FindComponent<SlingshotNoRigidbody>();
        ASSERT_TRUE(sling);
        ASSERT_TRUE(sling->trajectory);
        preview = sling->trajectory.get();
    }
    // Presses on the waiting piece and holds it at `pointer` (a point of the drag plane).
    GameObject* Hold(const glm::vec3& pointer) {
        BallSpawner* spawner = world.FindComponent<BallSpawner>();
        if (!spawner || !spawner->currentBallInstance) return nullptr;
        GameObject* piece = spawner->currentBallInstance.get();
        EXPECT_TRUE(world.PressWorld(piece->transform().position()));
        EXPECT_TRUE(world.MoveToWorld(pointer));
        return piece;
    }

    GameWorld world;
    SlingshotNoRigidbody* sling = nullptr;
    TrajectoryPreview* preview = nullptr;
};

TEST_F(TrajectoryPreviewTest, IsShownExactlyWhileADragIsHeld) {
    EXPECT_FALSE(preview->gameObject().activeInHierarchy());
    GameObject* piece = Hold(kRestPoint + glm::vec3(0, 0, -1.2f));
    ASSERT_TRUE(piece);
    EXPECT_TRUE(sling->isDragging);
    EXPECT_TRUE(preview->gameObject().activeInHierarchy());
    EXPECT_TRUE(preview->hasLanding());
    ASSERT_TRUE(preview->arc);
    EXPECT_GT(preview->arc->positionCount(), 10);

    world.Back();  // a pause cancels the drag
    world.Frame();
    EXPECT_FALSE(sling->isDragging);
    EXPECT_FALSE(preview->gameObject().activeInHierarchy());
    world.Release();
    world.Back();
    world.Frame();

    Hold(kRestPoint + glm::vec3(0, 0, -1.2f));
    EXPECT_TRUE(preview->gameObject().activeInHierarchy());
    world.Release();
    EXPECT_FALSE(sling->isDragging);
    EXPECT_FALSE(preview->gameObject().activeInHierarchy()) << "gone in the frame of the release";
}

TEST_F(TrajectoryPreviewTest, TheRingLiesWhereTheRealThrowFirstTouchesDown) {
    struct Throw {
        const char* name;
        glm::vec3 pointer;  // from the rest point
    };
    // Onto open floor, beyond the danger strip: straight, angled both ways, a short pull (thrown along the
    // slingshot's forward axis) and the full pull.
    const Throw throws[] = {
        {"straight", {0, 0, -1.2f}},         {"angled left", {0.7f, 0, -1.3f}},
        {"angled right", {-0.9f, 0, -1.4f}}, {"short pull", {0.04f, 0, -0.03f}},
        {"full pull", {0, 0, -2.0f}},
    };
    for (const Throw& t : throws) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(world.RunUntil([&] {
            BallSpawner* s = world.FindComponent<BallSpawner>();
            return s && s->currentBallInstance;
        }));
        GameObject* piece = Hold(kRestPoint + t.pointer);
        ASSERT_TRUE(piece);
        ASSERT_TRUE(preview->hasLanding());
        EXPECT_FALSE(preview->isWarning()) << "an open-floor landing";
        glm::vec3 predicted = preview->landingPoint();
        auto* probe = piece->AddComponent<TouchDownProbe>();
        world.Release();
        ASSERT_TRUE(world.RunUntil([&] { return probe->point.has_value(); }, 5.0f));
        EXPECT_LE(glm::distance(*probe->point, predicted), 0.3f)
            << "predicted (" << predicted.x << ", " << predicted.y << ", " << predicted.z << "), touched ("
            << probe->point->x << ", " << probe->point->y << ", " << probe->point->z << ")";
    }
}

TEST_F(TrajectoryPreviewTest, ALandingOnTheDangerStripOrOffTheBoardWarnsBeforeTheRelease) {
    ASSERT_TRUE(preview->warningMark);
    // A weak straight pull drops the piece on the strip in front of the slingshot.
    Hold(kRestPoint + glm::vec3(0, 0, -0.3f));
    ASSERT_TRUE(preview->hasLanding());
    EXPECT_TRUE(preview->isWarning());
    EXPECT_TRUE(preview->warningMark->activeInHierarchy()) << "not colour alone";
    EXPECT_NE(preview->arc->startColor, preview->color);

    // The same drag carried on to a strong straight pull: open floor, the plain look.
    ASSERT_TRUE(world.MoveToWorld(kRestPoint + glm::vec3(0, 0, -1.2f)));
    EXPECT_FALSE(preview->isWarning());
    EXPECT_FALSE(preview->warningMark->activeInHierarchy());
    EXPECT_EQ(preview->arc->startColor, preview->color);

    // A hard sideways pull sends it over the side wall... or onto the paving beside the slingshot: either
    // way, not the open floor.
    ASSERT_TRUE(world.MoveToWorld(kRestPoint + glm::vec3(2.0f, 0, -0.2f)));
    EXPECT_TRUE(preview->isWarning()) << "lands at " << preview->landingPoint().x << " "
                                      << preview->landingPoint().y << " " << preview->landingPoint().z;
}

}  // namespace
}  // namespace fl::test
