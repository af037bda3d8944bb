#include "Runtime/Physics3D/PhysicsManager.h"
#include "Runtime/Physics3D/PrimitiveColliders.h"
#include "Runtime/Physics3D/Rigidbody.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include <gtest/gtest.h>

#include <string>

// The physics classes are written with the fields their sources give, and read back as stored.
TEST_F(SerializedFileSourceTest, PhysicsClassesAreWrittenWithTheirFields)
{
    const std::string source =
        "{\"objects\": ["
        "{\"pathID\": 1, \"class\": \"PhysicsManager\", \"fields\": {\"m_Gravity\": "
        "{\"x\": 0, \"y\": -3, \"z\": 0}, \"m_QueriesHitTriggers\": false}},"
        "{\"pathID\": 2, \"class\": \"BoxCollider\", \"fields\": {\"m_IsTrigger\": true, "
        "\"m_Size\": {\"x\": 20, \"y\": 1, \"z\": 20}}},"
        "{\"pathID\": 3, \"class\": \"Rigidbody\", \"fields\": {\"m_Mass\": 1500, "
        "\"m_IsKinematic\": true}},"
        "{\"pathID\": 4, \"class\": \"CapsuleCollider\", \"fields\": {\"m_Radius\": 0.25, "
        "\"m_Height\": 3, \"m_Direction\": 2}}]}";
    ASSERT_EQ(Run(source), "");
    const auto& manager = ReadBack<PhysicsManager>("out", 1);
    EXPECT_EQ(manager.GetGravity(), Vector3f(0, -3, 0));
    EXPECT_FALSE(manager.GetQueriesHitTriggers());
    const auto& box = ReadBack<BoxCollider>("out", 2);
    EXPECT_TRUE(box.GetIsTrigger());
    EXPECT_EQ(box.GetSize(), Vector3f(20, 1, 20));
    const auto& body = ReadBack<Rigidbody>("out", 3);
    EXPECT_EQ(body.GetMass(), 1500);
    EXPECT_TRUE(body.GetIsKinematic());
    const auto& capsule = ReadBack<CapsuleCollider>("out", 4);
    EXPECT_EQ(capsule.GetRadius(), 0.25f);
    EXPECT_EQ(capsule.GetHeight(), 3);
    EXPECT_EQ(capsule.GetDirection(), 2);
}
