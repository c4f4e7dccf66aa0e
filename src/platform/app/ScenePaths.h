#pragma once
// How scripts name things in the running scene. A PATH is either an object path from a root
// ("Canvas/Panel/Button", searched in the active scene, then among the objects kept across loads) or
// "Type.field": a reference field of the scene's component of that type, which names the object it points at.
// Type.field also reads any field or class-wide flag in the type's registry, shown as the registry shows it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace fl {

class Engine;
class GameObject;

// Each returns nothing and says why in `why` when the thing cannot be found. ResolvePath sets `missing`
// when the path is sound but names nothing now (no such object, or a reference that is none), as against a
// path that cannot name anything (an unknown field, a type with no component in the scene).
GameObject* ResolvePath(Engine& engine, std::string_view path, std::string& why, bool* missing = nullptr);
std::optional<std::string> ReadField(Engine& engine, std::string_view typeDotField, std::string& why);
// The text a label on the object shows.
std::optional<std::string> TextOf(const GameObject& object, std::string& why);
// The texts of the labels on the object and on its descendants active in the hierarchy, the object's first.
std::vector<std::string> TextsUnder(const GameObject& object);
// Objects active in the hierarchy with this name, in the active scene and among those kept across loads.
int CountObjectsNamed(Engine& engine, std::string_view name);
// Enabled components of the registered type on objects active in the hierarchy; nothing for an unknown type.
std::optional<int> CountComponentsOfType(Engine& engine, std::string_view type, std::string& why);
// Where the pointer must be to touch the object: the middle of a UI rectangle, or a world object's position
// seen by the main camera. Screen pixels, origin bottom-left.
std::optional<glm::vec2> ScreenPointOf(GameObject& object, std::string& why);
std::optional<glm::vec2> WorldToScreen(const glm::vec3& world, std::string& why);

}  // namespace fl
