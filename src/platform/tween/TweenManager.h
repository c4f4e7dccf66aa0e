#pragma once
// TweenManager: the engine service that plays every tween in the frame's tween step (after routines, before
// LateUpdate): game-time tweens by the scaled frame delta, real-time ones by the unscaled delta, so the
// latter run on at time scale 0. Tweens play in the order they were created, so of two tweens on one value
// the newer writes last; tweens created by a callback during the step start in the next frame.
// When the engine (and with it this service) goes, every tween is killed and its callbacks are dropped.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"

namespace fl {

namespace detail {
struct TweenNode;
}

class TweenManager : public EngineService {
  public:
    TweenManager() = default;
    ~TweenManager() override;
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The engine's manager, added on first use so game code never has to.
    static TweenManager& Of(Engine& engine);

    void Add(std::shared_ptr<detail::TweenNode> node);
    void OnTweens() override;

    // Kills every tween or sequence that animates `target` (a sequence goes whole); returns how many.
    int KillTweensOf(const Object& target, bool complete = false);
    // Kills every tween or sequence linked to `object`; returns how many.
    int KillTweensLinkedTo(const GameObject& object, bool complete = false);
    void KillAll(bool complete = false);

    // Tweens and sequences playing or waiting for their delay, not counting those inside sequences.
    size_t activeCount() const;

  private:
    template <class Pred>
    int KillWhere(Pred pred, bool complete);
    void Compact();

    std::vector<std::shared_ptr<detail::TweenNode>> roots_;
};

// Kills the tweens of `target` in the current engine, if it has any; returns how many.
int KillTweensOf(const Object& target, bool complete = false);

}  // namespace fl
