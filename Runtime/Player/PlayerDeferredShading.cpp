#include "Runtime/Player/PlayerDeferredShading.h"

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Player/BuiltinResourceManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"

const char* const kBuiltinDeferredShadingShaderName = "Hidden/Internal-DeferredShading";

namespace
{
// The light material made from the settings' shader, kept for the run.
PPtr<Material> s_LightMaterial;

PPtr<Shader> BuiltinDeferredShadingShader()
{
    const BuiltinResourceManager* resources = GetBuiltinResourceManager();
    if (resources == nullptr || !resources->IsRegistered())
        return PPtr<Shader>();
    return PPtr<Shader>(resources->FindInstanceId(Shader::s_TypeRecord, kBuiltinDeferredShadingShaderName));
}
} // namespace

void InstallPlayerDeferredShading()
{
    DeferredShadingSettings deferred = GetDeferredShadingSettings();
    deferred.lightMaterial = nullptr;
    if (GraphicsSettings* settings = GetGraphicsSettings())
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
