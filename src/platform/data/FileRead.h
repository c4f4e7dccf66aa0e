#pragma once
// The one place the loader touches files, so a front end can route reading through its own file layer
// (SDL's, for Android assets) by handing the loader another reader.
#include <functional>
#include <string>

#include "platform/core/Status.h"

namespace fl {

// Reads a whole file into `text`; fails with a short reason ("no such file", "not a regular file", "cannot
// be read") that the caller prefixes with the path it shows.
using FileReader = std::function<Status(const std::string& path, std::string& text)>;

Status ReadTextFile(const std::string& path, std::string& text);

}  // namespace fl
