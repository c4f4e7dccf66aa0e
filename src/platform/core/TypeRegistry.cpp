/*
 * Keeps one description per component type and finds it by name or by C++ type. The Register
 * template asks Slot for the record and then fills it in, so a pointer returned by Find shows what
 * the latest registration wrote.
 */
#include "platform/core/TypeRegistry.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace fl {

// The first match wins. A type's own fields come before those of its base, so they hide base
// fields of the same name.
const FieldInfo* ComponentType::FindField(std::string_view field) const {
    for (const FieldInfo& f : fields)
        if (f.name == field) return &f;
    return nullptr;
}

const StaticInfo* ComponentType::FindStatic(std::string_view field) const {
    for (const StaticInfo& s : statics)
        if (s.name == field) return &s;
    return nullptr;
}

const MethodInfo* ComponentType::FindMethod(std::string_view method) const {
    for (const MethodInfo& m : methods)
        if (m.name == method) return &m;
    return nullptr;
}

TypeRegistry& TypeRegistry::Global() {
    static TypeRegistry registry;
    return registry;
}

// Registering a type again reuses its heap record, so pointers handed out earlier stay valid.
// Going from "A" to "B" drops the name "A".
ComponentType& TypeRegistry::Slot(std::type_index type, const std::string& name) {
    auto& slot = types_[type];
    if (!slot) slot = std::make_unique<ComponentType>();
    if (!slot->name.empty() && slot->name != name) byName_.erase(slot->name);
    slot->name = name;
    slot->type = type;
    byName_[name] = slot.get();
    return *slot;
}

const ComponentType* TypeRegistry::Find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* TypeRegistry::Find(std::type_index type) const {
    auto it = types_.find(type);
    return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> TypeRegistry::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, type] : byName_)
        names.push_back(name);
    // The hash map has no useful order, so sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

void RegisterCoreTypes(TypeRegistry& registry) {
    registry.Register<Transform>("Transform");
}

}  // namespace fl
