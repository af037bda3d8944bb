#include "Runtime/Shadows/ShadowMapRender.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Geometry/PlaneIntersection.h"
#include "Runtime/GI/LightEvents.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTextureFormat.h"

#include <algorithm>

namespace
{
constexpr int kDepthFormat16 = 1;
constexpr std::uint32_t kRequestCube = 1;

bool s_ReportedCreationFailure = false;

void ReportCreationFailureOnce()
{
    if (s_ReportedCreationFailure)
        return;
    s_ReportedCreationFailure = true;
    WarningString("Shadow map render texture could not be created; shadows are disabled.");
}

int BuiltinVector(const char* name)
{
    int index = -1;
    FindBuiltinVectorParam(name, &index);
    return index;
}

RenderTexture* AcquireShadowTexture(const ShadowMapJobHeader& header)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (pool == nullptr || header.width <= 0 || header.height <= 0)
        return nullptr;
    const std::int32_t id = pool->Acquire(header.width, header.height, kDepthFormat16,
                                          header.format, header.isCube ? kRequestCube : 0, 0, 0, 1);
    auto* texture = static_cast<RenderTexture*>(id != 0 ? InstanceIdToObject(id) : nullptr);
    if (texture == nullptr)
    {
        if (id != 0)
            pool->Release(id);
        return nullptr;
    }
    texture->SetName("Shadowmap");
    const bool filtered = header.format == kRenderTextureFormatShadowMap &&
                          (header.shadowType == ShadowSettings::kSoftShadows || header.cascadeCount > 1);
    texture->GetSettings().m_FilterMode = filtered ? 1 : 0;
    if (!texture->IsCreated() && !texture->Create())
    {
        pool->Release(id);
        return nullptr;
    }
    texture->ReapplySamplerSettings();
    return texture;
}

void InvokeShadowLightEvent(const ShadowMapJobHeader& header, int event, std::int32_t mask)
{
    if (header.light != nullptr)
        InvokeLightEvent(*header.light, event, mask);
}

std::int32_t WholeMapMask(const ShadowMapJobHeader& header)
{
    return WholeShadowMapEventMask(header.lightType);
}

void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    const int index = BuiltinVector(name);
    if (index >= 0)
        device.GetBuiltinParamValues().SetVectorParam(index, value);
}

// Casters draw into the face they touch: their box inside the face's four side planes.
void DrawCubeFace(ShadowMapJobHeader& header, ShadowCasterDrawer& drawer, GfxDevice& device,
                  RenderTexture& texture, std::uint32_t bindFlags, int face)
{
    RenderTexture::BindAsRenderTarget(&texture, 0, face, 0, bindFlags);
    device.SetViewportRect({0, 0, header.width, header.height});
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device.ClearTarget(kGfxClearAll, white, 1.0f, 0);
    if (face == 0)
        InvokeShadowLightEvent(header, kLightEventBeforeShadowMap, WholeMapMask(header));
    device.StoreProjectionMatrix(header.faceProjections[face]);
    device.StoreViewMatrix(header.faceViews[face]);
    Plane planes[6];
    ExtractFrustumPlanes(header.faceProjections[face] * header.faceViews[face], planes);
    InvokeShadowLightEvent(header, kLightEventBeforeShadowMapPass, CubeFaceEventMask(face));
    device.SetGlobalDepthOffset(1.0f, 1.0f);
    for (const ShadowCasterEntry& caster : header.casters)
        if (IntersectAABBPlanes(AABB(caster.bounds), planes, 4))
            drawer.DrawShadowCaster(header, caster, face);
    device.SetGlobalDepthOffset(0.0f, 0.0f);
    InvokeShadowLightEvent(header, kLightEventAfterShadowMapPass, CubeFaceEventMask(face));
}

// Each face holds the casters' distances from the light as a share of its range (1, the
// cleared value, where nothing casts); front faces are swapped while the faces draw.
void DrawCubeFaces(ShadowMapJobHeader& header, ShadowCasterDrawer& drawer, GfxDevice& device,
                   RenderTexture& texture, std::uint32_t bindFlags)
{
    const Vector3f& p = header.lightPosition;
    const float range = header.lightRange > 0.0f ? header.lightRange : 1.0f;
    SetBuiltinVector(device, "_LightPositionRange", Vector4f(p.x, p.y, p.z, 1.0f / range));
    SetBuiltinVector(device, "_WorldSpaceLightPos0", Vector4f(p.x, p.y, p.z, 1.0f));
    const float bias =
        GetGraphicsCaps().usesMinusOneToOneDepth ? 2.0f * header.shadowBias : header.shadowBias;
    SetBuiltinVector(device, "velta_LightShadowBias", Vector4f(bias, 0.0f, 0.0f, 0.0f));
    const bool inverted = device.IsInvertedFrontFace();
    device.SetInvertedFrontFace(true);
    for (int face = 0; face < ShadowMapJobHeader::kCubeFaceCount; ++face)
        DrawCubeFace(header, drawer, device, texture, bindFlags, face);
    device.SetInvertedFrontFace(inverted);
}

void DrawCascade(ShadowMapJobHeader& header, ShadowCasterDrawer& drawer, GfxDevice& device, int row,
                 int column, int index)
{
    const ShadowCascadeInfo& cascade = header.cascades[index];
    device.StoreProjectionMatrix(cascade.projection);
    device.StoreViewMatrix(cascade.worldToView);
    const Matrix4x4f& deviceProjection = device.FetchDeviceProjectionMatrix();
    const float texel = std::max(cascade.texelSizeX, cascade.texelSizeY);
    SetBuiltinVector(device, "velta_LightShadowBias",
                     Vector4f(-header.shadowBias * deviceProjection.Get(2, 2), 1.0f,
                              header.shadowNormalBias * texel, 0.0f));
    const RectInt tile{column * header.tileWidth, row * header.tileHeight, header.tileWidth,
                       header.tileHeight};
    device.SetViewportRect(tile);
    // A single map keeps its outermost texels at the cleared depth, so that lookups beyond it
    // read "not shadowed".
    const bool scissor = header.cascadeCount == 1;
    if (scissor)
        device.SetScissorRectOn({tile.x + 1, tile.y + 1, tile.width - 2, tile.height - 2});
    // A spot light's map is its one pass; directional cascades have a bit each.
    const std::int32_t passMask =
        header.lightType == kLightDirectional ? CascadeEventMask(index) : kLightEventMaskSpot;
    InvokeShadowLightEvent(header, kLightEventBeforeShadowMapPass, passMask);
    device.SetGlobalDepthOffset(1.0f, 1.0f);
    for (const ShadowCasterEntry& caster : header.casters)
        if ((caster.cascadeMask & (1 << index)) != 0)
            drawer.DrawShadowCaster(header, caster, index);
    device.SetGlobalDepthOffset(0.0f, 0.0f);
    InvokeShadowLightEvent(header, kLightEventAfterShadowMapPass, passMask);
    if (scissor)
        device.SetScissorOff();
}

void DrawCascades(ShadowMapJobHeader& header, ShadowCasterDrawer& drawer, GfxDevice& device,
                  RenderTexture& texture, std::uint32_t bindFlags)
{
    SetBuiltinVector(
        device, "_WorldSpaceLightPos0",
        Vector4f(header.lightDirection.x, header.lightDirection.y, header.lightDirection.z, 0.0f));
    RenderTexture::BindAsRenderTarget(&texture, 0, -1, 0, bindFlags);
    device.SetViewportRect({0, 0, header.width, header.height});
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device.ClearTarget(kGfxClearAll, white, 1.0f, 0);
    InvokeShadowLightEvent(header, kLightEventBeforeShadowMap, WholeMapMask(header));
    for (int row = 0, index = 0; row < header.cascadeRows; ++row)
        for (int column = 0; column < header.cascadeColumns; ++column, ++index)
            if (header.cascades[index].valid)
                DrawCascade(header, drawer, device, row, column, index);
}
} // namespace

RenderTexture* RenderShadowMap(ShadowMapJobHeader& header, ShadowCasterDrawer& drawer,
                               std::uint32_t bindFlags)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr)
        return nullptr;
    RenderTexture* texture = AcquireShadowTexture(header);
    if (texture == nullptr)
    {
        ReportCreationFailureOnce();
        return nullptr;
    }
    const Matrix4x4f savedView = device->FetchViewMatrix();
    const Matrix4x4f savedProjection = device->FetchProjectionMatrix();
    const RectInt savedViewport = device->GetViewportRect();
    // The caller's targets are bound again afterwards.
    RenderTargetSetup savedTargets;
    savedTargets.colorCount = std::uint32_t(std::max(0, device->CollectActiveSurfaces(savedTargets.color, &savedTargets.depth)));
    // The map may be drawn with the projection flipped; the caller's target keeps its own flip.
    const bool savedFlip = device->IsProjectionFlipped();

    if (header.isCube)
        DrawCubeFaces(header, drawer, *device, *texture, bindFlags);
    else
        DrawCascades(header, drawer, *device, *texture, bindFlags);
    InvokeShadowLightEvent(header, kLightEventAfterShadowMap, WholeMapMask(header));

    device->SetProjectionFlip(savedFlip);
    device->StoreProjectionMatrix(savedProjection);
    device->StoreViewMatrix(savedView);
    if (savedTargets.colorCount > 0 || savedTargets.depth != nullptr)
        SetRenderTargetsChecked(*device, savedTargets);
    else
        RenderTexture::BindAsRenderTarget(nullptr, 0, -1, 0, 0); // the caller drew to the screen
    device->SetViewportRect(savedViewport);
    return texture;
}

void ReleaseShadowMap(RenderTexture* shadowMap)
{
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    if (shadowMap != nullptr && pool != nullptr)
        pool->Release(shadowMap->GetInstanceID());
}
