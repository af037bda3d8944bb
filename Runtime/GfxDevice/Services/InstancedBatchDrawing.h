#pragma once

#include <cstdint>

class InstancingLayout;
class RenderNodeQueue;
struct InstancedBatchEntry;

// Draws mesh render nodes that share a material pass with GPU instancing: the entries are cut
// into sets of at most the layout's max instances, each set's arrays are filled from the nodes
// and applied once, and each run of one mesh and sub-mesh inside a set is one instanced draw
// whose first element reaches the shader as "velta_BaseInstanceID" (+ 0.5). A node's mesh
// comes from its draw-range callback; a mesh that cannot be drawn draws nothing until the
// next mesh change. The mirrored winding follows the first node.
void DrawInstancedBatch(const InstancingLayout& layout, const RenderNodeQueue& queue,
                        const InstancedBatchEntry* entries, std::uint32_t count,
                        std::uint32_t channelMask);
