#pragma once

#include "Runtime/Core/Math/Geometry/Plane.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

#include <cstdint>

class Camera;

enum LayerCullMode : std::int32_t
{
    kLayerCullNone = 0,
    kLayerCullPlanar = 1,
    kLayerCullSpherical = 2,
};

// What the LOD selection reads of the camera.
struct LODParameters
{
    bool orthographic = false;
    Vector3f cameraPosition;
    float fieldOfView = 60.0f;
    float orthographicSize = 5.0f;
    std::int32_t cameraPixelHeight = 0;
};

// The request that culling jobs test renderers against.
struct CullingParameters
{
    static constexpr int kMaxPlanes = 10;
    static constexpr int kLayerCount = 32;

    LODParameters lod;
    Plane planes[kMaxPlanes];
    int planeCount = 0;
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    // Planar mode: the far plane's distance for each layer; spherical: each layer's radius.
    float layerFarDistances[kLayerCount] = {};
    std::int32_t layerCullMode = kLayerCullNone;
    Matrix4x4f worldToClip = Matrix4x4f::identity;
    Vector3f position;
};

// The six camera planes (near and far camera-relative), the mask and the per-layer far
// distances: a layer distance of 0 uses the far clip plane.
void CalculateCullingParameters(const Camera& camera, CullingParameters& parameters);
// Planes given by the caller (the shadow passes): no layer distances.
void InitCullingParametersFromPlanes(CullingParameters& parameters, const LODParameters& lod,
                                     std::uint32_t cullingMask, const Plane* planes,
                                     int planeCount);
