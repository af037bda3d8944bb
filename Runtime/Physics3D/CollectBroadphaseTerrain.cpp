#include "Runtime/Physics3D/CollectBroadphaseTerrain.h"

using namespace Velta::Kit;

CollectBroadphaseTerrain::CollectBroadphaseTerrain(std::uint32_t layerMask,
                                                   QueryTriggerInteraction triggers,
                                                   Entry* buffer, std::size_t capacity)
    : CastFilter(kKitQueryTouch, layerMask, triggers), m_Buffer(buffer), m_Capacity(capacity)
{
}

KitQueryHitType CollectBroadphaseTerrain::preFilter(const KitFilterData& queryData,
                                                    const KitShape& shape,
                                                    const KitRigidActor& actor)
{
    if (CastFilter::preFilter(queryData, shape, actor) != kKitQueryNone && m_Count < m_Capacity)
        m_Buffer[m_Count++] = {const_cast<KitRigidActor*>(&actor), const_cast<KitShape*>(&shape),
                               0xFFFFFFFFu};
    return kKitQueryNone;
}
