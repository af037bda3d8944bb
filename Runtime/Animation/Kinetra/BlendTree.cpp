#include "Runtime/Animation/Kinetra/BlendTree.h"

#include "Runtime/Animation/Kinetra/ValueArray.h"
#include "Runtime/Animation/Kinetra/ValueArrayConstant.h"
#include "Runtime/Animation/KinetraAllocator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace kinetra
{
namespace
{
constexpr float kInversePi = 0.31830987f;

template <class T>
T* AllocateArray(std::uint32_t count, memory::Allocator& allocator, bool zero)
{
    if (count == 0)
        return nullptr;
    void* block = allocator.Allocate(sizeof(T) * count, alignof(T));
    if (zero && block != nullptr)
        std::memset(block, 0, sizeof(T) * count);
    return static_cast<T*>(block);
}

// The float parameter of the id; 0 when the id is none or unknown.
float ParameterValue(const BlendTreeParameters& parameters, std::uint32_t id, bool& found)
{
    found = false;
    if (id == kInvalidId || parameters.constant == nullptr || parameters.values == nullptr)
        return 0.0f;
    const int index = FindValueIndex(parameters.constant, id);
    if (index < 0)
        return 0.0f;
    const ValueConstant& entry = parameters.constant->m_ValueArray[static_cast<std::uint32_t>(index)];
    if (entry.m_Type != kFloatValueType || entry.m_Index >= parameters.values->m_FloatCount)
        return 0.0f;
    found = true;
    return parameters.values->m_FloatValues[entry.m_Index];
}

void Weights1D(const Blend1dDataConstant& data, std::uint32_t count, float* weights, float x)
{
    const float* t = data.m_ChildThresholdArray.Get();
    count = std::min(count, data.m_ChildCount);
    if (count == 0)
        return;
    x = std::clamp(x, t[0], std::max(t[0], t[count - 1]));
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const float v = t[i];
        float b = v;
        if (x >= v)
        {
            if (i == count - 1)
            {
                weights[i] = 1.0f;
                continue;
            }
            if (x > t[i + 1])
            {
                weights[i] = 0.0f;
                continue;
            }
            b = t[i + 1];
        }
        else
        {
            if (i == 0)
            {
                weights[i] = 1.0f;
                continue;
            }
            if (x < t[i - 1])
            {
                weights[i] = 0.0f;
                continue;
            }
            b = t[i - 1];
        }
        weights[i] = v == b ? 1.0f : (x - b) / (v - b);
    }
}

void WeightsSimpleDirectional(const Vector2Value* p, std::uint32_t n, float* weights, float a, float b)
{
    std::fill(weights, weights + n, 0.0f);
    if (n == 1)
    {
        weights[0] = 1.0f;
        return;
    }
    if (a == 0.0f && b == 0.0f)
    {
        for (std::uint32_t i = 0; i < n; ++i)
            if (p[i].x == 0.0f && p[i].y == 0.0f)
            {
                weights[i] = 1.0f;
                return;
            }
        std::fill(weights, weights + n, 1.0f / static_cast<float>(n));
        return;
    }
    int centre = -1, right = -1, left = -1;
    float bestRight = -100000.0f, bestLeft = -100000.0f;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (p[i].x == 0.0f && p[i].y == 0.0f)
        {
            if (centre >= 0)
            {
                std::fill(weights, weights + n, 0.0f);
                return;
            }
            centre = static_cast<int>(i);
            continue;
        }
        const float length = std::hypot(p[i].x, p[i].y);
        const float dx = p[i].x / length, dy = p[i].y / length;
        const float dot = dx * a + dy * b;
        const float side = dx * b - dy * a;
        if (side > 0.0f)
        {
            if (dot > bestRight)
            {
                bestRight = dot;
                right = static_cast<int>(i);
            }
        }
        else if (dot > bestLeft)
        {
            bestLeft = dot;
            left = static_cast<int>(i);
        }
    }
    float h = 1.0f;
    if (right >= 0 && left >= 0)
    {
        const Vector2Value& pr = p[right];
        const Vector2Value& pl = p[left];
        const float u = pr.x * pl.y - pr.y * pl.x;
        float v = u != 0.0f ? (pl.y * a - pl.x * b) / u : 0.0f;
        float w = u != 0.0f ? (pr.x * b - pr.y * a) / u : 0.0f;
        h = 1.0f - v - w;
        if (h < 0.0f)
        {
            h = 0.0f;
            const float sum = v + w;
            if (sum != 0.0f)
            {
                v /= sum;
                w /= sum;
            }
        }
        else if (h > 1.0f)
        {
            h = 1.0f;
            v = w = 0.0f;
        }
        weights[right] = v;
        weights[left] = w;
    }
    if (centre >= 0)
        weights[centre] = h;
    else
        for (std::uint32_t i = 0; i < n; ++i)
            weights[i] += h / static_cast<float>(n);
}

void NormalizeOrShare(float* weights, std::uint32_t n)
{
    float sum = 0.0f;
    for (std::uint32_t i = 0; i < n; ++i)
        sum += weights[i];
    if (sum > 0.0f)
        for (std::uint32_t i = 0; i < n; ++i)
            weights[i] /= sum;
    else
        std::fill(weights, weights + n, 1.0f / static_cast<float>(n));
}

const MotionNeighborList* Neighbors(const Blend2dDataConstant& data, std::uint32_t i)
{
    return i < data.m_ChildNeighborListCount ? &data.m_ChildNeighborListArray[i] : nullptr;
}

void WeightsFreeformDirectional(const Blend2dDataConstant& data, std::uint32_t n, BlendTreeWorkspace& workspace,
                                float* weights, float a, float b)
{
    const Vector2Value* p = data.m_ChildPositionArray.Get();
    const float* magnitude = data.m_ChildMagnitudeArray.Get();
    Vector2Value* polar = workspace.positions;
    const float g = std::hypot(a, b);
    const bool inputAtOrigin = a == 0.0f && b == 0.0f;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const float m = i < data.m_ChildMagnitudeCount ? magnitude[i] : 0.0f;
        const bool childAtOrigin = p[i].x == 0.0f && p[i].y == 0.0f;
        if (inputAtOrigin || childAtOrigin)
        {
            polar[i] = {0.0f, g - m};
            continue;
        }
        const float cosine = std::clamp((p[i].x * a + p[i].y * b) / (m * g), -1.0f, 1.0f);
        const float sign = p[i].x * b - p[i].y * a < 0.0f ? -1.0f : 1.0f;
        polar[i] = {sign * std::acos(cosine), g - m};
    }
    const std::uint32_t pairs = n * n;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        float weight = 1.0f - std::fabs(polar[i].x) * kInversePi;
        const MotionNeighborList* list = Neighbors(data, i);
        const bool childAtOrigin = p[i].x == 0.0f && p[i].y == 0.0f;
        for (std::uint32_t k = 0; list != nullptr && k < list->m_Count; ++k)
        {
            const std::uint32_t j = list->m_NeighborArray[k];
            const std::uint32_t pair = j * n + i;
            if (j >= n || pair >= pairs || pair >= data.m_ChildPairVectorCount || pair >= data.m_ChildPairAvgMagInvCount)
                continue;
            float c = data.m_ChildPairVectorArray[pair].x;
            const float e = data.m_ChildPairVectorArray[pair].y;
            float angle = polar[i].x;
            if (childAtOrigin)
                c = polar[j].x;
            else if (p[j].x == 0.0f && p[j].y == 0.0f)
                c = polar[i].x;
            else if (c == 0.0f || inputAtOrigin)
                angle = c;
            const float denominator = c * c + e * e;
            const float h = denominator > 0.0f
                                ? 1.0f - (c * angle + e * (polar[i].y * data.m_ChildPairAvgMagInvArray[pair])) /
                                             denominator
                                : 1.0f;
            if (h <= 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = std::max(weight, 0.0f);
    }
    NormalizeOrShare(weights, n);
}

void WeightsFreeformCartesian(const Blend2dDataConstant& data, std::uint32_t n, float* weights, float a, float b)
{
    const Vector2Value* p = data.m_ChildPositionArray.Get();
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const float dx = a - p[i].x, dy = b - p[i].y;
        float weight = 1.0f;
        const MotionNeighborList* list = Neighbors(data, i);
        for (std::uint32_t k = 0; list != nullptr && k < list->m_Count; ++k)
        {
            const std::uint32_t j = list->m_NeighborArray[k];
            const std::uint32_t pair = j * n + i;
            if (j == i || j >= n || pair >= data.m_ChildPairVectorCount || pair >= data.m_ChildPairAvgMagInvCount)
                continue;
            const Vector2Value& v = data.m_ChildPairVectorArray[pair];
            const float h = 1.0f - (dx * v.x + dy * v.y) * data.m_ChildPairAvgMagInvArray[pair];
            if (h < 0.0f)
            {
                weight = 0.0f;
                break;
            }
            weight = std::min(weight, h);
        }
        weights[i] = weight;
    }
    NormalizeOrShare(weights, n);
}
} // namespace

BlendTreeConstant* CreateSingleClipBlendTree(std::uint32_t clipId, memory::Allocator& allocator)
{
    auto* node = new (allocator.Allocate(sizeof(BlendTreeNodeConstant), alignof(BlendTreeNodeConstant)))
        BlendTreeNodeConstant();
    node->m_ClipID = clipId;
    node->m_Duration = 1.0f;
    auto* nodes = new (allocator.Allocate(sizeof(OffsetPtr<BlendTreeNodeConstant>), 8)) OffsetPtr<BlendTreeNodeConstant>();
    nodes->Set(node);
    auto* tree = new (allocator.Allocate(sizeof(BlendTreeConstant), alignof(BlendTreeConstant))) BlendTreeConstant();
    tree->m_NodeCount = 1;
    tree->m_NodeArray.Set(nodes);
    return tree;
}

void DestroyBlendTreeNode(BlendTreeNodeConstant* node, memory::Allocator& allocator)
{
    if (node == nullptr)
        return;
    allocator.Deallocate(node->m_ChildIndices.Get());
    if (Blend1dDataConstant* data = node->m_Blend1dData.Get())
    {
        allocator.Deallocate(data->m_ChildThresholdArray.Get());
        allocator.Deallocate(data);
    }
    if (BlendDirectDataConstant* data = node->m_BlendDirectData.Get())
    {
        allocator.Deallocate(data->m_ChildBlendEventIDArray.Get());
        allocator.Deallocate(data);
    }
    if (Blend2dDataConstant* data = node->m_Blend2dData.Get())
    {
        allocator.Deallocate(data->m_ChildPositionArray.Get());
        allocator.Deallocate(data->m_ChildMagnitudeArray.Get());
        allocator.Deallocate(data->m_ChildPairVectorArray.Get());
        allocator.Deallocate(data->m_ChildPairAvgMagInvArray.Get());
        for (std::uint32_t i = 0; i < data->m_ChildNeighborListCount; ++i)
            allocator.Deallocate(data->m_ChildNeighborListArray[i].m_NeighborArray.Get());
        allocator.Deallocate(data->m_ChildNeighborListArray.Get());
        allocator.Deallocate(data);
    }
    allocator.Deallocate(node);
}

void DestroyBlendTree(BlendTreeConstant* tree, memory::Allocator& allocator)
{
    if (tree == nullptr)
        return;
    for (std::uint32_t i = 0; i < tree->m_NodeCount; ++i)
        DestroyBlendTreeNode(tree->m_NodeArray[i].Get(), allocator);
    allocator.Deallocate(tree->m_NodeArray.Get());
    allocator.Deallocate(tree);
}

BlendTreeResult* CreateBlendTreeResult(std::uint32_t capacity, memory::Allocator& allocator)
{
    auto* result = new (allocator.Allocate(sizeof(BlendTreeResult), alignof(BlendTreeResult))) BlendTreeResult();
    result->capacity = capacity;
    result->leaves = AllocateArray<BlendTreeLeafOutput>(capacity, allocator, false);
    for (std::uint32_t i = 0; i < capacity; ++i)
        new (result->leaves + i) BlendTreeLeafOutput();
    return result;
}

void DestroyBlendTreeResult(BlendTreeResult* result, memory::Allocator& allocator)
{
    if (result == nullptr)
        return;
    allocator.Deallocate(result->leaves);
    allocator.Deallocate(result);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(std::uint32_t capacity, memory::Allocator& allocator)
{
    auto* workspace =
        new (allocator.Allocate(sizeof(BlendTreeWorkspace), alignof(BlendTreeWorkspace))) BlendTreeWorkspace();
    workspace->capacity = capacity;
    workspace->nodeWeights = AllocateArray<float>(capacity, allocator, true);
    workspace->childWeights = AllocateArray<float>(capacity, allocator, true);
    workspace->integers = AllocateArray<std::int32_t>(capacity, allocator, true);
    workspace->positions = AllocateArray<Vector2Value>(capacity, allocator, false);
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (workspace == nullptr)
        return;
    allocator.Deallocate(workspace->nodeWeights);
    allocator.Deallocate(workspace->childWeights);
    allocator.Deallocate(workspace->integers);
    allocator.Deallocate(workspace->positions);
    allocator.Deallocate(workspace);
}

std::uint32_t BlendTreeWorkspaceSize(const BlendTreeConstant& tree)
{
    std::uint32_t size = tree.m_NodeCount;
    for (std::uint32_t i = 0; i < tree.m_NodeCount; ++i)
        if (const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get())
            size = std::max(size, node->m_ChildCount);
    return size;
}

std::uint32_t CountBlendTreeLeaves(const BlendTreeConstant& tree)
{
    std::uint32_t leaves = 0;
    for (std::uint32_t i = 0; i < tree.m_NodeCount; ++i)
        if (const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get())
            leaves += node->m_ClipID != kInvalidId ? 1 : 0;
    return leaves;
}

void ComputeChildWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights, float x,
                         float y)
{
    const std::uint32_t n = std::min(node.m_ChildCount, workspace.capacity);
    std::fill(weights, weights + n, 0.0f);
    if (n == 0)
        return;
    if (node.m_BlendType == kBlend1D)
    {
        if (const Blend1dDataConstant* data = node.m_Blend1dData.Get())
            Weights1D(*data, n, weights, x);
        return;
    }
    const Blend2dDataConstant* data = node.m_Blend2dData.Get();
    if (data == nullptr || data->m_ChildCount < n)
        return;
    if (node.m_BlendType == kBlendSimpleDirectional2D)
        WeightsSimpleDirectional(data->m_ChildPositionArray.Get(), n, weights, x, y);
    else if (node.m_BlendType == kBlendFreeformDirectional2D)
        WeightsFreeformDirectional(*data, n, workspace, weights, x, y);
    else if (node.m_BlendType == kBlendFreeformCartesian2D)
        WeightsFreeformCartesian(*data, n, weights, x, y);
}

namespace
{
void DirectWeights(const BlendTreeNodeConstant& node, const BlendTreeParameters& parameters, float* weights,
                   std::uint32_t n)
{
    std::fill(weights, weights + n, 0.0f);
    const BlendDirectDataConstant* data = node.m_BlendDirectData.Get();
    if (data == nullptr)
        return;
    float total = 0.0f;
    for (std::uint32_t j = 0; j < n && j < data->m_ChildBlendEventIDCount; ++j)
    {
        bool found = false;
        const float f = ParameterValue(parameters, data->m_ChildBlendEventIDArray[j], found);
        weights[j] = std::max(f, 0.0f);
        total += f;
    }
    if (total > 1.0f && data->m_NormalizedBlendValues)
        for (std::uint32_t j = 0; j < n; ++j)
            weights[j] /= total;
}
} // namespace

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeParameters& parameters, BlendTreeResult& result,
                       BlendTreeWorkspace& workspace, const BlendTreeClipLengths& clips)
{
    for (std::uint32_t i = 0; i < result.capacity; ++i)
        result.leaves[i].clipId = kInvalidId;
    result.duration = 0.0f;
    const std::uint32_t nodeCount = std::min(tree.m_NodeCount, workspace.capacity);
    if (nodeCount == 0)
    {
        result.duration = 1.0f;
        return;
    }
    std::fill(workspace.nodeWeights, workspace.nodeWeights + nodeCount, 0.0f);
    workspace.nodeWeights[0] = 1.0f;
    float weightSum = 0.0f;
    std::uint32_t used = 0;
    std::int32_t ordinal = 0;
    for (std::uint32_t i = 0; i < nodeCount; ++i)
    {
        const BlendTreeNodeConstant* node = tree.m_NodeArray[i].Get();
        if (node == nullptr)
            continue;
        const float nodeWeight = workspace.nodeWeights[i];
        if (node->m_ClipID != kInvalidId)
        {
            if (nodeWeight > 0.0f && used < result.capacity)
            {
                result.leaves[used++] = {nodeWeight, node->m_ClipID,
                                         node->m_Duration != 0.0f ? 1.0f / node->m_Duration : 1.0f, node->m_Mirror,
                                         node->m_CycleOffset, ordinal};
                result.duration += std::fabs(clips.Of(node->m_ClipID) * node->m_Duration) * nodeWeight;
                weightSum += nodeWeight;
            }
            ++ordinal;
            continue;
        }
        const std::uint32_t n = std::min(node->m_ChildCount, workspace.capacity);
        if (n == 0)
            continue;
        float* local = workspace.childWeights;
        if (node->m_BlendType == kBlendDirect)
            DirectWeights(*node, parameters, local, n);
        else
        {
            bool foundX = false, foundY = true;
            const float x = ParameterValue(parameters, node->m_BlendEventID, foundX);
            const float y = node->m_BlendType == kBlend1D ? 0.0f : ParameterValue(parameters, node->m_BlendEventYID, foundY);
            if (foundX && foundY)
                ComputeChildWeights(*node, workspace, local, x, y);
            else
                std::fill(local, local + n, 0.0f);
        }
        // Children come after their parent; an index that does not is left out, so that a
        // damaged tree cannot feed weight back up.
        for (std::uint32_t j = 0; j < n; ++j)
        {
            const std::uint32_t child = node->m_ChildIndices[j];
            if (child > i && child < nodeCount)
                workspace.nodeWeights[child] = local[j] * nodeWeight;
        }
    }
    if (weightSum == 0.0f)
        result.duration = 1.0f;
    else if (weightSum < 1.0f)
        result.duration /= weightSum;
}
} // namespace kinetra
