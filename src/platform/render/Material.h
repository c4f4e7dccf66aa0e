#pragma once
// Material: how a renderer's surface looks. Materials are shared: every renderer whose data names a material
// draws with the one shared object (and the renderer batches them together). A renderer that wants a look of
// its own asks for its private copy (Renderer::material()), made on the first request.
//
// Render queue: below 3000 a surface is opaque and drawn first, sorted for batching; from 3000 up it is
// transparent, blended with its colour's alpha and drawn after, back to front.
//
// In data a material field is either the name of a material defined earlier, or a definition
// {"name": "Stone", "color": [r, g, b, a], "renderQueue": 2000, "lit": true, "smoothness": 0.5}. A name
// defined again must carry the same values (what one file defines, another may share).
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "platform/core/Object.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

constexpr int kRenderQueueGeometry = 2000;
constexpr int kRenderQueueTransparent = 3000;

struct MaterialSettings {
    std::string name = "Default";
    glm::vec4 color{1.0f};
    int renderQueue = kRenderQueueGeometry;
    bool lit = true;          // off: the colour as it is, without light or shadow
    float smoothness = 0.4f;  // 0 matte to 1 glossy highlights

    bool operator==(const MaterialSettings&) const = default;
};

class Material : public Object {
  public:
    explicit Material(MaterialSettings settings = {}) : settings_(std::move(settings)) {}

    const std::string& name() const { return settings_.name; }
    const glm::vec4& color() const { return settings_.color; }
    void SetColor(const glm::vec4& c) { settings_.color = c; }
    float alpha() const { return settings_.color.a; }
    void SetAlpha(float a) { settings_.color.a = a; }
    int renderQueue() const { return settings_.renderQueue; }
    void SetRenderQueue(int queue) { settings_.renderQueue = queue; }
    bool lit() const { return settings_.lit; }
    float smoothness() const { return settings_.smoothness; }
    bool transparent() const { return settings_.renderQueue >= kRenderQueueTransparent; }
    const MaterialSettings& settings() const { return settings_; }

    // A private copy, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

  private:
    MaterialSettings settings_;
};

using MaterialPtr = std::shared_ptr<Material>;

// The shared materials defined so far, by name.
class MaterialLibrary {
  public:
    static MaterialPtr Find(const std::string& name);
    // The shared material of that name; made on first definition. Fails (with a reason) when the name is
    // already defined with other values.
    static MaterialPtr Define(const MaterialSettings& settings, std::string* error);
    // Forgets every definition (tests); renderers keep the materials they hold.
    static void Clear();
};

template <>
struct FieldTraits<MaterialPtr> {
    static std::string Read(const Json& j, MaterialPtr& v, FieldReadContext&);
    static std::string Show(const MaterialPtr& v) { return v ? v->name() : "none"; }
    static void Copy(MaterialPtr& dst, const MaterialPtr& src, const CloneMap&) { dst = src; }
};

}  // namespace fl
