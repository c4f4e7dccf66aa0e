#include "platform/app/SetUp.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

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

// The XDG base directory rules: only an absolute path counts, so an empty or relative variable is passed
// over; a home folder the environment does not give is the password database's. Empty when none is found:
// the store then plays in memory and says so, never in a folder relative to where the game was started.
std::string PerUserFolder(const std::string& name) {
    auto absolute = [](const char* path) { return path && path[0] == '/'; };
    std::string base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); absolute(data)) {
        base = data;
    } else {
        std::string home;
        if (const char* env = std::getenv("HOME"); absolute(env)) {
            home = env;
        } else {
            long size = sysconf(_SC_GETPW_R_SIZE_MAX);
            std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
            passwd entry{};
            passwd* found = nullptr;
            if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
                absolute(found->pw_dir))
                home = found->pw_dir;
        }
        if (home.empty()) return "";
        base = home + "/.local/share";
    }
    // The layout SDL's preference path gives for a maker and a product, the product its own maker here.
    return base + "/" + name + "/" + name + "/";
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
