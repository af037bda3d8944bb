#include "Runtime/Camera/CameraOverlays.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Halo.h"
#include "Runtime/Camera/LensFlare.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
const BuiltinShaderSettings* Builtin(GraphicsSettings::BuiltinShader which)
{
    GraphicsSettings* settings = GetGraphicsSettings();
    return settings != nullptr ? &settings->GetBuiltinShader(which) : nullptr;
}

template <class T>
T* EnabledOnCamera(const Camera& camera)
{
    GameObject* gameObject = camera.GetGameObject();
    // Checked by the object's own type as well: a class left out of a registry keeps its last
    // type indices.
    T* component = gameObject != nullptr ? dynamic_cast<T*>(gameObject->QueryComponentOfType(T::s_TypeRecord))
                                         : nullptr;
    return component != nullptr && component->GetEnabled() ? component : nullptr;
}
} // namespace

void RenderCameraHalosAndFlares(const Camera& camera, bool replacementShader, float timeStep,
                                float fogDensity, PassContext& context)
{
    HaloView halos;
    halos.worldToView = camera.GetWorldToCameraMatrix();
    halos.cameraPosition = camera.GetPosition();
    halos.cullingMask = camera.GetCullingMask();
    halos.replacementShader = replacementShader;
    halos.stereo = camera.IsStereoEnabled();
    RenderHalos(GetHaloList(), halos, context, Builtin(GraphicsSettings::kLightHalo));

    if (GetFlareManager().Records().empty() || EnabledOnCamera<FlareLayer>(camera) == nullptr)
        return;
    FlareView flares;
    flares.cameraKey = camera.GetGameObject()->GetInstanceID();
    flares.worldToView = camera.GetWorldToCameraMatrix();
    flares.projection = camera.GetProjectionMatrix();
    flares.cameraPosition = camera.GetPosition();
    flares.cameraUp = camera.GetCameraToWorldMatrix().MultiplyVector3(Vector3f(0, 1, 0));
    flares.nearClip = camera.GetNear();
    flares.farClip = camera.GetFar();
    flares.stereo = camera.IsStereoEnabled();
    flares.timeStep = timeStep;
    flares.fogDensity = fogDensity;
    GetFlareManager().RenderFlares(flares, context, Builtin(GraphicsSettings::kLensFlare));
}

void RenderCameraGUILayer(const Camera& camera, PassContext& context)
{
    if (GUILayer* layer = EnabledOnCamera<GUILayer>(camera))
        layer->Render(camera.GetCullingMask(), context, camera.ComputePixelViewport(true));
}
