#include "Runtime/Camera/RenderLoops/VertexLitLights.h"

#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderKeywords.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
constexpr int kMaxLights = 8;

void SetVector(const std::string& name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVectorParam(name.c_str(), &index))
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(index, value);
}

std::string Slot(const char* name, int i)
{
    return name + std::to_string(i);
}

Vector4f Direction(const Vector3f& v)
{
    return Vector4f(v.x, v.y, v.z, 0.0f);
}

// Spot cone cosines, then the distance falloff and squared range.
Vector4f Attenuation(const SharedLightData& light)
{
    const float range = light.m_Range;
    const float falloff = light.m_Type == kLightDirectional || range <= 0.0f ? 0.0f : 25.0f / (range * range);
    if (light.m_Type != kLightSpot || light.m_SpotAngle <= 0.0f)
        return Vector4f(-1.0f, 1.0f, falloff, range * range);
    const float phi = light.m_SpotAngle / 360.0f * 2.0f * 3.1415927f;
    const float outer = std::cos(phi / 2.0f);
    const float difference = std::cos(phi / 4.0f) - outer;
    return Vector4f(outer, difference != 0.0f ? 1.0f / difference : 1.0f, falloff, range * range);
}

void SetLight(int i, const SharedLightData& light, const Matrix4x4f& view)
{
    const float* c = light.m_FinalColor;
    SetVector(Slot("velta_LightColor", i), Vector4f(c[0], c[1], c[2], 1.0f));
    if (light.m_Type == kLightDirectional)
        SetVector(Slot("velta_LightPosition", i), Direction(-view.MultiplyVector3(light.GetDirection())));
    else
    {
        const Vector3f p = view.MultiplyPoint3(light.GetPosition());
        SetVector(Slot("velta_LightPosition", i), Vector4f(p.x, p.y, p.z, 1.0f));
    }
    const bool spot = light.m_Type == kLightSpot && light.m_SpotAngle > 0.0f;
    SetVector(Slot("velta_SpotDirection", i),
              spot ? Direction(-view.MultiplyVector3(light.GetDirection())) : Vector4f(0, 0, 1, 0));
    SetVector(Slot("velta_LightAtten", i), Attenuation(light));
}
} // namespace

void SetupVertexLitLights(const ActiveLight* const* lights, int count, const Matrix4x4f& view,
                          PassContext& context)
{
    count = std::clamp(count, 0, kMaxLights);
    bool anySpot = false;
    bool anyLocal = false;
    for (int i = 0; i < count; ++i)
    {
        const SharedLightData& light = LightDataOf(*lights[i]);
        SetLight(i, light, view);
        anySpot = anySpot || (light.m_Type == kLightSpot && light.m_SpotAngle > 0.0f);
        anyLocal = anyLocal || light.m_Type != kLightDirectional;
    }
    for (int i = count; i < kMaxLights; ++i)
    {
        SetVector(Slot("velta_LightPosition", i), Vector4f(0, 0, 1, 0));
        SetVector(Slot("velta_LightColor", i), Vector4f(0, 0, 0, 0));
    }
    SetVector("velta_VertexLightParams", Vector4f(float(count), 0.0f, 1.0f, 0.0f));
    for (const char* name : {"SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE"})
        context.keywords.Disable(ShaderKeyword::Create(name));
    if (anySpot)
        context.keywords.Enable(ShaderKeyword::Create("SPOT"));
    else if (anyLocal)
        context.keywords.Enable(ShaderKeyword::Create("POINT"));
}
