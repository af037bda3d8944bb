#include "Runtime/Physics3D/PhysicsManager.h"

#include "Platform/PhysicsKit/KitMaterial.h"
#include "Platform/PhysicsKit/KitPhysics.h"
#include "Platform/PhysicsKit/KitRigidDynamic.h"
#include "Platform/PhysicsKit/KitScene.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Objects/ManagerSlotTable.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Physics3D/PhysicMaterial.h"
#include "Runtime/Physics3D/PhysicsModuleState.h"
#include "Runtime/Player/PlayerLoop.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

using namespace Velta::Kit;

namespace
{
class TestPhysicsManager : public PhysicsManager
{
public:
    TestPhysicsManager() : PhysicsManager(kMemDefault, kCreateObjectDefault) {}
    ~TestPhysicsManager() override = default;
};

class TestPhysicMaterial : public PhysicMaterial
{
public:
    TestPhysicMaterial() : PhysicMaterial(kMemDefault, kCreateObjectDefault) {}
    ~TestPhysicMaterial() override = default;
};

// The kit initialized as at engine start, with a manager in its slot.
class PhysicsModuleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        InitializePhysicsClass();
        m_Manager.emplace();
        SetManagerInSlot(kPhysicsManagerSlot, &*m_Manager);
        m_Manager->ActivateAfterLoad(0);
    }
    void TearDown() override
    {
        for (KitRigidActor* actor : m_Actors)
            actor->release();
        for (KitShape* shape : m_Shapes)
            delete shape;
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        m_Manager.reset();
        CleanupPhysicsClass();
    }
    KitScene& Scene() { return *GetPhysicsModuleState().scene; }
    template <class Actor>
    Actor& Add(const KitGeometry& geometry, KitVec3 position, std::uint32_t layer = 0)
    {
        auto* actor = new Actor({{}, position});
        auto* shape = new KitShape(geometry, *GetPhysicsModuleState().kitDefaultMaterial,
                                   kKitShapeSimulation | kKitShapeSceneQuery);
        shape->setSimulationFilterData({layer | (4u << 8), 0, actor->isDynamic() ? 2u : 1u, 0});
        shape->setQueryFilterData({layer, 0, 0, 0});
        actor->attachShape(*shape);
        if constexpr (std::is_same_v<Actor, KitRigidDynamic>)
            actor->updateMassAndInertia(1);
        Scene().addActor(*actor);
        m_Actors.push_back(actor);
        m_Shapes.push_back(shape);
        return *actor;
    }
    std::optional<TestPhysicsManager> m_Manager;
    std::vector<KitRigidActor*> m_Actors;
    std::vector<KitShape*> m_Shapes;
};
} // namespace

TEST_F(PhysicsModuleTest, InitializationMakesTheKitSceneAndTheRaycastInterface)
{
    const PhysicsModuleState& state = GetPhysicsModuleState();
    EXPECT_TRUE(state.initialized);
    ASSERT_NE(state.scene, nullptr);
    EXPECT_NE(GetIRaycastInterface(), nullptr);
    EXPECT_NE(PlayerLoopSlotTable[41], nullptr);
    // The manager's activation leaves the default material at 0.6 friction and no bounce.
    EXPECT_EQ(state.kitDefaultMaterial->getStaticFriction(), 0.6f);
    EXPECT_EQ(state.kitDefaultMaterial->getRestitution(), 0.0f);
    EXPECT_EQ(Scene().getGravity().y, -9.81f);
}

TEST_F(PhysicsModuleTest, StepWithoutDynamicBodiesDoesNotSimulate)
{
    Add<KitRigidStatic>(KitGeometry::Box({1, 1, 1}), {0, 0, 0});
    m_Manager->FixedUpdate();
    EXPECT_EQ(m_Manager->GetSimulatedStepCount(), 0);
}

// The dropped-box scene: a 1 m box of mass 1 from 5 m onto a floor whose top is at 0 comes to
// rest at 0.5 and sleeps; a ray cast down hits its top face.
TEST_F(PhysicsModuleTest, DroppedBoxRestsOnTheFloorAndARayHitsItsTop)
{
    Add<KitRigidStatic>(KitGeometry::Box({10, 0.5f, 10}), {0, -0.5f, 0});
    KitRigidDynamic& box = Add<KitRigidDynamic>(KitGeometry::Box({0.5f, 0.5f, 0.5f}), {0, 5, 0}, 3);
    for (int step = 0; step < 250; ++step)
        m_Manager->FixedUpdate();
    EXPECT_EQ(m_Manager->GetSimulatedStepCount(), 250);
    EXPECT_NEAR(box.getGlobalPose().p.y, 0.5f, m_Manager->GetDefaultContactOffset() * 2);
    EXPECT_TRUE(box.isSleeping());

    RaycastHit hit;
    IRaycast* raycast = GetIRaycastInterface();
    ASSERT_TRUE(raycast->RaycastClosest({0, 10, 0}, {0, -2, 0},
                                        std::numeric_limits<float>::infinity(), ~0u,
                                        kQueryTriggerUseGlobal, hit));
    EXPECT_NEAR(hit.distance, 10 - box.getGlobalPose().p.y - 0.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.faceIndex, 0xFFFFFFFFu);
    // The box's layer 3 left out of the mask: the floor answers.
    ASSERT_TRUE(raycast->RaycastClosest({0, 10, 0}, {0, -1, 0}, 100, ~(1u << 3),
                                        kQueryTriggerUseGlobal, hit));
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    // Directions without a unit form give no hit and leave the record.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    hit.distance = 42;
    EXPECT_FALSE(
        raycast->RaycastClosest({0, 10, 0}, {0, 0, 0}, 100, ~0u, kQueryTriggerUseGlobal, hit));
    EXPECT_FALSE(
        raycast->RaycastClosest({0, 10, 0}, {nan, -1, 0}, 100, ~0u, kQueryTriggerUseGlobal, hit));
    EXPECT_EQ(hit.distance, 42.0f);
}

TEST_F(PhysicsModuleTest, LayerOutsideTheMatrixIsAnErrorAndCollides)
{
    ScopedLogCapture capture;
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(32, 0));
    EXPECT_FALSE(m_Manager->GetIgnoreLayerCollision(0, -1));
    EXPECT_EQ(capture.CountOfType(kLogTypeError), 2u);
    EXPECT_TRUE(capture.Contains("layer numbers must be between 0 and 31"));
    m_Manager->IgnoreLayerCollision(2, 7, true);
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(2, 7));
    EXPECT_TRUE(m_Manager->GetIgnoreLayerCollision(7, 2));
}

// Stored settings pass the read rules: solver counts are clamped, a contact offset of 0 or
// less is refused with an error.
TEST_F(PhysicsModuleTest, StoredSettingsAreClampedAndRefusedOnRead)
{
    dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*m_Manager);
    // Gravity (12), material reference (12), bounce (4), sleep (4), then offset and counts.
    const std::size_t offset = 12 + 12 + 4 + 4;
    const float badOffset = -1;
    const std::int32_t iterations = 0, velocityIterations = 300;
    std::memcpy(&bytes[offset], &badOffset, 4);
    std::memcpy(&bytes[offset + 4], &iterations, 4);
    std::memcpy(&bytes[offset + 8], &velocityIterations, 4);
    ScopedLogCapture capture;
    ASSERT_EQ(ReadObjectBytes(*m_Manager, bytes), bytes.size());
    EXPECT_TRUE(capture.Contains("The default contact offset must be greater than zero"));
    EXPECT_EQ(m_Manager->GetDefaultContactOffset(), 0.01f);
    EXPECT_EQ(m_Manager->GetDefaultSolverIterations(), 1);
    EXPECT_EQ(m_Manager->GetDefaultSolverVelocityIterations(), 255);
}

TEST_F(PhysicsModuleTest, DeepRigidbodyHierarchiesShareTheLastDepthList)
{
    ScopedLogCapture capture;
    EXPECT_EQ(PhysicsManager::ClampRigidbodyDepth(62), 62);
    EXPECT_EQ(capture.Count(), 0u);
    EXPECT_EQ(PhysicsManager::ClampRigidbodyDepth(70), 63);
    EXPECT_TRUE(capture.Contains("Too deep hierarchy to perform rigidbody ordering"));
}

TEST_F(PhysicsModuleTest, MaterialBouncinessIsClampedForTheKitOnly)
{
    for (float bounciness : {1.5f, -0.2f, 0.3f})
    {
        TestPhysicMaterial material;
        material.SetBounciness(bounciness);
        material.ActivateAfterLoad(0);
        KitMaterial* kit = material.GetKitMaterial();
        ASSERT_NE(kit, nullptr);
        material.ActivateAfterLoad(0);
        EXPECT_EQ(material.GetKitMaterial(), kit) << "activated twice, created once";
        EXPECT_EQ(kit->getRestitution(), std::clamp(bounciness, 0.0f, 1.0f));
        EXPECT_EQ(material.GetBounciness(), bounciness);
        material.ReleaseBeforeDestroy();
        EXPECT_EQ(material.GetKitMaterial(), nullptr);
    }
}

TEST_F(PhysicsModuleTest, EmptySceneIsRebuiltAfterAnUnloadAndAFullOneKept)
{
    KitScene* before = &Scene();
    Add<KitRigidStatic>(KitGeometry::Sphere(1), {0, 0, 0});
    m_Manager->RecreateSceneIfEmpty();
    EXPECT_EQ(&Scene(), before);
    m_Actors.back()->release();
    m_Actors.pop_back();
    m_Manager->RecreateSceneIfEmpty();
    ASSERT_NE(GetPhysicsModuleState().scene, nullptr);
    EXPECT_EQ(Scene().getNbActors(kKitActorRigidStatic | kKitActorRigidDynamic), 0u);
}
