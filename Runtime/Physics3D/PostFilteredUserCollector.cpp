#include "Runtime/Physics3D/PostFilteredUserCollector.h"

#include "Platform/PhysicsKit/KitShape.h"

using namespace Velta::Kit;

KitQueryHitType PostFilteredUserCollector::postFilter(const KitFilterData&,
                                                      const KitRaycastHit& hit)
{
    if (hit.shape && hit.shape->userData)
        m_Callback.OnCollider(*static_cast<Collider*>(hit.shape->userData));
    return kKitQueryNone;
}
