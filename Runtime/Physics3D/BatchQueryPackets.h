#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// Four rays at a time, each field one lane per ray, as the particle modules write them.
struct RayBatchPacket
{
    std::int32_t rayIds[4];
    float startX[4], startY[4], startZ[4];
    float endX[4], endY[4], endZ[4];
    float radius[4];
};
static_assert(sizeof(RayBatchPacket) == 128);

// Four trigger probes; QueryBatch writes whether each lane touches a collider.
struct QueryBatchPacket
{
    std::uint8_t reserved[16];
    float startX[4], startY[4], startZ[4];
    float endX[4], endY[4], endZ[4];
    float radius[4];
    std::int32_t result[4];
};
static_assert(sizeof(QueryBatchPacket) == 144);

// One lane's nearest hit of a batch raycast.
struct BatchRayHit
{
    std::int32_t rayId;
    Vector3f origin;
    Vector3f direction; // unit, or zero for a degenerate ray
    Vector3f normal;
    Vector3f resolvedPosition;
    std::int32_t colliderInstanceId;
    // The collider's attached rigid body, or the collider when it has none.
    std::int32_t bodyInstanceId;
};
static_assert(sizeof(BatchRayHit) == 60);
