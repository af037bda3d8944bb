#pragma once

#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Meshes/Mesh.h"

#include <cstdint>

// One sub-mesh of a mesh drawn with one material for one frame, without a renderer component
// (terrain, trees, Graphics.DrawMesh). It follows the mesh through the mesh's user list: a
// mesh destroyed before culling leaves it without a mesh, and then it makes no render node.
class MeshIntermediateRenderer final : public IntermediateRenderer
{
public:
    // Makes the renderer, initialises it from the mesh's local box (zero without a mesh) and
    // adds it to the camera's list, or to the scene's without one. A sub-mesh index outside
    // the mesh's sub-meshes becomes 0.
    static MeshIntermediateRenderer* Create(const Matrix4x4f& worldMatrix, Mesh* mesh,
                                            std::int32_t materialId, int layer, int castShadows,
                                            bool receiveShadows, int subMeshIndex,
                                            IntermediateRendererList* cameraList);
    ~MeshIntermediateRenderer() override;

    int BuildRenderQueueNode(RenderNodeQueue& queue, const RenderNodeBuildArgs& args) override;
    int SubMeshIndexForMaterial(int) const override { return m_SubMeshIndex; }

    Mesh* GetMesh() const { return m_MeshNode.mesh; }
    int GetSubMeshIndex() const { return m_SubMeshIndex; }

private:
    MeshIntermediateRenderer() = default;

    MeshUserNode m_MeshNode;
    int m_SubMeshIndex = 0;
};
