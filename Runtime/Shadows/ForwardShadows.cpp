#include "Runtime/Shadows/ForwardShadows.h"
#include "Runtime/Shadows/ScreenSpaceShadows.h"

#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shadows/ShadowCasterCulling.h"
#include "Runtime/Shadows/ShadowFade.h"
#include "Runtime/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Shadows/ShadowMapRender.h"
#include "Runtime/Shadows/ShadowMapsByLight.h"
#include "Runtime/Shadows/ShadowReceiver.h"
#include "Runtime/Textures/RenderTexture.h"

namespace
{
void SetVector(const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVectorParam(name, &index))
        GetGfxDevice().GetBuiltinParamValues().SetVectorParam(index, value);
}

std::int32_t LightId(const ActiveLight& light)
{
    return light.instanceId;
}

void Grow(MinMaxAABB& bounds, const MinMaxAABB& box)
{
    UnionBounds(&box, 1, bounds);
}
} // namespace

bool BindShadowMap(const ActiveLight& light, RenderTexture* texture, const Matrix4x4f& shadowMatrix,
                   float shadowDistance, float fadeDistance, float farClip, PassContext& context)
{
    if (texture == nullptr)
        return false;
    TextureEnvironment environment;
    environment.textureID = texture->GetTexID();
    environment.dimension = texture->TextureDimension() == kTexDimCube ? kTexDimCube : kTexDim2D;
    if (context.properties != nullptr)
        context.properties->SetTextureValue(PropertyIdForName("_ShadowMapTexture"), environment);
    GfxDevice& device = GetGfxDevice();
    device.GetBuiltinParamValues().SetMatrixParam(kShaderMatWorldToShadow0, shadowMatrix);
    const SharedLightData& data = LightDataOf(light);
    if (data.m_Type == kLightPoint)
    {
        const Vector3f p = data.GetPosition();
        SetVector("_LightPositionRange", Vector4f(p.x, p.y, p.z, 1.0f / data.m_Range));
    }
    const Vector4f fade = ComputeShadowFade(data.m_Shadows.m_Strength, shadowDistance, fadeDistance, farClip);
    SetVector("velta_LightmapFade", fade);
    SetVector("_LightShadowData", fade);
    const float w = 0.5f / float(texture->DataWidth());
    const float h = 0.5f / float(texture->DataHeight());
    SetVector("_ShadowOffsets0", Vector4f(-w, -h, 0, 0));
    SetVector("_ShadowOffsets1", Vector4f(w, -h, 0, 0));
    SetVector("_ShadowOffsets2", Vector4f(-w, h, 0, 0));
    SetVector("_ShadowOffsets3", Vector4f(w, h, 0, 0));
    return true;
}

ForwardLoopShadows::ForwardLoopShadows(const ForwardShadowSettings& settings) : m_Settings(settings)
{
    m_Main.receiverBounds = EmptyBounds();
}

void ForwardLoopShadows::AddMainLightReceiver(const MinMaxAABB& bounds)
{
    Grow(m_Main.receiverBounds, bounds);
}

void ForwardLoopShadows::AddShadowReceiver(const MinMaxAABB& bounds, const ActiveLight& light)
{
    for (ShadowedLightRecord& record : m_Records)
        if (record.light == &light)
            return Grow(record.receiverBounds, bounds);
    const SharedLightData& data = LightDataOf(light);
    if (data.m_Type != kLightDirectional)
    {
        const float depth = -m_Settings.worldToCamera.MultiplyPoint3(data.GetPosition()).z;
        if (depth - data.GetEffectiveRange() > m_Settings.shadowDistance)
            return;
    }
    ShadowedLightRecord record;
    record.light = &light;
    record.receiverBounds = bounds;
    m_Records.push_back(record);
}

void ForwardLoopShadows::PrepareRecord(ShadowedLightRecord& record, ShadowMapsByLight& cache,
                                       ShadowJobSource& jobs)
{
    record.cached = cache.Find(LightId(*record.light));
    if (record.cached != nullptr)
    {
        record.texture = record.cached->texture;
        record.shadowMatrix = record.cached->worldToShadow[0];
        return;
    }
    MinMaxAABB bounds = record.receiverBounds;
    const Vector3f margin(0.01f, 0.01f, 0.01f);
    bounds.m_Min = bounds.m_Min - margin;
    bounds.m_Max = bounds.m_Max + margin;
    record.receiverBounds = bounds;
    record.jobHeader = jobs.CreateShadowMapJob(*record.light, bounds);
}

const ActiveLight* ForwardLoopShadows::Prepare(const ActiveLight* mainLight, ShadowMapsByLight& cache,
                                               ShadowJobSource& jobs)
{
    if (mainLight != nullptr)
    {
        m_Main.light = mainLight;
        PrepareRecord(m_Main, cache, jobs);
        if (m_Main.cached == nullptr && m_Main.jobHeader == nullptr)
        {
            m_Main = ShadowedLightRecord();
            m_Main.receiverBounds = EmptyBounds();
            mainLight = nullptr;
        }
    }
    for (ShadowedLightRecord& record : m_Records)
        if (record.light != mainLight)
            PrepareRecord(record, cache, jobs);
    return mainLight;
}

void ForwardLoopShadows::RenderRecord(ShadowedLightRecord& record, ShadowMapsByLight& cache,
                                      ShadowCasterDrawer& drawer, PassContext& context)
{
    const SharedLightData& data = LightDataOf(*record.light);
    SetShadowKeywords(context, data.m_Type, data.m_Shadows.m_Type, m_Settings.shadowProjection, false,
                      m_Settings.softShadows);
    GetGfxDevice().StoreViewMatrix(m_Settings.worldToCamera);
    ShadowMapRecord rendered;
    const bool cached = record.cached != nullptr;
    if (cached)
    {
        rendered = *record.cached;
    }
    else
    {
        RenderTexture* texture = RenderShadowMap(*record.jobHeader, drawer);
        rendered = MakeShadowMapRecord(*record.jobHeader, texture);
    }
    record.texture = rendered.texture;
    record.shadowMatrix = rendered.worldToShadow[0];
    record.perEyeTexture = nullptr;
    record.ownsPerEyeTexture = false;
    if (!m_Settings.cascadedShadowMaps || record.texture == nullptr || data.m_Type != kLightDirectional)
    {
        ClearShadowKeywords(context);
    }
    else if (!cached && m_Settings.collector != nullptr)
    {
        // A new directional map becomes a screen-space texture, which replaces it.
        SetShadowKeywords(context, kLightDirectional, data.m_Shadows.m_Type, m_Settings.shadowProjection, false,
                          m_Settings.softShadows);
        BindShadowMap(*record.light, rendered.texture, rendered.worldToShadow[0], m_Settings.shadowDistance,
                      m_FadeEnd, m_Settings.farClip, context);
        if (RenderTexture* screen = m_Settings.collector->Collect(rendered, *record.light, context))
        {
            ReleaseShadowMap(rendered.texture);
            rendered.texture = screen;
            record.texture = screen;
        }
    }
    if (!cached && rendered.texture != nullptr)
        cache.Record(LightId(*record.light), rendered);
}

void ForwardLoopShadows::Render(ShadowMapsByLight& cache, ShadowCasterDrawer& drawer,
                                PassContext& context, void (*cameraSetup)(void* user), void* user)
{
    ClearShadowKeywords(context);
    m_ShadowsNeeded = m_Main.light != nullptr || !m_Records.empty();
    SetVector("velta_ShadowFadeCenterAndType",
              Vector4f(m_Settings.fadeCenter.x, m_Settings.fadeCenter.y, m_Settings.fadeCenter.z,
                       m_Settings.sphereFade ? 1.0f : 0.0f));
    m_FadeEnd = m_Settings.sphereFade ? m_Settings.fadeRadius : m_Settings.shadowDistance;
    if (m_Main.light != nullptr && (m_Main.cached != nullptr || m_Main.jobHeader != nullptr))
        RenderRecord(m_Main, cache, drawer, context);
    for (ShadowedLightRecord& record : m_Records)
        if (record.light != m_Main.light && (record.cached != nullptr || record.jobHeader != nullptr))
            RenderRecord(record, cache, drawer, context);
    if (m_ShadowsNeeded)
    {
        if (cameraSetup != nullptr)
            cameraSetup(user);
        ClearShadowKeywords(context);
    }
}

bool ForwardLoopShadows::BindForDraw(const ShadowedLightRecord& record, PassContext& context) const
{
    if (record.light == nullptr ||
        !BindShadowMap(*record.light, record.texture, record.shadowMatrix, m_Settings.shadowDistance,
                       m_FadeEnd, m_Settings.farClip, context))
    {
        ClearShadowKeywords(context);
        return false;
    }
    const SharedLightData& data = LightDataOf(*record.light);
    SetShadowKeywords(context, data.m_Type, data.m_Shadows.m_Type, m_Settings.shadowProjection, false,
                      m_Settings.softShadows);
    return true;
}

const ShadowedLightRecord* ForwardLoopShadows::Find(const ActiveLight& light) const
{
    if (m_Main.light == &light)
        return &m_Main;
    for (const ShadowedLightRecord& record : m_Records)
        if (record.light == &light)
            return &record;
    return nullptr;
}

void ForwardLoopShadows::End()
{
    auto release = [](ShadowedLightRecord& record)
    {
        if (record.ownsPerEyeTexture)
            ReleaseShadowMap(record.perEyeTexture);
        record.perEyeTexture = nullptr;
        record.ownsPerEyeTexture = false;
        if (record.jobHeader != nullptr)
            record.jobHeader->Release();
        record.jobHeader = nullptr;
    };
    release(m_Main);
    for (ShadowedLightRecord& record : m_Records)
        release(record);
}
