#include "Platform/PhysicsKit/KitMesh.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Physics3D/IPhysics.h"
#include "Runtime/Physics3D/PhysicsModule.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"

#include <cstdint>
#include <vector>

namespace
{
using CookedMeshTest = PhysicsSceneFixture;
} // namespace

TEST_F(CookedMeshTest, CookedMeshBytesMakeKitMeshesThroughTheModuleInterface)
{
    const bool installed = GetIPhysicsInterface() != nullptr;
    if (!installed)
        InitializePhysicsModuleInterface();
    IPhysics& physics = *GetIPhysicsInterface();
    const std::vector<std::uint8_t> bytes =
        Velta::Kit::KitCookTriangleMeshToBytes({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2});
    Velta::Kit::KitMeshBase* mesh =
        physics.CreateKitMeshFromBytes(false, bytes.data(), bytes.size());
    ASSERT_NE(mesh, nullptr);
    physics.ReleaseKitObject(mesh);
    {
        ScopedLogCapture capture;
        EXPECT_EQ(physics.CreateKitMeshFromBytes(true, bytes.data(), bytes.size()), nullptr);
        EXPECT_TRUE(capture.Contains("the data is not a cooked convex mesh."));
    }
    physics.ReleaseKitObject(nullptr);
    if (!installed)
        CleanupPhysicsModuleInterface();
}
