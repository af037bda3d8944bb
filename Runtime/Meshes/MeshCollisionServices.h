#pragma once

class Mesh;

// What the 3D physics module offers meshes: cooked collision meshes built from a mesh's
// positions and triangles. The physics module installs them when its classes initialize;
// without it meshes have no collision meshes.
struct MeshCollisionServices
{
    enum Kind
    {
        kTriangleMesh = 0,
        kConvexMesh = 1
    };
    void* (*createCollisionMesh)(const Mesh& mesh, int kind, int cookingOptions) = nullptr;
    void (*releaseTriangleMesh)(void* handle) = nullptr;
    void (*releaseConvexMesh)(void* handle) = nullptr;
};

void SetMeshCollisionServices(const MeshCollisionServices* services);
const MeshCollisionServices* GetMeshCollisionServices();
