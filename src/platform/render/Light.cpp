/*
 * Keeps enabled lights on a live list and picks from it the first that belongs to the current
 * engine.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"
#include "platform/core/LiveList.h"

namespace fl {

void Light::Describe(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("ambientColor", &Light::ambientColor)
        .Field("shadows", &Light::shadows)
        .Field("shadowStrength", &Light::shadowStrength);
}

Light* Light::main() {
    if (!Engine::HasCurrent()) return nullptr;
    Engine& engine = Engine::Current();
    // The list can hold lights of other engines, so the owner's address is compared before one is
    // returned.
    for (Light* l : LiveList<Light>::Items())
        if (&l->engine() == &engine) return l;
    return nullptr;
}

void Light::OnEnable() {
    LiveList<Light>::Add(this);
}
void Light::OnDisable() {
    LiveList<Light>::Remove(this);
}
Light::~Light() {
    LiveList<Light>::Remove(this);
}

}  // namespace fl
