#pragma once

#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/Renderers/Renderer.h"

#include <cstdint>

struct RendererUpdateData;
struct TransformAccess;

// Draws its game object's filter mesh with the renderer's materials, one per sub-mesh. It
// follows the mesh through the mesh's user list and keeps its local bounds in step with it.
class MeshRenderer : public Renderer
{
public:
    static constexpr std::int32_t kPersistentTypeId = 23;
    static TypeRecord s_TypeRecord;

    MeshRenderer(MemLabelIdentifier label, ObjectCreationMode mode);

    void ReleaseBeforeDestroy() override;
    void ActivateAfterLoad(std::int32_t awakeMode) override;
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
    std::int32_t StaticBatchMeshID() const override { return GetStaticBatchMeshID(); }
    // The node index, or -1 without a mesh.
    virtual int AddAsRenderNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args);
    virtual std::int32_t GetStaticBatchMeshID() const;

    std::int32_t GetSharedMeshID() const { return m_CachedMeshId; }
    void SetSharedMeshID(std::int32_t meshId);
    void UpdateCachedMesh();
    void UpdateLocalBounds();
    AABB ComputeLocalBounds(const Mesh& mesh) const;
    Mesh* GetCachedMesh() const { return m_CachedMesh; }
    Mesh* GetCachedStreamMesh() const { return m_CachedStreamMesh; }
    void ForgetMeshes();

    std::int32_t m_AdditionalVertexStreams = 0;
    // Set only by the terrain's tree component; bit 0 of the node draw flags is set while 0.
    std::uint8_t m_DrawFlagByte = 0;

    // The transform-update job of mesh renderers.
    static void UpdateTransformsJob(RendererUpdateData& data, const TransformAccess* items,
                                    int count);
    static void InitializeClass();
    static void CleanupClass() {}

protected:
    ~MeshRenderer() override;

private:
    template <class TransferFunction>
    void TransferFields(TransferFunction& transfer);

    Mesh* m_CachedMesh = nullptr;
    Mesh* m_CachedStreamMesh = nullptr;
    MeshUserNode m_MeshNode;
    MeshUserNode m_StreamMeshNode;
    std::int32_t m_CachedMeshId = 0;
};

// The draw and cleanup callbacks of mesh render nodes, whose custom data is a
// SharedMeshBuffers record.
void DrawMeshRenderNode(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                        std::uint32_t channelMask, int subMeshIndex);
void DrawMeshRenderNodes(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices, int count,
                         std::uint32_t channelMask, int subMeshIndex);
void ReleaseMeshRenderNode(RenderNodeQueue& queue, std::uint32_t nodeIndex);
// The node's mesh buffers and sub-mesh range, for instanced drawing.
bool MeshRenderNodeDrawRange(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                             std::uint32_t channelMask, int subMeshIndex, MeshBuffers& buffers,
                             DrawBufferRange& range);
