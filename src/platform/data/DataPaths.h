#pragma once
// Data files are untrusted input: every path they name must stay inside the data folder. Paths are checked by
// their text alone (no ".." segment, nothing absolute), which also holds on a front end whose files are not a
// real file system (Android assets).
#include <string>
#include <string_view>

namespace fl {

// A relative path of plain segments separated by '/': not empty, no empty, "." or ".." segment, no backslash,
// no drive letter or leading '/', no control characters.
bool IsSafeRelativePath(std::string_view path);

// For "@templates/<name>" gives <name>; false for any other text.
bool TemplateRefName(std::string_view text, std::string_view& name);

// "templates/<name>.json" when `name` is a safe relative path, else "".
std::string TemplateFile(std::string_view name);

// `path` inside `dataDir` ("" stands for the working folder).
std::string JoinDataPath(const std::string& dataDir, std::string_view path);

}  // namespace fl
