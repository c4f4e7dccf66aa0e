// Object lifetime: creating objects (built, cloned, kept across loads) and destroying them.
//
// Guarantees:
// - Destroy takes effect at the end of the frame; until then the object keeps its memory and its Refs stay
//   true, and a component queued for destroy is skipped by GetComponent and never gets its Start.
//   Destroy(object, seconds) queues it once that much game time has passed, if it still lives.
// - Destroy callbacks may queue more destroys; they are carried out in the same end-of-frame pass.
// - Tearing down a tree: every component's routines stop and its delayed calls are cancelled, then
//   OnDisable for those that were live, then a dispatch point (the trigger exits the tree's colliders
//   queued reach the objects that stay, while every component of the tree can still be found), then
//   OnDestroy for every awoken one, and only then do Refs into the tree turn false and its memory go,
//   children before parents. Nothing queued keeps a pointer into it.
// - A clone has every field copied and references inside the tree remapped to the copy before its Awake and
//   OnEnable run, parents before children.
// - DontDestroyOnLoad moves the whole root tree into the scene that is never unloaded.
#include <algorithm>
#include <cassert>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
    Scene& scene = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *activeScene_;
    return scene.CreateObject(std::move(name), parent);
}

void Engine::Activate(GameObject& root) {
    std::vector<GameObject*> tree;
    root.ForEachInTree([&](GameObject& o) { tree.push_back(&o); });
    for (GameObject* o : tree) {
        o->dormant_ = false;
        Transform* p = o->transform().parent();
        o->activeInHierarchy_ = o->activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
    }
    for (GameObject* o : tree) {
        for (size_t i = 0; i < o->components_.size(); ++i)
            o->components_[i]->Refresh();
    }
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform().root().gameObject();
    if (root.scene() == persistentScene_.get() || root.scene() == templateScene_.get()) return;
    root.ForEachInTree([&](GameObject& o) {
        if (o.scene() && o.scene() != persistentScene_.get()) persistentScene_->Adopt(o.scene()->Release(&o));
    });
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    return Instantiate(original, original.transform().position(), original.transform().rotation(), parent);
}

GameObject* Engine::Instantiate(const GameObject& original, const glm::vec3& position,
                                const glm::quat& rotation, Transform* parent) {
    TypeRegistry& registry = TypeRegistry::Global();
    Scene& scene = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : *activeScene_;
    CloneMap map;
    std::vector<std::pair<const Component*, Component*>> pairs;

    // First the objects and their components, then the fields, so references inside the tree can be remapped.
    std::function<GameObject*(const GameObject&, Transform*)> cloneTree =
        [&](const GameObject& src, Transform* into) -> GameObject* {
        std::unique_ptr<Transform> t;
        const ComponentType* tt = registry.Find(src.transform());
        if (tt && tt->type != std::type_index(typeid(Transform))) {
            t.reset(static_cast<Transform*>(tt->create().release()));
        } else {
            t = std::make_unique<Transform>();
        }
        GameObject* dst = scene.CreateDormant(src.name(), std::move(t), into);
        dst->SetTag(src.tag());
        dst->SetLayer(src.layer());
        dst->activeSelf_ = src.activeSelf();
        Transform& dt = dst->transform();
        dt.localPosition_ = src.transform().localPosition();
        dt.localRotation_ = src.transform().localRotation();
        dt.localScale_ = src.transform().localScale();
        map.Add(&src, dst);
        map.Add(&src.transform(), &dt);
        pairs.emplace_back(&src.transform(), &dt);
        for (size_t i = 1; i < src.components().size(); ++i) {
            const Component& sc = *src.components()[i];
            if (sc.destroyQueued_) continue;
            const ComponentType* type = registry.Find(sc);
            if (!type) {
                Log::Error("Instantiate: component of unregistered type on '" + src.name() + "' not copied");
                continue;
            }
            Component* dc = dst->AddComponent(type->create());
            dc->enabled_ = sc.enabled_;
            map.Add(&sc, dc);
            pairs.emplace_back(&sc, dc);
        }
        for (Transform* child : src.transform().children())
            cloneTree(child->gameObject(), &dt);
        return dst;
    };
    GameObject* root = cloneTree(original, parent);

    for (auto& [src, dst] : pairs) {
        const ComponentType* type = registry.Find(*src);
        if (!type) continue;
        for (const FieldInfo& f : type->fields)
            if (f.designer && f.copy) f.copy(*dst, *src, map);
        if (type->copyExtra) type->copyExtra(*dst, *src, map);
    }

    root->SetName(original.name() + "(Clone)");
    if (parent) {
        root->transform().SetLocalPosition(parent->InverseTransformPoint(position));
        root->transform().SetRotation(rotation);
    } else {
        root->transform().SetLocalPosition(position);
        root->transform().SetLocalRotation(rotation);
    }
    Activate(*root);
    return root;
}

void Engine::Destroy(GameObject* object, float delaySeconds) {
    if (!object || !object->IsAlive()) return;
    if (delaySeconds > 0) {
        delayedDestroys_.push_back({Ref<GameObject>(object), time_.time + delaySeconds});
        return;
    }
    if (object->destroyQueued_) return;
    object->destroyQueued_ = true;
    destroyQueue_.push_back(object);
}

void Engine::Destroy(Component* component) {
    if (!component || !component->IsAlive() || component->destroyQueued_) return;
    if (dynamic_cast<Transform*>(component)) {
        Log::Error("A Transform cannot be destroyed; destroy its game object instead");
        return;
    }
    component->destroyQueued_ = true;
    componentDestroyQueue_.push_back(component);
}

void Engine::FireDelayedDestroys() {
    if (delayedDestroys_.empty()) return;
    std::vector<DelayedDestroy> due;
    auto it = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                    [&](const auto& d) { return d.fireTime > time_.time + kTimeEpsilon; });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(delayedDestroys_.end()));
    delayedDestroys_.erase(it, delayedDestroys_.end());
    for (auto& d : due)
        if (d.object) Destroy(d.object.get());
}

void Engine::ProcessDestroys() {
    // Destroy callbacks may queue more destroys; they are handled in the same pass.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        std::vector<Component*> comps;
        comps.swap(componentDestroyQueue_);
        for (Component* c : comps)
            DestroyComponentNow(*c);
        std::vector<GameObject*> objs;
        objs.swap(destroyQueue_);
        for (GameObject* o : objs)
            DestroyTrees({o});
    }
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject& go = c.gameObject();
    routines_.StopAll(c);
    routines_.CancelInvokes(c);
    if (c.live_) {
        c.live_ = false;
        OnComponentLive(c, false);
        c.OnDisable();
    }
    // What its leaving queued (a collider's trigger exits) goes out while it can still be named.
    RunDispatchPoint();
    if (c.awoken_) c.OnDestroy();
    auto& comps = go.components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
    std::erase(pendingStarts_, &c);
    c.MarkDead();
    if (it != comps.end()) comps.erase(it);
}

void Engine::DestroyImmediate(GameObject* object) {
    if (!object) return;
    if (dispatching()) {
        Log::Error(
            "DestroyImmediate(\"" + object->name() +
            "\") refused: it was called while the engine calls components (a frame callback, a routine, "
            "a tween, the UI or a contact or trigger callback), where it would run trigger exits inside "
            "its caller; use Destroy, which removes the object at the end of the frame.");
        assert(!"DestroyImmediate called while the engine calls components");
        return;
    }
    DestroyTrees({object});
}

// Every object of every tree is torn down before any memory is freed. One pass over the queues for all the
// trees at once, so that unloading a scene is linear in its objects.
void Engine::DestroyTrees(const std::vector<GameObject*>& roots) {
    std::vector<GameObject*> tree;
    for (GameObject* root : roots)
        if (root->scene()) root->ForEachInTree([&](GameObject& o) { tree.push_back(&o); });
    if (tree.empty()) return;
    // Nothing may keep a pointer to what is freed here.
    const std::unordered_set<const GameObject*> members(tree.begin(), tree.end());
    auto inTree = [&](const GameObject* o) { return members.contains(o); };
    std::erase_if(destroyQueue_, inTree);
    std::erase_if(componentDestroyQueue_, [&](Component* c) { return inTree(&c->gameObject()); });
    std::erase_if(pendingStarts_, [&](Component* c) { return inTree(&c->gameObject()); });
    for (GameObject* o : tree) {
        o->destroyQueued_ = true;
        for (auto& c : o->components_) {
            routines_.StopAll(*c);
            routines_.CancelInvokes(*c);
            if (c->live_) {
                c->live_ = false;
                OnComponentLive(*c, false);
                c->OnDisable();
            }
        }
    }
    // What the tree's leaving queued (its colliders' trigger exits) goes out while it can still be named:
    // the objects that stay see the leaving ones whole, every component still there to be found.
    RunDispatchPoint();
    for (GameObject* o : tree)
        for (auto& c : o->components_)
            c->destroyQueued_ = true;
    for (GameObject* o : tree)
        for (auto& c : o->components_)
            if (c->awoken_) c->OnDestroy();
    for (GameObject* root : roots) {
        if (Transform* p = root->transform().parent(); p && !inTree(&p->gameObject())) {
            auto& sib = p->children_;
            sib.erase(std::remove(sib.begin(), sib.end(), &root->transform()), sib.end());
            root->transform().parent_ = nullptr;
        }
    }
    for (GameObject* o : tree) {
        for (auto& c : o->components_)
            c->MarkDead();
        o->MarkDead();
    }
    // Free children before parents' transforms go away (children point at them).
    std::vector<std::unique_ptr<GameObject>> owned;
    for (GameObject* o : tree)
        if (o->scene()) owned.push_back(o->scene()->Release(o));
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        it->reset();
}

}  // namespace fl
