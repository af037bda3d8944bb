// Composite colliders: member boxes and polygons united into outlines or polygons, members on
// other rigidbodies left out, manual generation, outline simplification, offsets, the stored
// outline rebuilt without members, the clipping conversions, and bodies resting on tiles.

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Objects/AddComponent.h"
#include "Runtime/Objects/DestroyObject.h"
#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Storage/Cache/ObjectMemoryStreams.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_fixture.h>

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;

class CompositeTest : public Physics2DSceneFixture
{
protected:
    void SetUp() override
    {
        Physics2DSceneFixture::SetUp();
        m_Settings->SetGravity(Vector2f(0, 0));
    }

    // A static rigidbody with a composite, and one box member per offset; active on return.
    GameObject& Tiles(const std::vector<Vector2f>& offsets, std::int32_t geometry = kCompositeOutlines,
                      const Vector3f& at = Vector3f(0, 0, 0))
    {
        GameObject& object = Make("Tiles", at, "Rigidbody2D", "CompositeCollider2D");
        Get<Rigidbody2D>(object).SetBodyType(kRigidbodyStatic, false);
        Get<CompositeCollider2D>(object).SetGeometryType(geometry);
        for (const Vector2f& offset : offsets)
            AddMemberBox(object, offset);
        object.Activate();
        return object;
    }
    static BoxCollider2D& AddMemberBox(GameObject& object, const Vector2f& offset)
    {
        auto& box = *static_cast<BoxCollider2D*>(AddComponentByName(object, "BoxCollider2D", nullptr));
        box.SetUsedByComposite(true);
        box.SetOffset(offset);
        return box;
    }
    static CompositeCollider2D& Composite(GameObject& object) { return Get<CompositeCollider2D>(object); }
    static bool Inside(const Vector2f& point)
    {
        return Physics2DQueries::OverlapPoint(point, ContactFilter2D{}, nullptr) != nullptr;
    }
    // The vertex count of the composite's single loop (the library closes a loop by repeating
    // its first vertex).
    static int LoopVertices(const CompositeCollider2D& composite)
    {
        EXPECT_EQ(composite.GetFixtures().size(), 1u);
        if (composite.GetFixtures().empty())
            return 0;
        const auto* chain = static_cast<const b2ChainShape*>(composite.GetFixtures()[0]->GetShape());
        EXPECT_EQ(chain->GetType(), b2Shape::e_chain);
        return chain->m_count - 1;
    }
};

Polygon2D Circle(float radius, int points)
{
    Polygon2D polygon(kMemDefault);
    Polygon2D::Path path(kMemDefault);
    for (int i = 0; i < points; ++i)
    {
        const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(points);
        path.PushBack(Vector2f(radius * std::cos(angle), radius * std::sin(angle)));
    }
    polygon.SetPath(0, path);
    return polygon;
}
} // namespace

// Two overlapping unit boxes unite into one closed chain along their outer boundary (eight
// corners); the members make no fixtures of their own.
TEST_F(CompositeTest, OverlappingBoxesBecomeOneOutline)
{
    GameObject& tiles = Tiles({Vector2f(0, 0), Vector2f(0.5f, 0.5f)});
    const CompositeCollider2D& composite = Composite(tiles);
    EXPECT_EQ(LoopVertices(composite), 8);
    ASSERT_EQ(composite.GetCompositePaths().GetPathCount(), 1);
    EXPECT_EQ(composite.GetSubColliders().size(), 2u);
    for (std::size_t i = 0; i < tiles.GetComponentCount(); ++i)
        if (auto* box = dynamic_cast<BoxCollider2D*>(&tiles.GetComponentAt(i)))
            EXPECT_TRUE(box->GetFixtures().empty());
}

// As polygons the union is covered by convex pieces: inside either box is inside, the notch the
// two leave is not.
TEST_F(CompositeTest, PolygonGeometryCoversTheUnion)
{
    const CompositeCollider2D& composite =
        Composite(Tiles({Vector2f(0, 0), Vector2f(0.5f, 0.5f)}, kCompositePolygons));
    EXPECT_GE(composite.GetFixtures().size(), 2u);
    EXPECT_TRUE(Inside(Vector2f(-0.4f, -0.4f)));
    EXPECT_TRUE(Inside(Vector2f(0.9f, 0.9f)));
    EXPECT_TRUE(Inside(Vector2f(0.25f, 0.25f)));
    EXPECT_FALSE(Inside(Vector2f(0.9f, -0.4f)));
    EXPECT_FALSE(Inside(Vector2f(-0.4f, 0.9f)));
}

// Boxes sharing an edge exactly unite into one rectangle of four corners.
TEST_F(CompositeTest, BoxesSharingAnEdgeUniteIntoOneRectangle)
{
    const CompositeCollider2D& composite = Composite(Tiles({Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0)}));
    EXPECT_EQ(LoopVertices(composite), 4);
}

// A member box on a child that has a rigidbody of its own makes its own fixtures on that body.
TEST_F(CompositeTest, MemberOnAnotherRigidbodyStaysOut)
{
    GameObject& tiles = Make("Tiles", Vector3f(0, 0, 0), "Rigidbody2D", "CompositeCollider2D");
    Get<Rigidbody2D>(tiles).SetBodyType(kRigidbodyStatic, false);
    Composite(tiles).SetGeometryType(kCompositePolygons);
    AddMemberBox(tiles, Vector2f(0, 0));
    GameObject& child = *CreateGameObjectWithHideFlags("Child", false, 0, "Transform", "Rigidbody2D",
                                                        "BoxCollider2D", nullptr);
    TransformOf(child).SetWorldPosition(Vector3f(5, 0, 0));
    TransformOf(child).SetParent(&TransformOf(tiles), Transform::kWorldPositionStays);
    Get<BoxCollider2D>(child).SetUsedByComposite(true);
    tiles.Activate();
    child.Activate();

    EXPECT_TRUE(Composite(tiles).OverlapPoint(Vector2f(0, 0)));
    EXPECT_FALSE(Composite(tiles).OverlapPoint(Vector2f(5, 0)));
    EXPECT_FALSE(Get<BoxCollider2D>(child).GetFixtures().empty());
}

// With manual generation, member changes and offset changes leave the fixtures as they were;
// GenerateGeometry unites afresh.
TEST_F(CompositeTest, ManualGenerationWaitsForGenerateGeometry)
{
    GameObject& tiles = Tiles({Vector2f(0, 0)}, kCompositePolygons);
    CompositeCollider2D& composite = Composite(tiles);
    composite.SetGenerationType(kCompositeGenerateManually);
    Get<BoxCollider2D>(tiles).SetSize(Vector2f(4, 1));
    composite.SetOffset(Vector2f(0, 3));
    EXPECT_TRUE(Inside(Vector2f(0, 0)));
    EXPECT_FALSE(Inside(Vector2f(1.5f, 3)));

    composite.GenerateGeometry();
    EXPECT_TRUE(Inside(Vector2f(1.5f, 3)));
    EXPECT_FALSE(Inside(Vector2f(0, 0)));
}

// Outline vertices closer than the vertex distance to the last kept one are dropped: a circle
// whose points are 0.052 apart keeps every other one at distance 0.1, and a circle that fits
// within 0.1 of its first point makes no chain at all.
TEST_F(CompositeTest, VertexDistanceThinsTheOutline)
{
    struct Case
    {
        float radius;
        int points;
        float vertexDistance;
        int expectedVertices;
    };
    const Case cases[] = {
        {0.5f, 60, 0.0005f, 60},
        {0.5f, 60, 0.1f, 30},
        {0.04f, 12, 0.1f, 0},
    };
    for (const Case& c : cases)
    {
        GameObject& object = Make("Ring", Vector3f(0, 0, 0), "Rigidbody2D", "CompositeCollider2D",
                                  "PolygonCollider2D");
        Get<Rigidbody2D>(object).SetBodyType(kRigidbodyStatic, false);
        Get<CompositeCollider2D>(object).SetVertexDistance(c.vertexDistance);
        auto& polygon = Get<PolygonCollider2D>(object);
        polygon.SetPaths(Circle(c.radius, c.points));
        polygon.SetUsedByComposite(true);
        object.Activate();
        const CompositeCollider2D& composite = Composite(object);
        if (c.expectedVertices == 0)
            EXPECT_TRUE(composite.GetFixtures().empty()) << c.radius;
        else
            EXPECT_EQ(LoopVertices(composite), c.expectedVertices) << c.vertexDistance;
        EXPECT_TRUE(polygon.GetFixtures().empty());
        object.Deactivate(1);
    }
}

// An offset change within 0.00001 does nothing; a change of 0.1 moves every outline point.
TEST_F(CompositeTest, OffsetMovesTheOutline)
{
    CompositeCollider2D& composite = Composite(Tiles({Vector2f(0, 0)}));
    const Vector2f before = composite.GetCompositePaths().GetPath(0)[0];
    composite.SetOffset(Vector2f(0.000001f, 0));
    EXPECT_EQ(composite.GetCompositePaths().GetPath(0)[0].x, before.x);
    composite.SetOffset(Vector2f(0.1f, 0));
    EXPECT_NEAR(composite.GetCompositePaths().GetPath(0)[0].x, before.x + 0.1f, 1e-6f);
    EXPECT_NEAR(composite.GetCompositePaths().GetPath(0)[0].y, before.y, 1e-6f);
}

// A loaded composite whose members are absent builds its fixtures from the stored outline.
TEST_F(CompositeTest, StoredOutlineBuildsWithoutMembers)
{
    CompositeCollider2D& original = Composite(Tiles({Vector2f(0, 0), Vector2f(1, 0)}, kCompositePolygons));
    dynamic_array<std::uint8_t> bytes = ObjectMemoryStreams::Write(original);

    GameObject& copy = Make("Copy", Vector3f(10, 0, 0), "Rigidbody2D", "CompositeCollider2D");
    Get<Rigidbody2D>(copy).SetBodyType(kRigidbodyStatic, false);
    ASSERT_TRUE(ObjectMemoryStreams::Read(Composite(copy), bytes, &Object::TransferRead));
    // The bytes name the original's game object; the copy stays on its own.
    Composite(copy).SetGameObjectInternal(&copy);
    Composite(copy).CheckConsistency();
    copy.Activate();

    EXPECT_EQ(Composite(copy).GetGeometryType(), kCompositePolygons);
    EXPECT_EQ(Composite(copy).GetSubColliders().size(), 2u);
    EXPECT_FALSE(Composite(copy).GetFixtures().empty());
    EXPECT_TRUE(Inside(Vector2f(11.2f, 0)));
    EXPECT_FALSE(Inside(Vector2f(12.2f, 0)));
}

// The enable switch does not reach a composite.
TEST_F(CompositeTest, CannotBeDisabled)
{
    CompositeCollider2D& composite = Composite(Tiles({Vector2f(0, 0)}));
    composite.SetEnabled(false);
    EXPECT_TRUE(composite.GetEnabled());
    EXPECT_FALSE(composite.SupportsEnabled());
    EXPECT_EQ(composite.GetFixtures().size(), 1u);
}

// A member that stops being used, or is disabled, leaves the union; removing the composite's
// game object's last member leaves it without fixtures.
TEST_F(CompositeTest, MembersLeavingShrinkTheUnion)
{
    GameObject& tiles = Tiles({Vector2f(0, 0), Vector2f(3, 0)}, kCompositePolygons);
    auto& second = *static_cast<BoxCollider2D*>(&tiles.GetComponentAt(tiles.GetComponentCount() - 1));
    second.SetUsedByComposite(false);
    EXPECT_EQ(Composite(tiles).GetSubColliders().size(), 1u);
    EXPECT_FALSE(second.GetFixtures().empty());
    EXPECT_TRUE(Inside(Vector2f(3, 0)));

    Get<BoxCollider2D>(tiles).SetEnabled(false);
    EXPECT_TRUE(Composite(tiles).GetSubColliders().empty());
    EXPECT_TRUE(Composite(tiles).GetFixtures().empty());
}

// Truncation toward zero: 1.5 and -1.5 clipping units become 1 and -1; the way back scales.
TEST(CompositeClippingPaths, ConvertsByTruncationAndBack)
{
    Polygon2D polygon(kMemDefault);
    Polygon2D::Path path(kMemDefault);
    path.PushBack(Vector2f(0.00000015f, -0.00000015f));
    path.PushBack(Vector2f(2.5f, -3));
    polygon.SetPath(0, path);
    Matrix4x4f identity;
    identity.SetIdentity();
    ClippingPaths2D clipping;
    CompositeCollider2D::ToClippingPaths(polygon, clipping, identity, Vector2f());
    ASSERT_EQ(clipping.size(), 1u);
    EXPECT_EQ(clipping[0][0].X, 1);
    EXPECT_EQ(clipping[0][0].Y, -1);
    EXPECT_EQ(clipping[0][1].X, 25000000);

    Polygon2D back(kMemDefault);
    CompositeCollider2D::FromClippingPaths(clipping, back, CompositeCollider2D::kInverseClippingScale);
    EXPECT_FLOAT_EQ(back.GetPath(0)[1].x, 2.5f);
    EXPECT_FLOAT_EQ(back.GetPath(0)[1].y, -3);
}

// A dynamic box falls onto a floor of twenty tiles and rests on the united outline at the
// height its skins give, without catching on the seams while it slides across them.
TEST_F(CompositeTest, BoxRestsAndSlidesOnUnitedTiles)
{
    m_Settings->SetGravity(Vector2f(0, -9.81f));
    std::vector<Vector2f> offsets;
    for (int i = 0; i < 20; ++i)
        offsets.emplace_back(static_cast<float>(i), 0);
    Tiles(offsets, kCompositeOutlines, Vector3f(-10, 0, 0));
    GameObject& box = Make("Box", Vector3f(-8, 2, 0), "Rigidbody2D", "BoxCollider2D");
    box.Activate();
    Steps(150);
    b2Body* body = Get<Rigidbody2D>(box).GetBody();
    EXPECT_NEAR(body->GetPosition().y, 1.0f + 0.015f, 0.01f);

    body->SetLinearVelocity(b2Vec2(6, 0));
    float slowest = 6;
    for (int i = 0; i < 30; ++i)
    {
        Steps(1);
        slowest = std::min(slowest, body->GetLinearVelocity().x);
    }
    // Friction slows it steadily; a seam would stop it dead.
    EXPECT_GT(slowest, 2.5f);
    EXPECT_NEAR(body->GetAngle(), 0, 0.01f);
}

// Member geometry without area leaves the composite without fixtures in either geometry, and
// the world still steps.
TEST_F(CompositeTest, MembersWithoutAreaGiveNoShape)
{
    struct Case
    {
        const char* what;
        std::vector<std::vector<Vector2f>> paths;
    };
    const std::vector<Vector2f> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const Case cases[] = {
        {"collinear points", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        {"one repeated point", {{{1, 1}, {1, 1}, {1, 1}}}},
        {"two equal squares cancel by the even-odd rule", {square, square}},
        {"a sliver narrower than the vertex distance", {{{0, 0}, {0.003f, 0}, {0.003f, 0.003f}, {0, 0.003f}}}},
    };
    for (const std::int32_t geometry : {kCompositeOutlines, kCompositePolygons})
        for (const Case& c : cases)
        {
            GameObject& object = Make("Member", Vector3f(0, 0, 0), "Rigidbody2D", "CompositeCollider2D",
                                      "PolygonCollider2D");
            Get<Rigidbody2D>(object).SetBodyType(kRigidbodyStatic, false);
            Get<CompositeCollider2D>(object).SetGeometryType(geometry);
            Polygon2D polygon(kMemDefault);
            polygon.SetPathCount(static_cast<int>(c.paths.size()));
            for (std::size_t i = 0; i < c.paths.size(); ++i)
            {
                Polygon2D::Path path(kMemDefault);
                for (const Vector2f& point : c.paths[i])
                    path.PushBack(point);
                polygon.SetPath(static_cast<int>(i), path);
            }
            auto& member = Get<PolygonCollider2D>(object);
            member.SetPaths(polygon);
            member.SetUsedByComposite(true);
            object.Activate();
            EXPECT_TRUE(Composite(object).GetFixtures().empty()) << c.what << ", geometry " << geometry;
            EXPECT_TRUE(member.GetFixtures().empty()) << c.what;
            Steps(2);
            object.Deactivate(1);
        }
}

// A composite added at run time collects the marked boxes on its rigidbody, which give up their
// own fixtures; removing it hands them their fixtures back.
TEST_F(CompositeTest, CompositeAddedAndRemovedAtRunTime)
{
    GameObject& object = Make("Tiles", Vector3f(0, 0, 0), "Rigidbody2D");
    Get<Rigidbody2D>(object).SetBodyType(kRigidbodyStatic, false);
    BoxCollider2D& left = AddMemberBox(object, Vector2f(0, 0));
    BoxCollider2D& right = AddMemberBox(object, Vector2f(1, 0));
    object.Activate();
    EXPECT_EQ(left.GetFixtures().size(), 1u);
    EXPECT_EQ(right.GetFixtures().size(), 1u);

    auto* composite = static_cast<CompositeCollider2D*>(AddComponentByName(object, "CompositeCollider2D", nullptr));
    ASSERT_NE(composite, nullptr);
    EXPECT_TRUE(left.GetFixtures().empty());
    EXPECT_TRUE(right.GetFixtures().empty());
    EXPECT_EQ(composite->GetSubColliders().size(), 2u);
    EXPECT_EQ(LoopVertices(*composite), 4);

    DestroyObjectChecked(composite, true);
    EXPECT_EQ(left.GetFixtures().size(), 1u);
    EXPECT_EQ(right.GetFixtures().size(), 1u);
}

// A member on a child of the rigidbody hands over its geometry in body space, and hands it over
// again when the child moves relative to the body.
TEST_F(CompositeTest, ChildMemberFollowsItsTransform)
{
    GameObject& tiles = Make("Tiles", Vector3f(10, 0, 0), "Rigidbody2D", "CompositeCollider2D");
    Get<Rigidbody2D>(tiles).SetBodyType(kRigidbodyStatic, false);
    Composite(tiles).SetGeometryType(kCompositePolygons);
    GameObject& child = *CreateGameObjectWithHideFlags("Child", false, 0, "Transform", "BoxCollider2D", nullptr);
    TransformOf(child).SetParent(&TransformOf(tiles), Transform::kWorldPositionStays);
    TransformOf(child).SetWorldPosition(Vector3f(12, 0, 0));
    Get<BoxCollider2D>(child).SetUsedByComposite(true);
    tiles.Activate();
    child.Activate();
    EXPECT_TRUE(Get<BoxCollider2D>(child).GetFixtures().empty());
    EXPECT_TRUE(Inside(Vector2f(12, 0)));

    TransformOf(child).SetWorldPosition(Vector3f(15, 0, 0));
    EXPECT_FALSE(Inside(Vector2f(12, 0)));
    EXPECT_TRUE(Inside(Vector2f(15, 0)));
}
