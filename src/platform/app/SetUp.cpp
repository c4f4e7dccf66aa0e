#include "platform/app/SetUp.h"

#include <SDL.h>

#include <filesystem>

#include "platform/ads/AdOverlayInput.h"
#include "platform/app/StartupTrace.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/DataLoader.h"
#include "platform/input/Haptics.h"
#include "platform/input/PointerChain.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderTypes.h"
#include "platform/store/PrefsStore.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace fl {

std::string PerUserFolder(const std::string& name) {
    // SDL names the folder after a maker and a product; the product is its own maker here.
    char* path = SDL_GetPrefPath(name.c_str(), name.c_str());
    if (!path) return "saves";  // no home folder: beside the working folder
    std::string folder = path;
    SDL_free(path);
    return folder;
}

std::string DefaultDataDir() {
    if (std::filesystem::exists("data/scenes/index.json")) return "data";
    return FL_DEFAULT_DATA_DIR;
}

Status SetUpEngine(Engine& engine, const AppSettings& settings, const AppHooks& hooks) {
    auto mark = [&](const char* step) {
        if (settings.trace) settings.trace->Mark(step);
    };
    TypeRegistry& registry = TypeRegistry::Global();
    RegisterCoreTypes(registry);
    RegisterPhysicsTypes(registry);
    RegisterUiTypes(registry);
    RegisterRenderTypes(registry);
    RegisterAudioTypes(registry);
    if (hooks.registerTypes) hooks.registerTypes(registry);
    mark("component types registered");

    // Services in frame order within each phase: physics, tweens, UI, stored settings. Who owns a press is
    // the pointer chain's fixed order (an ad, then the UI, then the world), whatever the order here.
    PointerChain& pointer = engine.AddService<PointerChain>(engine);
    engine.AddService<PhysicsWorld>();
    engine.AddService<TweenManager>();
    engine.AddService<UiSystem>(engine, &pointer);
    engine.AddService<AdOverlayInput>(engine, pointer);
    PrefsSettings prefs;
    prefs.directory = settings.saveDir.empty() ? PerUserFolder(hooks.identity.saveFolder) : settings.saveDir;
    prefs.clock = settings.storeClock;
    engine.AddService<PrefsStore>(prefs);
    mark("services up to the stored settings");
    // The null audio back end; the window swaps in the device when it has one.
    AudioServiceSettings audio;
    audio.sharedClips = hooks.clipMakers;
    engine.AddService<AudioService>(engine, std::move(audio));
    mark("audio service");
    // The null haptics back end likewise.
    engine.AddService<Haptics>();

    DataLoaderSettings data;
    data.dataDir = settings.dataDir.empty() ? DefaultDataDir() : settings.dataDir;
    // Layer names and the collision matrix are data too; without the file every layer collides.
    std::string physicsFile = data.dataDir + "/physics.json";
    if (std::filesystem::exists(physicsFile))
        if (Status s = LoadPhysicsSettings(physicsFile); !s.ok()) return s;
    Status list = engine.AddService<DataLoader>(engine, data).LoadSceneList();
    engine.Seed(settings.seed);
    mark("physics settings and the scene list");
    return list;
}

}  // namespace fl
