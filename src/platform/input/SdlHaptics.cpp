#include "platform/input/SdlHaptics.h"

#include <SDL.h>

#include <cstdint>

#include "platform/core/Log.h"
#include "platform/core/Platform.h"

namespace fl {
namespace {

class SdlHaptics : public HapticsBackend {
  public:
    SdlHaptics() {
        if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
            haptic_ = SDL_HapticOpen(0);
            // A device may open and still not support simple rumble. Closing it and clearing the
            // handle lets the controller search below run.
            if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
                SDL_HapticClose(haptic_);
                haptic_ = nullptr;
            }
        }
        if (!haptic_ && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
            // A controller that fails to open leaves pad_ null, so the search moves on to the next
            // one.
            for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
                if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
        }
        Log::Info(haptic_ ? "Haptics: vibrating through the device's haptic motor."
                  : pad_  ? "Haptics: vibrating through the game controller's rumble."
                          : "Haptics: no vibration on this device.");
    }
    ~SdlHaptics() override {
        if (haptic_) SDL_HapticClose(haptic_);
        if (pad_) SDL_GameControllerClose(pad_);
    }

    bool Rumble(float strength, int milliseconds) override {
        auto ms = static_cast<Uint32>(milliseconds);
        if (haptic_) return SDL_HapticRumblePlay(haptic_, strength, ms) == 0;
        if (pad_) {
            auto level = static_cast<Uint16>(strength * 0xFFFF);
            return SDL_GameControllerRumble(pad_, level, level, ms) == 0;
        }
        return false;
    }
    bool available() const override { return haptic_ || pad_; }

  private:
    SDL_Haptic* haptic_ = nullptr;
    SDL_GameController* pad_ = nullptr;
};

}  // namespace

std::unique_ptr<HapticsBackend> OpenSdlHaptics() {
    if (auto own = platform::OpenTargetHaptics()) return own;
    return std::make_unique<SdlHaptics>();
}

}  // namespace fl
