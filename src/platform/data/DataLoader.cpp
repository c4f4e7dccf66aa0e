#include "platform/data/DataLoader.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data/DataPaths.h"
#include "platform/data/FileBuild.h"
#include "platform/data/JsonParse.h"

namespace fl {
namespace {

constexpr const char* kSceneList = "scenes/index.json";

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

}  // namespace

// Every public call is one transaction: when it fails, everything it added to the template scene is destroyed
// again, so a template is either complete in the cache or absent.
//
// Two chains keep template nesting finite. `placing` holds the templates whose copies are being built inside
// one another; placing one of them again is a cycle. A prototype is cached as soon as its root exists, so a
// reference to a template from inside itself finds the root, while `building` catches the one case where the
// root cannot exist yet (a template whose root places a template that refers back to it).
struct DataLoader::Impl final : TemplateSource {
    Impl(Engine& e, DataLoaderSettings s) : engine(e), settings(std::move(s)) {
        // All file access goes through this hook, so filling it here spares the later calls a test
        // for an empty function.
        if (!settings.readFile) settings.readFile = ReadTextFile;
    }

    Status Read(const std::string& shown, const std::string& path, Json& out) {
        std::string text;
        if (Status s = settings.readFile(path, text); !s) return Status::Fail(shown + ": " + s.message());
        return ParseJson(shown, text, out);
    }

    // Finds or parses the JSON of a template. Only a successful parse enters the cache, so a file
    // that failed is read again on the next request. The shared pointer keeps the document alive
    // for the caller while nested templates add entries to the map.
    Status Document(std::string_view name, const std::string& where, std::shared_ptr<const Json>& out) {
        std::string file = TemplateFile(name);
        if (file.empty())
            return Status::Fail(where + ": " + Quoted(name) +
                                " is not a template name (a path inside templates/, without \"..\")");
        if (auto it = documents.find(file); it != documents.end()) {
            out = it->second;
            return Status::Ok();
        }
        auto doc = std::make_shared<Json>();
        std::string text;
        if (Status s = settings.readFile(JoinDataPath(settings.dataDir, file), text); !s)
            return Status::Fail(where + ": " + file + ": " + s.message());
        if (Status s = ParseJson(file, text, *doc); !s) return s;
        documents[file] = doc;
        out = std::move(doc);
        return Status::Ok();
    }

    // The template's objects built under `parent`, with its own ids, its references resolved.
    Status BuildTree(std::string_view name, const Json& doc, Scene& scene, Transform* parent,
                     GameObject*& out, const std::function<void(GameObject&)>& onCreated) {
        FileBuild build(TemplateFile(name), scene, *this);
        if (Status s = build.Build(doc, parent, "", 0, out, onCreated); !s) return s;
        // References wait until the whole tree exists, because an object may name another that
        // comes later in the file.
        return build.ResolveReferences();
    }

    Status Cycle(const std::string& where, std::string_view name) const {
        std::string chain;
        // The chain starts at the repeated template, not at the outermost one. With `placing`
        // holding a, b, c and `name` b, the message reads "@templates/b -> @templates/c ->
        // @templates/b".
        auto first = std::find(placing.begin(), placing.end(), name);
        for (auto it = first; it != placing.end(); ++it)
            chain += "@templates/" + *it + " -> ";
        return Status::Fail(where + ": cycle " + chain + "@templates/" + std::string(name));
    }

    Status PlaceCopy(std::string_view name, const std::string& where, Scene& scene, Transform* parent,
                     GameObject*& out) override {
        // This test must come before the build, since a template that contains itself would
        // otherwise recurse without end.
        if (std::find(placing.begin(), placing.end(), name) != placing.end()) return Cycle(where, name);
        std::shared_ptr<const Json> doc;
        if (Status s = Document(name, where, doc); !s) return s;
        // Pushed only once the document is available, so the early returns above leave the chain
        // unchanged. The pop below runs whether the build succeeds or fails.
        placing.emplace_back(name);
        Status s = BuildTree(name, *doc, scene, parent, out, {});
        placing.pop_back();
        return s;
    }

    Status Prototype(std::string_view name, const std::string& where, GameObject*& out) override {
        std::string key(name);
        // An entry whose Ref no longer holds an object counts as absent, and the template is built
        // again.
        if (auto it = prototypes.find(key); it != prototypes.end() && it->second) {
            out = it->second.get();
            return Status::Ok();
        }
        // Reached only when the cache has no root yet, so a key in `building` means the build has
        // come back to itself too early. Once the root is cached, the lookup above answers
        // instead.
        if (building.contains(key))
            return Status::Fail(where + ": cycle: @templates/" + key +
                                " is referred to while its root is being built");
        std::shared_ptr<const Json> doc;
        if (Status s = Document(name, where, doc); !s) return s;
        // A prototype is a tree of its own: the placements around the reference do not contain it.
        std::vector<std::string> outer = std::exchange(placing, {key});
        building.insert(key);
        GameObject* root = nullptr;
        // The callback publishes the root before the build has finished, which lets inner
        // references find it. It also records the key in `made`, so a later failure can remove the
        // unfinished entry.
        Status s = BuildTree(name, *doc, engine.templateScene(), nullptr, root, [&](GameObject& r) {
            prototypes[key] = Ref<GameObject>(&r);
            made.push_back(key);
        });
        building.erase(key);
        placing = std::move(outer);
        if (s) out = root;
        return s;
    }

    Status RoomForObject(const std::string& where) override {
        if (++objects <= kMostObjectsALoad) return Status::Ok();
        std::string chain;
        for (const std::string& name : placing)
            chain += (chain.empty() ? " (placed through @templates/" : " -> @templates/") + name;
        return Status::Fail(where + ": more than " + std::to_string(kMostObjectsALoad) +
                            " objects in one load" + (chain.empty() ? "" : chain + ")"));
    }

    template <class F>
    Status Transaction(F&& body) {
        std::vector<GameObject*> before;
        if (depth == 0) {
            before = engine.templateScene().GetRootGameObjects();
            objects = 0;
        }
        ++depth;
        Status s = body();
        if (--depth > 0) return s;
        if (!s) {
            for (const std::string& key : made)
                prototypes.erase(key);
            DestroyRootsAddedSince(engine.templateScene(), before);
        }
        made.clear();
        return s;
    }

    void DestroyRootsAddedSince(Scene& scene, const std::vector<GameObject*>& before) {
        for (GameObject* root : scene.GetRootGameObjects())
            if (std::find(before.begin(), before.end(), root) == before.end()) engine.DestroyImmediate(root);
    }

    // `shown` is the name used in messages and `path` is what gets opened. On failure this removes
    // the roots it added to `into` and leaves earlier ones alone; the template scene is left to
    // the surrounding Transaction.
    Status BuildSceneFile(const std::string& shown, const std::string& path, Scene& into) {
        Json doc;
        if (Status s = Read(shown, path, doc); !s) return s;
        auto objects = doc.is_object() ? doc.find("objects") : doc.end();
        if (!doc.is_object() || objects == doc.end() || !objects->is_array())
            return Status::Fail(shown + ": expected {\"objects\": [...]}");
        // Unknown keys are errors, so a misspelt one is reported instead of being silently
        // ignored.
        for (const auto& [key, value] : doc.items())
            if (key != "objects") return Status::Fail(shown + ": unknown key " + Quoted(key));

        std::vector<GameObject*> before = into.GetRootGameObjects();
        FileBuild build(shown, into, *this);
        Status s;
        // The loop stops at the first object that fails. One FileBuild serves the whole file, so
        // references can cross from one root object to another.
        for (size_t i = 0; i < objects->size() && s; ++i) {
            GameObject* root = nullptr;
            s = build.Build((*objects)[i], nullptr, "", i, root);
        }
        if (s) s = build.ResolveReferences();
        if (!s)
            for (GameObject* root : into.GetRootGameObjects())
                if (std::find(before.begin(), before.end(), root) == before.end())
                    engine.DestroyImmediate(root);
        return s;
    }

    Engine& engine;
    DataLoaderSettings settings;
    std::unordered_map<std::string, std::shared_ptr<const Json>> documents;  // template files, parsed once
    std::unordered_map<std::string, Ref<GameObject>> prototypes;
    std::vector<std::string> placing;
    std::set<std::string> building;
    std::vector<std::string> made;  // prototypes made by the current transaction
    int depth = 0;
    int objects = 0;                  // built by the current transaction
    std::set<std::string> userFiles;  // scene files named on the command line, read as given
};

DataLoader::DataLoader(Engine& engine, DataLoaderSettings settings)
    : impl_(std::make_unique<Impl>(engine, std::move(settings))) {}

DataLoader::~DataLoader() = default;

const std::string& DataLoader::dataDir() const {
    return impl_->settings.dataDir;
}

SceneBuilder DataLoader::Builder() {
    // The callback captures this loader, which must therefore outlive the engine's use of it.
    // `userFiles` is consulted when a scene is built, so files added later are recognised too.
    return [this](Engine&, const SceneEntry& entry, Scene& into) {
        // A path added through AddSceneFile is opened as given, without being joined to the data
        // folder.
        if (impl_->userFiles.contains(entry.path))
            return impl_->Transaction([&] { return impl_->BuildSceneFile(entry.path, entry.path, into); });
        return BuildScene(entry.path, into);
    };
}

Status DataLoader::LoadSceneList() {
    Json doc;
    if (Status s = impl_->Read(kSceneList, JoinDataPath(dataDir(), kSceneList), doc); !s) return s;
    const std::string where = kSceneList;
    auto scenes = doc.is_object() ? doc.find("scenes") : doc.end();
    if (!doc.is_object() || scenes == doc.end() || !scenes->is_array())
        return Status::Fail(where + ": expected {\"scenes\": [...]}");
    // Entries gather in a local list and reach the engine only when all have passed, so a bad
    // index leaves the engine's current list as it was.
    std::vector<SceneEntry> entries;
    for (size_t i = 0; i < scenes->size(); ++i) {
        const Json& e = (*scenes)[i];
        // Prefix for messages about one entry, for example "scenes/index.json: scenes[1]: " for
        // the second.
        const std::string at = where + ": scenes[" + std::to_string(i) + "]: ";
        if (!e.is_object()) return Status::Fail(at + "expected an object, got " + field_io::TypeOf(e));
        for (const auto& [key, value] : e.items())
            if (key != "name" && key != "path") return Status::Fail(at + "unknown key " + Quoted(key));
        // The contains test has to come first, because operator[] on a const JSON object requires
        // the key to exist.
        for (const char* key : {"name", "path"})
            if (!e.contains(key) || !e[key].is_string() || e[key].get_ref<const std::string&>().empty())
                return Status::Fail(at + "missing \"" + key + "\"");
        SceneEntry entry{e["name"].get<std::string>(), e["path"].get<std::string>()};
        if (!IsSafeRelativePath(entry.path))
            return Status::Fail(at + "path: " + Quoted(entry.path) + " is not a path inside the data folder");
        // Names must be unique, but two names may share one path.
        for (const SceneEntry& other : entries)
            if (other.name == entry.name)
                return Status::Fail(at + "duplicate scene name " + Quoted(entry.name));
        entries.push_back(std::move(entry));
    }
    impl_->engine.SetSceneList(std::move(entries), Builder());
    return Status::Ok();
}

// Appends to the engine's current list, so call it after LoadSceneList, which passes on only the
// entries of the index. The file is not opened here; a missing one shows up when the scene is
// built.
Status DataLoader::AddSceneFile(const std::string& file, int& index) {
    if (file.empty()) return Status::Fail("no scene file given");
    std::vector<SceneEntry> list = impl_->engine.sceneList();
    // The scene is named after the file without folder or extension: "levels/boss.json" becomes
    // "boss".
    list.push_back({std::filesystem::path(file).stem().string(), file});
    impl_->userFiles.insert(file);
    // The new entry is last, so with three scenes already listed its index is 3.
    index = static_cast<int>(list.size()) - 1;
    impl_->engine.SetSceneList(std::move(list), Builder());
    return Status::Ok();
}

Status DataLoader::BuildScene(const std::string& path, Scene& into) {
    if (!IsSafeRelativePath(path))
        return Status::Fail(Quoted(path) + " is not a path inside the data folder");
    return impl_->Transaction(
        [&] { return impl_->BuildSceneFile(path, JoinDataPath(dataDir(), path), into); });
}

// Hands out the cached prototype itself, not a copy, so changes to it are seen by later callers.
// On failure `out` is cleared, even if it held an object before.
Status DataLoader::GetTemplate(std::string_view name, Ref<GameObject>& out) {
    GameObject* root = nullptr;
    Status s =
        impl_->Transaction([&] { return impl_->Prototype(name, "@templates/" + std::string(name), root); });
    out.Reset(s ? root : nullptr);
    return s;
}

}  // namespace fl
