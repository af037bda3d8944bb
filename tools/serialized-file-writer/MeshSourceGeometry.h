#pragma once

#include <rapidjson/document.h>

#include <string>

class Object;

// Whether the object takes a "mesh" member (a Mesh).
bool TakesMeshGeometry(const Object& object);

// Fills a Mesh from its "mesh" member: {"shape": "quad" | "cube" | "sphere" | "icosahedron" |
// "icosphere" | "pyramid", "compression": 0 to 3 (optional)}. The unit quad lies in the z = 0
// plane, the cube has sides of 1 and the sphere a radius of 0.5, all centred on the origin (the
// quad from (-0.5, -0.5)). The light volumes: an icosahedron and a twice-subdivided one
// (icosphere) around the origin whose faces all lie at least 1 from it, and a pyramid with its
// apex at the origin and a base from (-1, -1, 1) to (1, 1, 1).
bool FillMeshGeometry(Object& object, const rapidjson::Value& mesh, std::string& error);
