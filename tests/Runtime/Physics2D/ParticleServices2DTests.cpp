// The 2D world's services for particle systems, against colliders in a real world: swept
// particles reporting the first collider they reach, the radius floor, triggers, the candidate
// cap, particles resting inside, colliders by instance id and the trigger-inside test.

#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "tests/Runtime/Physics2D/Physics2DSceneFixture.h"

#include <vector>

namespace
{
struct Lane
{
    Vector2f start;
    Vector2f end;
    float radius;
    std::int32_t index;
};

// A group of up to four lanes; the rest are padding (index 1000, no radius).
ParticleGroup2D Group(const std::vector<Lane>& lanes)
{
    ParticleGroup2D group{};
    for (int i = 0; i < 4; ++i)
    {
        const Lane lane = i < static_cast<int>(lanes.size()) ? lanes[static_cast<std::size_t>(i)]
                                                              : Lane{Vector2f(), Vector2f(), 0, 1000};
        group.index[i] = lane.index;
        group.startX[i] = lane.start.x;
        group.startY[i] = lane.start.y;
        group.startZ[i] = 7;
        group.endX[i] = lane.end.x;
        group.endY[i] = lane.end.y;
        group.endZ[i] = 7;
        group.radius[i] = lane.radius;
    }
    return group;
}

class ParticleServicesTest : public Physics2DSceneFixture
{
protected:
    BoxCollider2D& Box(const Vector3f& at, bool trigger = false)
    {
        GameObject& object = Make("Box", at, "BoxCollider2D");
        Get<BoxCollider2D>(object).SetIsTrigger(trigger);
        object.Activate();
        return Get<BoxCollider2D>(object);
    }
    std::vector<ParticleCollision2D> Collide(const std::vector<ParticleGroup2D>& groups, int particles,
                                             int maxCandidates = 16)
    {
        std::vector<ParticleCollision2D> collisions;
        Manager().CollideParticles({groups.data(), static_cast<int>(groups.size())}, particles, collisions,
                                   ~0u, maxCandidates);
        return collisions;
    }
};
} // namespace

// A particle crossing two boxes reports the first one only: normal against its travel, the
// position at the impact just outside the box, the box standing for its missing rigidbody.
TEST_F(ParticleServicesTest, SweptParticleReportsTheFirstColliderItReaches)
{
    BoxCollider2D& first = Box(Vector3f(2, 0, 0));
    Box(Vector3f(4, 0, 0));
    const std::vector<ParticleCollision2D> collisions =
        Collide({Group({{Vector2f(0, 0), Vector2f(6, 0), 0.1f, 0}})}, 1);
    ASSERT_EQ(collisions.size(), 1u);
    const ParticleCollision2D& hit = collisions[0];
    EXPECT_EQ(hit.particleIndex, 0);
    EXPECT_EQ(hit.colliderId, first.GetInstanceID());
    EXPECT_EQ(hit.bodyId, first.GetInstanceID());
    EXPECT_NEAR(hit.normal[0], -1, 1e-4f);
    EXPECT_NEAR(hit.normal[1], 0, 1e-4f);
    EXPECT_FLOAT_EQ(hit.direction[0], 1);
    EXPECT_GT(hit.position[0], 1.3f);
    EXPECT_LT(hit.position[0], 1.5f);
    EXPECT_EQ(hit.position[2], 7);
}

// Radii of 0.0001 or less never collide, and neither do padded lanes; a collider's rigidbody is
// reported when it has one.
TEST_F(ParticleServicesTest, RadiusFloorAndPaddingProduceNothing)
{
    GameObject& body = Make("Body", Vector3f(2, 0, 0), "BoxCollider2D", "Rigidbody2D");
    Get<Rigidbody2D>(body).SetBodyType(kRigidbodyStatic, false);
    body.Activate();
    const std::vector<ParticleCollision2D> collisions = Collide(
        {Group({{Vector2f(0, 0), Vector2f(4, 0), 0.0001f, 0},
                {Vector2f(0, 0.1f), Vector2f(4, 0.1f), 0.00011f, 1},
                {Vector2f(0, -0.1f), Vector2f(4, -0.1f), 0.1f, 5}})},
        2);
    ASSERT_EQ(collisions.size(), 1u);
    EXPECT_EQ(collisions[0].particleIndex, 1);
    EXPECT_EQ(collisions[0].bodyId, Get<Rigidbody2D>(body).GetInstanceID());
}

// A trigger collider is a target only while queries hit triggers.
TEST_F(ParticleServicesTest, TriggersCountOnlyWhenQueriesHitThem)
{
    Box(Vector3f(2, 0, 0), true);
    const std::vector<ParticleGroup2D> groups{Group({{Vector2f(0, 0), Vector2f(4, 0), 0.1f, 0}})};
    m_Settings->SetQueriesHitTriggers(true);
    EXPECT_EQ(Collide(groups, 1).size(), 1u);
    m_Settings->SetQueriesHitTriggers(false);
    EXPECT_TRUE(Collide(groups, 1).empty());
}

// No candidates allowed means no work; a particle at rest inside a box reports it with no
// direction.
TEST_F(ParticleServicesTest, CandidateCapAndRestingParticle)
{
    Box(Vector3f(0, 0, 0));
    const std::vector<ParticleGroup2D> resting{Group({{Vector2f(0.1f, 0), Vector2f(0.1f, 0), 0.1f, 0}})};
    EXPECT_TRUE(Collide(resting, 1, 0).empty());
    const std::vector<ParticleCollision2D> collisions = Collide(resting, 1, 1);
    ASSERT_EQ(collisions.size(), 1u);
    EXPECT_EQ(collisions[0].direction[0], 0);
    EXPECT_EQ(collisions[0].direction[1], 0);
}

// Ids resolve to the first 2D collider of their game object; ids without one are skipped.
TEST_F(ParticleServicesTest, CollidersFromInstanceIdsArePacked)
{
    BoxCollider2D& box = Box(Vector3f(0, 0, 0));
    GameObject& bare = Make("Bare", Vector3f(0, 0, 0), "Rigidbody2D");
    const std::int32_t ids[] = {bare.GetInstanceID(), 123456789, box.GetGameObject()->GetInstanceID(),
                                box.GetInstanceID()};
    Velta::Component* out[4] = {};
    EXPECT_EQ(Manager().GetCollidersFromInstanceIds(ids, out, 2), 0);
    EXPECT_EQ(out[0], nullptr);
    ASSERT_EQ(Manager().GetCollidersFromInstanceIds(ids, out, 4), 2);
    EXPECT_EQ(out[0], &box);
    EXPECT_EQ(out[1], &box);
}

// A lane starting inside, or crossing, a trigger collider is flagged; one passing by is not.
// Padding lanes are tested too (this one rests at the origin, inside the box).
TEST_F(ParticleServicesTest, ParticlesInsideOrCrossingCollidersAreFlagged)
{
    BoxCollider2D& box = Box(Vector3f(0, 0, 0), true);
    ParticleTriggerGroup2D group{Group({{Vector2f(0.2f, 0), Vector2f(0.3f, 0), 0.1f, 0},
                                        {Vector2f(-3, 0), Vector2f(3, 0), 0.1f, 1},
                                        {Vector2f(-3, 2), Vector2f(3, 2), 0.1f, 2}}),
                                  {0, 0, 0, 0}};
    Velta::Component* colliders[] = {&box};
    Manager().TestParticlesInsideColliders({&group, 1}, colliders, 1);
    EXPECT_EQ(group.inside[0], 1);
    EXPECT_EQ(group.inside[1], 1);
    EXPECT_EQ(group.inside[2], 0);
    EXPECT_EQ(group.inside[3], 1);
}
