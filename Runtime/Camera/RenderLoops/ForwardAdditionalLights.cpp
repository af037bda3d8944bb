#include "Runtime/Camera/RenderLoops/ForwardAdditionalLights.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shadows/ShadowReceiver.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>

namespace
{
const char* const kLightTypeKeywords[] = {"SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT",
                                          "POINT_COOKIE"};

bool HasCookie(const ActiveLight& light)
{
    return light.light != nullptr && LightDataOf(light).m_HasCookie != 0;
}

bool MayBeMainLight(const ActiveLight& light)
{
    return light.type == ActiveLight::kDirectional && !light.bakedOnly &&
           light.renderMode != ActiveLight::kForceVertex && !HasCookie(light);
}

// The share of the light at entry e of the list that stays per-pixel.
float LastPixelLightFade(const ObjectLightRef* entries, std::uint32_t count, std::uint32_t e)
{
    if (e == 0 || e + 1 >= count)
        return 1.0f;
    const float spread = entries[e - 1].importance - entries[e + 1].importance;
    if (!(spread < 1000.0f))
        return 1.0f;
    return std::clamp((entries[e].importance - entries[e + 1].importance) / (spread + 0.001f), 0.0f,
                      1.0f);
}

Texture* TextureOf(std::int32_t instanceId)
{
    return instanceId != 0 ? dynamic_cast<Texture*>(InstanceIdToObject(instanceId)) : nullptr;
}

// The cookie, or the type's stand-in for one.
Texture* LightTexture(const SharedLightData& light)
{
    if (Texture* cookie = light.m_HasCookie != 0 ? TextureOf(light.m_Cookie) : nullptr)
        return cookie;
    if (light.m_Type == kLightPoint)
        return GetBuiltinAttenuationTexture();
    if (light.m_Type == kLightSpot)
        if (const RenderSettings* settings = GetRenderSettingsInstance())
            return TextureOf(settings->m_SpotCookie);
    return nullptr;
}

void SetLightTexture(const SharedLightData& light, PassContext& context)
{
    Texture* texture = LightTexture(light);
    if (texture == nullptr || context.properties == nullptr)
        return;
    TextureEnvironment environment;
    environment.textureID = texture->GetTexID();
    environment.dimension = static_cast<TextureDimension>(texture->TextureDimension());
    context.properties->SetTextureValue(PropertyIdForName("_LightTexture0"), environment);
}
} // namespace

ForwardAdditionalLights::ForwardAdditionalLights(const RenderNodeQueue& nodes,
                                                 const ActiveLights& lights,
                                                 const ObjectLightLists* lists, int pixelLightCount)
    : m_Nodes(nodes), m_Lights(lights), m_Lists(lists), m_PixelLightCount(pixelLightCount)
{
    if (m_Lists == nullptr)
    {
        BuildObjectLightLists(kRenderingPathForward, nodes, lights, m_Built);
        m_Lists = &m_Built;
    }
}

bool ForwardAdditionalLights::Any(std::uint32_t node) const
{
    return Collect(node, nullptr, nullptr);
}

void ForwardAdditionalLights::LightsOf(std::uint32_t node, std::vector<const ActiveLight*>& out,
                                       std::vector<float>* fades) const
{
    out.clear();
    if (fades != nullptr)
        fades->clear();
    Collect(node, &out, fades);
}

bool ForwardAdditionalLights::Collect(std::uint32_t node, std::vector<const ActiveLight*>* out,
                                      std::vector<float>* fades) const
{
    if (m_Lists->lights.empty() || std::size_t(node) + 1 >= m_Lists->offsets.size())
        return false;
    const std::uint32_t begin = m_Lists->Begin(node);
    const std::uint32_t end = std::max(
        begin, std::min<std::uint32_t>(m_Lists->End(node), std::uint32_t(m_Lists->lights.size())));
    const ObjectLightRef* entries = m_Lists->lights.data() + begin;
    const ActiveLight* main = MainLightOf(node);
    bool found = false;
    int pixelLights = 0;
    for (std::uint32_t i = 0; i < end - begin; ++i)
    {
        const std::int32_t index = entries[i].lightIndex;
        if (IsLeftOut(index, main))
            continue;
        const ActiveLight& light = m_Lights.lights[std::size_t(index)];
        if (light.bakedOnly || light.renderMode == ActiveLight::kForceVertex)
            continue;
        const bool automatic = light.renderMode == ActiveLight::kAuto;
        if (automatic && pixelLights >= m_PixelLightCount)
            continue;
        ++pixelLights;
        found = true;
        if (out == nullptr)
            return true;
        out->push_back(&light);
        if (fades != nullptr)
            fades->push_back(automatic && pixelLights == m_PixelLightCount
                                 ? LastPixelLightFade(entries, end - begin, i)
                                 : 1.0f);
    }
    return found;
}

bool ForwardWorldToLight(const SharedLightData& light, Matrix4x4f& out)
{
    Matrix4x4f space;
    space.SetIdentity();
    switch (light.m_Type)
    {
    case kLightPoint:
    case kLightSpot:
    {
        const float inverse = light.m_Range != 0.0f ? 1.0f / light.m_Range : 0.0f;
        space.SetScale(Vector3f(inverse, inverse, inverse));
        if (light.m_Type == kLightSpot)
        {
            Matrix4x4f cone;
            cone.SetIdentity();
            cone(3, 2) = light.m_SpotCotangent != 0.0f ? 2.0f / light.m_SpotCotangent : 0.0f;
            cone(3, 3) = 0.0f;
            space = cone * space;
        }
        break;
    }
    case kLightDirectional:
    {
        if (light.m_HasCookie == 0)
            return false;
        const float inverse = light.m_CookieSize != 0.0f ? 1.0f / light.m_CookieSize : 0.0f;
        Matrix4x4f offset;
        offset.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        space.SetScale(Vector3f(inverse, inverse, 0.0f));
        space = offset * space;
        break;
    }
    default:
        return false;
    }
    out = space * light.m_WorldToLight;
    return true;
}

void SetupForwardAddLight(const ActiveLight& light, PassContext& context, float fade)
{
    const SharedLightData& data = LightDataOf(light);
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    int index = -1;
    const Vector3f position = data.m_Type == kLightDirectional ? -data.GetDirection() : data.GetPosition();
    if (FindBuiltinVectorParam("_WorldSpaceLightPos0", &index))
        values.SetVectorParam(index, Vector4f(position.x, position.y, position.z,
                                              data.m_Type == kLightDirectional ? 0.0f : 1.0f));
    if (FindBuiltinVectorParam("_LightColor0", &index))
        values.SetVectorParam(index,
                              Vector4f(data.m_FinalColor[0] * fade, data.m_FinalColor[1] * fade,
                                       data.m_FinalColor[2] * fade, data.m_FinalColor[3] * fade));
    Matrix4x4f worldToLight;
    if (ForwardWorldToLight(data, worldToLight) &&
        FindBuiltinMatrixParam("velta_WorldToLight", &index))
        values.SetMatrixParam(index, worldToLight);
    SetLightTexture(data, context);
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
    const ActiveLight* main = MainLightOf(node);
    for (std::uint32_t i = m_Lists->Begin(node); i < m_Lists->End(node); ++i)
    {
        const std::int32_t index = m_Lists->lights[i].lightIndex;
        if (IsLeftOut(index, main))
            continue;
        const ActiveLight* light = &m_Lights.lights[std::size_t(index)];
        bool skipped = light->bakedOnly;
        for (const ActiveLight* drawn : pixel)
            skipped = skipped || drawn == light;
        if (!skipped)
            out.push_back(light);
    }
}

const ActiveLight* ForwardAdditionalLights::MainLightOf(std::uint32_t node) const
{
    if (std::size_t(node) >= m_Nodes.GetNodeCount())
        return nullptr;
    const std::uint32_t layerBit = 1u << (m_Nodes.GetNode(node).layer & 31u);
    if (m_Lights.hasMainLight && !m_Lights.lights.empty())
    {
        const ActiveLight& global = m_Lights.lights.front();
        if ((global.cullingMask & layerBit) != 0 && !HasCookie(global))
            return &global;
    }
    if (m_Lists->lights.empty() || std::size_t(node) + 1 >= m_Lists->offsets.size())
        return nullptr;
    const std::uint32_t end =
        std::min<std::uint32_t>(m_Lists->End(node), std::uint32_t(m_Lists->lights.size()));
    for (std::uint32_t i = m_Lists->Begin(node); i < end; ++i)
    {
        const std::int32_t index = m_Lists->lights[i].lightIndex;
        if (index < 0 || std::size_t(index) >= m_Lights.lights.size())
            continue;
        const ActiveLight& light = m_Lights.lights[std::size_t(index)];
        if (MayBeMainLight(light))
            return &light;
    }
    return nullptr;
}

bool ForwardAdditionalLights::IsLeftOut(std::int32_t index, const ActiveLight* main) const
{
    if (index < 0 || std::size_t(index) >= m_Lights.lights.size())
        return true;
    // The render's main light is never an object's other light while the object has one.
    if (main != nullptr && m_Lights.hasMainLight && index == 0)
        return true;
    return &m_Lights.lights[std::size_t(index)] == main;
}

void ForwardAdditionalLights::ListedLightsOf(std::uint32_t node, int max,
                                             std::vector<const ActiveLight*>& out) const
{
    out.clear();
    if (m_Lists->lights.empty() || std::size_t(node) + 1 >= m_Lists->offsets.size())
        return;
    const std::uint32_t end =
        std::min<std::uint32_t>(m_Lists->End(node), std::uint32_t(m_Lists->lights.size()));
    for (std::uint32_t i = m_Lists->Begin(node); i < end && int(out.size()) < max; ++i)
    {
        const std::int32_t index = m_Lists->lights[i].lightIndex;
        if (index >= 0 && std::size_t(index) < m_Lights.lights.size())
            out.push_back(&m_Lights.lights[std::size_t(index)]);
    }
}
