#pragma once
// Builds the objects of one data file, dormant, following the object grammar documented in DataLoader.h, and
// then resolves the file's references. Ids ("#id") are local to the build: a placed template gets a build of
// its own, so the references inside each copy stay inside that copy.
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/Status.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

// The most objects one load may build: a scene with every template it places, or a template's prototype.
// Far more than a designer draws; templates that place each other twice at each step would otherwise expand
// to millions before anything is shown.
constexpr int kMostObjectsALoad = 100'000;

// What a file build asks of the loader. `where` ("<file>: <object path>: <what>") prefixes any error.
class TemplateSource {
  public:
    virtual ~TemplateSource() = default;
    // A dormant copy of the template's tree in `scene` under `parent`.
    virtual Status PlaceCopy(std::string_view name, const std::string& where, Scene& scene, Transform* parent,
                             GameObject*& out) = 0;
    // The template's prototype root in the engine's template scene.
    virtual Status Prototype(std::string_view name, const std::string& where, GameObject*& out) = 0;
    // Leave to build one more object in this load (kMostObjectsALoad), before it is made.
    virtual Status RoomForObject(const std::string& where) = 0;
};

class FileBuild final : public FieldReadContext {
  public:
    FileBuild(std::string file, Scene& scene, TemplateSource& templates);

    // Builds one object and its subtree (`index` names it in errors until its name is known). `onCreated`
    // sees the root as soon as it exists, before its components and children.
    Status Build(const Json& object, Transform* parent, const std::string& parentPath, size_t index,
                 GameObject*& out, const std::function<void(GameObject&)>& onCreated = {});
    // Resolves every reference read so far, in reading order.
    Status ResolveReferences();

    void DeferReference(const std::string& text, std::function<std::string(GameObject*)> assign) override;

  private:
    struct Pending {
        std::string text;
        std::function<std::string(GameObject*)> assign;
        std::string where;
    };
    struct IdEntry {
        GameObject* object;
        std::string path;
    };

    Status Fail(const std::string& path, const std::string& what) const;
    Status ReadId(const Json& j, GameObject& go, const std::string& path);
    Status ReadLayer(const Json& j, GameObject& go, const std::string& path);
    Status ReadPose(const Json& j, GameObject& go, const std::string& path, bool rect);
    Status AddComponentFrom(const Json& j, GameObject& go, const std::string& path, size_t index);
    Status ReadField(const ComponentType& type, Component& c, const std::string& key, const Json& value,
                     const std::string& path);
    Status ApplyOverride(const Json& j, GameObject& root, const std::string& path, size_t index);
    GameObject* FindById(std::string_view idAndPath) const;

    std::string file_;
    Scene& scene_;
    TemplateSource& templates_;
    std::unordered_map<std::string, IdEntry> ids_;
    std::vector<Pending> pending_;
    int depth_ = 1;      // nesting level of the object being built (a root is 1)
    std::string where_;  // the field being read, for the references it defers
    // Fields already read in this build: reading one again would leave its deferred references pointing at
    // replaced storage, so an override of the same field twice is refused.
    std::set<std::pair<const Component*, const FieldInfo*>> read_;
};

}  // namespace fl
