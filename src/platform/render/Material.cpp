/*
 * Turns material data into shared or private material objects. A field read from JSON either looks
 * up a name, defines a named material in one process-wide table, or builds an unnamed one outside
 * it. The table's mutex covers lookups and definitions, not later changes to a material's
 * settings.
 */
#include "platform/render/Material.h"

#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

namespace fl {
namespace {

struct Definition {
    MaterialSettings defined;  // as first defined; the live material may have been changed since
    MaterialPtr material;
};
struct Table {
    std::mutex mutex;
    std::map<std::string, Definition> byName;
};
Table& TheTable() {
    static Table t;
    return t;
}

}  // namespace

// The copy is not entered in the library, so Find does not return it by its new name.
std::shared_ptr<Material> Material::Clone() const {
    MaterialSettings s = settings_;
    s.name += " (Instance)";
    return std::make_shared<Material>(std::move(s));
}

MaterialPtr MaterialLibrary::Find(const std::string& name) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(name);
    return it == t.byName.end() ? nullptr : it->second.material;
}

MaterialPtr MaterialLibrary::Define(const MaterialSettings& settings, std::string* error) {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    auto it = t.byName.find(settings.name);
    if (it == t.byName.end()) {
        auto m = std::make_shared<Material>(settings);
        t.byName.emplace(settings.name, Definition{settings, m});
        return m;
    }
    // Compared with the first definition, not the live material: if red was defined and SetColor
    // made it blue, defining red again succeeds and returns the blue object.
    if (it->second.defined == settings) return it->second.material;
    if (error) *error = "material \"" + settings.name + "\" is already defined with other values";
    return nullptr;
}

void MaterialLibrary::Clear() {
    Table& t = TheTable();
    std::lock_guard lock(t.mutex);
    t.byName.clear();
}

std::string FieldTraits<MaterialPtr>::Read(const Json& j, MaterialPtr& v, FieldReadContext&) {
    if (j.is_null()) {
        v.reset();
        return "";
    }
    if (j.is_string()) {
        // An unknown name leaves the field null as well as returning an error.
        v = MaterialLibrary::Find(j.get<std::string>());
        return v ? "" : "unknown material \"" + j.get<std::string>() + "\"";
    }
    if (!j.is_object()) return "expected a material name or definition, got " + field_io::TypeOf(j);
    // Keys left out keep the defaults, so {"smoothness": 0.9} gives a lit white material.
    MaterialSettings s;
    for (const auto& [key, value] : j.items()) {
        std::string err;
        if (key == "name")
            err = field_io::Read(value, s.name);
        else if (key == "color")
            err = field_io::Read(value, s.color);
        else if (key == "renderQueue")
            err = field_io::Read(value, s.renderQueue);
        else if (key == "lit")
            err = field_io::Read(value, s.lit);
        else if (key == "smoothness")
            err = field_io::Read(value, s.smoothness);
        else
            err = "unknown material field";
        // Returning here leaves v as it was and defines nothing.
        if (!err.empty()) return key + ": " + err;
    }
    if (!j.contains("name")) {
        // An unnamed definition belongs to this field alone.
        v = std::make_shared<Material>(std::move(s));
        return "";
    }
    // Define writes this only on failure, so an empty string reports success; on a conflict v
    // becomes null.
    std::string error;
    v = MaterialLibrary::Define(s, &error);
    return error;
}

}  // namespace fl
