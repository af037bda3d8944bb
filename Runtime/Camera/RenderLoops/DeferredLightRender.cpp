#include "Runtime/Camera/RenderLoops/DeferredLightRender.h"

#include "Runtime/Camera/Culling/ActiveLight.h"
#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/GI/LightCulling.h"
#include "Runtime/GI/RenderSettings.h"
#include "Runtime/GI/SharedLightData.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/Services/BuiltinTextures.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shadows/ShadowMapJobHeader.h"
#include "Runtime/Shadows/ShadowMapRender.h"
#include "Runtime/Shadows/ShadowMapsByLight.h"
#include "Runtime/Shadows/ShadowReceiver.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"

#include <algorithm>

namespace
{
const char* const kLightKeywords[] = {"SPOT", "DIRECTIONAL", "DIRECTIONAL_COOKIE", "POINT", "POINT_COOKIE"};

void SetBuiltinMatrix(GfxDevice& device, const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (FindBuiltinMatrixParam(name, &index))
        device.GetBuiltinParamValues().SetMatrixParam(index, value);
}

void SetGlobalVector(PassContext& context, const char* name, const Vector4f& value)
{
    if (context.properties != nullptr)
        context.properties->SetVectorValue(PropertyIdForName(name), value);
}

void SetLightKeywords(PassContext& context, const SharedLightData& light)
{
    for (const char* name : kLightKeywords)
        context.keywords.Disable(ShaderKeyword::Create(name));
    if (const char* keyword = DeferredLightKeyword(light.m_Type, light.m_HasCookie != 0))
        context.keywords.Enable(ShaderKeyword::Create(keyword));
}

// The shadow map of the light for this pass, rendered now when the camera has none cached;
// null without shadows.
RenderTexture* PrepareLightShadows(const DeferredLightEntry& entry, const DeferredLightPassSettings& settings,
                                   PassContext& context, bool& renderedHere)
{
    renderedHere = false;
    const SharedLightData& light = LightDataOf(*entry.light);
    const bool wanted = settings.qualityShadows != 0 && (entry.jobHeader != nullptr || entry.cached != nullptr);
    if (!wanted)
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    std::int32_t shadowType = light.m_Shadows.m_Type;
    if (shadowType == 2 && settings.qualityShadows == 1)
        shadowType = 1;
    SetShadowKeywords(context, light.m_Type, shadowType, settings.shadowProjection, false, shadowType == 2);
    const Matrix4x4f savedView = device.FetchViewMatrix();
    const Matrix4x4f savedProjection = device.FetchProjectionMatrix();
    device.StoreViewMatrix(settings.camera.worldToCamera);

    ShadowMapRecord record;
    if (entry.cached != nullptr)
        record = *entry.cached;
    else if (settings.casterDrawer != nullptr)
    {
        record = MakeShadowMapRecord(*entry.jobHeader, RenderShadowMap(*entry.jobHeader, *settings.casterDrawer));
        renderedHere = record.texture != nullptr;
    }
    device.StoreProjectionMatrix(savedProjection);
    device.StoreViewMatrix(savedView);
    device.SetMirroredWinding(false);
    if (record.texture == nullptr)
    {
        ClearShadowKeywords(context);
        return nullptr;
    }
    if (light.m_Type != kLightPoint && settings.shadowCullData != nullptr)
        SetShadowReceiverConstants(record, *settings.shadowCullData, light.m_Shadows.m_Strength, device, context);
    const float w = 0.5f / float(record.texture->DataWidth());
    const float h = 0.5f / float(record.texture->DataHeight());
    SetBuiltinVector(device, "_ShadowOffsets0", Vector4f(-w, -h, 0, 0));
    SetBuiltinVector(device, "_ShadowOffsets1", Vector4f(w, -h, 0, 0));
    SetBuiltinVector(device, "_ShadowOffsets2", Vector4f(-w, h, 0, 0));
    SetBuiltinVector(device, "_ShadowOffsets3", Vector4f(w, h, 0, 0));
    settings.lightMaterial->SetTexture(PropertyIdForName("_ShadowMapTexture"), record.texture);
    if (renderedHere && settings.shadowMaps != nullptr && settings.forwardReceivers)
    {
        settings.shadowMaps->Record(entry.light->instanceId, record);
        renderedHere = false;
    }
    return record.texture;
}

// The camera-space point at depth z on the ray through a viewport point (0..1).
Vector3f ViewportRayPoint(const Matrix4x4f& inverseProjection, float x, float y, float z)
{
    const Vector4f p = inverseProjection.MultiplyVector4(Vector4f(2.0f * x - 1.0f, 2.0f * y - 1.0f, -1.0f, 1.0f));
    const Vector3f onNear(p.x / p.w, p.y / p.w, p.z / p.w);
    const float scale = onNear.z != 0.0f ? -z / onNear.z : 0.0f;
    return Vector3f(onNear.x * scale, onNear.y * scale, -z);
}


// "_LightTexture0": the light's cookie, else the render settings' spot cookie.
void SetLightCookieTexture(const SharedLightData& light, Material& material)
{
    std::int32_t cookie = light.m_HasCookie != 0 ? light.m_Cookie : 0;
    if (cookie == 0)
        if (const RenderSettings* render = GetRenderSettingsInstance())
            cookie = render->m_SpotCookie;
    if (auto* texture = cookie != 0 ? dynamic_cast<Texture*>(InstanceIdToObject(cookie)) : nullptr)
        material.SetTexture(PropertyIdForName("_LightTexture0"), texture);
}
} // namespace

void SetBuiltinVector(GfxDevice& device, const char* name, const Vector4f& value)
{
    int index = -1;
    if (FindBuiltinVectorParam(name, &index))
        device.GetBuiltinParamValues().SetVectorParam(index, value);
}

void DrawVolumeBox(GfxDevice& device, const Matrix4x4f& world, const Vector3f& min, const Vector3f& max)
{
    device.SetWorldMatrixAndKind(world, 0);
    // Corner i takes max on the axes of its bits (x 1, y 2, z 4); each face lists its corners
    // clockwise seen from outside, the front-face winding.
    static const int kFaces[6][4] = {{5, 7, 3, 1}, {2, 6, 4, 0}, {3, 7, 6, 2},
                                     {4, 5, 1, 0}, {6, 7, 5, 4}, {1, 3, 2, 0}};
    device.ImmediateBeginPrimitive(kPrimitiveQuads);
    for (const auto& face : kFaces)
        for (int corner : face)
            device.ImmediateAddVertex((corner & 1) != 0 ? max.x : min.x, (corner & 2) != 0 ? max.y : min.y,
                                      (corner & 4) != 0 ? max.z : min.z);
    device.ImmediateEndAndDraw();
}

void DrawLightQuad(GfxDevice& device, const DeferredLightCamera& camera)
{
    Matrix4x4f inverse;
    camera.projection.InvertFull(inverse);
    const float z = 1.001f * camera.nearClip;
    Matrix4x4f ortho;
    ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, camera.farClip);
    device.StoreProjectionMatrix(ortho);
    device.StoreViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrixAndKind(Matrix4x4f::identity, 0);
    device.ImmediateBeginPrimitive(kPrimitiveQuads);
    const float corners[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (const auto& corner : corners)
    {
        const Vector3f ray = ViewportRayPoint(inverse, corner[0], corner[1], z);
        device.ImmediateSetNormal(ray.x, ray.y, ray.z);
        device.ImmediateAddVertex(corner[0], corner[1], -z);
    }
    device.ImmediateEndAndDraw();
}

void ComputeLightVolumeFlags(const DeferredLightCamera& camera, const Vector3f& centre, float radius,
                             bool& nearFlag, bool& farFlag)
{
    const float depth = -camera.worldToCamera.MultiplyPoint3(centre).z;
    nearFlag = depth - 1.27f * radius <= camera.nearClip * 1.001f;
    farFlag = depth + 1.27f * radius >= camera.farClip * 0.999f;
}

void RenderDeferredLight(const DeferredLightEntry& entry, const DeferredLightPassSettings& settings,
                         PassContext& context)
{
    if (entry.light == nullptr || settings.lightMaterial == nullptr || settings.layers == nullptr)
        return;
    const ActiveLight& active = *entry.light;
    const SharedLightData& light = LightDataOf(active);
    GfxDevice& device = GetGfxDevice();
    Material& material = *settings.lightMaterial;

    SetLightKeywords(context, light);
    if (light.m_Type != kLightArea)
        SetBuiltinMatrix(device, "velta_WorldToLight", DeferredWorldToLight(light));
    bool nearFlag = true;
    bool farFlag = true;
    if (light.m_Type != kLightDirectional)
        ComputeLightVolumeFlags(settings.camera, light.GetPosition(), active.boundingSphere.m_Radius,
                                nearFlag, farFlag);
    const bool asQuad = DrawsLightAsQuad(light.m_Type, nearFlag, farFlag);
    SetGlobalVector(context, "_LightAsQuad", Vector4f(asQuad ? 1.0f : 0.0f, 0, 0, 0));
    SetGlobalVector(context, "_LightPos", DeferredLightPosition(light));
    SetGlobalVector(context, "_LightDir", DeferredLightDirection(light));
    SetGlobalVector(context, "_LightColor",
                    Vector4f(light.m_FinalColor[0], light.m_FinalColor[1], light.m_FinalColor[2], light.m_FinalColor[3]));
    SetLightCookieTexture(light, material);
    material.SetTexture(PropertyIdForName("_LightTextureB0"), GetBuiltinAttenuationTexture());

    bool renderedHere = false;
    RenderTexture* shadowMap = PrepareLightShadows(entry, settings, context, renderedHere);
    if (shadowMap == nullptr)
        ClearShadowKeywords(context);

    const DeferredLightPassPlan plan = PlanDeferredLightPasses(active.lightmapMode);
    const std::uint8_t excluded = ExcludedLayerStencilBits(light.m_CullingMask, *settings.layers);
    const Matrix4x4f savedView = device.FetchViewMatrix();
    const Matrix4x4f savedProjection = device.FetchProjectionMatrix();
    const int subShader = material.GetShader() != nullptr && material.GetShader()->GetRuntimeForm() != nullptr
                              ? material.GetShader()->GetRuntimeForm()->activeSubShader
                              : 0;
    const LightPassRaster raster = LightPassRasterFor(light.m_Type, nearFlag, farFlag);
    for (int pass = 0; pass < plan.passCount; ++pass)
    {
        Vector4f lightmapFade;
        Vector4f shadowData;
        DeferredLightFade(settings.shadowFade, active.lightmapMode, pass, light.m_Shadows.m_Strength,
                          lightmapFade, shadowData);
        SetBuiltinVector(device, "velta_LightmapFade", lightmapFade);
        SetBuiltinVector(device, "_LightShadowData", shadowData);
        float source = 0.0f;
        float destination = 0.0f;
        DeferredLightBlend(settings.camera.hdr, source, destination);
        material.SetFloat(PropertyIdForName("_SrcBlend"), source);
        material.SetFloat(PropertyIdForName("_DstBlend"), destination);
        if (material.SetPass(0, context, subShader, 0) == -1)
            break;
        GfxStencilState stencil = LightPassStencil(plan.readMask, excluded, false);
        device.BindStencilStateObject(device.MakeStencilStateObject(stencil),
                                      LightPassStencilReference(plan.references[pass], false));
        GfxRasterState rasterState;
        rasterState.cullMode = asQuad ? kCullOff : raster.cullMode;
        device.BindRasterStateObject(device.MakeRasterStateObject(rasterState));
        GfxDepthState depth;
        depth.depthWrite = 0;
        depth.depthFunc = std::uint8_t(raster.depthFunc);
        device.BindDepthStateObject(device.MakeDepthStateObject(depth));
        if (asQuad)
            DrawLightQuad(device, settings.camera);
        else
            // The box around the unit volume (a cone from its apex along z for a spot light,
            // a sphere otherwise); the light's own falloff bounds what it lights inside.
            DrawVolumeBox(device, LightVolumeMatrix(light),
                          Vector3f(-1, -1, light.m_Type == kLightSpot ? 0.0f : -1.0f), Vector3f(1, 1, 1));
    }
    device.StoreProjectionMatrix(savedProjection);
    device.StoreViewMatrix(savedView);
    device.BindStencilStateObject(device.MakeStencilStateObject(GfxStencilState()), 0);
    if (renderedHere)
        ReleaseShadowMap(shadowMap);
}
