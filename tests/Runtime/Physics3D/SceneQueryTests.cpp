#include "Runtime/Physics3D/PhysicsQueries.h"

#include "Platform/PhysicsKit/KitShape.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Objects/EngineClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectCreation.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/ObjectLifetime.h"
#include "Runtime/Objects/ObjectModelStartup.h"
#include "Runtime/Objects/ProduceInstance.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/TypeRegistry.h"
#include "Runtime/Physics3D/BatchQueryPackets.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Physics3D/PhysicsModule.h"
#include "Runtime/Physics3D/PhysicsClassRegistration.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PostFilteredUserCollector.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <vector>

namespace
{
class SceneQueryTest : public testing::Test
{
protected:
    void SetUp() override
    {
        CleanupObjectModel();
        InitializeObjectModel();
        RegisterAllEngineClasses();
        RegisterPhysicsClasses();
        StartRegisteredClasses();
        m_Manager = static_cast<PhysicsManager*>(
            ProduceObject(PhysicsManager::s_TypeRecord, 0, kMemDefault, kCreateObjectDefault));
        SetManagerInSlot(kPhysicsManagerSlot, m_Manager);
        m_Manager->ActivateAfterLoad(0);
        m_Raycast = GetIRaycastInterface();
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_Objects)
            DestroyGameObjectHierarchy(*gameObject);
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DeleteObjectAndFree(m_Manager);
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }

    GameObject& Make(const char* name, const Vector3f& position, const char* first,
                     const char* second = nullptr)
    {
        GameObject* gameObject = CreateGameObjectWithHideFlags(name, false, 0, "Transform", first,
                                                               second, nullptr);
        static_cast<Transform*>(gameObject->QueryTransform())->SetWorldPosition(position);
        m_Objects.push_back(gameObject);
        return *gameObject;
    }
    BoxCollider& Box(const Vector3f& position, const Vector3f& size, std::uint32_t layer = 0,
                     bool trigger = false)
    {
        GameObject& gameObject = Make("Box", position, "BoxCollider");
        gameObject.SetLayer(layer);
        auto& box = *gameObject.QueryComponent<BoxCollider>();
        box.SetSize(size);
        box.SetIsTrigger(trigger);
        gameObject.Activate();
        return box;
    }
    SphereCollider& Ball(const Vector3f& position, float radius, bool body = false)
    {
        GameObject& gameObject =
            Make("Ball", position, "SphereCollider", body ? "Rigidbody" : nullptr);
        auto& sphere = *gameObject.QueryComponent<SphereCollider>();
        sphere.SetRadius(radius);
        gameObject.Activate();
        return sphere;
    }

    PhysicsManager* m_Manager = nullptr;
    IRaycast* m_Raycast = nullptr;
    std::vector<GameObject*> m_Objects;
};

const Vector3f kDown(0, -1, 0);

// Four lanes from a start row to an end row, each lane's x offset by its index.
RayBatchPacket Packet(float fromY, float toY, float radius, std::int32_t firstId = 0)
{
    RayBatchPacket packet{};
    for (int lane = 0; lane < 4; ++lane)
    {
        packet.rayIds[lane] = firstId + lane;
        packet.startX[lane] = packet.endX[lane] = static_cast<float>(lane);
        packet.startY[lane] = fromY;
        packet.endY[lane] = toY;
        packet.radius[lane] = radius;
    }
    return packet;
}
} // namespace

TEST_F(SceneQueryTest, ClosestAndAllHitsSkipTheColliderTheRayStartsIn)
{
    BoxCollider& inside = Box(Vector3f(0, 0, 0), Vector3f(2, 2, 2));
    BoxCollider& below = Box(Vector3f(0, -5, 0), Vector3f(2, 2, 2));
    BoxCollider& further = Box(Vector3f(0, -10, 0), Vector3f(2, 2, 2));

    RaycastHit hit;
    ASSERT_TRUE(m_Raycast->RaycastClosest(Vector3f(0, 0, 0), kDown, 100, ~0u,
                                          kQueryTriggerUseGlobal, hit));
    EXPECT_EQ(hit.collider, &below);
    EXPECT_NEAR(hit.distance, 4, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.faceIndex, 0xFFFFFFFFu);

    // The caller's array is appended to, not emptied.
    dynamic_array<RaycastHit> hits;
    hits.PushBack(RaycastHit{});
    m_Raycast->RaycastAll(Vector3f(0, 0, 0), kDown, 100, ~0u, kQueryTriggerUseGlobal, hits);
    ASSERT_EQ(hits.size(), 3u);
    std::set<const Collider*> found{hits[1].collider, hits[2].collider};
    EXPECT_EQ(found, (std::set<const Collider*>{&below, &further}));
    EXPECT_EQ(found.count(&inside), 0u);
}

TEST_F(SceneQueryTest, AllHitsCollectsMoreThanOneScratchBufferHolds)
{
    for (int i = 0; i < 150; ++i)
        Box(Vector3f(0, -1.0f - i, 0), Vector3f(1, 0.5f, 1));
    const dynamic_array<RaycastHit>& hits =
        CollectAllRayHits(Vector3f(0, 1, 0), kDown, 1000, ~0u, kQueryTriggerUseGlobal);
    EXPECT_EQ(hits.size(), 150u);
    EXPECT_TRUE(CollectAllRayHits(Vector3f(0, 1, 0), Vector3f(0, 0, 0), 1000, ~0u,
                                  kQueryTriggerUseGlobal)
                    .empty());
}

TEST_F(SceneQueryTest, TriggerChoiceAndLayerMaskDecideWhatRaysSee)
{
    Box(Vector3f(0, -2, 0), Vector3f(2, 1, 2), 0, true);
    Box(Vector3f(0, -6, 0), Vector3f(2, 1, 2), 8);
    struct Case
    {
        QueryTriggerInteraction choice;
        bool globalHitsTriggers;
        std::uint32_t mask;
        float expected; // distance of the hit, or -1 for none
    } cases[] = {
        {kQueryTriggerUseGlobal, true, ~0u, 1.5f},
        {kQueryTriggerUseGlobal, false, ~0u, 5.5f},
        {kQueryTriggerCollide, false, ~0u, 1.5f},
        {kQueryTriggerIgnore, true, ~0u, 5.5f},
        {kQueryTriggerIgnore, true, ~(1u << 8), -1},
        {kQueryTriggerCollide, true, 1u << 8, 5.5f},
    };
    for (const Case& c : cases)
    {
        m_Manager->SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        const bool found = m_Raycast->RaycastClosest(Vector3f(0, 0, 0), kDown, 100, c.mask,
                                                     c.choice, hit);
        EXPECT_EQ(found ? hit.distance : -1.0f, c.expected)
            << "choice " << c.choice << " global " << c.globalHitsTriggers;
        EXPECT_EQ(RaycastTest(Vector3f(0, 0, 0), kDown, 100, c.mask, c.choice), c.expected >= 0);
    }
}

// A game object moved to another layer after its collider was made is seen on the new layer.
TEST_F(SceneQueryTest, ALayerChangeReachesTheShapeItsColliderMade)
{
    BoxCollider& box = Box(Vector3f(0, -2, 0), Vector3f(2, 1, 2), 0);
    box.GetGameObject()->SetLayer(9);
    EXPECT_FALSE(RaycastTest(Vector3f(0, 0, 0), kDown, 100, 1u << 0, kQueryTriggerIgnore));
    EXPECT_TRUE(RaycastTest(Vector3f(0, 0, 0), kDown, 100, 1u << 9, kQueryTriggerIgnore));
    const Velta::Kit::KitFilterData& simulation = box.GetShape()->getSimulationFilterData();
    EXPECT_EQ(simulation.word0 & 0xFF, 9u);
    EXPECT_NE(simulation.word0 >> 8, 0u) << "the reported pair flags stay";
}

TEST_F(SceneQueryTest, DegenerateDirectionsAnswerNoHitWithoutTouchingTheRecord)
{
    Box(Vector3f(0, -2, 0), Vector3f(2, 1, 2));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Vector3f& direction : {Vector3f(0, 0, 0), Vector3f(0, 1e-6f, 0),
                                      Vector3f(nan, -1, 0)})
    {
        RaycastHit hit;
        hit.distance = 42;
        EXPECT_FALSE(m_Raycast->RaycastClosest(Vector3f(0, 0, 0), direction, 100, ~0u,
                                               kQueryTriggerUseGlobal, hit));
        EXPECT_EQ(hit.distance, 42);
        EXPECT_FALSE(RaycastTest(Vector3f(0, 0, 0), direction, 100, ~0u, kQueryTriggerUseGlobal));
        EXPECT_FALSE(CapsuleCast(Vector3f(0, 0, 0), Vector3f(0, 1, 0), 0.5f, direction, 100, ~0u,
                                 kQueryTriggerUseGlobal, hit));
    }
    RaycastHit hit;
    EXPECT_TRUE(m_Raycast->RaycastClosest(Vector3f(0, 0, 0), kDown,
                                          std::numeric_limits<float>::infinity(), ~0u,
                                          kQueryTriggerUseGlobal, hit));
}

TEST_F(SceneQueryTest, CapsuleCastStopsAtTheWallItsRadiusMeets)
{
    BoxCollider& wall = Box(Vector3f(10, 0, 0), Vector3f(1, 10, 10));
    struct Case
    {
        Vector3f p1, p2;
    } cases[] = {
        {Vector3f(0, -1, 0), Vector3f(0, 1, 0)},  // upright
        {Vector3f(-1, 0, 0), Vector3f(1, 0, 0)},  // along the cast
        {Vector3f(1, 0, 0), Vector3f(-1, 0, 0)},  // reversed: the degenerate turn
        {Vector3f(0, 0, 0), Vector3f(0, 0, 0)},   // a sphere
    };
    for (const Case& c : cases)
    {
        RaycastHit hit;
        ASSERT_TRUE(CapsuleCast(c.p1, c.p2, 0.5f, Vector3f(3, 0, 0), 100, ~0u,
                                kQueryTriggerUseGlobal, hit));
        EXPECT_EQ(hit.collider, &wall);
        const float reach = std::max(c.p1.x, c.p2.x) + 0.5f;
        EXPECT_NEAR(hit.distance, 9.5f - reach, 0.05f);
        EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
        EXPECT_EQ(hit.barycentricU, 0);
    }
    RaycastHit hit;
    EXPECT_FALSE(CapsuleCast(Vector3f(0, -1, 0), Vector3f(0, 1, 0), 0.5f, Vector3f(1, 0, 0), 5,
                             ~0u, kQueryTriggerUseGlobal, hit));
}

TEST_F(SceneQueryTest, OverlapBoxReportsTheCollidersItMeets)
{
    struct Collect final : OverlapColliderCallback
    {
        void OnCollider(Collider& collider) override { found.insert(&collider); }
        std::set<const Collider*> found;
    } collect;
    BoxCollider& near = Box(Vector3f(1.2f, 0, 0), Vector3f(1, 1, 1));
    SphereCollider& ball = Ball(Vector3f(0, 1.4f, 0), 0.5f);
    Box(Vector3f(5, 0, 0), Vector3f(1, 1, 1));
    BoxCollider& hidden = Box(Vector3f(-1.2f, 0, 0), Vector3f(1, 1, 1), 3);
    // A box turned 45 degrees about y; the one on layer 3 is masked out.
    const Quaternionf turned(0, std::sin(0.3927f), 0, std::cos(0.3927f));
    OverlapBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1), turned, ~(1u << 3), kQueryTriggerUseGlobal,
               collect);
    EXPECT_EQ(collect.found, (std::set<const Collider*>{&near, &ball}));
    EXPECT_EQ(collect.found.count(&hidden), 0u);
}

TEST_F(SceneQueryTest, ColliderBodyIsTheRigidbodysGameObjectElseTheColliders)
{
    SphereCollider& loose = Ball(Vector3f(0, 0, 0), 0.5f);
    SphereCollider& carried = Ball(Vector3f(3, 0, 0), 0.5f, true);
    RaycastHit hit;
    EXPECT_EQ(m_Raycast->GetColliderBody(hit), nullptr);
    hit.collider = &loose;
    EXPECT_EQ(m_Raycast->GetColliderBody(hit), loose.GetGameObject());
    hit.collider = &carried;
    EXPECT_EQ(m_Raycast->GetColliderBody(hit),
              carried.GetAttachedRigidbody()->GetGameObject());
}

TEST_F(SceneQueryTest, BatchRaycastResolvesEachLaneAboveTheFloor)
{
    BoxCollider& floor = Box(Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20));
    Box(Vector3f(3, 0.5f, 0), Vector3f(0.5f, 0.5f, 0.5f), 0, true); // a trigger in lane 3's way
    const RayBatchPacket packets[] = {Packet(2, -2, 0.25f, 0), Packet(2, -2, 0.25f, 4)};
    dynamic_array<BatchRayHit> results;
    // Ids 0..5 are valid: the second packet's last two lanes give nothing.
    m_Raycast->RaycastBatch(packets, 2, 6, results, ~0u, kQueryTriggerUseGlobal, 16, true, false);
    ASSERT_EQ(results.size(), 6u);
    for (const BatchRayHit& result : results)
    {
        EXPECT_LT(result.rayId, 6);
        EXPECT_NEAR(result.resolvedPosition.y, 0.25f, 0.02f) << "ray " << result.rayId;
        EXPECT_NEAR(result.normal.y, 1, 1e-3f);
        EXPECT_NEAR(result.direction.y, -1, 1e-6f);
        EXPECT_EQ(result.colliderInstanceId, floor.GetInstanceID());
        EXPECT_EQ(result.bodyInstanceId, floor.GetInstanceID());
    }
    // Nothing in reach, or no room for candidates: no results.
    results.Clear();
    const RayBatchPacket high = Packet(10, 9, 0.25f);
    m_Raycast->RaycastBatch(&high, 1, 4, results, ~0u, kQueryTriggerUseGlobal, 16, true, false);
    m_Raycast->RaycastBatch(packets, 1, 4, results, ~0u, kQueryTriggerUseGlobal, 0, true, false);
    EXPECT_TRUE(results.empty());
}

TEST_F(SceneQueryTest, BatchRaycastStartingInsideUsesTheDirectionBackToTheStart)
{
    Box(Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20));
    // Lanes start 0.1 below the floor's top.
    const RayBatchPacket packet = Packet(-0.1f, -0.6f, 0.05f);
    dynamic_array<BatchRayHit> accepted;
    m_Raycast->RaycastBatch(&packet, 1, 4, accepted, ~0u, kQueryTriggerUseGlobal, 16, true, true);
    ASSERT_EQ(accepted.size(), 4u);
    for (const BatchRayHit& result : accepted)
        EXPECT_NEAR(Magnitude(result.normal), 1, 1e-4f);
    dynamic_array<BatchRayHit> refused;
    m_Raycast->RaycastBatch(&packet, 1, 4, refused, ~0u, kQueryTriggerUseGlobal, 16, true, false);
    EXPECT_TRUE(refused.empty());
}

TEST_F(SceneQueryTest, QueryBatchMarksTouchingLanesAndKeepsCulledPackets)
{
    SphereCollider& ball = Ball(Vector3f(1, 0, 0), 0.5f);
    Collider* colliders[] = {&ball};
    QueryBatchPacket packets[2]{};
    for (int lane = 0; lane < 4; ++lane)
    {
        packets[0].startX[lane] = packets[0].endX[lane] = static_cast<float>(lane);
        packets[0].startY[lane] = 2;
        packets[0].endY[lane] = -2;
        packets[0].radius[lane] = 0.1f;
        packets[0].result[lane] = 7;
        packets[1].startX[lane] = packets[1].endX[lane] = 50;
        packets[1].endY[lane] = 1;
        packets[1].radius[lane] = 0.1f;
        packets[1].result[lane] = 7;
    }
    m_Raycast->QueryBatch(packets, 2, colliders, 1);
    EXPECT_EQ(packets[0].result[0], 0);
    EXPECT_EQ(packets[0].result[1], 1);
    EXPECT_EQ(packets[0].result[2], 0);
    EXPECT_EQ(packets[0].result[3], 0);
    for (int lane = 0; lane < 4; ++lane)
        EXPECT_EQ(packets[1].result[lane], 7);
    // An inactive collider is no candidate.
    ball.GetGameObject()->Deactivate(0);
    packets[0].result[1] = 7;
    m_Raycast->QueryBatch(packets, 1, colliders, 1);
    EXPECT_EQ(packets[0].result[1], 7);
}

TEST_F(SceneQueryTest, BatchRaycastStopsSpheresOnEachPrimitiveShape)
{
    // Lane 0 falls onto a sphere's top, lane 1 onto a lying capsule's side, lane 2 onto a box
    // edge turned 45 degrees, lane 3 misses everything.
    Ball(Vector3f(0, 0, 0), 0.5f);
    GameObject& capsule = Make("Capsule", Vector3f(1, 0, 0), "CapsuleCollider");
    capsule.QueryComponent<CapsuleCollider>()->SetRadius(0.25f);
    capsule.QueryComponent<CapsuleCollider>()->SetHeight(2);
    capsule.QueryComponent<CapsuleCollider>()->SetDirection(2);
    capsule.Activate();
    GameObject& edge = Make("Edge", Vector3f(2, 0, 0), "BoxCollider");
    static_cast<Transform*>(edge.QueryTransform())
        ->SetWorldRotation(Quaternionf(0, 0, std::sin(0.3927f), std::cos(0.3927f)));
    edge.Activate();
    const RayBatchPacket packet = Packet(3, -3, 0.1f);
    dynamic_array<BatchRayHit> results;
    m_Raycast->RaycastBatch(&packet, 1, 4, results, ~0u, kQueryTriggerUseGlobal, 16, true, false);
    ASSERT_EQ(results.size(), 3u);
    const float expected[] = {0.6f, 0.35f, std::sqrt(0.5f) + 0.1f};
    for (const BatchRayHit& result : results)
    {
        EXPECT_NEAR(result.resolvedPosition.y, expected[result.rayId], 1e-3f)
            << "lane " << result.rayId;
        EXPECT_NEAR(result.normal.y, 1, 1e-3f);
    }
}

TEST_F(SceneQueryTest, PhysicsModuleDescribesPrimitiveShapesInWorldTerms)
{
    InitializePhysicsModuleInterface();
    IPhysics& physics = *GetIPhysicsInterface();
    GameObject& lying = Make("Lying", Vector3f(1, 2, 3), "CapsuleCollider");
    static_cast<Transform*>(lying.QueryTransform())->SetLocalScale(Vector3f(2, 1, 1));
    auto& capsule = *lying.QueryComponent<CapsuleCollider>();
    capsule.SetDirection(0);
    capsule.SetRadius(0.25f);
    capsule.SetHeight(2);
    lying.Activate();
    ColliderShapeDescription description;
    ASSERT_TRUE(physics.DescribeColliderShape(capsule, description));
    EXPECT_EQ(description.kind, 3);
    EXPECT_EQ(description.position, Vector3f(1, 2, 3));
    EXPECT_EQ(description.size, Vector3f(0.5f, 4, 0.5f));
    // The description's y axis lies along the capsule's x axis.
    const Vector3f axis = RotateVectorByQuat(description.rotation, Vector3f(0, 1, 0));
    EXPECT_NEAR(std::fabs(axis.x), 1, 1e-5f);

    BoxCollider& box = Box(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    ASSERT_TRUE(physics.DescribeColliderShape(box, description));
    EXPECT_EQ(description.kind, 1);
    EXPECT_EQ(description.size, Vector3f(1, 2, 3));

    box.SetEnabled(false);
    std::vector<Collider*> colliders;
    physics.GetCollidersOfGameObject(*box.GetGameObject(), false, 0, colliders);
    EXPECT_TRUE(colliders.empty());
    physics.GetCollidersOfGameObject(*box.GetGameObject(), false, 1, colliders);
    EXPECT_EQ(colliders, std::vector<Collider*>{&box});
    CleanupPhysicsModuleInterface();
    EXPECT_EQ(GetIPhysicsInterface(), nullptr);
}
