#pragma once

#include "Runtime/Physics3D/IRaycast.h"

class PhysXRaycast final : public IRaycast
{
public:
    bool RaycastClosest(const Vector3f& origin, const Vector3f& direction, float maximumDistance,
                        std::uint32_t layerMask, QueryTriggerInteraction triggers,
                        RaycastHit& hit) override;
};
