/*
 * Attaches components to an object and spreads activity changes down the tree. SetActive flips the
 * object's own switch, then RefreshHierarchyActivity recomputes the effective state from the
 * parent and lets components react through Refresh.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

GameObject::GameObject(Engine& engine, std::string name, std::unique_ptr<Transform> transform)
    : engine_(&engine), name_(std::move(name)) {
    transform_ = transform.get();
    transform->gameObject_ = this;
    // The Transform bypasses Attach and becomes the first component.
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    Attach(std::move(component));
    return raw;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    // Set before Refresh, so the component has its execution order by the time its lifecycle can
    // begin.
    if (const ComponentType* type = TypeRegistry::Global().Find(c)) c.executionOrder_ = type->executionOrder;
    components_.push_back(std::move(component));
    c.Refresh();
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshHierarchyActivity();
}

void GameObject::RefreshHierarchyActivity() {
    Transform* parent = transform_->parent();
    // Reads the parent's stored state, so parents must be updated before their children, as the
    // recursion below does.
    bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (!dormant_) {
            // Index loop: a callback may add components to this object.
            for (size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].get();
                if (!now) engine_->routines().StopAll(*c);
                c->Refresh();
            }
        }
    }
    // Copied because callbacks run further down may re-parent objects and alter the child list.
    std::vector<Transform*> kids = transform_->children();
    for (Transform* child : kids)
        child->gameObject().RefreshHierarchyActivity();
}

}  // namespace fl
