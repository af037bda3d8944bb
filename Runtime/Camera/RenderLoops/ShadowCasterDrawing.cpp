#include "Runtime/Camera/RenderLoops/ShadowCasterDrawing.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLoops/DeferredShadingLoop.h"
#include "Runtime/Camera/RenderLoops/DrawBatcher.h"
#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Meshes/VertexData.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ParsedShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/SharedMaterialData.h"
#include "Runtime/Shadows/ShadowCasterCulling.h"
#include "Runtime/Shadows/ShadowMapJobHeader.h"

void GatherShadowCasterCandidates(const RenderNodeQueue& nodes, std::vector<ShadowCasterCandidate>& candidates)
{
    candidates.clear();
    for (std::uint32_t i = 0; i < nodes.GetNodeCount(); ++i)
    {
        const QueuedRenderNode& node = nodes.GetNode(i);
        ShadowCasterCandidate candidate;
        candidate.worldBounds = node.transform.worldBounds;
        candidate.layer = node.layer;
        candidate.castsShadows = (node.block.settings & RendererSettingsBits::kCastShadowsMask) != 0;
        candidates.push_back(candidate);
    }
}

ShadowCameraData ShadowCameraDataOf(const Camera& camera)
{
    ShadowCameraData data;
    data.cameraToWorld = camera.GetCameraToWorldMatrix();
    data.worldToCamera = camera.GetWorldToCameraMatrix();
    data.projection = camera.GetProjectionMatrix();
    data.cullingMatrix = camera.GetCullingMatrix();
    data.nearClip = camera.GetNear();
    data.farClip = camera.GetFar();
    data.fieldOfView = camera.GetFieldOfView();
    data.aspect = camera.GetAspect();
    data.orthographic = camera.GetOrthographic();
    data.orthographicSize = camera.GetOrthographicSize();
    const RectInt pixels = camera.GetRoundedPixelRect();
    data.viewportWidth = float(pixels.width);
    data.viewportHeight = float(pixels.height);
    data.cullingMask = camera.GetCullingMask();
    return data;
}

void RenderNodeShadowCasterDrawer::DrawShadowCaster(const ShadowMapJobHeader&, const ShadowCasterEntry& caster, int)
{
    const QueuedRenderNode& node = m_Nodes.GetNode(caster.nodeIndex);
    constexpr std::uint32_t kChannels = (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal) |
                                        (1u << kVertexChannelTexCoord0);
    DrawBatcher batcher(m_Nodes, false);
    for (std::uint32_t m = 0; m < node.materialCount; ++m)
    {
        const SharedMaterialData* material = node.materials[m].data;
        const Shader* shader = material != nullptr ? material->shader : nullptr;
        const ParsedShader* form = shader != nullptr ? shader->GetRuntimeForm() : nullptr;
        if (form == nullptr || form->activeSubShader < 0 || std::size_t(form->activeSubShader) >= form->subShaders.size())
            continue;
        const SubShader& subShader = *form->subShaders[std::size_t(form->activeSubShader)];
        const int pass = FindPassOfLightMode(subShader, *material, kLightModeShadowCaster);
        if (pass < 0 || Material::ApplyPassWithSharedData(*material, m_Context, shader, *subShader.passes[std::size_t(pass)],
                                                          pass, 0, nullptr) < 0)
            continue;
        batcher.DrawImmediate(caster.nodeIndex, int(m), kChannels);
        ++m_DrawCount;
    }
}
