#include "GameHooks.h"

#include <memory>

#include "audio/GameSounds.h"
#include "autoplay/AutoplayBot.h"
#include "autoplay/AutoplayFlags.h"
#include "game/GameTypes.h"
#include "platform/app/CommandLine.h"
#include "platform/app/FlagChecks.h"
#include "platform/core/LocalDate.h"
#include "settings/GraphicsSettings.h"

namespace fl {
namespace {

// --date: the day the run takes for today (the daily level and its streak), so that a test or the daily
// build sees one day whatever the clock says.
void AddDateFlag(CLI::App& flags) {
    flags
        .add_option_function<std::string>(
            "--date",
            [](const std::string& text) {
                std::optional<CivilDate> day = LocalDate::Parse(text);
                if (!day)
                    throw CLI::ValidationError("--date", "expected a date YYYY-MM-DD, such as 2027-01-04");
                LocalDate::SetToday(day);
            },
            "Take this day for today (the daily level, its streak)")
        ->type_name("YYYY-MM-DD");
}

}  // namespace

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
        AddDateFlag(flags);
    };
    hooks.autoplay = [bot](Engine& engine, ScriptedInput& input, const RunOptions& options) {
        return MakeAutoplayBot(engine, input, *bot, options);
    };
    hooks.qualityChoice = GraphicsSettings::Quality;
    return hooks;
}

}  // namespace fl
