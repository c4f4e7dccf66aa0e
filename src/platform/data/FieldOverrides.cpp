/*
 * Keeps values for designer fields and writes them into components. Set tries a value on a
 * throwaway instance, writes it into the matching components of the active and persistent scenes,
 * then stores it; OnBeforeAwake replays the stored list on a component that is about to wake. Both
 * match on the exact runtime type, so an entry for a base type does not reach a derived one.
 */
#include "platform/data/FieldOverrides.h"

#include <nlohmann/json.hpp>

#include <typeindex>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace fl {
namespace {

// Outside a scene file there is nothing for "#id" to name, so reference values are refused.
class NoReferences : public FieldReadContext {
  public:
    // The callback is dropped, so the flag is what tells Set that the value held a reference.
    void DeferReference(const std::string&, std::function<std::string(GameObject*)>) override {
        refused = true;
    }
    bool refused = false;
};

struct Override {
    const ComponentType* type;
    const FieldInfo* field;
    Json value;
};

std::string Clip(std::string_view text) {
    return std::string(text.substr(0, 200)) + (text.size() > 200 ? "..." : "");
}

}  // namespace

struct FieldOverrides::Impl {
    std::vector<Override> overrides;  // in the order set; a field set again replaces its entry
};

FieldOverrides::FieldOverrides() : impl_(std::make_unique<Impl>()) {}
FieldOverrides::~FieldOverrides() = default;

FieldOverrides& FieldOverrides::Of(Engine& engine) {
    if (FieldOverrides* f = engine.GetService<FieldOverrides>()) return *f;
    return engine.AddService<FieldOverrides>();
}

Status FieldOverrides::Set(Engine& engine, std::string_view typeDotField, std::string_view value) {
    size_t dot = typeDotField.find('.');
    if (dot == std::string_view::npos)
        return Status::Fail("expected Type.field, got \"" + Clip(typeDotField) + "\"");
    std::string typeName(typeDotField.substr(0, dot)), fieldName(typeDotField.substr(dot + 1));
    const ComponentType* type = TypeRegistry::Global().Find(typeName);
    if (!type) return Status::Fail("\"" + Clip(typeName) + "\" is not a component type");
    const FieldInfo* field = type->FindField(fieldName);
    if (!field) return Status::Fail(typeName + " has no field \"" + Clip(fieldName) + "\"");
    if (!field->designer || !field->read)
        return Status::Fail(typeName + "." + fieldName + " is not a designer field");
    if (field->resolve)
        return Status::Fail(typeName + "." + fieldName + " is a reference, which cannot be set");

    Json json = Json::parse(value, nullptr, /*allow_exceptions=*/false);
    // Text that is not JSON becomes a string: fast turns into "fast", while 3 stays a number and
    // true a boolean.
    if (json.is_discarded()) json = std::string(value);
    // Tried on a fresh instance first, so a value the field refuses changes nothing anywhere.
    std::unique_ptr<Component> probe = type->create();
    NoReferences probeContext;
    std::string error = field->read(*probe, json, probeContext);
    if (probeContext.refused) error = "references cannot be set";
    if (!error.empty()) return Status::Fail("\"" + Clip(value) + "\": " + error);

    // The error text of these reads is dropped because the probe has already taken the same value.
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (const auto& object : scene->objects())
            for (const auto& c : object->components()) {
                Component& component = *c;
                if (std::type_index(typeid(component)) == type->type)
                    field->read(component, json, probeContext);
            }

    // One entry per field is kept, so OnBeforeAwake writes just the last value. The FieldInfo
    // address serves as the field's identity, which needs the registry to keep it in place.
    std::erase_if(impl_->overrides, [&](const Override& o) { return o.field == field; });
    impl_->overrides.push_back({type, field, std::move(json)});
    return Status::Ok();
}

void FieldOverrides::OnBeforeAwake(Component& c) {
    std::type_index type(typeid(c));
    NoReferences context;
    for (const Override& o : impl_->overrides)
        if (o.type->type == type) o.field->read(c, o.value, context);
}

}  // namespace fl
