#include "Runtime/Camera/CameraRaycast.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Geometry/Ray.h"
#include "Runtime/Core/Utilities/ModuleInterfaces.h"
#include "Runtime/Physics2D/IPhysics2D.h"
#include "Runtime/Physics2D/RaycastHit2D.h"
#include "Runtime/Physics3D/IRaycast.h"
#include "Runtime/Physics3D/RaycastHit.h"

#include <cmath>
#include <cstdint>

namespace
{
// The unit ray and the layers it may hit; false when the ray is too short to cast.
bool PreparePointerRay(const Camera& camera, const Ray& ray, float distance, Ray& unit,
                       std::uint32_t& mask)
{
    constexpr float kShortestDistance = 1.1920929e-7f;
    constexpr std::uint32_t kIgnoreRaycastLayerBit = 1u << 2;
    // Written so that a NaN distance passes, as the script side expects; the query then
    // finds nothing.
    if (distance < kShortestDistance)
        return false;
    const Vector3f& d = ray.m_Direction;
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 1e-5f))
        return false;
    unit = Ray(ray.m_Origin, d * (1.0f / length));
    mask = camera.GetCullingMask() & camera.GetEventMask() & ~kIgnoreRaycastLayerBit;
    return true;
}
} // namespace

GameObject* CameraRaycastTry(const Camera& camera, const Ray& ray, float distance)
{
    IRaycast* raycast = GetIRaycastInterface();
    Ray unit;
    std::uint32_t mask = 0;
    if (raycast == nullptr || !PreparePointerRay(camera, ray, distance, unit, mask))
        return nullptr;
    RaycastHit hit;
    if (!raycast->RaycastClosest(unit.m_Origin, unit.m_Direction, distance, mask,
                                 kQueryTriggerUseGlobal, hit))
        return nullptr;
    return raycast->GetColliderBody(hit);
}

GameObject* CameraRaycastTry2D(const Camera& camera, const Ray& ray, float distance)
{
    IPhysics2D* physics = GetIPhysics2DInterface();
    Ray unit;
    std::uint32_t mask = 0;
    if (physics == nullptr || !PreparePointerRay(camera, ray, distance, unit, mask))
        return nullptr;
    RaycastHit2D hit;
    if (!physics->RaycastClosest(unit, mask, hit, distance))
        return nullptr;
    return physics->GetHitGameObject(hit);
}
