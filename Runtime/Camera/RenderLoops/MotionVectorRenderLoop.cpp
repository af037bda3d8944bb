#include "Runtime/Camera/RenderLoops/MotionVectorRenderLoop.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraMotionMatrices.h"
#include "Runtime/Camera/CameraStackRenderingState.h"
#include "Runtime/Camera/DeviceMatrixBackup.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderLoops/DeferredLightRender.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoopContext.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Jobs/JobSystem.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/RenderSurface.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/GraphicsCaps.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/PassContext.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Textures/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr int kMotionVectorTextureType = 15;
constexpr int kFormatRGHalf = 13;
constexpr int kDepthFormat24 = 2;
constexpr int kMotionVectorPassCount = 3;
constexpr float kUnchangedTolerance = 1e-5f;
constexpr std::uint32_t kDrawChannels =
    (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) |
    (1u << kVertexChannelTexCoord0) | (1u << kVertexChannelTangent);

PPtr<Material> s_MotionVectorMaterial;

std::uint32_t MotionModeOf(const QueuedRenderNode& node)
{
    return (node.block.settings & RendererSettingsBits::kMotionVectorsMask) >>
           RendererSettingsBits::kMotionVectorsShift;
}

bool HasLastPositionData(const QueuedRenderNode& node)
{
    return (node.block.settings & RendererSettingsBits::kHasLastPositionData) != 0;
}

bool WorldMatrixUnchanged(const RendererTransformInfo& transform)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(transform.worldMatrix.m_Data[i] - transform.previousWorldMatrix.m_Data[i]) >
            kUnchangedTolerance)
            return false;
    return true;
}

const SubShader* ActiveSubShader(const Shader* shader)
{
    const ParsedShader* form = shader != nullptr ? shader->GetRuntimeForm() : nullptr;
    if (form == nullptr || form->activeSubShader < 0 ||
        std::size_t(form->activeSubShader) >= form->subShaders.size())
        return nullptr;
    return form->subShaders[std::size_t(form->activeSubShader)];
}

// The material's own MOTIONVECTORS pass in the active sub-shader of the entry's shader.
bool FindOwnMotionPass(const RenderQueueEntry& entry, const SharedMaterialData& material,
                       MotionVectorPass& out)
{
    const SubShader* subShader = ActiveSubShader(entry.shader);
    const int index = subShader != nullptr
                          ? FindPassOfLightMode(*subShader, material, kLightModeMotionVectors)
                          : -1;
    if (index < 0)
        return false;
    out.material = &material;
    out.shader = entry.shader;
    out.pass = subShader->passes[std::size_t(index)];
    out.passIndex = index;
    return true;
}

std::uint32_t TopByteOf(float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits >> 24;
}

float SignOf(float value)
{
    return value > 0.0f ? 1.0f : (value < 0.0f ? -1.0f : 0.0f);
}

void SetMotionValues(GfxDevice& device, ShaderPropertySheet& values, const QueuedRenderNode& node,
                     const MotionVectorRecord& record)
{
    SetBuiltinVector(device, "velta_LODFade", Vector4f(node.lodFade, SignOf(node.lodFade), 0, 0));
    const float worldSign = (node.transform.transformType & 4u) != 0 ? -1.0f : 1.0f;
    SetBuiltinVector(device, "velta_WorldTransformParams", Vector4f(0, 0, 0, worldSign));
    values.SetFloatValue(PropertyIdForName("_HasLastPositionData"),
                         HasLastPositionData(node) ? 1.0f : 0.0f);
    values.SetFloatValue(PropertyIdForName("_ForceNoMotion"),
                         MotionModeOf(node) == kMotionVectorsForceNoMotion ? 1.0f : 0.0f);
    values.SetFloatValue(PropertyIdForName("_MotionVectorDepthBias"), -0.001f);
    values.SetMatrixValue(PropertyIdForName("_PreviousM"), record.previousWorld);
    values.SetMatrixValue(PropertyIdForName("_PreviousVP"), record.previousViewProjection);
    values.SetMatrixValue(PropertyIdForName("_NonJitteredVP"), record.nonJitteredViewProjection);
}

// The motion-vector shader of the graphics settings with its material, when usable here.
Material* UsableMotionVectorMaterial()
{
    GraphicsSettings* settings = GetGraphicsSettings();
    if (settings == nullptr || !GetGraphicsCaps().SupportsRenderTextureFormat(kFormatRGHalf))
        return nullptr;
    const BuiltinShaderSettings& entry =
        settings->GetBuiltinShader(GraphicsSettings::kMotionVectors);
    Shader* shader = entry.m_Shader;
    if (shader == nullptr || !Shader::IsSupported(shader))
        return nullptr;
    if (entry.GetMaterial(s_MotionVectorMaterial, kMotionVectorPassCount) == nullptr)
        return nullptr;
    return s_MotionVectorMaterial;
}

MotionVectorMatrices CameraMotionMatrices(const Camera& camera)
{
    MotionVectorMatrices matrices;
    matrices.previousViewProjection = camera.GetPreviousViewProjectionMatrix();
    matrices.nonJitteredViewProjection = CameraNonJitteredViewProjection(camera);
    return matrices;
}

// The camera's own motion over the whole view, from the depth buffer.
void DrawCameraMotion(GfxDevice& device, const Camera& camera, Material& material,
                      const MotionVectorMatrices& matrices, bool direct, PassContext& context)
{
    material.SetMatrix(PropertyIdForName("_PreviousVP"), matrices.previousViewProjection);
    material.SetMatrix(PropertyIdForName("_NonJitteredVP"), matrices.nonJitteredViewProjection);
    DeviceMatrixBackup saved;
    saved.Save(device);
    const ParsedShader* form = material.GetShader()->GetRuntimeForm();
    if (material.SetPass(direct ? 1 : 2, context, form->activeSubShader, 0) < 0)
        return;
    DeferredLightCamera quad;
    quad.projection = camera.GetProjectionMatrix();
    quad.worldToCamera = camera.GetWorldToCameraMatrix();
    quad.nearClip = camera.GetNear();
    quad.farClip = camera.GetFar();
    DrawLightQuad(device, quad);
}

// Binds the motion texture's colour with the depth the camera's objects are tested against.
bool BindMotionTarget(GfxDevice& device, const Camera& camera, RenderTexture& motion,
                      RenderSurfaceBase* cameraDepth, bool direct)
{
    RenderTargetSetup setup;
    setup.color[0] = motion.ColorSurface();
    setup.colorCount = 1;
    setup.depth = camera.HasExplicitTargetBuffers()
                      ? camera.GetTargetDepthBuffer()
                      : (direct ? cameraDepth : motion.DepthSurface());
    return setup.color[0] != nullptr && setup.depth != nullptr &&
           SetRenderTargetsChecked(device, setup);
}

void PublishMotionTexture(const RenderTexture& motion)
{
    PassContext* global = PassContext::GetGlobal();
    if (global == nullptr || global->properties == nullptr)
        return;
    TextureEnvironment environment;
    environment.textureID = motion.GetTexID();
    environment.dimension = kTexDim2D;
    global->properties->SetTextureValue(PropertyIdForName("_CameraMotionVectorsTexture"),
                                        environment);
}
} // namespace

void CollectMotionVectorRecords(const RenderNodeQueue& nodes,
                                const std::vector<RenderQueueEntry>& entries,
                                const MotionVectorPass& builtin,
                                const MotionVectorMatrices& matrices,
                                std::vector<MotionVectorRecord>& out)
{
    out.clear();
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        const RenderQueueEntry& entry = entries[i];
        const QueuedRenderNode& node = nodes.GetNode(entry.nodeIndex);
        const std::uint32_t mode = MotionModeOf(node);
        if (mode == kMotionVectorsCameraOnly || entry.materialIndex >= node.materialCount)
            continue;
        const SharedMaterialData* material = node.materials[entry.materialIndex].data;
        MotionVectorRecord record;
        const bool ownPass =
            material != nullptr && FindOwnMotionPass(entry, *material, record.pass);
        if (!ownPass && !HasLastPositionData(node) && mode != kMotionVectorsForceNoMotion &&
            WorldMatrixUnchanged(node.transform))
            continue;
        if (!ownPass)
            record.pass = builtin;
        if (record.pass.material == nullptr || record.pass.pass == nullptr)
            continue;
        record.entryIndex = std::int32_t(i);
        record.previousViewProjection = matrices.previousViewProjection;
        record.previousWorld = node.transform.previousWorldMatrix;
        record.nonJitteredViewProjection = matrices.nonJitteredViewProjection;
        out.push_back(record);
    }
}

bool MotionVectorRecordLess(const RenderNodeQueue& nodes,
                            const std::vector<RenderQueueEntry>& entries,
                            const MotionVectorRecord& a, const MotionVectorRecord& b)
{
    const RenderQueueEntry& x = entries[std::size_t(a.entryIndex)];
    const RenderQueueEntry& y = entries[std::size_t(b.entryIndex)];
    if (x.sortingKey != y.sortingKey)
        return x.sortingKey < y.sortingKey;
    if (x.renderQueue != y.renderQueue)
        return std::int32_t(x.renderQueue) < std::int32_t(y.renderQueue);
    if (TopByteOf(x.sortDistance) != TopByteOf(y.sortDistance))
        return TopByteOf(x.sortDistance) < TopByteOf(y.sortDistance);
    if (x.meshKey != y.meshKey)
        return x.meshKey > y.meshKey;
    if (x.sortDistance != y.sortDistance)
        return x.sortDistance > y.sortDistance;
    const std::uint16_t sx = nodes.GetNode(x.nodeIndex).sortIndex;
    const std::uint16_t sy = nodes.GetNode(y.nodeIndex).sortIndex;
    if (sx != sy)
        return sx > sy;
    return a.entryIndex < b.entryIndex;
}

void SortMotionVectorRecords(const RenderNodeQueue& nodes,
                             const std::vector<RenderQueueEntry>& entries,
                             std::vector<MotionVectorRecord>& records)
{
    struct SortJob
    {
        const RenderNodeQueue* nodes;
        const std::vector<RenderQueueEntry>* entries;
        std::vector<MotionVectorRecord>* records;
    } job{&nodes, &entries, &records};
    JobFence fence;
    ScheduleJob(
        fence,
        [](void* data)
        {
            const SortJob& sort = *static_cast<const SortJob*>(data);
            std::sort(sort.records->begin(), sort.records->end(),
                      [&sort](const MotionVectorRecord& a, const MotionVectorRecord& b)
                      { return MotionVectorRecordLess(*sort.nodes, *sort.entries, a, b); });
        },
        &job);
    CompleteJobFence(fence);
}

void DrawMotionVectorRecords(const RenderNodeQueue& nodes,
                             const std::vector<RenderQueueEntry>& entries,
                             const MotionVectorRecord* records, std::size_t count,
                             PassContext& context)
{
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || context.properties == nullptr)
        return;
    DrawBatcher batcher(nodes, false);
    batcher.Flush();
    for (std::size_t i = 0; i < count; ++i)
    {
        const MotionVectorRecord& record = records[i];
        const RenderQueueEntry& entry = entries[std::size_t(record.entryIndex)];
        const QueuedRenderNode& node = nodes.GetNode(entry.nodeIndex);
        SetMotionValues(*device, *context.properties, node, record);
        if (Material::ApplyPassWithSharedData(*record.pass.material, context, record.pass.shader,
                                              *record.pass.pass, record.pass.passIndex, 0,
                                              nullptr) < 0)
            continue;
        batcher.PassApplied();
        batcher.DrawImmediate(entry.nodeIndex, entry.subMeshIndex, kDrawChannels,
                              HasLastPositionData(node));
    }
    batcher.Flush();
}

void RenderMotionVectors(RenderLoopContext& context, SceneCullingOutput& culling)
{
    (void)culling;
    Camera& camera = *context.camera;
    const std::uint32_t wanted = kDepthTextureDepth | kDepthTextureMotionVectors;
    GfxDevice* device = GetGfxDevicePointer();
    if (device == nullptr || (camera.GetDepthTextureMode() & wanted) != wanted)
        return;
    Material* material = UsableMotionVectorMaterial();
    if (material == nullptr)
        return;
    const SubShader* subShader = ActiveSubShader(material->GetShader());
    SharedMaterialData* materialData = material->AcquireSharedData();
    if (subShader == nullptr || materialData == nullptr)
    {
        if (materialData != nullptr)
            materialData->Release();
        return;
    }
    const MotionVectorMatrices matrices = CameraMotionMatrices(camera);
    MotionVectorPass builtin;
    builtin.passIndex = FindPassOfLightMode(*subShader, *materialData, kLightModeMotionVectors);
    CameraStackRenderingState* stack = RenderManager::GetCurrentStackState();
    RenderSurfaceBase* cameraColour = device->ActiveColorSurfaceAt(0);
    RenderSurfaceBase* cameraDepth = device->ActiveDepthSurface();
    if (builtin.passIndex < 0 || stack == nullptr || cameraColour == nullptr)
    {
        materialData->Release();
        return;
    }
    builtin.material = materialData;
    builtin.shader = material->GetShader();
    builtin.pass = subShader->passes[std::size_t(builtin.passIndex)];

    const RenderTexture* target = camera.GetCurrentTargetTexture();
    const bool direct = target != nullptr && target->GetAntiAliasing() < 2;
    RenderTexture* motion = stack->GetTemporaryBuiltinTexture(
        kMotionVectorTextureType, cameraColour->width, cameraColour->height,
        direct ? 0 : kDepthFormat24, kFormatRGHalf, 1);
    const RectInt viewport = device->GetViewportRect();
    if (motion == nullptr || !BindMotionTarget(*device, camera, *motion, cameraDepth, direct))
    {
        materialData->Release();
        return;
    }
    device->SetViewportRect(viewport);

    PassContext local;
    if (PassContext* global = PassContext::GetGlobal())
        PassContext::CopyFrom(local, *global);
    DrawCameraMotion(*device, camera, *material, matrices, direct, local);

    const std::vector<RenderQueueEntry>& entries = context.opaque;
    std::vector<MotionVectorRecord> records;
    CollectMotionVectorRecords(*context.nodeQueue, entries, builtin, matrices, records);
    SortMotionVectorRecords(*context.nodeQueue, entries, records);
    DrawMotionVectorRecords(*context.nodeQueue, entries, records.data(), records.size(), local);
    materialData->Release();

    RenderTargetSetup restore;
    restore.color[0] = cameraColour;
    restore.colorCount = 1;
    restore.depth = camera.HasExplicitTargetBuffers() ? camera.GetTargetDepthBuffer() : cameraDepth;
    SetRenderTargetsChecked(*device, restore);
    device->SetViewportRect(viewport);
    PublishMotionTexture(*motion);
}
