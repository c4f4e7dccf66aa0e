/*
 * Gives data-loading tests components whose fields cover many kinds of value: numbers, text,
 * references to objects and components, lists and bound calls. Each type's static Describe hands
 * its member pointers to a TypeBuilder under string names, and RegisterTestTypes enters the types
 * in the process-wide registry.
 */
#pragma once
// Small component types for the loader's tests, and a stand-in for the UI's RectTransform.
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/PersistentCall.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

namespace fl::test {

class Probe : public Component {
  public:
    int count = 1;
    float speed = 0.5f;
    std::string text = "default";
    Ref<GameObject> target;
    Ref<Probe> peer;
    std::vector<Ref<GameObject>> items;
    Ref<GameObject> prefab;
    int awakeCount = 0;

    static void Describe(TypeBuilder<Probe>& t) {
        t.Field("count", &Probe::count);
        t.Field("speed", &Probe::speed);
        t.Field("text", &Probe::text);
        t.Field("target", &Probe::target);
        t.Field("peer", &Probe::peer);
        t.Field("items", &Probe::items);
        t.Field("prefab", &Probe::prefab);
        // Goes in through State, not Field like the members above: it counts Awake calls at run
        // time.
        t.State("awakeCount", &Probe::awakeCount);
        t.Method("Bump", &Probe::Bump);
        t.Method("AddCount", &Probe::AddCount);
    }
    void Awake() override { ++awakeCount; }
    void Bump() { ++count; }
    void AddCount(int n) { count += n; }
};

// Holds calls bound in data, as a button does.
class Caller : public Component {
  public:
    std::vector<PersistentCall> calls;
    static void Describe(TypeBuilder<Caller>& t) { t.Field("calls", &Caller::calls); }
    void Fire() {
        // Runs the calls in list order, and an empty list does nothing. The loop walks the vector
        // itself, so a bound call must not add to or remove from it.
        for (const PersistentCall& c : calls)
            c.Invoke();
    }
};

class FakeRect : public Transform {
  public:
    glm::vec2 anchoredPosition{0.0f};
    glm::vec2 sizeDelta{100.0f};
    static void Describe(TypeBuilder<FakeRect>& t) {
        t.Field("anchoredPosition", &FakeRect::anchoredPosition);
        t.Field("sizeDelta", &FakeRect::sizeDelta);
    }
};

inline void RegisterTestTypes() {
    TypeRegistry& r = TypeRegistry::Global();
    // Comes first because FakeRect is registered with Transform as its base.
    RegisterCoreTypes(r);
    r.Register<FakeRect, Transform>("RectTransform");
    r.Register<Probe>("Probe");
    r.Register<Caller>("Caller");
}

inline std::string FixturesDir() {
    // Joined at compile time, so FL_SOURCE_DIR has to be a string literal.
    return FL_SOURCE_DIR "/tests/platform/data/fixtures";
}

}  // namespace fl::test
