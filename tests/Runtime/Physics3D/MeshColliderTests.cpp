#include "Runtime/Physics3D/MeshCollider.h"

#include "Platform/PhysicsKit/KitHeightField.h"
#include "Platform/PhysicsKit/KitMesh.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/GfxDevice/GfxDeviceNull.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/MeshVertexFormat.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/EngineMessageId.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Physics3D/IPhysics.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Physics3D/MemoryStream.h"
#include "Runtime/Physics3D/MeshCooking.h"
#include "Runtime/Physics3D/PhysicsMessages.h"
#include "Runtime/Physics3D/PhysicsModule.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "tests/Runtime/Physics3D/PhysicsSceneFixture.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace Velta::Kit;

namespace
{
// A unit cube around the origin: eight corners, twelve outward-facing triangles.
const float kCubePositions[] = {-0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f,
                                -0.5f, 0.5f,  -0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f,
                                0.5f,  0.5f,  0.5f,  -0.5f, 0.5f,  0.5f};
const std::uint32_t kCubeTriangles[] = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4,
                                        3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
// A 20 m square floor at y = 0, facing up.
const float kFloorPositions[] = {-10, 0, -10, 10, 0, -10, 10, 0, 10, -10, 0, 10};
const std::uint32_t kFloorTriangles[] = {0, 2, 1, 0, 3, 2};

class MeshColliderTest : public PhysicsSceneFixture
{
protected:
    void SetUp() override
    {
        SetGfxDevice(&m_Device);
        PhysicsSceneFixture::SetUp();
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        m_Objects.clear();
        for (Mesh* mesh : m_Meshes)
            DeleteObjectAndFree(mesh);
        m_Meshes.clear();
        PhysicsSceneFixture::TearDown();
        CleanupMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }

    Mesh& MakeMesh(const float* positions, std::uint32_t vertexCount,
                   const std::uint32_t* triangles, std::uint32_t indexCount,
                   std::int32_t topology = kPrimitiveTriangles)
    {
        auto* mesh = static_cast<Mesh*>(
            ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->SetName("Probe mesh");
        mesh->SetVertices(positions, vertexCount);
        EXPECT_TRUE(mesh->SetTriangles(triangles, indexCount, 0, topology, true));
        m_Meshes.push_back(mesh);
        return *mesh;
    }
    Mesh& Cube() { return MakeMesh(kCubePositions, 8, kCubeTriangles, 36); }
    Mesh& Floor() { return MakeMesh(kFloorPositions, 4, kFloorTriangles, 6); }

    // A game object with a mesh collider over the mesh (and, when asked, a body), activated
    // with the collider's settings in place.
    GameObject& MakeMeshObject(const char* name, const Vector3f& position, Mesh& mesh,
                               bool convex, bool withBody = false, bool kinematic = false)
    {
        GameObject& object = withBody ? Make(name, position, "Rigidbody", "MeshCollider")
                                      : Make(name, position, "MeshCollider");
        if (withBody)
            Get<Rigidbody>(object).SetIsKinematic(kinematic);
        MeshCollider& collider = Get<MeshCollider>(object);
        collider.SetConvex(convex);
        collider.SetSharedMesh(&mesh);
        object.Activate();
        return object;
    }

    float RestingHeight(GameObject& object, int steps)
    {
        Steps(steps);
        return TransformOf(object).WorldPosition().y;
    }

    static IRaycast* Raycast() { return GetIRaycastInterface(); }

    GfxDeviceNull m_Device;
    std::vector<Mesh*> m_Meshes;
};
} // namespace

// A box dropped on a non-convex floor mesh, and a convex cube mesh on a body dropped on a box,
// both come to rest with their bottoms at the floor's top.
TEST_F(MeshColliderTest, BodiesRestOnTriangleMeshesAndConvexMeshesFall)
{
    Mesh& floor = Floor();
    GameObject& ground = MakeMeshObject("Floor", Vector3f(0, 0, 0), floor, false);
    ASSERT_NE(Get<MeshCollider>(ground).GetShape(), nullptr);
    EXPECT_EQ(Get<MeshCollider>(ground).GetShape()->getGeometry().type,
              KitGeometryType::TriangleMesh);
    GameObject& box = Make("Box", Vector3f(0, 3, 0), "Rigidbody", "BoxCollider");
    box.Activate();
    GameObject& hull = MakeMeshObject("Hull", Vector3f(3, 3, 0), Cube(), true, true);
    ASSERT_NE(Get<MeshCollider>(hull).GetShape(), nullptr);
    EXPECT_EQ(Get<MeshCollider>(hull).GetShape()->getGeometry().type,
              KitGeometryType::ConvexMesh);
    Steps(250);
    EXPECT_NEAR(TransformOf(box).WorldPosition().y, 0.5f, 0.03f);
    EXPECT_NEAR(TransformOf(hull).WorldPosition().y, 0.5f, 0.04f);
}

// A mesh collider added beside a mesh filter collides with the filter's mesh at once.
TEST_F(MeshColliderTest, AColliderAddedBesideAMeshFilterTakesItsMesh)
{
    Mesh& floor = Floor();
    GameObject& ground = Make("Floor", Vector3f(0, 0, 0), "MeshFilter");
    Get<MeshFilter>(ground).SetSharedMesh(floor.GetInstanceID());
    ground.Activate();
    basic_string error;
    auto* collider =
        static_cast<MeshCollider*>(AddComponentByName(ground, "MeshCollider", &error));
    ASSERT_NE(collider, nullptr) << error.c_str();
    EXPECT_EQ(collider->GetSharedMeshId(), floor.GetInstanceID());
    ASSERT_NE(collider->GetShape(), nullptr);
    EXPECT_EQ(collider->GetShape()->getGeometry().type, KitGeometryType::TriangleMesh);

    // One that already names a mesh keeps it.
    Mesh& cube = Cube();
    collider->SetSharedMesh(&cube);
    collider->ResetToDefaults();
    EXPECT_EQ(collider->GetSharedMeshId(), cube.GetInstanceID());
}

// A ray down onto the floor mesh names the collider and the source triangle it crossed.
TEST_F(MeshColliderTest, RaysHitTheFloorMeshWithItsFaceIndex)
{
    GameObject& ground = MakeMeshObject("Floor", Vector3f(0, 0, 0), Floor(), false);
    RaycastHit hit;
    ASSERT_TRUE(Raycast()->RaycastClosest(Vector3f(2, 5, 1), Vector3f(0, -1, 0), 10, 0xFFFFFFFF,
                                                      kQueryTriggerUseGlobal, hit));
    EXPECT_EQ(hit.collider, &Get<MeshCollider>(ground));
    EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
    EXPECT_EQ(hit.faceIndex, 0u);
}

// Concave meshes ride only kinematic bodies and are never triggers.
TEST_F(MeshColliderTest, ConcaveMeshesRefuseDynamicBodiesAndTriggers)
{
    ScopedLogCapture capture;
    GameObject& object = MakeMeshObject("Concave", Vector3f(0, 2, 0), Cube(), false, true);
    MeshCollider& collider = Get<MeshCollider>(object);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(capture.Count(), 0u) << "the refusal waits for the next fixed step";
    Steps(1);
    Steps(1);
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 1u);
    EXPECT_TRUE(capture.Contains("Non-convex MeshCollider with non-kinematic Rigidbody is no "
                                 "longer supported in Velta 5."));
    EXPECT_TRUE(capture.Contains("Scene hierarchy path \"Concave\", Mesh asset path \"\" Mesh "
                                 "name \"Probe mesh\""));

    // Turning the body kinematic makes the shape; turning it back drops it again.
    Get<Rigidbody>(object).SetIsKinematic(true);
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetAttachedRigidbody(), &Get<Rigidbody>(object));
    Get<Rigidbody>(object).SetIsKinematic(false);
    EXPECT_EQ(collider.GetShape(), nullptr);

    capture.Clear();
    collider.SetIsTrigger(true);
    EXPECT_FALSE(collider.GetIsTrigger());
    EXPECT_TRUE(capture.Contains("Triggers on concave MeshColliders are not supported"));
    collider.SetConvex(true);
    collider.SetIsTrigger(true);
    EXPECT_TRUE(collider.GetIsTrigger());
    capture.Clear();
    collider.SetConvex(false);
    EXPECT_TRUE(collider.GetConvex());
    EXPECT_TRUE(capture.Contains("Triggers on concave MeshColliders are not supported"));
}

// A plain per-axis scale shares the mesh's cooked mesh with the scale on the geometry; a skewing
// scale cooks a private mesh with the transform baked in, released with the shape.
TEST_F(MeshColliderTest, SkewingScalesCookPrivateMeshesReleasedWithTheShape)
{
    Mesh& cube = Cube();
    GameObject& plain = MakeMeshObject("Plain", Vector3f(0, 0, 0), cube, false);
    TransformOf(plain).SetLocalScale(Vector3f(2, 3, 4));
    MeshCollider& shared = Get<MeshCollider>(plain);
    ASSERT_NE(shared.GetShape(), nullptr);
    EXPECT_EQ(shared.GetOwnedKitMesh(), nullptr);
    const KitGeometry& sharedGeometry = shared.GetShape()->getGeometry();
    EXPECT_EQ(static_cast<void*>(sharedGeometry.triangleMesh), cube.GetTriangleCollisionMesh());
    EXPECT_FLOAT_EQ(sharedGeometry.meshScale.y, 3.0f);

    GameObject& parent = Make("Parent", Vector3f(5, 0, 0), nullptr);
    TransformOf(parent).SetLocalScale(Vector3f(1, 2, 1));
    GameObject& skewed = Make("Skewed", Vector3f(5, 0, 0), "MeshCollider");
    TransformOf(skewed).SetParent(&TransformOf(parent), Transform::kLocalValuesStay);
    TransformOf(skewed).SetLocalRotation(Quaternionf(0, 0, std::sin(0.4f), std::cos(0.4f)));
    Get<MeshCollider>(skewed).SetSharedMesh(&cube);
    m_Objects.pop_back(); // destroyed with its parent
    parent.Activate();
    skewed.Activate();
    MeshCollider& own = Get<MeshCollider>(skewed);
    ASSERT_NE(own.GetShape(), nullptr);
    KitMeshBase* cooked = own.GetOwnedKitMesh();
    ASSERT_NE(cooked, nullptr);
    EXPECT_FLOAT_EQ(own.GetShape()->getGeometry().meshScale.y, 1.0f);
    cooked->acquireReference();
    EXPECT_EQ(cooked->getReferenceCount(), 3); // the collider's, the shape's and ours
    own.SetEnabled(false);
    EXPECT_EQ(cooked->getReferenceCount(), 1);
    cooked->release();

    auto* sharedMesh = static_cast<KitMeshBase*>(cube.GetTriangleCollisionMesh());
    const int before = sharedMesh->getReferenceCount();
    shared.SetEnabled(false);
    EXPECT_EQ(sharedMesh->getReferenceCount(), before - 1) << "only the shape's reference goes";
}

// A scale with a zero axis keeps the old geometry and says so; a usable one rescales it.
TEST_F(MeshColliderTest, ZeroScaleKeepsTheOldGeometryWithAWarning)
{
    GameObject& object = MakeMeshObject("Scaled", Vector3f(0, 0, 0), Cube(), true);
    MeshCollider& collider = Get<MeshCollider>(object);
    ScopedLogCapture capture;
    TransformOf(object).SetLocalScale(Vector3f(2, 0, 2));
    ASSERT_NE(collider.GetShape(), nullptr);
    EXPECT_FLOAT_EQ(collider.GetShape()->getGeometry().meshScale.x, 1.0f);
    EXPECT_TRUE(capture.Contains("Setting scale failed, ignoring request. Please check all scaling "
                                 "axes are non-zero."));
    TransformOf(object).SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_FLOAT_EQ(collider.GetShape()->getGeometry().meshScale.x, 2.0f);
}

// A changed mesh marks the collider so that setting the same mesh rebuilds it; a destroyed
// mesh takes the shape with it.
TEST_F(MeshColliderTest, MeshChangesAndDeletionReachTheCollider)
{
    Mesh& floor = Floor();
    GameObject& object = MakeMeshObject("Floor", Vector3f(0, 0, 0), floor, false);
    MeshCollider& collider = Get<MeshCollider>(object);
    EXPECT_FALSE(collider.IsMeshDirty());
    KitShape* first = collider.GetShape();
    collider.SetSharedMesh(&floor);
    EXPECT_EQ(collider.GetShape(), first) << "an unchanged mesh is not rebuilt";

    // New triangles over the same corners leave the bounds as they are.
    const std::uint32_t turned[] = {0, 3, 1, 1, 3, 2};
    ASSERT_TRUE(floor.SetTriangles(turned, 6, 0, kPrimitiveTriangles, true));
    EXPECT_TRUE(collider.IsMeshDirty());
    collider.SetSharedMesh(&floor);
    EXPECT_FALSE(collider.IsMeshDirty());

    const float higher[] = {-10, 1, -10, 10, 1, -10, 10, 1, 10, -10, 1, 10};
    floor.SetVertices(higher, 4);
    floor.RecalculateBounds();
    EXPECT_TRUE(collider.IsMeshDirty());
    collider.SetSharedMesh(&floor);
    RaycastHit hit;
    ASSERT_TRUE(Raycast()->RaycastClosest(Vector3f(0, 5, 0), Vector3f(0, -1, 0), 10, 0xFFFFFFFF,
                                                      kQueryTriggerUseGlobal, hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);

    DeleteObjectAndFree(&floor);
    m_Meshes.erase(std::find(m_Meshes.begin(), m_Meshes.end(), &floor));
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(collider.GetSharedMesh(), nullptr);
}

// Every edit of a mesh's content tells its colliders, whether or not the bounds move.
TEST_F(MeshColliderTest, EveryContentEditMarksTheCollider)
{
    const float up[] = {0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0};
    const float uvs[] = {0, 0, 1, 0, 1, 1, 0, 1};
    const float colors[] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::uint32_t turned[] = {0, 3, 1, 1, 3, 2};
    const struct
    {
        const char* edit;
        std::function<void(Mesh&)> apply;
    } edits[] = {
        {"same vertices", [&](Mesh& m) { m.SetVertices(kFloorPositions, 4); }},
        {"normals", [&](Mesh& m) { m.SetNormals(up, 4); }},
        {"uvs", [&](Mesh& m) { m.SetUVs(0, uvs, 2, 4); }},
        {"colours", [&](Mesh& m) { m.SetColors(colors, 4); }},
        {"triangles", [&](Mesh& m) { m.SetTriangles(turned, 6, 0, kPrimitiveTriangles, true); }},
        {"recalculated normals", [&](Mesh& m) { m.RecalculateNormals(); }},
    };
    Mesh& floor = Floor();
    GameObject& object = MakeMeshObject("Floor", Vector3f(0, 0, 0), floor, false);
    MeshCollider& collider = Get<MeshCollider>(object);
    for (const auto& e : edits)
    {
        SCOPED_TRACE(e.edit);
        ASSERT_FALSE(collider.IsMeshDirty());
        e.apply(floor);
        EXPECT_TRUE(collider.IsMeshDirty());
        collider.SetSharedMesh(&floor);
    }
}

// Empty meshes make no shape and say nothing; the skin width stays inside its range.
TEST_F(MeshColliderTest, EmptyMeshesMakeNoShapeAndSkinWidthsAreClamped)
{
    auto* empty = static_cast<Mesh*>(
        ProduceObject(Mesh::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault));
    m_Meshes.push_back(empty);
    ScopedLogCapture capture;
    GameObject& object = MakeMeshObject("Empty", Vector3f(0, 0, 0), *empty, true);
    MeshCollider& collider = Get<MeshCollider>(object);
    Steps(1);
    EXPECT_EQ(collider.GetShape(), nullptr);
    EXPECT_EQ(capture.Count(), 0u);

    const struct
    {
        float value;
        float stored;
    } widths[] = {{-1, MeshCollider::kMinSkinWidth},
                  {0, MeshCollider::kMinSkinWidth},
                  {std::numeric_limits<float>::quiet_NaN(), MeshCollider::kMinSkinWidth},
                  {std::numeric_limits<float>::infinity(), MeshCollider::kMaxSkinWidth},
                  {0.25f, 0.25f}};
    for (const auto& width : widths)
    {
        collider.SetSkinWidth(width.value);
        EXPECT_EQ(collider.GetSkinWidth(), width.stored) << width.value;
    }
}

// An inflated hull grows by the skin width and is cooked for the collider alone.
TEST_F(MeshColliderTest, InflatedHullsGrowByTheSkinWidth)
{
    GameObject& object = Make("Inflated", Vector3f(0, 0, 0), "MeshCollider");
    MeshCollider& collider = Get<MeshCollider>(object);
    collider.SetConvex(true);
    collider.SetInflateMesh(true);
    collider.SetSkinWidth(0.1f);
    collider.SetSharedMesh(&Cube());
    object.Activate();
    ASSERT_NE(collider.GetShape(), nullptr);
    ASSERT_NE(collider.GetOwnedKitMesh(), nullptr);
    RaycastHit hit;
    ASSERT_TRUE(Raycast()->RaycastClosest(Vector3f(0, 5, 0), Vector3f(0, -1, 0), 10, 0xFFFFFFFF,
                                                      kQueryTriggerUseGlobal, hit));
    EXPECT_GT(hit.point.y, 0.55f);
    EXPECT_LT(hit.point.y, 0.62f);
}

// "ForceRecreateCollider" makes a shape only for an enabled collider.
TEST_F(MeshColliderTest, ForceRecreateColliderMakesShapesOfEnabledCollidersOnly)
{
    GameObject& object = Make("Box", Vector3f(0, 0, 0), "BoxCollider");
    object.Activate();
    BoxCollider& box = Get<BoxCollider>(object);
    box.ReleaseShape();
    MessageData data;
    object.SendMessageToComponents(kForceRecreateCollider, data);
    EXPECT_NE(box.GetShape(), nullptr);
    box.SetEnabled(false);
    object.SendMessageToComponents(kForceRecreateCollider, data);
    EXPECT_EQ(box.GetShape(), nullptr);
}

// The module interface answers the mesh and cooks meshes into kit meshes and bytes.
TEST_F(MeshColliderTest, ModuleInterfaceDescribesAndCooksMeshes)
{
    Mesh& cube = Cube();
    GameObject& object = MakeMeshObject("Cube", Vector3f(1, 2, 3), cube, true);
    PhysicsModule module;
    EXPECT_EQ(module.GetMeshColliderMeshId(Get<MeshCollider>(object)), cube.GetInstanceID());
    ColliderShapeDescription description;
    ASSERT_TRUE(module.DescribeColliderShape(Get<MeshCollider>(object), description));
    EXPECT_EQ(description.kind, 0);
    EXPECT_EQ(description.mesh, &cube);
    EXPECT_FLOAT_EQ(description.position.z, 3.0f);

    dynamic_array<std::uint8_t> bytes(kMemTempAlloc);
    module.CookMeshToBytes(cube, false, false, true, bytes);
    ASSERT_FALSE(bytes.empty());
    KitMeshBase* triangles = module.CreateKitMeshFromBytes(false, bytes.data(), bytes.size());
    ASSERT_NE(triangles, nullptr);
    EXPECT_EQ(static_cast<KitTriangleMesh*>(triangles)->getNbTriangles(), 12u);
    module.ReleaseKitObject(triangles);
    KitMeshBase* hull =
        module.CookMesh(cube, true, false, Matrix4x4f::identity, 0, 0);
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(static_cast<KitConvexMesh*>(hull)->getVertices().size(), 8u);
    module.ReleaseKitObject(hull);

    KitHeightFieldDesc field;
    field.nbRows = field.nbColumns = 2;
    field.samples.resize(4);
    KitMeshBase* heights = module.CreateHeightField(field);
    ASSERT_NE(heights, nullptr);
    module.ReleaseKitObject(heights);
    ScopedLogCapture capture;
    field.samples.pop_back();
    EXPECT_EQ(module.CreateHeightField(field), nullptr);
}

// An odd number of mirrored axes flips every triangle so that normals keep pointing out.
TEST_F(MeshColliderTest, MirroringTransformsFlipTheCookedTriangles)
{
    Mesh& floor = Floor();
    Matrix4x4f mirror = Matrix4x4f::identity;
    mirror(0, 0) = -1;
    auto* plain = static_cast<KitTriangleMesh*>(CookKitMesh(floor, false, false, mirror, 0, 0));
    auto* flipped =
        static_cast<KitTriangleMesh*>(CookKitMesh(floor, false, false, mirror, 0x2 | 0x4, 0));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(flipped, nullptr);
    const std::vector<std::uint32_t> a = plain->getTriangleIndices();
    const std::vector<std::uint32_t> b = flipped->getTriangleIndices();
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(b[0], a[0]);
    EXPECT_EQ(b[1], a[2]);
    EXPECT_EQ(b[2], a[1]);
    EXPECT_FLOAT_EQ(plain->getVertices()[1].x, 10.0f) << "transform type 0 leaves positions";
    EXPECT_FLOAT_EQ(flipped->getVertices()[1].x, -10.0f);
    plain->release();
    flipped->release();
}

// What extraction makes of the mesh's sub-meshes, and what it refuses, with which message.
TEST_F(MeshColliderTest, ExtractionWeldsStripsAndRefusesOtherTopologies)
{
    const float quad[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
    const std::uint32_t list[] = {0, 1, 2, 4, 2, 3};
    const std::uint32_t strip[] = {0, 1, 3, 2, 2};
    const std::uint32_t four[] = {0, 1, 2, 3};
    const struct
    {
        const char* name;
        const std::uint32_t* indices;
        std::uint32_t count;
        std::int32_t topology;
        bool extracts;
        std::size_t positions;
        std::size_t indexCount;
        const char* message;
        bool keepQuadsHint;
    } cases[] = {
        {"list with a repeated corner", list, 6, kPrimitiveTriangles, true, 4, 6, nullptr, false},
        {"strip ending in a degenerate", strip, 5, kPrimitiveTriangleStrip, true, 4, 6, nullptr,
         false},
        {"quads", four, 4, kPrimitiveQuads, false, 0, 0,
         "Submesh 0 uses unsupported primitive type \"Quads\". Please use either "
         "\"TriangleStrip\" or \"Triangles\".",
         true},
        {"lines", four, 4, kPrimitiveLines, false, 0, 0,
         "Submesh 0 uses unsupported primitive type \"Lines\".", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh& mesh = MakeMesh(quad, 5, c.indices, c.count, c.topology);
        dynamic_array<Vector3f> positions(kMemTempAlloc);
        dynamic_array<std::uint16_t> indices(kMemTempAlloc);
        dynamic_array<std::uint16_t> remap(kMemTempAlloc);
        ScopedLogCapture capture;
        EXPECT_EQ(ExtractCollisionData(mesh, positions, indices, remap), c.extracts);
        if (c.extracts)
        {
            EXPECT_EQ(positions.size(), c.positions);
            EXPECT_EQ(indices.size(), c.indexCount);
            ASSERT_EQ(remap.size(), 5u);
            EXPECT_EQ(remap[4], remap[1]) << "the repeated corner welds into the first";
            for (std::uint16_t index : indices)
                EXPECT_LT(index, positions.size());
            continue;
        }
        EXPECT_TRUE(capture.Contains(c.message));
        EXPECT_EQ(capture.Contains("Keep Quads"), c.keepQuadsHint);
        EXPECT_TRUE(capture.Contains("Mesh name \"Probe mesh\""));
    }
}

// Bad vertex data is refused with the vertex named; a mesh without vertices says nothing.
TEST_F(MeshColliderTest, ExtractionRefusesNonFiniteVertices)
{
    const float bad[] = {0, 0, 0, 1, 0, 0, 0, std::numeric_limits<float>::infinity(), 0};
    const std::uint32_t triangle[] = {0, 1, 2};
    Mesh& mesh = MakeMesh(bad, 3, triangle, 3);
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<std::uint16_t> indices(kMemTempAlloc);
    dynamic_array<std::uint16_t> remap(kMemTempAlloc);
    ScopedLogCapture capture;
    EXPECT_FALSE(ExtractCollisionData(mesh, positions, indices, remap));
    EXPECT_TRUE(capture.Contains("Failed extracting collision mesh because vertex at index 2 "
                                 "contains a non-finite value (0.000000, inf, 0.000000)."));
    EXPECT_EQ(CookKitMesh(mesh, true, false, Matrix4x4f::identity, 0, 0), nullptr);
}

// A hull of coplanar points cannot be cooked and says which mesh it was.
TEST_F(MeshColliderTest, FlatHullsFailWithTheConvexCookingError)
{
    ScopedLogCapture capture;
    EXPECT_EQ(CookKitMesh(Floor(), true, false, Matrix4x4f::identity, 0, 0), nullptr);
    EXPECT_TRUE(capture.Contains("Failed to create Convex Mesh from source mesh \"Probe mesh\"."));
}

TEST(MemoryStreamTest, WritesGrowTheBufferAndReadsStopAtTheCapacity)
{
    MemoryStream stream(nullptr, 0, kMemTempAlloc);
    std::uint8_t bytes[5000] = {1, 2, 3};
    EXPECT_EQ(stream.Write(bytes, 10), 10u);
    EXPECT_EQ(stream.GetCapacity(), 4096u);
    EXPECT_EQ(stream.Write(bytes, 5000), 5000u);
    EXPECT_EQ(stream.GetCapacity(), 14096u);
    EXPECT_EQ(stream.GetWrittenSize(), 5010u);
    EXPECT_EQ(stream.GetData()[11], 2);

    std::uint8_t callerBytes[6] = {9, 8, 7, 6, 5, 4};
    MemoryStream reader(callerBytes, sizeof(callerBytes), kMemTempAlloc);
    std::uint8_t out[16] = {};
    EXPECT_EQ(reader.Read(out, 4), 4u);
    EXPECT_EQ(reader.Read(out, 16), 2u);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(reader.Read(out, 16), 0u);
}
