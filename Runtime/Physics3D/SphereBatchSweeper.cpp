#include "Runtime/Physics3D/SphereBatchSweeper.h"

#include "Platform/PhysicsKit/KitGeometry.h"
#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Physics3D/BatchQueryPackets.h"
#include "Runtime/Physics3D/CollectBroadphaseTerrain.h"
#include "Runtime/Physics3D/Collider.h"
#include "Runtime/Physics3D/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace Velta::Kit;

namespace
{
constexpr float kBoundsMargin = 1e-5f;
// The kit's spheres need a radius; rays of radius 0 sweep one this small.
constexpr float kSmallestLaneRadius = 1e-4f;

bool Overlaps(const KitBounds3& a, const KitBounds3& b)
{
    return a.minimum.x <= b.maximum.x && a.maximum.x >= b.minimum.x &&
           a.minimum.y <= b.maximum.y && a.maximum.y >= b.minimum.y &&
           a.minimum.z <= b.maximum.z && a.maximum.z >= b.minimum.z;
}

template <class Packet>
Vector3f LaneStart(const Packet& p, int lane)
{
    return Vector3f(p.startX[lane], p.startY[lane], p.startZ[lane]);
}
template <class Packet>
Vector3f LaneEnd(const Packet& p, int lane)
{
    return Vector3f(p.endX[lane], p.endY[lane], p.endZ[lane]);
}

// The box a lane's swept sphere stays inside.
template <class Packet>
KitBounds3 LaneBox(const Packet& p, int lane)
{
    const Vector3f s = LaneStart(p, lane), e = LaneEnd(p, lane);
    const float r = std::max(p.radius[lane], 0.0f);
    return {{std::min(s.x, e.x) - r, std::min(s.y, e.y) - r, std::min(s.z, e.z) - r},
            {std::max(s.x, e.x) + r, std::max(s.y, e.y) + r, std::max(s.z, e.z) + r}};
}

template <class Packet>
KitBounds3 UnionBounds(const Packet* packets, std::size_t count)
{
    const float big = std::numeric_limits<float>::max();
    KitBounds3 bounds{{big, big, big}, {-big, -big, -big}};
    float radius = 0;
    for (std::size_t i = 0; i < count; ++i)
        for (int lane = 0; lane < 4; ++lane)
        {
            for (const Vector3f& v : {LaneStart(packets[i], lane), LaneEnd(packets[i], lane)})
            {
                bounds.minimum = {std::min(bounds.minimum.x, v.x), std::min(bounds.minimum.y, v.y),
                                  std::min(bounds.minimum.z, v.z)};
                bounds.maximum = {std::max(bounds.maximum.x, v.x), std::max(bounds.maximum.y, v.y),
                                  std::max(bounds.maximum.z, v.z)};
            }
            radius = std::max(radius, packets[i].radius[lane]);
        }
    const float widen = radius + kBoundsMargin;
    bounds.minimum = {bounds.minimum.x - widen, bounds.minimum.y - widen,
                      bounds.minimum.z - widen};
    bounds.maximum = {bounds.maximum.x + widen, bounds.maximum.y + widen,
                      bounds.maximum.z + widen};
    return bounds;
}

bool FiniteBounds(const KitBounds3& b)
{
    return KitIsFinite(b.minimum) && KitIsFinite(b.maximum);
}

struct LaneSegment
{
    Vector3f start;
    Vector3f direction;
    float length = 0;
    float radius = 0;
};

template <class Packet>
LaneSegment Segment(const Packet& p, int lane)
{
    LaneSegment segment;
    segment.start = LaneStart(p, lane);
    const Vector3f delta = LaneEnd(p, lane) - segment.start;
    segment.length = Magnitude(delta);
    segment.direction = segment.length > 1e-6f ? delta / segment.length : Vector3f(0, 0, 0);
    if (!(segment.length > 1e-6f))
        segment.length = 0;
    segment.radius = std::max(p.radius[lane], kSmallestLaneRadius);
    return segment;
}

bool SweepLane(const LaneSegment& lane, const SphereBatchSweeper::Candidate& candidate,
               int hitFlags, KitSweepHit& hit)
{
    return KitGeometryQuery::sweep({lane.direction.x, lane.direction.y, lane.direction.z},
                                   lane.length, KitGeometry::Sphere(lane.radius),
                                   {{}, {lane.start.x, lane.start.y, lane.start.z}},
                                   *candidate.shape, candidate.pose, hit, hitFlags);
}

std::int32_t BodyOrColliderId(const Collider& collider)
{
    if (const Rigidbody* body = collider.GetAttachedRigidbody())
        return body->GetInstanceID();
    return collider.GetInstanceID();
}
} // namespace

void SphereBatchSweeper::AddCandidate(KitShape& shape)
{
    Candidate candidate;
    candidate.shape = &shape;
    candidate.pose = KitShapeWorldPose(shape);
    candidate.bounds = KitGeometryQuery::getWorldBounds(shape, candidate.pose, 1);
    candidate.bounds.minimum = {candidate.bounds.minimum.x - kBoundsMargin,
                                candidate.bounds.minimum.y - kBoundsMargin,
                                candidate.bounds.minimum.z - kBoundsMargin};
    candidate.bounds.maximum = {candidate.bounds.maximum.x + kBoundsMargin,
                                candidate.bounds.maximum.y + kBoundsMargin,
                                candidate.bounds.maximum.z + kBoundsMargin};
    candidate.collider = static_cast<Collider*>(shape.userData);
    m_Candidates.push_back(candidate);
}

bool SphereBatchSweeper::GatherSceneCandidates(KitScene& scene, const RayBatchPacket* packets,
                                               std::size_t packetCount, std::uint32_t layerMask,
                                               QueryTriggerInteraction triggers,
                                               std::size_t maximumCandidates, bool includeDynamic)
{
    m_Candidates.clear();
    const KitBounds3 bounds = UnionBounds(packets, packetCount);
    if (!FiniteBounds(bounds) || maximumCandidates == 0)
        return false;
    std::vector<CollectBroadphaseTerrain::Entry> entries(maximumCandidates);
    CollectBroadphaseTerrain collector(layerMask, triggers, entries.data(), entries.size());
    const KitVec3 centre{(bounds.minimum.x + bounds.maximum.x) * 0.5f,
                         (bounds.minimum.y + bounds.maximum.y) * 0.5f,
                         (bounds.minimum.z + bounds.maximum.z) * 0.5f};
    const KitVec3 half{(bounds.maximum.x - bounds.minimum.x) * 0.5f,
                       (bounds.maximum.y - bounds.minimum.y) * 0.5f,
                       (bounds.maximum.z - bounds.minimum.z) * 0.5f};
    const int queryFlags = includeDynamic ? (kKitQueryStatic | kKitQueryDynamic |
                                             kKitQueryPrefilter)
                                          : (kKitQueryStatic | kKitQueryPrefilter);
    scene.overlap(KitGeometry::Box(half), {{}, centre}, nullptr, 0, {}, &collector, queryFlags);
    for (std::size_t i = 0; i < collector.Count(); ++i)
        AddCandidate(*entries[i].shape);
    return !m_Candidates.empty();
}

bool SphereBatchSweeper::GatherGivenCandidates(const QueryBatchPacket* packets,
                                               std::size_t packetCount,
                                               Collider* const* colliders,
                                               std::size_t colliderCount)
{
    m_Candidates.clear();
    const KitBounds3 bounds = UnionBounds(packets, packetCount);
    if (!FiniteBounds(bounds))
        return false;
    for (std::size_t i = 0; i < colliderCount; ++i)
    {
        Collider* collider = colliders[i];
        if (!collider || !collider->GetShape() || !collider->GetGameObject() ||
            !collider->GetGameObject()->IsActiveInHierarchy())
            continue;
        AddCandidate(*collider->GetShape());
        if (!Overlaps(m_Candidates.back().bounds, bounds))
            m_Candidates.pop_back();
    }
    return !m_Candidates.empty();
}

template <class Packet>
bool SphereBatchSweeper::CullPacket(const Packet& packet)
{
    bool any = false;
    for (int lane = 0; lane < 4; ++lane)
    {
        m_LaneCandidates[lane].clear();
        const KitBounds3 box = LaneBox(packet, lane);
        for (unsigned c = 0; c < m_Candidates.size(); ++c)
            if (Overlaps(box, m_Candidates[c].bounds))
                m_LaneCandidates[lane].push_back(c);
        any = any || !m_LaneCandidates[lane].empty();
    }
    return any;
}

void SphereBatchSweeper::SweepNearest(const RayBatchPacket* packets, std::size_t packetCount,
                                      std::int32_t validIdCount, bool acceptInitialOverlaps,
                                      dynamic_array<BatchRayHit>& results)
{
    const int hitFlags = acceptInitialOverlaps ? 0x203 : 0x207;
    const float nearest = acceptInitialOverlaps ? -1.0f : 0.0f;
    for (std::size_t p = 0; p < packetCount; ++p)
    {
        const RayBatchPacket& packet = packets[p];
        if (!CullPacket(packet))
            continue;
        for (int lane = 0; lane < 4; ++lane)
        {
            if (packet.rayIds[lane] >= validIdCount || m_LaneCandidates[lane].empty())
                continue;
            const LaneSegment segment = Segment(packet, lane);
            float bestSquared = std::numeric_limits<float>::infinity();
            KitSweepHit best;
            const Candidate* bestCandidate = nullptr;
            for (unsigned c : m_LaneCandidates[lane])
            {
                const Candidate& candidate = m_Candidates[c];
                KitSweepHit hit;
                if (!SweepLane(segment, candidate, hitFlags, hit) || !(hit.distance > nearest))
                    continue;
                const Vector3f point(hit.position.x, hit.position.y, hit.position.z);
                const float squared = SqrMagnitude(point - segment.start);
                if (squared >= bestSquared || !candidate.collider ||
                    candidate.collider->GetIsTrigger())
                    continue;
                bestSquared = squared;
                best = hit;
                bestCandidate = &candidate;
            }
            if (!bestCandidate)
                continue;
            const Vector3f point(best.position.x, best.position.y, best.position.z);
            Vector3f normal(best.normal.x, best.normal.y, best.normal.z);
            if (best.distance <= 0)
            {
                const Vector3f away = segment.start - point;
                const float length = Magnitude(away);
                normal = length < 1e-5f ? Vector3f(0, 1, 0) : away / length;
            }
            BatchRayHit result;
            result.rayId = packet.rayIds[lane];
            result.origin = segment.start;
            result.direction = segment.direction;
            result.normal = normal;
            result.resolvedPosition = point + normal * (segment.radius + 1e-6f);
            result.colliderInstanceId = bestCandidate->collider->GetInstanceID();
            result.bodyInstanceId = BodyOrColliderId(*bestCandidate->collider);
            results.PushBack(result);
        }
    }
}

void SphereBatchSweeper::SweepAnyTouch(QueryBatchPacket* packets, std::size_t packetCount)
{
    for (std::size_t p = 0; p < packetCount; ++p)
    {
        QueryBatchPacket& packet = packets[p];
        if (!CullPacket(packet))
            continue;
        for (int lane = 0; lane < 4; ++lane)
        {
            const LaneSegment segment = Segment(packet, lane);
            std::int32_t touched = 0;
            for (unsigned c : m_LaneCandidates[lane])
            {
                KitSweepHit hit;
                if (SweepLane(segment, m_Candidates[c], 0, hit))
                {
                    touched = 1;
                    break;
                }
            }
            packet.result[lane] = touched;
        }
    }
}
