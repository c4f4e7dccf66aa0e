#pragma once
namespace fl {

class TypeRegistry;
class Engine;
struct SceneEntry;
class Scene;
class Status;

// The demo scene's components.
void RegisterDemoTypes(TypeRegistry& registry);

}  // namespace fl
