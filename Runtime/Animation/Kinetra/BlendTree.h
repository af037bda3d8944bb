#pragma once

#include "Runtime/Animation/Kinetra/ControllerConstant.h"

#include <cstdint>

// Blend trees: the weights their leaves (clips) get from the controller's parameters, the
// clip each leaf plays and the tree's duration.
namespace kinetra
{
namespace memory
{
class Allocator;
}

struct BlendTreeParameters
{
    const ValueArrayConstant* constant = nullptr;
    const ValueArray* values = nullptr;
};

struct BlendTreeWorkspace
{
    std::uint32_t capacity = 0;
    float* nodeWeights = nullptr;
    float* childWeights = nullptr;
    std::int32_t* integers = nullptr;
    Vector2Value* positions = nullptr;
};

struct BlendTreeLeafOutput
{
    float weight = 0.0f;
    std::uint32_t clipId = 0;
    float timeScale = 1.0f;
    bool mirror = false;
    float cycleOffset = 0.0f;
    std::int32_t leafOrdinal = 0;
};

struct BlendTreeResult
{
    std::uint32_t capacity = 0;
    BlendTreeLeafOutput* leaves = nullptr;
    float duration = 0.0f;
};

// The length in seconds of each clip the trees name; ids past the count have length 0.
struct BlendTreeClipLengths
{
    const float* lengths = nullptr;
    std::uint32_t count = 0;
    float Of(std::uint32_t clipId) const { return clipId < count ? lengths[clipId] : 0.0f; }
};

BlendTreeConstant* CreateSingleClipBlendTree(std::uint32_t clipId, memory::Allocator& allocator);
void DestroyBlendTreeNode(BlendTreeNodeConstant* node, memory::Allocator& allocator);
void DestroyBlendTree(BlendTreeConstant* tree, memory::Allocator& allocator);
BlendTreeResult* CreateBlendTreeResult(std::uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeResult(BlendTreeResult* result, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(std::uint32_t capacity, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);

// The largest node or child count of the tree (what its workspace must hold).
std::uint32_t BlendTreeWorkspaceSize(const BlendTreeConstant& tree);
// How many leaves the tree has.
std::uint32_t CountBlendTreeLeaves(const BlendTreeConstant& tree);

// Fills the result's leaves in node order (entries past the last used one have clip id -1)
// and its duration. Leaves past the result's capacity, children past the workspace and child
// indices past the nodes are left out.
void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeParameters& parameters, BlendTreeResult& result,
                       BlendTreeWorkspace& workspace, const BlendTreeClipLengths& clips);
// The local weights of a node's children for the blend position (x, y).
void ComputeChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x,
                         float y);
} // namespace kinetra
