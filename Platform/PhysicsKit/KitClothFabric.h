#pragma once

#include "Platform/PhysicsKit/KitMath.h"

#include <cstdint>
#include <vector>

namespace Velta::Kit
{
// A cloth particle: its position in the cloth's frame and its inverse weight (0 fixes it).
struct KitClothParticle
{
    KitVec3 pos;
    float invWeight = 1;
};

enum class KitClothPhaseType : int
{
    Vertical = 1,
    Horizontal = 2,
    Bending = 3,
};

// One distance constraint of a phase.
struct KitClothStretch
{
    std::uint32_t first = 0, second = 0;
    float restLength = 0;
};

// A free particle's leash to its nearest fixed particle.
struct KitClothTether
{
    std::uint32_t particle = 0, anchor = 0;
    float length = 0;
};

// The constraint layout of a cloth mesh, cooked once and shared by the cloths made from it:
// the mesh's edges split into vertical and horizontal phases by how they lie against gravity,
// a bending phase across every pair of triangles that share an edge, and tethers.
class KitClothFabric
{
public:
    // Null, with an invalid-parameter error, for an empty mesh, triangles naming particles past
    // the last, non-finite positions or weights, or a zero gravity direction.
    static KitClothFabric* create(const std::vector<KitClothParticle>& particles,
                                  const std::vector<std::uint16_t>& triangles,
                                  const KitVec3& gravity, bool geodesicTethers);
    KitClothFabric(const KitClothFabric&) = delete;
    KitClothFabric& operator=(const KitClothFabric&) = delete;
    void acquireReference() { ++m_References; }
    void release();

    std::uint32_t getNbParticles() const { return m_ParticleCount; }
    const std::vector<KitClothStretch>& getPhase(KitClothPhaseType type) const;
    const std::vector<KitClothTether>& getTethers() const { return m_Tethers; }
    const std::vector<std::uint16_t>& getTriangles() const { return m_Triangles; }

private:
    KitClothFabric() = default;
    ~KitClothFabric() = default;
    void buildPhases(const std::vector<KitClothParticle>& particles, const KitVec3& gravity);
    void buildTethers(const std::vector<KitClothParticle>& particles, bool geodesic);

    int m_References = 1;
    std::uint32_t m_ParticleCount = 0;
    std::vector<std::uint16_t> m_Triangles;
    std::vector<KitClothStretch> m_Phases[3];
    std::vector<KitClothTether> m_Tethers;
};
} // namespace Velta::Kit
