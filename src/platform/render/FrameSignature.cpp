#include "platform/render/FrameSignature.h"

#include <cstring>
#include <type_traits>

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace fl {
namespace {

class Writer {
  public:
    explicit Writer(std::vector<uint8_t>& out) : out_(out) { out_.clear(); }

    // Scalars, pointers and glm's vectors and matrices (plain floats, no padding).
    template <class T>
    void Value(const T& v) {
        static_assert(std::is_standard_layout_v<T>);
        Bytes(&v, sizeof v);
    }
    template <class T>
    void Array(const std::vector<T>& v) {
        static_assert(std::has_unique_object_representations_v<T>);
        Value(v.size());
        Bytes(v.data(), v.size() * sizeof(T));
    }
    void Batches(const std::vector<MeshBatch>& batches) {
        Value(batches.size());
        for (const MeshBatch& b : batches) {
            Value(b.mesh ? b.mesh->uid() : 0);
            Value(b.first);
            Value(b.count);
            Value(b.material != nullptr);
            if (!b.material) continue;
            const MaterialSettings& m = b.material->settings();
            Value(m.color);
            Value(m.renderQueue);
            Value(m.lit);
            Value(m.smoothness);
        }
    }

  private:
    void Bytes(const void* p, size_t n) {
        if (n == 0) return;
        const auto* b = static_cast<const uint8_t*>(p);
        out_.insert(out_.end(), b, b + n);
    }
    std::vector<uint8_t>& out_;
};

}  // namespace

bool FrameSignature::Take(const RenderFrame& f) {
    Writer w(next_);
    w.Value(f.screenWidth);
    w.Value(f.screenHeight);
    w.Value(f.quality);
    const ViewData& v = f.view;
    w.Value(v.hasCamera);
    w.Value(v.view);
    w.Value(v.projection);
    w.Value(v.viewProjection);
    w.Value(v.cameraPosition);
    w.Value(v.clearColor);
    w.Value(v.fogStart);
    w.Value(v.fogEnd);
    const LightData& l = f.light;
    w.Value(l.direction);
    w.Value(l.color);
    w.Value(l.ambient);
    w.Value(l.shadows);
    w.Value(l.shadowStrength);
    w.Value(l.shadowViewProjection);
    w.Value(f.instances.size());
    for (const MeshInstance& i : f.instances) {
        w.Value(i.model);
        w.Value(i.color);
    }
    w.Batches(f.opaque);
    w.Batches(f.background);
    w.Batches(f.resting);
    w.Batches(f.transparent);
    w.Batches(f.shadowCasters);
    for (const auto* effects : {&f.blobs, &f.backgroundBlobs, &f.effects, &f.onTopEffects}) {
        w.Value(effects->size());
        for (const EffectVertex& e : *effects) {
            w.Value(e.position);
            w.Value(e.uv);
            w.Value(e.color);
        }
    }
    w.Value(f.uiVertices.size());
    for (const UiVertex& u : f.uiVertices) {
        w.Value(u.position);
        w.Value(u.uv);
        w.Value(u.color);
    }
    w.Array(f.uiIndices);
    w.Value(f.uiBatches.size());
    for (const UiBatch& b : f.uiBatches) {
        w.Value(b.texture);
        w.Value(b.firstIndex);
        w.Value(b.indexCount);
    }
    w.Value(f.textures.size());
    for (const TextureImage* t : f.textures) {
        w.Value(t);
        if (!t) continue;
        w.Value(t->kind);
        w.Value(t->width);
        w.Value(t->height);
        w.Value(t->pixels);
        w.Value(t->version);
        w.Value(t->sliceBorder);
    }
    if (next_ == bytes_) return false;
    bytes_.swap(next_);
    return true;
}

}  // namespace fl
