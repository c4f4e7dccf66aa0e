#pragma once
// MergeCombo: the level's chain of merges. A merge that starts within chainWindow seconds of game time after
// the previous one is the next step of the chain; any other starts a new chain at step 1. The step travels
// with the merge's event to what shows it, and lifts the merge sound a semitone a step.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class MergeCombo : public Component {
  public:
    static void Describe(TypeBuilder<MergeCombo>& t);

    float chainWindow = 2.0f;  // seconds of game time between two merges of a chain

    static constexpr int MaxChainSemitones = 6;
    // How far the merge sound rises for a chain step (1 is the first merge): one semitone a step after the
    // first, at most MaxChainSemitones.
    static int ChainSemitones(int chainStep);

    // A merge starts now: its chain step.
    int OnMergeStarted();

    int chainStep() const { return chainStep_; }

  private:
    int chainStep_ = 0;
    float lastMergeTime_ = -1e9f;  // game time
};

}  // namespace fl
