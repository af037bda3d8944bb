#pragma once

#include <cstdint>

class Collider2D;

// The particle formats that cross between particle systems and the 2D world. Particles travel
// in groups of four, one value of each particle per 32-bit lane.

// One group for world collision: indices (lanes past the last particle hold an index of at
// least the particle count), positions at the start and end of the step, radii.
struct ParticleGroup2D
{
    std::int32_t index[4];
    float startX[4];
    float startY[4];
    float startZ[4];
    float endX[4];
    float endY[4];
    float endZ[4];
    float radius[4];
};
static_assert(sizeof(ParticleGroup2D) == 128);

// One group for the trigger test: the particles, then a flag per lane set to 1 when the
// particle touches a collider (the caller clears them).
struct ParticleTriggerGroup2D
{
    ParticleGroup2D particles;
    std::int32_t inside[4];
};
static_assert(sizeof(ParticleTriggerGroup2D) == 144);

template <class Group>
struct ParticleBatch2D
{
    Group* groups = nullptr;
    int groupCount = 0;
};

// What world collision reports for one particle: its index and start, its unit direction of
// travel ((0, 0, 0) when it barely moved), the contact normal from the collider towards the
// particle, the position at the time of impact (pushed out of the collider), and the collider
// and its rigidbody (the collider again without one) by instance id.
struct ParticleCollision2D
{
    std::int32_t particleIndex;
    float start[3];
    float direction[3];
    float normal[3];
    float position[3];
    std::int32_t colliderId;
    std::int32_t bodyId;
};
static_assert(sizeof(ParticleCollision2D) == 60);
