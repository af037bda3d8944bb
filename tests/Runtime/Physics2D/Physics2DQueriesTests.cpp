// The queries of the 2D world: ray casts, ray intersections and point overlaps.

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <cmath>
#include <limits>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class Physics2DQueryTest : public Physics2DSceneFixture
{
protected:
    GameObject& Box(const char* name, const Vector3f& position, float size = 1)
    {
        GameObject& box = Make(name, position, "BoxCollider2D");
        Get<BoxCollider2D>(box).SetSize(Vector2f(size, size));
        box.Activate();
        return box;
    }
    std::size_t Cast(const Vector2f& origin, const Vector2f& direction, float distance,
                     std::vector<RaycastHit2D>& hits, const ContactFilter2D& filter = {})
    {
        return Physics2DQueries::Raycast(origin, direction, distance, filter, nullptr, false, hits);
    }
};
} // namespace

// The nearest box first, each once, with the face normal, fraction and distance.
TEST_F(Physics2DQueryTest, RaycastHitsTheExpectedCollidersInOrder)
{
    m_Settings->SetQueriesStartInColliders(false);
    GameObject& near = Box("Near", Vector3f(3, 0, 0));
    GameObject& far = Box("Far", Vector3f(6, 0, 0));
    std::vector<RaycastHit2D> hits;
    ASSERT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), 10, hits), 2u);
    EXPECT_EQ(hits[0].m_Collider, &Get<BoxCollider2D>(near));
    EXPECT_EQ(hits[1].m_Collider, &Get<BoxCollider2D>(far));
    // Rays meet the bare polygon, not its contact skin.
    EXPECT_NEAR(hits[0].hitPoint.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hits[0].hitNormal.x, -1, 1e-5f);
    EXPECT_NEAR(hits[0].hitFraction, 0.25f, 1e-5f);
    EXPECT_NEAR(hits[0].hitDistance, 2.5f, 1e-4f);
    // An infinite distance reports the fraction as the distance along the ray.
    ASSERT_EQ(Cast(Vector2f(0, 0), Vector2f(2, 0), std::numeric_limits<float>::infinity(), hits),
              2u);
    EXPECT_NEAR(hits[0].hitFraction, 2.5f, 1e-2f);
    // A short result array is filled as far as it goes.
    RaycastHit2D one[1];
    EXPECT_EQ(Physics2DQueries::Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, ContactFilter2D{},
                                        nullptr, false, one, 1),
              1u);
    EXPECT_EQ(one[0].m_Collider, &Get<BoxCollider2D>(near));
}

TEST_F(Physics2DQueryTest, DegenerateRaysAnswerNoHit)
{
    Box("Box", Vector3f(3, 0, 0));
    std::vector<RaycastHit2D> hits;
    EXPECT_EQ(Cast(Vector2f(0, 0), Vector2f(0, 0), 10, hits), 0u) << "zero direction";
    EXPECT_EQ(Cast(Vector2f(0, 0), Vector2f(kNaN, 1), 10, hits), 0u) << "NaN direction";
    EXPECT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), -1, hits), 0u) << "negative distance";
    EXPECT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), kNaN, hits), 0u) << "NaN distance";
    EXPECT_EQ(Cast(Vector2f(kNaN, 0), Vector2f(1, 0), 10, hits), 0u) << "NaN origin";
    EXPECT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), 10, hits,
                   Physics2DQueries::LayerFilter(0, false)),
              0u)
        << "empty layer mask";
    EXPECT_EQ(Physics2DQueries::OverlapPoint(Vector2f(kNaN, 0), ContactFilter2D{}, nullptr),
              nullptr);
    std::vector<RaycastHit2D> intersections;
    EXPECT_EQ(Physics2DQueries::GetRayIntersection(Ray(Vector3f(3, 0, -5), Vector3f(1, 0, 0)),
                                                   ~0u, intersections, 10),
              0u)
        << "parallel to the plane";
}

// A ray starting inside a box reports it first at distance 0 with the normal pointing back.
TEST_F(Physics2DQueryTest, RaysStartingInsideReportTheColliderFirstWhenAsked)
{
    GameObject& inside = Box("Inside", Vector3f(0, 0, 0), 2);
    GameObject& beyond = Box("Beyond", Vector3f(5, 0, 0));
    std::vector<RaycastHit2D> hits;
    ASSERT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), 10, hits), 2u);
    EXPECT_EQ(hits[0].m_Collider, &Get<BoxCollider2D>(inside));
    EXPECT_EQ(hits[0].hitFraction, 0);
    EXPECT_NEAR(hits[0].hitNormal.x, -1, 1e-6f);
    m_Settings->SetQueriesStartInColliders(false);
    ASSERT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), 10, hits), 1u);
    EXPECT_EQ(hits[0].m_Collider, &Get<BoxCollider2D>(beyond));
}

TEST_F(Physics2DQueryTest, TriggersAreReportedOnlyWhenBothSwitchesAllowThem)
{
    GameObject& trigger = Box("Trigger", Vector3f(3, 0, 0));
    Get<BoxCollider2D>(trigger).SetIsTrigger(true);
    std::vector<RaycastHit2D> hits;
    ContactFilter2D filter;
    EXPECT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), 10, hits, filter), 0u);
    filter.includeTriggers = 1;
    EXPECT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), 10, hits, filter), 1u);
    m_Settings->SetQueriesHitTriggers(false);
    EXPECT_EQ(Cast(Vector2f(0, 0), Vector2f(1, 0), 10, hits, filter), 0u);
}

// Overlapping colliders come back by depth, smallest z first; the 3D ray meets them in the
// order it travels.
TEST_F(Physics2DQueryTest, OverlapsAndRayIntersectionsFollowDepth)
{
    GameObject& back = Box("Back", Vector3f(0, 0, 5), 2);
    GameObject& front = Box("Front", Vector3f(0, 0, -1), 2);
    EXPECT_EQ(Physics2DQueries::OverlapPoint(Vector2f(0.2f, 0.2f), ContactFilter2D{}, nullptr),
              &Get<BoxCollider2D>(front));
    std::vector<Collider2D*> all;
    EXPECT_EQ(Physics2DQueries::OverlapPointAll(Vector2f(0.2f, 0.2f), ContactFilter2D{}, nullptr,
                                                all),
              2u);
    EXPECT_EQ(Physics2DQueries::OverlapPoint(Vector2f(3, 3), ContactFilter2D{}, nullptr), nullptr);

    std::vector<RaycastHit2D> hits;
    ASSERT_EQ(Physics2DQueries::GetRayIntersection(Ray(Vector3f(0, 0, 10), Vector3f(0, 0, -1)),
                                                   ~0u, hits, 100),
              2u);
    EXPECT_EQ(hits[0].m_Collider, &Get<BoxCollider2D>(back));
    EXPECT_NEAR(hits[0].hitDistance, 0.05f, 1e-5f);
    RaycastHit2D closest;
    ASSERT_TRUE(GetPhysics2DManager()->RaycastClosest(Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)),
                                                      ~0u, closest, 100));
    EXPECT_EQ(closest.m_Collider, &Get<BoxCollider2D>(front));
    EXPECT_EQ(GetPhysics2DManager()->GetHitGameObject(closest), &front);
}

// Asked for one hit, the cast answers the first of the full list's hits: the nearest crossing
// that passes the filter, also when a nearer collider is filtered out.
TEST_F(Physics2DQueryTest, TheNearestHitAloneIsTheFirstOfAllHits)
{
    m_Settings->SetQueriesStartInColliders(false);
    for (int i = 0; i < 40; ++i)
    {
        GameObject& box = Box("Box", Vector3f(static_cast<float>(i % 8) * 2.5f - 10,
                                              static_cast<float>(i / 8) * 2.5f - 5, 0),
                              0.5f + static_cast<float>(i % 3) * 0.4f);
        box.SetLayer(i % 2);
    }
    ContactFilter2D everything;
    ContactFilter2D layerOne = Physics2DQueries::LayerFilter(1u << 1, false);
    for (int ray = 0; ray < 64; ++ray)
    {
        const float angle = static_cast<float>(ray) * 0.37f;
        const Vector2f origin(-14 + static_cast<float>(ray % 5), -9 + static_cast<float>(ray % 7));
        const Vector2f direction(std::cos(angle), std::sin(angle));
        for (const ContactFilter2D* filter : {&everything, &layerOne})
        {
            std::vector<RaycastHit2D> all;
            const std::size_t count = Cast(origin, direction, 40, all, *filter);
            RaycastHit2D nearest[1];
            ASSERT_EQ(Physics2DQueries::Raycast(origin, direction, 40, *filter, nullptr, false,
                                                nearest, 1),
                      count > 0 ? 1u : 0u);
            if (count > 0)
            {
                EXPECT_EQ(nearest[0].m_Collider, all[0].m_Collider) << "ray " << ray;
                EXPECT_FLOAT_EQ(nearest[0].hitFraction, all[0].hitFraction);
            }
        }
    }
}
