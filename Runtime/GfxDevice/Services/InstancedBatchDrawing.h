#pragma once

#include <cstdint>

class InstancingLayout;
class RenderNodeQueue;
class ShaderPropertySheet;
struct DrawBufferRange;
struct InstancedBatchEntry;
struct MeshBuffers;

// Draws mesh render nodes that share a material pass with GPU instancing: the entries are cut
// into sets of at most the layout's max instances, each set's arrays are filled from the nodes
// and applied once, and each run of one mesh and sub-mesh inside a set is one instanced draw
// whose first element reaches the shader as "velta_BaseInstanceID" (+ 0.5). A node's mesh
// comes from its draw-range callback; a mesh that cannot be drawn draws nothing until the
// next mesh change. The mirrored winding follows the first node.
void DrawInstancedBatch(const InstancingLayout& layout, const RenderNodeQueue& queue,
                        const InstancedBatchEntry* entries, std::uint32_t count,
                        std::uint32_t channelMask);

// The same for sprite nodes: a draw ends where the sprite geometry changes (other device buffers,
// another index count, or geometry parameters apart by more than 1e-10 in summed squares); the
// colour and flip arrays come from the nodes.
void DrawInstancedSpriteBatch(const InstancingLayout& layout, const RenderNodeQueue& queue,
                              const InstancedBatchEntry* entries, std::uint32_t count,
                              std::uint32_t channelMask);

// Draws one mesh range once per matrix of the block's "velta_ObjectToWorldArray" (none: nothing
// drawn), in chunks of the layout's max instances. Per-instance properties the block lacks get
// the layout's defaults once; the block itself is applied for the first chunk when every array
// it holds covers it, otherwise each chunk gets a sheet of its elements (elements past an
// array's end take the default), with the inverses when the pass reads world-to-object.
void DrawMeshInstancedFromBlock(const InstancingLayout& layout, const ShaderPropertySheet& block,
                                const MeshBuffers& buffers, const DrawBufferRange& range);
