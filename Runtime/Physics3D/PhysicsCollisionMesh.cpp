#include "Runtime/Physics3D/PhysicsCollisionMesh.h"

#include "Platform/PhysicsKit/KitMesh.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshCollisionServices.h"

#include <vector>

using Velta::Kit::KitConvexMesh;
using Velta::Kit::KitTriangleMesh;
using Velta::Kit::KitVec3;

namespace PhysicsModule
{
void* CreateCollisionMesh(const Mesh& mesh, int kind, int /*cookingOptions*/)
{
    const std::uint32_t vertexCount = mesh.GetVertexCount();
    if (vertexCount == 0 || !mesh.GetVertexData().HasChannel(kVertexChannelPosition) ||
        mesh.GetVertexData().GetData() == nullptr)
        return nullptr;
    std::vector<float> positions(std::size_t(vertexCount) * 3);
    mesh.ExtractPositions(positions.data());
    std::vector<KitVec3> vertices(vertexCount);
    for (std::uint32_t v = 0; v < vertexCount; ++v)
        vertices[v] = KitVec3{positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]};
    if (kind == MeshCollisionServices::kConvexMesh)
        return KitConvexMesh::create(vertices);
    dynamic_array<std::int32_t> triangles(kMemTempAlloc);
    mesh.GetAllTriangles(triangles);
    std::vector<std::uint32_t> indices(triangles.begin(), triangles.end());
    return KitTriangleMesh::create(vertices, indices);
}

void ReleaseTriangleMesh(void* handle)
{
    if (handle != nullptr)
        static_cast<KitTriangleMesh*>(handle)->release();
}

void ReleaseConvexMesh(void* handle)
{
    if (handle != nullptr)
        static_cast<KitConvexMesh*>(handle)->release();
}

void InstallMeshCollisionServices()
{
    static const MeshCollisionServices services = {&CreateCollisionMesh, &ReleaseTriangleMesh,
                                                   &ReleaseConvexMesh};
    SetMeshCollisionServices(&services);
}
} // namespace PhysicsModule
