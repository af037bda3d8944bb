#pragma once

#include "Runtime/Physics3D/CastFilter.h"

class Collider;

// Receives the colliders an overlap finds.
class OverlapColliderCallback
{
public:
    virtual ~OverlapColliderCallback() = default;
    virtual void OnCollider(Collider& collider) = 0;
};

// Hands every shape that reaches the post-filter to the caller's callback and answers no hit.
class PostFilteredUserCollector final : public CastFilter
{
public:
    PostFilteredUserCollector(std::uint32_t layerMask, QueryTriggerInteraction triggers,
                              OverlapColliderCallback& callback)
        : CastFilter(Velta::Kit::kKitQueryTouch, layerMask, triggers), m_Callback(callback)
    {
    }
    Velta::Kit::KitQueryHitType postFilter(const Velta::Kit::KitFilterData& queryData,
                                           const Velta::Kit::KitRaycastHit& hit) override;

private:
    OverlapColliderCallback& m_Callback;
};
