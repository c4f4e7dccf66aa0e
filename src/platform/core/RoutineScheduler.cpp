/*
 * Keeps started coroutines and delayed calls in two lists and runs those that are due by the
 * shared clock. Start and ResumeWaiting both go through Resume, which brackets a run with the
 * running flag. Stopping only marks a record, and Prune later destroys the frames that are marked
 * and not running. Delayed calls follow the same pattern: CancelInvokes marks an entry and
 * FireInvokes erases it after its loop.
 */
#include "platform/core/RoutineScheduler.h"

#include <algorithm>

namespace fl {

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = nextRoutineId_++;
    rec->owner = &owner;
    rec->root = routine.Release();
    rec->current = rec->root;
    rec->root.promise().record = rec.get();
    // The record lives on the heap, so this reference survives the move into the list and any
    // growth of the list while the first run starts other routines.
    RoutineRecord& r = *rec;
    routines_.push_back(std::move(rec));
    RoutineHandle handle{r.id};
    Resume(r);
    return handle;
}

bool RoutineScheduler::Resume(RoutineRecord& r) {
    r.running = true;
    // Cleared before the run, so that the wait just ended cannot be taken for a new one.
    r.wait = WaitKind::None;
    r.current.resume();
    r.running = false;
    if (r.finished || r.stopped) {
        needPrune_ = true;
        return false;
    }
    return true;
}

void RoutineScheduler::ResumeWaiting(WaitKind phase) {
    const TimeState& t = time_;
    // A resumed routine may stop others (StopAllRoutines): their records stay in place until the pass ends,
    // so the indices of this loop stay valid.
    ++resumePasses_;
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineRecord& r = *routines_[i];
        // A running routine is further up the call stack, and resuming a coroutine that is not
        // suspended is undefined.
        if (r.stopped || r.finished || r.running) continue;
        bool ready = false;
        if (phase == WaitKind::PhysicsStep) {
            ready = r.wait == WaitKind::PhysicsStep && t.physicsStepCount >= r.readyStep;
        } else if (t.frameCount >= r.readyFrame) {
            switch (r.wait) {
                case WaitKind::NextFrame:
                    ready = true;
                    break;
                case WaitKind::GameSeconds:
                    // The tolerance absorbs rounding in the summed clock: with until at 1.2 and
                    // time at 1.1999995, the sum 1.2000005 is enough and the routine resumes in
                    // this frame.
                    ready = t.time + kTimeEpsilon >= r.until;
                    break;
                case WaitKind::RealSeconds:
                    ready = t.unscaledTime + kTimeEpsilon >= r.until;
                    break;
                case WaitKind::Until:
                    // A missing predicate counts as met, since calling an empty std::function
                    // would throw.
                    ready = !r.predicate || r.predicate();
                    break;
                default:
                    break;
            }
        }
        if (ready) Resume(r);
    }
    --resumePasses_;
    Prune();
}

void RoutineScheduler::Stop(Component& owner, RoutineHandle handle) {
    for (auto& r : routines_)
        if (r->id == handle.id && r->owner == &owner) {
            r->stopped = true;
            needPrune_ = true;
        }
}

void RoutineScheduler::StopAll(const Component& owner) {
    for (auto& r : routines_)
        if (r->owner == &owner && !r->stopped) {
            r->stopped = true;
            needPrune_ = true;
        }
    // Frames of routines that are not running can go at once, so their locals die with the stop (at the end
    // of a resume pass when called from inside one).
    if (resumePasses_ == 0) Prune();
}

void RoutineScheduler::Prune() {
    if (!needPrune_) return;
    // Cleared before any frame is destroyed, so a stop made by a destructor below can set it
    // again.
    needPrune_ = false;
    // Destroying a frame may run destructors that stop other routines; collect first, destroy after.
    std::vector<std::unique_ptr<RoutineRecord>> dead;
    // The stable form keeps the surviving records in start order, which is also the order in which
    // a pass resumes them.
    auto keep = std::stable_partition(routines_.begin(), routines_.end(), [](const auto& r) {
        return !((r->stopped || r->finished) && !r->running);
    });
    for (auto it = keep; it != routines_.end(); ++it)
        dead.push_back(std::move(*it));
    routines_.erase(keep, routines_.end());
    for (auto& r : dead) {
        if (r->root) r->root.destroy();
    }
    // A marked routine that is still running was kept above, so another prune is requested for it.
    for (auto& r : routines_)
        if ((r->stopped || r->finished) && r->running) needPrune_ = true;
}

void RoutineScheduler::InvokeLater(Component& owner, std::function<void()> call, float seconds) {
    // A negative delay counts as zero. At game time 2.0 a delay of 0.5 gives a fire time of 2.5.
    invocations_.push_back({&owner, std::move(call), time_.time + std::max(0.0f, seconds)});
}

void RoutineScheduler::CancelInvokes(const Component& owner) {
    // Entries are only marked, since a call that FireInvokes is running may come here and an erase
    // would shift the indices of its loop.
    for (auto& inv : invocations_)
        if (inv.owner == &owner) inv.cancelled = true;
}

bool RoutineScheduler::IsInvoking(const Component& owner) const {
    return std::any_of(invocations_.begin(), invocations_.end(),
                       [&](const Invocation& i) { return i.owner == &owner && !i.cancelled; });
}

void RoutineScheduler::FireInvokes() {
    if (invocations_.empty()) return;
    // Calls scheduled by a firing call wait for a later frame.
    size_t n = invocations_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invocations_[i].cancelled || invocations_[i].fireTime > time_.time + kTimeEpsilon) continue;
        // Marked before it runs, so IsInvoking does not count the call from inside itself and the
        // erase below drops it.
        invocations_[i].cancelled = true;
        // Moved out first: the call may schedule another, and growth of the vector would otherwise
        // relocate the function object while it runs.
        std::function<void()> call = std::move(invocations_[i].call);
        call();
    }
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                      [](const Invocation& i) { return i.cancelled; }),
                       invocations_.end());
}

}  // namespace fl
