#pragma once
// The claim on a manager class's static `Instance`, made once, when a copy is created. The first live copy
// claims it; the class's rule says how long the claim lasts and what a copy created while it holds does:
//
//   rule             claim lasts            a later copy
//   PerScene         until its scene goes   removes its own scene object (at the end of the frame); the next
//                                           scene's copy claims afresh once the old one is gone
//   KeptAcrossLoads  the whole run          removes its own scene object
//   KeptCopiesStay   the whole run          stays where it is, unregistered, and goes on with its own set-up
//
// "Kept" copies are moved to the scene that is never unloaded. ClaimInstance returns whether `self` holds the
// claim now; a copy that removes itself does nothing more.
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace fl {

enum class ClaimRule { PerScene, KeptAcrossLoads, KeptCopiesStay };

template <class T>
bool ClaimInstance(Ref<T>& instance, T& self, ClaimRule rule) {
    if (instance && instance.get() != &self) {
        if (rule != ClaimRule::KeptCopiesStay) self.engine().Destroy(&self.gameObject());
        return false;
    }
    instance.Reset(&self);
    if (rule != ClaimRule::PerScene) self.engine().DontDestroyOnLoad(self.gameObject());
    return true;
}

}  // namespace fl
