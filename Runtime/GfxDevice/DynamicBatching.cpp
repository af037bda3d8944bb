#include "Runtime/GfxDevice/DynamicBatching.h"

#include "Runtime/GfxDevice/VertexDataDescription.h"
#include "Runtime/Meshes/MeshBatchVertexTransform.h"

#include <algorithm>
#include <numeric>

std::int32_t PrimitiveCountForVertices(std::int32_t kind, std::int32_t vertices)
{
    switch (kind)
    {
    case 0: return vertices / 3;
    case 1: return std::max(vertices - 2, 0);
    case 2: return vertices / 4;
    case 3: return vertices / 2;
    case 4: return std::max(vertices - 1, 0);
    case 5: return vertices;
    default: return 0;
    }
}

std::int32_t PrimitiveCountForIndices(std::int32_t kind, std::int32_t indices)
{
    return kind == 2 ? (indices / 4) * 2 : PrimitiveCountForVertices(kind, indices);
}

std::size_t QuadIndicesToTriangles(const std::uint16_t* quads, std::size_t count,
                                   std::uint16_t* triangles)
{
    const std::size_t quadCount = count / 4;
    for (std::size_t q = 0; q < quadCount; ++q)
    {
        const std::uint16_t* in = quads + q * 4;
        std::uint16_t* out = triangles + q * 6;
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
        out[3] = in[0];
        out[4] = in[2];
        out[5] = in[3];
    }
    return quadCount * 6;
}

std::size_t CopyIndicesWithOffset(std::uint16_t* destination, const std::uint16_t* source,
                                  std::size_t count, std::uint32_t firstVertex,
                                  std::uint32_t baseVertex, bool joinStrip)
{
    const std::uint32_t delta = baseVertex - firstVertex;
    std::uint16_t* out = destination;
    if (joinStrip && baseVertex != 0 && count > 0)
    {
        const std::uint16_t previousLast = destination[-1];
        *out++ = previousLast;
        *out++ = std::uint16_t(source[0] + delta);
    }
    for (std::size_t i = 0; i < count; ++i)
        *out++ = std::uint16_t(source[i] + delta);
    if (joinStrip && (count & 1) != 0)
    {
        *out = out[-1];
        ++out;
    }
    return std::size_t(out - destination);
}

std::uint32_t ChannelMaskWithAllAbove(std::uint32_t channelMask)
{
    const std::uint32_t block = channelMask & 0x7Cu; // bits 2 to 6
    if (block == 0)
        return channelMask;
    const int lowest = __builtin_ctz(block);
    const int highest = 31 - __builtin_clz(block);
    const std::uint32_t filled = ((2u << highest) - 1u) & ~((1u << lowest) - 1u);
    return channelMask | filled;
}

bool CanDynamicBatchMesh(std::uint32_t vertexCount, bool hasCpuVertexData,
                         std::uint32_t channelMask, bool meshAllowsBatching)
{
    if (vertexCount > 300 || !hasCpuVertexData)
        return false;
    const std::uint32_t components = vertexCount * std::uint32_t(__builtin_popcount(channelMask));
    return components <= 900 && meshAllowsBatching;
}

std::uint32_t DynamicBatchIndexBudget(std::uint32_t workerCount)
{
    return std::max<std::uint32_t>(4000, 32000 / std::max<std::uint32_t>(workerCount, 1));
}

SharedFillLayout ComputeSharedFillLayout(const SharedFillJobLayout* jobs, std::size_t count,
                                         std::uint64_t* offsets)
{
    SharedFillLayout layout;
    std::uint64_t stride = 1;
    for (std::size_t i = 0; i < count; ++i)
        if (jobs[i].vertexStride != 0)
            stride = std::lcm(stride, std::uint64_t(jobs[i].vertexStride));
    layout.stride = std::uint32_t(stride);

    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint64_t own = std::max<std::uint32_t>(jobs[i].vertexStride, 1);
        bytes = (bytes + own - 1) / own * own;
        offsets[i] = bytes;
        bytes += own * jobs[i].vertexCount;
    }
    layout.totalBytes = bytes;
    layout.totalVertices = std::uint32_t((bytes + stride - 1) / stride);
    return layout;
}

std::uint32_t TransformBatchVertices(std::uint8_t* destination, const Matrix4x4f& matrix,
                                     const VertexDataDescription& vertexData,
                                     std::uint32_t firstVertex, std::uint32_t vertexCount,
                                     std::uint32_t streamChannelMask, std::uint32_t passThrough0,
                                     std::uint32_t passThrough1)
{
    const VertexStreamInfo& stream = vertexData.streams[0];
    const std::uint64_t end =
        std::uint64_t(stream.offset) + std::uint64_t(firstVertex + vertexCount) * stream.stride;
    if (vertexData.data == nullptr || vertexCount == 0 ||
        std::uint64_t(firstVertex) + vertexCount > vertexData.vertexCount ||
        end > vertexData.dataSize)
        return 0;

    std::uint32_t blockBytes = 0;
    std::int32_t blockOffset = -1;
    for (int channel = 2; channel <= 6; ++channel)
    {
        const ChannelInfo& info = vertexData.channels.channels[channel];
        if ((streamChannelMask & (1u << channel)) == 0 || info.dimension == 0)
            continue;
        if (blockOffset < 0)
            blockOffset = info.offset;
        blockBytes += VertexChannelBytes(info);
    }
    const std::uint8_t* first =
        vertexData.data + stream.offset + std::size_t(firstVertex) * stream.stride;
    const std::int32_t normal =
        (streamChannelMask & 2u) ? vertexData.channels.channels[1].offset : -1;
    const std::int32_t tangent =
        (streamChannelMask & 0x80u) ? vertexData.channels.channels[7].offset : -1;
    // The pass-through words are the transform's flags and constant colour.
    TransformVerticesForBatch(destination, matrix, std::int32_t(vertexCount), first, normal,
                              tangent, std::int32_t(stream.stride),
                              blockOffset < 0 ? nullptr : first + blockOffset,
                              std::int32_t(stream.stride), std::int32_t(blockBytes), passThrough0,
                              passThrough1);
    return vertexCount;
}
