#include "GameHooks.h"

#include <memory>

#include "audio/GameSounds.h"
#include "autoplay/AutoplayBot.h"
#include "autoplay/AutoplayFlags.h"
#include "game/GameTypes.h"
#include "platform/app/CommandLine.h"
#include "settings/GraphicsSettings.h"

namespace fl {

AppHooks GameHooks() {
    AppHooks hooks;
    hooks.identity = {.program = "flingdom",
                      .title = "Flingdom",
                      .about = "Flingdom: a physics puzzle game of flinging and merging pieces.",
                      .saveFolder = "Flingdom"};
    hooks.registerTypes = RegisterGameTypes;
    hooks.clipMakers = {&GameSoundMaker()};
    // The bot's flags fill what the bot is made with; every copy of the hooks shares it.
    auto bot = std::make_shared<AutoplaySettings>();
    hooks.addFlags = [bot](CLI::App& flags, CLI::Option& autoplay) {
        AddAutoplayFlags(flags, autoplay, *bot);
    };
    hooks.autoplay = [bot](Engine& engine, ScriptedInput& input, const RunOptions& options) {
        return MakeAutoplayBot(engine, input, *bot, options);
    };
    hooks.qualityChoice = GraphicsSettings::Quality;
    return hooks;
}

}  // namespace fl
