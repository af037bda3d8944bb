#include "Runtime/Shadows/ShadowCullData.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Math/Geometry/Frustum.h"
#include "Runtime/Core/Math/Vector4.h"

#include <algorithm>

namespace
{
// A standard projection from the camera's own values, for projections that are not a plain
// frustum (oblique near planes and the like).
Matrix4x4f StandardProjection(const ShadowCameraData& camera, float nearDistance, float farDistance)
{
    Matrix4x4f projection;
    if (camera.orthographic)
    {
        const float height = camera.orthographicSize;
        const float width = height * camera.aspect;
        projection.SetOrtho(-width, width, -height, height, nearDistance, farDistance);
    }
    else
    {
        projection.SetPerspective(camera.fieldOfView, camera.aspect, nearDistance, farDistance);
    }
    return projection;
}

bool IsPlainFrustum(const Vector3f corners[8], const Vector3f& cameraPosition, float projectionNear,
                    float projectionFar, bool orthographic)
{
    if (orthographic || projectionNear <= 0.0f)
        return true;
    const float scale = projectionFar / projectionNear;
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f& nearCorner = corners[i];
        const Vector3f& farCorner = corners[i + 4];
        const Vector3f predicted = cameraPosition + (nearCorner - cameraPosition) * scale;
        if (SqrMagnitude(predicted - farCorner) > 0.01f * SqrMagnitude(farCorner - nearCorner))
            return false;
    }
    return true;
}
} // namespace

void ProjectionNearFar(const Matrix4x4f& p, bool orthographic, float& nearDistance, float& farDistance)
{
    const float m22 = p.Get(2, 2);
    const float m23 = p.Get(2, 3);
    if (orthographic)
    {
        nearDistance = (m23 + 1.0f) / m22;
        farDistance = (m23 - 1.0f) / m22;
    }
    else
    {
        nearDistance = m23 / (m22 - 1.0f);
        farDistance = m23 / (m22 + 1.0f);
    }
}

float StableFitFadeShare(bool orthographic, float fieldOfView)
{
    if (orthographic)
        return 0.4f;
    return 0.4f * std::clamp(1.0f - fieldOfView / 180.0f, 0.0f, 1.0f);
}

void PrepareShadowCullData(const ShadowCameraData& camera, std::int32_t projectionMode,
                           float shadowDistance, ShadowCullData& out)
{
    out.viewportWidth = camera.viewportWidth;
    out.viewportHeight = camera.viewportHeight;
    out.orthographic = camera.orthographic;
    out.orthographicSize = camera.orthographicSize;
    out.shadowDistance = shadowDistance;
    ProjectionNearFar(camera.projection, camera.orthographic, out.projectionNear, out.projectionFar);
    out.nearClip = camera.nearClip;
    out.farClip = camera.farClip;
    out.fieldOfView = camera.fieldOfView;
    out.aspect = camera.aspect;
    out.shadowDistanceFraction = out.projectionFar != 0.0f ? shadowDistance / out.projectionFar : 0.0f;
    out.cameraToWorld = camera.cameraToWorld;
    out.cameraPosition = camera.cameraToWorld.GetPosition();
    const Vector3f back = camera.cameraToWorld.GetAxisZ();
    out.viewDirection = Magnitude(back) < 0.00001f ? Vector3f(0.0f, 0.0f, 0.0f) : -Normalize(back);
    out.worldToClip = camera.projection * camera.worldToCamera;
    out.cullingMatrix = camera.cullingMatrix;
    out.cullingMask = camera.cullingMask;

    Matrix4x4f clipToWorld;
    out.worldToClip.InvertFull(clipToWorld);
    Vector3f corners[8];
    GetFrustumCornersFromMatrix(clipToWorld, corners);
    if (IsPlainFrustum(corners, out.cameraPosition, out.projectionNear, out.projectionFar,
                       camera.orthographic))
    {
        out.cullingWorldToClip = out.worldToClip;
        out.cullingClipToWorld = clipToWorld;
    }
    else
    {
        out.cullingWorldToClip =
            StandardProjection(camera, camera.nearClip, camera.farClip) * camera.worldToCamera;
        out.cullingWorldToClip.InvertFull(out.cullingClipToWorld);
    }
    out.projection = StandardProjection(camera, out.projectionNear, out.projectionFar);

    ExtractFrustumPlanes(out.cullingWorldToClip, out.shadowPlanes);
    const float along = Dot(out.viewDirection, out.cameraPosition);
    out.shadowPlanes[kPlaneNear] = Plane(out.viewDirection, -(along + camera.nearClip));
    out.farPlaneOffset = along;
    out.farClipPlaneOffset = along + camera.farClip;
    out.shadowPlanes[kPlaneFar] = Plane(-out.viewDirection, along + shadowDistance);
    std::copy(out.shadowPlanes, out.shadowPlanes + 6, out.shadowPlanesCopy);

    if (projectionMode == kShadowProjectionStableFit)
    {
        const float share = StableFitFadeShare(camera.orthographic, camera.fieldOfView);
        out.fadeCenter = out.cameraPosition + out.viewDirection * (share * shadowDistance);
        out.fadeRadius = (1.0f - share) * shadowDistance;
        out.sphereFade = true;
    }
    else
    {
        out.fadeCenter = Vector3f(0.0f, 0.0f, 0.0f);
        out.fadeRadius = 1e15f;
        out.sphereFade = false;
    }
    out.fadeRadiusSquared = out.fadeRadius * out.fadeRadius;
}
