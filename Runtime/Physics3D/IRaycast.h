#pragma once

#include "Runtime/Physics3D/RaycastHit.h"

struct Ray;

// The ray queries that other engine modules reach through the module interface, without
// depending on 3D physics.
class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // The closest hit within the distance; false leaves the record as it was.
    virtual bool RaycastClosest(const Vector3f& origin, const Vector3f& direction,
                                float maximumDistance, std::uint32_t layerMask,
                                QueryTriggerInteraction triggers, RaycastHit& hit) = 0;
};
