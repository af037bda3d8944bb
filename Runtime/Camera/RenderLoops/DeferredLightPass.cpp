#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"

#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/Shadows/ForwardShadows.h"
#include "Runtime/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Shadows/ShadowMapsByLight.h"

#include <algorithm>

namespace
{
constexpr int kMaxLayerStencilBits = 4;

GfxStencilFaceState Face(std::uint8_t func, std::uint8_t pass, std::uint8_t fail, std::uint8_t zFail)
{
    GfxStencilFaceState face;
    face.func = func;
    face.pass = pass;
    face.fail = fail;
    face.zFail = zFail;
    return face;
}

void PrepareEntry(DeferredLightEntry& entry, const ActiveLight& light, ShadowMapsByLight& cache,
                  ShadowJobSource& jobs, const MinMaxAABB& receiverBounds, std::int32_t qualityShadows)
{
    entry.light = &light;
    entry.cached = cache.Find(light.instanceId);
    if (entry.cached == nullptr && light.castsShadows && light.shadowCasterIndex != -1 &&
        qualityShadows != 0)
        entry.jobHeader = jobs.CreateShadowMapJob(light, receiverBounds);
}
} // namespace

std::uint32_t ExcludedLightLayers(const ActiveLights& lights)
{
    std::uint32_t lit = 0xFFFFFFFFu;
    for (const ActiveLight& light : lights.lights)
        if (light.cullingMask != 0)
            lit &= light.cullingMask;
    return lights.lights.empty() ? 0u : ~lit;
}

void BuildLayerStencilTable(LayerStencilTable& table, std::uint32_t excludedLayers)
{
    table.excludedLayers = excludedLayers;
    table.count = 0;
    for (int layer = 0; layer < 32; ++layer)
    {
        table.bitOfLayer[layer] = -1;
        if ((excludedLayers & (1u << layer)) == 0)
            continue;
        if (table.count < kMaxLayerStencilBits)
            table.bitOfLayer[layer] = table.count;
        ++table.count;
    }
}

std::uint8_t GBufferStencilReference(bool dynamic, bool withinShadowDistance, std::int32_t layer,
                                     const LayerStencilTable& table)
{
    std::uint8_t reference = kStencilDeferredObject;
    if (dynamic)
        reference |= kStencilDynamicObject;
    if (!withinShadowDistance)
        reference |= kStencilBeyondShadowDistance;
    const std::int32_t bit = table.bitOfLayer[layer & 31];
    if (bit >= 0)
        reference |= std::uint8_t(1u << bit);
    return reference;
}

std::uint8_t ExcludedLayerStencilBits(std::uint32_t cullingMask, const LayerStencilTable& table)
{
    std::uint8_t bits = 0;
    for (int layer = 0; layer < 32; ++layer)
        if ((cullingMask & (1u << layer)) == 0 && table.bitOfLayer[layer] >= 0)
            bits |= std::uint8_t(1u << table.bitOfLayer[layer]);
    return bits;
}

DeferredLightPassPlan PlanDeferredLightPasses(std::int32_t lightmapMode)
{
    DeferredLightPassPlan plan;
    if (lightmapMode == 0)
        return plan;
    if (lightmapMode == 1)
    {
        plan.references[0] = kStencilDeferredObject | kStencilDynamicObject;
        plan.readMask = kStencilDeferredObject | kStencilDynamicObject;
        return plan;
    }
    plan.passCount = 2;
    plan.references[0] = kStencilDeferredObject | kStencilDynamicObject;
    plan.references[1] = kStencilDeferredObject;
    return plan;
}

GfxStencilState LightVolumeMarkingStencil(bool excludesLayers)
{
    GfxStencilState state;
    state.stencilEnable = 1;
    state.readMask = 0xFF;
    state.writeMask = kStencilVolumeMarking;
    state.front = state.back = Face(excludesLayers ? kFuncNotEqual : kFuncAlways, kStencilOpKeep,
                                    kStencilOpKeep, kStencilOpInvert);
    return state;
}

GfxStencilState LightPassStencil(std::uint8_t baseMask, std::uint8_t excludedBits, bool afterMarking)
{
    GfxStencilState state;
    state.stencilEnable = 1;
    state.readMask = std::uint8_t(baseMask | excludedBits);
    state.writeMask = 0xFF;
    state.front = state.back = Face(kFuncEqual, kStencilOpKeep, kStencilOpKeep, kStencilOpKeep);
    if (afterMarking)
    {
        // The light pass clears the marking bit itself, so no stencil clear is needed per light.
        state.writeMask = kStencilVolumeMarking;
        state.readMask |= kStencilVolumeMarking;
        state.front = state.back = Face(kFuncEqual, kStencilOpZero, kStencilOpZero, kStencilOpZero);
    }
    return state;
}

std::uint8_t LightPassStencilReference(std::uint8_t baseReference, bool afterMarking)
{
    return afterMarking ? std::uint8_t(baseReference | kStencilVolumeMarking) : baseReference;
}

Matrix4x4f DeferredWorldToLight(const SharedLightData& light)
{
    Matrix4x4f result;
    result.SetIdentity();
    switch (light.m_Type)
    {
    case kLightPoint:
        return light.m_WorldToLight;
    case kLightDirectional:
    {
        Matrix4x4f offset;
        offset.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        Matrix4x4f scale;
        const float inverse = light.m_CookieSize != 0.0f ? 1.0f / light.m_CookieSize : 0.0f;
        scale.SetScale(Vector3f(inverse, inverse, 0.0f));
        return offset * scale * light.m_WorldToLight;
    }
    case kLightSpot:
    {
        Matrix4x4f offset;
        offset.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        Matrix4x4f projection;
        const float n = 0.0f;
        const float f = light.m_Range;
        projection.SetZero();
        projection(0, 0) = projection(1, 1) = light.m_SpotCotangent;
        projection(2, 2) = (n + f) / (n - f);
        projection(2, 3) = 2.0f * n * f / (n - f);
        projection(3, 2) = -1.0f;
        Matrix4x4f scale;
        scale.SetScale(Vector3f(-0.5f, -0.5f, 1.0f));
        return offset * projection * scale * light.m_WorldToLight;
    }
    default:
        return result;
    }
}

bool DrawsLightAsQuad(std::int32_t lightType, bool nearFlag, bool farFlag)
{
    return lightType == kLightDirectional || (nearFlag && farFlag);
}

bool UsesLightVolumeMarking(std::int32_t lightType, std::int32_t lightmapMode, bool nearFlag, bool farFlag)
{
    return (lightType == kLightSpot || lightType == kLightPoint) && lightmapMode == 0 && !nearFlag &&
           !farFlag;
}

const char* LightVolumeMeshName(std::int32_t lightType, float screenRectHeight)
{
    if (lightType == kLightSpot)
        return "pyramid.fbx";
    if (lightType == kLightPoint)
        return screenRectHeight > 0.25f ? "icosphere.fbx" : "icosahedron.fbx";
    return nullptr;
}

Matrix4x4f LightVolumeMatrix(const SharedLightData& light)
{
    Matrix4x4f world;
    if (light.m_Type == kLightSpot)
    {
        const float across = light.m_Range / light.m_SpotCotangent;
        world = light.m_LightToWorld;
        world.ScaleAxes(Vector3f(across, across, light.m_Range));
        return world;
    }
    world.SetTranslate(light.GetPosition());
    world(0, 0) = world(1, 1) = world(2, 2) = light.m_Range;
    return world;
}

LightPassRaster LightPassRasterFor(std::int32_t lightType, bool nearFlag, bool farFlag)
{
    LightPassRaster raster;
    if ((lightType == kLightSpot || lightType == kLightPoint) && nearFlag && !farFlag)
    {
        raster.cullMode = kCullFront;
        raster.depthFunc = kFuncGreater;
    }
    return raster;
}

void DeferredLightFade(const Vector4f& f, std::int32_t lightmapMode, int pass, float shadowStrength,
                       Vector4f& lightmapFade, Vector4f& lightShadowData)
{
    if (lightmapMode == 0 || pass == 0)
    {
        lightmapFade = Vector4f(f.x, f.y, 0.0f, 0.0f);
        lightShadowData = Vector4f(1.0f - shadowStrength, f.y, f.z, f.w);
    }
    else
    {
        lightmapFade = f;
        lightShadowData = Vector4f(1.0f - shadowStrength, f.y, 0.0f, 0.0f);
    }
}

void DeferredLightBlend(bool hdr, float& sourceBlend, float& destinationBlend)
{
    // Blend factor codes: 1 one, 2 destination colour, 0 zero.
    sourceBlend = hdr ? 1.0f : 2.0f;
    destinationBlend = hdr ? 1.0f : 0.0f;
}

const char* DeferredLightKeyword(std::int32_t lightType, bool hasCookie)
{
    switch (lightType)
    {
    case kLightSpot:
        return "SPOT";
    case kLightDirectional:
        return hasCookie ? "DIRECTIONAL_COOKIE" : "DIRECTIONAL";
    case kLightPoint:
        return hasCookie ? "POINT_COOKIE" : "POINT";
    default:
        return nullptr;
    }
}

Vector4f DeferredLightPosition(const SharedLightData& light)
{
    const Vector3f p = light.GetPosition();
    const float range = light.GetEffectiveRange();
    return Vector4f(p.x, p.y, p.z, range != 0.0f ? 1.0f / (range * range) : 0.0f);
}

Vector4f DeferredLightDirection(const SharedLightData& light)
{
    const Vector3f d = light.GetDirection();
    return Vector4f(d.x, d.y, d.z, 0.0f);
}

void BuildDeferredLightList(DeferredLightList& list, const ActiveLights& lights,
                            ShadowMapsByLight& cache, ShadowJobSource& jobs,
                            const MinMaxAABB& receiverBounds, std::int32_t qualityShadows)
{
    ReleaseDeferredLightList(list);
    const ActiveLight* main = lights.hasMainLight && !lights.lights.empty() ? &lights.lights.front() : nullptr;
    for (const ActiveLight& light : lights.lights)
    {
        if (&light == main || !light.visible)
            continue;
        list.additional.emplace_back();
        PrepareEntry(list.additional.back(), light, cache, jobs, receiverBounds, qualityShadows);
    }
    if (main != nullptr)
        PrepareEntry(list.main, *main, cache, jobs, receiverBounds, qualityShadows);
}

void ReleaseDeferredLightList(DeferredLightList& list)
{
    auto release = [](DeferredLightEntry& entry)
    {
        if (entry.jobHeader != nullptr)
            entry.jobHeader->Release();
        entry = DeferredLightEntry();
    };
    for (DeferredLightEntry& entry : list.additional)
        release(entry);
    list.additional.clear();
    release(list.main);
}
