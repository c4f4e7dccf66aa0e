/*
 * Builds the demo's object tree in code: a cube with a spinner, and a canvas that carries the
 * clock and parents a label and a button. Every object is created dormant in the given scene, and
 * parents come before children because a child needs its parent's transform. No step reports a
 * failure, so the result is OK whenever the function returns.
 */
#include "platform/app/demo/DemoScene.h"

#include "platform/app/demo/DemoButton.h"
#include "platform/app/demo/DemoClock.h"
#include "platform/app/demo/DemoSpinner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace fl {
namespace {

// The rect gets its position and size while still owned here; after the move the scene has it and
// the pointer is empty.
GameObject* UiObject(Scene& into, const char* name, Transform* parent, glm::vec2 at, glm::vec2 size) {
    auto rect = std::make_unique<RectTransform>();
    rect->SetAnchoredPosition(at);
    rect->SetSizeDelta(size);
    return into.CreateDormant(name, std::move(rect), parent);
}

}  // namespace

Status BuildDemoScene(Engine&, const SceneEntry&, Scene& into) {
    GameObject* cube = into.CreateDormant("Cube", std::make_unique<Transform>(), nullptr);
    cube->AddComponent<DemoSpinner>();

    GameObject* canvas = into.CreateDormant("Canvas", std::make_unique<RectTransform>(), nullptr);
    canvas->AddComponent<Canvas>();
    GameObject* seconds = UiObject(into, "Seconds", &canvas->transform(), {0, 700}, {800, 120});
    Label* label = seconds->AddComponent<Label>();
    label->SetFontSize(72);
    label->SetAlignment(TextAlignment::MiddleCenter);
    canvas->AddComponent<DemoClock>()->label.Reset(label);

    GameObject* button = UiObject(into, "Button", &canvas->transform(), {0, -600}, {480, 160});
    button->AddComponent<Image>()->SetColor({0.2f, 0.5f, 0.9f, 1.0f});
    button->AddComponent<Button>();
    button->AddComponent<DemoButton>();
    // Same size as the button and at offset zero, so the caption's text is centred on it.
    GameObject* text = UiObject(into, "Text", &button->transform(), {0, 0}, {480, 160});
    Label* caption = text->AddComponent<Label>();
    caption->SetText("Click me");
    caption->SetFontSize(56);
    caption->SetAlignment(TextAlignment::MiddleCenter);
    // The caption covers the whole button, so as a raycast target it could take the clicks meant
    // for the button.
    caption->SetRaycastTarget(false);
    return Status::Ok();
}

}  // namespace fl
