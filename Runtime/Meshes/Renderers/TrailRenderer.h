#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Meshes/Renderers/DynamicRenderNode.h"
#include "Runtime/Meshes/Renderers/Renderer.h"

#include <cstddef>

class LineParameters;
class RendererCullingScene;
class Matrix4x4f;
struct RendererUpdateData;
struct TransformAccess;

// Draws a ribbon behind a moving object: while its transform moves it records world positions
// with their times, drops them once older than m_Time, and draws the path from the object back
// to the oldest point with the line builder.
class TrailRenderer : public Renderer
{
public:
    static constexpr std::int32_t kPersistentTypeId = 96;
    static TypeRecord s_TypeRecord;

    // The recorded points {x, y, z, time} as a ring: the live ones run from the oldest index
    // forward (modulo the size) for the point count.
    class TrailPoints : public ThreadSharedObject
    {
    public:
        explicit TrailPoints(MemLabelIdentifier label);
        static TrailPoints* Create(MemLabelIdentifier label);
        static TrailPoints* Unshare(TrailPoints* points);

        dynamic_array<Vector4f> m_Points;

    protected:
        ~TrailPoints() override = default;
    };

    TrailRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    void ActivateAfterLoad(std::int32_t awakeMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    const TypeRecord* GetTypeRecord() const override { return &s_TypeRecord; }
    void TransferWrite(StreamWriteTransfer& transfer) override;
    void TransferRead(StreamReadTransfer& transfer) override;
    void TransferRemapReferences(ReferenceRemapTransfer& transfer) override;
    void TransferBuildTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferReadSwapped(StreamReadSwapTransfer& transfer) override;
    void TransferSafeRead(TypeTreeSafeReadTransfer& transfer) override;
    void RendererWasAdded() override;
    void RendererWasRemoved() override;

    int BuildRenderQueueNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args) override
    {
        return AddAsRenderNode(queue, args);
    }
    // The node index, or -1 while the trail holds no point.
    virtual int AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args);

    // Records the position unless it lies within the minimum distance of the newest point.
    void AddPoint(const Vector3f& position);
    // Drops the points older than m_Time; an emptied trail that had live points destroys its
    // game object while playing when asked to.
    void RemoveExpired(bool fromUpdateJob);
    std::int32_t GetPointCount() const { return m_PointCount; }
    // The live point k, 0 the oldest.
    Vector4f GetPoint(std::int32_t k) const;
    std::size_t GetRingCapacity() const { return m_Points->m_Points.size(); }

    void SetTime(float seconds) { m_Time = seconds; }
    float GetTime() const { return m_Time; }
    void SetMinVertexDistance(float distance) { m_MinVertexDistance = distance; }
    void SetAutodestruct(bool on) { m_Autodestruct = on; }
    bool GetAutodestruct() const { return m_Autodestruct; }
    float GetWidthMultiplier() const;
    void SetWidthMultiplier(float value);
    LineParameters* GetParameters() const { return m_Parameters; }
    LineParameters& GetParametersForWrite();
    const DynamicRenderNodeData& GetGeometryPlacement() const { return m_Placement; }

    static void PrepareGeometryJobs(TrailRenderer* const* renderers, std::size_t count,
                                    const Matrix4x4f& view);
    static void UpdateJob(RendererUpdateData& data, const TransformAccess* items, int count);
    static RendererUpdateData* CreateUpdateData(RendererCullingScene& scene, MemLabelIdentifier label);
    static RendererUpdateData* CreateUpdateDataForOne(RendererCullingScene& scene, Renderer& renderer,
                                                      MemLabelIdentifier label);
    static void InitializeClass();
    static void CleanupClass() {}

protected:
    ~TrailRenderer() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void RecordCurrentPosition();
    void UpdateStoredBox();
    void UpdateBounds(RendererUpdateData& data);
    void SetPointInterest(bool on);
    static void UpdatePoints(void* userData, int jobIndex, const TransformAccess* items, int count);

    bool m_BoundsDirty = true;
    bool m_Alive = false;
    TrailPoints* m_Points;
    std::int32_t m_NewestIndex = 0;
    std::int32_t m_OldestIndex = 0;
    std::int32_t m_PointCount = 0;
    Vector3f m_BoxMin;
    Vector3f m_BoxMax;
    LineParameters* m_Parameters;
    float m_Time = 0.0f;
    float m_MinVertexDistance = 0.0f;
    bool m_Autodestruct = false;
    DynamicRenderNodeData m_Placement;
};
