#include "Runtime/Physics3D/Cloth.h"

#include "Platform/PhysicsKit/KitCloth.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Physics3D/ClothModule.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cfloat>
#include <limits>

using namespace Velta::Kit;

namespace
{
constexpr int kSide = 11;

class ClothTest : public PhysicsSceneFixture
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        PhysicsSceneFixture::SetUp();
        InitializeClothModuleInterface();
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        m_Objects.clear();
        CleanupClothModuleInterface();
        for (Mesh* mesh : m_Meshes)
            DeleteObjectAndFree(mesh);
        PhysicsSceneFixture::TearDown();
        CleanupMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }

    // A 1 m square in the x-z plane, kSide vertices a side, plus any extra triangles.
    Mesh& Square(std::vector<std::uint32_t> extra = {})
    {
        std::vector<float> positions;
        for (int row = 0; row < kSide; ++row)
            for (int column = 0; column < kSide; ++column)
                positions.insert(positions.end(), {column / float(kSide - 1) - 0.5f, 0,
                                                   row / float(kSide - 1) - 0.5f});
        std::vector<std::uint32_t> triangles = std::move(extra);
        for (int row = 0; row + 1 < kSide; ++row)
            for (int column = 0; column + 1 < kSide; ++column)
            {
                const std::uint32_t i = row * kSide + column;
                triangles.insert(triangles.end(),
                                 {i, i + kSide, i + 1, i + 1, i + kSide, i + kSide + 1});
            }
        auto* mesh = static_cast<Mesh*>(
            ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetVertices(positions.data(), kSide * kSide);
        EXPECT_TRUE(mesh->SetTriangles(triangles.data(), std::uint32_t(triangles.size()), 0,
                                       kPrimitiveTriangles, true));
        m_Meshes.push_back(mesh);
        return *mesh;
    }

    Velta::Cloth& MakeCloth(const Vector3f& position = Vector3f(0, 2, 0))
    {
        GameObject& object = Make("Cloth", position, "Cloth");
        return Get<Velta::Cloth>(object);
    }

    // Pins the particles of the listed vertices (the square welds nothing, so vertex i is
    // particle i).
    static void Pin(Velta::Cloth& cloth, std::initializer_list<int> vertices)
    {
        cloth.m_Coefficients.ResizeFill(kSide * kSide, Velta::ClothConstrainCoefficients());
        for (int vertex : vertices)
            cloth.m_Coefficients[vertex].maxDistance = 0;
    }

    // The skinned buffer of the square at rest, positions and normals interleaved.
    std::vector<float> SkinnedRest(Mesh& mesh)
    {
        std::vector<float> positions(std::size_t(mesh.GetVertexCount()) * 3);
        mesh.ExtractPositions(positions.data());
        std::vector<float> buffer;
        for (std::size_t i = 0; i < mesh.GetVertexCount(); ++i)
            buffer.insert(buffer.end(), {positions[3 * i], positions[3 * i + 1],
                                         positions[3 * i + 2], 0, 1, 0});
        return buffer;
    }

    GfxDeviceNull m_Device;
    std::vector<Mesh*> m_Meshes;
};
} // namespace

// A square pinned at the corners of one edge: pinned particles follow the skinned mesh, the
// rest sags about a metre below them and settles asleep; read-back starts blended fully toward
// the skinned positions.
TEST_F(ClothTest, ASquarePinnedAtTwoCornersSagsAndSettles)
{
    Mesh& mesh = Square();
    Velta::Cloth& cloth = MakeCloth();
    Pin(cloth, {0, kSide - 1});
    cloth.m_Damping = 0.2f;
    cloth.m_SleepThreshold = 0.05f;
    ASSERT_TRUE(cloth.CreateFromMesh(mesh, TransformOf(*cloth.GetGameObject())));
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    EXPECT_TRUE(cloth.HasFixedParticles());
    EXPECT_EQ(cloth.GetKitCloth()->getTetherStiffness(), 1.0f);
    EXPECT_EQ(cloth.GetKitCloth()->getNbVirtualParticles(), 2u * (kSide - 1) * (kSide - 1));

    std::vector<float> skinned = SkinnedRest(mesh);
    ClothModule& module = *GetClothModule();
    for (int frame = 0; frame < 900; ++frame)
    {
        std::vector<float> buffer = SkinnedRest(mesh);
        module.SkinningDone(cloth, buffer.data(), buffer.data() + 3, nullptr, 24, false);
        module.SimulateClothScene(1.0f / 60);
        skinned = buffer;
    }
    const std::vector<KitClothParticle>& particles = cloth.GetKitCloth()->getParticles();
    EXPECT_NEAR(particles[0].pos.y, 0.0f, 1e-5f);
    const float farEdge = particles[(kSide - 1) * kSide + kSide / 2].pos.y;
    EXPECT_LT(farEdge, -0.85f);
    EXPECT_GT(farEdge, -1.15f);
    EXPECT_TRUE(cloth.GetKitCloth()->isSleeping());
    // Blend weight 0: what the renderer gets back is still its own skinned mesh.
    EXPECT_EQ(cloth.GetBlendWeight(), 0.0f);
    EXPECT_FLOAT_EQ(skinned[6 * ((kSide - 1) * kSide + kSide / 2) + 1], 0.0f);
}

TEST_F(ClothTest, CreationRefusalsSayWhy)
{
    ScopedLogCapture capture;
    Velta::Cloth& cloth = MakeCloth();
    cloth.GetGameObject()->Activate();
    EXPECT_TRUE(capture.Contains("Cannot initialize Cloth: Missing SkinnedMeshRenderer component"));

    capture.Clear();
    Pin(cloth, {});
    for (auto& coefficient : cloth.m_Coefficients)
        coefficient.maxDistance = 0;
    EXPECT_FALSE(cloth.CreateFromMesh(Square(), TransformOf(*cloth.GetGameObject())));
    EXPECT_TRUE(capture.Contains(
        "All cloth particles are fixed so the Cloth component is not initialized"));
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);

    capture.Clear();
    TransformOf(*cloth.GetGameObject()).SetLocalScale(Vector3f(0, 0, 0));
    EXPECT_FALSE(cloth.CreateFromMesh(Square(), TransformOf(*cloth.GetGameObject())));
    EXPECT_TRUE(capture.Contains("Cannot initialise Cloth: scale is zero!"));
}

// Without coefficients every particle is free: no tethers, and the degenerate triangle of the
// mesh is not part of the fabric.
TEST_F(ClothTest, FreeClothsHaveNoTethersAndDropDegenerateTriangles)
{
    Mesh& mesh = Square({0, 0, 1});
    Velta::Cloth& cloth = MakeCloth();
    // A stored distance that is not a number frees its particle.
    cloth.m_Coefficients.PushBack({std::numeric_limits<float>::quiet_NaN(), 0});
    ASSERT_TRUE(cloth.CreateFromMesh(mesh, TransformOf(*cloth.GetGameObject())));
    EXPECT_FALSE(cloth.HasFixedParticles());
    EXPECT_EQ(cloth.m_Coefficients.size(), std::size_t(kSide * kSide));
    EXPECT_EQ(cloth.m_Coefficients[0].maxDistance, FLT_MAX);
    EXPECT_EQ(cloth.m_Coefficients[3].maxDistance, FLT_MAX);
    EXPECT_EQ(cloth.GetKitCloth()->getTetherStiffness(), 0.0f);
    EXPECT_EQ(cloth.GetKitCloth()->getFabric().getTriangles().size(),
              std::size_t(6 * (kSide - 1) * (kSide - 1)));
}

// Settings are clamped into their ranges, also when they are not numbers, and reach the kit.
TEST_F(ClothTest, SettingsAreClampedAndReachTheKit)
{
    Velta::Cloth& cloth = MakeCloth();
    ASSERT_TRUE(cloth.CreateFromMesh(Square(), TransformOf(*cloth.GetGameObject())));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    cloth.m_BendingStiffness = 2;
    cloth.m_StretchingStiffness = -1;
    cloth.m_Damping = nan;
    cloth.m_Friction = 3;
    cloth.m_CollisionMassScale = -2;
    cloth.m_SolverFrequency = 0;
    cloth.m_SleepThreshold = -1;
    cloth.m_UseGravity = false;
    cloth.m_UseContinuousCollision = false;
    cloth.m_ExternalAcceleration = Vector3f(nan, 0, 0);
    cloth.m_WorldAccelerationScale = nan;
    cloth.ApplySettings();
    EXPECT_EQ(cloth.m_ExternalAcceleration, Vector3f());
    EXPECT_EQ(cloth.m_WorldAccelerationScale, 1.0f);
    EXPECT_EQ(cloth.m_BendingStiffness, 1.0f);
    EXPECT_EQ(cloth.m_StretchingStiffness, 0.0f);
    EXPECT_EQ(cloth.m_Damping, 0.0f);
    EXPECT_EQ(cloth.m_Friction, 1.0f);
    EXPECT_EQ(cloth.m_CollisionMassScale, 0.0f);
    EXPECT_EQ(cloth.m_SolverFrequency, 1.0f);
    EXPECT_EQ(cloth.m_SleepThreshold, 0.0f);
    const KitCloth& kit = *cloth.GetKitCloth();
    EXPECT_EQ(kit.getStretchStiffness(KitClothPhaseType::Bending), 1.0f);
    EXPECT_EQ(kit.getStretchStiffness(KitClothPhaseType::Vertical), 0.0f);
    EXPECT_EQ(kit.getFrictionCoefficient(), 1.0f);
    EXPECT_EQ(kit.getSolverFrequency(), 1.0f);
    EXPECT_TRUE(kit.getGravityDisabled());
    EXPECT_FALSE(kit.getSweptContact());
}

// Sphere pairs give spheres and capsules as the pairs say; capsule colliders two spheres each.
TEST_F(ClothTest, CollisionSpheresFollowThePairsAndCapsules)
{
    GameObject& a = Make("A", Vector3f(0, 1, 0), "SphereCollider");
    GameObject& b = Make("B", Vector3f(1, 1, 0), "SphereCollider");
    GameObject& c = Make("C", Vector3f(0, 0, 0), "CapsuleCollider");
    for (GameObject* object : {&a, &b, &c})
        object->Activate();
    SphereCollider& sa = Get<SphereCollider>(a);
    SphereCollider& sb = Get<SphereCollider>(b);
    const struct
    {
        const char* name;
        std::vector<Velta::ClothSpherePair> pairs;
        std::size_t spheres;
        std::uint32_t capsules;
    } cases[] = {
        {"one pair without a second", {{PPtr<SphereCollider>(&sa), {}}}, 1, 0},
        {"the same sphere twice", {{PPtr<SphereCollider>(&sa), PPtr<SphereCollider>(&sa)}}, 1, 0},
        {"two spheres", {{PPtr<SphereCollider>(&sa), PPtr<SphereCollider>(&sb)}}, 2, 1},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        Velta::Cloth& cloth = MakeCloth();
        for (const auto& pair : test.pairs)
            cloth.m_SphereColliders.PushBack(pair);
        ASSERT_TRUE(cloth.CreateFromMesh(Square(), TransformOf(*cloth.GetGameObject())));
        EXPECT_EQ(cloth.GetKitCloth()->getCollisionSpheres().size(), test.spheres);
        EXPECT_EQ(cloth.GetKitCloth()->getNbCollisionCapsules(), test.capsules);
    }
    Velta::Cloth& withCapsule = MakeCloth(Vector3f(0, 0, 0));
    withCapsule.m_CapsuleColliders.PushBack({PPtr<CapsuleCollider>(&Get<CapsuleCollider>(c))});
    ASSERT_TRUE(withCapsule.CreateFromMesh(Square(), TransformOf(*withCapsule.GetGameObject())));
    const auto& spheres = withCapsule.GetKitCloth()->getCollisionSpheres();
    ASSERT_EQ(spheres.size(), 2u);
    EXPECT_EQ(withCapsule.GetKitCloth()->getNbCollisionCapsules(), 1u);
    // A default capsule (radius 0.5, height 2, along y) has its spheres half a metre from its
    // centre.
    EXPECT_NEAR(spheres[0].radius, 0.5f, 1e-5f);
    EXPECT_NEAR(std::fabs(spheres[0].pos.y), 0.5f, 1e-4f);
    EXPECT_NEAR(spheres[0].pos.y, -spheres[1].pos.y, 1e-4f);
}

// Forced sleep counts requests: the cloth wakes only when every request was undone.
TEST_F(ClothTest, SleepRequestsAreCounted)
{
    Velta::Cloth& cloth = MakeCloth();
    ASSERT_TRUE(cloth.CreateFromMesh(Square(), TransformOf(*cloth.GetGameObject())));
    cloth.SetSleeping(true);
    cloth.SetSleeping(true);
    EXPECT_TRUE(cloth.GetKitCloth()->isSleeping());
    cloth.SetSleeping(false);
    EXPECT_TRUE(cloth.GetKitCloth()->isSleeping());
    cloth.SetSleeping(false);
    EXPECT_FALSE(cloth.GetKitCloth()->isSleeping());
}

TEST(ClothNormals, VertexNormalsSumTheirFacesAndStayZeroAlone)
{
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    for (const Vector3f& p : {Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1),
                              Vector3f(5, 5, 5)})
        positions.PushBack(p);
    dynamic_array<std::uint16_t> indices(kMemTempAlloc);
    for (std::uint16_t i : {0, 2, 1})
        indices.PushBack(i);
    dynamic_array<Vector3f> normals(kMemTempAlloc);
    Velta::ComputeVertexNormals(positions, indices, normals);
    ASSERT_EQ(normals.size(), 4u);
    EXPECT_FLOAT_EQ(normals[0].y, 1.0f);
    EXPECT_EQ(normals[3], Vector3f());
}
