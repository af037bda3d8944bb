// Inputs the library would assert on never reach it: degenerate shapes give no shape, and
// non-finite values are refused with the body keeping its last valid state.

#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/PolygonShapeValidity.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>

#include <cmath>
#include <limits>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kWeld = 0.0025f * 0.0025f;

void SetPolygonPath(GameObject& object, std::vector<Vector2f> points)
{
    Polygon2D paths(kMemDefault);
    Polygon2D::Path path(kMemDefault);
    for (const Vector2f& point : points)
        path.PushBack(point);
    paths.SetPath(0, path);
    object.QueryComponent<PolygonCollider2D>()->SetPaths(paths);
}
} // namespace

TEST(IsValidPolygonShape, RefusesWhatTheLibraryWouldAssertOn)
{
    struct Case
    {
        const char* what;
        std::vector<Vector2f> points;
        bool valid;
    };
    const Case cases[] = {
        {"unit square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, true},
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, true},
        {"two points", {{0, 0}, {1, 0}}, false},
        {"nine points", std::vector<Vector2f>(9, Vector2f(0, 0)), false},
        {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, false},
        {"collapses when welded", {{0, 0}, {0.001f, 0}, {0, 0.001f}, {0.001f, 0.001f}}, false},
        {"repeated point", {{0, 0}, {0, 0}, {0, 0}, {1, 1}}, false},
        {"tiny area", {{0, 0}, {1, 0}, {0.5f, 1e-7f}}, false},
        {"not finite", {{0, 0}, {kNaN, 0}, {0, 1}}, false},
        {"infinite", {{0, 0}, {kInf, 0}, {0, 1}}, false},
        {"self-intersecting bow tie (hull is a square)", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidPolygonShape(c.points.data(), static_cast<int>(c.points.size()), kWeld),
                  c.valid)
            << c.what;
}

class DegenerateColliders : public Physics2DSceneFixture
{
};

// Each degenerate collider ends with no fixture (or the repaired shape) and the world steps.
TEST_F(DegenerateColliders, MakeNoShapeOrARepairedOne)
{
    ScopedLogCapture quiet;
    struct Case
    {
        const char* what;
        const char* type;
        void (*configure)(GameObject&, Transform&);
        std::size_t fixtures;
    };
    const Case cases[] = {
        {"box squeezed to nothing by its scale", "BoxCollider2D",
         [](GameObject&, Transform& t) { t.SetLocalScale(Vector3f(0, 1, 1)); }, 0},
        {"box of size (0, -2) keeps 0.0001", "BoxCollider2D",
         [](GameObject& g, Transform&) {
             g.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(0, -2));
         },
         0},
        {"box of NaN size is ignored", "BoxCollider2D",
         [](GameObject& g, Transform&) {
             g.QueryComponent<BoxCollider2D>()->SetSize(Vector2f(kNaN, 1));
         },
         1},
        {"circle of NaN radius keeps its radius", "CircleCollider2D",
         [](GameObject& g, Transform&) { g.QueryComponent<CircleCollider2D>()->SetRadius(kNaN); },
         1},
        {"circle scaled to zero keeps the smallest radius", "CircleCollider2D",
         [](GameObject&, Transform& t) { t.SetLocalScale(Vector3f(0, 0, 1)); }, 1},
        {"capsule thinner than the weld distance", "CapsuleCollider2D",
         [](GameObject& g, Transform&) {
             g.QueryComponent<CapsuleCollider2D>()->SetSize(Vector2f(0.001f, 2));
         },
         0},
        {"edge of repeated points", "EdgeCollider2D",
         [](GameObject& g, Transform&) {
             const Vector2f points[] = {{1, 1}, {1, 1}, {1, 1.001f}};
             g.QueryComponent<EdgeCollider2D>()->SetPoints(points, 3);
         },
         0},
        {"edge with one point is refused", "EdgeCollider2D",
         [](GameObject& g, Transform&) {
             const Vector2f point(3, 3);
             EXPECT_FALSE(g.QueryComponent<EdgeCollider2D>()->SetPoints(&point, 1));
         },
         1},
        {"edge with a NaN point takes (0, 0) for it", "EdgeCollider2D",
         [](GameObject& g, Transform&) {
             const Vector2f points[] = {{kNaN, 1}, {2, 2}};
             g.QueryComponent<EdgeCollider2D>()->SetPoints(points, 2);
         },
         1},
        {"edge with repeats between segments welds them", "EdgeCollider2D",
         [](GameObject& g, Transform&) {
             const Vector2f points[] = {{0, 0}, {1, 0}, {1, 0.001f}, {2, 0}};
             g.QueryComponent<EdgeCollider2D>()->SetPoints(points, 4);
         },
         2},
        {"edge squeezed to a point", "EdgeCollider2D",
         [](GameObject&, Transform& t) { t.SetLocalScale(Vector3f(0, 0, 1)); }, 0},
        {"polygon without paths", "PolygonCollider2D",
         [](GameObject& g, Transform&) {
             g.QueryComponent<PolygonCollider2D>()->SetPaths(Polygon2D(kMemDefault));
         },
         0},
        {"polygon of collinear points", "PolygonCollider2D",
         [](GameObject& g, Transform&) { SetPolygonPath(g, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}); },
         0},
        {"polygon of one repeated point", "PolygonCollider2D",
         [](GameObject& g, Transform&) { SetPolygonPath(g, {{1, 1}, {1, 1}, {1, 1}, {1, 1}}); },
         0},
        {"polygon collapsing when welded", "PolygonCollider2D",
         [](GameObject& g, Transform&) {
             SetPolygonPath(g, {{0, 0}, {0.001f, 0}, {0.001f, 0.001f}, {0, 0.001f}});
         },
         0},
        {"self-intersecting bow tie gives its two triangles", "PolygonCollider2D",
         [](GameObject& g, Transform&) { SetPolygonPath(g, {{0, 0}, {2, 2}, {2, 0}, {0, 2}}); },
         2},
        {"polygon with a NaN point takes (0, 0) for it", "PolygonCollider2D",
         [](GameObject& g, Transform&) { SetPolygonPath(g, {{kNaN, 0}, {1, 0}, {1, 1}}); }, 1},
        {"polygon squeezed flat by its scale", "PolygonCollider2D",
         [](GameObject& g, Transform& t) {
             SetPolygonPath(g, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
             t.SetLocalScale(Vector3f(1, 0, 1));
         },
         0},
    };
    for (const Case& c : cases)
    {
        GameObject& object = Make(c.what, Vector3f(0, 2, 0), c.type, "Rigidbody2D");
        object.Activate();
        c.configure(object, TransformOf(object));
        const auto* collider = object.QueryComponent<Collider2D>();
        EXPECT_EQ(collider->GetFixtures().size(), c.fixtures) << c.what;
    }
    Steps(5);
}

TEST_F(DegenerateColliders, ASizeFromScriptIsKeptAtTheSmallestSize)
{
    GameObject& object = Make("Box", Vector3f(0, 0, 0), "BoxCollider2D");
    object.Activate();
    Get<BoxCollider2D>(object).SetSize(Vector2f(0, -2));
    EXPECT_EQ(Get<BoxCollider2D>(object).GetSize().x, 0.0001f);
    EXPECT_EQ(Get<BoxCollider2D>(object).GetSize().y, 0.0001f);
}

// Non-finite positions, rotations, velocities, forces and gravity are refused with a warning
// and the body keeps its state.
TEST_F(DegenerateColliders, NonFiniteValuesAreRefusedAndTheBodyKeepsItsState)
{
    GameObject& object = Make("Body", Vector3f(1, 2, 0), "CircleCollider2D", "Rigidbody2D");
    object.Activate();
    Rigidbody2D& body = Get<Rigidbody2D>(object);
    body.SetVelocity(Vector2f(1, 0));
    ScopedLogCapture capture;
    body.SetVelocity(Vector2f(kNaN, 0));
    body.SetPosition(Vector2f(kInf, 0));
    body.SetRotation(kNaN);
    body.AddForce(Vector2f(0, kInf), kForceMode2DForce);
    body.AddTorque(kForceMode2DImpulse, kNaN);
    body.SetAngularVelocity(kInf);
    body.MoveRotation(kNaN);
    body.SetMass(kNaN);
    body.SetGravityScale(kInf);
    m_Settings->SetGravity(Vector2f(kNaN, -1));
    EXPECT_EQ(capture.CountOfType(kLogTypeWarning), 10u);
    EXPECT_EQ(body.GetVelocity().x, 1);
    EXPECT_EQ(body.GetBody()->GetPosition().x, 1);
    EXPECT_EQ(body.GetBody()->GetAngle(), 0);
    EXPECT_EQ(body.GetMass(), 1);
    EXPECT_EQ(body.GetGravityScale(), 1);
    EXPECT_EQ(m_Settings->GetGravity().y, -9.81f);
    Steps(3);
    EXPECT_TRUE(std::isfinite(TransformOf(object).WorldPosition().x));
}

// A transform moved to a non-finite place does not reach the library; a body whose pose the
// library itself made non-finite is put back at the origin at rest.
TEST_F(DegenerateColliders, NonFinitePosesEndAtTheOriginAtRest)
{
    GameObject& object = Make("Body", Vector3f(1, 2, 0), "CircleCollider2D", "Rigidbody2D");
    object.Activate();
    Rigidbody2D& body = Get<Rigidbody2D>(object);
    TransformOf(object).SetWorldPosition(Vector3f(kNaN, 0, 0));
    EXPECT_TRUE(std::isfinite(body.GetBody()->GetPosition().x));
    body.GetBody()->SetTransform(b2Vec2(kNaN, 0), 0);
    Steps(1);
    EXPECT_EQ(TransformOf(object).WorldPosition().x, 0);
    EXPECT_EQ(body.GetVelocity().x, 0);
}
