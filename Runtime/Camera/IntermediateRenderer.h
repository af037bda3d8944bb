#pragma once

#include "Runtime/Camera/BaseRenderer.h"

#include <cstdint>
#include <vector>

// A renderer that exists for one frame: made by code that wants something drawn with the scene
// without a renderer component, culled and queued like the others, destroyed when the frame's
// rendering is over.
class IntermediateRenderer : public BaseRenderer
{
public:
    IntermediateRenderer() : BaseRenderer(kRendererIntermediate) {}
    ~IntermediateRenderer() override;

    // Layers above 31 become 0; the shadow settings go into the settings word, the matrix and
    // the local box into the transform data, and the renderer counts as visible.
    void Initialize(const Matrix4x4f& worldMatrix, const AABB& localBounds,
                    std::int32_t materialId, int layer, int castShadows, bool receiveShadows);
    // Keeps a private copy of the sheet as the renderer's custom properties; the same values
    // again copy nothing.
    void SetCustomProperties(const ShaderPropertySheet& sheet);

    int LayerOfOwner() const override { return m_Layer; }
    int MaterialCount() const override { return 1; }
    std::int32_t MaterialIdAt(int) const override { return m_MaterialId; }
    ShaderPropertySheet* CustomPropertiesOrNull() const override
    {
        return m_RendererData.customProperties;
    }
    std::uint32_t LayerMask() const { return 1u << m_Layer; }

private:
    std::int32_t m_MaterialId = 0;
    ShaderPropertySheet* m_OwnSheet = nullptr;
    int m_Layer = 0;
};

// Renderers waiting to be culled, with their world boxes; the list owns them.
class IntermediateRendererList
{
public:
    struct Node
    {
        BaseRenderer* renderer;
        std::int32_t layer;
        std::int32_t reserved;
        std::int32_t zero;
        // Bits 30-31: the renderer's shadow casting mode.
        std::uint32_t flags;
    };

    IntermediateRendererList() = default;
    IntermediateRendererList(const IntermediateRendererList&) = delete;
    IntermediateRendererList& operator=(const IntermediateRendererList&) = delete;
    ~IntermediateRendererList() { ClearFrom(0); }

    void Add(BaseRenderer* renderer);
    // Destroys the renderers from `first` on.
    void ClearFrom(std::size_t first);
    std::size_t Size() const { return m_Nodes.size(); }
    const Node& NodeAt(std::size_t index) const { return m_Nodes[index]; }
    const AABB& BoundsAt(std::size_t index) const { return m_Bounds[index]; }

private:
    std::vector<Node> m_Nodes;
    std::vector<AABB> m_Bounds;
};

// The renderer scene's list, culled by every camera; the render manager clears it after each
// frame's rendering (cameras keep lists of their own for renderers meant for them only).
IntermediateRendererList& GetSceneIntermediateRenderers();
// Adds the renderer to the camera's list when one is given, else to the scene's list.
void AddIntermediateRenderer(BaseRenderer* renderer, IntermediateRendererList* cameraList);

// Bitwise equal properties and values.
bool PropertySheetsEqual(const ShaderPropertySheet& a, const ShaderPropertySheet& b);
