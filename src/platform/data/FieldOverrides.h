#pragma once
// FieldOverrides: designer-field values set from outside a scene's data, by a script's `set-field` or the
// `--set` flag, so that a run can switch a channel on or move a threshold without editing data. A value is
// applied at once to every instance of the type that exists (awake or not, in the loaded scenes and among the
// objects kept across loads), and to every instance created later just before its Awake, after its data
// was filled in: a router kept from the splash and a piece spawned later both see it. Templates themselves
// keep their data; their clones get the value at their Awake. The last value set for a field wins.
//
// Types and fields are looked up by name in the field registry, so this knows nothing of the game.
#include <memory>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Status.h"

namespace fl {

class FieldOverrides final : public EngineService {
  public:
    FieldOverrides();
    ~FieldOverrides() override;

    // The engine's overrides, added on first use.
    static FieldOverrides& Of(Engine& engine);

    // "Type.field" and the value as text: JSON as scene data writes it (3, 0.5, true, "text", [1, 2, 3]),
    // or a bare word read as a text. Fails, changing nothing, on an unknown type or field, a field that is
    // not a designer field or is a reference, or a value the field cannot take.
    Status Set(Engine& engine, std::string_view typeDotField, std::string_view value);

    void OnBeforeAwake(Component& c) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace fl
