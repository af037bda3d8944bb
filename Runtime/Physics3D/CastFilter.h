#pragma once

#include "Platform/PhysicsKit/KitScene.h"
#include "Runtime/Physics3D/RaycastHit.h"

#include <cstdint>

// The rules every scene query shares: an excluded actor, a layer mask over the shapes' layers
// (query word0 bits 0-7), whether triggers count, and the manager's ignore rules. Hits that
// start inside a shape are dropped.
class CastFilter : public Velta::Kit::KitQueryFilterCallback
{
public:
    CastFilter(Velta::Kit::KitQueryHitType hitType, std::uint32_t layerMask,
               QueryTriggerInteraction triggers,
               const Velta::Kit::KitRigidActor* excludedActor = nullptr);
    Velta::Kit::KitQueryHitType preFilter(const Velta::Kit::KitFilterData& queryData,
                                          const Velta::Kit::KitShape& shape,
                                          const Velta::Kit::KitRigidActor& actor) override;
    Velta::Kit::KitQueryHitType postFilter(const Velta::Kit::KitFilterData& queryData,
                                           const Velta::Kit::KitRaycastHit& hit) override;
    bool HitsTriggers() const { return m_HitTriggers; }

protected:
    Velta::Kit::KitQueryHitType HitType() const { return m_HitType; }

private:
    Velta::Kit::KitQueryHitType m_HitType;
    const Velta::Kit::KitRigidActor* m_ExcludedActor;
    std::uint32_t m_LayerMask;
    bool m_HitTriggers;
};
