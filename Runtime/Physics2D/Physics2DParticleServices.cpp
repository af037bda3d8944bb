// The 2D world's services for particle systems: swept particles against the colliders, trigger
// colliders by instance id, and particles inside trigger colliders.

#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Physics2D/Box2DAdditions/CapsuleShape.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/World2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_time_of_impact.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kLanes = 4;
constexpr float kBoundsMargin = 1e-5f;
constexpr float kSmallestRadius = 1e-4f;
constexpr float kSmallestTravel = 1e-5f;
constexpr float kPushOutSeparation = 1.1920929e-6f;

Collider2D* ColliderOf(b2Fixture& fixture)
{
    return reinterpret_cast<Collider2D*>(fixture.GetUserData().pointer);
}

// One shape child whose fat box meets the batch, with the lanes of the current group whose
// swept boxes meet it.
struct ParticleCandidate2D
{
    b2AABB fatBox;
    b2Fixture* fixture;
    int childIndex;
    bool lanes[kLanes];
};

// Gathers the candidate shapes over the batch's bounds, up to the caller's maximum.
class ParticleIntersectQuery2D
{
public:
    ParticleIntersectQuery2D(const b2BroadPhase& broadPhase, std::uint32_t layerMask, int maxCandidates,
                             bool hitTriggers)
        : m_BroadPhase(broadPhase), m_LayerMask(layerMask), m_MaxCandidates(maxCandidates),
          m_HitTriggers(hitTriggers)
    {
        m_Candidates.reserve(static_cast<std::size_t>(maxCandidates));
    }

    bool QueryCallback(int proxyId)
    {
        const auto* proxy = static_cast<const b2FixtureProxy*>(m_BroadPhase.GetUserData(proxyId));
        b2Fixture* fixture = proxy->fixture;
        const Collider2D* collider = ColliderOf(*fixture);
        const GameObject* gameObject = collider ? collider->GetGameObject() : nullptr;
        if ((fixture->IsSensor() && !m_HitTriggers) || !gameObject)
            return true;
        const std::uint32_t layer = gameObject->GetLayer();
        if (layer >= 32 || (m_LayerMask & (1u << layer)) == 0)
            return true;
        m_Candidates.push_back({m_BroadPhase.GetFatAABB(proxyId), fixture, proxy->childIndex, {}});
        return static_cast<int>(m_Candidates.size()) < m_MaxCandidates;
    }

    std::vector<ParticleCandidate2D>& Candidates() { return m_Candidates; }

private:
    const b2BroadPhase& m_BroadPhase;
    std::uint32_t m_LayerMask;
    int m_MaxCandidates;
    bool m_HitTriggers;
    std::vector<ParticleCandidate2D> m_Candidates;
};

b2AABB BatchBounds(const ParticleBatch2D<const ParticleGroup2D>& batch)
{
    b2AABB bounds;
    bounds.lowerBound.Set(b2_maxFloat, b2_maxFloat);
    bounds.upperBound.Set(-b2_maxFloat, -b2_maxFloat);
    float radius = 0;
    for (int g = 0; g < batch.groupCount; ++g)
    {
        const ParticleGroup2D& group = batch.groups[g];
        for (int lane = 0; lane < kLanes; ++lane)
        {
            bounds.lowerBound = b2Min(bounds.lowerBound, b2Vec2(std::min(group.startX[lane], group.endX[lane]),
                                                                std::min(group.startY[lane], group.endY[lane])));
            bounds.upperBound = b2Max(bounds.upperBound, b2Vec2(std::max(group.startX[lane], group.endX[lane]),
                                                                std::max(group.startY[lane], group.endY[lane])));
            radius = std::max(radius, group.radius[lane]);
        }
    }
    const b2Vec2 margin(radius + kBoundsMargin, radius + kBoundsMargin);
    bounds.lowerBound -= margin;
    bounds.upperBound += margin;
    return bounds;
}

// Marks, per candidate, the lanes whose swept boxes meet its fat box; false when none does.
bool MarkOverlappingLanes(const ParticleGroup2D& group, std::vector<ParticleCandidate2D>& candidates)
{
    const float radius = *std::max_element(group.radius, group.radius + kLanes);
    b2AABB swept[kLanes];
    for (int lane = 0; lane < kLanes; ++lane)
    {
        swept[lane].lowerBound.Set(std::min(group.startX[lane], group.endX[lane]) - radius,
                                   std::min(group.startY[lane], group.endY[lane]) - radius);
        swept[lane].upperBound.Set(std::max(group.startX[lane], group.endX[lane]) + radius,
                                   std::max(group.startY[lane], group.endY[lane]) + radius);
    }
    bool any = false;
    for (ParticleCandidate2D& candidate : candidates)
        for (int lane = 0; lane < kLanes; ++lane)
        {
            candidate.lanes[lane] = b2TestOverlap(candidate.fatBox, swept[lane]);
            any = any || candidate.lanes[lane];
        }
    return any;
}

// The library's manifold between a collider's shape child (A) and the particle circle (B).
bool ParticleManifold(const b2Fixture& fixture, int childIndex, const b2Transform& xfA,
                      const b2CircleShape& particle, const b2Transform& xfB, b2Manifold& manifold)
{
    manifold.pointCount = 0;
    const b2Shape* shape = fixture.GetShape();
    switch (shape->GetType())
    {
    case b2Shape::e_circle:
        b2CollideCircles(&manifold, static_cast<const b2CircleShape*>(shape), xfA, &particle, xfB);
        break;
    case b2Shape::e_polygon:
        b2CollidePolygonAndCircle(&manifold, static_cast<const b2PolygonShape*>(shape), xfA, &particle, xfB);
        break;
    case b2Shape::e_edge:
        b2CollideEdgeAndCircle(&manifold, static_cast<const b2EdgeShape*>(shape), xfA, &particle, xfB);
        break;
    case b2Shape::e_chain:
    {
        b2EdgeShape edge;
        static_cast<const b2ChainShape*>(shape)->GetChildEdge(&edge, childIndex);
        b2CollideEdgeAndCircle(&manifold, &edge, xfA, &particle, xfB);
        break;
    }
    default:
        break;
    }
    return manifold.pointCount > 0;
}

struct ParticleLane2D
{
    b2Vec2 start;
    b2Vec2 end;
    float startZ;
    float radius;
    std::int32_t index;
};

// The candidate the particle reaches first, and when; -1 for none.
int EarliestImpact(const ParticleLane2D& particle, const std::vector<ParticleCandidate2D>& candidates, int lane,
                   float& time)
{
    b2CircleShape circle;
    circle.m_radius = particle.radius;
    b2TOIInput input;
    input.proxyA.Set(&circle, 0);
    input.sweepA.localCenter.SetZero();
    input.sweepA.c0 = particle.start;
    input.sweepA.c = particle.end;
    input.sweepA.a0 = input.sweepA.a = 0;
    input.sweepA.alpha0 = 0;
    int best = -1;
    time = 1;
    for (std::size_t k = 0; k < candidates.size(); ++k)
    {
        const ParticleCandidate2D& candidate = candidates[k];
        if (!candidate.lanes[lane])
            continue;
        const b2Body* body = candidate.fixture->GetBody();
        input.proxyB.Set(candidate.fixture->GetShape(), candidate.childIndex);
        input.sweepB.localCenter.SetZero();
        input.sweepB.c0 = input.sweepB.c = body->GetTransform().p;
        input.sweepB.a0 = input.sweepB.a = body->GetAngle();
        input.sweepB.alpha0 = 0;
        input.tMax = time;
        b2TOIOutput output;
        b2TimeOfImpact(&output, &input);
        const bool hit = output.state == b2TOIOutput::e_overlapped || output.state == b2TOIOutput::e_touching;
        if (hit && output.t <= time)
        {
            time = output.t;
            best = static_cast<int>(k);
        }
    }
    return best;
}

bool CollisionRecord(const ParticleLane2D& particle, const ParticleCandidate2D& candidate, float time,
                     const Physics2DSettings* settings, ParticleCollision2D& record)
{
    const b2Vec2 travel = particle.end - particle.start;
    b2Vec2 position = particle.start + time * travel;
    b2CircleShape circle;
    circle.m_radius = particle.radius;
    const b2Transform xfParticle(position, b2Rot(0));
    const b2Transform& xfCollider = candidate.fixture->GetBody()->GetTransform();
    b2Manifold manifold;
    if (!ParticleManifold(*candidate.fixture, candidate.childIndex, xfCollider, circle, xfParticle, manifold))
        return false;
    b2WorldManifold world;
    world.Initialize(&manifold, xfCollider, candidate.fixture->GetShape()->m_radius, xfParticle, circle.m_radius);
    const b2Vec2 normal = world.normal;
    const float separation = world.separations[0];
    if (separation < kPushOutSeparation)
    {
        const float baumgarte = settings ? settings->GetBaumgarteScale() : 0.2f;
        const float maxCorrection = settings ? settings->GetMaxLinearCorrection() : 0.2f;
        const float correction =
            std::max(std::min(baumgarte * (separation + b2_linearSlop), 0.0f), -maxCorrection);
        position -= correction * normal;
    }
    const float length = travel.Length();
    const b2Vec2 direction = length > kSmallestTravel ? (1.0f / length) * travel : b2Vec2(0, 0);
    const Collider2D* collider = ColliderOf(*candidate.fixture);
    const Rigidbody2D* body = collider->GetAttachedRigidbody(false);
    record = {particle.index,
              {particle.start.x, particle.start.y, particle.startZ},
              {direction.x, direction.y, 0},
              {normal.x, normal.y, 0},
              {position.x, position.y, particle.startZ},
              collider->GetInstanceID(),
              body ? body->GetInstanceID() : collider->GetInstanceID()};
    return true;
}
} // namespace

void Physics2DManager::CollideParticles(const ParticleBatch2D<const ParticleGroup2D>& batch, int particleCount,
                                        std::vector<ParticleCollision2D>& collisions, std::uint32_t layerMask,
                                        int maxCandidates)
{
    World2D* world = GetWorld2D();
    if (maxCandidates <= 0 || !world || !world->GetWorld() || batch.groupCount <= 0)
        return;
    const Physics2DSettings* settings = GetPhysics2DSettings();
    const b2BroadPhase& broadPhase = world->GetWorld()->GetContactManager().m_broadPhase;
    ParticleIntersectQuery2D query(broadPhase, layerMask, maxCandidates,
                                   !settings || settings->GetQueriesHitTriggers());
    broadPhase.Query(&query, BatchBounds(batch));
    std::vector<ParticleCandidate2D>& candidates = query.Candidates();
    if (candidates.empty())
        return;
    for (int g = 0; g < batch.groupCount; ++g)
    {
        const ParticleGroup2D& group = batch.groups[g];
        if (!MarkOverlappingLanes(group, candidates))
            continue;
        for (int lane = 0; lane < kLanes; ++lane)
        {
            const ParticleLane2D particle{b2Vec2(group.startX[lane], group.startY[lane]),
                                          b2Vec2(group.endX[lane], group.endY[lane]), group.startZ[lane],
                                          group.radius[lane], group.index[lane]};
            if (particle.index >= particleCount || !(particle.radius > kSmallestRadius))
                continue;
            float time = 1;
            const int best = EarliestImpact(particle, candidates, lane, time);
            ParticleCollision2D record;
            if (best >= 0 && CollisionRecord(particle, candidates[static_cast<std::size_t>(best)], time,
                                             settings, record))
                collisions.push_back(record);
        }
    }
}

int Physics2DManager::GetCollidersFromInstanceIds(const std::int32_t* instanceIds, Velta::Component** out,
                                                  int count)
{
    int written = 0;
    for (int i = 0; i < count; ++i)
    {
        Object* object = InstanceIdToObject(instanceIds[i]);
        const auto* component = dynamic_cast<const Velta::Component*>(object);
        GameObject* gameObject = component ? component->GetGameObject() : dynamic_cast<GameObject*>(object);
        if (!gameObject)
            continue;
        if (Collider2D* collider = gameObject->QueryComponent<Collider2D>())
            out[written++] = collider;
    }
    return written;
}

void Physics2DManager::TestParticlesInsideColliders(const ParticleBatch2D<ParticleTriggerGroup2D>& batch,
                                                    Velta::Component* const* colliders, int colliderCount)
{
    for (int g = 0; g < batch.groupCount; ++g)
    {
        ParticleTriggerGroup2D& group = batch.groups[g];
        const ParticleGroup2D& p = group.particles;
        for (int lane = 0; lane < kLanes; ++lane)
        {
            const b2Vec2 start(p.startX[lane], p.startY[lane]);
            b2RayCastInput ray;
            ray.p1 = start;
            ray.p2.Set(p.endX[lane], p.endY[lane]);
            ray.maxFraction = 1;
            for (int c = 0; c < colliderCount; ++c)
            {
                const auto* collider = dynamic_cast<const Collider2D*>(colliders[c]);
                if (!collider)
                    continue;
                bool touched = false;
                for (const b2Fixture* fixture : collider->GetFixtures())
                {
                    const b2Shape& shape = *fixture->GetShape();
                    const b2Transform& xf = fixture->GetBody()->GetTransform();
                    touched = ShapeTestPoint(shape, xf, start);
                    for (int child = 0; !touched && child < shape.GetChildCount(); ++child)
                    {
                        b2RayCastOutput output;
                        touched = ShapeRayCast(shape, &output, ray, xf, child);
                    }
                    if (touched)
                        break;
                }
                if (touched)
                    group.inside[lane] = 1;
            }
        }
    }
}
