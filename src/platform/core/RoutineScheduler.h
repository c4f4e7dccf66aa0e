#pragma once
// RoutineScheduler: the started routines and delayed calls of one engine, resumed at the frame's fixed points
// (Engine.h: after each physics step, and once a frame after Update).
//
// Guarantees:
// - A routine resumes only in the phase its wait names, and never in the pass that began the wait.
// - A pass visits the records that existed when it began; routines started during it wait for a later pass.
// - Stopping a routine, even another component's from inside a pass, marks its record; records are removed
//   and their frames destroyed only outside a pass, so a pass's indices stay valid. Outside a pass a stop
//   destroys the frames at once, so their locals die with the stop.
// - A delayed call fires once, in the first frame whose game time reaches it; calls scheduled by a firing
//   call wait for a later frame; a cancelled call never fires.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Routine.h"
#include "platform/core/TimeState.h"

namespace fl {

class Component;

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const TimeState& time) : time_(time) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait.
    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(Component& owner, RoutineHandle handle);
    void StopAll(const Component& owner);
    // Resumes every routine whose wait is over: physics-step waits in the PhysicsStep phase, all other waits
    // in the NextFrame phase.
    void ResumeWaiting(WaitKind phase);
    // Removes stopped and finished records that are not running, destroying their frames.
    void Prune();
    size_t count() const { return routines_.size(); }
    // Drops every record; their owners stopped them already (the engine's shutdown).
    void Clear() { routines_.clear(); }

    void InvokeLater(Component& owner, std::function<void()> call, float seconds);
    void CancelInvokes(const Component& owner);
    bool IsInvoking(const Component& owner) const;
    void FireInvokes();

  private:
    struct Invocation {
        Component* owner;
        std::function<void()> call;
        double fireTime;
        bool cancelled = false;
    };

    bool Resume(RoutineRecord& r);

    const TimeState& time_;
    std::vector<std::unique_ptr<RoutineRecord>> routines_;
    uint64_t nextRoutineId_ = 1;
    bool needPrune_ = false;
    int resumePasses_ = 0;  // ResumeWaiting running; records are not removed meanwhile
    std::vector<Invocation> invocations_;
};

}  // namespace fl
