#pragma once
// The 32 object layers and their names. Names are data (the physics settings file may rename them); layer 2,
// "Ignore Raycast", is the one that ray casts skip by default.
#include <cstdint>
#include <string>
#include <string_view>

namespace fl {

constexpr int kLayerCount = 32;
constexpr int kIgnoreRaycastLayer = 2;

class Layers {
  public:
    // -1 when no layer has that name.
    static int FromName(std::string_view name);
    static const std::string& Name(int layer);
    static void SetName(int layer, std::string name);
    static uint32_t Mask(int layer) { return layer >= 0 && layer < kLayerCount ? (1u << layer) : 0u; }
};

}  // namespace fl
