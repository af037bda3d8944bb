#include "Runtime/Physics3D/PhysicsCollisionMesh.h"

#include "Platform/PhysicsKit/KitMesh.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Meshes/MeshCollisionServices.h"
#include "Runtime/Physics3D/MeshCooking.h"

using Velta::Kit::KitConvexMesh;
using Velta::Kit::KitTriangleMesh;

namespace PhysicsModule
{
void* CreateCollisionMesh(const Mesh& mesh, int kind, int /*cookingOptions*/)
{
    return CookKitMesh(mesh, kind == MeshCollisionServices::kConvexMesh, false,
                       Matrix4x4f::identity, 0, 0);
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
