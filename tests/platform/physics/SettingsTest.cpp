/*
 * Checks that physics settings given as JSON text reach the layer names, the collision matrix and
 * the trigger flag, and that bad text is refused with an exact message. A last test covers the
 * component fields the type registry knows and the copying of their values by Instantiate. Names
 * and the trigger flag are static state that outlives a test, so the fixture resets them.
 */
#include "PhysicsFixture.h"
#include "platform/core/Layers.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsTypes.h"

namespace fl::test {
namespace {

class SettingsTest : public PhysicsTest {
  protected:
    void TearDown() override {
        // Covers layers 8 and 9, which the tests name; a name left behind would let a later
        // FromName succeed by accident.
        for (int l = 8; l < 12; ++l)
            Layers::SetName(l, "");
        Physics::queriesHitTriggers = true;
        PhysicsTest::TearDown();
    }
};

TEST_F(SettingsTest, NamesLayersAndSetsTheMatrix) {
    // One pair is given by names and one by numbers, as both forms are accepted. The names come
    // from the same text, so they must be known by the time the pairs are resolved.
    Status s = ApplyPhysicsSettings(R"({"layers": {"8": "Ball", "9": "Board"},
                                        "ignoreCollisions": [["Ball", "Board"], [9, 0]],
                                        "queriesHitTriggers": false})",
                                    "physics.json");
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(Layers::FromName("Ball"), 8);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(8, 9));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 9));
    // Ignoring 8 with 9 and 9 with 0 says nothing about 8 with 0: pairs are symmetric but don't
    // chain.
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 0));
    EXPECT_FALSE(Physics::queriesHitTriggers);
    // Loading again starts from a full matrix.
    ASSERT_TRUE(ApplyPhysicsSettings(R"({"ignoreCollisions": []})", "again.json").ok());
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 9));
    // A settings file that doesn't exist is no error, so a game can do without one.
    EXPECT_TRUE(LoadPhysicsSettings("/nonexistent/physics.json").ok());
}

TEST_F(SettingsTest, ErrorsSayWhatAndWhereAndChangeNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"{", "Physics settings p.json: not valid JSON"},
        {R"({"gravity": 1})", "Physics settings p.json, gravity: unknown setting"},
        {R"({"layers": {"40": "X"}})", "Physics settings p.json, layers.40: not a layer number from 0 to 31"},
        {R"({"layers": {"8": 3}})", "Physics settings p.json, layers.8: expected a name"},
        {R"({"layers": {"8": "Ball"}, "ignoreCollisions": [["Ball", "Nope"]]})",
         "Physics settings p.json, ignoreCollisions[0]: expected two layers, each a number from 0 to 31 or a "
         "layer name"},
        {R"({"queriesHitTriggers": 1})",
         "Physics settings p.json, queriesHitTriggers: expected true or false"},
    };
    for (const Case& c : cases) {
        Status s = ApplyPhysicsSettings(c.text, "p.json");
        EXPECT_FALSE(s.ok());
        // The whole message is compared, so the file name, the path to the setting and the wording
        // are all part of what callers may rely on.
        EXPECT_EQ(s.message(), c.message);
    }
    // The fifth case names layer 8 correctly and fails later, on "Nope". Its valid part must not
    // remain either, so Ball is still unknown.
    EXPECT_EQ(Layers::FromName("Ball"), -1);
}

TEST_F(SettingsTest, RegisteredFieldsCloneWithTheObject) {
    TypeRegistry& registry = TypeRegistry::Global();
    RegisterCoreTypes(registry);
    RegisterPhysicsTypes(registry);
    const ComponentType* sphere = registry.Find("SphereCollider");
    ASSERT_NE(sphere, nullptr);
    for (const char* f : {"radius", "isTrigger", "center", "friction", "bounciness"})
        EXPECT_NE(sphere->FindField(f), nullptr) << f;
    const ComponentType* body = registry.Find("Rigidbody");
    ASSERT_NE(body, nullptr);
    for (const char* f : {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "constraints",
                          "collisionDetectionMode", "velocity", "isSleeping"})
        EXPECT_NE(body->FindField(f), nullptr) << f;

    GameObject* original = engine.CreateObject("Piece");
    original->AddComponent<SphereCollider>()->SetRadius(0.3f);
    auto* rb = original->AddComponent<Rigidbody>();
    rb->SetMass(3);
    rb->SetConstraints(RigidbodyConstraints::FreezeRotation);
    GameObject* copy = engine.Instantiate(*original, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(copy->GetComponent<SphereCollider>()->radius(), 0.3f);
    EXPECT_EQ(copy->GetComponent<Rigidbody>()->mass(), 3.0f);
    // The enum is shown by its name rather than its number.
    EXPECT_EQ(body->FindField("constraints")->show(*copy->GetComponent<Rigidbody>()), "FreezeRotation");
    // The copy has a body of its own in the world, counted here before a step has run.
    EXPECT_EQ(world.bodyCount(), 2u);
}

}  // namespace
}  // namespace fl::test
