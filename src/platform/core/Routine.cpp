#include "platform/core/Routine.h"

#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fl {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        // A nested routine ended: its parent is the innermost coroutine again.
        if (p.record) p.record->current = Routine::Handle::from_address(p.continuation.address());
        return p.continuation;
    }
    if (p.record) p.record->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine failed: ") + e.what());
    } catch (...) {
        Log::Error("Routine failed with an unknown exception");
    }
    // The whole routine ends, nested parents included: its frames are destroyed by the scheduler.
    if (record) record->stopped = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    child.record = parent.promise().record;
    child.continuation = parent;
    if (child.record) child.record->current = handle_;
    return handle_;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
    RoutineRecord* r = h.promise().record;
    if (!r) return;
    const TimeState& t = Engine::Current().time();
    r->current = h;
    r->wait = kind;
    // Between frames (set-up, tests) the next frame is the one about to run.
    r->readyFrame = t.inFrame ? t.frameCount + 1 : t.frameCount;
    r->readyStep = t.physicsStepCount + 1;
    r->predicate = std::move(predicate);
    if (kind == WaitKind::GameSeconds) r->until = t.time + seconds;
    if (kind == WaitKind::RealSeconds) r->until = t.unscaledTime + seconds;
}

}  // namespace fl
