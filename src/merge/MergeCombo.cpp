#include "merge/MergeCombo.h"

#include <algorithm>

#include "platform/core/Time.h"

namespace fl {

void MergeCombo::Describe(TypeBuilder<MergeCombo>& t) {
    t.Field("chainWindow", &MergeCombo::chainWindow);
    t.State("chainStep", &MergeCombo::chainStep_);
}

int MergeCombo::ChainSemitones(int chainStep) {
    return std::clamp(chainStep - 1, 0, MaxChainSemitones);
}

int MergeCombo::OnMergeStarted() {
    float now = Time::time();
    chainStep_ = now - lastMergeTime_ <= chainWindow ? chainStep_ + 1 : 1;
    lastMergeTime_ = now;
    return chainStep_;
}

}  // namespace fl
