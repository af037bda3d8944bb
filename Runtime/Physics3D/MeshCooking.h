#pragma once

#include "Runtime/Core/Containers/BasicString.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class Matrix4x4f;
class MemoryStream;
class Mesh;

namespace Velta::Kit
{
class KitMeshBase;
}

// Turning an engine mesh into kit collision data: welded positions and 16-bit triangles, the
// kit's cooked bytes, and kit meshes made from them. Main thread.

// False, with a message naming the mesh, when the mesh cannot give collision data; a mesh
// without vertices is refused silently.
bool ExtractCollisionData(const Mesh& mesh, dynamic_array<Vector3f>& positions,
                          dynamic_array<std::uint16_t>& indices,
                          dynamic_array<std::uint16_t>& remap);
// How messages name a mesh: its owner's hierarchy path (when it has one), its asset path and
// its name.
basic_string DescribeMeshForMessage(const Mesh& mesh);
// Cooks the mesh into the stream, its positions first transformed by the matrix when the
// transform type is not 0; a transform with an odd number of negative axes (bit 0x4) flips
// the triangles so that their normals keep pointing out.
bool CookMeshToStream(const Mesh& mesh, bool convex, bool inflate, const Matrix4x4f& matrix,
                      std::uint32_t transformType, float skinWidth, MemoryStream& stream);
// A kit mesh of the cooked mesh, or null; the caller holds its one reference.
Velta::Kit::KitMeshBase* CookKitMesh(const Mesh& mesh, bool convex, bool inflate,
                                     const Matrix4x4f& matrix, std::uint32_t transformType,
                                     float skinWidth);
// The cooked bytes of the untransformed mesh; empty when cooking fails. The kit has one cooked
// form for every platform, so the alternate-platform flag changes nothing.
void CookMeshToBytes(const Mesh& mesh, bool convex, bool inflate, bool alternatePlatform,
                     dynamic_array<std::uint8_t>& bytes);
