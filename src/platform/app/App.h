#pragma once
// One run of the game from parsed flags: set-up, the first scene, an optional playtest script, then the
// headless loop or the window. Returns the process exit code: 0 ok, 1 a failed expectation, 2 bad usage or
// bad data (the message is printed).
#include "platform/app/CommandLine.h"

namespace fl {

int RunApp(const RunOptions& options);

}  // namespace fl
