#include "Runtime/Meshes/Renderers/MeshIntermediateRenderer.h"

#include "Runtime/Camera/RenderNodeQueue.h"
#include "Runtime/Meshes/Renderers/MeshBatchRenderNodes.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SharedMeshBuffers.h"

#include <new>

MeshIntermediateRenderer* MeshIntermediateRenderer::Create(
    const Matrix4x4f& worldMatrix, Mesh* mesh, std::int32_t materialId, int layer,
    int castShadows, bool receiveShadows, int subMeshIndex, IntermediateRendererList* cameraList)
{
    const AABB localBounds = mesh != nullptr ? mesh->GetBounds() : AABB::zero;
    auto* renderer = new MeshIntermediateRenderer();
    if (mesh != nullptr)
    {
        mesh->AddUser(renderer->m_MeshNode);
        if (subMeshIndex < 0 || std::uint32_t(subMeshIndex) >= mesh->GetSubMeshCount())
            subMeshIndex = 0;
    }
    renderer->m_SubMeshIndex = subMeshIndex;
    renderer->Initialize(worldMatrix, localBounds, materialId, layer, castShadows,
                         receiveShadows);
    AddIntermediateRenderer(renderer, cameraList);
    return renderer;
}

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    m_MeshNode.Unlink();
}

int MeshIntermediateRenderer::BuildRenderQueueNode(RenderNodeQueue& queue,
                                                   const RenderNodeBuildArgs& args)
{
    Mesh* mesh = GetMesh();
    if (mesh == nullptr)
        return -1;
    mesh->FlushPendingChanges();
    // The common preparation makes the one material entry: the material of the id, or the
    // default material with queue -1 when the id names none.
    const int index = PrepareRendererNode(queue, args);
    QueuedRenderNode& node = queue.GetNode(std::uint32_t(index));
    node.meshId = std::uint32_t(mesh->GetInstanceID()) & 0xFFFFFFu;
    void* memory = queue.GetScratch().Allocate(sizeof(SharedMeshBuffers));
    auto* record = new (memory) SharedMeshBuffers();
    SharedMeshBuffers::Acquire(*record, *mesh, nullptr, 0);
    node.customData = record;
    node.draw = &DrawMeshRenderNode;
    node.batchDraw = &MeshBatchRenderNodes;
    node.cleanup = &ReleaseMeshRenderNode;
    return index;
}
