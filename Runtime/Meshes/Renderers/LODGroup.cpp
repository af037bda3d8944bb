#include "Runtime/Meshes/Renderers/LODGroup.h"

#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Geometry/AABB.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Utilities/FormatString.h"
#include "Runtime/GI/RendererCullingScene.h"
#include "Runtime/Meshes/LODGroupManager.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageData.h"
#include "Runtime/Objects/MessageHandlerRegistry.h"
#include "Runtime/Objects/MessageParameterTypes.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformMessages.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cmath>
#include <limits>

TypeRecord LODGroup::s_TypeRecord;

namespace
{
// The global manager when this class made it at start-up.
LODGroupManager* s_OwnedManager = nullptr;

void HandleTransformChanged(Object* receiver, std::int32_t, MessageData& data)
{
    static_cast<LODGroup*>(receiver)->OnTransformChanged(data.GetData<std::int32_t>());
}

const char* OwnerName(const Velta::Component& component)
{
    const GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? gameObject->GetName() : "";
}

void WriteNodeLOD(Renderer& renderer, std::uint32_t groupIndex, std::uint8_t mask)
{
    if (renderer.GetSceneHandle() == -1)
        return;
    RendererCullingScene::Node& node = GetRendererCullingScene().GetNode(renderer.GetSceneHandle());
    node.lodManagerIndex = 0;
    node.flags = (node.flags & ~RendererCullingScene::kLODGroupIndexMask) |
                 (groupIndex & RendererCullingScene::kLODGroupIndexMask);
    node.lodMask = mask;
}

Transform* TransformOf(const Velta::Component& component)
{
    GameObject* gameObject = component.GetGameObject();
    return gameObject != nullptr ? static_cast<Transform*>(gameObject->QueryTransform()) : nullptr;
}
} // namespace

LODGroup::LODGroup(MemLabelIdentifier label, ObjectCreationMode mode) : Component(label, mode)
{
}

LODGroup::~LODGroup() = default;

void LODGroup::InitializeClass()
{
    GetMessageHandlerRegistry().RegisterHandler(s_TypeRecord, kOnTransformChanged,
                                                &HandleTransformChanged,
                                                &MessageParameterTypes::Int);
    if (GetLODGroupManagerPtr() == nullptr)
    {
        s_OwnedManager = new LODGroupManager();
        SetLODGroupManager(s_OwnedManager);
    }
}

void LODGroup::CleanupClass()
{
    if (s_OwnedManager != nullptr && GetLODGroupManagerPtr() == s_OwnedManager)
        SetLODGroupManager(nullptr);
    delete s_OwnedManager;
    s_OwnedManager = nullptr;
}

bool LODGroup::IsActiveForRegistration() const
{
    const GameObject* gameObject = GetGameObject();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void LODGroup::ActivateAfterLoad(std::int32_t awakeMode)
{
    Component::ActivateAfterLoad(awakeMode);
    const bool active = IsActiveForRegistration();
    Unregister();
    if (active)
        Register();
}

void LODGroup::CheckConsistency()
{
    Component::CheckConsistency();
    if (m_LODs.size() > std::size_t(kMaximumLODLevels))
        m_LODs.Resize(kMaximumLODLevels);
}

void LODGroup::ResetToDefaults()
{
    m_LocalReferencePoint = Vector3f(0.0f, 0.0f, 0.0f);
    m_Size = 1.0f;
    m_LODs.Clear();
}

void LODGroup::ResetAfterAdd()
{
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD lod;
        lod.screenRelativeHeight = height;
        m_LODs.PushBack(lod);
    }
}

void LODGroup::Deactivate(std::int32_t kind)
{
    Component::Deactivate(kind);
    Unregister();
}

void LODGroup::SetEnabled(bool enabled)
{
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    Unregister();
    if (IsActiveForRegistration())
        Register();
}

void LODGroup::SetLODs(const LOD* lods, std::size_t count)
{
    const bool registered = m_GroupIndex != -1;
    Unregister();
    m_LODs.Resize(0);
    for (std::size_t i = 0; i < std::min<std::size_t>(count, kMaximumLODLevels); ++i)
        m_LODs.PushBack(lods[i]);
    if (registered && IsActiveForRegistration())
        Register();
}

Vector3f LODGroup::WorldReferencePoint() const
{
    const Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->TransformPointToWorld(m_LocalReferencePoint)
                                : m_LocalReferencePoint;
}

float LODGroup::MaxAbsScale() const
{
    const Transform* transform = TransformOf(*this);
    if (transform == nullptr)
        return 1.0f;
    const Vector3f scale = transform->LossyWorldScale();
    return std::max(std::fabs(scale.x), std::max(std::fabs(scale.y), std::fabs(scale.z)));
}

void LODGroup::Register()
{
    m_GroupIndex = 0;
    LODGroupManager* manager = GetLODGroupManagerPtr();
    if (m_Enabled && manager != nullptr)
        m_GroupIndex = std::int32_t(
            manager->AddGroup(*this, WorldReferencePoint(), MaxAbsScale() * m_Size));
    RegisterRenderers();
}

void LODGroup::Unregister()
{
    if (m_GroupIndex == -1)
        return;
    UnregisterRenderers();
    if (m_GroupIndex != 0)
        if (LODGroupManager* manager = GetLODGroupManagerPtr())
            manager->RemoveGroup(std::uint32_t(m_GroupIndex));
    m_GroupIndex = -1;
}

void LODGroup::RegisterRenderers()
{
    for (std::size_t level = 0; level < m_LODs.size(); ++level)
    {
        const std::uint8_t bit = std::uint8_t(1u << level);
        for (const LODRenderer& reference : m_LODs[level].renderers)
        {
            Renderer* renderer = reference.renderer.Get();
            if (renderer == nullptr)
                continue;
            if (renderer->m_LODGroup == nullptr)
            {
                renderer->m_LODGroup = this;
                WriteNodeLOD(*renderer, std::uint32_t(m_GroupIndex), bit);
                m_Registered.PushBack(renderer);
            }
            else if (renderer->m_LODGroup != this)
            {
                const basic_string message = FormatString(
                    "Renderer '%s' is registered with more than one LODGroup ('%s' and '%s').",
                    OwnerName(*renderer), OwnerName(*this), OwnerName(*renderer->m_LODGroup));
                WarningStringObject(message, renderer->GetInstanceID());
            }
            else if (renderer->GetSceneHandle() != -1)
            {
                GetRendererCullingScene().GetNode(renderer->GetSceneHandle()).lodMask |= bit;
            }
        }
    }
}

void LODGroup::UnregisterRenderers()
{
    for (Renderer* renderer : m_Registered)
    {
        renderer->m_LODGroup = nullptr;
        WriteNodeLOD(*renderer, 0, 0);
    }
    m_Registered.Resize(0);
}

void LODGroup::RemoveRenderer(Renderer& renderer)
{
    for (std::size_t i = 0; i < m_Registered.size(); ++i)
    {
        if (m_Registered[i] != &renderer)
            continue;
        m_Registered[i] = m_Registered[m_Registered.size() - 1];
        m_Registered.Resize(m_Registered.size() - 1);
        return;
    }
}

void LODGroup::GetRendererLODInfo(const Renderer* renderer, std::uint32_t& index,
                                  std::uint8_t& mask) const
{
    index = m_GroupIndex > 0 ? std::uint32_t(m_GroupIndex) : 0;
    mask = 0;
    if (renderer == nullptr)
        return;
    const std::int32_t id = renderer->GetInstanceID();
    for (std::size_t level = 0; level < m_LODs.size(); ++level)
        for (const LODRenderer& reference : m_LODs[level].renderers)
            if (reference.renderer.GetInstanceID() == id)
                mask = std::uint8_t(mask | (1u << level));
}

void LODGroup::SetGroupIndex(std::int32_t index)
{
    m_GroupIndex = index;
    for (Renderer* renderer : m_Registered)
    {
        if (renderer->GetSceneHandle() == -1)
            continue;
        RendererCullingScene::Node& node =
            GetRendererCullingScene().GetNode(renderer->GetSceneHandle());
        node.lodManagerIndex = 0;
        node.flags = (node.flags & ~RendererCullingScene::kLODGroupIndexMask) |
                     (std::uint32_t(index) & RendererCullingScene::kLODGroupIndexMask);
    }
}

void LODGroup::OnTransformChanged(std::int32_t flags)
{
    if (m_GroupIndex <= 0)
        return;
    LODGroupManager* manager = GetLODGroupManagerPtr();
    if (manager == nullptr)
        return;
    if ((std::uint32_t(flags) & Transform::kScaleChanged) != 0)
        manager->UpdateEntry(std::uint32_t(m_GroupIndex), *this, WorldReferencePoint(),
                             MaxAbsScale() * m_Size);
    else
        manager->GetEntry(std::uint32_t(m_GroupIndex)).worldReferencePoint = WorldReferencePoint();
}

void LODGroup::ComputeLocalBoundsOfRenderers(Vector3f& minimum, Vector3f& maximum) const
{
    const float inf = std::numeric_limits<float>::infinity();
    minimum = Vector3f(inf, inf, inf);
    maximum = Vector3f(-inf, -inf, -inf);
    const Transform* own = TransformOf(*this);
    const Matrix4x4f worldToLocal = own != nullptr ? own->WorldToLocalMatrix() : Matrix4x4f::identity;
    for (const LOD& lod : m_LODs)
    {
        for (const LODRenderer& reference : lod.renderers)
        {
            Renderer* renderer = reference.renderer.Get();
            if (renderer == nullptr || renderer->GetGameObject() == nullptr)
                continue;
            AABB box;
            if (auto* meshRenderer = dynamic_cast<MeshRenderer*>(renderer))
            {
                const MeshFilter* filter = renderer->GetGameObject()->QueryComponent<MeshFilter>();
                const Mesh* mesh = filter != nullptr ? filter->GetSharedMesh() : nullptr;
                if (mesh == nullptr)
                    continue;
                box = meshRenderer->ComputeLocalBounds(*mesh);
            }
            else if (auto* billboard = dynamic_cast<BillboardRenderer*>(renderer))
            {
                const BillboardAsset* asset = ResolveBillboardAsset(billboard->GetBillboardID());
                if (asset == nullptr)
                    continue;
                box = asset->GetLocalBounds();
            }
            else
            {
                continue;
            }
            const Vector3f lo = box.GetMin(), hi = box.GetMax();
            if (!std::isfinite(lo.x) || !std::isfinite(lo.y) || !std::isfinite(lo.z) ||
                !std::isfinite(hi.x) || !std::isfinite(hi.y) || !std::isfinite(hi.z))
                continue;
            const Transform* placement = renderer->GetPlacementTransform();
            const Matrix4x4f toGroup =
                placement != nullptr ? worldToLocal * placement->LocalToWorldMatrix() : worldToLocal;
            for (int corner = 0; corner < 8; ++corner)
            {
                const Vector3f p((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                                 (corner & 4) ? hi.z : lo.z);
                const Vector3f q = toGroup.MultiplyPoint3(p);
                minimum = Vector3f(std::min(minimum.x, q.x), std::min(minimum.y, q.y),
                                   std::min(minimum.z, q.z));
                maximum = Vector3f(std::max(maximum.x, q.x), std::max(maximum.y, q.y),
                                   std::max(maximum.z, q.z));
            }
        }
    }
}

template <class TransferFunction>
void LODGroup::TransferFields(TransferFunction& transfer)
{
    transfer.SetClassVersion(2);
    transfer.Transfer(m_LocalReferencePoint, "m_LocalReferencePoint");
    transfer.Transfer(m_Size, "m_Size");
    transfer.Transfer(m_FadeMode, "m_FadeMode");
    transfer.Transfer(m_AnimateCrossFading, "m_AnimateCrossFading");
    transfer.Align();
    transfer.Transfer(m_LODs, "m_LODs");
    transfer.Transfer(m_Enabled, "m_Enabled", TransferMetaFlags(1));
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS(LODGroup, Component, TransferFields)
