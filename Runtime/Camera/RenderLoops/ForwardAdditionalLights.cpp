#include "Runtime/Camera/RenderLoops/ForwardAdditionalLights.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shadows/ShadowReceiver.h"

namespace
{
const char* const kLightTypeKeywords[] = {"SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT",
                                          "POINT_COOKIE"};

bool IsMainLight(const ActiveLights& lights, std::int32_t index)
{
    return lights.hasMainLight && index == 0;
}
} // namespace

ForwardAdditionalLights::ForwardAdditionalLights(const RenderNodeQueue& nodes,
                                                 const ActiveLights& lights,
                                                 const ObjectLightLists* lists, int pixelLightCount)
    : m_Lights(lights), m_Lists(lists), m_PixelLightCount(pixelLightCount)
{
    if (m_Lists == nullptr)
    {
        BuildObjectLightLists(kRenderingPathForward, nodes, lights, m_Built);
        m_Lists = &m_Built;
    }
}

bool ForwardAdditionalLights::Any(std::uint32_t node) const
{
    return Collect(node, nullptr);
}

void ForwardAdditionalLights::LightsOf(std::uint32_t node, std::vector<const ActiveLight*>& out) const
{
    out.clear();
    Collect(node, &out);
}

bool ForwardAdditionalLights::Collect(std::uint32_t node, std::vector<const ActiveLight*>* out) const
{
    if (m_Lists->lights.empty() || std::size_t(node) + 1 >= m_Lists->offsets.size())
        return false;
    bool found = false;
    int automatic = 0;
    for (std::uint32_t i = m_Lists->Begin(node); i < m_Lists->End(node); ++i)
    {
        const std::int32_t index = m_Lists->lights[i].lightIndex;
        if (index < 0 || std::size_t(index) >= m_Lights.lights.size() || IsMainLight(m_Lights, index))
            continue;
        const ActiveLight& light = m_Lights.lights[std::size_t(index)];
        if (light.bakedOnly || light.renderMode == ActiveLight::kForceVertex)
            continue;
        if (light.renderMode == ActiveLight::kAuto && automatic++ >= m_PixelLightCount)
            continue;
        found = true;
        if (out == nullptr)
            return true;
        out->push_back(&light);
    }
    return found;
}

void SetupForwardAddLight(const ActiveLight& light, PassContext& context)
{
    const SharedLightData& data = LightDataOf(light);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    int index = -1;
    const Vector3f position = data.m_Type == kLightDirectional ? -data.GetDirection() : data.GetPosition();
    if (FindBuiltinVectorParam("_WorldSpaceLightPos0", &index))
        values.SetVectorParam(index, Vector4f(position.x, position.y, position.z,
                                              data.m_Type == kLightDirectional ? 0.0f : 1.0f));
    if (FindBuiltinVectorParam("_LightColor0", &index))
        values.SetVectorParam(index, Vector4f(data.m_FinalColor[0], data.m_FinalColor[1],
                                              data.m_FinalColor[2], data.m_FinalColor[3]));
    if (data.m_Type != kLightArea && FindBuiltinMatrixParam("velta_WorldToLight", &index))
        values.SetMatrixParam(index, DeferredWorldToLight(data));
    ClearForwardAddLight(context);
    if (const char* keyword = DeferredLightKeyword(data.m_Type, data.m_HasCookie != 0))
        context.keywords.Enable(ShaderKeyword::Create(keyword));
}

void ClearForwardAddLight(PassContext& context)
{
    for (const char* name : kLightTypeKeywords)
        context.keywords.Disable(ShaderKeyword::Create(name));
    ClearShadowKeywords(context);
}

void ForwardAdditionalLights::VertexLightsOf(std::uint32_t node,
                                             std::vector<const ActiveLight*>& out) const
{
    out.clear();
    if (m_Lists->lights.empty() || std::size_t(node) + 1 >= m_Lists->offsets.size())
        return;
    std::vector<const ActiveLight*> pixel;
    LightsOf(node, pixel);
    for (std::uint32_t i = m_Lists->Begin(node); i < m_Lists->End(node); ++i)
    {
        const std::int32_t index = m_Lists->lights[i].lightIndex;
        if (index < 0 || std::size_t(index) >= m_Lights.lights.size() || IsMainLight(m_Lights, index))
            continue;
        const ActiveLight* light = &m_Lights.lights[std::size_t(index)];
        bool skipped = light->bakedOnly;
        for (const ActiveLight* drawn : pixel)
            skipped = skipped || drawn == light;
        if (!skipped)
            out.push_back(light);
    }
}
