#pragma once
// Procedural primitives. Each fits the unit cube centred on the origin: a box of side 1, a sphere of diameter
// 1, a cylinder and a cone of diameter 1 and height 1 along y (the cone's tip up), a torus lying in the xz
// plane, and a plane of side 1 facing +y. `segments` is the number of steps around.
#include <string_view>

#include "platform/render/Mesh.h"

namespace fl {

MeshPtr MakeBox();
MeshPtr MakeSphere(int segments = 24, int rings = 16);
MeshPtr MakeCylinder(int segments = 24);
MeshPtr MakeCone(int segments = 24);
MeshPtr MakeTorus(float tubeRadius = 0.15f, int segments = 32, int tubeSegments = 12);
MeshPtr MakePlane();

// Meshes by name: the primitives above ("box", "sphere", "cylinder", "cone", "torus", "plane") and any
// registered by game code. The same name gives the same shared mesh. nullptr for an unknown name.
MeshPtr FindMesh(std::string_view name);
void RegisterMesh(std::string name, MeshPtr mesh);

}  // namespace fl
