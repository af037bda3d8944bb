#include "Platform/PhysicsKit/KitClothFabric.h"

#include "Platform/PhysicsKit/KitClothMath.h"
#include "Platform/PhysicsKit/KitErrors.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <queue>
#include <utility>

namespace Velta::Kit
{
using namespace ClothMath;

namespace
{
// Edges nearer than this to gravity's direction (cosine) hold the cloth up: the vertical phase.
constexpr float kVerticalCosine = 0.70710678f;

std::pair<std::uint32_t, std::uint32_t> EdgeKey(std::uint32_t a, std::uint32_t b)
{
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}

float Distance(const std::vector<KitClothParticle>& particles, std::uint32_t a, std::uint32_t b)
{
    return Length(Sub(particles[a].pos, particles[b].pos));
}
} // namespace

KitClothFabric* KitClothFabric::create(const std::vector<KitClothParticle>& particles,
                                       const std::vector<std::uint16_t>& triangles,
                                       const KitVec3& gravity, bool geodesicTethers)
{
    if (particles.empty() || triangles.size() < 3 || triangles.size() % 3 != 0)
    {
        VELTA_KIT_INVALID_PARAMETER("PxClothFabricCreate: the mesh has no triangles");
        return nullptr;
    }
    for (const KitClothParticle& particle : particles)
        if (!KitIsFinite(particle.pos) || !KitIsFinite(particle.invWeight) ||
            particle.invWeight < 0)
        {
            VELTA_KIT_INVALID_PARAMETER("PxClothFabricCreate: a particle is not valid");
            return nullptr;
        }
    for (std::uint16_t index : triangles)
        if (index >= particles.size())
        {
            VELTA_KIT_INVALID_PARAMETER("PxClothFabricCreate: triangle index %u out of range",
                                        unsigned(index));
            return nullptr;
        }
    if (!KitIsFinite(gravity) || Length(gravity) == 0)
    {
        VELTA_KIT_INVALID_PARAMETER("PxClothFabricCreate: gravity has no direction");
        return nullptr;
    }
    auto* fabric = new KitClothFabric;
    fabric->m_ParticleCount = static_cast<std::uint32_t>(particles.size());
    fabric->m_Triangles = triangles;
    fabric->buildPhases(particles, gravity);
    fabric->buildTethers(particles, geodesicTethers);
    return fabric;
}

void KitClothFabric::release()
{
    if (--m_References == 0)
        delete this;
}

const std::vector<KitClothStretch>& KitClothFabric::getPhase(KitClothPhaseType type) const
{
    const int index = std::clamp(static_cast<int>(type) - 1, 0, 2);
    return m_Phases[index];
}

void KitClothFabric::buildPhases(const std::vector<KitClothParticle>& particles,
                                 const KitVec3& gravity)
{
    const KitVec3 down = Mul(gravity, 1.0f / Length(gravity));
    // Each edge with the corners opposite it in the triangles that share it.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::uint32_t>> edges;
    for (std::size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
        for (int corner = 0; corner < 3; ++corner)
        {
            const std::uint32_t a = m_Triangles[t + corner];
            const std::uint32_t b = m_Triangles[t + (corner + 1) % 3];
            const std::uint32_t opposite = m_Triangles[t + (corner + 2) % 3];
            if (a != b)
                edges[EdgeKey(a, b)].push_back(opposite);
        }
    for (const auto& [edge, opposites] : edges)
    {
        const float length = Distance(particles, edge.first, edge.second);
        const KitVec3 along = Sub(particles[edge.second].pos, particles[edge.first].pos);
        const bool vertical = length > 0 && std::fabs(Dot(along, down)) / length >= kVerticalCosine;
        m_Phases[vertical ? 0 : 1].push_back({edge.first, edge.second, length});
        for (std::size_t i = 0; i + 1 < opposites.size(); ++i)
            for (std::size_t j = i + 1; j < opposites.size(); ++j)
                if (opposites[i] != opposites[j])
                    m_Phases[2].push_back({opposites[i], opposites[j],
                                           Distance(particles, opposites[i], opposites[j])});
    }
}

void KitClothFabric::buildTethers(const std::vector<KitClothParticle>& particles, bool geodesic)
{
    const std::size_t n = particles.size();
    std::vector<std::uint32_t> anchors;
    for (std::uint32_t i = 0; i < n; ++i)
        if (particles[i].invWeight == 0)
            anchors.push_back(i);
    if (anchors.empty())
        return;
    std::vector<float> distance(n, INFINITY);
    std::vector<std::uint32_t> nearest(n, 0);
    if (!geodesic)
    {
        for (std::uint32_t i = 0; i < n; ++i)
            for (std::uint32_t anchor : anchors)
                if (const float d = Distance(particles, i, anchor); d < distance[i])
                {
                    distance[i] = d;
                    nearest[i] = anchor;
                }
    }
    else
    {
        // Shortest paths along the mesh's edges from every fixed particle at once.
        std::vector<std::vector<std::uint32_t>> neighbours(n);
        for (std::size_t t = 0; t + 2 < m_Triangles.size(); t += 3)
            for (int corner = 0; corner < 3; ++corner)
            {
                const std::uint32_t a = m_Triangles[t + corner];
                const std::uint32_t b = m_Triangles[t + (corner + 1) % 3];
                neighbours[a].push_back(b);
                neighbours[b].push_back(a);
            }
        using Entry = std::pair<float, std::uint32_t>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        for (std::uint32_t anchor : anchors)
        {
            distance[anchor] = 0;
            nearest[anchor] = anchor;
            open.push({0.0f, anchor});
        }
        while (!open.empty())
        {
            const auto [d, i] = open.top();
            open.pop();
            if (d > distance[i])
                continue;
            for (std::uint32_t j : neighbours[i])
                if (const float through = d + Distance(particles, i, j); through < distance[j])
                {
                    distance[j] = through;
                    nearest[j] = nearest[i];
                    open.push({through, j});
                }
        }
    }
    for (std::uint32_t i = 0; i < n; ++i)
        if (particles[i].invWeight > 0 && std::isfinite(distance[i]))
            m_Tethers.push_back({i, nearest[i], distance[i]});
}
} // namespace Velta::Kit
