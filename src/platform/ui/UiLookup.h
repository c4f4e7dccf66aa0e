#pragma once
// Finding UI by object path ("Canvas/Panel/Button"), for scripts and tests: nullptr or nullopt when the
// object or the component is missing.
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenSpace.h"

namespace fl {

template <class T>
T* FindUi(const Engine& engine, std::string_view path) {
    GameObject* go = engine.Find(path);
    return go ? go->GetComponent<T>() : nullptr;
}

// Where to put the pointer to press the object at `path`.
inline std::optional<glm::vec2> ScreenCenterOf(const Engine& engine, std::string_view path) {
    const RectTransform* rt = FindUi<RectTransform>(engine, path);
    if (!rt) return std::nullopt;
    return ScreenCenter(*rt);
}

}  // namespace fl
