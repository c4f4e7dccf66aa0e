#pragma once
// The game as the platform's runner takes it: its name, its component types, its synthesised sounds, and its
// autoplay bot with the bot's flags. The flingdom binary runs with these; so do the tests and tools that set
// an engine up as it does.
#include "platform/app/AppHooks.h"

namespace fl {

AppHooks GameHooks();

}  // namespace fl
