#include "platform/app/SetUp.h"

#include <filesystem>

#include "platform/app/demo/DemoScene.h"
#include "platform/app/demo/DemoTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"

namespace fl {

std::string DefaultDataDir() {
    if (std::filesystem::exists("data/scenes/index.json")) return "data";
    return FL_DEFAULT_DATA_DIR;
}

Status SetUpEngine(Engine& engine, const AppSettings& settings) {
    TypeRegistry& registry = TypeRegistry::Global();
    RegisterCoreTypes(registry);
    RegisterUiTypes(registry);
    RegisterRenderTypes(registry);
    RegisterDemoTypes(registry);

    // Services in frame order within each phase: physics, tweens, UI, stored settings.
    engine.AddService<UiSystem>(engine);

    engine.SetSceneList({{"Demo", "scenes/demo.json"}}, BuildDemoScene);
    engine.Seed(settings.seed);
    return Status::Ok();
}

}  // namespace fl
