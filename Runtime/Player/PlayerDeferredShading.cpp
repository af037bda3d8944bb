#include "Runtime/Player/PlayerDeferredShading.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Storage/PersistentManager.h"

#include <cstdint>

namespace
{
// The light material made from the settings' shader, kept for the run.
PPtr<Material> s_LightMaterial;

// "Hidden/Internal-DeferredShading" in the built-in resource file (loaded when first used; a
// player without the file gets no object there).
constexpr const char* kBuiltinResourceFile = "Library/velta default resources";
constexpr std::int64_t kBuiltinDeferredShadingFileId = 7014;

PPtr<Shader> BuiltinDeferredShadingShader()
{
    return PPtr<Shader>(
        GetPersistentManager().InstanceIdOfFileObject(kBuiltinResourceFile, kBuiltinDeferredShadingFileId));
}
} // namespace

void InstallPlayerDeferredShading()
{
    DeferredShadingSettings deferred = GetDeferredShadingSettings();
    deferred.lightMaterial = nullptr;
    // A device that cannot shade deferred (the caps allow no path 3, or fewer than four render
    // targets) renders forward: its shader stays unloaded.
    GraphicsSettings* settings = DeferredShadingAvailable(GetGraphicsCaps()) ? GetGraphicsSettings() : nullptr;
    if (settings != nullptr)
    {
        BuiltinShaderSettings& entry = settings->GetBuiltinShader(GraphicsSettings::kDeferred);
        if (entry.m_Shader.Get() == nullptr)
            entry.m_Shader = BuiltinDeferredShadingShader();
        if (entry.GetMaterial(s_LightMaterial, 1) != nullptr)
            deferred.lightMaterial = s_LightMaterial;
    }
    SetDeferredShadingSettings(deferred);
}

void RemovePlayerDeferredShading()
{
    DeferredShadingSettings deferred = GetDeferredShadingSettings();
    deferred.lightMaterial = nullptr;
    SetDeferredShadingSettings(deferred);
    s_LightMaterial = PPtr<Material>();
}
