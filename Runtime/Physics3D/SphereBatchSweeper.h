#pragma once

#include "Platform/PhysicsKit/KitGeometryQuery.h"
#include "Runtime/Physics3D/RaycastHit.h"

#include <cstddef>
#include <vector>

struct BatchRayHit;
struct QueryBatchPacket;
struct RayBatchPacket;
template <class T>
class dynamic_array;

// The batch queries' work: one broad-phase gathering of candidate shapes for the union bounds
// of all packets, then per lane narrow-phase sphere sweeps against only the candidates whose
// bounds meet the lane's segment box.
class SphereBatchSweeper
{
public:
    // False when no shape meets the packets' bounds.
    bool GatherSceneCandidates(Velta::Kit::KitScene& scene, const RayBatchPacket* packets,
                               std::size_t packetCount, std::uint32_t layerMask,
                               QueryTriggerInteraction triggers, std::size_t maximumCandidates,
                               bool includeDynamic);
    bool GatherGivenCandidates(const QueryBatchPacket* packets, std::size_t packetCount,
                               Collider* const* colliders, std::size_t colliderCount);
    void SweepNearest(const RayBatchPacket* packets, std::size_t packetCount,
                      std::int32_t validIdCount, bool acceptInitialOverlaps,
                      dynamic_array<BatchRayHit>& results);
    void SweepAnyTouch(QueryBatchPacket* packets, std::size_t packetCount);

    struct Candidate
    {
        Velta::Kit::KitShape* shape = nullptr;
        Velta::Kit::KitTransform pose;
        Velta::Kit::KitBounds3 bounds;
        Collider* collider = nullptr;
    };

private:
    void AddCandidate(Velta::Kit::KitShape& shape);
    // Indices of the candidates each of a packet's four lanes may meet; false when none may.
    template <class Packet>
    bool CullPacket(const Packet& packet);

    std::vector<Candidate> m_Candidates;
    std::vector<unsigned> m_LaneCandidates[4];
};
