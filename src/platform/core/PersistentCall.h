#pragma once
// PersistentCall: an operation of a component bound to a UI control in scene data, so designers can wire a
// button to any registered operation without code:
//
//   "onClick": [{"target": "#door", "type": "Door", "method": "Open"},
//               {"target": "#loader", "type": "SceneSwitch", "method": "LoadScene", "arg": 2}]
//
// The type must be registered with the operation (TypeBuilder::Method) and the argument must suit it; both
// are checked when the data loads, so a typo is a load error naming the file, object and field. A call whose
// target has since been destroyed does nothing.
#include <string>

#include "platform/core/TypeRegistry.h"

namespace fl {

struct PersistentCall {
    Ref<GameObject> target;
    std::string type;
    std::string method;
    CallArgument arg;

    // Runs the operation on the target's component of `type`; false when the target or component is gone.
    bool Invoke() const;
};

std::string ReadPersistentCall(const Json& j, PersistentCall& call, FieldReadContext& ctx);

template <>
struct FieldTraits<PersistentCall> {
    static std::string Read(const Json& j, PersistentCall& v, FieldReadContext& ctx) {
        return ReadPersistentCall(j, v, ctx);
    }
    static std::string Show(const PersistentCall& v) {
        return v.type + "." + v.method + " on " + (v.target ? v.target->name() : std::string("none"));
    }
    static void Copy(PersistentCall& dst, const PersistentCall& src, const CloneMap& map) {
        dst = src;
        FieldTraits<Ref<GameObject>>::Copy(dst.target, src.target, map);
    }
};

}  // namespace fl
