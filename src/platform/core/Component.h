#pragma once
// Component: the unit of game code. The frame loop alone calls the lifecycle functions, in the order the
// engine documents (Engine.h). Routines, delayed calls and linked tweens that a component starts never
// outlive it.
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace fl {

class GameObject;
class Transform;
class Engine;
class Collider;
struct Collision;

class Component : public Object {
  public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    const std::string& name() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, awake, and its object active in the hierarchy: the state in which the frame loop calls it.
    bool isActiveAndEnabled() const { return live_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    // The app lost focus or went to the background (true), or came back (false).
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Runs the routine at once up to its first wait, inside this call. Refused (with a warning) while the
    // object is inactive, as a routine there could never resume.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed call of one of this component's own operations, after `seconds` of game time.
    template <class T>
    void Invoke(void (T::*method)(), float seconds) {
        T* self = static_cast<T*>(this);
        InvokeCall([self, method] { (self->*method)(); }, seconds);
    }
    void InvokeCall(std::function<void()> call, float seconds);
    void CancelInvoke();
    bool IsInvoking() const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    Engine& engine() const;
    int executionOrder() const { return executionOrder_; }
    bool started() const { return started_; }
    // Destroy was called on it; it goes at the end of the frame.
    bool destroyQueued() const { return destroyQueued_; }

  private:
    friend class GameObject;
    friend class Engine;
    // Brings the lifecycle in line with enabled/active: Awake once, OnEnable/OnDisable on each change.
    void Refresh();

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyQueued_ = false;
    int executionOrder_ = 0;
    int liveIndex_ = -1;
};

}  // namespace fl
