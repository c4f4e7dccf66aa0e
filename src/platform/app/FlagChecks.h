#pragma once
// Checks of flag values shared by the runner's flags and those its hooks add (AppHooks.h).
#include <CLI/CLI.hpp>

namespace fl {

// A count or a length of at least `least` (a whole one when `whole`), refused in words a person reads at a
// glance ("not a number", "must be 0 or more") rather than as a range to the largest double.
CLI::Validator NumberAtLeast(int least, bool whole);

}  // namespace fl
