/*
 * Sorts out the paths and template names that data files give. TemplateRefName strips the prefix
 * without looking at the rest; TemplateFile checks it, so an empty result has to be read as a
 * refused name.
 */
#include "platform/data/DataPaths.h"

namespace fl {

bool IsSafeRelativePath(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
    for (char c : path)
        if (c == '\\' || static_cast<unsigned char>(c) < 0x20) return false;
    size_t start = 0;
    // The bound includes path.size() so that a trailing slash yields one last empty segment: for
    // "a/" start becomes 2, the size, and the path is refused.
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view segment = path.substr(start, end - start);
        if (segment.empty() || segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

bool TemplateRefName(std::string_view text, std::string_view& name) {
    constexpr std::string_view kPrefix = "@templates/";
    if (!text.starts_with(kPrefix)) return false;
    name = text.substr(kPrefix.size());
    return true;
}

std::string TemplateFile(std::string_view name) {
    if (!IsSafeRelativePath(name)) return "";
    return "templates/" + std::string(name) + ".json";
}

std::string JoinDataPath(const std::string& dataDir, std::string_view path) {
    if (dataDir.empty()) return std::string(path);
    if (dataDir.back() == '/') return dataDir + std::string(path);
    return dataDir + "/" + std::string(path);
}

}  // namespace fl
