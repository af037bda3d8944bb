#include "Runtime/Camera/BaseRenderer.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GI/RendererCullingScene.h"

#include <cstring>

BaseRenderer::BaseRenderer(RendererType type)
{
    m_RendererData.block.settings = RendererSettingsBits::kDefaults | (type & RendererSettingsBits::kTypeMask);
}

int BaseRenderer::BuildRenderQueueNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args)
{
    return PrepareRendererNode(queue, args);
}

void BaseRenderer::RunVisibilityCallbacks()
{
    Camera* camera = RenderManager::GetCurrentCamera();
    const Matrix4x4f worldToCamera =
        camera != nullptr ? camera->GetWorldToCameraMatrix() : Matrix4x4f::identity;
    BaseRenderer* self = this;
    GetRendererCullingScene().RunVisibilityCallbacks(int(GetRendererType()), &self, 1, camera,
                                                     worldToCamera);
}

void BaseRenderer::CopyWorldMatrix()
{
    m_RendererData.transform.previousWorldMatrix = m_RendererData.transform.worldMatrix;
}

void BaseRenderer::SetSettingsField(std::uint32_t mask, int shift, std::uint32_t value)
{
    std::uint32_t& settings = m_RendererData.block.settings;
    settings = (settings & ~mask) | ((value << shift) & mask);
}

void BaseRenderer::SetLightmapIndex(int kind, int index)
{
    std::uint16_t stored = kNoLightmap;
    if (index >= -1 && index <= 0xFFFF)
    {
        stored = index == -1 ? kNoLightmap : std::uint16_t(index);
    }
    else
    {
        ErrorString(FormatString("Lightmap index must be less than %d", 0xFFFF));
    }
    (kind == 0 ? m_RendererData.block.lightmapIndex : m_RendererData.block.dynamicLightmapIndex) =
        stored;
}

void BaseRenderer::SetLightmapScaleOffset(int kind, const Vector4f& scaleOffset)
{
    (kind == 0 ? m_RendererData.block.lightmapScaleOffset
               : m_RendererData.block.dynamicLightmapScaleOffset) = scaleOffset;
}

std::uint32_t BaseRenderer::GetPackedLightmapIndices() const
{
    return std::uint32_t(m_RendererData.block.lightmapIndex) |
           (std::uint32_t(m_RendererData.block.dynamicLightmapIndex) << 16);
}

void BaseRenderer::SetPackedLightmapIndices(std::uint32_t packed)
{
    m_RendererData.block.lightmapIndex = std::uint16_t(packed & 0xFFFFu);
    m_RendererData.block.dynamicLightmapIndex = std::uint16_t(packed >> 16);
}

bool IsFinite(const AABB& box)
{
    const float values[6] = {box.m_Center.x, box.m_Center.y, box.m_Center.z,
                             box.m_Extent.x, box.m_Extent.y, box.m_Extent.z};
    for (float value : values)
    {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        if ((bits & 0x7F800000u) == 0x7F800000u)
            return false;
    }
    return true;
}
