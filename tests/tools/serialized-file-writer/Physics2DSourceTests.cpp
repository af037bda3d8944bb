#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "tests/tools/serialized-file-writer/SerializedFileSourceFixture.h"

#include <gtest/gtest.h>

#include <string>

// The 2D physics classes are written with the fields their sources give, and read back as
// stored: vectors of two, the edge's point list and the rigidbody's body type.
TEST_F(SerializedFileSourceTest, Physics2DClassesAreWrittenWithTheirFields)
{
    const std::string source =
        "{\"objects\": ["
        "{\"pathID\": 1, \"class\": \"Physics2DSettings\", \"fields\": {\"m_Gravity\": "
        "{\"x\": 1, \"y\": -3}, \"m_VelocityIterations\": 12, \"m_QueriesHitTriggers\": false}},"
        "{\"pathID\": 2, \"class\": \"BoxCollider2D\", \"fields\": {\"m_IsTrigger\": true, "
        "\"m_Size\": {\"x\": 20, \"y\": 1}, \"m_Offset\": {\"x\": 0.5, \"y\": -1}}},"
        "{\"pathID\": 3, \"class\": \"Rigidbody2D\", \"fields\": {\"m_Mass\": 15, "
        "\"m_BodyType\": 1, \"m_GravityScale\": 0.5}},"
        "{\"pathID\": 4, \"class\": \"EdgeCollider2D\", \"fields\": {\"m_Points\": "
        "[{\"x\": -2, \"y\": 0}, {\"x\": 0, \"y\": 1}, {\"x\": 2, \"y\": 0}]}},"
        "{\"pathID\": 5, \"class\": \"CapsuleCollider2D\", \"fields\": {\"m_Size\": "
        "{\"x\": 1, \"y\": 3}, \"m_Direction\": 1}},"
        "{\"pathID\": 6, \"class\": \"CircleCollider2D\", \"fields\": {\"m_Radius\": 2.5}},"
        "{\"pathID\": 7, \"class\": \"PhysicsMaterial2D\", \"fields\": {\"m_Name\": \"Ice\", "
        "\"friction\": 0.05, \"bounciness\": 0.2}}]}";
    ASSERT_EQ(Run(source), "");
    const auto& settings = ReadBack<Physics2DSettings>("out", 1);
    EXPECT_EQ(settings.GetGravity().x, 1);
    EXPECT_EQ(settings.GetGravity().y, -3);
    EXPECT_EQ(settings.GetVelocityIterations(), 12);
    EXPECT_FALSE(settings.GetQueriesHitTriggers());
    const auto& box = ReadBack<BoxCollider2D>("out", 2);
    EXPECT_TRUE(box.GetIsTrigger());
    EXPECT_EQ(box.GetSize().x, 20);
    EXPECT_EQ(box.GetOffset().y, -1);
    const auto& body = ReadBack<Rigidbody2D>("out", 3);
    EXPECT_EQ(body.GetMass(), 15);
    EXPECT_EQ(body.GetBodyType(), kRigidbodyKinematic);
    EXPECT_EQ(body.GetGravityScale(), 0.5f);
    const auto& edge = ReadBack<EdgeCollider2D>("out", 4);
    ASSERT_EQ(edge.GetPoints().size(), 3u);
    EXPECT_EQ(edge.GetPoints()[1].y, 1);
    const auto& capsule = ReadBack<CapsuleCollider2D>("out", 5);
    EXPECT_EQ(capsule.GetSize().y, 3);
    EXPECT_EQ(capsule.GetDirection(), kCapsuleHorizontal);
    EXPECT_EQ(ReadBack<CircleCollider2D>("out", 6).GetRadius(), 2.5f);
    const auto& material = ReadBack<PhysicsMaterial2D>("out", 7);
    EXPECT_EQ(material.GetFriction(), 0.05f);
    EXPECT_EQ(material.GetBounciness(), 0.2f);
}

// Polygon paths are written as the source gives them, path by path.
TEST_F(SerializedFileSourceTest, PolygonCollider2DPathsAreWritten)
{
    const std::string source =
        "{\"objects\": ["
        "{\"pathID\": 1, \"class\": \"PolygonCollider2D\", \"fields\": {\"m_Points\": "
        "{\"m_Paths\": [[{\"x\": 0, \"y\": 0}, {\"x\": 2, \"y\": 0}, {\"x\": 0, \"y\": 2}],"
        " [{\"x\": 5, \"y\": 5}, {\"x\": 6, \"y\": 5}, {\"x\": 6, \"y\": 7}]]}}}]}";
    ASSERT_EQ(Run(source), "");
    const auto& polygon = ReadBack<PolygonCollider2D>("out", 1);
    ASSERT_EQ(polygon.GetPoints().GetPathCount(), 2);
    EXPECT_EQ(polygon.GetPoints().GetPath(1)[2].y, 7);
}
