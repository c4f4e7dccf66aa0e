#pragma once
// Scene: the set of objects loaded together from one scene file. It owns every object in it (roots and
// children alike) in creation order; destroying one happens at the end of the frame (Engine::Destroy).
// Taking an object out leaves a hole that the next look at the list closes, so a scene of n objects is
// torn down in time linear in n.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

namespace fl {

class Engine;

class Scene {
  public:
    Scene(Engine& engine, std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    Engine& engine() const { return *engine_; }

    // A new active object, at the root or under `parent`, with a plain Transform or with TTransform.
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    GameObject* CreateObject(std::string name, std::unique_ptr<Transform> transform, Transform* parent);
    // An object that runs no lifecycle until Engine::Activate is called on its tree (builders, templates).
    GameObject* CreateDormant(std::string name, std::unique_ptr<Transform> transform, Transform* parent);

    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const {
        CloseHoles();
        return objects_;
    }
    size_t objectCount() const { return objects_.size() - holes_; }

    // An object by path of names from a root ("Canvas/Panel/Button"), active or not; nullptr if none.
    GameObject* Find(std::string_view path) const;

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        CloseHoles();
        for (const auto& o : objects_) {
            if (o->destroyQueued() || (!includeInactive && !o->activeInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    void CollectObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
        CloseHoles();
        for (const auto& o : objects_) {
            if (o->destroyQueued() || (!includeInactive && !o->activeInHierarchy())) continue;
            for (T* t : o->GetComponents<T>())
                out.push_back(t);
        }
    }

  private:
    friend class Engine;
    friend class GameObject;
    friend class Transform;
    GameObject* Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);
    void CloseHoles() const;

    Engine* engine_;
    std::string name_;
    int buildIndex_;
    // Null where an object was taken out and the list not yet closed up; `holes_` counts them.
    mutable std::vector<std::unique_ptr<GameObject>> objects_;
    mutable size_t holes_ = 0;
};

}  // namespace fl
