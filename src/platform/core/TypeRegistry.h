#pragma once
// The field registry: each component type names its designer fields once, with their C++ members, so that the
// scene loader can fill them from JSON, Instantiate can copy them, and scripts and tests can read them by
// name.
//
//   void Countdown::Describe(TypeBuilder<Countdown>& t) {
//       t.Field("duration", &Countdown::duration);
//       t.State("elapsedTime", &Countdown::elapsedTime);   // shown, never loaded or copied
//       t.Static("IsPaused", &Countdown::IsPaused);        // a class-wide flag, shown
//   }
//   registry.Register<Countdown>("Countdown");
//
// A designer field's default is simply the member's initial value. Supported member types: bool, int, float,
// double, std::string, glm vectors (vec4 doubles as a colour), glm::quat (read as Euler degrees), enums with
// EnumNames, Ref<GameObject>, Ref<SomeComponent>, and std::vector of any of these.
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace fl {

using Json = nlohmann::json;

// Maps objects and components of a cloned tree to their copies.
class CloneMap {
  public:
    void Add(const Object* from, Object* to) { map_[from] = to; }
    Object* Lookup(const Object* from) const {
        auto it = map_.find(from);
        return it == map_.end() ? nullptr : it->second;
    }

  private:
    std::unordered_map<const Object*, Object*> map_;
};

// What a field reader needs from the loader: references are resolved after every object exists.
class FieldReadContext {
  public:
    virtual ~FieldReadContext() = default;
    // `text` is "#id" (an object of this file) or "@templates/name"; `assign` gets the object, or nullptr
    // when it does not exist (it then reports the dangling reference), and returns an error text or "".
    virtual void DeferReference(const std::string& text, std::function<std::string(GameObject*)> assign) = 0;
};

// Conversions for the basic member types (defined with the full JSON library in FieldIO.cpp). Each reader
// returns "" or an error saying what was expected.
namespace field_io {
// The longest text a designer field holds: a label's text among them. Far more than a screen shows; a label
// laid out again each frame from megabytes would take the frame's whole time.
constexpr size_t kMostTextCharacters = 20'000;

std::string Read(const Json& j, bool& v);
std::string Read(const Json& j, int& v);
std::string Read(const Json& j, float& v);
std::string Read(const Json& j, double& v);
std::string Read(const Json& j, std::string& v);
std::string Read(const Json& j, glm::vec2& v);
std::string Read(const Json& j, glm::vec3& v);
std::string Read(const Json& j, glm::vec4& v);
std::string Read(const Json& j, glm::quat& v);
std::string Show(bool v);
std::string Show(int v);
std::string Show(float v);
std::string Show(double v);
std::string Show(const std::string& v);
std::string Show(const glm::vec2& v);
std::string Show(const glm::vec3& v);
std::string Show(const glm::vec4& v);
std::string Show(const glm::quat& v);
bool IsNull(const Json& j);
bool IsString(const Json& j);
bool IsArray(const Json& j);
bool IsObject(const Json& j);
// A member of an object, or nullptr.
const Json* Member(const Json& j, const char* key);
std::vector<std::string> Keys(const Json& j);
std::string AsString(const Json& j);
size_t ArraySize(const Json& j);
const Json& ArrayAt(const Json& j, size_t i);
std::string TypeOf(const Json& j);
// Checks for designer fields whose other values the game cannot simulate (a size, a mass): empty when `v`
// may load, else what is wrong.
std::string Positive(const float& v);
std::string Positive(const glm::vec3& v);
std::string NotNegative(const float& v);
}  // namespace field_io

// Names of an enum's values, for enums used as fields: specialise with a table.
template <class E>
struct EnumNames;  // static const std::vector<std::pair<E, const char*>>& Get();

template <class V, class = void>
struct FieldTraits {
    static std::string Read(const Json& j, V& v, FieldReadContext&) { return field_io::Read(j, v); }
    static std::string Show(const V& v) { return field_io::Show(v); }
    static void Copy(V& dst, const V& src, const CloneMap&) { dst = src; }
    static const char* Name() { return "value"; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string Read(const Json& j, E& v, FieldReadContext&) {
        if (!field_io::IsString(j)) return "expected the name of a value, got " + field_io::TypeOf(j);
        std::string s = field_io::AsString(j);
        for (const auto& [value, name] : EnumNames<E>::Get())
            if (s == name) {
                v = value;
                return "";
            }
        return "unknown value \"" + s + "\"";
    }
    static std::string Show(const E& v) {
        for (const auto& [value, name] : EnumNames<E>::Get())
            if (value == v) return name;
        return std::to_string(static_cast<int>(v));
    }
    static void Copy(E& dst, const E& src, const CloneMap&) { dst = src; }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static std::string Read(const Json& j, Ref<T>& v, FieldReadContext& ctx) {
        if (field_io::IsNull(j)) {
            v.Reset();
            return "";
        }
        if (!field_io::IsString(j))
            return "expected a reference (\"#id\" or \"@templates/name\"), got " + field_io::TypeOf(j);
        Ref<T>* slot = &v;
        ctx.DeferReference(field_io::AsString(j), [slot](GameObject* target) -> std::string {
            if (!target) return "dangling reference";
            if constexpr (std::is_same_v<T, GameObject>) {
                slot->Reset(target);
            } else {
                T* c = target->GetComponent<T>();
                if (!c) return "the object \"" + target->name() + "\" has no component of the field's type";
                slot->Reset(c);
            }
            return "";
        });
        return "";
    }
    static std::string Show(const Ref<T>& v) {
        if (!v) return "none";
        if constexpr (std::is_same_v<T, GameObject>) {
            return v->name();
        } else {
            return v->gameObject().name();
        }
    }
    // The object the reference names (a component's own object), or nullptr when it is missing.
    static GameObject* Target(const Ref<T>& v) {
        if (!v) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return v.get();
        } else {
            return &v->gameObject();
        }
    }
    static void Copy(Ref<T>& dst, const Ref<T>& src, const CloneMap& map) {
        T* target = src.get();
        if (target)
            if (Object* mapped = map.Lookup(target)) target = static_cast<T*>(mapped);
        dst.Reset(target);
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static std::string Read(const Json& j, std::vector<E>& v, FieldReadContext& ctx) {
        if (!field_io::IsArray(j)) return "expected an array, got " + field_io::TypeOf(j);
        v.clear();
        v.resize(field_io::ArraySize(j));
        for (size_t i = 0; i < v.size(); ++i) {
            std::string err = FieldTraits<E>::Read(field_io::ArrayAt(j, i), v[i], ctx);
            if (!err.empty()) {
                // Appended piece by piece: GCC 12 at -O3 reports a false overlap for "[" + std::string.
                std::string where = "[";
                where += std::to_string(i);
                where += "]: ";
                return where + err;
            }
        }
        return "";
    }
    static std::string Show(const std::vector<E>& v) {
        std::string s = "[";
        for (size_t i = 0; i < v.size(); ++i)
            s += (i ? ", " : "") + FieldTraits<E>::Show(v[i]);
        return s + "]";
    }
    static void Copy(std::vector<E>& dst, const std::vector<E>& src, const CloneMap& map) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i)
            FieldTraits<E>::Copy(dst[i], src[i], map);
    }
};

struct FieldInfo {
    std::string name;
    bool designer = true;  // loaded from data and copied by Instantiate; otherwise shown only
    std::function<std::string(Component&, const Json&, FieldReadContext&)> read;
    std::function<void(Component& dst, const Component& src, const CloneMap&)> copy;
    std::function<std::string(const Component&)> show;
    // Reference fields only: the object the reference names, or nullptr when it is missing.
    std::function<GameObject*(const Component&)> resolve;
};

struct StaticInfo {
    std::string name;
    std::function<std::string()> show;
};

// The argument a designer-bound call passes to its operation (see PersistentCall.h).
struct CallArgument {
    enum class Kind { None, Int, Float, Bool, String };
    Kind kind = Kind::None;
    int i = 0;
    float f = 0.0f;
    bool b = false;
    std::string s;
};

// An operation of a component that scene data may bind to a UI control ("onClick" of a Button).
struct MethodInfo {
    std::string name;
    CallArgument::Kind argument = CallArgument::Kind::None;
    std::function<void(Component&, const CallArgument&)> invoke;
};

struct ComponentType {
    std::string name;
    std::type_index type = std::type_index(typeid(void));
    int executionOrder = 0;
    std::function<std::unique_ptr<Component>()> create;
    std::vector<FieldInfo> fields;  // own fields first, then those of registered bases
    std::vector<StaticInfo> statics;
    std::vector<MethodInfo> methods;  // operations that data may bind to UI controls
    // Copies what is not a designer field but must follow a clone (a transform's pose, a base's state).
    std::function<void(Component& dst, const Component& src, const CloneMap&)> copyExtra;

    const FieldInfo* FindField(std::string_view field) const;
    const StaticInfo* FindStatic(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
};

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(ComponentType& type) : type_(type) {}

    template <class V>
    TypeBuilder& Field(std::string name, V T::*member) {
        type_.fields.push_back(MakeField(std::move(name), member, true));
        return *this;
    }
    // A designer field that loads only values `check` accepts (it returns what is wrong, or nothing); the
    // game may still set others at run time.
    template <class V>
    TypeBuilder& Field(std::string name, V T::*member, std::string (*check)(const V&)) {
        FieldInfo f = MakeField(std::move(name), member, true);
        f.read = [member, check](Component& c, const Json& j, FieldReadContext& ctx) {
            V value = static_cast<T&>(c).*member;
            std::string err = FieldTraits<V>::Read(j, value, ctx);
            if (err.empty()) err = check(value);
            if (err.empty()) static_cast<T&>(c).*member = std::move(value);
            return err;
        };
        type_.fields.push_back(std::move(f));
        return *this;
    }
    template <class V>
    TypeBuilder& State(std::string name, V T::*member) {
        type_.fields.push_back(MakeField(std::move(name), member, false));
        return *this;
    }
    // A read-only view computed by the component (a property).
    template <class F>
    TypeBuilder& View(std::string name, F getter) {
        FieldInfo f;
        f.name = std::move(name);
        f.designer = false;
        f.show = [getter](const Component& c) {
            using V = std::decay_t<decltype(getter(static_cast<const T&>(c)))>;
            return FieldTraits<V>::Show(getter(static_cast<const T&>(c)));
        };
        type_.fields.push_back(std::move(f));
        return *this;
    }
    template <class V>
    TypeBuilder& Static(std::string name, V* variable) {
        type_.statics.push_back({std::move(name), [variable] { return FieldTraits<V>::Show(*variable); }});
        return *this;
    }
    // Operations that scene data may bind to a UI control, with no argument or one int, float, bool or
    // string.
    TypeBuilder& Method(std::string name, void (T::*m)()) {
        return AddMethod(std::move(name), CallArgument::Kind::None,
                         [m](Component& c, const CallArgument&) { (static_cast<T&>(c).*m)(); });
    }
    TypeBuilder& Method(std::string name, void (T::*m)(int)) {
        return AddMethod(std::move(name), CallArgument::Kind::Int,
                         [m](Component& c, const CallArgument& a) { (static_cast<T&>(c).*m)(a.i); });
    }
    TypeBuilder& Method(std::string name, void (T::*m)(float)) {
        return AddMethod(std::move(name), CallArgument::Kind::Float,
                         [m](Component& c, const CallArgument& a) { (static_cast<T&>(c).*m)(a.f); });
    }
    TypeBuilder& Method(std::string name, void (T::*m)(bool)) {
        return AddMethod(std::move(name), CallArgument::Kind::Bool,
                         [m](Component& c, const CallArgument& a) { (static_cast<T&>(c).*m)(a.b); });
    }
    TypeBuilder& Method(std::string name, void (T::*m)(const std::string&)) {
        return AddMethod(std::move(name), CallArgument::Kind::String,
                         [m](Component& c, const CallArgument& a) { (static_cast<T&>(c).*m)(a.s); });
    }
    TypeBuilder& ExecutionOrder(int order) {
        type_.executionOrder = order;
        return *this;
    }
    TypeBuilder& CopyExtra(std::function<void(T&, const T&, const CloneMap&)> f) {
        type_.copyExtra = [f](Component& d, const Component& s, const CloneMap& m) {
            f(static_cast<T&>(d), static_cast<const T&>(s), m);
        };
        return *this;
    }

  private:
    TypeBuilder& AddMethod(std::string name, CallArgument::Kind kind,
                           std::function<void(Component&, const CallArgument&)> invoke) {
        type_.methods.push_back({std::move(name), kind, std::move(invoke)});
        return *this;
    }
    template <class V>
    static FieldInfo MakeField(std::string name, V T::*member, bool designer) {
        FieldInfo f;
        f.name = std::move(name);
        f.designer = designer;
        f.read = [member](Component& c, const Json& j, FieldReadContext& ctx) {
            return FieldTraits<V>::Read(j, static_cast<T&>(c).*member, ctx);
        };
        f.copy = [member](Component& d, const Component& s, const CloneMap& m) {
            FieldTraits<V>::Copy(static_cast<T&>(d).*member, static_cast<const T&>(s).*member, m);
        };
        f.show = [member](const Component& c) {
            return FieldTraits<V>::Show(static_cast<const T&>(c).*member);
        };
        if constexpr (requires(const V& v) { FieldTraits<V>::Target(v); })
            f.resolve = [member](const Component& c) {
                return FieldTraits<V>::Target(static_cast<const T&>(c).*member);
            };
        return f;
    }
    ComponentType& type_;
};

class TypeRegistry {
  public:
    // The process-wide catalogue; filled at start-up by the modules' Register...Types functions, read-only
    // after.
    static TypeRegistry& Global();

    // Registers (or re-registers) T under `name`. T::Describe(TypeBuilder<T>&) is called when T has one;
    // Base's fields are appended when Base is already registered.
    template <class T, class Base = void>
    ComponentType& Register(std::string name) {
        ComponentType& type = Slot(std::type_index(typeid(T)), name);
        type.fields.clear();
        type.statics.clear();
        type.methods.clear();
        type.create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        TypeBuilder<T> builder(type);
        if constexpr (requires(TypeBuilder<T> & b) { T::Describe(b); }) T::Describe(builder);
        if constexpr (!std::is_void_v<Base>) {
            if (const ComponentType* base = Find(std::type_index(typeid(Base)))) {
                for (const FieldInfo& f : base->fields)
                    type.fields.push_back(f);
                if (!type.copyExtra) type.copyExtra = base->copyExtra;
            }
        }
        return type;
    }
    template <class T>
    TypeBuilder<T> Describe() {
        return TypeBuilder<T>(*types_.at(std::type_index(typeid(T))));
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(std::type_index type) const;
    const ComponentType* Find(const Component& c) const { return Find(std::type_index(typeid(c))); }
    std::vector<std::string> Names() const;

  private:
    ComponentType& Slot(std::type_index type, const std::string& name);
    std::unordered_map<std::type_index, std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
};

// Registers the core's own types (Transform).
void RegisterCoreTypes(TypeRegistry& registry);

}  // namespace fl
