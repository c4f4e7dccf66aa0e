#pragma once
// Sound: one named effect of the sound manager's list, held by value. The clip is a clip library name.
#include <string>

#include "platform/core/TypeRegistry.h"

namespace fl {

struct Sound {
    std::string name;
    std::string clip;
};

// As a designer field a Sound reads {"name": "Merge", "clip": "MergePop"}; both members may be left out.
template <>
struct FieldTraits<Sound> {
    static std::string Read(const Json& j, Sound& v, FieldReadContext& ctx);
    static std::string Show(const Sound& v);
    static void Copy(Sound& dst, const Sound& src, const CloneMap&) { dst = src; }
};

}  // namespace fl
