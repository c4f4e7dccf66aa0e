/*
 * Loads scenes and templates from fixture files on disk and checks the objects that come out:
 * their keys, fields, references and waking. A shared fixture registers the component types,
 * installs the loader as an engine service, reads the scene list and loads its first scene, so
 * each test starts from a running scene. The tests then look objects up by path and compare them
 * with what the JSON describes. Later ones instantiate a template, switch scenes through the
 * engine's frame, and add a scene file to the list by its path.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "platform/core/Euler.h"
#include "platform/data/DataLoader.h"
#include "platform/data/TestTypes.h"

namespace fl::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// Compares component by component with a tolerance of 0.0001, since positions and angles pass
// through float arithmetic. Only the actual value, a, is printed on failure.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f))) << a.x << "," << a.y << "," << a.z;
}

// An engine with the fixture scene list, the first scene (good.json) loaded.
class GoodScene : public ::testing::Test {
  protected:
    // The order matters: types are registered before any data names them, the loader is in place
    // before the engine is asked for a scene, and the list is read before scene 0 is chosen from
    // it.
    void SetUp() override {
        RegisterTestTypes();
        // The engine owns the service, so the pointer kept here is valid for as long as the
        // engine. With an empty readFile there is no hook, and the fixtures are read from disk.
        loader = &engine.AddService<DataLoader>(engine,
                                                DataLoaderSettings{.dataDir = FixturesDir(), .readFile = {}});
        ASSERT_TRUE(loader->LoadSceneList().ok());
        Status s = engine.LoadSceneNow(0);
        ASSERT_TRUE(s.ok()) << s.message();
    }
    // A path that is not found is recorded as a failure, and the first root object is returned so
    // that the caller still has a valid reference and the test can go on. This needs a scene with
    // at least one root.
    GameObject& Get(const char* path) {
        GameObject* o = engine.activeScene().Find(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : *engine.activeScene().GetRootGameObjects().front();
    }
    // Dereferences the component without a check, so use it only for objects known to carry a
    // Probe.
    Probe& ProbeOf(const char* path) { return *Get(path).GetComponent<Probe>(); }

    Engine engine;
    DataLoader* loader = nullptr;
};

TEST_F(GoodScene, BuildsObjectsWithTheirKeysFieldsAndReferences) {
    GameObject& world = Get("World");
    GameObject& ball = Get("World/Ball");
    EXPECT_EQ(world.layer(), 2);
    EXPECT_EQ(ball.layer(), 9);
    EXPECT_EQ(world.tag(), "Ground");
    EXPECT_EQ(ball.tag(), "Untagged");
    ExpectNear(world.transform().localPosition(), {1, 2, 3});
    ExpectNear(world.transform().localScale(), {2, 2, 2});
    ExpectNear(world.transform().localEulerAngles(), {30, 90, 0});
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared: it is close to 1 when the two rotations agree.
    EXPECT_GT(std::abs(glm::dot(world.transform().localRotation(), QuatFromEuler({30, 90, 0}))), 1 - 1e-5f);
    ExpectNear(Get("World/Ball/Inner").transform().localPosition(), {0, 1, 0});

    Probe& p = ProbeOf("World");
    EXPECT_EQ(p.count, 4);
    EXPECT_FLOAT_EQ(p.speed, 0.5f);  // left out: the member's default
    EXPECT_EQ(p.target.get(), &ball);
    EXPECT_EQ(p.peer.get(), ball.GetComponent<Probe>());  // "#ball" in a component field: its component
    ASSERT_EQ(p.items.size(), 2u);
    EXPECT_EQ(p.items[0].get(), &world);
    EXPECT_EQ(p.items[1].get(), &ball);
    ASSERT_TRUE(p.prefab);
    EXPECT_EQ(p.prefab->name(), "Piece");
    EXPECT_EQ(p.prefab->scene(), &engine.templateScene());

    // Activated by the engine after the build; the inactive child and the disabled component stay asleep.
    EXPECT_FALSE(ball.activeSelf());
    EXPECT_EQ(p.awakeCount, 1);
    Probe& ballProbe = *ball.GetComponent<Probe>();
    EXPECT_FALSE(ballProbe.enabled());
    EXPECT_EQ(ballProbe.awakeCount, 0);
    // Fields are filled in even though this component has not woken, so its values are ready when
    // it does.
    EXPECT_EQ(ballProbe.text, "ball");
}

TEST_F(GoodScene, RectKeysAreTheRectTransformsFields) {
    // The cast tells which kind of transform the loader made. Canvas must have the rect kind, and
    // Hud, checked at the end, the plain one.
    auto* canvas = dynamic_cast<FakeRect*>(&Get("Canvas").transform());
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->anchoredPosition, glm::vec2(10, 20));
    EXPECT_EQ(canvas->sizeDelta, glm::vec2(300, 400));
    ExpectNear(canvas->localScale(), {0.5f, 0.5f, 1});
    EXPECT_EQ(dynamic_cast<FakeRect*>(&Get("Hud").transform()), nullptr);
}

TEST_F(GoodScene, EachPlacedTemplateIsAnIndependentCopyWithItsOwnInnerReferences) {
    // The second copy keeps the template root's name; the rect override changes only the keys it gives.
    GameObject& a = Get("Canvas/PanelA");
    GameObject& b = Get("Canvas/Panel");
    // Unchecked casts, which rely on both panels having a rect transform because of the template
    // they come from.
    auto& ra = static_cast<FakeRect&>(a.transform());
    auto& rb = static_cast<FakeRect&>(b.transform());
    // Only the position differs between the copies. The size of 500 by 200 comes from the template
    // in both, so overriding one key did not reset the other.
    EXPECT_EQ(ra.anchoredPosition, glm::vec2(0, 100));
    EXPECT_EQ(ra.sizeDelta, glm::vec2(500, 200));
    EXPECT_EQ(rb.anchoredPosition, glm::vec2(0, 0));
    EXPECT_EQ(rb.sizeDelta, glm::vec2(500, 200));

    GameObject& titleA = Get("Canvas/PanelA/Title");
    GameObject& titleB = Get("Canvas/Panel/Title");
    EXPECT_NE(&titleA, &titleB);
    // Each panel's reference leads to the title within the same copy. If copying kept the old
    // pointers, both would lead to one shared title.
    EXPECT_EQ(a.GetComponent<Probe>()->target.get(), &titleA);
    EXPECT_EQ(b.GetComponent<Probe>()->target.get(), &titleB);
    EXPECT_EQ(b.GetComponent<Probe>()->peer.get(), titleB.GetComponent<Probe>());

    // Overrides reach one copy only; an override's "#id" names an object of the placing file.
    EXPECT_EQ(titleA.GetComponent<Probe>()->text, "Level 1");
    EXPECT_EQ(titleA.GetComponent<Probe>()->target.get(), &Get("Hud"));
    EXPECT_EQ(titleB.GetComponent<Probe>()->text, "Default");
    EXPECT_TRUE(Get("Canvas/PanelA/Close").activeSelf());
    EXPECT_FALSE(Get("Canvas/Panel/Close").activeSelf());

    // "#id/Path" reaches into a copy from the placing file.
    Probe& hud = ProbeOf("Hud");
    EXPECT_EQ(hud.target.get(), &titleA);
    EXPECT_EQ(hud.peer.get(), titleB.GetComponent<Probe>());
}

TEST_F(GoodScene, TemplateReferenceIsADormantPrototypeThatInstantiates) {
    Ref<GameObject> piece;
    ASSERT_TRUE(loader->GetTemplate("piece", piece).ok());
    EXPECT_EQ(piece.get(), ProbeOf("World").prefab.get());  // built once, kept by name
    Probe& proto = *piece->GetComponent<Probe>();
    EXPECT_EQ(proto.awakeCount, 0);
    ASSERT_TRUE(proto.prefab);
    EXPECT_EQ(proto.prefab->name(), "Spark");  // a template referring to another one

    // No position is given, so the clone keeps the prototype's own. It goes into the active scene,
    // although the prototype lives in the template scene.
    GameObject* clone = engine.Instantiate(*piece);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->name(), "Piece(Clone)");
    EXPECT_EQ(clone->scene(), &engine.activeScene());
    ExpectNear(clone->transform().position(), {0, 5, 0});
    Probe& copy = *clone->GetComponent<Probe>();
    EXPECT_EQ(copy.count, 7);
    // The clone woke once on being created, while the prototype it came from had not woken at all.
    EXPECT_EQ(copy.awakeCount, 1);
    // A reference to an object inside the template is redirected to the clone's own child. The one
    // to another template, checked next, stays shared with the prototype.
    EXPECT_EQ(copy.target.get(), &clone->transform().GetChild(0)->gameObject());
    EXPECT_EQ(copy.prefab.get(), proto.prefab.get());
}

TEST_F(GoodScene, LoadSceneSwitchesAtTheEndOfTheFrameAndABrokenSceneKeepsTheCurrentOne) {
    // Success here means only that the request was accepted; the switch waits for the frame.
    ASSERT_TRUE(engine.LoadScene("Second").ok());
    EXPECT_NE(engine.activeScene().Find("World"), nullptr);  // not before the frame ends
    engine.Frame(kStep);
    EXPECT_EQ(engine.activeScene().name(), "Second");
    EXPECT_EQ(engine.activeScene().Find("World"), nullptr);
    GameObject* only = engine.activeScene().Find("Only");
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->GetComponent<Probe>()->count, 2);
    EXPECT_EQ(only->GetComponent<Probe>()->awakeCount, 1);

    // This also succeeds, because the name is in the scene list. The faulty file shows only after
    // the frame, through lastLoadError, and the scene in use stays active.
    ASSERT_TRUE(engine.LoadScene("Broken").ok());
    engine.Frame(kStep);
    EXPECT_EQ(engine.activeScene().name(), "Second");
    EXPECT_EQ(engine.lastLoadError(),
              "scenes/broken.json: Half: Probe.count: expected an integer, got a string");
}

TEST_F(GoodScene, AddSceneFileLoadsAFileNamedByTheUser) {
    // Starts at an impossible index, so the check below proves that the call filled it in.
    int index = -1;
    ASSERT_TRUE(loader->AddSceneFile(FixturesDir() + "/scenes/second.json", index).ok());
    // The list already held three scenes, at 0 to 2, so the added one comes last. Its name is
    // taken from the file name without folder or extension.
    EXPECT_EQ(index, 3);
    EXPECT_EQ(engine.sceneList()[3].name, "second");
    Status s = engine.LoadSceneNow(index);
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_NE(engine.activeScene().Find("Only"), nullptr);
}

}  // namespace
}  // namespace fl::test
