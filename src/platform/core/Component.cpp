/*
 * Keeps a component's Awake, OnEnable and OnDisable calls in step with its enabled flag and its
 * object's activity. State changes go through Refresh, which tells the engine when the component
 * joins or leaves the frame loop and queues its Start. Routines and delayed calls are handed to
 * the engine's routine service under this component's ownership.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace fl {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
Engine& Component::engine() const {
    return gameObject_->engine();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Refresh();
}

void Component::Refresh() {
    // Once destruction is queued, a component that isn't live can't wake; one still live passes,
    // so that it gets its OnDisable.
    if (destroyQueued_ && !live_) return;
    GameObject& go = *gameObject_;
    if (go.dormant_) return;
    bool active = go.activeInHierarchy_;
    if (active && !awoken_) {
        // Set before the call, so a Refresh from inside Awake can't run it twice.
        awoken_ = true;
        go.engine().BeforeAwake(*this);
        Awake();
    }
    // enabled_ is read after Awake, so a component that disables itself there skips OnEnable.
    bool shouldLive = awoken_ && active && enabled_ && !destroyQueued_;
    if (shouldLive == live_) return;
    live_ = shouldLive;
    Engine& e = go.engine();
    e.OnComponentLive(*this, live_);
    if (live_) {
        OnEnable();
        // Re-enabling after Start has run gives OnEnable alone.
        if (!started_) e.QueueStart(*this);
    } else {
        OnDisable();
    }
}

RoutineHandle Component::StartRoutine(Routine routine) {
    if (!gameObject_->activeInHierarchy() || gameObject_->dormant_) {
        Log::Warning("Routine couldn't be started because the game object '" + gameObject_->name() +
                     "' is inactive!");
        return {};
    }
    return engine().routines().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) {
    engine().routines().Stop(*this, handle);
}
void Component::StopAllRoutines() {
    engine().routines().StopAll(*this);
}
void Component::InvokeCall(std::function<void()> call, float seconds) {
    engine().routines().InvokeLater(*this, std::move(call), seconds);
}
void Component::CancelInvoke() {
    engine().routines().CancelInvokes(*this);
}
bool Component::IsInvoking() const {
    return engine().routines().IsInvoking(*this);
}

}  // namespace fl
