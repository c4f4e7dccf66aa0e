/*
 * Enters the demo components in the registry it is given, each under its own class name as a
 * string.
 */
#include "platform/app/demo/DemoTypes.h"

#include "platform/app/demo/DemoButton.h"
#include "platform/app/demo/DemoClock.h"
#include "platform/app/demo/DemoSpinner.h"

namespace fl {

void RegisterDemoTypes(TypeRegistry& registry) {
    registry.Register<DemoClock>("DemoClock");
    registry.Register<DemoSpinner>("DemoSpinner");
    registry.Register<DemoButton>("DemoButton");
}

}  // namespace fl
