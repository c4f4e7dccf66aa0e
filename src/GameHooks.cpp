/*
 * Bundles the game's type registration, sounds, autoplay bot and quality choice into one value;
 * the functions are stored here, not run.
 */
#include "GameHooks.h"

#include "audio/GameSounds.h"
#include "autoplay/AutoplayBot.h"
#include "game/GameTypes.h"
#include "settings/GraphicsSettings.h"

namespace fl {

AppHooks GameHooks() {
    AppHooks hooks;
    hooks.registerTypes = RegisterGameTypes;
    // The address is kept, so the sound maker must outlive the returned hooks.
    hooks.clipMakers = {&GameSoundMaker()};
    hooks.autoplay = MakeAutoplayBot;
    hooks.qualityChoice = GraphicsSettings::Quality;
    return hooks;
}

}  // namespace fl
