#include "platform/tween/TweenNode.h"

#include <algorithm>
#include <limits>

namespace fl::detail {
namespace {

// A copy: a callback may replace the very callback that is running.
void Call(const std::function<void()>& f) {
    if (!f) return;
    std::function<void()> copy = f;
    copy();
}

void Begin(TweenNode& n) {
    // A sequence reaches its later items long after it was made: the target of one may be gone by then (its
    // scene unloaded), and capturing the start value would read it.
    if (TargetGone(n)) {
        KillNode(n);
        return;
    }
    n.started = true;
    if (n.animator) n.animator->Capture();
    Call(n.onStart);
}

void Complete(TweenNode& n) {
    n.complete = true;
    Call(n.onComplete);
}

void Advance(TweenNode& n, double dt);

double Elapsed(const TweenNode& n) {
    return n.completedLoops * n.duration + n.loopTime;
}

void PlayItems(TweenNode& seq, double pos) {
    for (size_t i = 0; i < seq.items.size(); ++i) {
        // Items are fixed once a sequence has started, so the reference stays valid across callbacks.
        SequenceItem& item = seq.items[i];
        if (item.done || pos + kTweenEpsilon < item.start) continue;
        if (!item.node) {
            item.done = true;
            Call(item.callback);
        } else {
            TweenNode& child = *item.node;
            if (!child.killed && !child.started) Begin(child);
            if (!child.killed && !child.complete) {
                // Past its end: play it out whole, so it lands on its end value whatever the rounding.
                double to = pos + kTweenEpsilon >= item.end ? std::numeric_limits<double>::infinity()
                                                            : pos - item.start;
                Advance(child, std::max(0.0, to - Elapsed(child)));
            }
            if (child.killed || child.complete) item.done = true;
        }
        if (seq.killed) return;
    }
}

// Writes the state at `pos` in the current loop.
void PlayTo(TweenNode& n, double pos) {
    if (TargetGone(n)) {
        KillNode(n);
        return;
    }
    if (n.isSequence) {
        PlayItems(n, pos);
    } else if (n.animator) {
        bool atEnd = pos + kTweenEpsilon >= n.duration;
        float t = atEnd ? 1.0f : static_cast<float>(pos / n.duration);
        n.animator->Apply(Evaluate(n.ease, t), atEnd);
    }
}

void RestartLoop(TweenNode& n) {
    n.loopTime = 0;
    for (SequenceItem& item : n.items) {
        item.done = false;
        if (!item.node) continue;
        TweenNode& child = *item.node;
        child.completedLoops = 0;
        child.complete = false;
        RestartLoop(child);
    }
}

// Moves `dt` seconds on, across loop ends.
void Advance(TweenNode& n, double dt) {
    for (;;) {
        if (n.killed || n.complete) return;
        double room = n.duration - n.loopTime;
        if (dt + kTweenEpsilon < room) {
            n.loopTime += dt;
            PlayTo(n, n.loopTime);
            return;
        }
        dt -= std::max(room, 0.0);
        n.loopTime = n.duration;
        PlayTo(n, n.duration);
        if (n.killed) return;
        ++n.completedLoops;
        if (n.loops >= 0 && n.completedLoops >= n.loops) {
            Complete(n);
            return;
        }
        if (n.duration <= kTweenEpsilon) return;  // an endless loop of no length plays once a frame
        RestartLoop(n);
    }
}

}  // namespace

double FullDuration(const TweenNode& n) {
    return n.loops < 0 ? std::numeric_limits<double>::infinity() : n.duration * n.loops;
}

bool TargetGone(const TweenNode& n) {
    return (n.targetLife && !n.targetLife->alive) || (n.linkLife && !n.linkLife->alive);
}

bool Touches(const TweenNode& n, const Object* target) {
    if (n.target == target && n.targetLife && n.targetLife->alive) return true;
    for (const SequenceItem& item : n.items)
        if (item.node && Touches(*item.node, target)) return true;
    return false;
}

bool Placeable(const TweenNode& n) {
    return !n.killed && !n.complete && !n.nested && !n.started && !n.busy && n.delayElapsed == 0;
}

void UpdateRoot(TweenNode& n, double dt) {
    if (n.killed || n.complete) return;
    if (TargetGone(n)) {
        KillNode(n);
        return;
    }
    n.busy = true;
    if (n.delayElapsed < n.delay) {
        n.delayElapsed += dt;
        dt = n.delayElapsed - n.delay;
        if (dt + kTweenEpsilon < 0) {
            n.busy = false;
            return;
        }
        dt = std::max(dt, 0.0);
        n.delayElapsed = n.delay;
    }
    if (!n.started) Begin(n);
    Advance(n, dt);
    n.busy = false;
    if (n.finishRequested) FinishNow(n);
}

void FinishNow(TweenNode& n) {
    if (n.killed || n.complete) return;
    if (n.busy) {
        n.finishRequested = true;
        return;
    }
    n.busy = true;
    if (!n.started) Begin(n);
    if (n.loops < 0) {
        // No end to jump to: finish the loop under way.
        PlayTo(n, n.duration);
        if (!n.killed) Complete(n);
    } else {
        Advance(n, std::numeric_limits<double>::infinity());
    }
    n.busy = false;
}

void KillNode(TweenNode& n) {
    n.killed = true;
    for (SequenceItem& item : n.items)
        if (item.node) KillNode(*item.node);
}

void Release(TweenNode& n) {
    n.onStart = nullptr;
    n.onComplete = nullptr;
    n.animator.reset();
    for (SequenceItem& item : n.items)
        if (item.node) Release(*item.node);
    n.items.clear();
}

}  // namespace fl::detail
