#include "Runtime/Scripting/InternalCalls/PhysicsInternalCalls.h"

#include "Platform/Quenix/Object.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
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
#include "Runtime/Physics3D/PhysicsClassRegistration.h"
#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "tests/Runtime/Objects/RegisteredClassesStartup.h"

#include <gtest/gtest.h>

namespace
{
// A floor box whose top is at 0 in a physics scene.
class PhysicsInternalCallsTest : public testing::Test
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
        m_Floor = CreateGameObjectWithHideFlags("Floor", false, 0, "Transform", "BoxCollider",
                                                nullptr);
        static_cast<Transform*>(m_Floor->QueryTransform())->SetWorldPosition(Vector3f(0, -0.5f, 0));
        m_Floor->QueryComponent<BoxCollider>()->SetSize(Vector3f(10, 1, 10));
        m_Floor->Activate();
    }
    void TearDown() override
    {
        DestroyGameObjectHierarchy(*m_Floor);
        SetManagerInSlot(kPhysicsManagerSlot, nullptr);
        DeleteObjectAndFree(m_Manager);
        GetMessageHandlerRegistry().Clear();
        GetTypeRegistry()->CleanupAllClasses();
        CleanupObjectModel();
    }

    PhysicsManager* m_Manager = nullptr;
    GameObject* m_Floor = nullptr;
};
} // namespace

TEST_F(PhysicsInternalCallsTest, RayAndCapsuleQueriesFillTheScriptHitRecord)
{
    const Vector3f origin(1, 3, 0), down(0, -2, 0);
    ScriptRaycastHit hit{};
    ASSERT_TRUE(Physics_INTERNAL_CALL_Internal_Raycast(&origin, &down, &hit, 100, -1, 0));
    EXPECT_NEAR(hit.distance, 3, 1e-3f);
    EXPECT_NEAR(hit.point.y, 0, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1, 1e-4f);
    EXPECT_EQ(hit.faceID, 0xFFFFFFFFu);
    EXPECT_TRUE(Physics_INTERNAL_CALL_Internal_RaycastTest(&origin, &down, 100, -1, 0));
    EXPECT_FALSE(Physics_INTERNAL_CALL_Internal_RaycastTest(&origin, &down, 2, -1, 0));

    const Vector3f p1(0, 2, 0), p2(0, 3, 0);
    ScriptRaycastHit capsule{};
    ASSERT_TRUE(
        Physics_INTERNAL_CALL_Internal_CapsuleCast(&p1, &p2, 0.5f, &down, &capsule, 100, -1, 0));
    EXPECT_NEAR(capsule.distance, 1.5f, 0.02f);
    EXPECT_EQ(capsule.uv.x, 0);
}

TEST_F(PhysicsInternalCallsTest, DegenerateDirectionsAnswerNoHitAndKeepTheRecord)
{
    const Vector3f origin(1, 3, 0), none(0, 0, 0);
    ScriptRaycastHit hit{};
    hit.distance = 42;
    EXPECT_FALSE(Physics_INTERNAL_CALL_Internal_Raycast(&origin, &none, &hit, 100, -1, 0));
    EXPECT_EQ(hit.distance, 42);
    EXPECT_EQ(hit.collider.Get(), nullptr);
    EXPECT_FALSE(Physics_INTERNAL_CALL_Internal_RaycastTest(&origin, &none, 100, -1, 0));
    EXPECT_FALSE(
        Physics_INTERNAL_CALL_Internal_CapsuleCast(&origin, &origin, 0.5f, &none, &hit, 100, -1, 0));
    // Without the script class of the hits there is no array to return.
    EXPECT_EQ(Physics_INTERNAL_CALL_RaycastAll(&origin, &none, 100, -1, 0).Get(), nullptr);
}
