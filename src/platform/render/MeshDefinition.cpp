/*
 * Turns JSON mesh definitions into registered meshes and reads a field that holds either a mesh
 * name or such a definition. FieldTraits::Read hands a definition to DefineMesh, which reads the
 * parts with ReadPart, composes them and registers the result; the field keeps just the name.
 * Errors travel back as strings, with the outer levels adding where the fault lies, and an empty
 * string means success.
 */
#include "platform/render/MeshDefinition.h"

#include <map>
#include <mutex>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "platform/core/Euler.h"
#include "platform/render/Primitives.h"

namespace fl {
namespace {

// The parts each data-defined name was composed from, as text, to tell a repeat from a clash.
struct Definitions {
    // Guards parts; the mesh table that FindMesh and RegisterMesh use has its own mutex.
    std::mutex mutex;
    std::map<std::string, std::string> parts;
};
Definitions& TheDefinitions() {
    static Definitions d;
    return d;
}

// Keys may come in any order, so the values are collected first and the transform is built after
// the loop. An absent key keeps its default, except for the mesh, which is required.
std::string ReadPart(const Json& j, MeshPart& part) {
    if (!j.is_object()) return "expected a part object, got " + field_io::TypeOf(j);
    glm::vec3 position(0.0f), rotation(0.0f), scale(1.0f);
    std::string meshName;
    for (const auto& [key, value] : j.items()) {
        std::string err;
        if (key == "mesh")
            err = field_io::Read(value, meshName);
        else if (key == "position")
            err = field_io::Read(value, position);
        else if (key == "rotation")
            err = field_io::Read(value, rotation);
        else if (key == "scale")
            err = field_io::Read(value, scale);
        else if (key == "color")
            err = field_io::Read(value, part.color);
        else
            err = "unknown part field";
        if (!err.empty()) return key + ": " + err;
    }
    if (meshName.empty()) return "mesh: missing";
    part.mesh = FindMesh(meshName);
    if (!part.mesh) return "mesh: unknown mesh \"" + meshName + "\"";
    // Applied right to left: scale, then rotation, then translation. With scale 2, no rotation and
    // position (0, 1, 0), the point (0, 0.5, 0) goes to (0, 2, 0).
    part.transform = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(QuatFromEuler(rotation)) *
                     glm::scale(glm::mat4(1.0f), scale);
    return "";
}

}  // namespace

std::string DefineMesh(const std::string& name, const Json& parts) {
    if (name.empty()) return "name: missing";
    if (IsPrimitiveName(name)) return "name: \"" + name + "\" is a built-in mesh";
    if (!parts.is_array() || parts.empty()) return "parts: expected a list of parts";
    // Written out from the parsed value, so whitespace in the source makes no difference, but 1
    // and 1.0 count as different parts.
    std::string text = parts.dump();
    Definitions& d = TheDefinitions();
    {
        // This check must come before FindMesh below, which would find the mesh of an earlier
        // identical definition and report the repeat as a clash.
        std::lock_guard lock(d.mutex);
        if (auto it = d.parts.find(name); it != d.parts.end())
            return it->second == text ? "" : "mesh \"" + name + "\" is already defined with other parts";
    }
    if (FindMesh(name)) return "name: \"" + name + "\" is already a mesh";
    std::vector<MeshPart> composed(parts.size());
    // All parts are read before anything is registered, so an error in one leaves the name
    // undefined.
    for (size_t i = 0; i < parts.size(); ++i)
        if (std::string err = ReadPart(parts[i], composed[i]); !err.empty())
            return "parts[" + std::to_string(i) + "]." + err;
    RegisterMesh(name, ComposeMesh(name, composed));
    std::lock_guard lock(d.mutex);
    d.parts.emplace(name, std::move(text));
    return "";
}

std::string FieldTraits<MeshName>::Read(const Json& j, MeshName& v, FieldReadContext&) {
    if (j.is_null()) {
        v.name.clear();
        return "";
    }
    if (j.is_string()) {
        // Meshes registered by code may come after the data is read, so an unknown name is reported when it
        // is drawn.
        v.name = j.get<std::string>();
        return "";
    }
    if (!j.is_object()) return "expected a mesh name or definition, got " + field_io::TypeOf(j);
    std::string name;
    // Points into j, so the array is not copied.
    const Json* parts = nullptr;
    for (const auto& [key, value] : j.items()) {
        if (key == "name") {
            if (std::string err = field_io::Read(value, name); !err.empty()) return "name: " + err;
        } else if (key == "parts") {
            parts = &value;
        } else {
            return key + ": unknown mesh field";
        }
    }
    if (!parts) return "parts: missing";
    // v is assigned after success, so a failed definition leaves its old name in place.
    if (std::string err = DefineMesh(name, *parts); !err.empty()) return err;
    v.name = name;
    return "";
}

}  // namespace fl
