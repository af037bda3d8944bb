#pragma once

#include <cstdint>

class RenderNodeQueue;

// The batch-draw callback of mesh render nodes that share a material pass: consecutive nodes of
// one static batch draw their sub-meshes of the combined mesh with one range draw; runs of small
// meshes that qualify are merged into dynamic batches drawn with one call each; every other
// node is drawn alone at its own matrix. The nodes share their property block values (the
// caller applies them once).
void MeshBatchRenderNodes(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices,
                          int count, std::uint32_t channelMask, int subMeshIndex);
// The same, each node with its own sub-mesh.
void MeshBatchRenderNodeSubMeshes(const RenderNodeQueue& queue, const std::uint32_t* nodeIndices,
                                  const std::int32_t* subMeshIndices, int count,
                                  std::uint32_t channelMask);
