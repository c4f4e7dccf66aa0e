#pragma once
// Meshes defined in data. A MeshRenderer's "mesh" is the name of a known mesh, or a definition that composes
// one from parts, each a known mesh placed, turned (Euler degrees), scaled and tinted inside the whole:
//
//   "mesh": {"name": "HutLook", "parts": [
//       {"mesh": "cylinder", "position": [0, -0.2, 0], "scale": [0.8, 0.5, 0.8], "color": [0.7, 0.5, 0.3,
//       1]},
//       {"mesh": "cone", "position": [0, 0.3, 0], "rotation": [0, 45, 0], "scale": [1, 0.45, 1]}]}
//
// A definition is composed once, when the data is read, and then shared by name like any mesh, so every
// object showing it is one instance of one batch. The parts' colours become the mesh's vertex colours, which
// the material's colour multiplies. A name defined again must carry the same parts (what one file defines,
// another may share); the primitives and meshes registered by code cannot be redefined.
#include <string>

#include "platform/core/TypeRegistry.h"

namespace fl {

struct MeshName {
    std::string name;
    bool operator==(const MeshName&) const = default;
};

// Composes the parts (a JSON array as above) and registers the mesh under `name`; "" or what is wrong, and
// where (such as `parts[2].mesh: unknown mesh "teapot"`).
std::string DefineMesh(const std::string& name, const Json& parts);

template <>
struct FieldTraits<MeshName> {
    static std::string Read(const Json& j, MeshName& v, FieldReadContext&);
    static std::string Show(const MeshName& v) { return v.name.empty() ? "none" : v.name; }
    static void Copy(MeshName& dst, const MeshName& src, const CloneMap&) { dst = src; }
};

}  // namespace fl
