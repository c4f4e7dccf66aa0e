#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "platform/core/Log.h"

namespace fl {
namespace {
Engine* current = nullptr;
}  // namespace

Engine::Engine(EngineSettings settings) : settings_(settings), random_(settings.seed) {
    // Index -1 marks a scene that isn't from the scene list, whose indices start at 0.
    activeScene_ = std::make_unique<Scene>(*this, "Untitled", -1);
    persistentScene_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    templateScene_ = std::make_unique<Scene>(*this, "Templates", -1);
    // Engines can nest: with A current, creating B makes B current, and destroying B brings A
    // back.
    previousCurrent_ = current;
    current = this;
}

Engine::~Engine() {
    Engine* saved = current;
    // OnDestroy code that asks for Engine::Current() must reach the engine being torn down, even
    // if another was current.
    current = this;
    // Game objects first (their OnDestroy may still reach services), then the services.
    UnloadScene(*activeScene_);
    UnloadScene(*persistentScene_);
    UnloadScene(*templateScene_);
    routines_.Clear();
    // Newest first: a service may hold on to one added before it (the pointer chain's links to the chain).
    while (!services_.empty())
        services_.pop_back();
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

void Engine::SetScreenInsets(const ScreenInsets& insets) {
    screenInsets_ = {std::max(insets.top, 0.0f), std::max(insets.bottom, 0.0f), std::max(insets.left, 0.0f),
                     std::max(insets.right, 0.0f)};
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
    if (inputRouter_) inputRouter_->Route(input_);
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnInput();

    // 2. to 6.: the phases that call components
    std::optional<DispatchScope> calling(std::in_place, *this);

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
    RunDispatchPoint();

    // 4. routines, delayed calls, delayed destroys
    routines_.ResumeWaiting(WaitKind::NextFrame);
    routines_.FireInvokes();
    FireDelayedDestroys();
    RunDispatchPoint();

    // 5. tweens
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnTweens();
    RunDispatchPoint();

    // 6. LateUpdate, UI dispatch, rendering
    n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        if (c && c->started_) c->LateUpdate();
    }
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnLateFrame();
    RunDispatchPoint();
    calling.reset();
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnRender();

    // 7. end of frame
    ProcessDestroys();
    RunDispatchPoint();
    if (pendingLoad_ >= 0) PerformPendingLoad();
    CompactLive();
    routines_.Prune();
    ++t.frameCount;
    t.inFrame = false;
}

void Engine::RunDispatchPoint() {
    DispatchScope delivering(*this);
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnDispatchPoint();
}

void Engine::RunFixedStep() {
    TimeState& t = time_;
    t.inFixedStep = true;
    // Code in FixedUpdate that reads deltaTime gets the step length, not the frame's.
    t.deltaTime = t.fixedDeltaTime;
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = live_[i];
        // Fixed steps come before RunStarts in a frame, so a new component gets its Start before
        // its first FixedUpdate.
        if (c && c->started_) c->FixedUpdate();
    }
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnFixedStep(t.fixedDeltaTime);
    ++t.physicsStepCount;
    routines_.ResumeWaiting(WaitKind::PhysicsStep);
    t.inFixedStep = false;
}

void Engine::RunStarts() {
    // Components enabled during a Start get theirs in the same pass, after the current batch.
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        // Swapping leaves an empty queue for Start calls to add to while the batch is being
        // walked.
        batch.swap(pendingStarts_);
        // Stable, so components with equal execution order start in the order they were queued.
        std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
            return a->executionOrder_ < b->executionOrder_;
        });
        for (Component* c : batch) {
            // Cleared before the checks, so a component skipped for being disabled can queue again
            // when it is re-enabled.
            c->startQueued_ = false;
            if (!c->live_ || c->started_) continue;
            // A component whose object is already on its way out (a duplicate singleton that destroyed itself
            // when created) never gets its first frame.
            if (c->destroyQueued_ || c->gameObject_->destroyQueued_) continue;
            // Set before the call, so disabling and re-enabling itself inside Start doesn't queue
            // a second one.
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

void Engine::BeforeAwake(Component& c) {
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnBeforeAwake(c);
}

void Engine::OnComponentLive(Component& c, bool live) {
    if (dynamic_cast<Transform*>(&c)) return;  // transforms have no frame calls
    if (live) {
        c.liveIndex_ = static_cast<int>(live_.size());
        live_.push_back(&c);
    } else if (c.liveIndex_ >= 0) {
        // Erasing would shift later entries under a running loop and make their liveIndex_ wrong;
        // a null keeps every position.
        live_[static_cast<size_t>(c.liveIndex_)] = nullptr;
        c.liveIndex_ = -1;
        liveHoles_ = true;
    }
}

// Closes the holes in place and keeps the order: A, null, B becomes A, B, with B's liveIndex_
// going from 2 to 1.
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
    // Unlike the frame calls, this also reaches live components whose Start hasn't run yet.
    for (size_t i = 0; i < n; ++i)
        if (Component* c = live_[i]) c->OnApplicationPause(paused);
}

// ---------------------------------------------------------------- finding

GameObject* Engine::Find(std::string_view path) const {
    // The active scene wins when both hold a match; the template scene isn't searched.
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
    // Only records the request; a second one in the same frame replaces it.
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
    // Cleared before building, so a LoadScene call made while the new scene wakes up is kept for
    // the end of the next frame.
    pendingLoad_ = -1;
    Status s = BuildAndSwitch(index);
    if (!s.ok()) {
        lastLoadError_ = s.message();
        Log::Error(s.message());
    }
}

// Switches inside the call instead of at the end of the frame and drops any pending request. A
// failure is returned to the caller, not logged.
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
    // The next scene is built beside the current one, which is unloaded only after the build
    // succeeds.
    auto next = std::make_unique<Scene>(*this, entry.name, buildIndex);
    Status built = sceneBuilder_(*this, entry, *next);
    if (!built.ok()) {
        // A scene that failed to build is thrown away whole; the current one stays.
        UnloadScene(*next);
        return built;
    }
    UnloadScene(*activeScene_);
    activeScene_ = std::move(next);
    // Activation follows the switch, so lookups made from Awake search the new scene.
    for (GameObject* root : activeScene_->GetRootGameObjects())
        Activate(*root);
    for (size_t i = 0; i < services_.size(); ++i)
        services_[i]->OnSceneLoaded(*activeScene_);
    return Status::Ok();
}

void Engine::UnloadScene(Scene& scene) {
    {
        DispatchScope unloading(*this);
        for (size_t i = 0; i < services_.size(); ++i)
            services_[i]->OnSceneUnloading(scene);
    }
    DestroyTrees(scene.GetRootGameObjects());
    CompactLive();
}

}  // namespace fl
