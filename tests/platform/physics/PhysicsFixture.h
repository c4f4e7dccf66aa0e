/*
 * Supplies the shared setup for physics tests. PhysicsTest owns an engine with a PhysicsWorld,
 * builds shapes and advances time by whole frames, either for a number of seconds or until enough
 * physics steps have run. Listen attaches an EventLog that points at the test's log, so calls on
 * different objects end up in one sequence.
 */
#pragma once
// A running engine with a physics world, builders for the few shapes the tests need, and a component that
// writes every contact and trigger call into a shared log ("Ball hit Floor @12", with the physics step).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace fl::test {

// Shorter than the 0.02 s physics step, so some frames run no step: 60 frames hold about 50.
constexpr float kFrame = 1.0f / 60.0f;

// Each handler logs first and runs its hook second, so the entry is there even if the hook
// destroys the object.
class EventLog : public Component {
  public:
    // Not owned. While it is null nothing is logged, but the hooks still run.
    std::vector<std::string>* log = nullptr;
    std::function<void(const Collision&)> onContact;
    std::function<void(Collider&)> onEnter;

    void OnCollisionEnter(const Collision& c) override {
        Add("hit", c.collider ? c.collider->name() : "?");
        if (onContact) onContact(c);
    }
    void OnTriggerEnter(Collider& other) override {
        Add("enter", other.name());
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(Collider& other) override { Add("exit", other.name()); }

  private:
    void Add(const char* what, const std::string& other) {
        if (log)
            log->push_back(name() + " " + what + " " + other + " @" +
                           std::to_string(engine().time().physicsStepCount));
    }
};

class PhysicsTest : public ::testing::Test {
  protected:
    // Has to be declared before world, whose initialiser uses it.
    Engine engine;
    PhysicsWorld& world = engine.AddService<PhysicsWorld>();
    std::vector<std::string> log;

    // Ignored layer pairs are global, so without this they would carry over into the next test.
    void TearDown() override { Physics::ResetLayerCollisions(); }

    void RunSeconds(float seconds) {
        // Adding a half rounds to the nearest frame, so 0.3 s gives 18 even if the product falls
        // just short.
        int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i)
            engine.Frame(kFrame);
    }
    // Frames until `steps` more physics steps have run.
    void RunSteps(int steps) {
        // Counts steps, not frames, because a frame may run no step. The loop ends only if the
        // engine's step count keeps growing.
        int64_t target = engine.time().physicsStepCount + steps;
        while (engine.time().physicsStepCount < target)
            engine.Frame(kFrame);
    }
    int64_t step() const { return engine.time().physicsStepCount; }

    GameObject* Box(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
        GameObject* go = engine.CreateObject(name);
        go->transform().SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize(size);
        return go;
    }
    // Centred half its height below zero, so the top surface is at y = 0.
    GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}); }

    Rigidbody* Ball(const std::string& name, const glm::vec3& position, float radius = 0.5f) {
        GameObject* go = engine.CreateObject(name);
        go->transform().SetPosition(position);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        // Added after the collider, so the body finds its shape in place. Box adds no Rigidbody,
        // which leaves its objects fixed.
        return go->AddComponent<Rigidbody>();
    }
    // The component belongs to the object, so the returned pointer is good only while that object
    // lives.
    EventLog* Listen(GameObject* go) {
        auto* l = go->AddComponent<EventLog>();
        l->log = &log;
        return l;
    }
    std::string At(int64_t s) const { return " @" + std::to_string(s); }
};

}  // namespace fl::test
