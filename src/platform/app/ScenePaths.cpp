/*
 * Turns the names used by scripts into objects, field values, label texts, counts and screen
 * points. A path is first tried as Type.field through the type registry and only then as an object
 * path, so both forms share one entry point. Lookups walk the active scene before the persistent
 * one and pass over objects queued for destruction. Nothing is cached: each call reads the scene
 * as it stands, and a failure comes back as an empty result, with the reason in `why` where the
 * function takes one.
 */
#include "platform/app/ScenePaths.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

namespace fl {
namespace {

struct TypeField {
    const ComponentType* type = nullptr;
    std::string field;
};

// "Type.field" when Type is a registered component type; the object name "Ball.001" is not one.
std::optional<TypeField> SplitTypeField(std::string_view path) {
    // A slash marks an object path, so "Canvas/Ball.001" is turned away here before the registry
    // is asked.
    if (path.find('/') != std::string_view::npos) return std::nullopt;
    size_t dot = path.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const ComponentType* type = TypeRegistry::Global().Find(path.substr(0, dot));
    if (!type) return std::nullopt;
    // Only the first dot splits, so "Health.a.b" would give type Health and field "a.b". Whether
    // the field exists is left to the caller.
    return TypeField{type, std::string(path.substr(dot + 1))};
}

// The scene's component of that type: an active one first, else an inactive one.
const Component* FindComponent(Engine& engine, const ComponentType& type) {
    // The first inactive match is only a fallback: an active one in the persistent scene still
    // wins over an inactive one in the active scene.
    const Component* inactive = nullptr;
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (const auto& object : scene->objects()) {
            if (object->destroyQueued()) continue;
            for (const auto& c : object->components()) {
                const Component& component = *c;
                // The dynamic type must be exactly the registered one; a component of a derived
                // class does not match its base's name.
                if (std::type_index(typeid(component)) == type.type) {
                    if (object->activeInHierarchy()) return &component;
                    if (!inactive) inactive = &component;
                }
            }
        }
    return inactive;
}

}  // namespace

GameObject* ResolvePath(Engine& engine, std::string_view path, std::string& why, bool* missing) {
    // Cleared up front, so that only the two exits for a sound path naming nothing have to set it.
    if (missing) *missing = false;
    if (auto tf = SplitTypeField(path)) {
        const FieldInfo* field = tf->type->FindField(tf->field);
        if (!field) {
            why = tf->type->name + " has no field \"" + tf->field + "\"";
            return nullptr;
        }
        // Plain value fields have no resolve function, so they can be read through ReadField but
        // cannot name an object.
        if (!field->resolve) {
            why = tf->type->name + "." + tf->field + " is not a reference";
            return nullptr;
        }
        const Component* c = FindComponent(engine, *tf->type);
        if (!c) {
            why = "no " + tf->type->name + " in the scene";
            return nullptr;
        }
        // A null target is an answer here, not a lookup error: the reference exists and points at
        // nothing, which is what expect-gone needs to tell apart.
        GameObject* target = field->resolve(*c);
        if (!target) {
            why = std::string(path) + " is none";
            if (missing) *missing = true;
        }
        return target;
    }
    // Names without a registered type before the dot end up here too, "Ball.001" among them.
    GameObject* object = engine.Find(path);
    if (!object || object->destroyQueued()) {
        why = "no object at \"" + std::string(path) + "\"";
        if (missing) *missing = true;
        return nullptr;
    }
    return object;
}

std::optional<std::string> ReadField(Engine& engine, std::string_view typeDotField, std::string& why) {
    auto tf = SplitTypeField(typeDotField);
    if (!tf) {
        why =
            "\"" + std::string(typeDotField.substr(0, typeDotField.find('.'))) + "\" is not a component type";
        return std::nullopt;
    }
    // Class-wide values come first because they need no component in the scene; they also win over
    // an ordinary field of the same name.
    if (const StaticInfo* s = tf->type->FindStatic(tf->field)) return s->show();
    const FieldInfo* field = tf->type->FindField(tf->field);
    if (!field) {
        why = tf->type->name + " has no field \"" + tf->field + "\"";
        return std::nullopt;
    }
    const Component* c = FindComponent(engine, *tf->type);
    if (!c) {
        why = "no " + tf->type->name + " in the scene";
        return std::nullopt;
    }
    return field->show(*c);
}

// The first component with such a field decides, in the object's component order; types missing
// from the registry are passed over.
std::optional<std::string> TextOf(const GameObject& object, std::string& why) {
    // Any component whose type registers a "text" field: a label, whatever module it comes from.
    for (const auto& c : object.components()) {
        const ComponentType* type = TypeRegistry::Global().Find(*c);
        if (!type) continue;
        if (const FieldInfo* f = type->FindField("text")) return f->show(*c);
    }
    why = "\"" + object.name() + "\" has no label";
    return std::nullopt;
}

// Walks depth first, each child's whole subtree before its next sibling. An inactive or dying
// child cuts off everything below it, but the starting object is not tested.
std::vector<std::string> TextsUnder(const GameObject& object) {
    std::vector<std::string> texts;
    // Having no label is normal here, so the reason is dropped.
    std::string why;
    if (auto text = TextOf(object, why)) texts.push_back(*text);
    for (const Transform* child : object.transform().children()) {
        const GameObject& go = child->gameObject();
        if (!go.activeInHierarchy() || go.destroyQueued()) continue;
        for (std::string& t : TextsUnder(go))
            texts.push_back(std::move(t));
    }
    return texts;
}

int CountObjectsNamed(Engine& engine, std::string_view name) {
    int count = 0;
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (const auto& object : scene->objects())
            if (object->name() == name && object->activeInHierarchy() && !object->destroyQueued()) ++count;
    return count;
}

// Stricter than the lookup behind Type.field: disabled components and those on inactive objects do
// not count. A known type with no instances gives 0, not an empty result.
std::optional<int> CountComponentsOfType(Engine& engine, std::string_view typeName, std::string& why) {
    const ComponentType* type = TypeRegistry::Global().Find(typeName);
    if (!type) {
        why = "\"" + std::string(typeName) + "\" is not a component type";
        return std::nullopt;
    }
    int count = 0;
    for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
        for (const auto& object : scene->objects()) {
            if (!object->activeInHierarchy() || object->destroyQueued()) continue;
            for (const auto& c : object->components()) {
                const Component& component = *c;
                if (std::type_index(typeid(component)) == type->type && c->enabled() && !c->destroyQueued())
                    ++count;
            }
        }
    return count;
}

// The kind of transform picks the route: a RectTransform is placed by its canvas and needs no
// camera, while other objects go through the main camera.
std::optional<glm::vec2> ScreenPointOf(GameObject& object, std::string& why) {
    if (auto* rect = dynamic_cast<RectTransform*>(&object.transform())) {
        if (!FindRootCanvas(*rect)) {
            why = "\"" + object.name() + "\" is not under a canvas";
            return std::nullopt;
        }
        return ScreenCenter(*rect);
    }
    if (auto at = WorldToScreen(object.transform().position(), why)) return at;
    // `why` already holds WorldToScreen's reason, which is kept as the tail of the longer message.
    why = "\"" + object.name() + "\" has no screen position: " + why;
    return std::nullopt;
}

std::optional<glm::vec2> WorldToScreen(const glm::vec3& world, std::string& why) {
    Camera* camera = Camera::main();
    if (!camera) {
        why = "there is no main camera";
        return std::nullopt;
    }
    glm::vec3 screen = camera->WorldToScreenPoint(world);
    // The z of the screen point tells front from behind. Without this test a point behind the
    // camera could still yield x and y that look usable.
    if (screen.z <= 0) {
        why = "the point is behind the main camera";
        return std::nullopt;
    }
    return glm::vec2(screen);
}

}  // namespace fl
