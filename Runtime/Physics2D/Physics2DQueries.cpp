#include "Runtime/Physics2D/Physics2DQueries.h"

#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Physics2D/Box2DAdditions/CapsuleShape.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/World2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_broad_phase.h>
#include <box2d/b2_contact_manager.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kInfiniteDistance = 100000;
constexpr float kMinimumRayLengthSquared = 1.4210855e-14f;
constexpr float kMaxAngle = 359.9999f;
constexpr float kRadiansToDegrees = 57.29578f;

float DepthOf(const Collider2D& collider)
{
    const GameObject* gameObject = collider.GetGameObject();
    const Transform* transform =
        gameObject ? static_cast<const Transform*>(gameObject->QueryTransform()) : nullptr;
    return transform ? transform->WorldPosition().z : 0.0f;
}

bool TriggersAllowed(const ContactFilter2D& filter)
{
    const Physics2DSettings* settings = GetPhysics2DSettings();
    return filter.includeTriggers && (!settings || settings->GetQueriesHitTriggers());
}

bool LayerPasses(const ContactFilter2D& filter, const Collider2D& collider)
{
    if (!filter.filterLayers)
        return true;
    const GameObject* gameObject = collider.GetGameObject();
    const std::uint32_t layer = gameObject ? gameObject->GetLayer() & 31u : 0u;
    return (filter.layers & (1u << layer)) != 0;
}

bool DepthPasses(const ContactFilter2D& filter, const Collider2D& collider)
{
    if (!filter.filterDepth)
        return true;
    const float z = DepthOf(collider);
    const bool inside = filter.depthMin <= z && z <= filter.depthMax;
    return filter.depthOutside ? !inside : inside;
}

bool AnglePasses(const ContactFilter2D& filter, const b2Vec2& normal)
{
    if (!filter.filterNormalAngle)
        return true;
    float angle = std::atan2(normal.y, normal.x) * kRadiansToDegrees;
    angle -= kMaxAngle * std::floor(angle / kMaxAngle);
    const bool inside = filter.normalAngleMin <= angle && angle <= filter.normalAngleMax;
    return filter.normalAngleOutside ? !inside : inside;
}

// Collects every collider whose fixture contains the point.
class OverlapPointQuery2D
{
public:
    OverlapPointQuery2D(const ContactFilter2D& filter, const Collider2D* skip, const b2Vec2& point,
                        std::vector<Collider2D*>& out)
        : m_Filter(filter), m_Skip(skip), m_Point(point), m_Out(out)
    {
        m_Filter.Normalize();
    }

    bool QueryCallback(int32 proxyId)
    {
        const auto* proxy = static_cast<const b2FixtureProxy*>(m_BroadPhase->GetUserData(proxyId));
        const b2Fixture& fixture = *proxy->fixture;
        Collider2D* collider = ColliderOfFixture(fixture);
        if (!collider || collider == m_Skip)
            return true;
        if (fixture.IsSensor() && !TriggersAllowed(m_Filter))
            return true;
        if (!LayerPasses(m_Filter, *collider) || !DepthPasses(m_Filter, *collider))
            return true;
        if (std::find(m_Out.begin(), m_Out.end(), collider) != m_Out.end())
            return true;
        if (ShapeTestPoint(*fixture.GetShape(), fixture.GetBody()->GetTransform(), m_Point))
            m_Out.push_back(collider);
        return true;
    }

    void Run(const b2World& world)
    {
        m_BroadPhase = &world.GetContactManager().m_broadPhase;
        b2AABB bounds;
        bounds.lowerBound = m_Point;
        bounds.upperBound = m_Point;
        m_BroadPhase->Query(this, bounds);
        std::stable_sort(m_Out.begin(), m_Out.end(), [](const Collider2D* a, const Collider2D* b) {
            return DepthOf(*a) < DepthOf(*b);
        });
    }

private:
    ContactFilter2D m_Filter;
    const Collider2D* m_Skip;
    b2Vec2 m_Point;
    std::vector<Collider2D*>& m_Out;
    const b2BroadPhase* m_BroadPhase = nullptr;
};

// Visits every collider along the whole ray and keeps each one's nearest crossing; asked for
// the nearest hit alone, it shortens the ray at each accepted hit instead.
class Raycast2DQuery
{
public:
    Raycast2DQuery(const ContactFilter2D& filter, const Collider2D* skip, const b2Vec2& start,
                   const b2Vec2& end, std::vector<RaycastHit2D>& hits, bool nearestOnly)
        : m_Filter(filter), m_Skip(skip), m_Start(start), m_End(end), m_Hits(hits),
          m_NearestOnly(nearestOnly)
    {
        m_Filter.Normalize();
    }

    float RayCastCallback(const b2RayCastInput& input, int32 proxyId)
    {
        const auto* proxy = static_cast<const b2FixtureProxy*>(m_BroadPhase->GetUserData(proxyId));
        const b2Fixture& fixture = *proxy->fixture;
        b2RayCastOutput output;
        if (!ShapeRayCast(*fixture.GetShape(), &output, input, fixture.GetBody()->GetTransform(),
                          proxy->childIndex))
            return input.maxFraction;
        const b2Vec2 point = (1.0f - output.fraction) * input.p1 + output.fraction * input.p2;
        const bool accepted = ReportFixture(fixture, point, output.normal, output.fraction);
        return m_NearestOnly && accepted ? output.fraction : input.maxFraction;
    }

    void Run(const b2World& world, bool startInside)
    {
        const Physics2DSettings* settings = GetPhysics2DSettings();
        if (startInside || !settings || settings->GetQueriesStartInColliders())
            AddStartInsideHits(world);
        if (m_NearestOnly && !m_Hits.empty())
        {
            m_Hits.resize(1);
            return;
        }
        const b2Vec2 d = m_End - m_Start;
        if (b2Dot(d, d) <= kMinimumRayLengthSquared)
            return;
        m_BroadPhase = &world.GetContactManager().m_broadPhase;
        b2RayCastInput input;
        input.p1 = m_Start;
        input.p2 = m_End;
        input.maxFraction = 1;
        m_BroadPhase->RayCast(this, input);
        std::stable_sort(m_Hits.begin(), m_Hits.end(),
                         [](const RaycastHit2D& a, const RaycastHit2D& b) {
                             return a.hitFraction < b.hitFraction;
                         });
    }

private:
    void AddStartInsideHits(const b2World& world)
    {
        std::vector<Collider2D*> inside;
        OverlapPointQuery2D overlap(m_Filter, m_Skip, m_Start, inside);
        overlap.Run(world);
        b2Vec2 back = m_Start - m_End;
        if (back.Length() > 0)
            back.Normalize();
        for (Collider2D* collider : inside)
        {
            RaycastHit2D hit;
            hit.hitCentroid = hit.hitPoint = Vector2f(m_Start.x, m_Start.y);
            hit.hitNormal = Vector2f(back.x, back.y);
            hit.m_Collider = collider;
            m_Hits.push_back(hit);
        }
    }

    // Whether the hit passed the filter.
    bool ReportFixture(const b2Fixture& fixture, const b2Vec2& point, const b2Vec2& normal,
                       float fraction)
    {
        Collider2D* collider = ColliderOfFixture(fixture);
        if (!collider || collider == m_Skip)
            return false;
        if (fixture.IsSensor() && !TriggersAllowed(m_Filter))
            return false;
        if (!LayerPasses(m_Filter, *collider) || !DepthPasses(m_Filter, *collider) ||
            !AnglePasses(m_Filter, normal))
            return false;
        RaycastHit2D hit;
        hit.hitCentroid = hit.hitPoint = Vector2f(point.x, point.y);
        hit.hitNormal = Vector2f(normal.x, normal.y);
        hit.hitFraction = fraction;
        hit.hitDistance = fraction > 0 ? b2Distance(m_Start, point) : 0.0f;
        hit.m_Collider = collider;
        if (m_NearestOnly)
        {
            // The library offers only hits nearer than the last one kept.
            if (m_Hits.empty())
                m_Hits.push_back(hit);
            else if (fraction < m_Hits.front().hitFraction)
                m_Hits.front() = hit;
            return true;
        }
        for (RaycastHit2D& existing : m_Hits)
            if (existing.m_Collider == collider)
            {
                if (fraction < existing.hitFraction)
                    existing = hit;
                return true;
            }
        m_Hits.push_back(hit);
        return true;
    }

    ContactFilter2D m_Filter;
    const Collider2D* m_Skip;
    b2Vec2 m_Start;
    b2Vec2 m_End;
    std::vector<RaycastHit2D>& m_Hits;
    bool m_NearestOnly;
    const b2BroadPhase* m_BroadPhase = nullptr;
};

bool IsFiniteVector(const Vector2f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}
} // namespace

namespace Physics2DQueries
{
ContactFilter2D LayerFilter(std::uint32_t layerMask, bool includeTriggers)
{
    ContactFilter2D filter;
    filter.includeTriggers = includeTriggers;
    filter.filterLayers = 1;
    filter.layers = layerMask;
    return filter;
}

namespace
{
std::size_t RaycastHits(const Vector2f& origin, const Vector2f& direction, float distance,
                        const ContactFilter2D& filter, const Collider2D* skip, bool startInside,
                        std::vector<RaycastHit2D>& hits, bool nearestOnly)
{
    hits.clear();
    const World2D* world = GetWorld2D();
    if (!world || !IsFiniteVector(origin) || std::isnan(distance) || distance < 0)
        return 0;
    if (filter.filterLayers && filter.layers == 0)
        return 0;
    Vector2f unit;
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    if (std::isfinite(length) && length > 0)
        unit = Vector2f(direction.x / length, direction.y / length);
    const bool infinite = std::isinf(distance);
    const float cast = infinite ? kInfiniteDistance : distance;
    b2Vec2 end(origin.x + unit.x * cast, origin.y + unit.y * cast);
    if (!std::isfinite(end.x) || !std::isfinite(end.y))
        end.Set(origin.x + unit.x * kInfiniteDistance, origin.y + unit.y * kInfiniteDistance);
    Raycast2DQuery query(filter, skip, b2Vec2(origin.x, origin.y), end, hits, nearestOnly);
    query.Run(*world->GetWorld(), startInside);
    if (infinite)
        for (RaycastHit2D& hit : hits)
            hit.hitFraction *= kInfiniteDistance;
    return hits.size();
}
} // namespace

std::size_t Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                    const ContactFilter2D& filter, const Collider2D* skip, bool startInside,
                    std::vector<RaycastHit2D>& hits)
{
    return RaycastHits(origin, direction, distance, filter, skip, startInside, hits, false);
}

std::size_t Raycast(const Vector2f& origin, const Vector2f& direction, float distance,
                    const ContactFilter2D& filter, const Collider2D* skip, bool startInside,
                    RaycastHit2D* hits, std::size_t limit)
{
    if (!hits || limit == 0)
        return 0;
    // Kept between calls so that a cast allocates nothing once warm; queries never re-enter.
    static thread_local std::vector<RaycastHit2D> found;
    RaycastHits(origin, direction, distance, filter, skip, startInside, found, limit == 1);
    const std::size_t count = hits ? std::min(limit, found.size()) : 0;
    std::copy(found.begin(), found.begin() + static_cast<std::ptrdiff_t>(count), hits);
    return count;
}

std::size_t GetRayIntersection(const Ray& ray, std::uint32_t layerMask,
                               std::vector<RaycastHit2D>& hits, float distance)
{
    hits.clear();
    Vector3f d = ray.m_Direction;
    const float length = Magnitude(d);
    if (!(length > 0) || !std::isfinite(length) || std::isnan(distance) || distance < 0)
        return 0;
    d = d * (1.0f / length);
    const bool infinite = std::isinf(distance);
    const float span = infinite ? kInfiniteDistance : distance;
    const Vector3f& o = ray.m_Origin;
    const float endZ = o.z + d.z * span;
    if (std::fabs(endZ - o.z) <= 1e-6f)
        return 0;
    ContactFilter2D filter = LayerFilter(layerMask, true);
    filter.filterDepth = 1;
    filter.depthMin = std::min(o.z, endZ);
    filter.depthMax = std::max(o.z, endZ);
    std::vector<RaycastHit2D> found;
    Raycast(Vector2f(o.x, o.y), Vector2f(d.x, d.y), span, filter, nullptr, true, found);
    const bool towardsPositive = o.z < endZ;
    std::stable_sort(found.begin(), found.end(), [&](const RaycastHit2D& a, const RaycastHit2D& b) {
        const float za = DepthOf(*a.m_Collider);
        const float zb = DepthOf(*b.m_Collider);
        return towardsPositive ? za < zb : za > zb;
    });
    for (RaycastHit2D& hit : found)
    {
        const float t = (DepthOf(*hit.m_Collider) - o.z) / d.z;
        if (!(t > 0))
            continue;
        const Vector2f point(o.x + d.x * t, o.y + d.y * t);
        if (!hit.m_Collider->OverlapPoint(point))
            continue;
        hit.hitPoint = hit.hitCentroid = point;
        hit.hitDistance = hit.hitFraction = infinite ? t : t / span;
        hits.push_back(hit);
    }
    return hits.size();
}

std::size_t OverlapPointAll(const Vector2f& point, const ContactFilter2D& filter,
                            const Collider2D* skip, std::vector<Collider2D*>& out)
{
    out.clear();
    const World2D* world = GetWorld2D();
    if (!world || !IsFiniteVector(point) || (filter.filterLayers && filter.layers == 0))
        return 0;
    OverlapPointQuery2D query(filter, skip, b2Vec2(point.x, point.y), out);
    query.Run(*world->GetWorld());
    return out.size();
}

Collider2D* OverlapPoint(const Vector2f& point, const ContactFilter2D& filter,
                         const Collider2D* skip)
{
    std::vector<Collider2D*> found;
    return OverlapPointAll(point, filter, skip, found) ? found.front() : nullptr;
}
} // namespace Physics2DQueries
