#pragma once
// Engine: one running game. It owns the loaded scenes, the clock, the routine scheduler (RoutineScheduler.h)
// and the services (physics, tweens, UI, rendering...), and runs the frame in this fixed order (Engine.cpp;
// creating and destroying objects is in ObjectLifetime.cpp):
//
//   1. input is read (services' OnInput)
//   2. fixed steps: game time accumulates unscaled delta x time scale; for each whole fixedDeltaTime, every
//      FixedUpdate, then services' OnFixedStep (the physics step and its contact and trigger callbacks), then
//      routines waiting for the next physics step. At time scale 0 there are no fixed steps.
//   3. Start for components enabled since the last frame (ordered by their type's execution order), then
//      every Update
//   4. routines resume; delayed calls and delayed destroys fire
//   5. services' OnTweens
//   6. every LateUpdate, services' OnLateFrame (UI pointer dispatch), services' OnRender
//   7. end of frame: destroys, then a requested scene load
//
// Loops over components go by index and skip components added during the loop; a component destroyed during
// the frame keeps its memory until step 7, so callbacks may add or destroy anything.
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Input.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Scene.h"
#include "platform/core/ScreenInsets.h"
#include "platform/core/Status.h"
#include "platform/core/TimeState.h"

namespace fl {

// A subsystem that plugs into the frame at fixed points. Registration order is call order within a phase.
class EngineService {
  public:
    virtual ~EngineService() = default;
    virtual void OnInput() {}
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnTweens() {}
    // After each phase that runs user code outside the fixed steps (Update, routines and delayed calls,
    // tweens, LateUpdate and the UI), inside a destroy before anything is freed, and after the end-of-frame
    // destroys, at every time scale: where a service delivers what that code queued, so that it never calls
    // back into the code that queued it.
    virtual void OnDispatchPoint() {}
    virtual void OnLateFrame() {}
    virtual void OnRender() {}
    // Before a scene's objects are destroyed on unload, and after a new scene became active.
    virtual void OnSceneUnloading(Scene&) {}
    virtual void OnSceneLoaded(Scene&) {}
    // Just before a component's Awake, once its data has been filled in (loaded, or copied by Instantiate).
    virtual void OnBeforeAwake(Component&) {}
};

struct SceneEntry {
    std::string name;
    std::string path;
};

// Builds a scene's objects (dormant) into `into`; the engine activates them once the old scene is gone.
using SceneBuilder = std::function<Status(Engine&, const SceneEntry&, Scene& into)>;

struct EngineSettings {
    uint32_t seed = 1;
    int screenWidth = 540;
    int screenHeight = 960;
};

class Engine {
  public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the running game, for the static facades (Time, SceneManager, Input...).
    static Engine& Current();
    static bool HasCurrent();
    void MakeCurrent();

    // Runs one frame of `unscaledDelta` real seconds.
    void Frame(float unscaledDelta);

    // Services.
    template <class T, class... Args>
    T& AddService(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        services_.push_back(std::move(s));
        serviceIndex_[std::type_index(typeid(T))] = &ref;
        return ref;
    }
    template <class T>
    T* GetService() const {
        auto it = serviceIndex_.find(std::type_index(typeid(T)));
        return it == serviceIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // Scenes.
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    Scene& templateScene() { return *templateScene_; }
    void SetSceneList(std::vector<SceneEntry> scenes, SceneBuilder builder);
    const std::vector<SceneEntry>& sceneList() const { return sceneList_; }
    // Loads at the end of the frame; fails at once when the scene is not in the list.
    Status LoadScene(int buildIndex);
    Status LoadScene(std::string_view name);
    bool sceneLoadPending() const { return pendingLoad_ >= 0; }
    // Loads immediately (start-up, tests); the old scene is unloaded first.
    Status LoadSceneNow(int buildIndex);
    // The last failure of a deferred load (file errors), empty if none.
    const std::string& lastLoadError() const { return lastLoadError_; }

    // Object lifetime (ObjectLifetime.cpp).
    GameObject* CreateObject(std::string name, Transform* parent = nullptr);
    void DontDestroyOnLoad(GameObject& object);
    // Runs Awake/OnEnable for a dormant tree built by a loader, parents before children.
    void Activate(GameObject& root);

    // Clones an object tree (a template or a live object); references inside the tree are remapped to the
    // copy. The clone is named "<name>(Clone)", placed in the active scene, and activated if the original is
    // active.
    GameObject* Instantiate(const GameObject& original, const glm::vec3& position, const glm::quat& rotation,
                            Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);

    void Destroy(GameObject* object, float delaySeconds = 0.0f);
    void Destroy(Component* component);
    // Destroys at once (scene unload, shutdown, a loader undoing a failed build). Runs a dispatch point once
    // the tree is switched off and before anything is freed, so what its leaving queued (trigger exits)
    // reaches the objects that stay while the leaving ones can still be named. Refused, with an error logged
    // (and an assertion in debug builds), while the engine is calling components (see dispatching()): the
    // exits would run inside the caller, and the object may be the one whose callback is running. Destroy
    // is the form for game code.
    void DestroyImmediate(GameObject* object);
    // The engine is inside a phase that calls components (a component loop, routines, tweens, the UI, the
    // physics step with its contact and trigger callbacks, a dispatch point, a scene's unloading).
    bool dispatching() const { return dispatchDepth_ > 0; }

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if (T* t = activeScene_->FindObjectOfType<T>(includeInactive)) return t;
        return persistentScene_->FindObjectOfType<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        activeScene_->CollectObjectsOfType(out, includeInactive);
        persistentScene_->CollectObjectsOfType(out, includeInactive);
        return out;
    }
    // By path in the active scene, then among the objects kept across loads.
    GameObject* Find(std::string_view path) const;

    TimeState& time() { return time_; }
    const TimeState& time() const { return time_; }
    InputState& input() { return input_; }
    void SetInputSource(InputSource* source) { inputSource_ = source; }
    void SetInputRouter(InputRouter* router) { inputRouter_ = router; }
    std::mt19937& random() { return random_; }
    void Seed(uint32_t seed) { random_.seed(seed); }
    int screenWidth() const { return settings_.screenWidth; }
    int screenHeight() const { return settings_.screenHeight; }
    void SetScreenSize(int width, int height);
    const ScreenInsets& screenInsets() const { return screenInsets_; }
    // Negative values count as none.
    void SetScreenInsets(const ScreenInsets& insets);

    // Tells every live component that the app went to the background or lost focus, or came back.
    void NotifyApplicationPause(bool paused);

    void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Routines and delayed calls (started through Component).
    RoutineScheduler& routines() { return routines_; }
    const RoutineScheduler& routines() const { return routines_; }

    // Frame bookkeeping, used by GameObject and Component.
    void BeforeAwake(Component& c);
    void OnComponentLive(Component& c, bool live);
    void QueueStart(Component& c);

  private:
    struct DelayedDestroy {
        Ref<GameObject> object;
        double fireTime;
    };

    void RunFixedStep();
    void RunDispatchPoint();
    void RunStarts();
    void CompactLive();
    void UnloadScene(Scene& scene);
    void DestroyTrees(const std::vector<GameObject*>& roots);
    void PerformPendingLoad();
    Status BuildAndSwitch(int buildIndex);
    // ObjectLifetime.cpp
    void FireDelayedDestroys();
    void ProcessDestroys();
    void DestroyComponentNow(Component& c);

    // Marks a phase that calls components (dispatching()).
    class DispatchScope {
      public:
        explicit DispatchScope(Engine& engine) : engine_(engine) { ++engine_.dispatchDepth_; }
        ~DispatchScope() { --engine_.dispatchDepth_; }
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;

      private:
        Engine& engine_;
    };

    EngineSettings settings_;
    int dispatchDepth_ = 0;
    Engine* previousCurrent_ = nullptr;
    std::vector<std::unique_ptr<EngineService>> services_;
    std::unordered_map<std::type_index, EngineService*> serviceIndex_;

    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    std::unique_ptr<Scene> templateScene_;
    std::vector<SceneEntry> sceneList_;
    SceneBuilder sceneBuilder_;
    int pendingLoad_ = -1;
    std::string lastLoadError_;

    TimeState time_;
    InputState input_;
    InputSource* inputSource_ = nullptr;
    InputRouter* inputRouter_ = nullptr;
    std::mt19937 random_;
    ScreenInsets screenInsets_;
    bool quitRequested_ = false;

    std::vector<Component*> live_;
    bool liveHoles_ = false;
    std::vector<Component*> pendingStarts_;
    RoutineScheduler routines_{time_};
    std::vector<DelayedDestroy> delayedDestroys_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
};

// Free functions in the vocabulary of game code; they act on the current engine.
inline void Destroy(GameObject* object, float delaySeconds = 0.0f) {
    Engine::Current().Destroy(object, delaySeconds);
}
inline void Destroy(Component* component) {
    Engine::Current().Destroy(component);
}
inline GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                               const glm::quat& rotation, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(original, position, rotation, parent);
}
inline void DontDestroyOnLoad(GameObject& object) {
    Engine::Current().DontDestroyOnLoad(object);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Engine::Current().FindObjectsOfType<T>(includeInactive);
}

}  // namespace fl
