/*
 * Enters the demo components in the registry under their class names; main passes this function to
 * RunApp through AppHooks.
 */
#include "support/demo/DemoTypes.h"

#include "support/demo/DemoButton.h"
#include "support/demo/DemoClock.h"
#include "support/demo/DemoSpinner.h"

namespace fl {

void RegisterDemoTypes(TypeRegistry& registry) {
    registry.Register<DemoClock>("DemoClock");
    registry.Register<DemoSpinner>("DemoSpinner");
    registry.Register<DemoButton>("DemoButton");
}

}  // namespace fl
