/*
 * Owns the objects through a list of unique pointers in which each object remembers its own index.
 * That index lets Release take an object out without a search by leaving a null, and CloseHoles
 * later packs the list and renumbers the slots before it is read. Creation goes through
 * CreateDormant, followed by Engine::Activate for objects that go live at once.
 */
#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/core/Engine.h"

namespace fl {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(&engine), name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() = default;

GameObject* Scene::CreateObject(std::string name, Transform* parent) {
    return CreateObject(std::move(name), std::make_unique<Transform>(), parent);
}

GameObject* Scene::CreateObject(std::string name, std::unique_ptr<Transform> transform, Transform* parent) {
    GameObject* go = CreateDormant(std::move(name), std::move(transform), parent);
    engine_->Activate(*go);
    return go;
}

GameObject* Scene::CreateDormant(std::string name, std::unique_ptr<Transform> transform, Transform* parent) {
    auto go = std::unique_ptr<GameObject>(new GameObject(*engine_, std::move(name), std::move(transform)));
    go->dormant_ = true;
    // Adopted before parenting, since SetParent reads the object's scene and moves the object when
    // the parent lives in another one. The raw pointer stays valid because only ownership moves.
    GameObject* raw = Adopt(std::move(go));
    if (parent) raw->transform().SetParent(parent, false);
    raw->activeInHierarchy_ = raw->activeSelf_ && (!parent || parent->gameObject().activeInHierarchy());
    return raw;
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object) {
    object->scene_ = this;
    object->sceneSlot_ = objects_.size();
    objects_.push_back(std::move(object));
    return objects_.back().get();
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    const size_t slot = object->sceneSlot_;
    // An object of another scene gives null and leaves this list as it is.
    if (object->scene_ != this || slot >= objects_.size() || objects_[slot].get() != object) return nullptr;
    std::unique_ptr<GameObject> out = std::move(objects_[slot]);
    ++holes_;
    out->scene_ = nullptr;
    return out;
}

// Packs the list in place and keeps its order: with [A, null, C], C moves to index 1, gets slot 1,
// and the size becomes 2.
void Scene::CloseHoles() const {
    if (!holes_) return;
    size_t w = 0;
    for (size_t r = 0; r < objects_.size(); ++r) {
        if (!objects_[r]) continue;
        objects_[r]->sceneSlot_ = w;
        if (w != r) objects_[w] = std::move(objects_[r]);
        ++w;
    }
    objects_.resize(w);
    holes_ = 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    CloseHoles();
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->transform().parent()) roots.push_back(o.get());
    return roots;
}

GameObject* Scene::Find(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    CloseHoles();
    for (const auto& o : objects_) {
        // Only a root can match the first name. For "Canvas/Panel" that is "Canvas", and "Panel"
        // goes to Transform::Find; when that finds nothing, the search goes on to a later root of
        // the same name.
        if (o->transform().parent() || o->name() != first || o->destroyQueued()) continue;
        if (slash == std::string_view::npos) return o.get();
        if (Transform* t = o->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

}  // namespace fl
