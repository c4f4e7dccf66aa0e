/*
 * Keeps one process-wide table of layer names, built on first use and searched linearly by name.
 * Slots without a name hold an empty string.
 */
#include "platform/core/Layers.h"

#include <array>

namespace fl {
namespace {
std::array<std::string, kLayerCount>& Table() {
    static std::array<std::string, kLayerCount> names = [] {
        std::array<std::string, kLayerCount> n;
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        return n;
    }();
    return names;
}
}  // namespace

int Layers::FromName(std::string_view name) {
    // Without this an empty name would match the first unnamed slot, layer 3 in the starting
    // table.
    if (name.empty()) return -1;
    auto& t = Table();
    for (int i = 0; i < kLayerCount; ++i)
        if (t[static_cast<size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::Name(int layer) {
    // Static, so the reference returned for an invalid layer stays valid.
    static const std::string none;
    if (layer < 0 || layer >= kLayerCount) return none;
    return Table()[static_cast<size_t>(layer)];
}

void Layers::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kLayerCount) Table()[static_cast<size_t>(layer)] = std::move(name);
}

}  // namespace fl
