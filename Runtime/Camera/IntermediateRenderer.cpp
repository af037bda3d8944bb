#include "Runtime/Camera/IntermediateRenderer.h"

#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

#include <cstring>


IntermediateRenderer::~IntermediateRenderer()
{
    m_RendererData.block.settings &= ~RendererSettingsBits::kVisible;
    if (m_RendererData.customProperties != nullptr)
        m_RendererData.customProperties->Release();
    if (m_OwnSheet != nullptr)
        m_OwnSheet->Release();
}

void IntermediateRenderer::Initialize(const Matrix4x4f& worldMatrix, const AABB& localBounds,
                                      std::int32_t materialId, int layer, int castShadows,
                                      bool receiveShadows)
{
    m_MaterialId = materialId;
    m_Layer = layer > 31 || layer < 0 ? 0 : layer;
    std::uint32_t& settings = m_RendererData.block.settings;
    settings &= ~(RendererSettingsBits::kCastShadowsMask | RendererSettingsBits::kReceiveShadows |
                  0xE00u);
    settings |= (std::uint32_t(castShadows & 3) << RendererSettingsBits::kCastShadowsShift) |
                (receiveShadows ? RendererSettingsBits::kReceiveShadows : 0u);
    RendererTransformInfo& transform = m_RendererData.transform;
    transform.worldMatrix = worldMatrix;
    transform.transformType = std::uint32_t(ClassifyMatrixScale(worldMatrix, 0.00001f));
    transform.localBounds = localBounds;
    transform.worldBounds = TransformAABB(localBounds, worldMatrix);
    BecameVisible();
}

void IntermediateRenderer::SetCustomProperties(const ShaderPropertySheet& sheet)
{
    if (m_OwnSheet == nullptr || !PropertySheetsEqual(*m_OwnSheet, sheet))
    {
        if (m_OwnSheet != nullptr && m_OwnSheet->RefCount() != 1)
        {
            m_OwnSheet->Release();
            m_OwnSheet = nullptr;
        }
        if (m_OwnSheet == nullptr)
            m_OwnSheet = new ShaderPropertySheet(kMemShader);
        m_OwnSheet->CopyFrom(sheet);
    }
    if (m_RendererData.customProperties == m_OwnSheet)
        return;
    m_OwnSheet->Retain();
    if (m_RendererData.customProperties != nullptr)
        m_RendererData.customProperties->Release();
    m_RendererData.customProperties = m_OwnSheet;
}

void IntermediateRendererList::Add(BaseRenderer* renderer)
{
    const std::uint32_t shadows = std::uint32_t(renderer->GetCastShadows()) << 30;
    m_Nodes.push_back({renderer, renderer->LayerOfOwner(), -1, 0, shadows});
    m_Bounds.push_back(renderer->GetRendererData().transform.worldBounds);
}

void IntermediateRendererList::ClearFrom(std::size_t first)
{
    for (std::size_t i = first; i < m_Nodes.size(); ++i)
        delete m_Nodes[i].renderer;
    if (first < m_Nodes.size())
    {
        m_Nodes.resize(first);
        m_Bounds.resize(first);
    }
}

IntermediateRendererList& GetSceneIntermediateRenderers()
{
    static IntermediateRendererList s_List;
    return s_List;
}

void AddIntermediateRenderer(BaseRenderer* renderer, IntermediateRendererList* cameraList)
{
    (cameraList != nullptr ? *cameraList : GetSceneIntermediateRenderers()).Add(renderer);
}

bool PropertySheetsEqual(const ShaderPropertySheet& a, const ShaderPropertySheet& b)
{
    if (a.GetPropertyCount() != b.GetPropertyCount() ||
        a.GetValueByteCount() != b.GetValueByteCount())
        return false;
    for (int section = 0; section <= ShaderPropertySheet::kSectionCount - 1; ++section)
        if (a.GetSectionBegin(ShaderPropertySheet::Section(section)) !=
            b.GetSectionBegin(ShaderPropertySheet::Section(section)))
            return false;
    for (int i = 0; i < a.GetPropertyCount(); ++i)
        if (a.GetNameId(i) != b.GetNameId(i) || a.GetDescriptor(i) != b.GetDescriptor(i))
            return false;
    return a.GetValueByteCount() == 0 ||
           std::memcmp(a.GetValueBytes(), b.GetValueBytes(), a.GetValueByteCount()) == 0;
}
