/*
 * Reads a Sound from a JSON object, rejecting unknown members, and formats one as text for
 * display.
 */
#include "audio/Sound.h"

#include <nlohmann/json.hpp>

namespace fl {

std::string FieldTraits<Sound>::Read(const Json& j, Sound& v, FieldReadContext&) {
    if (!j.is_object())
        return "expected a sound ({\"name\": ..., \"clip\": ...}), got " + field_io::TypeOf(j);
    // Clears old values first, so a member left out or null ends up empty. A later error returns
    // at once and can leave v partly filled.
    v = Sound{};
    for (const auto& [key, value] : j.items()) {
        std::string* member = key == "name" ? &v.name : key == "clip" ? &v.clip : nullptr;
        if (!member) return "unknown member \"" + key + "\" of a sound (expected \"name\" and \"clip\")";
        if (value.is_null()) continue;
        if (std::string err = field_io::Read(value, *member); !err.empty()) return key + ": " + err;
    }
    return "";
}

std::string FieldTraits<Sound>::Show(const Sound& v) {
    return v.name + " = " + (v.clip.empty() ? "none" : v.clip);
}

}  // namespace fl
