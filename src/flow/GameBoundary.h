#pragma once
// GameBoundary: the danger zone's trigger volume. It counts the pieces inside, starts the game manager's
// game-over countdown when a slowly moving piece enters, and cancels it when the last piece has left.
//
// A piece that enters too fast is not counted: it is passing through, as every throw from the slingshot
// passes over the zone. It is remembered instead, so that its leaving does not lower the count of the pieces
// that are really inside (which would cancel their countdown while they still sit there), and so that it is
// counted after all if it comes to rest inside (a weak throw that lands short of the line is in danger too).
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Collider;

class GameBoundary : public Component {
  public:
    static void Describe(TypeBuilder<GameBoundary>& t);

    int ballCount = 0;                 // pieces counted inside; never below 0
    bool isCountdownRunning = false;   // this boundary started a countdown and has not reset since
    float minVelocityToIgnore = 0.5f;  // world units per second; a faster entry is not counted

    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void ResetTriggerState();
    // The pieces counted inside now (those that keep its countdown running), in the order they came.
    std::vector<Collider*> countedPieces() const;

  private:
    // A counted piece inside: starts the countdown when none runs.
    void Count(Collider& piece);
    void CancelCountdown();

    std::vector<Ref<Collider>> passing_;  // pieces inside that entered too fast to be counted
    std::vector<Ref<Collider>> counted_;  // pieces inside that were counted
};

}  // namespace fl
