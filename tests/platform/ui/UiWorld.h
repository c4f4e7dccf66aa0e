/*
 * Tests hold a UiWorld, or derive from it, build objects with the Make functions and then act
 * through the pointer functions. Each of those sets the pointer state and runs one frame, in which
 * the engine polls the pointer and the UI reacts, so results can be checked as soon as the call
 * returns. Position and the held button last between calls, while the pressed and released signals
 * live for a single poll.
 */
#pragma once
// A small UI world for tests: an engine with the UI system, a scripted pointer, and builders for canvases and
// boxes.
#include <glm/vec2.hpp>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace fl::test {

constexpr float kStep = 1.0f / 60.0f;

class ScriptedPointer : public InputSource {
  public:
    glm::vec2 position{0.0f};
    bool held = false;
    bool down = false;
    bool up = false;
    void Poll(InputState& s) override {
        s.pointerPosition = position;
        s.pointerHeld = held;
        s.pointerDown = down;
        s.pointerUp = up;
        // Cleared after being handed over, so a press or release is seen in one frame only.
        down = up = false;
    }
};

struct UiWorld {
    // Declared before ui, because ui is a reference to a service that this engine creates.
    Engine engine;
    UiSystem& ui;
    ScriptedPointer pointer;

    explicit UiWorld(int width = 540, int height = 960)
        : engine(EngineSettings{.screenWidth = width, .screenHeight = height}),
          ui(engine.AddService<UiSystem>(engine)) {
        // Every world registers into the same global registry, so the registrations are repeated
        // within one test program.
        RegisterCoreTypes(TypeRegistry::Global());
        RegisterUiTypes(TypeRegistry::Global());
        // The engine gets the address of a member, so a world must not be copied or moved.
        engine.SetInputSource(&pointer);
    }

    RectTransform& MakeCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        GameObject* go = CreateUiObject(engine, name);
        go->AddComponent<Canvas>()->SetSortingOrder(sortingOrder);
        return Rect(*go);
    }

    // A box of `size` with its centre at `offset` from the centre of `parent`.
    RectTransform& MakeBox(const std::string& name, RectTransform& parent, glm::vec2 offset = glm::vec2(0.0f),
                           glm::vec2 size = glm::vec2(200.0f, 100.0f)) {
        GameObject* go = CreateUiObject(engine, name, &parent);
        RectTransform& rt = Rect(*go);
        // Anchors and pivot stay at their centred defaults, which is why the position counts from
        // centre to centre.
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(offset);
        return rt;
    }

    // A box with an image and a button that counts its clicks.
    Button& MakeButton(const std::string& name, RectTransform& parent, int& clicks, glm::vec2 offset = {}) {
        RectTransform& rt = MakeBox(name, parent, offset);
        rt.gameObject().AddComponent<Image>();
        Button* b = rt.gameObject().AddComponent<Button>();
        // The counter is held by reference and must outlive the button.
        b->onClick().AddListener([&clicks] { ++clicks; });
        return *b;
    }

    // Unchecked: only for objects made with a RectTransform as their transform.
    static RectTransform& Rect(GameObject& go) { return static_cast<RectTransform&>(go.transform()); }

    void Frame() { engine.Frame(kStep); }
    void Press(glm::vec2 at) {
        pointer.position = at;
        // The button stays held until Release, so a MoveTo in between is a drag.
        pointer.down = pointer.held = true;
        Frame();
    }
    void MoveTo(glm::vec2 at) {
        pointer.position = at;
        Frame();
    }
    void Release(glm::vec2 at) {
        pointer.position = at;
        pointer.held = false;
        pointer.up = true;
        Frame();
    }
    void Click(glm::vec2 at) {
        Press(at);
        Release(at);
    }
};

}  // namespace fl::test
