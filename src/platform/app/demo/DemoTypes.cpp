#include "platform/app/demo/DemoTypes.h"

#include "platform/app/demo/DemoClock.h"
#include "platform/app/demo/DemoSpinner.h"

namespace fl {

void RegisterDemoTypes(TypeRegistry& registry) {
    registry.Register<DemoClock>("DemoClock");
    registry.Register<DemoSpinner>("DemoSpinner");
}

}  // namespace fl
