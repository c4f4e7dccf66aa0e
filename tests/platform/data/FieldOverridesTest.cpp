// Designer fields set from outside the data reach every instance: those that exist, awake or not yet, and
// those created later, before their Awake reads them.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/FieldOverrides.h"

namespace fl {
namespace {

// A component whose fields cover the kinds that matter here: a number and a string that may be
// set, a reference that may not, and a counter registered as state.
class Gauge : public Component {
  public:
    float threshold = 7.0f;
    std::string label = "plain";
    Ref<GameObject> other;
    int awakes = 0;
    // A copy of threshold taken when Awake ran. It tells a value that arrived before waking from
    // one set afterwards, which threshold alone cannot show.
    float seenAtAwake = 0.0f;

    static void Describe(TypeBuilder<Gauge>& t) {
        t.Field("threshold", &Gauge::threshold);
        t.Field("label", &Gauge::label);
        t.Field("other", &Gauge::other);
        // Registered as state and not as a field, which is why setting "Gauge.awakes" is refused.
        t.State("awakes", &Gauge::awakes);
    }
    void Awake() override {
        ++awakes;
        seenAtAwake = threshold;
    }
};

class FieldOverridesTest : public ::testing::Test {
  protected:
    // The registry is global while the engine is new for each test, so overrides set through one
    // test's engine are not meant to reach the next.
    void SetUp() override { TypeRegistry::Global().Register<Gauge>("Gauge"); }
    Engine engine;
};

TEST_F(FieldOverridesTest, ReachesLiveSleepingKeptAndLaterInstances) {
    Gauge* live = engine.CreateObject("Live")->AddComponent<Gauge>();
    GameObject* sleeper = engine.CreateObject("Sleeper");
    // Has to come before AddComponent: on an active object the component would wake at once, and
    // the case of an instance still asleep would be lost.
    sleeper->SetActive(false);
    Gauge* asleep = sleeper->AddComponent<Gauge>();
    GameObject* keptObject = engine.CreateObject("Kept");
    Gauge* kept = keptObject->AddComponent<Gauge>();
    engine.DontDestroyOnLoad(*keptObject);
    // A dormant object in the template scene serves as a prototype. It must keep its own values,
    // while clones made from it get the overridden ones.
    GameObject* proto = engine.templateScene().CreateDormant("Proto", std::make_unique<Transform>(), nullptr);
    Gauge* prototype = proto->AddComponent<Gauge>();

    // The value is given as text. "-5" is read as a number, while a bare word such as "tuned" is
    // taken as a string without needing quotes.
    ASSERT_TRUE(FieldOverrides::Of(engine).Set(engine, "Gauge.threshold", "-5").ok());
    ASSERT_TRUE(FieldOverrides::Of(engine).Set(engine, "Gauge.label", "tuned").ok());
    for (Gauge* g : {live, asleep, kept}) {
        EXPECT_EQ(g->threshold, -5.0f) << g->name();
        EXPECT_EQ(g->label, "tuned") << g->name();
    }
    EXPECT_EQ(live->seenAtAwake, 7.0f);  // it had already woken with its own value
    EXPECT_EQ(prototype->threshold, 7.0f);

    // Waking happens only now, after the override, so Awake reads -5 and not the default of 7.
    sleeper->SetActive(true);
    EXPECT_EQ(asleep->seenAtAwake, -5.0f);
    Gauge* clone = engine.Instantiate(*proto, glm::vec3(0), glm::quat(1, 0, 0, 0))->GetComponent<Gauge>();
    EXPECT_EQ(clone->seenAtAwake, -5.0f);
    EXPECT_EQ(clone->label, "tuned");
    EXPECT_EQ(engine.CreateObject("Later")->AddComponent<Gauge>()->seenAtAwake, -5.0f);

    // A second value for the same field replaces the first for instances created from then on.
    ASSERT_TRUE(FieldOverrides::Of(engine).Set(engine, "Gauge.threshold", "2.5").ok());
    EXPECT_EQ(engine.CreateObject("Last")->AddComponent<Gauge>()->seenAtAwake, 2.5f);
    // Live instances had fields written twice, yet Awake ran only once: an override does not wake
    // a component again.
    EXPECT_EQ(live->awakes, 1);
}

TEST_F(FieldOverridesTest, RefusalsChangeNothing) {
    Gauge* live = engine.CreateObject("Live")->AddComponent<Gauge>();
    struct Case {
        const char* field;
        const char* value;
        const char* error;
    };
    // The first four cases and the last are refused because of the field's name or kind, the other
    // two because the value has the wrong type. "high" is read as a string, hence the wording of
    // its error.
    const Case cases[] = {
        {"Nope.threshold", "1", "\"Nope\" is not a component type"},
        {"Gauge.speed", "1", "Gauge has no field \"speed\""},
        {"Gauge.awakes", "1", "Gauge.awakes is not a designer field"},
        {"Gauge.other", "\"#a\"", "Gauge.other is a reference, which cannot be set"},
        {"Gauge.threshold", "high", "\"high\": expected a number, got a string"},
        {"Gauge.label", "[1, 2]", "\"[1, 2]\": expected a string, got an array"},
        {"threshold", "1", "expected Type.field, got \"threshold\""},
    };
    for (const Case& c : cases) {
        Status s = FieldOverrides::Of(engine).Set(engine, c.field, c.value);
        EXPECT_EQ(s.message(), c.error) << c.field;
    }
    EXPECT_EQ(live->threshold, 7.0f);
    EXPECT_EQ(live->label, "plain");
    // A refused value must not be stored either, or it would show up in instances made later.
    EXPECT_EQ(engine.CreateObject("Later")->AddComponent<Gauge>()->seenAtAwake, 7.0f);
}

}  // namespace
}  // namespace fl
