#pragma once
// Routines: timed behaviour written as C++20 coroutines.
//
//   Routine Countdown::Run() {
//       while (timer > 0) { ...; co_await NextFrame(); timer -= Time::deltaTime(); }
//       co_await WaitForSeconds(0.5f);
//   }
//
// Guarantees:
// - StartRoutine runs the body at once up to its first wait, inside the call.
// - A wait always lasts at least until the next frame (or the next physics step), never resuming in the pass
//   that began it, so a loop of NextFrame waits runs once a frame.
// - Stopping a routine destroys its frame; one that stops itself is destroyed when it next suspends.
// - An exception escaping a routine is logged at error level and ends that routine only.
// - `co_await OtherRoutine()` runs the inner routine in place; the outer one continues when it ends.
#include <cstdint>
#include <functional>
#include <utility>

#include "platform/core/StdCompat.h"  // <coroutine>

namespace fl {

class Component;
struct RoutineRecord;

enum class WaitKind { None, NextFrame, PhysicsStep, GameSeconds, RealSeconds, Until };

class [[nodiscard]] Routine {
  public:
    struct promise_type {
        RoutineRecord* record = nullptr;
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    Handle Release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it nested in the awaiting one.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

  private:
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Identifies a started routine for StopRoutine; stays harmless after the routine ended.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// The scheduler's entry for one started routine.
struct RoutineRecord {
    uint64_t id = 0;
    Component* owner = nullptr;
    Routine::Handle root;
    Routine::Handle current;  // innermost coroutine, the one a wait suspended
    WaitKind wait = WaitKind::None;
    int64_t readyFrame = 0;  // not before this frame
    int64_t readyStep = 0;   // physics waits: not before this step
    double until = 0;        // second waits: game or real time to reach
    std::function<bool()> predicate;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

// Awaitables. Each sets the wait of the routine that awaits it.
struct WaitAwaiter {
    WaitKind kind;
    double seconds = 0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};

inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
inline WaitAwaiter NextPhysicsStep() {
    return {WaitKind::PhysicsStep, 0, {}};
}
inline WaitAwaiter WaitForSeconds(float seconds) {
    return {WaitKind::GameSeconds, seconds, {}};
}
inline WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
inline WaitAwaiter WaitUntil(std::function<bool()> predicate) {
    return {WaitKind::Until, 0, std::move(predicate)};
}

}  // namespace fl
