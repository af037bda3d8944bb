#include "Runtime/Physics3D/RaycastCallback.h"

#include "Platform/PhysicsKit/KitShape.h"
#include "Runtime/Core/Containers/DynamicArray.h"

RaycastHit MakeRaycastHit(const Velta::Kit::KitRaycastHit& hit)
{
    RaycastHit record;
    record.point = Vector3f(hit.position.x, hit.position.y, hit.position.z);
    record.normal = Vector3f(hit.normal.x, hit.normal.y, hit.normal.z);
    record.faceIndex = hit.faceIndex;
    record.distance = hit.distance;
    record.collider = hit.shape ? static_cast<Collider*>(hit.shape->userData) : nullptr;
    record.barycentricU = hit.u;
    record.barycentricV = hit.v;
    return record;
}

bool RaycastCallback::processTouches(const Velta::Kit::KitRaycastHit* hits, unsigned count)
{
    m_Output.Reserve(m_Output.size() + count);
    for (unsigned i = 0; i < count; ++i)
        m_Output.PushBack(MakeRaycastHit(hits[i]));
    return true;
}
