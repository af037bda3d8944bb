#include "Runtime/Meshes/Renderers/BillboardRenderer.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/RotationOrder.h"
#include "Runtime/Meshes/Renderers/BillboardDrawing.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <cmath>
#include <new>

TypeRecord BillboardRenderer::s_TypeRecord;

namespace
{
constexpr float kTwoPi = 6.2831855f;
constexpr std::uint32_t kNoShadowsOrProbes =
    RendererSettingsBits::kCastShadowsMask | RendererSettingsBits::kReceiveShadows |
    RendererSettingsBits::kReflectionProbeUsageMask | RendererSettingsBits::kLightProbeUsageMask;
} // namespace

BillboardRenderer::BillboardRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(kRendererBillboard, label, mode)
{
    m_UserNode.owner = this;
    m_RendererData.block.settings &= ~kNoShadowsOrProbes;
    UpdateBounds();
}

BillboardRenderer::~BillboardRenderer()
{
    m_UserNode.Unlink();
}

void BillboardRenderer::InitializeClass()
{
    GetRendererSceneManager().RegisterRendererType(
        kRendererBillboard, &UpdateJob, &RendererSceneManager::CreateDefaultUpdateData,
        &RendererSceneManager::CreateDefaultUpdateDataForOne, &RendererSceneManager::FreeUpdateData);
}

void BillboardRenderer::ReleaseBeforeDestroy()
{
    m_UserNode.Unlink();
    Renderer::ReleaseBeforeDestroy();
}

void BillboardRenderer::ActivateAfterLoad(std::int32_t awakeMode)
{
    Renderer::ActivateAfterLoad(awakeMode);
    RefreshAsset();
}

void BillboardRenderer::SetBillboard(std::int32_t assetId)
{
    m_Billboard = assetId;
    RefreshAsset();
}

void BillboardRenderer::RefreshAsset()
{
    BillboardAsset* asset = ResolveBillboardAsset(m_Billboard);
    if (asset == m_Asset)
        return;
    m_Asset = asset;
    UpdateBounds();
    m_UserNode.Unlink();
    if (asset != nullptr)
        asset->AddUser(m_UserNode);
}

void BillboardRenderer::OnAssetDestroyed()
{
    m_Asset = nullptr;
    UpdateBounds();
}

void BillboardRenderer::OnAssetChanged()
{
    UpdateBounds();
}

int BillboardRenderer::MaterialCount() const
{
    return m_Asset != nullptr && m_Asset->GetMaterialID() != 0 ? 1 : 0;
}

std::int32_t BillboardRenderer::MaterialIdAt(int) const
{
    return m_Asset != nullptr ? m_Asset->GetMaterialID() : 0;
}

void BillboardRenderer::UpdateBounds()
{
    SetLocalBounds(m_Asset != nullptr ? m_Asset->GetLocalBounds() : AABB::zero);
    MarkTransformDirty();
}

void BillboardRenderer::UpdateFromTransform(RendererUpdateData& data)
{
    const Transform* transform = GetOwnTransform();
    if (transform == nullptr || transform->GetHierarchy() == nullptr)
        return;
    const Quaternionf rotation = transform->WorldRotation();
    const Vector3f scale = transform->LossyWorldScale();
    const Vector3f position = transform->WorldPosition();
    m_Parameters.x = scale.x;
    m_Parameters.y = scale.y;
    const Vector3f euler = QuaternionToEuler(rotation, kOrderScriptDefault);
    m_Parameters.z = euler.y - std::floor(euler.y / kTwoPi) * kTwoPi;

    Matrix4x4f world = Matrix4x4f::identity;
    world[0] = scale.x;
    world[5] = scale.y;
    world[10] = scale.x;
    world.SetPosition(position);
    RendererTransformInfo& info = GetRendererDataForUpdate().transform;
    const AABB& local = info.localBounds;
    info.worldBounds = AABB(position + Vector3f(scale.x * local.m_Center.x, scale.y * local.m_Center.y,
                                                scale.x * local.m_Center.z),
                            Vector3f(std::fabs(scale.x) * local.m_Extent.x,
                                     std::fabs(scale.y) * local.m_Extent.y,
                                     std::fabs(scale.x) * local.m_Extent.z));
    info.transformType =
        TransformHierarchy::WorldTransformType(*transform->GetHierarchy(), transform->GetNodeIndex());
    if (data.frame != m_TransformFrame)
    {
        info.previousWorldMatrix = m_TransformFrame == -1 ? world : info.worldMatrix;
        m_TransformFrame = data.frame;
    }
    info.worldMatrix = world;
    if (data.nodeBounds != nullptr && GetSceneHandle() >= 0)
        data.nodeBounds[GetSceneHandle()] = info.worldBounds;
}

void BillboardRenderer::UpdateJob(RendererUpdateData& data, const TransformAccess* items, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Transform* transform = items[i].hierarchy->transforms[items[i].index];
        const GameObject* gameObject = transform != nullptr ? transform->GetGameObject() : nullptr;
        if (gameObject == nullptr)
            continue;
        if (BillboardRenderer* renderer = gameObject->QueryComponent<BillboardRenderer>())
            renderer->UpdateFromTransform(data);
    }
}

int BillboardRenderer::BuildRenderQueueNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args)
{
    if (MaterialIdAt(0) == 0 || InstanceIdToObject(MaterialIdAt(0)) == nullptr || m_Asset == nullptr)
        return -1;
    const int index = PrepareRendererNode(queue, args);
    QueuedRenderNode& node = queue.GetNode(std::uint32_t(index));
    void* memory = queue.GetScratch().Allocate(sizeof(BillboardNodeData));
    auto* data = new (memory) BillboardNodeData();
    data->data = m_Asset->AcquireSharedData();
    data->parameters = m_Parameters;
    data->instanceId = GetInstanceID();
    node.customData = data;
    node.draw = &BillboardRenderNode::Draw;
    node.batchDraw = &BillboardRenderNode::DrawBatch;
    node.cleanup = &BillboardRenderNode::Cleanup;
    return index;
}

template <class TransferFunction>
void BillboardRenderer::TransferFields(TransferFunction& transfer)
{
    PPtr<BillboardAsset> billboard(m_Billboard);
    transfer.Transfer(billboard, "m_Billboard");
    if constexpr (TransferFunction::IsReferenceRemap())
    {
        if (transfer.IsWriteBack())
            m_Billboard = billboard.GetInstanceID();
    }
    else if constexpr (TransferFunction::IsReading())
    {
        m_Billboard = billboard.GetInstanceID();
    }
}

DEFINE_FIELD_TRANSFERS(BillboardRenderer, Renderer, TransferFields)
