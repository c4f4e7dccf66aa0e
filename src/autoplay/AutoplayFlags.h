#pragma once
// The bot's flags, added to the runner's through the hooks: how many levels, for how long, at what pace,
// whether it takes the rewarded Continue after a loss, and whether it tells of every throw. Each means
// nothing without --autoplay, and is refused without it.
namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace fl {

struct AutoplaySettings;

// The parsed values land in `into`, which must outlive the parse.
void AddAutoplayFlags(CLI::App& flags, CLI::Option& autoplay, AutoplaySettings& into);

}  // namespace fl
