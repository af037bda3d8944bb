#pragma once

#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class Collider;

// One query hit, in the 48-byte layout the script value type shares.
struct RaycastHit
{
    Vector3f point;
    Vector3f normal;
    std::uint32_t faceIndex = 0xFFFFFFFFu;
    float distance = 0;
    float barycentricU = 0;
    float barycentricV = 0;
    Collider* collider = nullptr;
};
static_assert(sizeof(RaycastHit) == 48);

// Which colliders a query sees besides its layer mask.
enum QueryTriggerInteraction : std::int32_t
{
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2,
};
