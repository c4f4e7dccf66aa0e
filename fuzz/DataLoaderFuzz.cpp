// Designer data the loader has never seen: a scene file, optionally followed by a line "@@template" and one
// template file, served as templates/fuzz.json, so that mutations reach placements, overrides and template
// references as well as plain objects. Every other template is the shipped one, read once at start-up, and
// every component type of the game is registered, so fields of every kind are filled.
//
// Checked beyond "no crash, no leak, no undefined behaviour": a failed build leaves nothing of the scene
// behind and says what went wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "game/GameTypes.h"
#include "platform/audio/AudioService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/DataLoader.h"
#include "platform/data/FileRead.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kSplit = "\n@@template\n";
constexpr std::string_view kRoot = "fuzzdata/";

std::map<std::string, std::string, std::less<>>& ShippedTemplates() {
    static std::map<std::string, std::string, std::less<>> files;
    return files;
}

void ReadShippedTemplates() {
    const fs::path data = fs::path(FL_SOURCE_DIR) / "data";
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(data / "templates", ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        std::string text;
        if (fl::ReadTextFile(it->path().string(), text).ok())
            ShippedTemplates()[fs::relative(it->path(), data).generic_string()] = std::move(text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fl::Log::SetConsoleEnabled(false);
    fl::TypeRegistry& registry = fl::TypeRegistry::Global();
    fl::RegisterCoreTypes(registry);
    fl::RegisterPhysicsTypes(registry);
    fl::RegisterUiTypes(registry);
    fl::RegisterRenderTypes(registry);
    fl::RegisterAudioTypes(registry);
    fl::RegisterGameTypes(registry);
    ReadShippedTemplates();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find(kSplit);
    const std::string scene(input.substr(0, split));
    const std::string placed =
        split == std::string_view::npos ? "" : std::string(input.substr(split + kSplit.size()));

    fl::DataLoaderSettings settings;
    settings.dataDir = std::string(kRoot.substr(0, kRoot.size() - 1));
    settings.readFile = [&](const std::string& path, std::string& text) {
        if (!path.starts_with(kRoot)) return fl::Status::Fail("no such file");
        std::string_view name = std::string_view(path).substr(kRoot.size());
        if (name == "scenes/fuzz.json") {
            text = scene;
            return fl::Status::Ok();
        }
        if (name == "templates/fuzz.json" && split != std::string_view::npos) {
            text = placed;
            return fl::Status::Ok();
        }
        auto it = ShippedTemplates().find(name);
        if (it == ShippedTemplates().end()) return fl::Status::Fail("no such file");
        text = it->second;
        return fl::Status::Ok();
    };

    fl::Engine engine;
    fl::DataLoader loader(engine, settings);
    fl::Scene built(engine, "Fuzz", 0);
    fl::Status status = loader.BuildScene("scenes/fuzz.json", built);
    if (!status.ok() && (built.objectCount() != 0 || status.message().empty())) std::abort();
    return 0;
}
