#include "Runtime/Meshes/Renderers/LineRenderer.h"

#include "Runtime/Meshes/SharedRecord.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Math/Geometry/AABBUtility.h"
#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Meshes/LineBuilder.h"
#include "Runtime/Meshes/LineParameters.h"
#include "Runtime/Meshes/Renderers/LineGeometryJobs.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Serialization/AnimationCurveSerializeTraits.h"
#include "Runtime/Serialization/GradientSerializeTraits.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/FieldRenameRegistry.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

TypeRecord LineRenderer::s_TypeRecord;

namespace
{
constexpr std::uint32_t kNoMotionOrProbes = RendererSettingsBits::kMotionVectorsMask |
                                            RendererSettingsBits::kReflectionProbeUsageMask |
                                            RendererSettingsBits::kLightProbeUsageMask;

Matrix4x4f WorldMatrixOf(const Renderer& renderer)
{
    const Transform* transform = renderer.GetPlacementTransform();
    return transform != nullptr && transform->GetHierarchy() != nullptr
               ? transform->LocalToWorldMatrix()
               : Matrix4x4f::identity;
}

Matrix4x4f Inverse(const Matrix4x4f& m)
{
    Matrix4x4f inverse;
    if (!m.InvertFull(inverse))
        return Matrix4x4f::identity;
    return inverse;
}
} // namespace

// --- Points ----------------------------------------------------------------------------------

LineRenderer::LinePoints::LinePoints(MemLabelIdentifier label)
    : ThreadSharedObject(label), m_Positions(label)
{
}

LineRenderer::LinePoints* LineRenderer::LinePoints::Create(MemLabelIdentifier label)
{
    return CreateSharedRecord<LinePoints>(label);
}

LineRenderer::LinePoints* LineRenderer::LinePoints::Unshare(LinePoints* points)
{
    return UnshareSharedRecord(points, [](LinePoints& fresh, const LinePoints& old)
                               { fresh.m_Positions = old.m_Positions; });
}

// --- Renderer --------------------------------------------------------------------------------

LineRenderer::LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(kRendererLine, label, mode), m_Parameters(LineParameters::Create(label)),
      m_Points(LinePoints::Create(label))
{
    m_RendererData.block.settings &= ~kNoMotionOrProbes;
}

LineRenderer::~LineRenderer()
{
    m_Parameters->Release();
    m_Points->Release();
}

void LineRenderer::InitializeClass()
{
    RegisterRenamedField("LineRenderer", "m_WorldSpace", "m_UseWorldSpace");
    GetRendererSceneManager().RegisterRendererType(
        kRendererLine, &UpdateJob, &RendererSceneManager::CreateDefaultUpdateData,
        &RendererSceneManager::CreateDefaultUpdateDataForOne, &RendererSceneManager::FreeUpdateData);
}

void LineRenderer::ActivateAfterLoad(std::int32_t awakeMode)
{
    Renderer::ActivateAfterLoad(awakeMode);
    MarkTransformDirty();
}

void LineRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    GetParametersForWrite().Validate();
}

void LineRenderer::ResetToDefaults()
{
    m_UseWorldSpace = true;
    const Vector3f defaults[2] = {Vector3f(0, 0, 0), Vector3f(0, 0, 1)};
    SetPositions(defaults, 2);
    GetParametersForWrite().Reset();
}

float LineRenderer::GetWidthMultiplier() const
{
    return m_Parameters->widthMultiplier;
}

void LineRenderer::SetWidthMultiplier(float value)
{
    GetParametersForWrite().widthMultiplier = value;
    MarkTransformDirty();
}

LineParameters& LineRenderer::GetParametersForWrite()
{
    m_Parameters = LineParameters::Unshare(m_Parameters);
    return *m_Parameters;
}

LineParameters* LineRenderer::AcquireParameters() const
{
    m_Parameters->Retain();
    return m_Parameters;
}

void LineRenderer::SetPositions(const Vector3f* positions, std::size_t count)
{
    m_Points = LinePoints::Unshare(m_Points);
    m_Points->Resize(count, true);
    if (count != 0)
        std::memcpy(m_Points->m_Positions.data(), positions, count * sizeof(Vector3f));
    MarkTransformDirty();
}

void LineRenderer::SetUseWorldSpace(bool on)
{
    m_UseWorldSpace = on;
    MarkTransformDirty();
}

int LineRenderer::AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args)
{
    if (GetPositionCount() < 2)
        return -1;
    const int index = PrepareRendererNode(queue, args);
    QueuedRenderNode& node = queue.GetNode(std::uint32_t(index));
    void* memory = queue.GetScratch().Allocate(sizeof(DynamicRenderNodeData));
    auto* data = new (memory) DynamicRenderNodeData(m_Placement);
    data->vertexCount = LineBuilder::VertexCount(std::uint32_t(GetPositionCount()) + (m_Loop ? 1 : 0),
                                                 *m_Parameters, m_Loop);
    node.customData = data;
    node.draw = &DrawDynamicRenderNode;
    node.batchDraw = &DrawDynamicRenderNodeBatch;
    node.cleanup = nullptr;
    return index;
}

void LineRenderer::PrepareGeometryJobs(LineRenderer* const* renderers, std::size_t count,
                                       const Matrix4x4f& view)
{
    Matrix4x4f cameraToWorld;
    if (!view.InvertAffine(cameraToWorld))
        cameraToWorld = Matrix4x4f::identity;
    std::vector<LineGeometryJobData> jobs;
    std::vector<LineRenderer*> built;
    for (std::size_t i = 0; i < count; ++i)
    {
        LineRenderer& renderer = *renderers[i];
        if (renderer.GetPositionCount() < 2)
            continue;
        LineGeometryJobData job;
        job.parameters = renderer.AcquireParameters();
        renderer.m_Points->Retain();
        job.points = renderer.m_Points;
        job.positions = renderer.m_Points->m_Positions.data();
        job.loop = renderer.m_Loop;
        job.pointCount = std::uint32_t(renderer.GetPositionCount()) + (job.loop ? 1 : 0);
        const Matrix4x4f world = WorldMatrixOf(renderer);
        if (job.parameters->alignment == 0)
        {
            job.toBuilder = view;
            job.toOutput = cameraToWorld;
        }
        else
        {
            job.toBuilder = Inverse(world);
            job.toOutput = world;
        }
        if (!renderer.m_UseWorldSpace)
            job.toBuilder = job.toBuilder * world;
        job.vertexCount = LineBuilder::VertexCount(job.pointCount, *job.parameters, job.loop);
        jobs.push_back(job);
        built.push_back(&renderer);
    }
    const DynamicVBOChunkHandle chunk = ScheduleLineGeometryJobs(jobs);
    for (std::size_t i = 0; i < built.size(); ++i)
    {
        built[i]->m_Placement.chunk = chunk;
        built[i]->m_Placement.vertexByteOffset = jobs[i].vertexByteOffset;
        built[i]->m_Placement.vertexCount = jobs[i].vertexCount;
    }
}

void StoreLineBounds(Renderer& renderer, const AABB& box, bool worldBox, RendererUpdateData& data)
{
    if (!worldBox)
    {
        renderer.SetLocalBounds(box);
        UpdateRendererTransform(renderer, data);
        return;
    }
    renderer.SetLocalBounds(TransformAABB(box, Inverse(WorldMatrixOf(renderer))));
    UpdateRendererTransform(renderer, data);
    renderer.GetRendererDataForUpdate().transform.worldBounds = box;
    const std::int32_t handle = renderer.GetSceneHandle();
    if (data.nodeBounds != nullptr && handle >= 0)
        data.nodeBounds[handle] = box;
}

void LineRenderer::UpdateBounds(RendererUpdateData& data)
{
    const dynamic_array<Vector3f>& positions = m_Points->m_Positions;
    AABB box(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    if (positions.empty())
    {
        if (m_UseWorldSpace)
            box.m_Center = WorldMatrixOf(*this).GetPosition();
    }
    else
    {
        MinMaxAABB range(positions[0], positions[0]);
        for (const Vector3f& p : positions)
            range.Encapsulate(p);
        const float widen = m_Parameters->widthMultiplier * 0.5f;
        box = AABB(range.GetCenter(), range.GetExtent() + Vector3f(widen, widen, widen));
    }
    StoreLineBounds(*this, box, m_UseWorldSpace, data);
}

void LineRenderer::UpdateJob(RendererUpdateData& data, const TransformAccess* items, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Transform* transform = items[i].hierarchy->transforms[items[i].index];
        const GameObject* gameObject = transform != nullptr ? transform->GetGameObject() : nullptr;
        if (gameObject == nullptr)
            continue;
        if (LineRenderer* renderer = gameObject->QueryComponent<LineRenderer>())
            renderer->UpdateBounds(data);
    }
}

// --- Stored form -----------------------------------------------------------------------------

template <class TransferFunction>
void LineRenderer::TransferFields(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
    {
        m_Points = LinePoints::Unshare(m_Points);
        m_Parameters = LineParameters::Unshare(m_Parameters);
    }
    transfer.Transfer(m_Points->m_Positions, "m_Positions");
    transfer.Transfer(*m_Parameters, "m_Parameters");
    transfer.Transfer(m_UseWorldSpace, "m_UseWorldSpace");
    transfer.Transfer(m_Loop, "m_Loop");
    transfer.Align();
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(LineRenderer, Renderer, TransferFields)
