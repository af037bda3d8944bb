#include "Runtime/GfxDevice/Services/StaticBatchDrawing.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh.h"

#include <algorithm>

namespace
{
constexpr std::uint32_t kMaxStaticBatchIndices = 49152;

DrawBufferRange RangeOf(const StaticBatchSubMesh& subMesh, bool tessellation)
{
    DrawBufferRange range;
    range.topology = subMesh.primitive;
    range.firstIndexByte = subMesh.firstIndexByte;
    range.indexCount = subMesh.indexCount;
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    const bool drawnAsTriangles =
        subMesh.triangleIndexCount != 0 &&
        ((subMesh.primitive == kPrimitiveQuads && !tessellation) ||
         (subMesh.primitive == kPrimitiveTriangleStrip && tessellation));
    if (drawnAsTriangles)
    {
        range.topology = kPrimitiveTriangles;
        range.firstIndexByte = subMesh.triangleFirstIndexByte;
        range.indexCount = subMesh.triangleIndexCount;
    }
    return range;
}

std::uint32_t StaticIndexCount(const StaticBatchCandidate& candidate)
{
    return candidate.indexCount + (candidate.primitive == kPrimitiveTriangleStrip ? 3u : 0u);
}
} // namespace

std::vector<DrawBufferRange> BuildStaticBatchRanges(const StaticBatchSubMesh* subMeshes,
                                                    std::size_t count, bool tessellation)
{
    std::vector<DrawBufferRange> ranges;
    bool lastAsStored = false;
    std::uint32_t lastEndByte = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const StaticBatchSubMesh& subMesh = subMeshes[i];
        const DrawBufferRange range = RangeOf(subMesh, tessellation);
        const bool asStored = range.topology == subMesh.primitive;
        const bool merges =
            lastAsStored && asStored && ranges.back().topology == subMesh.primitive &&
            (subMesh.primitive == kPrimitiveTriangles || subMesh.primitive == kPrimitiveQuads) &&
            subMesh.firstIndexByte == lastEndByte;
        if (merges)
        {
            DrawBufferRange& last = ranges.back();
            const std::uint32_t end = std::max(last.firstVertex + last.vertexCount,
                                               subMesh.firstVertex + subMesh.vertexCount);
            last.firstVertex = std::min(last.firstVertex, subMesh.firstVertex);
            last.vertexCount = end - last.firstVertex;
            last.indexCount += subMesh.indexCount;
        }
        else
            ranges.push_back(range);
        lastAsStored = asStored;
        lastEndByte = subMesh.firstIndexByte + 2 * subMesh.indexCount;
    }
    return ranges;
}

void DrawStaticBatch(GfxDevice& device, const Matrix4x4f& matrix, const MeshBuffers& buffers,
                     const StaticBatchSubMesh* subMeshes, std::size_t count)
{
    device.DrawSectionHook(1);
    device.SetWorldMatrixAndKind(matrix, 0);
    const bool tessellation = device.IsProgramStageActive(kShaderStageHull) ||
                              device.IsProgramStageActive(kShaderStageDomain);
    const std::vector<DrawBufferRange> ranges =
        BuildStaticBatchRanges(subMeshes, count, tessellation);
    if (!ranges.empty())
        device.DrawBufferRanges(buffers.indexBuffer, buffers.streams, buffers.strides,
                                int(buffers.streamCount), ranges.data(), int(ranges.size()),
                                buffers.declaration);
    device.DrawSectionHook(0);
}

std::size_t StaticBatchRunEnd(const StaticBatchCandidate* candidates, std::size_t count,
                              std::size_t first)
{
    const StaticBatchCandidate& head = candidates[first];
    std::uint32_t indices = StaticIndexCount(head);
    std::size_t end = first + 1;
    while (end < count)
    {
        const StaticBatchCandidate& next = candidates[end];
        if (head.staticBatchId == 0 || next.staticBatchId != head.staticBatchId ||
            next.primitive != head.primitive || next.declaration != head.declaration ||
            next.channelBits != head.channelBits)
            break;
        const std::uint32_t total = indices + StaticIndexCount(next);
        if (total > kMaxStaticBatchIndices)
            break;
        indices = total;
        ++end;
    }
    return end;
}
