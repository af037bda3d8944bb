#pragma once

#include <cstdint>

class RenderNodeQueue;

// The batch-draw callback of mesh render nodes that share a material pass: runs of small meshes
// that qualify are merged into dynamic batches drawn with one call each; every other node is
// drawn alone at its own matrix.
void MeshBatchRenderNodes(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices,
                          int count, std::uint32_t channelMask, int subMeshIndex);
