#include "Runtime/Camera/Culling/CullingParameters.h"

#include "Runtime/Camera/Camera.h"

#include <algorithm>

void CalculateCullingParameters(const Camera& camera, CullingParameters& parameters)
{
    parameters.lod.orthographic = camera.GetOrthographic();
    parameters.lod.cameraPosition = camera.GetPosition();
    parameters.lod.fieldOfView = camera.GetFieldOfView();
    parameters.lod.orthographicSize = camera.GetOrthographicSize();
    parameters.lod.cameraPixelHeight = std::int32_t(camera.ComputePixelViewport().height);

    parameters.worldToClip = camera.GetCullingMatrix();
    float farBase = 0;
    camera.CalculateFrustumPlanes(parameters.planes, parameters.worldToClip, farBase, false,
                                  camera.GetFar());
    parameters.planeCount = 6;
    parameters.cullingMask = camera.GetCullingMask();
    parameters.position = camera.GetPosition();

    const float* distances = camera.GetLayerCullDistances();
    if (camera.GetLayerCullSpherical())
    {
        parameters.layerCullMode = kLayerCullSpherical;
        std::copy(distances, distances + CullingParameters::kLayerCount,
                  parameters.layerFarDistances);
        return;
    }
    parameters.layerCullMode = kLayerCullPlanar;
    for (int i = 0; i < CullingParameters::kLayerCount; ++i)
        parameters.layerFarDistances[i] =
            farBase + (distances[i] != 0.0f ? distances[i] : camera.GetFar());
}

void InitCullingParametersFromPlanes(CullingParameters& parameters, const LODParameters& lod,
                                     std::uint32_t cullingMask, const Plane* planes,
                                     int planeCount)
{
    parameters.lod = lod;
    parameters.planeCount = std::clamp(planeCount, 0, CullingParameters::kMaxPlanes);
    std::copy(planes, planes + parameters.planeCount, parameters.planes);
    parameters.cullingMask = cullingMask;
    parameters.layerCullMode = kLayerCullNone;
}
