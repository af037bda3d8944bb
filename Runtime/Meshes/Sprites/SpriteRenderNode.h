#pragma once

#include "Runtime/Core/Math/Color/ColorRGBA.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>

class GfxDevice;
class MeshVertexFormat;
class ShaderPropertySheet;
class SharedMeshData;
class SharedMeshRenderingData;
class SpriteRenderData;
struct DrawBufferRange;
struct MeshBuffers;
struct RenderNodeSpriteInstance;
class RenderNodeQueue;
struct QueuedRenderNode;
struct RenderNodePrepareContext;
struct SpriteMeshView;

// Limits of merging sprites into one dynamic batch.
constexpr std::uint32_t kSpriteBatchMaxNodeVertices = 300;
constexpr std::uint32_t kSpriteBatchMaxNodeChannelVertices = 900;
constexpr std::uint32_t kSpriteBatchMaxNodeIndexBytes = 64000; // exclusive
constexpr std::uint32_t kSpriteBatchMaxVertices = 65535;
constexpr std::uint32_t kSpriteBatchMaxIndices = 32000;

// What a queued sprite draw keeps of its renderer and sprite for the frame: the device buffers
// and the CPU mesh in use (one reference each, so that they outlive a rebuild or a destroyed
// renderer), the UV transform, the renderer's colour and flips. Sprites are drawn from the CPU
// mesh through the streaming buffer, with the colour baked into the vertices and the flips
// applied while they are copied.
struct SpriteRenderNode
{
    SharedMeshRenderingData* renderingData = nullptr;
    SharedMeshData* mesh = nullptr;
    Vector4f uvTransform{1.0f, 0.0f, 1.0f, 0.0f};
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::uint8_t flipX = 0;
    std::uint8_t flipY = 0;

    // Takes the render data's references into the record. False, with the warning "Incomplete
    // mesh data in Sprite. Please reimport or recreate the Sprite." and nothing held, when the
    // mesh has other than one sub-mesh.
    static bool Fill(SpriteRenderNode& record, const SpriteRenderData& renderData,
                     const ColorRGBA& color, bool flipX, bool flipY);
    // Fills the record with the mesh (whose reference it takes over), one reference to the
    // render data's device buffers, its UV transform, the colour and the flips.
    static void Hold(SpriteRenderNode& record, const SpriteRenderData& renderData,
                     SharedMeshData* mesh, const ColorRGBA& color, bool flipX, bool flipY);
    // Drops the record's references.
    static void Cleanup(SpriteRenderNode& record);

    // Draws one sprite with the device's current world matrix: the mesh's vertices and indices
    // are copied into a streaming chunk with the colour, the flips and any normal or tangent the
    // shader wants and the mesh lacks. A chunk that cannot be had draws nothing.
    static void Draw(GfxDevice& device, const SpriteRenderNode& record,
                     std::uint32_t shaderChannels, const ShaderPropertySheet* nodeProperties);

    // One queued sprite of a batch: its record, where it stands and its own properties.
    struct BatchEntry
    {
        const SpriteRenderNode* record = nullptr;
        Matrix4x4f worldMatrix;
        int matrixKind = 0;
        const ShaderPropertySheet* properties = nullptr;
    };
    // Draws consecutive sprites, merging runs of small ones of the same vertex layout into
    // dynamic batches while batching is allowed (read again before each run).
    static void DrawBatch(GfxDevice& device, const BatchEntry* entries, std::uint32_t count,
                          std::uint32_t shaderChannels, const std::uint8_t& batchingAllowed);
    // The queued-node forms of the three callbacks, which a sprite node carries.
    static void AttachToNode(QueuedRenderNode& node, SpriteRenderNode& record);
    static void DrawNode(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                         std::uint32_t shaderChannels, int subMeshIndex);
    // Batching follows the build settings' dynamic batching switch.
    static void DrawNodeBatch(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices,
                              int count, std::uint32_t shaderChannels, int subMeshIndex);
    static void CleanupNode(RenderNodeQueue& queue, std::uint32_t nodeIndex);
    // The record's device buffers as instanced-draw streams: the index buffer, the vertex
    // streams, the device's default streams for channels the shader wants and the sprite lacks
    // (normals and tangents as floats) and the declaration for the shader channels. False (and
    // nothing) without a vertex format or vertices.
    static bool SetupVertexStreams(const SpriteRenderNode& record, std::uint32_t shaderChannels,
                                   MeshBuffers& out);
    // The instanced path's two node callbacks: the streams above with the range of the sprite's
    // one sub-mesh, and the colour, flips and geometry identity (buffers, index count, UV
    // transform) of the node.
    static bool DrawRangeNode(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                              std::uint32_t shaderChannels, int subMeshIndex, MeshBuffers& buffers,
                              DrawBufferRange& range);
    static void SpriteInstanceNode(const RenderNodeQueue& queue, std::uint32_t nodeIndex,
                                   RenderNodeSpriteInstance& out);

    // Node building for the run of sprite renderers at the context's position: the main-thread
    // form uploads stale data, the job form defers every sprite whose data is stale.
    static void PrepareNodes(RenderNodePrepareContext& context);
    static void PrepareNodesB(RenderNodePrepareContext& context);
    static void RegisterCallbacks();

    // Draws entries [0, count) as one dynamic batch of the totals given.
    static bool DrawDynamicBatch(GfxDevice& device, const BatchEntry* entries, std::uint32_t count,
                                 std::uint32_t totalVertices, std::uint32_t totalIndices,
                                 std::uint32_t shaderChannels);
};

// The vertex layout of the four streamed sprite vertex kinds, by (tangent × 2 + normal): position,
// [normal], colour, UV0, [tangent].
std::uint32_t SpriteVertexChannelMask(int index);
MeshVertexFormat* GetSpriteVertexFormat(int index);

// The renderer colour as vertex bytes: in the linear colour space r, g and b go through the
// sRGB-to-linear curve first; alpha stays.
std::uint32_t ColorToVertexColor32(const ColorRGBA& color);
std::uint32_t ColorToVertexColor32(const ColorRGBA& color, bool linearColorSpace);

// The description the batch copy reads of a mesh's vertices.
void GetMeshChannelLayout(const SharedMeshData& mesh, SpriteMeshView& out);
