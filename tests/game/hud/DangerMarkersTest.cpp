// The danger marks on the real Level 1 with real physics: while the countdown runs, exactly the pieces the
// danger zone counts (or the stuck piece that started it) carry a mark on the HUD, and the strip's hatch
// marches; when the countdown stops, marks and hatch are gone.
#include <algorithm>
#include <vector>

#include "flow/GameBoundary.h"
#include "flow/GameManager.h"
#include "game/support/GameWorld.h"
#include "hud/DangerMarkers.h"
#include "launch/BallSpawner.h"
#include "launch/SlingshotNoRigidbody.h"
#include "look/DangerHatch.h"
#include "platform/data/DataLoader.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

namespace fl::test {
namespace {

class DangerMarkersTest : public GameWorldTest {
  protected:
    void SetUp() override {
        ASSERT_TRUE(world.LoadScene(2));
        ASSERT_TRUE(world.Click("Canvas/ObjectivePanel/Box/CloseButton"));
        markers = world.FindComponent<DangerMarkers>();
        zone = world.FindComponent<GameBoundary>();
        ASSERT_TRUE(markers && zone);
    }
    GameObject* Drop(const std::string& tier, const glm::vec3& at) {
        Ref<GameObject> prototype;
        EXPECT_TRUE(world.engine.GetService<DataLoader>()->GetTemplate("pieces/" + tier, prototype).ok());
        return prototype ? world.engine.Instantiate(*prototype, at, glm::quat(1, 0, 0, 0)) : nullptr;
    }
    std::vector<GameObject*> Marked() {
        std::vector<GameObject*> out;
        for (const Ref<Transform>& t : markers->markedPieces())
            if (t) out.push_back(&t->gameObject());
        std::sort(out.begin(), out.end());
        return out;
    }
    std::vector<GameObject*> Counted() {
        std::vector<GameObject*> out;
        for (Collider* c : zone->countedPieces())
            out.push_back(&c->gameObject());
        std::sort(out.begin(), out.end());
        return out;
    }
    int MarksShown() {
        int shown = 0;
        Transform& container = world.Find("Canvas/HUD/DangerMarks")->transform();
        for (int i = 0; i < container.childCount(); ++i)
            shown += container.GetChild(i)->gameObject().activeSelf() ? 1 : 0;
        return shown;
    }

    DangerMarkers* markers = nullptr;
    GameBoundary* zone = nullptr;
};

// The hatch is drawn on the open floor between the red line and the first row of bricks (the board's look
// puts that row's front edge 4.98 units behind the centre), so it never reaches the bricks or the HUD below.
TEST_F(DangerMarkersTest, TheHatchStaysInTheStripBeforeTheBricks) {
    constexpr float kRedLine = -3.5f, kBricks = -4.98f;
    auto* hatch = world.FindComponent<DangerHatch>();
    ASSERT_TRUE(hatch && !hatch->stripes.empty());
    for (const Ref<LineRenderer>& stripe : hatch->stripes) {
        ASSERT_TRUE(stripe);
        float half = 0.5f * std::max(stripe->startWidth, stripe->endWidth);
        for (int i = 0; i < stripe->positionCount(); ++i) {
            float z = stripe->GetPosition(i).z;
            EXPECT_LE(z + half, kRedLine) << stripe->gameObject().name() << " point " << i;
            EXPECT_GE(z - half, kBricks) << stripe->gameObject().name() << " point " << i;
        }
    }
}

TEST_F(DangerMarkersTest, ExactlyTheCountedPiecesAreMarkedWhileTheCountdownRuns) {
    EXPECT_TRUE(Marked().empty());
    GameObject* first = Drop("stone", {-3.0f, 0.5f, -5.0f});
    world.Seconds(0.5f);
    ASSERT_TRUE(GameManager::Instance->IsCountdownRunning());
    auto* hatch = world.FindComponent<DangerHatch>();
    ASSERT_TRUE(hatch && !hatch->stripes.empty() && hatch->stripes[0]);
    EXPECT_TRUE(hatch->stripes[0]->enabled());
    float offset = hatch->stripes[0]->dashOffset;
    world.Frame();
    EXPECT_GT(hatch->stripes[0]->dashOffset, offset) << "the hatch marches";
    EXPECT_EQ(Marked(), std::vector<GameObject*>{first});
    EXPECT_EQ(MarksShown(), 1);

    // A second piece in the zone, and one on open floor that is not.
    GameObject* second = Drop("house", {2.5f, 0.7f, -6.0f});
    Drop("hut", {0.0f, 0.6f, 3.0f});
    world.Seconds(0.5f);
    EXPECT_EQ(Marked(), Counted());
    EXPECT_EQ(Marked().size(), 2u);
    EXPECT_EQ(MarksShown(), 2);

    // The first piece carried out of the zone: only the second keeps the countdown running.
    first->GetComponent<Rigidbody>()->SetIsKinematic(true);
    first->transform().SetPosition({-3.0f, 0.5f, 2.0f});
    world.Frames(3);
    EXPECT_EQ(Marked(), std::vector<GameObject*>{second});
    EXPECT_EQ(MarksShown(), 1);

    // The last one out cancels the countdown: no marks, no hatch.
    second->GetComponent<Rigidbody>()->SetIsKinematic(true);
    second->transform().SetPosition({2.5f, 0.7f, 2.0f});
    world.Frames(3);
    EXPECT_FALSE(GameManager::Instance->IsCountdownRunning());
    EXPECT_TRUE(Marked().empty());
    EXPECT_EQ(MarksShown(), 0);
    EXPECT_FALSE(hatch->stripes[0]->enabled());
}

TEST_F(DangerMarkersTest, ACountdownStartedByAStuckPieceMarksThatPiece) {
    // Held still above the stuck height: its stuck check starts the countdown after 0.5 s and 5 s at rest.
    GameObject* stuck = Drop("stone", {3.0f, 7.5f, 4.0f});
    stuck->GetComponent<Rigidbody>()->SetIsKinematic(true);
    ASSERT_TRUE(world.RunUntil([] { return GameManager::Instance->IsCountdownRunning(); }, 7.0f));
    EXPECT_EQ(Marked(), std::vector<GameObject*>{stuck});
    EXPECT_EQ(MarksShown(), 1);
}

// A piece resting in the strip just in front of the slingshot lies, on screen, right under the fork and the
// held piece: its mark must not read as the rig being in danger. The ring hugs the piece without taking in
// the held piece, and the "!" stands beside the rig, clear of the fork, the held piece and the next piece,
// tied to the ring by a bar. A piece far from the rig keeps the usual mark.
TEST_F(DangerMarkersTest, APieceByTheRigIsMarkedBesideItNotOverIt) {
    auto* sling = world.FindComponent<SlingshotNoRigidbody>();
    auto* spawner = world.FindComponent<BallSpawner>();
    Camera* cam = Camera::main();
    ASSERT_TRUE(sling && spawner && cam);
    ASSERT_TRUE(world.RunUntil([&] { return sling->ball && spawner->nextBallInstance; }));
    GameObject* byRig = Drop("hut", {0.0f, 0.6f, -5.8f});
    GameObject* far = Drop("stone", {-3.6f, 0.5f, -4.2f});
    world.Seconds(1.0f);
    ASSERT_TRUE(GameManager::Instance->IsCountdownRunning());
    ASSERT_EQ(Marked().size(), 2u);

    auto screen = [&](const glm::vec3& world) { return glm::vec2(cam->WorldToScreenPoint(world)); };
    const glm::vec2 held = screen(sling->ball->position());
    const float heldRadius =
        glm::distance(held, screen(sling->ball->position() + cam->transform().right() * 0.45f));
    std::vector<glm::vec2> rig = {screen(sling->anchorLeft->position()),
                                  screen(sling->anchorRight->position()),
                                  screen(spawner->nextBallInstance->transform().position()), held};
    for (glm::vec2 d : {glm::vec2(1, 0), glm::vec2(-1, 0), glm::vec2(0, 1), glm::vec2(0, -1)})
        rig.push_back(held + d * heldRadius);

    for (size_t i = 0; i < markers->markedPieces().size(); ++i) {
        GameObject& piece = markers->markedPieces()[i]->gameObject();
        SCOPED_TRACE(piece.name());
        Transform& container = world.Find("Canvas/HUD/DangerMarks")->transform();
        RectTransform* mark = nullptr;
        for (int c = 1; c < container.childCount(); ++c) {
            auto* m = dynamic_cast<RectTransform*>(container.GetChild(c));
            if (m && m->gameObject().activeSelf() &&
                RectangleContainsScreenPoint(*m, screen(piece.transform().position())) && !mark)
                mark = m;
        }
        ASSERT_TRUE(mark) << "a mark over the piece";
        auto* ring = dynamic_cast<RectTransform*>(mark->Find("Ring"));
        auto* bang = dynamic_cast<RectTransform*>(mark->Find("Bang"));
        auto* tie = mark->Find("Tie");
        ASSERT_TRUE(ring && bang && tie);
        if (&piece == far) {
            EXPECT_FALSE(markers->IsTied(i));
            EXPECT_FALSE(tie->gameObject().activeSelf());
            EXPECT_GT(ScreenCenter(*bang).y, ScreenCenter(*ring).y) << "the usual \"!\" above the ring";
            continue;
        }
        ASSERT_EQ(&piece, byRig);
        EXPECT_TRUE(markers->IsTied(i));
        EXPECT_FALSE(RectangleContainsScreenPoint(*ring, held)) << "the ring takes in the held piece";
        for (const glm::vec2& p : rig)
            EXPECT_FALSE(RectangleContainsScreenPoint(*bang, p))
                << "the \"!\" over the rig at " << p.x << " " << p.y;
        EXPECT_TRUE(tie->gameObject().activeSelf()) << "tied to its ring";
    }
}

}  // namespace
}  // namespace fl::test
