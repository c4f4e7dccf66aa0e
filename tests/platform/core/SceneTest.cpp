/*
 * Checks copying of object trees, rotations and parenting, lookup by path, and scene loading.
 * Cloning works from the fields that Linker describes to the global TypeRegistry, so those tests
 * construct Registered before they use the engine. The loading tests give the engine a scene list
 * with BuildByName as builder, ask for a scene and then run a frame, because the switch happens at
 * the end of it. Dormant objects, used for templates and for scenes being built, get no Awake
 * until they are cloned or their scene goes live.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Euler.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TypeRegistry.h"

namespace fl::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

class Linker : public Component {
  public:
    Ref<GameObject> inside;
    Ref<GameObject> outside;
    Ref<Linker> peer;
    int value = 3;
    int awakeCount = 0;
    // What is declared with Field is carried over to a clone; what is declared with State is not,
    // so a clone starts with the member's default.
    static void Describe(TypeBuilder<Linker>& t) {
        t.Field("inside", &Linker::inside);
        t.Field("outside", &Linker::outside);
        t.Field("peer", &Linker::peer);
        t.Field("value", &Linker::value);
        t.State("awakeCount", &Linker::awakeCount);
    }
    void Awake() override { ++awakeCount; }
};

// Tests that share a process register the same types and names again, so repeated registration has
// to be accepted.
struct Registered {
    Registered() {
        RegisterCoreTypes(TypeRegistry::Global());
        TypeRegistry::Global().Register<Linker>("TestLinker");
    }
};

TEST(Instantiate, ClonesTheTreeNamesTheRootAndRemapsInnerReferences) {
    Registered reg;
    Engine engine;
    GameObject* outsider = engine.CreateObject("Outsider");
    GameObject* root = engine.CreateObject("Piece");
    GameObject* child = engine.CreateObject("Child", &root->transform());
    child->transform().SetLocalPosition({0, 1, 0});
    auto* a = root->AddComponent<Linker>();
    auto* b = child->AddComponent<Linker>();
    a->inside = child;
    a->outside = outsider;
    a->peer = b;
    a->value = 7;
    // Disabled after its Awake has run, so the clone has to take the enabled flag from the source
    // and not from a fresh component.
    b->SetEnabled(false);

    GameObject* clone = engine.Instantiate(*root, {5, 0, 0}, QuatFromEuler({-80, 0, 0}));
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Piece(Clone)");
    Transform* cloneChild = clone->transform().Find("Child");
    ASSERT_NE(cloneChild, nullptr);
    EXPECT_EQ(cloneChild->gameObject().name(), "Child") << "only the root is renamed";
    auto* ca = clone->GetComponent<Linker>();
    auto* cb = cloneChild->gameObject().GetComponent<Linker>();
    EXPECT_EQ(ca->inside.get(), &cloneChild->gameObject());
    EXPECT_EQ(ca->outside.get(), outsider) << "references out of the tree stay as they are";
    // A reference to a component inside the tree is remapped just like one to an object.
    EXPECT_EQ(ca->peer.get(), cb);
    EXPECT_EQ(ca->value, 7);
    EXPECT_FALSE(cb->enabled());
    // The source already counts 1. Had the count been copied, Awake on the clone would have made
    // it 2.
    EXPECT_EQ(ca->awakeCount, 1) << "state is not copied; Awake runs on the clone";
    // The child sits one unit up the root's Y axis; turning that by -80 degrees about X leaves a
    // height of cos(-80) = 0.174.
    EXPECT_NEAR(cloneChild->position().y, std::cos(glm::radians(-80.0f)), 1e-5f);
    // Angles are reported from 0 to 360, so -80 reads as 280.
    EXPECT_NEAR(clone->transform().eulerAngles().x, 280.0f, 1e-3f);
}

TEST(Instantiate, ATemplateIsDormantAndItsCloneRuns) {
    Registered reg;
    Engine engine;
    // A dormant object does not wake its components, which is why AddComponent leaves the count at
    // 0.
    GameObject* proto = engine.templateScene().CreateDormant("Tier1", std::make_unique<Transform>(), nullptr);
    auto* p = proto->AddComponent<Linker>();
    EXPECT_EQ(p->awakeCount, 0);
    // The quaternion takes w first, so this is no rotation.
    GameObject* clone = engine.Instantiate(*proto, glm::vec3(0), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(clone->GetComponent<Linker>()->awakeCount, 1);
    // The clone goes to the active scene, not to the template's, where it would stay dormant.
    EXPECT_EQ(clone->scene(), &engine.activeScene());
    engine.Frame(kStep);
    EXPECT_EQ(p->awakeCount, 0);
}

TEST(Euler, AnglesRoundTripAndApplyZThenXThenY) {
    struct Case {
        glm::vec3 in;
    } cases[] = {{{-80, 0, 0}}, {{10, 20, 30}}, {{0, 270, 0}}, {{45, 0, 90}}};
    for (const auto& c : cases) {
        glm::quat q = QuatFromEuler(c.in);
        glm::quat back = QuatFromEuler(EulerFromQuat(q));
        // The angles may come back in another form, and q and -q are the same rotation, so the
        // test compares rotations by the size of their dot product.
        EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-5f);
    }
    // Z first, then X, then Y: rotating +Z by (90 about X) then (90 about Y) gives +X... check a known
    // vector.
    glm::quat q = QuatFromEuler({90, 90, 0});
    glm::vec3 v = q * glm::vec3(0, 0, 1);  // X turns +Z to -Y; Y leaves -Y
    EXPECT_NEAR(v.y, -1.0f, 1e-5f);
    glm::vec3 w = QuatFromEuler({0, 90, 90}) * glm::vec3(1, 0, 0);  // Z turns +X to +Y; Y leaves +Y
    EXPECT_NEAR(w.y, 1.0f, 1e-5f);
}

TEST(Transform, WorldPoseFollowsParentsAndReparentingKeepsIt) {
    Engine engine;
    GameObject* parent = engine.CreateObject("P");
    parent->transform().SetPosition({1, 2, 3});
    parent->transform().SetLocalScale({2, 2, 2});
    GameObject* child = engine.CreateObject("C", &parent->transform());
    child->transform().SetLocalPosition({1, 0, 0});
    // The local x of 1 is doubled by the parent's scale and added to its position: 1 + 2 * 1 = 3.
    EXPECT_EQ(child->transform().position(), glm::vec3(3, 2, 3));
    // With true the world pose is kept, so the parent's scale of 2 moves into the child's own
    // local scale.
    child->transform().SetParent(nullptr, true);
    EXPECT_EQ(child->transform().position(), glm::vec3(3, 2, 3));
    EXPECT_EQ(child->transform().localScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(&engine.activeScene(), child->scene());
}

TEST(Find, ByPathIncludingInactiveObjects) {
    Engine engine;
    GameObject* canvas = engine.CreateObject("Canvas");
    GameObject* panel = engine.CreateObject("Panel", &canvas->transform());
    GameObject* button = engine.CreateObject("Button", &panel->transform());
    // The button becomes inactive through its parent, and the path search must still pass through
    // both.
    panel->SetActive(false);
    EXPECT_EQ(engine.Find("Canvas/Panel/Button"), button);
    EXPECT_EQ(engine.Find("Canvas/Nope"), nullptr);
    EXPECT_EQ(engine.FindObjectOfType<Transform>(), &canvas->transform());
}

// A scene builder that makes one object named after the scene, or fails for the scene named "Broken".
Status BuildByName(Engine&, const SceneEntry& entry, Scene& into) {
    if (entry.name == "Broken") return Status::Fail("broken.json: bad data");
    // Built dormant, so the components wake when the finished scene takes over and a failed build
    // never runs any of them.
    GameObject* go = into.CreateDormant("From " + entry.name, std::make_unique<Transform>(), nullptr);
    go->AddComponent<Linker>();
    return Status::Ok();
}

class Loader : public Component {
  public:
    int target = 1;
    // Points to a variable of the test, because the loader itself goes away with the old scene.
    bool* sawOldSceneAfterCall = nullptr;
    void Update() override {
        // Success means that the request was accepted; the active index must still be the old one
        // at this point.
        if (SceneManager::LoadScene(target).ok())
            *sawOldSceneAfterCall = SceneManager::activeSceneIndex() != target;
    }
};

TEST(SceneLoad, TakesEffectAtTheEndOfTheFrame) {
    Registered reg;
    Engine engine;
    engine.SetSceneList({{"Zero", ""}, {"One", ""}, {"Broken", ""}}, BuildByName);
    ASSERT_TRUE(engine.LoadSceneNow(0).ok());
    GameObject* keeper = engine.CreateObject("Keeper");
    engine.DontDestroyOnLoad(*keeper);
    Ref<GameObject> keeperRef(keeper);
    Ref<GameObject> zero(engine.Find("From Zero"));
    bool sawOldScene = false;
    engine.CreateObject("Loader")->AddComponent<Loader>()->sawOldSceneAfterCall = &sawOldScene;
    engine.Frame(kStep);
    EXPECT_TRUE(sawOldScene);
    EXPECT_FALSE(zero);
    EXPECT_TRUE(keeperRef) << "objects kept across loads survive";
    EXPECT_EQ(SceneManager::activeSceneIndex(), 1);
    ASSERT_NE(engine.Find("From One"), nullptr);
    // Exactly one Awake: none while the scene was being built and one when it became active.
    EXPECT_EQ(engine.Find("From One")->GetComponent<Linker>()->awakeCount, 1);
}

TEST(SceneLoad, UnknownScenesFailAtOnceAndBrokenOnesKeepTheCurrentScene) {
    Registered reg;
    Engine engine;
    engine.SetSceneList({{"Zero", ""}, {"Broken", ""}}, BuildByName);
    ASSERT_TRUE(engine.LoadSceneNow(0).ok());
    // Index 7 is outside the two-entry list and the name below is not in it, so both calls can
    // fail without building anything.
    EXPECT_FALSE(engine.LoadScene(7).ok());
    EXPECT_FALSE(engine.LoadScene("MainMenu").ok());
    // The scene is in the list, so the request is accepted. The builder's failure shows up during
    // the frame and is read from lastLoadError.
    ASSERT_TRUE(engine.LoadScene("Broken").ok());
    engine.Frame(kStep);
    EXPECT_EQ(engine.lastLoadError(), "broken.json: bad data");
    EXPECT_NE(engine.Find("From Zero"), nullptr);
    EXPECT_EQ(engine.activeScene().buildIndex(), 0);
}

}  // namespace
}  // namespace fl::test
