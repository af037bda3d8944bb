#include "Runtime/Camera/RenderLoops/DeferredReflections.h"

#include "Runtime/Camera/RenderLoops/DeferredLightPass.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/GfxDevice/Services/TempRenderTexturePool.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int kFormatARGB32 = 0;
constexpr int kFormatARGBHalf = 2;

float SquaredLength(const Vector3f& v)
{
    return v.x * v.x + v.y * v.y + v.z * v.z;
}

void SetReflectionValues(GfxDevice& device, PassContext& context, std::uint32_t cube, const Vector4f& hdr,
                         const Vector4f& boxMin, const Vector4f& boxMax, const Vector4f& position,
                         const Vector4f& blend)
{
    const struct
    {
        const char* name;
        const Vector4f& value;
    } values[] = {{"velta_SpecCube0_HDR", hdr},
                  {"velta_SpecCube0_BoxMin", boxMin},
                  {"velta_SpecCube0_BoxMax", boxMax},
                  {"velta_SpecCube0_ProbePosition", position},
                  {"velta_SpecCube1_ProbePosition", blend}};
    for (const auto& entry : values)
    {
        SetBuiltinVector(device, entry.name, entry.value);
        if (context.properties != nullptr)
            context.properties->SetVectorValue(PropertyIdForName(entry.name), entry.value);
    }
    if (context.properties != nullptr)
    {
        TextureEnvironment environment;
        environment.textureID = cube;
        environment.dimension = kTexDimCube;
        context.properties->SetTextureValue(PropertyIdForName("velta_SpecCube0"), environment);
    }
}

void SetLightAsQuad(PassContext& context, bool asQuad)
{
    if (context.properties != nullptr)
        context.properties->SetFloatValue(PropertyIdForName("_LightAsQuad"), asQuad ? 1.0f : 0.0f);
}

void BindDepth(GfxDevice& device, int compare)
{
    GfxDepthState depth;
    depth.depthWrite = 0;
    depth.depthFunc = std::uint8_t(compare);
    device.BindDepthStateObject(device.MakeDepthStateObject(depth));
}

// Only deferred pixels.
void BindDeferredPixelStencil(GfxDevice& device)
{
    GfxStencilState stencil;
    stencil.stencilEnable = 1;
    stencil.readMask = kStencilDeferredObject;
    stencil.writeMask = 0xFF;
    stencil.front.func = stencil.back.func = kFuncEqual;
    device.BindStencilStateObject(device.MakeStencilStateObject(stencil), kStencilDeferredObject);
}

void DrawUnitCube(GfxDevice& device, const Matrix4x4f& world)
{
    DrawVolumeBox(device, world, Vector3f(-0.5f, -0.5f, -0.5f), Vector3f(0.5f, 0.5f, 0.5f));
}

int FirstSubShaderPassCount(const Material& material)
{
    const Shader* shader = material.GetShader();
    const ParsedShader* form = shader != nullptr ? shader->GetRuntimeForm() : nullptr;
    if (form == nullptr || form->subShaders.empty())
        return 0;
    return int(form->subShaders[0]->passes.size());
}

void DrawQuadKeepingMatrices(GfxDevice& device, const DeferredLightCamera& camera)
{
    const Matrix4x4f view = device.FetchViewMatrix();
    const Matrix4x4f projection = device.FetchProjectionMatrix();
    DrawLightQuad(device, camera);
    device.StoreProjectionMatrix(projection);
    device.StoreViewMatrix(view);
}
} // namespace

void SortReflectionProbes(std::vector<const DeferredReflectionProbe*>& probes)
{
    std::stable_sort(probes.begin(), probes.end(),
                     [](const DeferredReflectionProbe* a, const DeferredReflectionProbe* b)
                     {
                         if (a->importance != b->importance)
                             return a->importance < b->importance;
                         return SquaredLength(a->boxSize * 0.5f) > SquaredLength(b->boxSize * 0.5f);
                     });
}

ReflectionProbeValues ComputeReflectionProbeValues(const DeferredReflectionProbe& probe)
{
    ReflectionProbeValues values;
    const Vector3f c = probe.bounds.m_Center;
    const Vector3f e = probe.bounds.m_Extent;
    const float b = probe.blendDistance;
    values.world.SetScale(Vector3f(2.0f * (e.x + b), 2.0f * (e.y + b), 2.0f * (e.z + b)));
    values.world.SetPosition(c);
    values.boxMax = Vector4f(c.x + e.x, c.y + e.y, c.z + e.z, 1.0f);
    values.boxMin = Vector4f(c.x - e.x, c.y - e.y, c.z - e.z, 1.0f);
    values.probePosition = Vector4f(probe.position.x, probe.position.y, probe.position.z, probe.boxProjection ? 1.0f : 0.0f);
    values.blend = Vector4f(0, 0, 0, std::max(b, 0.001f));
    return values;
}

ReflectionVolumeReach TestReflectionVolume(const DeferredReflectionProbe& probe, const Vector3f& cameraPosition,
                                           const Vector3f& cameraForward, float nearClip, float farClip)
{
    const Vector3f grown = probe.bounds.m_Extent + Vector3f(probe.blendDistance, probe.blendDistance, probe.blendDistance);
    const float r = std::sqrt(SquaredLength(grown));
    const Vector3f toCentre = probe.bounds.m_Center - cameraPosition;
    const float d = toCentre.x * cameraForward.x + toCentre.y * cameraForward.y + toCentre.z * cameraForward.z;
    ReflectionVolumeReach reach;
    reach.farReached = 0.999f * farClip <= d + r;
    reach.nearReached = 1.001f * nearClip >= d - r;
    return reach;
}

Vector3f ReflectionCameraForward(const Matrix4x4f& cameraToWorld)
{
    const Vector3f z(-cameraToWorld.Get(0, 2), -cameraToWorld.Get(1, 2), -cameraToWorld.Get(2, 2));
    const float length = std::sqrt(SquaredLength(z));
    return length > 1e-5f ? z * (1.0f / length) : Vector3f(0, 0, 0);
}

void DeferredReflectionsCompositeBlend(bool hdr, float& source, float& destination)
{
    source = hdr ? 1.0f : 2.0f;
    destination = hdr ? 1.0f : 0.0f;
}

RenderTexture* RenderDeferredReflections(const DeferredReflectionScene& scene,
                                         const DeferredReflectionSettings& settings, RenderSurfaceBase* depth,
                                         PassContext& context)
{
    GfxDevice* device = GetGfxDevicePointer();
    TempRenderTexturePool* pool = GetTempRenderTexturePool();
    Material* material = settings.material;
    if (device == nullptr || pool == nullptr || material == nullptr || depth == nullptr)
        return nullptr;
    const int format = settings.camera.hdr && GetGraphicsCaps().SupportsRenderTextureFormat(kFormatARGBHalf)
                           ? kFormatARGBHalf
                           : kFormatARGB32;
    const std::int32_t id = pool->Acquire(depth->width, depth->height, 0, format, 0, 0, 0, 1);
    auto* texture = static_cast<RenderTexture*>(id != 0 ? InstanceIdToObject(id) : nullptr);
    if (texture == nullptr || (!texture->IsCreated() && !texture->Create()))
    {
        if (id != 0)
            pool->Release(id);
        return nullptr;
    }
    texture->SetName("Deferred Reflections");
    texture->GetSettings().m_FilterMode = 0;
    texture->ReapplySamplerSettings();

    const RectInt viewport = device->GetViewportRect();
    RenderTargetSetup setup;
    setup.color[0] = texture->ColorSurface();
    setup.colorCount = 1;
    setup.depth = depth;
    SetRenderTargetsChecked(*device, setup);
    device->SetViewportRect(viewport);
    const float clear[4] = {0, 0, 0, 0};
    device->ClearTarget(kGfxClearColor, clear, 1.0f, 0);

    const float inf = std::numeric_limits<float>::infinity();
    SetReflectionValues(*device, context, scene.defaultCube, scene.defaultHdrDecode, Vector4f(-inf, -inf, -inf, 1),
                        Vector4f(inf, inf, inf, 1), Vector4f(0, 0, 0, 0), Vector4f(0, 0, 0, 1));
    SetLightAsQuad(context, true);
    material->SetFloat(PropertyIdForName("_SrcBlend"), 1.0f);
    material->SetFloat(PropertyIdForName("_DstBlend"), 0.0f);
    GfxRasterState cullFront;
    cullFront.cullMode = kCullFront;
    if (!scene.skipDefault && material->SetPass(0, context, 0, 0) != -1)
    {
        BindDepth(*device, kFuncAlways);
        BindDeferredPixelStencil(*device);
        DrawQuadKeepingMatrices(*device, settings.camera);
    }

    std::vector<const DeferredReflectionProbe*> probes;
    for (const DeferredReflectionProbe& probe : scene.probes)
        probes.push_back(&probe);
    SortReflectionProbes(probes);
    material->SetFloat(PropertyIdForName("_SrcBlend"), 5.0f);
    material->SetFloat(PropertyIdForName("_DstBlend"), 10.0f);
    for (const DeferredReflectionProbe* probe : probes)
    {
        const ReflectionProbeValues values = ComputeReflectionProbeValues(*probe);
        SetReflectionValues(*device, context, probe->cubeTexture, probe->hdrDecode, values.boxMin, values.boxMax,
                            values.probePosition, values.blend);
        const ReflectionVolumeReach reach = TestReflectionVolume(*probe, settings.cameraPosition, settings.cameraForward,
                                                                 settings.camera.nearClip, settings.camera.farClip);
        SetLightAsQuad(context, reach.AsQuad());
        // Boxes between the planes draw their front faces over the deferred pixels (no
        // marking pass: pixels behind the box are shaded too, and the shader bounds them).
        if (material->SetPass(0, context, 0, 0) == -1)
            continue;
        if (reach.AsQuad())
        {
            GfxRasterState noCull;
            noCull.cullMode = kCullOff;
            device->BindRasterStateObject(device->MakeRasterStateObject(noCull));
            BindDeferredPixelStencil(*device);
            DrawQuadKeepingMatrices(*device, settings.camera);
            continue;
        }
        if (reach.nearReached)
        {
            device->BindRasterStateObject(device->MakeRasterStateObject(cullFront));
            BindDepth(*device, kFuncGreater);
        }
        else
        {
            device->BindRasterStateObject(device->MakeRasterStateObject(GfxRasterState()));
            BindDepth(*device, kFuncLEqual);
        }
        BindDeferredPixelStencil(*device);
        DrawUnitCube(*device, values.world);
    }
    device->BindStencilStateObject(device->MakeStencilStateObject(GfxStencilState()), 0);
    return texture;
}

void CompositeDeferredReflections(RenderTexture* reflections, const DeferredReflectionSettings& settings,
                                  PassContext& context)
{
    GfxDevice* device = GetGfxDevicePointer();
    Material* material = settings.material;
    if (device == nullptr || material == nullptr || reflections == nullptr || FirstSubShaderPassCount(*material) <= 1)
        return;
    float source = 0.0f;
    float destination = 0.0f;
    DeferredReflectionsCompositeBlend(settings.camera.hdr, source, destination);
    material->SetFloat(PropertyIdForName("_SrcBlend"), source);
    material->SetFloat(PropertyIdForName("_DstBlend"), destination);
    if (context.properties != nullptr)
    {
        TextureEnvironment environment;
        environment.textureID = reflections->GetTexID();
        environment.dimension = kTexDim2D;
        context.properties->SetTextureValue(PropertyIdForName("_CameraReflectionsTexture"), environment);
    }
    SetLightAsQuad(context, true);
    if (material->SetPass(1, context, 0, 0) == -1)
        return;
    DrawQuadKeepingMatrices(*device, settings.camera);
}
