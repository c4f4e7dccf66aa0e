#pragma once
// The shared state behind a Tween or Sequence handle, and the playback that drives it. Internal to the tween
// module: game code holds handles (Tween.h) only.
//
// Timeline rules (they are what the game's sequence tables assume):
// - A tween starts once its delay has run out; its start value is read then, not when it was built.
// - In a sequence an item occupies [start, start + duration x loops]: Append places it at the sequence's
//   current end, Join at the start of the item placed last, Insert at a given time; a tween's own delay is
//   added to its place when it is placed, so a Join after it starts where it started, delay included.
//   AppendInterval is a pause placed like an item.
// - Each frame a sequence's items are visited in the order they were placed; an item reached for the first
// time
//   reads its start value then, and one whose end has been passed lands exactly on its end value, so a long
//   frame never skips an item's end or its callbacks.
// - A restarting loop replays the items from their first start values; OnStart fires once, OnComplete once
// per
//   item end (nested) or once at the very end (a root).
// - A tween whose target or linked object is gone is killed before it writes anything.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenAnimator.h"

namespace fl::detail {

// Times below this are rounding noise of summed float frame steps.
inline constexpr double kTweenEpsilon = 1e-5;

struct TweenNode;

struct SequenceItem {
    std::shared_ptr<TweenNode> node;  // a tween or nested sequence, or null for a callback
    std::function<void()> callback;
    double start = 0;
    double end = 0;
    bool done = false;  // reached its end in the current loop
};

struct TweenNode {
    // Settings.
    double duration = 0;  // one loop
    double delay = 0;
    int loops = 1;  // -1: without end
    Ease ease = kDefaultEase;
    bool realTime = false;
    const Object* target = nullptr;  // identity for KillTweensOf
    std::shared_ptr<LifeToken> targetLife;
    std::shared_ptr<LifeToken> linkLife;
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::unique_ptr<Animator> animator;  // set for a tween
    bool isSequence = false;
    std::vector<SequenceItem> items;  // a sequence's timeline
    double lastPlaced = 0;            // where the item placed last starts (Join)

    // Playback.
    double delayElapsed = 0;
    double loopTime = 0;  // position in the current loop
    int completedLoops = 0;
    bool started = false;  // delay over, start values read, OnStart fired
    bool complete = false;
    bool killed = false;
    bool nested = false;           // placed in a sequence, which drives it from then on
    bool busy = false;             // inside its own frame update
    bool finishRequested = false;  // Kill(true) from one of its own callbacks
};

double FullDuration(const TweenNode& n);
bool TargetGone(const TweenNode& n);
// True when the node, or any tween nested in it, animates `target`.
bool Touches(const TweenNode& n, const Object* target);
// Whether it can still be placed in a sequence: alive, not placed yet and not started.
bool Placeable(const TweenNode& n);

// One frame of a root tween or sequence by `dt` seconds of its clock.
void UpdateRoot(TweenNode& n, double dt);
// Jumps to the end (an endless loop: the end of the current loop) and fires what is due, OnComplete last.
void FinishNow(TweenNode& n);
void KillNode(TweenNode& n);
// Drops callbacks and animators (and what they captured) once a root is out of play.
void Release(TweenNode& n);

}  // namespace fl::detail
