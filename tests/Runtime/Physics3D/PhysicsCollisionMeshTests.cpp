#include "Platform/PhysicsKit/KitMesh.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshClassRegistration.h"
#include "Runtime/Meshes/MeshCollisionServices.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Physics3D/PhysicsCollisionMesh.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
class PhysicsCollisionMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterMeshClasses();
        GetTypeRegistry()->AssignRuntimeTypeIndices();
        PhysicsModule::InstallMeshCollisionServices();
        m_Mesh = static_cast<Mesh*>(
            ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        // A tetrahedron: four corners, four faces.
        const float positions[] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        const std::uint32_t triangles[] = {0, 2, 1, 0, 1, 3, 0, 3, 2, 1, 2, 3};
        m_Mesh->SetVertices(positions, 4);
        EXPECT_TRUE(m_Mesh->SetTriangles(triangles, 12, 0, kPrimitiveTriangles, true));
    }

    void TearDown() override
    {
        DeleteObjectAndFree(m_Mesh);
        SetMeshCollisionServices(nullptr);
        CleanupObjectModel();
        CleanupMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }

    GfxDeviceNull m_Device;
    Mesh* m_Mesh = nullptr;
};
} // namespace

TEST_F(PhysicsCollisionMeshTest, MeshesCookTheirCollisionMeshesOnceUntilTheyChange)
{
    auto* triangles = static_cast<Velta::Kit::KitTriangleMesh*>(m_Mesh->GetTriangleCollisionMesh());
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(triangles->getNbTriangles(), 4u);
    EXPECT_EQ(m_Mesh->GetTriangleCollisionMesh(), triangles);
    auto* convex = static_cast<Velta::Kit::KitConvexMesh*>(m_Mesh->GetConvexCollisionMesh());
    ASSERT_NE(convex, nullptr);
    EXPECT_EQ(convex->getVertices().size(), 4u);

    const std::uint32_t one[] = {0, 2, 1};
    ASSERT_TRUE(m_Mesh->SetTriangles(one, 3, 0, kPrimitiveTriangles, true));
    auto* rebuilt = static_cast<Velta::Kit::KitTriangleMesh*>(m_Mesh->GetTriangleCollisionMesh());
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->getNbTriangles(), 1u);
}

TEST_F(PhysicsCollisionMeshTest, MeshesWithoutPositionsCookNothing)
{
    Mesh* empty = static_cast<Mesh*>(
        ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(empty->GetTriangleCollisionMesh(), nullptr);
    EXPECT_EQ(PhysicsModule::CreateCollisionMesh(*empty, MeshCollisionServices::kConvexMesh, 0),
              nullptr);
    DeleteObjectAndFree(empty);
}

// Loading cooks ahead, on the loading thread, the forms the mesh's usage flags ask for; the main
// thread's first demand then finds them cooked.
TEST_F(PhysicsCollisionMeshTest, LoadingCooksTheFormsTheUsageFlagsAskFor)
{
    const struct
    {
        std::int32_t flags;
        bool triangles;
        bool convex;
    } cases[] = {{0, false, false}, {2, false, true}, {4, true, false}, {6, true, true},
                 {1, false, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        m_Mesh->ReleaseCollisionData();
        m_Mesh->SetMeshUsageFlags(c.flags);
        std::thread loading([this] { m_Mesh->PrepareOnLoadThread(); });
        loading.join();
        EXPECT_EQ(m_Mesh->HasTriangleCollisionMesh(), c.triangles);
        EXPECT_EQ(m_Mesh->HasConvexCollisionMesh(), c.convex);
    }
    void* cooked = m_Mesh->GetTriangleCollisionMesh();
    m_Mesh->PrepareOnLoadThread();
    EXPECT_EQ(m_Mesh->GetTriangleCollisionMesh(), cooked);
}

TEST_F(PhysicsCollisionMeshTest, LoadingWithoutAPhysicsModuleCooksNothing)
{
    SetMeshCollisionServices(nullptr);
    m_Mesh->SetMeshUsageFlags(6);
    m_Mesh->PrepareOnLoadThread();
    EXPECT_FALSE(m_Mesh->HasTriangleCollisionMesh());
    EXPECT_FALSE(m_Mesh->HasConvexCollisionMesh());
}
