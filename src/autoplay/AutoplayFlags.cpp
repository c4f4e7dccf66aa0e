#include "autoplay/AutoplayFlags.h"

#include "autoplay/AutoplayBot.h"
#include "platform/app/FlagChecks.h"

namespace fl {

void AddAutoplayFlags(CLI::App& app, CLI::Option& autoplay, AutoplaySettings& into) {
    app.add_option("--levels", into.levels, "Autoplay: stop after this many finished levels")
        ->check(NumberAtLeast(1, true))
        ->needs(&autoplay);
    app.add_option("--max-minutes", into.maxMinutes, "Autoplay: stop after this many minutes of real time")
        ->check(NumberAtLeast(0, false))
        ->needs(&autoplay);
    app.add_option_function<std::string>(
           "--pace",
           [&into](const std::string& pace) {
               if (pace != "person" && pace != "fast")
                   throw CLI::ValidationError("--pace", "expected person or fast");
               into.pace = pace == "fast" ? AutoplayPace::Fast : AutoplayPace::Person;
           },
           "Autoplay: person (the default) thinks and drags before each throw; fast throws at once")
        ->type_name("PACE")
        ->needs(&autoplay);
    app.add_flag("--continue", into.takeContinue,
                 "Autoplay: after a loss, take the rewarded Continue when offered instead of Retry")
        ->needs(&autoplay);
    app.add_flag("--verbose", into.verbose,
                 "Autoplay: print every throw, where it was aimed and where it ended")
        ->needs(&autoplay);
}

}  // namespace fl
