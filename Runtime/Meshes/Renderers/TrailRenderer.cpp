#include "Runtime/Meshes/Renderers/TrailRenderer.h"

#include "Runtime/Meshes/SharedRecord.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Core/Math/Geometry/MinMaxAABB.h"
#include "Runtime/Core/Memory/LabelAllocation.h"
#include "Runtime/Meshes/LineBuilder.h"
#include "Runtime/Meshes/LineParameters.h"
#include "Runtime/Meshes/Renderers/LineGeometryJobs.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Renderers/RendererSceneManager.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectMap.h"
#include "Runtime/Objects/Transform/Transform.h"
#include "Runtime/Objects/Transform/TransformChangeDispatch.h"
#include "Runtime/Objects/Transform/TransformHierarchy.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Serialization/AnimationCurveSerializeTraits.h"
#include "Runtime/Serialization/GradientSerializeTraits.h"
#include "Runtime/Serialization/MathSerializeTraits.h"
#include "Runtime/Serialization/ReferenceRemapTransfer.h"
#include "Runtime/Serialization/StreamReadSwapTransfer.h"
#include "Runtime/Serialization/StreamReadTransfer.h"
#include "Runtime/Serialization/StreamWriteTransfer.h"
#include "Runtime/Serialization/TransferOverrides.h"
#include "Runtime/Serialization/TypeTree/TypeTreeBuildTransfer.h"
#include "Runtime/Serialization/TypeTree/TypeTreeSafeReadTransfer.h"

#include <algorithm>
#include <limits>
#include <new>
#include <vector>

TypeRecord TrailRenderer::s_TypeRecord;

namespace
{
constexpr std::uint32_t kProbeBits =
    RendererSettingsBits::kReflectionProbeUsageMask | RendererSettingsBits::kLightProbeUsageMask;
constexpr std::int32_t kAwakeRecordsFirstPoint = 4;
// Change kinds position, rotation and scale.
constexpr std::uint32_t kPointSystemKinds = 7;

std::int32_t s_PointSystem = -1;

float CurrentTime()
{
    const TimeManager* time = GetTimeManagerInstance();
    return time != nullptr ? time->GetCurTime() : 0.0f;
}

Vector3f Xyz(const Vector4f& p)
{
    return Vector3f(p.x, p.y, p.z);
}

const float kInfinity = std::numeric_limits<float>::infinity();

Matrix4x4f InverseOrIdentity(const Matrix4x4f& m)
{
    Matrix4x4f inverse;
    return m.InvertFull(inverse) ? inverse : Matrix4x4f::identity;
}

// The builder's positions: the object, then the points from the newest to the oldest.
void GatherTrail(const LineGeometryJobData& job, std::vector<Vector3f>& out)
{
    const auto& ring = static_cast<const TrailRenderer::TrailPoints*>(job.points)->m_Points;
    out.clear();
    out.push_back(job.current);
    const std::size_t size = ring.size();
    for (std::uint32_t k = job.ringCount; k-- > 0;)
        out.push_back(Xyz(ring[(job.ringOldest + k) % size]));
}
} // namespace

// --- Points ----------------------------------------------------------------------------------

TrailRenderer::TrailPoints::TrailPoints(MemLabelIdentifier label)
    : ThreadSharedObject(label), m_Points(label)
{
}

TrailRenderer::TrailPoints* TrailRenderer::TrailPoints::Create(MemLabelIdentifier label)
{
    return CreateSharedRecord<TrailPoints>(label);
}

TrailRenderer::TrailPoints* TrailRenderer::TrailPoints::Unshare(TrailPoints* points)
{
    return UnshareSharedRecord(points, [](TrailPoints& fresh, const TrailPoints& old)
                               { fresh.m_Points = old.m_Points; });
}

// --- Renderer --------------------------------------------------------------------------------

TrailRenderer::TrailRenderer(MemLabelIdentifier label, ObjectCreationMode mode)
    : Renderer(kRendererTrail, label, mode), m_Points(TrailPoints::Create(label)),
      m_BoxMin(kInfinity, kInfinity, kInfinity), m_BoxMax(-kInfinity, -kInfinity, -kInfinity),
      m_Parameters(LineParameters::Create(label))
{
    m_RendererData.block.settings &= ~kProbeBits;
}

TrailRenderer::~TrailRenderer()
{
    m_Parameters->Release();
    m_Points->Release();
}

void TrailRenderer::InitializeClass()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        s_PointSystem = dispatch->RegisterSystem(kPointSystemKinds);
    GetRendererSceneManager().RegisterRendererType(kRendererTrail, &UpdateJob, &CreateUpdateData,
                                                   &CreateUpdateDataForOne,
                                                   &RendererSceneManager::FreeUpdateData);
}

void TrailRenderer::ActivateAfterLoad(std::int32_t awakeMode)
{
    Renderer::ActivateAfterLoad(awakeMode);
    if ((awakeMode & kAwakeRecordsFirstPoint) != 0)
        if (const Transform* transform = GetPlacementTransform())
            AddPoint(transform->WorldPosition());
}

void TrailRenderer::CheckConsistency()
{
    Renderer::CheckConsistency();
    GetParametersForWrite().Validate();
}

void TrailRenderer::ResetToDefaults()
{
    m_Time = 5.0f;
    m_MinVertexDistance = 0.1f;
    GetParametersForWrite().Reset();
    m_Points = TrailPoints::Unshare(m_Points);
    m_Points->m_Points.Clear();
    m_NewestIndex = m_OldestIndex = m_PointCount = 0;
    m_BoxMin = Vector3f(kInfinity, kInfinity, kInfinity);
    m_BoxMax = Vector3f(-kInfinity, -kInfinity, -kInfinity);
}

void TrailRenderer::SetPointInterest(bool on)
{
    Transform* transform = GetPlacementTransform();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatch();
    if (s_PointSystem < 0 || transform == nullptr || transform->GetHierarchy() == nullptr ||
        dispatch == nullptr)
        return;
    dispatch->SetSystemInterest(*transform->GetHierarchy(), transform->GetNodeIndex(),
                                std::uint32_t(s_PointSystem), on);
}

void TrailRenderer::RendererWasAdded()
{
    SetPointInterest(true);
}

void TrailRenderer::RendererWasRemoved()
{
    SetPointInterest(false);
}

float TrailRenderer::GetWidthMultiplier() const
{
    return m_Parameters->widthMultiplier;
}

void TrailRenderer::SetWidthMultiplier(float value)
{
    GetParametersForWrite().widthMultiplier = value;
}

LineParameters& TrailRenderer::GetParametersForWrite()
{
    m_Parameters = LineParameters::Unshare(m_Parameters);
    return *m_Parameters;
}

Vector4f TrailRenderer::GetPoint(std::int32_t k) const
{
    const dynamic_array<Vector4f>& ring = m_Points->m_Points;
    return ring[std::size_t(m_OldestIndex + k) % ring.size()];
}

void TrailRenderer::AddPoint(const Vector3f& position)
{
    if (m_PointCount > 0)
    {
        const Vector3f newest = Xyz(m_Points->m_Points[std::size_t(m_NewestIndex)]);
        if (SqrMagnitude(position - newest) <= m_MinVertexDistance * m_MinVertexDistance)
            return;
    }
    m_Points = TrailPoints::Unshare(m_Points);
    dynamic_array<Vector4f>& ring = m_Points->m_Points;
    const std::int32_t size = std::int32_t(ring.size());
    if (m_PointCount < size)
    {
        m_NewestIndex = (m_NewestIndex + 1) % size;
    }
    else
    {
        std::vector<Vector4f> ordered;
        ordered.reserve(std::size_t(m_PointCount));
        for (std::int32_t k = 0; k < m_PointCount; ++k)
            ordered.push_back(GetPoint(k));
        ring.PushBack(Vector4f());
        std::copy(ordered.begin(), ordered.end(), ring.begin());
        m_OldestIndex = 0;
        m_NewestIndex = m_PointCount;
    }
    ++m_PointCount;
    ring[std::size_t(m_NewestIndex)] = Vector4f(position.x, position.y, position.z, CurrentTime());
}

void TrailRenderer::RemoveExpired(bool fromUpdateJob)
{
    const float now = CurrentTime();
    const std::int32_t size = std::int32_t(m_Points->m_Points.size());
    while (m_PointCount > 0)
    {
        if (!(now > m_Points->m_Points[std::size_t(m_OldestIndex)].w + m_Time))
        {
            m_Alive = true;
            return;
        }
        m_OldestIndex = (m_OldestIndex + 1) % size;
        --m_PointCount;
        m_BoundsDirty = true;
    }
    if (!fromUpdateJob && m_Autodestruct && m_Alive && IsWorldPlaying())
        if (GameObject* gameObject = GetGameObject())
            DestroyObjectDelayed(gameObject, -100.0f);
}

void TrailRenderer::UpdateStoredBox()
{
    if (m_BoundsDirty)
    {
        m_BoundsDirty = false;
        if (m_PointCount == 0)
        {
            const Transform* transform = GetPlacementTransform();
            m_BoxMin = m_BoxMax =
                transform != nullptr ? transform->WorldPosition() : Vector3f(0, 0, 0);
            return;
        }
        m_BoxMin = m_BoxMax = Xyz(GetPoint(0));
        for (std::int32_t k = 1; k < m_PointCount; ++k)
        {
            m_BoxMin = Min(m_BoxMin, Xyz(GetPoint(k)));
            m_BoxMax = Max(m_BoxMax, Xyz(GetPoint(k)));
        }
        return;
    }
    if (m_PointCount > 0)
    {
        const Vector3f newest = Xyz(m_Points->m_Points[std::size_t(m_NewestIndex)]);
        m_BoxMin = Min(m_BoxMin, newest);
        m_BoxMax = Max(m_BoxMax, newest);
    }
}

void TrailRenderer::RecordCurrentPosition()
{
    const Transform* transform = GetPlacementTransform();
    if (transform == nullptr || transform->GetHierarchy() == nullptr)
        return;
    AddPoint(transform->WorldPosition());
    RemoveExpired(true);
    UpdateStoredBox();
}

void TrailRenderer::UpdatePoints(void*, int, const TransformAccess* items, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Transform* transform = items[i].hierarchy->transforms[items[i].index];
        const GameObject* gameObject = transform != nullptr ? transform->GetGameObject() : nullptr;
        if (gameObject == nullptr)
            continue;
        if (TrailRenderer* renderer = gameObject->QueryComponent<TrailRenderer>())
            renderer->RecordCurrentPosition();
    }
}

RendererUpdateData* TrailRenderer::CreateUpdateData(RendererCullingScene& scene, MemLabelIdentifier label)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatch())
        if (s_PointSystem >= 0)
            dispatch->GetAndClearChangedAsBatchedJobs(std::uint32_t(s_PointSystem), &UpdatePoints,
                                                      nullptr, nullptr);
    return RendererSceneManager::CreateDefaultUpdateData(scene, label);
}

RendererUpdateData* TrailRenderer::CreateUpdateDataForOne(RendererCullingScene& scene,
                                                          Renderer& renderer, MemLabelIdentifier label)
{
    Transform* transform = renderer.GetPlacementTransform();
    if (s_PointSystem >= 0 && transform != nullptr && transform->GetHierarchy() != nullptr)
    {
        const TransformHierarchy& store = *transform->GetHierarchy();
        if ((store.changedSystems[transform->GetNodeIndex()] & (1u << s_PointSystem)) != 0)
            static_cast<TrailRenderer&>(renderer).RecordCurrentPosition();
    }
    return RendererSceneManager::CreateDefaultUpdateDataForOne(scene, renderer, label);
}

void TrailRenderer::UpdateBounds(RendererUpdateData& data)
{
    const Transform* transform = GetPlacementTransform();
    const Vector3f current = transform != nullptr ? transform->WorldPosition() : Vector3f(0, 0, 0);
    const bool empty = (m_BoxMin.x == kInfinity && m_BoxMin.y == kInfinity && m_BoxMin.z == kInfinity) ||
                       (m_BoxMax.x == -kInfinity && m_BoxMax.y == -kInfinity && m_BoxMax.z == -kInfinity);
    MinMaxAABB box = empty ? MinMaxAABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0))
                           : MinMaxAABB(m_BoxMin, m_BoxMax);
    box.Encapsulate(current);
    const float widen = m_Parameters->widthMultiplier * 0.5f;
    StoreLineBounds(*this, AABB(box.GetCenter(), box.GetExtent() + Vector3f(widen, widen, widen)),
                    true, data);
}

void TrailRenderer::UpdateJob(RendererUpdateData& data, const TransformAccess* items, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const Transform* transform = items[i].hierarchy->transforms[items[i].index];
        const GameObject* gameObject = transform != nullptr ? transform->GetGameObject() : nullptr;
        if (gameObject == nullptr)
            continue;
        if (TrailRenderer* renderer = gameObject->QueryComponent<TrailRenderer>())
            renderer->UpdateBounds(data);
    }
}

int TrailRenderer::AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args)
{
    if (m_PointCount == 0)
        return -1;
    const int index = PrepareRendererNode(queue, args);
    QueuedRenderNode& node = queue.GetNode(std::uint32_t(index));
    void* memory = queue.GetScratch().Allocate(sizeof(DynamicRenderNodeData));
    auto* data = new (memory) DynamicRenderNodeData(m_Placement);
    data->vertexCount = LineBuilder::VertexCount(std::uint32_t(m_PointCount) + 1, *m_Parameters, false);
    node.customData = data;
    node.draw = &DrawDynamicRenderNode;
    node.batchDraw = &DrawDynamicRenderNodeBatch;
    node.cleanup = nullptr;
    return index;
}

void TrailRenderer::PrepareGeometryJobs(TrailRenderer* const* renderers, std::size_t count,
                                        const Matrix4x4f& view)
{
    Matrix4x4f cameraToWorld;
    if (!view.InvertAffine(cameraToWorld))
        cameraToWorld = Matrix4x4f::identity;
    std::vector<LineGeometryJobData> jobs;
    std::vector<TrailRenderer*> built;
    for (std::size_t i = 0; i < count; ++i)
    {
        TrailRenderer& renderer = *renderers[i];
        renderer.RemoveExpired(false);
        if (renderer.m_PointCount < 1)
            continue;
        const Transform* transform = renderer.GetPlacementTransform();
        const Matrix4x4f world = transform != nullptr && transform->GetHierarchy() != nullptr
                                     ? transform->LocalToWorldMatrix()
                                     : Matrix4x4f::identity;
        LineGeometryJobData job;
        renderer.m_Parameters->Retain();
        job.parameters = renderer.m_Parameters;
        renderer.m_Points->Retain();
        job.points = renderer.m_Points;
        job.gather = &GatherTrail;
        job.ringOldest = std::uint32_t(renderer.m_OldestIndex);
        job.ringCount = std::uint32_t(renderer.m_PointCount);
        job.current = world.GetPosition();
        job.pointCount = job.ringCount + 1;
        if (job.parameters->alignment == 0)
        {
            job.toBuilder = view;
            job.toOutput = cameraToWorld;
        }
        else
        {
            job.toBuilder = InverseOrIdentity(world);
            job.toOutput = world;
        }
        job.vertexCount = LineBuilder::VertexCount(job.pointCount, *job.parameters, false);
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

// --- Stored form -----------------------------------------------------------------------------

template <class TransferFunction>
void TrailRenderer::TransferFields(TransferFunction& transfer)
{
    if constexpr (TransferFunction::IsReading())
        m_Parameters = LineParameters::Unshare(m_Parameters);
    transfer.Transfer(m_Time, "m_Time");
    transfer.Transfer(*m_Parameters, "m_Parameters");
    transfer.Transfer(m_MinVertexDistance, "m_MinVertexDistance");
    transfer.Transfer(m_Autodestruct, "m_Autodestruct");
    transfer.Align();
    if constexpr (TransferFunction::IsReading())
        if (!m_Autodestruct)
            m_Alive = false;
}

DEFINE_FIELD_TRANSFERS_WITHOUT_REFERENCES(TrailRenderer, Renderer, TransferFields)
