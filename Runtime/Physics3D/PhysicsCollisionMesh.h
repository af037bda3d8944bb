#pragma once

class Mesh;

// The physics module's collision meshes of meshes: cooked by the physics kit from a mesh's
// positions and triangles.
namespace PhysicsModule
{
// Kind 0 a triangle mesh, 1 a convex mesh; null when the mesh has no usable geometry or the
// kit refuses it.
void* CreateCollisionMesh(const Mesh& mesh, int kind, int cookingOptions);
void ReleaseTriangleMesh(void* handle);
void ReleaseConvexMesh(void* handle);
// Lets meshes reach the functions above.
void InstallMeshCollisionServices();
} // namespace PhysicsModule
