#include "platform/app/SetUp.h"

#include <filesystem>

#include "platform/app/demo/DemoClock.h"
#include "platform/app/demo/DemoSpinner.h"
#include "platform/app/demo/DemoTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"

namespace fl {

std::string DefaultDataDir() {
    if (std::filesystem::exists("data/scenes/index.json")) return "data";
    return FL_DEFAULT_DATA_DIR;
}

Status SetUpEngine(Engine& engine, const AppSettings& settings) {
    TypeRegistry& registry = TypeRegistry::Global();
    RegisterCoreTypes(registry);
    RegisterDemoTypes(registry);
    engine.Seed(settings.seed);

    engine.SetSceneList({{"Demo", "scenes/demo.json"}}, [](Engine&, const SceneEntry&, Scene& into) {
        GameObject* clock = into.CreateDormant("Clock", std::make_unique<Transform>(), nullptr);
        clock->AddComponent<DemoClock>();
        GameObject* cube = into.CreateDormant("Cube", std::make_unique<Transform>(), nullptr);
        cube->AddComponent<DemoSpinner>();
        return Status::Ok();
    });
    return Status::Ok();
}

}  // namespace fl
