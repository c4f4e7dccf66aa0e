#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <unordered_set>

#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"

namespace fl {
namespace {
Engine* current = nullptr;
// Game time is a sum of float frame steps; a wait of 1.2 s must not slip a frame on rounding.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Engine::Engine(EngineSettings settings) : settings_(settings), random_(settings.seed) {
    activeScene_ = std::make_unique<Scene>(*this, "Untitled", -1);
    persistentScene_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    templateScene_ = std::make_unique<Scene>(*this, "Templates", -1);
    previousCurrent_ = current;
    current = this;
}

Engine::~Engine() {
    Engine* saved = current;
    current = this;
    // Game objects first (their OnDestroy may still reach services), then the services.
    UnloadScene(*activeScene_);
    UnloadScene(*persistentScene_);
    UnloadScene(*templateScene_);
    routines_.clear();
    services_.clear();
    current = saved == this ? previousCurrent_ : saved;
}

Engine& Engine::Current() {
    assert(current && "no engine is running");
    return *current;
}
bool Engine::HasCurrent() {
    return current != nullptr;
}
void Engine::MakeCurrent() {
    current = this;
}

void Engine::SetScreenSize(int width, int height) {
    settings_.screenWidth = width;
    settings_.screenHeight = height;
}

// ---------------------------------------------------------------- the frame
// Services are visited by index: one may be added lazily from inside another's callback (the tween manager on
// the first tween a click handler starts), which would invalidate iterators.

void Engine::Frame(float unscaledDelta) {
    current = this;
    TimeState& t = time_;
    t.inFrame = true;
    t.unscaledDeltaTime = unscaledDelta;
    t.unscaledTime += unscaledDelta;
    float scaled = std::min(unscaledDelta, t.maximumDeltaTime) * t.timeScale;
    t.deltaTime = scaled;
    t.time += scaled;

    // 1. input
    input_.pointerDown = input_.pointerUp = input_.backDown = false;
    if (inputSource_) inputSource_->Poll(input_);
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnInput();

    // 2. fixed steps
    if (t.timeScale > 0) {
        t.fixedAccumulator += scaled;
        while (t.fixedAccumulator + kTimeEpsilon >= t.fixedDeltaTime) {
            t.fixedAccumulator -= t.fixedDeltaTime;
            RunFixedStep();
        }
        t.deltaTime = scaled;
    }

    // 3. Start, then Update
    RunStarts();
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_) c->Update();
    }

    // 4. routines, delayed calls, delayed destroys
    ResumeRoutines(WaitKind::NextFrame);
    FireInvokes();
    if (!delayedDestroys_.empty()) {
        std::vector<DelayedDestroy> due;
        auto it = std::stable_partition(delayedDestroys_.begin(), delayedDestroys_.end(),
                                        [&](const auto& d) { return d.fireTime > t.time + kTimeEpsilon; });
        due.assign(std::make_move_iterator(it), std::make_move_iterator(delayedDestroys_.end()));
        delayedDestroys_.erase(it, delayedDestroys_.end());
        for (auto& d : due)
            if (d.object) Destroy(d.object.get());
    }

    // 5. tweens
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnTweens();

    // 6. LateUpdate, UI dispatch, rendering
    n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_) c->LateUpdate();
    }
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnLateFrame();
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnRender();

    // 7. end of frame
    ProcessDestroys();
    if (pendingLoad_ >= 0) PerformPendingLoad();
    CompactLive();
    PruneRoutines();
    ++t.frameCount;
    t.inFrame = false;
}

void Engine::RunFixedStep() {
    TimeState& t = time_;
    t.inFixedStep = true;
    t.deltaTime = t.fixedDeltaTime;
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_) c->FixedUpdate();
    }
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnFixedStep(t.fixedDeltaTime);
    ++t.physicsStepCount;
    ResumeRoutines(WaitKind::PhysicsStep);
    t.inFixedStep = false;
}

void Engine::RunStarts() {
    // Components enabled during a Start get theirs in the same pass, after the current batch.
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStarts_);
        std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
            return a->executionOrder_ < b->executionOrder_;
        });
        for (Component* c : batch) {
            c->startQueued_ = false;
            if (!c->live_ || c->started_) continue;
            // A component whose object is already on its way out (a duplicate singleton that destroyed itself
            // when created) never gets its first frame.
            if (c->destroyQueued_ || c->gameObject_->destroyQueued_) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

void Engine::QueueStart(Component& c) {
    if (c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
}

void Engine::OnComponentLive(Component& c, bool live) {
    if (dynamic_cast<Transform*>(&c)) return;  // transforms have no frame calls
    if (live) {
        c.liveIndex_ = static_cast<int>(live_.size());
        live_.push_back(&c);
    } else if (c.liveIndex_ >= 0) {
        live_[static_cast<size_t>(c.liveIndex_)] = nullptr;
        c.liveIndex_ = -1;
        liveHoles_ = true;
    }
}

void Engine::CompactLive() {
    if (!liveHoles_) return;
    size_t w = 0;
    for (size_t r = 0; r < live_.size(); ++r) {
        if (!live_[r]) continue;
        live_[w] = live_[r];
        live_[w]->liveIndex_ = static_cast<int>(w);
        ++w;
    }
    live_.resize(w);
    liveHoles_ = false;
}

void Engine::NotifyApplicationPause(bool paused) {
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = live_[i]) c->OnApplicationPause(paused);
}

// ---------------------------------------------------------------- routines

RoutineHandle Engine::StartRoutine(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    auto rec = std::make_unique<RoutineRecord>();
    rec->id = nextRoutineId_++;
    rec->owner = &owner;
    rec->root = routine.Release();
    rec->current = rec->root;
    rec->root.promise().record = rec.get();
    RoutineRecord& r = *rec;
    routines_.push_back(std::move(rec));
    RoutineHandle handle{r.id};
    Resume(r);
    return handle;
}

bool Engine::Resume(RoutineRecord& r) {
    r.running = true;
    r.wait = WaitKind::None;
    r.current.resume();
    r.running = false;
    if (r.finished || r.stopped) {
        routinesNeedPrune_ = true;
        return false;
    }
    return true;
}

void Engine::ResumeRoutines(WaitKind phase) {
    const TimeState& t = time_;
    // A resumed routine may stop others (StopAllRoutines): their records stay in place until the pass ends,
    // so the indices of this loop stay valid.
    ++resumePasses_;
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineRecord& r = *routines_[i];
        if (r.stopped || r.finished || r.running) continue;
        bool ready = false;
        if (phase == WaitKind::PhysicsStep) {
            ready = r.wait == WaitKind::PhysicsStep && t.physicsStepCount >= r.readyStep;
        } else if (t.frameCount >= r.readyFrame) {
            switch (r.wait) {
                case WaitKind::NextFrame:
                    ready = true;
                    break;
                case WaitKind::GameSeconds:
                    ready = t.time + kTimeEpsilon >= r.until;
                    break;
                case WaitKind::RealSeconds:
                    ready = t.unscaledTime + kTimeEpsilon >= r.until;
                    break;
                case WaitKind::Until:
                    ready = !r.predicate || r.predicate();
                    break;
                default:
                    break;
            }
        }
        if (ready) Resume(r);
    }
    --resumePasses_;
    PruneRoutines();
}

void Engine::StopRoutine(Component& owner, RoutineHandle handle) {
    for (auto& r : routines_)
        if (r->id == handle.id && r->owner == &owner) {
            r->stopped = true;
            routinesNeedPrune_ = true;
        }
}

void Engine::StopAllRoutines(const Component& owner) {
    for (auto& r : routines_)
        if (r->owner == &owner && !r->stopped) {
            r->stopped = true;
            routinesNeedPrune_ = true;
        }
    // Frames of routines that are not running can go at once, so their locals die with the stop (at the end
    // of a resume pass when called from inside one).
    if (resumePasses_ == 0) PruneRoutines();
}

void Engine::PruneRoutines() {
    if (!routinesNeedPrune_) return;
    routinesNeedPrune_ = false;
    // Destroying a frame may run destructors that stop other routines; collect first, destroy after.
    std::vector<std::unique_ptr<RoutineRecord>> dead;
    auto keep = std::stable_partition(routines_.begin(), routines_.end(), [](const auto& r) {
        return !((r->stopped || r->finished) && !r->running);
    });
    for (auto it = keep; it != routines_.end(); ++it)
        dead.push_back(std::move(*it));
    routines_.erase(keep, routines_.end());
    for (auto& r : dead) {
        if (r->root) r->root.destroy();
    }
    for (auto& r : routines_)
        if ((r->stopped || r->finished) && r->running) routinesNeedPrune_ = true;
}

void Engine::InvokeLater(Component& owner, std::function<void()> call, float seconds) {
    invocations_.push_back({&owner, std::move(call), time_.time + std::max(0.0f, seconds)});
}

void Engine::CancelInvokes(const Component& owner) {
    for (auto& inv : invocations_)
        if (inv.owner == &owner) inv.cancelled = true;
}

bool Engine::IsInvoking(const Component& owner) const {
    return std::any_of(invocations_.begin(), invocations_.end(),
                       [&](const Invocation& i) { return i.owner == &owner && !i.cancelled; });
}

void Engine::FireInvokes() {
    if (invocations_.empty()) return;
    // Calls scheduled by a firing call wait for a later frame.
    size_t n = invocations_.size();
    for (size_t i = 0; i < n; ++i) {
        if (invocations_[i].cancelled || invocations_[i].fireTime > time_.time + kTimeEpsilon) continue;
        invocations_[i].cancelled = true;
        std::function<void()> call = std::move(invocations_[i].call);
        call();
    }
    invocations_.erase(std::remove_if(invocations_.begin(), invocations_.end(),
                                      [](const Invocation& i) { return i.cancelled; }),
                       invocations_.end());
}

// ---------------------------------------------------------------- objects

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
            DestroyImmediate(o);
    }
}

void Engine::DestroyComponentNow(Component& c) {
    GameObject& go = c.gameObject();
    StopAllRoutines(c);
    CancelInvokes(c);
    if (c.live_) {
        c.live_ = false;
        OnComponentLive(c, false);
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    auto& comps = go.components_;
    auto it = std::find_if(comps.begin(), comps.end(), [&](const auto& p) { return p.get() == &c; });
    std::erase(pendingStarts_, &c);
    c.MarkDead();
    if (it != comps.end()) comps.erase(it);
}

void Engine::DestroyImmediate(GameObject* object) {
    if (object) DestroyTrees({object});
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
            c->destroyQueued_ = true;
            StopAllRoutines(*c);
            CancelInvokes(*c);
            if (c->live_) {
                c->live_ = false;
                OnComponentLive(*c, false);
                c->OnDisable();
            }
        }
    }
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

GameObject* Engine::Find(std::string_view path) const {
    if (GameObject* o = activeScene_->Find(path)) return o;
    return persistentScene_->Find(path);
}

// ---------------------------------------------------------------- scenes

void Engine::SetSceneList(std::vector<SceneEntry> scenes, SceneBuilder builder) {
    sceneList_ = std::move(scenes);
    sceneBuilder_ = std::move(builder);
}

Status Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size()))
        return Status::Fail("Scene with build index " + std::to_string(buildIndex) +
                            " is not in the scene list (" + std::to_string(sceneList_.size()) + " scenes)");
    pendingLoad_ = buildIndex;
    return Status::Ok();
}

Status Engine::LoadScene(std::string_view name) {
    for (size_t i = 0; i < sceneList_.size(); ++i)
        if (sceneList_[i].name == name) return LoadScene(static_cast<int>(i));
    return Status::Fail("Scene '" + std::string(name) +
                        "' couldn't be loaded because it is not in the scene list");
}

void Engine::PerformPendingLoad() {
    int index = pendingLoad_;
    pendingLoad_ = -1;
    Status s = BuildAndSwitch(index);
    if (!s.ok()) {
        lastLoadError_ = s.message();
        Log::Error(s.message());
    }
}

Status Engine::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(sceneList_.size()))
        return Status::Fail("Scene with build index " + std::to_string(buildIndex) +
                            " is not in the scene list");
    pendingLoad_ = -1;
    Status s = BuildAndSwitch(buildIndex);
    if (!s.ok()) lastLoadError_ = s.message();
    return s;
}

Status Engine::BuildAndSwitch(int buildIndex) {
    if (!sceneBuilder_) return Status::Fail("No scene builder is set");
    const SceneEntry& entry = sceneList_[static_cast<size_t>(buildIndex)];
    auto next = std::make_unique<Scene>(*this, entry.name, buildIndex);
    Status built = sceneBuilder_(*this, entry, *next);
    if (!built.ok()) {
        // A scene that failed to build is thrown away whole; the current one stays.
        UnloadScene(*next);
        return built;
    }
    UnloadScene(*activeScene_);
    activeScene_ = std::move(next);
    for (GameObject* root : activeScene_->GetRootGameObjects())
        Activate(*root);
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnSceneLoaded(*activeScene_);
    return Status::Ok();
}

void Engine::UnloadScene(Scene& scene) {
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnSceneUnloading(scene);
    DestroyTrees(scene.GetRootGameObjects());
    CompactLive();
}

}  // namespace fl
