#include "platform/data/FileBuild.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "platform/core/Layers.h"
#include "platform/data/DataPaths.h"

namespace fl {
namespace {

// Deep enough for any scene a designer draws; bounds the builder's recursion and the ancestors' paths it
// holds.
constexpr int kMaxNesting = 256;

constexpr std::array<std::string_view, 9> kObjectKeys = {"name",      "id",   "active",     "layer",   "tag",
                                                         "transform", "rect", "components", "children"};
// Accepted only beside "template", so a plain object with "overrides" fails as having an unknown
// key.
constexpr std::array<std::string_view, 2> kPlacementKeys = {"template", "overrides"};
constexpr std::array<std::string_view, 4> kOverrideKeys = {"path", "type", "fields", "active"};

template <size_t N>
bool OneOf(const std::array<std::string_view, N>& keys, std::string_view key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Labels an array entry in messages: "components" and 2 give "components[2]".
std::string Indexed(const char* what, size_t i) {
    return std::string(what) + "[" + std::to_string(i) + "]";
}

}  // namespace

// The scene and the template source are held by reference and have to outlive the build.
FileBuild::FileBuild(std::string file, Scene& scene, TemplateSource& templates)
    : file_(std::move(file)), scene_(scene), templates_(templates) {}

Status FileBuild::Fail(const std::string& path, const std::string& what) const {
    return Status::Fail(file_ + ": " + path + ": " + what);
}

Status FileBuild::Build(const Json& j, Transform* parent, const std::string& parentPath, size_t index,
                        GameObject*& out, const std::function<void(GameObject&)>& onCreated) {
    auto join = [&](const std::string& name) { return parentPath.empty() ? name : parentPath + "/" + name; };
    std::string path = join("[" + std::to_string(index) + "]");
    if (!j.is_object()) return Fail(path, "expected an object, got " + field_io::TypeOf(j));
    const bool placement = j.contains("template");

    std::string name;
    if (auto it = j.find("name"); it != j.end()) {
        if (!it->is_string()) return Fail(path, "name: expected a string, got " + field_io::TypeOf(*it));
        name = it->get<std::string>();
        if (name.empty() || name.find('/') != std::string::npos)
            return Fail(path, "name: expected a name without '/', got " + Quoted(name));
        path = join(name);
    } else if (!placement) {
        return Fail(path, "missing \"name\"");
    }
    for (const auto& [key, value] : j.items())
        if (!OneOf(kObjectKeys, key) && !(placement && OneOf(kPlacementKeys, key)))
            return Fail(path, "unknown key " + Quoted(key));
    if (j.contains("transform") && j.contains("rect"))
        return Fail(path, "give \"transform\" or \"rect\", not both");

    GameObject* go = nullptr;
    if (placement) {
        const Json& ref = j["template"];
        std::string_view templateName;
        if (!ref.is_string() || !TemplateRefName(ref.get_ref<const std::string&>(), templateName))
            return Fail(path, "template: expected \"@templates/name\", got " +
                                  (ref.is_string() ? Quoted(ref.get<std::string>()) : field_io::TypeOf(ref)));
        if (Status s =
                templates_.PlaceCopy(templateName, file_ + ": " + path + ": template", scene_, parent, go);
            !s)
            return s;
        if (name.empty()) {
            path = join(go->name());
        } else {
            go->SetName(name);
        }
    } else {
        if (Status s = templates_.RoomForObject(file_ + ": " + path); !s) return s;
        std::unique_ptr<Transform> transform;
        if (j.contains("rect")) {
            const ComponentType* rectType = TypeRegistry::Global().Find("RectTransform");
            std::unique_ptr<Component> made = rectType ? rectType->create() : nullptr;
            if (!dynamic_cast<Transform*>(made.get()))
                return Fail(path, "rect: no RectTransform type is registered");
            transform.reset(static_cast<Transform*>(made.release()));
        } else {
            transform = std::make_unique<Transform>();
        }
        go = scene_.CreateDormant(name, std::move(transform), parent);
    }
    out = go;
    if (onCreated) onCreated(*go);

    if (auto it = j.find("id"); it != j.end())
        if (Status s = ReadId(*it, *go, path); !s) return s;
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean())
            return Fail(path, "active: expected true or false, got " + field_io::TypeOf(*it));
        go->SetActive(it->get<bool>());
    }
    if (auto it = j.find("layer"); it != j.end())
        if (Status s = ReadLayer(*it, *go, path); !s) return s;
    if (auto it = j.find("tag"); it != j.end()) {
        if (!it->is_string()) return Fail(path, "tag: expected a string, got " + field_io::TypeOf(*it));
        go->SetTag(it->get<std::string>());
    }
    for (const char* key : {"transform", "rect"})
        if (auto it = j.find(key); it != j.end())
            if (Status s = ReadPose(*it, *go, path, key == std::string_view("rect")); !s) return s;

    if (auto it = j.find("components"); it != j.end()) {
        if (!it->is_array()) return Fail(path, "components: expected an array, got " + field_io::TypeOf(*it));
        for (size_t i = 0; i < it->size(); ++i)
            if (Status s = AddComponentFrom((*it)[i], *go, path, i); !s) return s;
    }
    if (auto it = j.find("children"); it != j.end()) {
        if (!it->is_array()) return Fail(path, "children: expected an array, got " + field_io::TypeOf(*it));
        if (!it->empty() && depth_ >= kMaxNesting)
            return Fail(path, "children nested deeper than " + std::to_string(kMaxNesting));
        ++depth_;
        for (size_t i = 0; i < it->size(); ++i) {
            GameObject* child = nullptr;
            if (Status s = Build((*it)[i], &go->transform(), path, i, child); !s) {
                --depth_;
                return s;
            }
        }
        --depth_;
    }
    if (auto it = j.find("overrides"); it != j.end()) {
        if (!it->is_array()) return Fail(path, "overrides: expected an array, got " + field_io::TypeOf(*it));
        for (size_t i = 0; i < it->size(); ++i)
            if (Status s = ApplyOverride((*it)[i], *go, path, i); !s) return s;
    }
    return Status::Ok();
}

// Records the object under its id for FindById. The entry holds a plain pointer, so the object has
// to stay alive until the references are resolved.
Status FileBuild::ReadId(const Json& j, GameObject& go, const std::string& path) {
    if (!j.is_string() || j.get_ref<const std::string&>().empty() ||
        j.get_ref<const std::string&>().find('/') != std::string::npos)
        return Fail(path, "id: expected a name without '/', got " +
                              (j.is_string() ? Quoted(j.get<std::string>()) : field_io::TypeOf(j)));
    const std::string& id = j.get_ref<const std::string&>();
    // try_emplace leaves the first entry untouched on a duplicate, so the message can name the
    // path of the object that already has the id.
    auto [it, inserted] = ids_.try_emplace(id, IdEntry{&go, path});
    if (!inserted) return Fail(path, "duplicate id " + Quoted(id) + " (already on " + it->second.path + ")");
    return Status::Ok();
}

// Takes a whole number or a layer name. A number written as 5.0 is a float in JSON and is refused
// by the type check further down.
Status FileBuild::ReadLayer(const Json& j, GameObject& go, const std::string& path) {
    if (j.is_number_integer()) {
        // Read as unsigned when it is one: a number past int64's range must not come back negative.
        int64_t layer =
            j.is_number_unsigned() && j.get<uint64_t>() >= kLayerCount ? kLayerCount : j.get<int64_t>();
        // A huge value such as 18446744073709551615 was replaced by kLayerCount above and fails
        // here, while the message still prints the number as written.
        if (layer < 0 || layer >= kLayerCount)
            return Fail(path,
                        "layer: expected 0 to " + std::to_string(kLayerCount - 1) + ", got " + j.dump());
        go.SetLayer(static_cast<int>(layer));
        return Status::Ok();
    }
    if (!j.is_string())
        return Fail(path, "layer: expected a layer number or name, got " + field_io::TypeOf(j));
    int layer = Layers::FromName(j.get_ref<const std::string&>());
    if (layer < 0) return Fail(path, "layer: no layer is named " + Quoted(j.get<std::string>()));
    go.SetLayer(layer);
    return Status::Ok();
}

// "transform" sets position, rotation (Euler degrees) and scale; "rect" sets the RectTransform's fields and,
// besides them, rotation and scale (its layout owns the position). Keys left out keep their values, which is
// what lets a placed template override only part of its root's pose.
Status FileBuild::ReadPose(const Json& j, GameObject& go, const std::string& path, bool rect) {
    const char* key = rect ? "rect" : "transform";
    if (!j.is_object())
        return Fail(path, std::string(key) + ": expected an object, got " + field_io::TypeOf(j));
    Transform& t = go.transform();
    const ComponentType* type = nullptr;
    if (rect) {
        // Looks up the type the transform really has. A placed template whose root has a plain
        // Transform therefore refuses "rect" instead of having its transform replaced.
        type = TypeRegistry::Global().Find(t);
        if (!type || type->name != "RectTransform")
            return Fail(path, "rect: the object's transform is not a RectTransform");
    }
    const std::string typeName = rect ? "RectTransform" : "Transform";
    for (const auto& [field, value] : j.items()) {
        // Registered fields go first and pass through ReadField, with its designer and set-twice
        // checks. For "transform" the type is null, so just the three keys below apply.
        if (type && type->FindField(field)) {
            if (Status s = ReadField(*type, t, field, value, path); !s) return s;
            continue;
        }
        std::string err;
        // Under "rect" a position that is not a registered field falls through to "unknown field".
        if (field == "position" && !rect) {
            glm::vec3 p;
            if ((err = field_io::Read(value, p)).empty()) t.SetLocalPosition(p);
        } else if (field == "rotation") {
            glm::quat q;
            if ((err = field_io::Read(value, q)).empty()) t.SetLocalRotation(q);
        } else if (field == "scale") {
            glm::vec3 s;
            // The second check runs only if the first passed, so err keeps the message of
            // whichever failed, and a scale that is not positive is not applied.
            if ((err = field_io::Read(value, s)).empty() && (err = field_io::Positive(s)).empty())
                t.SetLocalScale(s);
        } else {
            err = "unknown field";
        }
        if (!err.empty()) return Fail(path, typeName + "." + field + ": " + err);
    }
    return Status::Ok();
}

// Creates the component, attaches it and then reads its keys in place. A bad field therefore
// leaves the component on the object, as part of what the caller has to discard.
Status FileBuild::AddComponentFrom(const Json& j, GameObject& go, const std::string& path, size_t index) {
    const std::string label = Indexed("components", index);
    if (!j.is_object()) return Fail(path, label + ": expected an object, got " + field_io::TypeOf(j));
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) return Fail(path, label + ": missing \"type\"");
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const ComponentType* type = TypeRegistry::Global().Find(typeName);
    if (!type) return Fail(path, typeName + ": unknown component type");
    std::unique_ptr<Component> made = type->create();
    // Checked while the component is still unattached: an object already has its transform, and a
    // second one would compete with it. On failure the unique_ptr destroys the new instance.
    if (dynamic_cast<Transform*>(made.get()))
        return Fail(path, typeName + ": an object's transform is given by \"transform\" or \"rect\"");
    Component* component = go.AddComponent(std::move(made));
    for (const auto& [key, value] : j.items()) {
        if (key == "type") continue;
        if (Status s = ReadField(*type, *component, key, value, path); !s) return s;
    }
    return Status::Ok();
}

// The shared route for component fields, "rect" fields and override fields, so the same rules and
// message form hold for them.
Status FileBuild::ReadField(const ComponentType& type, Component& c, const std::string& key,
                            const Json& value, const std::string& path) {
    const std::string label = type.name + "." + key;
    const FieldInfo* field = type.FindField(key);
    if (!field) {
        // Every component can be switched off in data, unless the type has a field of that name.
        if (key != "enabled") return Fail(path, label + ": unknown field");
        if (!value.is_boolean())
            return Fail(path, label + ": expected true or false, got " + field_io::TypeOf(value));
        c.SetEnabled(value.get<bool>());
        return Status::Ok();
    }
    if (!field->designer || !field->read) return Fail(path, label + ": not a designer field");
    // The key is the component's address with the field, so two Labels on one object can both set
    // "text". Two overrides that set "text" on the same Label are refused at the second.
    if (!read_.emplace(&c, field).second) return Fail(path, label + ": set twice");
    // Has to be set before the read, because DeferReference copies it while the read is running.
    // For a Label it looks like "scenes/a.json: Canvas/Panel: Label.text".
    where_ = file_ + ": " + path + ": " + label;
    std::string err = field->read(c, value, *this);
    if (!err.empty()) return Fail(path, label + ": " + err);
    return Status::Ok();
}

// {"path": "Panel/Title", "type": "Label", "fields": {...}, "active": false}: path "" is the copy's root.
Status FileBuild::ApplyOverride(const Json& j, GameObject& root, const std::string& path, size_t index) {
    // Messages about the entry itself use the placement's path and this label; those about the
    // object it names use targetPath.
    const std::string label = Indexed("overrides", index);
    if (!j.is_object()) return Fail(path, label + ": expected an object, got " + field_io::TypeOf(j));
    for (const auto& [key, value] : j.items())
        if (!OneOf(kOverrideKeys, key)) return Fail(path, label + ": unknown key " + Quoted(key));
    auto pathIt = j.find("path");
    if (pathIt == j.end() || !pathIt->is_string()) return Fail(path, label + ": missing \"path\"");
    const std::string& relative = pathIt->get_ref<const std::string&>();
    GameObject* target = &root;
    if (!relative.empty()) {
        Transform* found = root.transform().Find(relative);
        if (!found) return Fail(path, label + ": no object " + Quoted(relative) + " in the template");
        target = &found->gameObject();
    }
    const std::string targetPath = relative.empty() ? path : path + "/" + relative;

    // Applied before the type is looked at, so an entry can switch an object without naming a
    // component. With neither "type" nor "fields" it ends successfully just below.
    if (auto it = j.find("active"); it != j.end()) {
        if (!it->is_boolean())
            return Fail(targetPath, label + ".active: expected true or false, got " + field_io::TypeOf(*it));
        target->SetActive(it->get<bool>());
    }
    auto typeIt = j.find("type");
    auto fieldsIt = j.find("fields");
    if (typeIt == j.end()) {
        if (fieldsIt != j.end()) return Fail(path, label + ": \"fields\" need a \"type\"");
        return Status::Ok();
    }
    if (!typeIt->is_string())
        return Fail(path, label + ".type: expected a string, got " + field_io::TypeOf(*typeIt));
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const ComponentType* type = TypeRegistry::Global().Find(typeName);
    if (!type) return Fail(targetPath, typeName + ": unknown component type");
    Component* component = nullptr;
    // Compares registered types, so the first component whose own type is the named one is taken,
    // and later ones of that type cannot be reached by an override.
    for (const auto& c : target->components())
        if (TypeRegistry::Global().Find(*c) == type) {
            component = c.get();
            break;
        }
    if (!component) return Fail(targetPath, typeName + ": the object has no component of this type");
    // A type without fields changes nothing, but the object must still have such a component.
    if (fieldsIt == j.end()) return Status::Ok();
    if (!fieldsIt->is_object())
        return Fail(path, label + ".fields: expected an object, got " + field_io::TypeOf(*fieldsIt));
    for (const auto& [key, value] : fieldsIt->items())
        if (Status s = ReadField(*type, *component, key, value, targetPath); !s) return s;
    return Status::Ok();
}

// Copies where_ along with the text, because by the time the reference is resolved where_
// describes the last field read.
void FileBuild::DeferReference(const std::string& text, std::function<std::string(GameObject*)> assign) {
    pending_.push_back({text, std::move(assign), where_});
}

// "#id" or "#id/Child/Path": an object of this build, or one under it by path.
GameObject* FileBuild::FindById(std::string_view idAndPath) const {
    // For "panel/Child/Path" the id is "panel" and the rest is searched under that object. Without
    // a slash the position is npos, and substr then takes the whole text as the id.
    size_t slash = idAndPath.find('/');
    auto it = ids_.find(std::string(idAndPath.substr(0, slash)));
    if (it == ids_.end()) return nullptr;
    if (slash == std::string_view::npos) return it->second.object;
    Transform* found = it->second.object->transform().Find(idAndPath.substr(slash + 1));
    return found ? &found->gameObject() : nullptr;
}

// Works through the deferred references and stops at the first error; the entries after it are
// dropped and stay unassigned.
Status FileBuild::ResolveReferences() {
    // The list is moved out first, so a reference deferred meanwhile cannot disturb the loop, and
    // a second call does not assign the same ones again.
    std::vector<Pending> pending = std::move(pending_);
    pending_.clear();
    for (Pending& p : pending) {
        GameObject* target = nullptr;
        std::string_view templateName;
        if (p.text.starts_with("#")) {
            // An unknown id gives a null target, which is not an error yet: the assign callback
            // below decides what to report.
            target = FindById(std::string_view(p.text).substr(1));
        } else if (TemplateRefName(p.text, templateName)) {
            if (Status s = templates_.Prototype(templateName, p.where, target); !s) return s;
        } else {
            return Status::Fail(p.where + ": expected a reference (\"#id\" or \"@templates/name\"), got " +
                                Quoted(p.text));
        }
        std::string err = p.assign(target);
        // The reference text is added when no target was found, to show which id is missing. When
        // there was a target, the callback's own message stands alone.
        if (!err.empty()) return Status::Fail(p.where + ": " + err + (target ? "" : " " + Quoted(p.text)));
    }
    return Status::Ok();
}

}  // namespace fl
