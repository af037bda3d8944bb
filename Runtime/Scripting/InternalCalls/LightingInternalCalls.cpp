#include "Runtime/Scripting/InternalCalls/LightingInternalCalls.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GI/Light.h"
#include "Runtime/GI/Projector.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/Scripting/ManagedWrappers.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingInternalCalls.h"

// Lights' colour, intensity and shadow strength; a projector's orthographic size; the scene's
// fog values and ambient colours.
namespace
{
Light& SelfLight(ScriptingObject* self)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<Light>())
        ThrowNullReferenceException();
    return *static_cast<Light*>(native);
}

void Light_INTERNAL_get_color(ScriptingObject* self, ColorRGBA* color)
{
    const float* c = SelfLight(self).GetLightData().m_Color;
    *color = ColorRGBA(c[0], c[1], c[2], c[3]);
}

void Light_INTERNAL_set_color(ScriptingObject* self, const ColorRGBA* color)
{
    SelfLight(self).SetColor(color->r, color->g, color->b, color->a);
}

void Light_set_intensity(ScriptingObject* self, float intensity)
{
    SelfLight(self).SetIntensity(intensity);
}

void Light_set_shadowStrength(ScriptingObject* self, float strength)
{
    Light& light = SelfLight(self);
    // NaN fails every comparison and ends at 1.
    const float clamped = strength < 0.0f ? 0.0f : (strength <= 1.0f ? strength : 1.0f);
    if (!(clamped == strength))
        WarningStringObject(FormatString("Shadow strength %f was clamped to 0..1 range.", double(strength)).c_str(),
                            light.GetInstanceID());
    light.SetShadowStrength(clamped);
}

// The size is stored and then clamped with the projector's other settings.
void Projector_set_orthographicSize(ScriptingObject* self, float size)
{
    Object* native = ManagedObjectNativePointer(self);
    if (native == nullptr || !native->Is<Projector>())
        ThrowNullReferenceException();
    static_cast<Projector*>(native)->SetOrthographicSize(size);
}

// Scripts read defaults when no scene has settings.
const RenderSettings* Settings()
{
    return GetRenderSettingsInstance();
}

std::int32_t RenderSettings_get_fogMode()
{
    return Settings() != nullptr ? Settings()->m_FogMode : RenderSettings::kFogExponentialSquared;
}

float RenderSettings_get_fogDensity()
{
    return Settings() != nullptr ? Settings()->m_FogDensity : 0.01f;
}

float RenderSettings_get_fogStartDistance()
{
    return Settings() != nullptr ? Settings()->m_LinearFogStart : 0.0f;
}

float RenderSettings_get_fogEndDistance()
{
    return Settings() != nullptr ? Settings()->m_LinearFogEnd : 300.0f;
}

void RenderSettings_INTERNAL_set_ambientSkyColor(const ColorRGBA* color)
{
    if (RenderSettings* settings = GetRenderSettingsInstance())
        settings->SetAmbientSkyColor(*color);
}

void RenderSettings_INTERNAL_set_ambientEquatorColor(const ColorRGBA* color)
{
    if (RenderSettings* settings = GetRenderSettingsInstance())
        settings->SetAmbientEquatorColor(*color);
}

void RenderSettings_INTERNAL_set_ambientGroundColor(const ColorRGBA* color)
{
    if (RenderSettings* settings = GetRenderSettingsInstance())
        settings->SetAmbientGroundColor(*color);
}
} // namespace

void RegisterLightInternalCalls()
{
    static const InternalCallEntry kLightInternalCalls[] = {
        VELTA_INTERNAL_CALL("Light", "INTERNAL_get_color", Light_INTERNAL_get_color),
        VELTA_INTERNAL_CALL("Light", "INTERNAL_set_color", Light_INTERNAL_set_color),
        VELTA_INTERNAL_CALL("Light", "set_intensity", Light_set_intensity),
        VELTA_INTERNAL_CALL("Light", "set_shadowStrength", Light_set_shadowStrength),
        VELTA_INTERNAL_CALL("Projector", "set_orthographicSize", Projector_set_orthographicSize),
    };
    ScriptingAddInternalCalls(kLightInternalCalls);
}

void RegisterRenderSettingsInternalCalls()
{
    static const InternalCallEntry kRenderSettingsInternalCalls[] = {
        VELTA_INTERNAL_CALL("RenderSettings", "get_fogMode", RenderSettings_get_fogMode),
        VELTA_INTERNAL_CALL("RenderSettings", "get_fogDensity", RenderSettings_get_fogDensity),
        VELTA_INTERNAL_CALL("RenderSettings", "get_fogStartDistance", RenderSettings_get_fogStartDistance),
        VELTA_INTERNAL_CALL("RenderSettings", "get_fogEndDistance", RenderSettings_get_fogEndDistance),
        VELTA_INTERNAL_CALL("RenderSettings", "INTERNAL_set_ambientSkyColor", RenderSettings_INTERNAL_set_ambientSkyColor),
        VELTA_INTERNAL_CALL("RenderSettings", "INTERNAL_set_ambientEquatorColor",
                            RenderSettings_INTERNAL_set_ambientEquatorColor),
        VELTA_INTERNAL_CALL("RenderSettings", "INTERNAL_set_ambientGroundColor",
                            RenderSettings_INTERNAL_set_ambientGroundColor),
    };
    ScriptingAddInternalCalls(kRenderSettingsInternalCalls);
}
