/*
 * Enters the UI components in the type registry under their names, with the base type as second
 * template argument where fields are inherited. RectTransform builds on Transform, which is not
 * registered here, so Transform has to be in the registry before this is called.
 */
#include "platform/ui/UiTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Slider.h"

namespace fl {

void RegisterUiTypes(TypeRegistry& registry) {
    // Bases before the types that extend them, so their fields are inherited.
    registry.Register<RectTransform, Transform>("RectTransform");
    registry.Register<Canvas>("Canvas");
    registry.Register<CanvasGroup>("CanvasGroup");
    registry.Register<Graphic>("Graphic");
    registry.Register<Image, Graphic>("Image");
    registry.Register<Label, Graphic>("Label");
    registry.Register<Selectable>("Selectable");
    registry.Register<Button, Selectable>("Button");
    registry.Register<Slider, Selectable>("Slider");
    registry.Register<Shadow>("Shadow");
}

}  // namespace fl
