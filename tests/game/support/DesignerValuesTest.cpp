// Designer values that no physics can simulate are refused where they are read, with the file, object and
// field, before they can turn into NaN poses or a bot that waits forever for a throw to land.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "platform/data/DataLoader.h"
#include "platform/physics/PhysicsTypes.h"

namespace fl::test {
namespace {

// Feeds the loader one small scene per table row and compares the whole error text, so a row pins
// both the refusal and the place it names. A row's JSON is spliced into a fixed Board/Piece scene,
// which a readFile hook hands to the DataLoader, so no file is needed on disk.
struct BadValue {
    const char* object;  // the object's keys after its name
    const char* expected;
};

// Besides zero and negative values, the rows cover what a double holds but a float does not: 1e39
// and 5e38 exceed the largest float, about 3.4e38, and 1e-40 lies below the smallest normal one,
// about 1.2e-38, though it is above 0. The messages print numbers in their own format, so 1e39 is
// expected back as 1e+39.
const BadValue kBadValues[] = {
    {R"("components": [{"type": "SphereCollider", "radius": 0}])",
     "SphereCollider.radius: expected a value above 0, got 0"},
    {R"("components": [{"type": "SphereCollider", "radius": -0.5}])",
     "SphereCollider.radius: expected a value above 0, got -0.5"},
    {R"("components": [{"type": "SphereCollider", "radius": 1e39}])",
     "SphereCollider.radius: out of range for a float: 1e+39"},
    {R"("components": [{"type": "SphereCollider", "radius": 1e-40}])",
     "SphereCollider.radius: too close to 0 for a float: 1e-40"},
    {R"("components": [{"type": "CapsuleCollider", "radius": 0}])",
     "CapsuleCollider.radius: expected a value above 0, got 0"},
    {R"("components": [{"type": "CapsuleCollider", "height": -2}])",
     "CapsuleCollider.height: expected 0 or more, got -2"},
    {R"("components": [{"type": "BoxCollider", "size": [1, 0, 1]}])",
     "BoxCollider.size: expected every part above 0, got (1, 0, 1)"},
    {R"("components": [{"type": "Rigidbody", "mass": 0}])",
     "Rigidbody.mass: expected a value above 0, got 0"},
    {R"("components": [{"type": "Rigidbody", "mass": -3}])",
     "Rigidbody.mass: expected a value above 0, got -3"},
    {R"("transform": {"scale": [0, 0, 0]})", "Transform.scale: expected every part above 0, got (0, 0, 0)"},
    {R"("transform": {"scale": [-1, 1, 1]})", "Transform.scale: expected every part above 0, got (-1, 1, 1)"},
    {R"("transform": {"position": [0, 1e-39, 0]})", "Transform.position: too close to 0 for a float: 1e-39"},
    {R"("components": [{"type": "Rigidbody", "drag": 5e38}])",
     "Rigidbody.drag: out of range for a float: 5e+38"},
};

TEST(DesignerValues, PhysicallyImpossibleValuesAreRefusedWithTheirPlace) {
    RegisterCoreTypes(TypeRegistry::Global());
    RegisterPhysicsTypes(TypeRegistry::Global());
    for (const BadValue& bad : kBadValues) {
        SCOPED_TRACE(bad.object);
        // The tail closes Piece, its list, Board, the object list and the root, in that order.
        // Nesting Piece under Board makes the message prove that it gives the full path, not just
        // the object's name.
        const std::string scene =
            std::string(R"({"objects": [{"name": "Board", "children": [{"name": "Piece", )") + bad.object +
            "}]}]}";
        Engine engine;
        DataLoaderSettings settings;
        // Answers any path with this row's scene. The lambda holds `scene` by reference, which
        // must therefore outlive the loader.
        settings.readFile = [&](const std::string&, std::string& text) {
            text = scene;
            return Status::Ok();
        };
        DataLoader loader(engine, settings);
        Scene into(engine, "S", 0);
        Status s = loader.BuildScene("scenes/s.json", into);
        EXPECT_EQ(s.message(), std::string("scenes/s.json: Board/Piece: ") + bad.expected);
    }
}

}  // namespace
}  // namespace fl::test
