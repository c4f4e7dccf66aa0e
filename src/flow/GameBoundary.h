#pragma once
// GameBoundary: the danger zone's trigger volume. It counts the pieces inside, starts the game manager's
// game-over countdown when a slowly moving piece enters, and cancels it when the last piece has left.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class Collider;

class GameBoundary : public Component {
  public:
    static void Describe(TypeBuilder<GameBoundary>& t);

    int ballCount = 0;                 // pieces counted inside; never below 0
    bool isCountdownRunning = false;   // this boundary started a countdown and has not reset since
    float minVelocityToIgnore = 0.5f;  // world units per second; a faster entry is not counted

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void ResetTriggerState();

  private:
    void CancelCountdown();
};

}  // namespace fl
