#pragma once
// Procedural primitives. Each fits the unit cube centred on the origin: a box of side 1, a sphere of diameter
// 1, a cylinder and a cone of diameter 1 and height 1 along y (the cone's tip up), a torus lying in the xz
// plane, and a plane of side 1 facing +y. `segments` is the number of steps around.
//
// Shapes for composed looks, in the same cube: a wedge (a gable roof: the floor is the cube's bottom face,
// the ridge runs along z at the top), a four-sided pyramid, a dome (half an ellipsoid standing on the bottom
// face), a box with rounded edges, and a rock (a lumpy, flat-shaded ball, the same lumps every time).
#include <cstdint>
#include <string_view>

#include "platform/render/Mesh.h"

namespace fl {

MeshPtr MakeBox();
MeshPtr MakeSphere(int segments = 24, int rings = 16);
MeshPtr MakeCylinder(int segments = 24);
MeshPtr MakeCone(int segments = 24);
MeshPtr MakeTorus(float tubeRadius = 0.15f, int segments = 32, int tubeSegments = 12);
MeshPtr MakePlane();
MeshPtr MakeWedge();
MeshPtr MakePyramid();
MeshPtr MakeDome(int segments = 24, int rings = 8);
// `radius` of the edges, in the unit cube (0 .. 0.5); `steps` across each rounded edge.
MeshPtr MakeRoundedBox(float radius = 0.12f, int steps = 3);
MeshPtr MakeRock(uint32_t seed = 1);

// Meshes by name: the primitives above ("box", "sphere", "cylinder", "cone", "torus", "plane", "wedge",
// "pyramid", "dome", "roundedBox", "rock") and any registered by game code or defined in data. The same name
// gives the same shared mesh. nullptr for an unknown name.
MeshPtr FindMesh(std::string_view name);
void RegisterMesh(std::string name, MeshPtr mesh);
// Whether the name is one of the built-in primitives (which data may not define again).
bool IsPrimitiveName(std::string_view name);

}  // namespace fl
