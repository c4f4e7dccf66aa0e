#pragma once
// Registers this folder's components (the ad router, the age gate and the two ad channels) with the field
// registry.
namespace fl {

class TypeRegistry;

void RegisterAdsTypes(TypeRegistry& registry);

}  // namespace fl
