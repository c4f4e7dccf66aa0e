#pragma once
// One run from parsed flags and the composition root's hooks: set-up, the first scene, an optional playtest
// script or the autoplay player, then the headless loop or the window. Returns the process exit code: 0 ok, 1
// a failed expectation, 2 bad usage or bad data (the message is printed).
#include "platform/app/AppHooks.h"
#include "platform/app/CommandLine.h"

namespace fl {

int RunApp(const RunOptions& options, const AppHooks& hooks = {});

}  // namespace fl
