#pragma once

#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

// The quality level's "shadowProjection": cascades fitted closely to the casters and the view,
// or stable spheres that do not shimmer as the camera turns.
enum ShadowProjection : std::int32_t
{
    kShadowProjectionCloseFit = 0,
    kShadowProjectionStableFit = 1,
};

// Frustum planes in the order left, right, bottom, top, near, far; normals point inwards.
enum FrustumPlaneIndex
{
    kPlaneLeft = 0,
    kPlaneRight = 1,
    kPlaneBottom = 2,
    kPlaneTop = 3,
    kPlaneNear = 4,
    kPlaneFar = 5,
};

// What shadow culling needs of the camera being rendered.
struct ShadowCameraData
{
    Matrix4x4f cameraToWorld;
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Matrix4x4f cullingMatrix; // world to clip, for culling
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float fieldOfView = 60.0f;
    float aspect = 1.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
};

// The camera values every shadow computation of one camera render shares.
struct ShadowCullData
{
    Matrix4x4f cameraToWorld;
    Matrix4x4f cullingClipToWorld;
    Matrix4x4f cullingWorldToClip;
    Matrix4x4f worldToClip;
    Matrix4x4f projection;
    Matrix4x4f cullingMatrix;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    Vector3f cameraPosition;
    Vector3f viewDirection;
    float viewportWidth = 0.0f;
    float viewportHeight = 0.0f;
    bool orthographic = false;
    float orthographicSize = 0.0f;
    Plane shadowPlanes[6];
    Plane shadowPlanesCopy[6];
    float farPlaneOffset = 0.0f;
    float farClipPlaneOffset = 0.0f;
    Vector3f fadeCenter;
    float fadeRadius = 0.0f;
    float fadeRadiusSquared = 0.0f;
    bool sphereFade = false;
    float shadowDistance = 0.0f;
    float projectionNear = 0.0f;
    float projectionFar = 0.0f;
    float nearClip = 0.0f;
    float farClip = 0.0f;
    float fieldOfView = 0.0f;
    float aspect = 1.0f;
    float shadowDistanceFraction = 0.0f;
};

// The near and far distances a projection matrix implies.
void ProjectionNearFar(const Matrix4x4f& projection, bool orthographic, float& nearDistance,
                       float& farDistance);
// The share of the stable fit's sphere that fades out: 0.4, less for wide perspective views.
float StableFitFadeShare(bool orthographic, float fieldOfView);

// shadowDistance is min(the camera's far clip, the quality level's "shadowDistance").
void PrepareShadowCullData(const ShadowCameraData& camera, std::int32_t projectionMode,
                           float shadowDistance, ShadowCullData& out);
