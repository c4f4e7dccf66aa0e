/*
 * Converts layer names or a JSON number to layer bits, and bits back to readable text. Read
 * returns an empty string on success and otherwise the reason for failing.
 */
#include "platform/physics/LayerMask.h"

#include <nlohmann/json.hpp>

namespace fl {
namespace {
// Built by appending: GCC 12 at -O3 warns falsely on chains of string + (its -Wrestrict bug).
std::string AtIndex(size_t i, const std::string& what) {
    std::string s = "[";
    s += std::to_string(i);
    s += "]: ";
    s += what;
    return s;
}
}  // namespace

LayerMask LayerMask::GetMask(const std::vector<std::string>& names) {
    uint32_t bits = 0;
    // Unknown names are not checked here; leaving them out rests on Layers::Mask giving no bits
    // for the negative index FromName returns.
    for (const std::string& n : names)
        bits |= Layers::Mask(Layers::FromName(n));
    return LayerMask(bits);
}

std::string FieldTraits<LayerMask>::Read(const Json& j, LayerMask& v, FieldReadContext&) {
    if (j.is_number_integer()) {
        // Keeps the low 32 bits, so -1 becomes 0xFFFFFFFF, the same as kAllLayers.
        v = LayerMask(static_cast<uint32_t>(j.get<int64_t>()));
        return "";
    }
    if (!j.is_array())
        return "expected a layer mask (a number or a list of layer names), got " + field_io::TypeOf(j);
    // Collected apart from `v`, so a bad entry leaves the old mask intact. An empty list gives an
    // empty mask.
    uint32_t bits = 0;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) return AtIndex(i, "expected a layer name, got " + field_io::TypeOf(j[i]));
        int layer = Layers::FromName(j[i].get<std::string>());
        if (layer < 0) return AtIndex(i, "no layer is named \"" + j[i].get<std::string>() + "\"");
        bits |= Layers::Mask(layer);
    }
    v = LayerMask(bits);
    return "";
}

std::string FieldTraits<LayerMask>::Show(const LayerMask& v) {
    if (v.value == kAllLayers) return "Everything";
    if (v.value == 0) return "Nothing";
    std::string s;
    for (int layer = 0; layer < kLayerCount; ++layer) {
        if (!v.Contains(layer)) continue;
        const std::string& name = Layers::Name(layer);
        if (!s.empty()) s += ", ";
        // A set bit whose layer has no name is shown by its number, so it does not vanish from the
        // text.
        if (name.empty())
            s += std::to_string(layer);
        else
            s += name;
    }
    return s;
}

}  // namespace fl
