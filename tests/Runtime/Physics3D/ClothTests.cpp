#include "Runtime/Physics3D/Cloth.h"

#include "Platform/PhysicsKit/KitCloth.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/SharedGfxBuffer.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Physics3D/ClothModule.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Player/PlayerLoop.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"
#include "tests/Runtime/Player/SteppedTimeManager.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <cfloat>
#include <cstring>
#include <limits>
#include <optional>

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
        GetClothModule()->Initialize();
        SteppedTimeManager::s_Now = 0;
        TimeManager::SetRealTimeFunction(&SteppedTimeManager::Now);
        m_Time.emplace();
        m_Time->ResetTime(true);
        SetManagerInSlot(kTimeManagerSlot, &*m_Time);
    }
    void TearDown() override
    {
        SetManagerInSlot(kTimeManagerSlot, nullptr);
        m_Time.reset();
        TimeManager::SetRealTimeFunction(nullptr);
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

    // A cloth on the skinned square, pinned at the two corners of its first row, its renderer
    // skinned every frame.
    Velta::Cloth& SkinnedCloth(Mesh& mesh, const Vector3f& position = Vector3f(0, 2, 0))
    {
        GameObject& object = Make("Skinned cloth", position, "Cloth");
        auto& renderer = Get<SkinnedMeshRenderer>(object);
        renderer.SetMesh(&mesh);
        renderer.SetUpdateWhenOffscreen(true);
        Velta::Cloth& cloth = Get<Velta::Cloth>(object);
        Pin(cloth, {0, kSide - 1});
        cloth.m_Damping = 0.2f;
        object.Activate();
        return cloth;
    }

    // Frames of 1/60 s: the late behaviours, then the cloth step's begin and end slots.
    void ClothFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            SteppedTimeManager::s_Now += 1.0 / 60;
            m_Time->StepFrameTime();
            GetLateBehaviourManager().IntegrateLists();
            GetLateBehaviourManager().Update();
            InvokePlayerLoopSlot(108);
            InvokePlayerLoopSlot(109);
        }
    }

    // Vertex i of the renderer's device buffer (the null device keeps it in memory).
    Vector3f UploadedVertex(SkinnedMeshRenderer& renderer, std::uint32_t i)
    {
        SharedGfxBuffer* buffer = renderer.GetSkinnedBuffer();
        EXPECT_NE(buffer, nullptr);
        if (!buffer)
            return Vector3f();
        const std::uint32_t stride = buffer->GetDesc().stride;
        const auto* bytes = static_cast<const std::uint8_t*>(
            m_Device.BeginBufferWrite(buffer->GetBuffer(), 0, buffer->GetDesc().size));
        Vector3f v;
        std::memcpy(&v, bytes + std::size_t(i) * stride, sizeof(v));
        return v;
    }

    GfxDeviceNull m_Device;
    std::vector<Mesh*> m_Meshes;
    std::optional<SteppedTimeManager> m_Time;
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
    // The cloth's required renderer comes with it; without a mesh there is nothing to simulate.
    cloth.GetGameObject()->Activate();
    EXPECT_EQ(cloth.GetRenderer(), cloth.GetGameObject()->QueryComponent<SkinnedMeshRenderer>());
    EXPECT_EQ(cloth.GetRenderer()->GetCloth(), &cloth);
    EXPECT_EQ(cloth.GetKitCloth(), nullptr);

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

// The cloth step on a skinned square: the renderer is skinned for its cloth, the cloth moves the
// CPU vertices and the renderer uploads them; pinned vertices stay where the skin puts them,
// the far edge sags about a metre, and the renderer's bounds follow the cloth.
TEST_F(ClothTest, TheClothStepMovesTheSkinnedRenderersVertices)
{
    Mesh& mesh = Square();
    Velta::Cloth& cloth = SkinnedCloth(mesh);
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    SkinnedMeshRenderer& renderer = *cloth.GetRenderer();
    ClothFrames(600);
    const std::uint32_t farEdge = (kSide - 1) * kSide + kSide / 2;
    EXPECT_NEAR(UploadedVertex(renderer, 0).y, 0.0f, 1e-5f);
    EXPECT_NEAR(UploadedVertex(renderer, kSide - 1).x, 0.5f, 1e-5f);
    const float sag = UploadedVertex(renderer, farEdge).y;
    EXPECT_LT(sag, -0.85f);
    EXPECT_GT(sag, -1.15f);
    // The bounds, in the root's frame: from the pinned row down to the sagging edge.
    const AABB& bounds = renderer.GetStoredBounds();
    EXPECT_FALSE(renderer.IsStoredBoundsDirty());
    EXPECT_NEAR(bounds.GetMax().y, 0.0f, 0.02f);
    EXPECT_NEAR(bounds.GetMin().y, sag, 0.05f);
    EXPECT_TRUE(GetClothModule()->GetStepRenderers().empty());
}

// A turned root places the cloth once: the pinned vertex sits where the root's transform puts
// the mesh's vertex, not turned twice by the skin and the cloth's pose.
TEST_F(ClothTest, ATurnedRootPlacesTheSkinnedClothOnce)
{
    Mesh& mesh = Square();
    GameObject& object = Make("Turned", Vector3f(1, 2, 3), "Cloth");
    TransformOf(object).SetLocalRotation(Quaternionf(0, std::sin(0.25f * 3.14159265f), 0,
                                                     std::cos(0.25f * 3.14159265f)));
    TransformOf(object).SetLocalScale(Vector3f(2, 2, 2));
    auto& renderer = Get<SkinnedMeshRenderer>(object);
    renderer.SetMesh(&mesh);
    renderer.SetUpdateWhenOffscreen(true);
    Velta::Cloth& cloth = Get<Velta::Cloth>(object);
    Pin(cloth, {0, kSide - 1});
    object.Activate();
    ASSERT_NE(cloth.GetKitCloth(), nullptr);
    ClothFrames(3);
    const KitTransform& pose = cloth.GetKitCloth()->getGlobalPose();
    const Quaternionf q(pose.q.x, pose.q.y, pose.q.z, pose.q.w);
    for (std::uint32_t vertex : {0u, std::uint32_t(kSide - 1)})
    {
        const KitVec3& local = cloth.GetKitCloth()->getParticles()[vertex].pos;
        const Vector3f world =
            RotateVectorByQuat(q, Vector3f(local.x, local.y, local.z)) +
            Vector3f(pose.p.x, pose.p.y, pose.p.z);
        const Vector3f expected = TransformOf(object).TransformPointToWorld(
            Vector3f(vertex == 0 ? -0.5f : 0.5f, 0, -0.5f));
        EXPECT_NEAR(world.x, expected.x, 1e-4f);
        EXPECT_NEAR(world.y, expected.y, 1e-4f);
        EXPECT_NEAR(world.z, expected.z, 1e-4f);
    }
}

// A new mesh with another vertex count makes the cloth again from it, its coefficients
// cleared; destroying the cloth unlinks the renderer, which then skins on its own again.
TEST_F(ClothTest, TheClothFollowsTheRenderersMeshAndLeavesIt)
{
    Mesh& first = Square();
    Velta::Cloth& cloth = SkinnedCloth(first);
    ClothFrames(2);
    ASSERT_EQ(cloth.GetParticleCount(), std::uint32_t(kSide * kSide));
    Mesh& second = Square({0, 1, kSide * kSide - 1});
    std::vector<float> positions(std::size_t(second.GetVertexCount()) * 3);
    second.ExtractPositions(positions.data());
    positions.insert(positions.end(), {0, 1, 0});
    second.SetVertices(positions.data(), kSide * kSide + 1);
    SkinnedMeshRenderer& renderer = *cloth.GetRenderer();
    renderer.SetMesh(&second);
    EXPECT_EQ(cloth.GetParticleCount(), std::uint32_t(kSide * kSide + 1));
    EXPECT_FALSE(cloth.HasFixedParticles());
    ClothFrames(2);
    EXPECT_EQ(renderer.GetCpuSkinnedVertices().size(),
              std::size_t(kSide * kSide + 1) * renderer.GetSkinnedBuffer()->GetDesc().stride);

    GetClothModule()->BeginClothStep(1.0f / 60);
    ASSERT_EQ(GetClothModule()->GetStepRenderers().size(), 1u);
    // Destroyed between the step's begin and end: the step is finished first.
    DestroyObjectChecked(&cloth, false);
    EXPECT_TRUE(GetClothModule()->GetStepRenderers().empty());
    EXPECT_EQ(renderer.GetCloth(), nullptr);
    GetClothModule()->FinishClothStep();
}

// The player loop's cloth slots act only while the device is usable.
TEST_F(ClothTest, TheClothSlotsRunTheStep)
{
    Mesh& mesh = Square();
    Velta::Cloth& cloth = SkinnedCloth(mesh);
    ASSERT_NE(PlayerLoopSlotTable[108], nullptr);
    ASSERT_NE(PlayerLoopSlotTable[109], nullptr);
    SteppedTimeManager::s_Now += 1.0 / 60;
    m_Time->StepFrameTime();
    InvokePlayerLoopSlot(108);
    EXPECT_EQ(GetClothModule()->GetStepRenderers().size(), 1u);
    InvokePlayerLoopSlot(109);
    EXPECT_TRUE(GetClothModule()->GetStepRenderers().empty());
    EXPECT_NE(cloth.GetRenderer()->GetSkinnedBuffer(), nullptr);
    CleanupClothModuleInterface();
    EXPECT_EQ(PlayerLoopSlotTable[108], nullptr);
    EXPECT_EQ(PlayerLoopSlotTable[109], nullptr);
    InitializeClothModuleInterface();
}

// A square skinned to one bone: the pinned vertices go where the bone takes them, in the root's
// frame, and the free ones follow within their cloth.
TEST_F(ClothTest, PinnedVerticesFollowTheirBone)
{
    Mesh& mesh = Square();
    const Matrix4x4f bindPose = Matrix4x4f::identity;
    mesh.SetBindPoses(&bindPose, 1);
    std::vector<BoneInfluence> weights(kSide * kSide);
    for (BoneInfluence& weight : weights)
        weight.weight[0] = 1;
    ASSERT_TRUE(mesh.SetBoneWeights(weights.data(), std::uint32_t(weights.size())));
    GameObject& bone = Make("Bone", Vector3f(0, 2, 0), "Transform");
    Velta::Cloth& cloth = SkinnedCloth(mesh);
    SkinnedMeshRenderer& renderer = *cloth.GetRenderer();
    const std::int32_t bones[1] = {TransformOf(bone).GetInstanceID()};
    renderer.SetBones(bones, 1);
    ClothFrames(5);
    EXPECT_NEAR(UploadedVertex(renderer, 0).y, 0.0f, 1e-4f);
    TransformOf(bone).SetWorldPosition(Vector3f(0, 3, 0.5f));
    ClothFrames(5);
    for (std::uint32_t vertex : {0u, std::uint32_t(kSide - 1)})
    {
        const Vector3f moved = UploadedVertex(renderer, vertex);
        EXPECT_NEAR(moved.y, 1.0f, 1e-4f);
        EXPECT_NEAR(moved.z, 0.0f, 1e-4f);
    }
    EXPECT_GT(UploadedVertex(renderer, (kSide - 1) * kSide).y, 0.0f);
}
