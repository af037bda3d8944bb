#include "Runtime/Physics3D/CastFilter.h"

#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Physics3D/PhysicsManager.h"

using namespace Velta::Kit;

namespace
{
constexpr std::uint32_t kCollisionsDisabledBit = 0x10;
}

CastFilter::CastFilter(KitQueryHitType hitType, std::uint32_t layerMask,
                       QueryTriggerInteraction triggers, const KitRigidActor* excludedActor)
    : m_HitType(hitType), m_ExcludedActor(excludedActor), m_LayerMask(layerMask)
{
    const PhysicsManager* manager = GetPhysicsManagerInstance();
    m_HitTriggers =
        triggers == kQueryTriggerCollide ||
        (triggers == kQueryTriggerUseGlobal && (!manager || manager->GetQueriesHitTriggers()));
}

KitQueryHitType CastFilter::preFilter(const KitFilterData& queryData, const KitShape& shape,
                                      const KitRigidActor& actor)
{
    if (&actor == m_ExcludedActor)
        return kKitQueryNone;
    if (shape.isTrigger() && !m_HitTriggers)
        return kKitQueryNone;
    // Shapes of a body whose collisions are disabled.
    if (shape.getSimulationFilterData().word2 & kCollisionsDisabledBit)
        return kKitQueryNone;
    const KitFilterData& shapeData = shape.getQueryFilterData();
    if (const PhysicsManager* manager = GetPhysicsManagerInstance())
        if (manager->GetIgnoreCollision(queryData, shapeData))
            return kKitQueryNone;
    if ((m_LayerMask & (1u << (shapeData.word0 & 31))) == 0)
        return kKitQueryNone;
    return m_HitType;
}

KitQueryHitType CastFilter::postFilter(const KitFilterData&, const KitRaycastHit& hit)
{
    return hit.distance > 0 ? m_HitType : kKitQueryNone;
}
