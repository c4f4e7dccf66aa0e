#pragma once
// A set of layers, one bit per layer. As a designer field it reads a number or a list of layer names
// (["Default", "Ball"]), so data never depends on bit arithmetic.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

constexpr uint32_t kAllLayers = ~0u;
constexpr uint32_t kDefaultRaycastLayers = ~(1u << kIgnoreRaycastLayer);

struct LayerMask {
    uint32_t value = 0;

    LayerMask() = default;
    constexpr LayerMask(uint32_t bits) : value(bits) {}
    constexpr operator uint32_t() const { return value; }
    bool Contains(int layer) const { return (value & Layers::Mask(layer)) != 0; }

    // The mask of the named layers; names that are no layer are left out.
    static LayerMask GetMask(const std::vector<std::string>& names);
};

template <>
struct FieldTraits<LayerMask> {
    static std::string Read(const Json& j, LayerMask& v, FieldReadContext& ctx);
    static std::string Show(const LayerMask& v);
    static void Copy(LayerMask& dst, const LayerMask& src, const CloneMap&) { dst = src; }
};

}  // namespace fl
