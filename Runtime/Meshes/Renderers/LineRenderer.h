#pragma once

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/Meshes/Renderers/DynamicRenderNode.h"
#include "Runtime/Meshes/Renderers/Renderer.h"

#include <cstddef>

class LineParameters;
class Matrix4x4f;
struct RendererUpdateData;
struct TransformAccess;

// Draws a polyline as a ribbon facing the camera (or lying in its transform's XY plane), shaped
// by its line parameters. It has no mesh: every camera that sees it has its strip built by a
// job straight into the device's streaming buffer. The positions and the parameters are
// records the jobs hold references to; the renderer changes its own copies.
class LineRenderer : public Renderer
{
public:
    static constexpr std::int32_t kPersistentTypeId = 120;
    static TypeRecord s_TypeRecord;

    // The positions of the line.
    class LinePoints : public ThreadSharedObject
    {
    public:
        explicit LinePoints(MemLabelIdentifier label);
        static LinePoints* Create(MemLabelIdentifier label);
        // This record when the caller holds its only reference; otherwise the caller's
        // reference moves to a new copy.
        static LinePoints* Unshare(LinePoints* points);

        // Grows the capacity to count when exact is set or count is at least twice the
        // capacity, else to twice the capacity; then the size becomes count.
        void Resize(std::size_t count, bool exact) { m_Positions.Resize(count, exact); }

        dynamic_array<Vector3f> m_Positions;

    protected:
        ~LinePoints() override = default;
    };

    LineRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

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

    int BuildRenderQueueNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args) override
    {
        return AddAsRenderNode(queue, args);
    }
    // The node index, or -1 with fewer than two positions.
    virtual int AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args);

    float GetWidthMultiplier() const;
    // Gives the renderer its own parameters first, so a record shared with another holder
    // keeps its value.
    void SetWidthMultiplier(float value);
    LineParameters* GetParameters() const { return m_Parameters; }
    // The renderer's own parameters, to change.
    LineParameters& GetParametersForWrite();
    // Another holder's reference to the current parameters; it must Release it.
    LineParameters* AcquireParameters() const;
    LinePoints* GetPoints() const { return m_Points; }
    void SetPositions(const Vector3f* positions, std::size_t count);
    std::size_t GetPositionCount() const { return m_Points->m_Positions.size(); }
    void SetUseWorldSpace(bool on);
    bool GetUseWorldSpace() const { return m_UseWorldSpace; }
    void SetLoop(bool on) { m_Loop = on; }
    bool GetLoop() const { return m_Loop; }
    const DynamicRenderNodeData& GetGeometryPlacement() const { return m_Placement; }

    // Builds the strips of the visible line renderers for one camera (its world-to-camera
    // matrix) into one shared chunk.
    static void PrepareGeometryJobs(LineRenderer* const* renderers, std::size_t count,
                                    const Matrix4x4f& view);
    // The renderer update job: the box of the positions, widened by the width.
    static void UpdateJob(RendererUpdateData& data, const TransformAccess* items, int count);
    static void InitializeClass();
    static void CleanupClass() {}

protected:
    ~LineRenderer() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);
    void UpdateBounds(RendererUpdateData& data);

    bool m_UseWorldSpace = true;
    bool m_Loop = false;
    LineParameters* m_Parameters;
    LinePoints* m_Points;
    DynamicRenderNodeData m_Placement;
};

// The bounds of a line or trail box given in world space (`worldBox` set) or in the renderer's
// space, stored into the renderer's transform info and its culling node as the update job
// contract asks.
void StoreLineBounds(Renderer& renderer, const AABB& box, bool worldBox, RendererUpdateData& data);
