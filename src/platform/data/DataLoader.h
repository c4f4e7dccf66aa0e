#pragma once
// DataLoader: builds scenes and templates from the designers' JSON files under the data folder. It is an
// engine service (engine.AddService<DataLoader>(engine, settings)) so that it lives as long as the engine's
// scene list points at it.
//
// Files (paths relative to the data folder; JSON, comments allowed):
//
//   scenes/index.json      {"scenes": [{"name": "Splash", "path": "scenes/splash.json"}, ...]}
//                          the scene list; a scene's number is its position here
//   scenes/<any>.json      {"objects": [object, ...]}   the root objects of one scene
//   templates/<name>.json  object                        one template, named "@templates/<name>"
//
// An object:
//
//   {"name": "Panel",                       required; no '/'
//    "id": "panel",                         optional, unique in its file, no '/'; the target of "#panel"
//    "active": true,                        default true
//    "layer": 5 | "UI",                     a number 0..31 or a layer name (Layers::FromName); default 0
//    "tag": "Player",                       default "Untagged"
//    "transform": {"position": [x, y, z], "rotation": [x, y, z], "scale": [x, y, z]},
//                                           local values; rotation in Euler degrees; keys left out keep
//                                           their defaults
//    "rect": {"anchoredPosition": [x, y], "sizeDelta": [w, h], ..., "rotation": [...], "scale": [...]},
//                                           instead of "transform": the object gets a RectTransform and the
//                                           keys are that type's registered fields, or rotation and scale
//    "components": [{"type": "Label", "text": "Hello", "enabled": false}, ...],
//                                           each key but "type" is a designer field of the type, in the
//                                           field registry; "enabled" switches the component off
//    "children": [object, ...]}
//
// A template placed in a scene (or in another template):
//
//   {"template": "@templates/hud",          a dormant copy of the template's tree is built here
//    "name": "HUD", "id": ..., "active": ..., "layer": ..., "tag": ...,
//                                           all optional; the copy keeps the template root's values otherwise
//    "transform": {...} | "rect": {...},    only the given keys change the copy root's pose
//    "components": [...], "children": [...],  added to the copy's root
//    "overrides": [{"path": "Panel/Title", "type": "Label", "fields": {"text": "Level 1"}},
//                  {"path": "Panel/Close", "active": false}]}
//                                           a path from the copy's root ("" is the root itself); fields of
//                                           its first component of that type; each field at most once
//
// References, in fields of reference type (Ref<GameObject>, Ref<SomeComponent>, or vectors of them):
//
//   "#id"                an object of the same file; for a component-typed field, its component of that type
//   "#id/Child/Path"     an object under it, by path (such as something inside a placed template)
//   "@templates/name"    the template's prototype root (Engine::Instantiate clones it at run time)
//   null                 none
//
// Ids belong to one file: inside a placed template, "#id" names objects of that copy, so each copy's inner
// references stay inside it. References resolve once all objects of the file exist, so they may point
// forward. Templates are built once per engine into engine.templateScene() as dormant prototypes and kept by
// name; a placement builds its copy from the template's JSON again (read once).
//
// Bounds, so that a small file cannot grow without end: children nest at most 256 deep, a load builds at most
// 100,000 objects (kMostObjectsALoad: a scene with the templates it places, or a template's prototype), and a
// text field holds at most 20,000 characters (field_io::kMostTextCharacters).
//
// Errors stop the load at the first one, leave nothing half built behind, and give one message:
//
//   "<file>: <object path>: <Type>.<field>: <what>"     e.g. "scenes/a.json: Canvas/Panel: Label.text: ..."
//   "<file>: <object path>: <what>"                     an object's own keys (missing "name", duplicate id)
//   "<file>: line L, column C: malformed JSON: <what>"
//
// An object without a name shows as its index ("Canvas/[2]"). Template names are relative paths inside
// templates/ (no "..", nothing absolute), as are the scene list's paths inside the data folder.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Status.h"
#include "platform/data/FileRead.h"

namespace fl {

struct DataLoaderSettings {
    std::string dataDir = "data";
    FileReader readFile;  // empty: ReadTextFile
};

class DataLoader final : public EngineService {
  public:
    explicit DataLoader(Engine& engine, DataLoaderSettings settings = {});
    ~DataLoader() override;
    DataLoader(const DataLoader&) = delete;
    DataLoader& operator=(const DataLoader&) = delete;

    // Reads scenes/index.json and hands the engine the list, with a builder that builds through this loader.
    Status LoadSceneList();
    // Appends a scene file named on the command line to the engine's scene list (named by its file name
    // without extension) and gives its number. The path is the user's, read as given; the templates it places
    // still come from the data folder.
    Status AddSceneFile(const std::string& file, int& index);
    // Builds a scene file (a path inside the data folder) dormant into `into`; the caller activates it.
    Status BuildScene(const std::string& path, Scene& into);
    // A template's prototype root, built on first use.
    Status GetTemplate(std::string_view name, Ref<GameObject>& out);

    const std::string& dataDir() const;
    SceneBuilder Builder();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fl
