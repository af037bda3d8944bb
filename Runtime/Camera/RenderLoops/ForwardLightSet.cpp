#include "Runtime/Camera/RenderLoops/ForwardLightSet.h"

#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderLoops/ForwardAdditionalLights.h"
#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Vector3.h"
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

namespace
{
constexpr float kSetTolerance = 1e-6f;

bool IsLocal(const ActiveLight& light)
{
    return light.type == ActiveLight::kPoint || light.type == ActiveLight::kSpot;
}

// The light's final colour, scaled by weight.
ColorRGBA FinalColorOf(const ActiveLight& light, float weight = 1.0f)
{
    const float* c = LightDataOf(light).m_FinalColor;
    return ColorRGBA(c[0] * weight, c[1] * weight, c[2] * weight, c[3] * weight);
}

// A light the object does not shade per pixel or per vertex still reaches it: as a directional
// light from where it stands, dimmed by a local light's distance falloff.
void AddToHarmonics(const ActiveLight& light, const Vector3f& centre, SphericalHarmonicsL2& sh,
                    float weight = 1.0f)
{
    ColorRGBA colour = FinalColorOf(light, weight);
    Vector3f towardsLight = -LightDataOf(light).GetDirection();
    if (light.type != ActiveLight::kDirectional)
    {
        const Vector3f offset = light.position - centre;
        const float squaredDistance = SqrMagnitude(offset);
        if (squaredDistance <= 0.0f || light.range <= 0.0f)
            return;
        towardsLight = offset / std::sqrt(squaredDistance);
        const float falloff = 1.0f / (25.0f * squaredDistance / (light.range * light.range) + 1.0f);
        colour = ColorRGBA(colour.r * falloff, colour.g * falloff, colour.b * falloff, colour.a);
    }
    sh.AddDirectionalLight(towardsLight, colour);
}

void SetVector(BuiltinShaderParamValues& values, const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVectorParam(name, &index))
        values.SetVectorParam(index, value);
}

void SetHarmonics(BuiltinShaderParamValues& values, const SphericalHarmonicsL2& sh)
{
    static const char* const kNames[SphericalHarmonicsL2::kShaderConstantCount] = {
        "velta_SHAr", "velta_SHAg", "velta_SHAb", "velta_SHBr", "velta_SHBg", "velta_SHBb",
        "velta_SHC"};
    Vector4f constants[SphericalHarmonicsL2::kShaderConstantCount];
    sh.GetShaderConstants(constants);
    for (int i = 0; i < SphericalHarmonicsL2::kShaderConstantCount; ++i)
        SetVector(values, kNames[i], constants[i]);
}

// Unused slots are black, so that shaders may always sum all four.
void SetVertexLights(BuiltinShaderParamValues& values, const ForwardLightSet& set)
{
    static const char* const kColours[ForwardLightSet::kMaxVertexLights] = {
        "velta_LightColor0", "velta_LightColor1", "velta_LightColor2", "velta_LightColor3"};
    float x[4] = {}, y[4] = {}, z[4] = {}, atten[4] = {1, 1, 1, 1};
    for (int i = 0; i < ForwardLightSet::kMaxVertexLights; ++i)
    {
        ColorRGBA colour(0, 0, 0, 0);
        if (i < set.vertexLightCount)
        {
            const ActiveLight& light = *set.vertexLights[i];
            x[i] = light.position.x;
            y[i] = light.position.y;
            z[i] = light.position.z;
            atten[i] = light.range > 0.0f ? 25.0f / (light.range * light.range) : 1.0f;
            colour = FinalColorOf(light, i == 0 ? set.firstVertexFade : 1.0f);
        }
        SetVector(values, kColours[i], Vector4f(colour.r, colour.g, colour.b, colour.a));
    }
    SetVector(values, "velta_4LightPosX0", Vector4f(x[0], x[1], x[2], x[3]));
    SetVector(values, "velta_4LightPosY0", Vector4f(y[0], y[1], y[2], y[3]));
    SetVector(values, "velta_4LightPosZ0", Vector4f(z[0], z[1], z[2], z[3]));
    SetVector(values, "velta_4LightAtten0", Vector4f(atten[0], atten[1], atten[2], atten[3]));
}

std::int32_t VertexLightKeyword()
{
    return ShaderKeyword::Create("VERTEXLIGHT_ON");
}
} // namespace

namespace
{
// The light that filled the pixel light count keeps only its fade in its add pass; the base
// pass takes the rest.
void AddFadedShare(const std::vector<const ActiveLight*>& pixelLights,
                   const std::vector<float>& fades, const Vector3f& centre, ForwardLightSet& out)
{
    for (std::size_t i = 0; i < fades.size() && i < pixelLights.size(); ++i)
    {
        if (fades[i] == 1.0f)
            continue;
        const ActiveLight& light = *pixelLights[i];
        out.pixelFade = fades[i];
        if (!IsLocal(light))
        {
            AddToHarmonics(light, centre, out.sh, 1.0f - fades[i]);
            return;
        }
        const int count = std::min(out.vertexLightCount + 1, ForwardLightSet::kMaxVertexLights);
        for (int k = count - 1; k > 0; --k)
            out.vertexLights[k] = out.vertexLights[k - 1];
        out.vertexLights[0] = &light;
        out.vertexLightCount = count;
        out.firstVertexFade = 1.0f - fades[i];
        return;
    }
}
} // namespace

void BuildForwardLightSet(const ForwardAdditionalLights& lights, std::uint32_t node,
                          const Vector3f& centre, const SphericalHarmonicsL2* ambient,
                          ForwardLightSet& out)
{
    out = ForwardLightSet();
    out.mainLight = lights.MainLightOf(node);
    if (ambient != nullptr)
        out.sh = *ambient;
    std::vector<float> fades;
    lights.LightsOf(node, out.pixelLights, &fades);
    std::vector<const ActiveLight*> others;
    lights.VertexLightsOf(node, others);
    for (const ActiveLight* light : others)
    {
        if (IsLocal(*light) && out.vertexLightCount < ForwardLightSet::kMaxVertexLights)
            out.vertexLights[out.vertexLightCount++] = light;
        else
            AddToHarmonics(*light, centre, out.sh);
    }
    AddFadedShare(out.pixelLights, fades, centre, out);
}

void BuildVertexLitLightSet(const ForwardAdditionalLights& lights, std::uint32_t node,
                            ForwardLightSet& out)
{
    out = ForwardLightSet();
    lights.ListedLightsOf(node, ForwardLightSet::kMaxVertexLitLights, out.vertexLitLights);
}

bool ForwardLightSetsEqual(const ForwardLightSet& a, const ForwardLightSet& b)
{
    if (a.mainLight != b.mainLight || a.pixelLights != b.pixelLights ||
        a.vertexLitLights != b.vertexLitLights ||
        a.vertexLightCount != b.vertexLightCount ||
        std::fabs(a.pixelFade - b.pixelFade) > kSetTolerance ||
        std::fabs(a.firstVertexFade - b.firstVertexFade) > kSetTolerance)
        return false;
    for (int i = 0; i < a.vertexLightCount; ++i)
        if (a.vertexLights[i] != b.vertexLights[i])
            return false;
    for (int i = 0; i < SphericalHarmonicsL2::kCoefficientCount; ++i)
        if (std::fabs(a.sh.sh[i] - b.sh.sh[i]) > kSetTolerance)
            return false;
    return true;
}

void ForwardBaseLightState::Set(const ForwardLightSet& set, PassContext& context)
{
    if (m_Uploaded != nullptr && ForwardLightSetsEqual(*m_Uploaded, set))
        return;
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    SetVertexLights(values, set);
    SetHarmonics(values, set.sh);
    if (set.vertexLightCount > 0)
        context.keywords.Enable(VertexLightKeyword());
    else
        context.keywords.Disable(VertexLightKeyword());
    m_Uploaded = &set;
    m_Cleared = false;
}

void ForwardBaseLightState::Clear(PassContext& context)
{
    if (m_Cleared)
        return;
    SetHarmonics(GetGfxDevice().GetBuiltinParamValues(), SphericalHarmonicsL2());
    context.keywords.Disable(VertexLightKeyword());
    m_Uploaded = nullptr;
    m_Cleared = true;
}
