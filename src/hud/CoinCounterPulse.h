#pragma once
// CoinCounterPulse: the coin counter bounces each time the wallet grows, so a coin that lands is seen
// arriving and a reward paid coin by coin reads as a count going up. Spending makes no bounce. It follows
// the wallet (ScoreManager) rather than the label, so the text's format does not matter, and runs on real
// time, so a reward credited behind a paused panel still shows.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class CoinCounterPulse : public Component {
  public:
    static void Describe(TypeBuilder<CoinCounterPulse>& t);

    float punch = 0.15f;     // added to the scale at the bounce's height
    float duration = 0.22f;  // seconds of real time

    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    int shown_ = 0;  // the balance at the last look
};

}  // namespace fl
