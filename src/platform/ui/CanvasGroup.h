#pragma once
// CanvasGroup: one switch for a whole subtree of UI. Groups combine down the tree: alphas multiply, and
// interactable and blocksRaycasts hold only where every group above says so. A group with ignoreParentGroups
// cuts off the groups above it. Groups that are disabled, or on inactive objects, take no part.
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

class CanvasGroup : public Component {
  public:
    static void Describe(TypeBuilder<CanvasGroup>& t);

    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = a; }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

struct CanvasGroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// What the groups at and above `object` make of it.
CanvasGroupState ResolveCanvasGroups(const GameObject& object);

}  // namespace fl
