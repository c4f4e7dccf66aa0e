// The trajectory preview on Level 1 as shipped, with real physics: it is shown exactly while a drag is held,
// its ring lies where the real throw first touches down, and a throw onto the danger strip or off the board
// is marked before the release.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include <glm/geometric.hpp>

#include "game/support/GameWorld.h"
#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "launch/TrajectoryPreview.h"
#include "platform/core/Time.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/LineRenderer.h"

namespace fl::test {
namespace {

constexpr int kLevel1 = 2;
constexpr glm::vec3 kRestPoint{0.0f, 4.0f, -8.0f};  // the slingshot's rest point in the shipped rig

// Hung on the thrown piece: where it first touched something it can stand on (a contact whose normal points
// up), and whether it touched a wall on the way.
class TouchDownProbe : public Component {
  public:
    std::optional<glm::vec3> point;
    bool wall = false;
    void OnCollisionEnter(const Collision& c) override {
        for (const ContactPoint& contact : c.contacts) {
            if (contact.normal.y >= 0.7f) {
                if (!point) point = contact.point;
            } else if (!point) {
                wall = true;
            }
        }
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

// What a real throw did: where it first touched down, whether it met a wall before, and where it stopped.
struct RealThrow {
    std::optional<glm::vec3> touchDown;
    bool wall = false;
    glm::vec3 rest{0.0f};
};

// Throws the held piece and runs until it has come to rest; the piece is taken off the board afterwards, so
// that the next throw meets nothing it left.
RealThrow ThrowToRest(GameWorld& world, GameObject* piece) {
    auto* probe = piece->AddComponent<TouchDownProbe>();
    Ref<GameObject> thrown = piece;
    Ref<Rigidbody> body = piece->GetComponent<Rigidbody>();
    world.Release();
    RealThrow out;
    out.rest = piece->transform().position();
    float since = 0.0f;
    world.RunUntil(
        [&] {
            if (!thrown || !body) return true;
            out.rest = thrown->transform().position();
            since += Time::deltaTime();
            return since > 0.5f && glm::length(body->velocity()) < 0.02f;
        },
        8.0f);
    if (thrown) {
        out.touchDown = probe->point;
        out.wall = probe->wall;
        thrown->engine().Destroy(thrown.get());
    }
    world.Frame();
    return out;
}

TEST_F(TrajectoryPreviewTest, LandingAndRestAreWhereTheRealThrowTouchesDownAndStops) {
    struct Throw {
        const char* name;
        glm::vec3 pointer;  // from the rest point
        bool bank;          // off a side wall first
    };
    // Straight at three strengths (one stops where it lands, one slides on, one slides into the back wall),
    // a short pull (thrown along the slingshot's forward axis), and bank shots off either side wall.
    const Throw throws[] = {
        {"straight", {0, 0, -0.6f}, false},
        {"straight, sliding on", {0, 0, -1.2f}, false},
        {"full pull", {0, 0, -2.0f}, false},
        {"short pull", {0.04f, 0, -0.03f}, false},
        {"bank off the left", {1.2f, 0, -0.9f}, true},
        {"bank off the right", {-1.5f, 0, -0.8f}, true},
        {"hard bank", {1.6f, 0, -1.0f}, true},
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
        glm::vec3 landing = preview->landingPoint(), rest = preview->restCentre();
        if (t.bank) {
            EXPECT_GE(preview->bounces(), 1);
        }
        RealThrow real = ThrowToRest(world, piece);
        EXPECT_EQ(real.wall, t.bank);
        ASSERT_TRUE(real.touchDown.has_value());
        // A third of a unit on a direct flight; a bounce, resolved by the world in its own steps, adds some.
        EXPECT_LE(glm::distance(*real.touchDown, landing), t.bank ? 0.5f : 0.3f)
            << "landing predicted (" << landing.x << ", " << landing.y << ", " << landing.z << "), touched ("
            << real.touchDown->x << ", " << real.touchDown->y << ", " << real.touchDown->z << ")";
        // Honest to half a unit where it stops; both on the ground.
        EXPECT_LE(glm::length(glm::vec2(real.rest.x - rest.x, real.rest.z - rest.z)), 0.5f)
            << "rest predicted (" << rest.x << ", " << rest.z << "), came to rest (" << real.rest.x << ", "
            << real.rest.z << ")";
    }
}

// Each launchable tier falls from the slingshot at a pace of its own against the world's steps, and so lands
// with a contact of its own (one of them begins its landing step all but touching the floor, and the world
// then meets the floor twice in that step): the same straight pull, thrown until every tier has had it,
// slides each to a stop where the preview said.
TEST_F(TrajectoryPreviewTest, EveryTierSlidesToWhereThePreviewSays) {
    std::set<std::string> thrown;
    for (int i = 0; i < 16 && thrown.size() < 3; ++i) {
        ASSERT_TRUE(world.RunUntil([&] {
            BallSpawner* s = world.FindComponent<BallSpawner>();
            return s && s->currentBallInstance;
        }));
        GameObject* piece = Hold(kRestPoint + glm::vec3(0, 0, -1.0f));
        ASSERT_TRUE(piece);
        std::string tier = piece->name();
        glm::vec3 rest = preview->restCentre();
        RealThrow real = ThrowToRest(world, piece);
        if (!thrown.insert(tier).second) continue;
        SCOPED_TRACE(tier);
        EXPECT_GT(real.rest.z - real.touchDown.value_or(glm::vec3(0.0f)).z, 1.0f) << "a slide of some length";
        EXPECT_LE(glm::length(glm::vec2(real.rest.x - rest.x, real.rest.z - rest.z)), 0.5f)
            << "rest predicted at z " << rest.z << ", came to rest at z " << real.rest.z;
    }
    EXPECT_EQ(thrown.size(), 3u) << "every launchable tier thrown";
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

    // A hard sideways pull banks off the side wall over the strip and drops on the strip.
    ASSERT_TRUE(world.MoveToWorld(kRestPoint + glm::vec3(2.0f, 0, -0.2f)));
    EXPECT_GE(preview->bounces(), 1);
    EXPECT_TRUE(preview->isWarning())
        << "rests at " << preview->restCentre().x << " " << preview->restCentre().z;
    EXPECT_TRUE(preview->warningMark->activeInHierarchy());
}

// The warning follows where the piece comes to rest, not where it first meets something: a bank shot that
// meets the side wall over the strip but comes down beyond the line is a throw onto the board.
TEST_F(TrajectoryPreviewTest, ABankShotThatComesToRestOnTheBoardDoesNotWarn) {
    const glm::vec3 pulls[] = {{1.2f, 0, -0.9f}, {-1.4f, 0, -1.0f}};
    for (const glm::vec3& pull : pulls) {
        SCOPED_TRACE(pull.x);
        ASSERT_TRUE(world.RunUntil([&] {
            BallSpawner* s = world.FindComponent<BallSpawner>();
            return s && s->currentBallInstance;
        }));
        GameObject* piece = Hold(kRestPoint + pull);
        ASSERT_TRUE(piece);
        ASSERT_GE(preview->bounces(), 1);
        EXPECT_FALSE(preview->isWarning())
            << "rests at " << preview->restCentre().x << " " << preview->restCentre().z;
        EXPECT_FALSE(preview->warningMark->activeInHierarchy());
        EXPECT_EQ(preview->arc->startColor, preview->color);
        RealThrow real = ThrowToRest(world, piece);
        EXPECT_TRUE(real.wall) << "a bank shot";
        EXPECT_GT(real.rest.z, -3.5f + 0.35f) << "and it did rest beyond the danger line";
    }
}

}  // namespace
}  // namespace fl::test
