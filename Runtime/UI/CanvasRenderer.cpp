#include "Runtime/UI/CanvasRenderer.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectQueries.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasBatch.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasManager.h"
#include "Runtime/UI/CanvasMessages.h"

#include <algorithm>

namespace UI
{
namespace
{
constexpr int kMaxParentWalk = 4096;
// The order in which the dirty bits reach the instructions.
constexpr std::uint16_t kApplyOrder[] = {DirtyIndex,     DirtyTransform, DirtyCull,  DirtyMesh,
                                         DirtyMeshBounds, DirtyBoundsRecalc, DirtyClip, DirtyColor,
                                         DirtyGroupAlpha, DirtyMaterials};

void HandleTransformChanged(Object* receiver, std::int32_t, MessageData& data)
{
    static_cast<CanvasRenderer*>(receiver)->OnTransformChanged(data.GetData<std::int32_t>());
}
void HandleGroupChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasGroupChanged();
}
void HandleHierarchyChanged(Object* receiver, std::int32_t, MessageData&)
{
    static_cast<CanvasRenderer*>(receiver)->OnCanvasHierarchyChanged();
}

// Marks each canvas from `canvas` upwards, up to and including the first with instructions.
void MarkAncestorsHierarchyDirty(Canvas* canvas)
{
    for (int guard = 0; canvas != nullptr && guard < kMaxParentWalk; ++guard, canvas = canvas->m_ParentCanvas)
    {
        canvas->m_BatchData.flags |= kBatchHierarchyDirty;
        if (!canvas->m_BatchData.instructions.empty())
            return;
    }
}

std::int32_t InstanceIdOf(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
} // namespace

Canvas* FindCanvasInParents(const Velta::Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr
               ? static_cast<Canvas*>(FindComponentInParents(*gameObject, Canvas::s_TypeRecord))
               : nullptr;
}

TypeRecord CanvasRenderer::s_TypeRecord;

CanvasRenderer::CanvasRenderer(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode) {}

CanvasRenderer::~CanvasRenderer()
{
    if (m_MeshData != nullptr)
        m_MeshData->Release();
}

void CanvasRenderer::InitializeClass()
{
    MessageHandlerRegistry& registry = GetMessageHandlerRegistry();
    registry.RegisterHandler(s_TypeRecord, kOnTransformChanged, &HandleTransformChanged,
                             &MessageParameterTypes::Int);
    registry.RegisterHandler(s_TypeRecord, kOnCanvasHierarchyChanged, &HandleHierarchyChanged, nullptr);
    registry.RegisterHandler(s_TypeRecord, kOnCanvasGroupChanged, &HandleGroupChanged, nullptr);
}

void CanvasRenderer::CleanupClass() {}

bool CanvasRenderer::IsActiveInHierarchy() const
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

Transform* CanvasRenderer::GetTransformPtr() const
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}

void CanvasRenderer::MarkDirty(std::uint16_t bits)
{
    m_DirtyMask |= bits;
    if (m_Canvas != nullptr && IsActiveInHierarchy())
        if (CanvasManager* manager = GetCanvasManager())
            manager->AddDirtyRenderer(*m_Canvas, *this);
}

// Script-facing setters

void CanvasRenderer::SetColor(const ColorRGBA& color)
{
    m_Color = color;
    MarkDirty(0x840);
}

void CanvasRenderer::EnableRectClipping(const Vector4f& rect)
{
    if (m_RectClipping && m_ClipRect.x == rect.x && m_ClipRect.y == rect.y && m_ClipRect.z == rect.z &&
        m_ClipRect.w == rect.w)
        return;
    m_RectClipping = true;
    m_ClipRect = rect;
    MarkDirty(0x810);
}

void CanvasRenderer::DisableRectClipping()
{
    if (!m_RectClipping)
        return;
    m_RectClipping = false;
    MarkDirty(0x810);
}

void CanvasRenderer::SetHasPopInstruction(bool value)
{
    if (value == m_HasPopInstruction)
        return;
    m_HasPopInstruction = value;
    if (m_Canvas != nullptr)
        m_Canvas->m_BatchData.flags |= kBatchHierarchyDirty;
}

void CanvasRenderer::SetMaterialCount(int count)
{
    count = std::max(count, 0);
    if (count == int(m_Materials.size()))
        return;
    m_Materials.resize(std::size_t(count), 0);
    MarkDirty(0x808);
}

void CanvasRenderer::SetPopMaterialCount(int count)
{
    count = std::max(count, 0);
    if (count == int(m_PopMaterials.size()))
        return;
    m_PopMaterials.resize(std::size_t(count), 0);
    MarkDirty(0x808);
}

void CanvasRenderer::SetMaterialIn(std::vector<std::int32_t>& slots, Material* material, int index)
{
    if (std::uint32_t(index) >= slots.size())
    {
        ErrorStringObject("Failed setting material. Index is out of bounds.", GetInstanceID());
        return;
    }
    const std::int32_t id = InstanceIdOf(material);
    if (InstanceIdToObject(slots[std::size_t(index)]) != material || slots[std::size_t(index)] != id)
    {
        slots[std::size_t(index)] = id;
        MarkDirty(0x808);
    }
}

void CanvasRenderer::SetMaterial(Material* material, int index)
{
    SetMaterialIn(m_Materials, material, index);
}

void CanvasRenderer::SetPopMaterial(Material* material, int index)
{
    SetMaterialIn(m_PopMaterials, material, index);
}

void CanvasRenderer::SetTexture(Texture* texture)
{
    std::int32_t id = 0;
    bool alphaOnly = false;
    if (texture == nullptr)
        m_TexelSize = Vector4f(0, 0, 0, 0);
    else
    {
        id = std::int32_t(texture->GetTexID());
        const auto [tx, ty] = texture->TexelSize();
        m_TexelSize = Vector4f(tx, ty, float(texture->DataWidth()), float(texture->DataHeight()));
        alphaOnly = texture->GetTypeRecord() == &Texture2D::s_TypeRecord &&
                    static_cast<Texture2D*>(texture)->TextureFormat() == kTexFormatAlpha8;
    }
    if (id == m_MainTexture && alphaOnly == m_AlphaOnly)
        return;
    m_MainTexture = id;
    m_AlphaOnly = alphaOnly;
    MarkDirty(0x808);
}

void CanvasRenderer::SetAlphaTexture(Texture* texture)
{
    const std::int32_t id = texture != nullptr ? std::int32_t(texture->GetTexID()) : 0;
    if (id == m_AlphaTexture)
        return;
    m_AlphaTexture = id;
    MarkDirty(0x808);
}

void CanvasRenderer::SetMesh(Mesh* mesh)
{
    if (m_MeshData != nullptr)
        m_MeshData->Release();
    m_MeshData = nullptr;
    m_SubMeshes.clear();
    m_MeshBounds = CanvasBox();
    if (mesh != nullptr)
    {
        m_MeshData = mesh->AcquireSharedData();
        const AABB& box = mesh->GetBounds();
        m_MeshBounds.min = box.GetMin();
        m_MeshBounds.max = box.GetMax();
        if (m_MeshData != nullptr)
        {
            if (m_MeshData->m_SubMeshes.size() > std::size_t(kMaxCanvasSubMeshes))
                WarningStringObject(FormatString("Mesh '%s' has more than the %d submeshes. Extra "
                                                 "submeshes will be ignored.",
                                                 mesh->GetName(), kMaxCanvasSubMeshes),
                                    mesh->GetInstanceID());
            m_SubMeshes.assign(m_MeshData->m_SubMeshes.begin(), m_MeshData->m_SubMeshes.end());
        }
    }
    MarkDirty(0x825);
}

void CanvasRenderer::Clear()
{
    SetMesh(nullptr);
    m_Color = ColorRGBA(1, 1, 1, 1);
    m_Materials.clear();
    SetTexture(nullptr);
    SetAlphaTexture(nullptr);
    MarkDirty(0xc6d);
}

void CanvasRenderer::SetCull(bool cull)
{
    if (cull == m_Cull)
        return;
    m_Cull = cull;
    MarkDirty(0xa00);
}

// Applying changes

void CanvasRenderer::UpdateContributions()
{
    std::int32_t vertices = 0, indices = 0;
    if (m_Canvas != nullptr && !m_Cull)
    {
        const std::size_t count = std::min(m_SubMeshes.size(), std::size_t(kMaxCanvasSubMeshes));
        for (std::size_t i = 0; i < count; ++i)
        {
            vertices += std::int32_t(m_SubMeshes[i].vertexCount);
            indices += std::int32_t(m_SubMeshes[i].indexCount);
        }
        if (m_HasPopInstruction)
        {
            vertices *= 2;
            indices *= 2;
        }
    }
    if (m_Canvas != nullptr)
    {
        CanvasBatchData& data = m_Canvas->m_BatchData;
        auto carry = [](std::int32_t& total, std::int32_t old, std::int32_t now) {
            total = total < old ? now : total + (now - old);
        };
        carry(data.totalVertices, m_VertexContribution, vertices);
        carry(data.totalIndices, m_IndexContribution, indices);
    }
    m_VertexContribution = vertices;
    m_IndexContribution = indices;
}

void CanvasRenderer::ApplyTo(CanvasInstruction& instruction, bool pop, std::uint16_t bit)
{
    const std::vector<std::int32_t>& materials = pop ? m_PopMaterials : m_Materials;
    const int drawCount = int(std::min({m_SubMeshes.size(), materials.size(), std::size_t(kMaxCanvasSubMeshes)}));
    switch (bit)
    {
    case DirtyIndex:
        instruction.index = (pop ? m_PopInstruction : m_Instruction).instruction;
        break;
    case DirtyTransform:
        if (Transform* transform = GetTransformPtr())
            instruction.localToRoot = m_Canvas->m_BatchData.rootWorldToLocal * transform->LocalToWorldMatrix();
        break;
    case DirtyCull:
        instruction.culled = m_Cull;
        break;
    case DirtyMesh:
        if (m_MeshData != nullptr)
            m_MeshData->Retain();
        if (instruction.mesh != nullptr)
            instruction.mesh->Release();
        instruction.mesh = m_MeshData;
        for (int i = 0; i < kMaxCanvasSubMeshes; ++i)
            instruction.subMeshes[i] = std::size_t(i) < m_SubMeshes.size() ? m_SubMeshes[std::size_t(i)] : SubMesh();
        instruction.drawCount = drawCount;
        break;
    case DirtyMeshBounds:
        instruction.localBounds = m_MeshBounds;
        break;
    case DirtyBoundsRecalc:
        instruction.RecomputeCanvasBounds();
        break;
    case DirtyClip:
        instruction.clip = m_RectClipping;
        instruction.clipRect = m_ClipRect;
        break;
    case DirtyColor:
        instruction.color = m_Color;
        break;
    case DirtyGroupAlpha:
        instruction.groupAlpha =
            ComputeGroupAlpha(GetTransformPtr(), m_Canvas != nullptr ? &m_Canvas->GetTransformRef() : nullptr, 1.0f);
        break;
    case DirtyMaterials:
        for (int i = 0; i < kMaxCanvasSubMeshes; ++i)
            instruction.materials[i] = std::size_t(i) < materials.size() ? materials[std::size_t(i)] : 0;
        instruction.drawCount = drawCount;
        instruction.mainTexture = m_MainTexture;
        instruction.alphaTexture = m_AlphaTexture;
        instruction.texelSize = m_TexelSize;
        instruction.alphaOnly = m_AlphaOnly;
        break;
    default:
        break;
    }
}

void CanvasRenderer::ApplyDirty()
{
    if (!m_Instruction.IsAttached() || m_DirtyMask == 0 || m_Canvas == nullptr)
        return;
    if (!IsActiveInHierarchy() && !(m_DirtyMask & DirtyForce))
        return;
    const std::uint16_t mask = m_DirtyMask;
    if (mask & (DirtyMesh | DirtyCull))
        UpdateContributions();
    bool geometryDirty = false;
    for (const std::uint16_t bit : kApplyOrder)
    {
        if (!(mask & bit))
            continue;
        for (CanvasInstructionRef* reference : {&m_Instruction, &m_PopInstruction})
        {
            if (!reference->IsAttached() || reference->instruction < 0 ||
                std::size_t(reference->instruction) >= reference->batch->instructions.size())
                continue;
            ApplyTo(reference->batch->instructions[std::size_t(reference->instruction)],
                    reference == &m_PopInstruction, bit);
        }
        const bool positional = bit == DirtyBoundsRecalc || bit == DirtyTransform || bit == DirtyClip;
        if (!positional || (mask & DirtyRebuild))
            geometryDirty = true;
    }
    if (geometryDirty)
        m_Instruction.batch->flags |= kBatchGeometryDirty;
    m_DirtyMask = 0;
}

void CanvasRenderer::LeaveCanvas()
{
    if (m_Canvas == nullptr)
        return;
    if (CanvasManager* manager = GetCanvasManager())
        manager->RemoveDirtyRenderer(*m_Canvas, *this);
    CanvasBatchData& data = m_Canvas->m_BatchData;
    data.totalVertices = std::max(0, data.totalVertices - m_VertexContribution);
    data.totalIndices = std::max(0, data.totalIndices - m_IndexContribution);
    m_VertexContribution = 0;
    m_IndexContribution = 0;
}

void CanvasRenderer::AttachToCanvas(Canvas& canvas, bool pop)
{
    (void)pop;
    if (m_Canvas != &canvas)
    {
        LeaveCanvas();
        m_Canvas = &canvas;
    }
    m_VertexContribution = 0;
    m_IndexContribution = 0;
    MarkDirty(0xbff);
}

void CanvasRenderer::DetachInstructions()
{
    for (CanvasInstructionRef* reference : {&m_Instruction, &m_PopInstruction})
    {
        if (!reference->IsAttached())
            continue;
        CanvasBatchData& data = *reference->batch;
        if (reference->instruction >= 0 && std::size_t(reference->instruction) < data.instructions.size())
        {
            CanvasInstruction& instruction = data.instructions[std::size_t(reference->instruction)];
            if (instruction.mesh != nullptr)
                instruction.mesh->Release();
            instruction.mesh = nullptr;
            instruction.drawCount = 0;
        }
        if (reference->reference >= 0 && std::size_t(reference->reference) < data.references.size())
            data.references[std::size_t(reference->reference)] = nullptr;
        data.flags |= kBatchGeometryDirty | kBatchHierarchyDirty;
        reference->Detach();
    }
}

bool CanvasRenderer::PixelSnappingApplies() const
{
    return m_Canvas != nullptr && m_Canvas->GetRenderMode() != RenderModeWorld &&
           m_Canvas->GetEffectivePixelPerfect();
}

bool CanvasRenderer::ResolveCanvas()
{
    Canvas* found = FindCanvasInParents(*this);
    if (found != m_Canvas)
    {
        LeaveCanvas();
        m_Canvas = found;
    }
    if (m_Canvas != nullptr)
    {
        m_Canvas->m_BatchData.flags |= kBatchHierarchyDirty;
        if (m_Instruction.IsAttached() && m_Instruction.batch != &m_Canvas->m_BatchData)
            m_Instruction.batch->flags |= kBatchHierarchyDirty;
        MarkAncestorsHierarchyDirty(m_Canvas);
        return false;
    }
    if (m_Instruction.IsAttached())
    {
        m_Instruction.batch->flags |= kBatchHierarchyDirty;
        return false;
    }
    return true;
}

void CanvasRenderer::OnTransformChanged(std::int32_t flags)
{
    if (!(flags & Transform::kParentChanged) && !IsActiveInHierarchy())
        return;
    const bool snapping = PixelSnappingApplies();
    if (m_PixelSnapRecheck)
    {
        m_PixelSnapRecheck = 0;
        if ((flags & Transform::kChangedThroughAncestor) && !snapping)
        {
            MarkDirty(0x13);
            return;
        }
    }
    if (flags & Transform::kParentChanged)
    {
        if (!ResolveCanvas())
            return;
    }
    else if ((flags & Transform::kChildrenChanged) && m_Instruction.IsAttached())
    {
        m_Instruction.batch->flags |= kBatchHierarchyDirty;
        return;
    }
    if ((flags & (Transform::kPositionChanged | Transform::kRotationChanged | Transform::kScaleChanged)) &&
        snapping)
        if (GameObject* gameObject = GetGameObject())
        {
            MessageData data;
            gameObject->SendMessageToComponents(kOnRectTransformDimensionsChange, data);
        }
    MarkDirty(0x813);
}

void CanvasRenderer::OnCanvasHierarchyChanged()
{
    if (m_Canvas != nullptr)
        MarkAncestorsHierarchyDirty(m_Canvas->m_ParentCanvas);
    if (m_Canvas != nullptr)
        m_Canvas->m_BatchData.flags |= kBatchHierarchyDirty;
    LeaveCanvas();
    m_Canvas = nullptr;
}

// Life cycle

void CanvasRenderer::ActivateAfterLoad(std::int32_t awakeMode)
{
    Component::ActivateAfterLoad(awakeMode);
    if (!IsActiveInHierarchy())
        return;
    if (!(awakeMode & 0x1) && !m_Instruction.IsAttached())
        ResolveCanvas();
    if ((awakeMode & 0x8) && m_Instruction.IsAttached())
        m_Instruction.batch->flags |= kBatchHierarchyDirty;
}

void CanvasRenderer::CheckConsistency()
{
    Component::CheckConsistency();
    if (m_Instruction.IsAttached())
        m_Instruction.batch->flags |= kBatchHierarchyDirty;
}

// A deactivated element leaves the canvas's next collection.
void CanvasRenderer::Deactivate(std::int32_t kind)
{
    Component::Deactivate(kind);
    if (m_Instruction.IsAttached())
        m_Instruction.batch->flags |= kBatchHierarchyDirty;
}

void CanvasRenderer::WillDestroy()
{
    LeaveCanvas();
    m_Canvas = nullptr;
}

void CanvasRenderer::ReleaseBeforeDestroy()
{
    if (m_Instruction.IsAttached() && m_Canvas != nullptr)
        CanvasBatch::WaitForBuild(*m_Canvas);
    DetachInstructions();
    Clear();
    LeaveCanvas();
    m_Canvas = nullptr;
    Component::ReleaseBeforeDestroy();
}
} // namespace UI
