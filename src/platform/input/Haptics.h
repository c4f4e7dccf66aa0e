#pragma once
// Haptics: short vibration pulses, for the moments a player should feel. The service forwards each pulse to
// its back end: the window's SDL back end rumbles the device's haptic motor (a phone's vibrator, a game pad)
// where it has one and does nothing where it has none; headless runs keep the null back end, which only
// counts the pulses so tests can see them.
#include <memory>

#include "platform/core/Engine.h"

namespace fl {

class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    // `strength` from 0 to 1; false when the device cannot rumble.
    virtual bool Rumble(float strength, int milliseconds) = 0;
    // Whether the device can vibrate at all (the settings say so when it cannot).
    virtual bool available() const { return true; }
};

// Remembers what it was asked; never fails.
class NullHaptics : public HapticsBackend {
  public:
    bool Rumble(float strength, int milliseconds) override {
        ++pulses;
        lastStrength = strength;
        lastMilliseconds = milliseconds;
        return true;
    }
    int pulses = 0;
    float lastStrength = 0.0f;
    int lastMilliseconds = 0;
};

class Haptics : public EngineService {
  public:
    Haptics() : backend_(std::make_unique<NullHaptics>()) {}
    // The service of the current engine, or nullptr.
    static Haptics* Current();

    // Clamps the strength to [0, 1] and the length to [1, 1000] ms.
    void Pulse(float strength, int milliseconds);
    void SetBackend(std::unique_ptr<HapticsBackend> backend);
    HapticsBackend& backend() { return *backend_; }
    bool available() const { return backend_->available(); }

  private:
    std::unique_ptr<HapticsBackend> backend_;
};

}  // namespace fl
