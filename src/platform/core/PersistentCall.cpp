/*
 * Turns a call described in scene data into a checked PersistentCall and runs it later by name.
 * Reading validates the keys, the component type, the method and its argument at once, but leaves
 * the target to a deferred reference that fills it in when the object is known. Invoke then looks
 * up the component and the method afresh on each run. The readers report problems as text, and an
 * empty string means success.
 */
#include "platform/core/PersistentCall.h"

#include <nlohmann/json.hpp>

namespace fl {
namespace {

// Returns the first component whose registered type name equals type, so with two of the same type
// the earlier one is used. Those queued for destroy are passed over, as if already gone.
Component* FindTyped(GameObject& object, const std::string& type) {
    const TypeRegistry& registry = TypeRegistry::Global();
    for (const auto& c : object.components()) {
        if (c->destroyQueued()) continue;
        const ComponentType* t = registry.Find(*c);
        if (t && t->name == type) return c.get();
    }
    return nullptr;
}

const char* KindName(CallArgument::Kind kind) {
    switch (kind) {
        case CallArgument::Kind::None:
            return "no argument";
        case CallArgument::Kind::Int:
            return "an integer";
        case CallArgument::Kind::Float:
            return "a number";
        case CallArgument::Kind::Bool:
            return "true or false";
        case CallArgument::Kind::String:
            return "a string";
    }
    return "an argument";
}

// Clears arg first, so nothing from an earlier read survives, then accepts only a JSON value that
// suits kind.
std::string ReadArgument(const Json* j, CallArgument::Kind kind, CallArgument& arg) {
    arg = {};
    arg.kind = kind;
    if (kind == CallArgument::Kind::None) return j ? "the operation takes no argument" : "";
    if (!j) return std::string("the operation takes ") + KindName(kind) + " as \"arg\"";
    bool ok = false;
    switch (kind) {
        case CallArgument::Kind::Int:
            // Read as 64 bits so the range can be checked before narrowing: 3000000000 is refused
            // rather than wrapped. 2.0 is refused too, being a JSON float, while a Float argument
            // accepts both 2 and 2.0.
            ok = j->is_number_integer() && j->get<int64_t>() >= INT32_MIN && j->get<int64_t>() <= INT32_MAX;
            if (ok) arg.i = static_cast<int>(j->get<int64_t>());
            break;
        case CallArgument::Kind::Float:
            ok = j->is_number();
            if (ok) arg.f = j->get<float>();
            break;
        case CallArgument::Kind::Bool:
            ok = j->is_boolean();
            if (ok) arg.b = j->get<bool>();
            break;
        case CallArgument::Kind::String:
            ok = j->is_string();
            if (ok) arg.s = j->get<std::string>();
            break;
        case CallArgument::Kind::None:
            break;
    }
    return ok ? "" : std::string("\"arg\" must be ") + KindName(kind) + ", got " + field_io::TypeOf(*j);
}

}  // namespace

bool PersistentCall::Invoke() const {
    if (!target) return false;
    Component* c = FindTyped(*target, type);
    const ComponentType* t = TypeRegistry::Global().Find(type);
    const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
    // The target may be alive and still have lost the component since loading, so this is an
    // ordinary false, not an error.
    if (!c || !m) return false;
    m->invoke(*c, arg);
    return true;
}

std::string ReadPersistentCall(const Json& j, PersistentCall& call, FieldReadContext& ctx) {
    if (!j.is_object()) return "expected {\"target\", \"type\", \"method\"}, got " + field_io::TypeOf(j);
    // Unknown keys are refused so that a misspelt "arg" is reported by name.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "type" && it.key() != "method" && it.key() != "arg")
            return "unknown key \"" + it.key() + "\" in a bound call";
    const Json* target = field_io::Member(j, "target");
    const Json* type = field_io::Member(j, "type");
    const Json* method = field_io::Member(j, "method");
    if (!target || !target->is_string()) return "a bound call needs \"target\": \"#id\"";
    if (!type || !type->is_string()) return "a bound call needs \"type\": the component's type";
    if (!method || !method->is_string()) return "a bound call needs \"method\": the operation's name";
    call.type = type->get<std::string>();
    call.method = method->get<std::string>();
    const ComponentType* t = TypeRegistry::Global().Find(call.type);
    if (!t) return "unknown component type \"" + call.type + "\" in a bound call";
    const MethodInfo* m = t->FindMethod(call.method);
    if (!m) return "\"" + call.method + "\" is not an operation of " + call.type + " that data can bind";
    if (std::string err = ReadArgument(field_io::Member(j, "arg"), m->argument, call.arg); !err.empty())
        return err;
    // The deferred callback writes through this pointer, so call must stay at the same address
    // until references are resolved.
    PersistentCall* slot = &call;
    std::string typeName = call.type;
    ctx.DeferReference(target->get<std::string>(), [slot, typeName](GameObject* go) -> std::string {
        if (!go) return "dangling reference";
        // Only now can the component be checked, since the object was not known above. The target
        // stays unset when this fails.
        if (!FindTyped(*go, typeName)) return "the object \"" + go->name() + "\" has no " + typeName;
        slot->target.Reset(go);
        return "";
    });
    return "";
}

}  // namespace fl
