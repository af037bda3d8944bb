#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Math/Color/ColorRGBA32.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SharedMeshData.h"
#include "Runtime/Meshes/SubMesh.h"
#include "Runtime/Meshes/TriangleStrips.h"
#include "Runtime/Shaders/GraphicsCaps.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{
std::uint32_t IndexAt(const void* indices, std::uint32_t i, bool sixteenBit)
{
    return sixteenBit ? static_cast<const std::uint16_t*>(indices)[i]
                      : static_cast<const std::uint32_t*>(indices)[i];
}
} // namespace

bool Mesh::ChannelCountMatches(const void* data, std::uint32_t count, int channel)
{
    if (data == nullptr || count == 0 || count == GetVertexCount())
        return true;
    char message[256];
    std::snprintf(message, sizeof(message),
                  "Mesh.%s is out of bounds. The supplied array needs to be the same size as the "
                  "Mesh.vertices array.",
                  kVertexChannelScriptNames[channel]);
    ErrorString(static_cast<const char*>(message));
    return false;
}

void Mesh::CopyIntoChannel(int channel, const void* data, VertexChannelFormat format,
                           std::uint32_t count)
{
    VertexData source;
    source.WrapSingleChannel(const_cast<void*>(data), count, channel, format);
    VertexData::CopyChannels(std::min(count, GetVertexCount()), 1u << channel, source,
                             MutableVertexData());
}

void Mesh::SetVertices(const float* positions, std::uint32_t count)
{
    if (count > kMaxVertexCount)
    {
        ErrorStringObject("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.",
                          GetInstanceID());
        return;
    }
    if (count < GetVertexCount())
    {
        const SharedMeshData& shared = GetSharedData();
        const std::uint16_t* indices = shared.GetIndices();
        for (std::uint32_t i = 0; i < shared.GetIndexCount(); ++i)
        {
            if (indices[i] >= count)
            {
                ErrorStringObject("Mesh.vertices is too small. The supplied vertex array has less "
                                  "vertices than are referenced by the triangles array.",
                                  GetInstanceID());
                return;
            }
        }
    }
    UnshareMeshData();
    const std::uint32_t oldCount = GetVertexCount();
    const std::uint32_t channels = GetChannelMask();
    if (count != oldCount)
    {
        ResizeVertices(count, channels | (1u << kVertexChannelPosition));
        const std::uint32_t others = channels & ~(1u << kVertexChannelPosition);
        if (count > oldCount && oldCount != 0 && others != 0)
            MutableVertexData().FillDefaults(oldCount, count - oldCount, others);
    }
    AddChannel(kVertexChannelPosition);
    if (positions != nullptr)
        CopyIntoChannel(kVertexChannelPosition, positions, {kVertexFormatFloat, 3}, count);
    MarkChanged(1u << kVertexChannelPosition, false);
    if (count != oldCount)
        RecalculateBounds();
}

void Mesh::SetNormals(const float* normals, std::uint32_t count)
{
    if (!ChannelCountMatches(normals, count, kVertexChannelNormal))
        return;
    UnshareMeshData();
    if (normals == nullptr || count == 0)
    {
        RemoveChannel(kVertexChannelNormal);
    }
    else
    {
        AddChannel(kVertexChannelNormal);
        CopyIntoChannel(kVertexChannelNormal, normals, {kVertexFormatFloat, 3}, count);
    }
    MarkChanged(1u << kVertexChannelNormal, false);
}

void Mesh::SetTangents(const float* tangents, std::uint32_t count)
{
    if (!ChannelCountMatches(tangents, count, kVertexChannelTangent))
        return;
    UnshareMeshData();
    if (tangents == nullptr || count == 0)
    {
        RemoveChannel(kVertexChannelTangent);
    }
    else
    {
        AddChannel(kVertexChannelTangent);
        CopyIntoChannel(kVertexChannelTangent, tangents, {kVertexFormatFloat, 4}, count);
    }
    MarkChanged(1u << kVertexChannelTangent, false);
}

void Mesh::SetUVs(int set, const float* coordinates, int dimension, std::uint32_t count)
{
    if (set < 0 || set > 3 || dimension < 1 || dimension > 4)
        return;
    const int channel = kVertexChannelTexCoord0 + set;
    if (!ChannelCountMatches(coordinates, count, channel))
        return;
    UnshareMeshData();
    if (coordinates == nullptr || count == 0)
    {
        RemoveChannel(channel);
    }
    else
    {
        SetChannelFormat(channel, kVertexFormatFloat, dimension);
        CopyIntoChannel(channel, coordinates,
                        {kVertexFormatFloat, std::uint8_t(dimension)}, count);
    }
    MarkChanged(1u << channel, false);
}

void Mesh::SetColors32(const ColorRGBA32* colors, std::uint32_t count)
{
    if (!ChannelCountMatches(colors, count, kVertexChannelColor))
        return;
    UnshareMeshData();
    if (colors == nullptr || count == 0)
    {
        RemoveChannel(kVertexChannelColor);
        MarkChanged(1u << kVertexChannelColor, false);
        m_ChangeFlags &= std::uint8_t(~kColorsInDeviceOrder);
        return;
    }
    SetChannelFormat(kVertexChannelColor, kVertexFormatUNorm8, 4);
    ApplyDeviceColorOrder();
    CopyIntoChannel(kVertexChannelColor, colors, {kVertexFormatUNorm8, 4}, count);
    MarkChanged(1u << kVertexChannelColor, false);
}

void Mesh::SetColors(const float* colors, std::uint32_t count)
{
    if (!ChannelCountMatches(colors, count, kVertexChannelColor))
        return;
    UnshareMeshData();
    if (colors == nullptr || count == 0)
    {
        RemoveChannel(kVertexChannelColor);
        MarkChanged(1u << kVertexChannelColor, false);
        m_ChangeFlags &= std::uint8_t(~kColorsInDeviceOrder);
        return;
    }
    SetChannelFormat(kVertexChannelColor, kVertexFormatFloat, 4);
    m_ChangeFlags &= std::uint8_t(~kColorsInDeviceOrder);
    CopyIntoChannel(kVertexChannelColor, colors, {kVertexFormatFloat, 4}, count);
    MarkChanged(1u << kVertexChannelColor, false);
}

bool Mesh::SetSubMeshIndices(const void* indices, std::uint32_t count, std::uint32_t subMesh,
                             std::int32_t topology, std::uint32_t flags)
{
    UnshareMeshData();
    const bool onlyResize = (flags & kOnlyResizeRange) != 0;
    const bool sixteenBit = (flags & kIndices16Bit) != 0;
    if (indices == nullptr && count != 0 && !onlyResize)
    {
        ErrorStringObject("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed setting triangles. Submesh index is out of bounds.",
                          GetInstanceID());
        return false;
    }
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorStringObject("Failed setting triangles. The number of supplied triangle indices must "
                          "be a multiple of 3.",
                          GetInstanceID());
        return false;
    }
    if (!onlyResize)
    {
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (IndexAt(indices, i, sixteenBit) >= GetVertexCount())
            {
                char message[256];
                std::snprintf(message, sizeof(message),
                              "Failed setting triangles. Some indices are referencing out of "
                              "bounds vertices. IndexCount: %u, VertexCount: %u",
                              count, GetVertexCount());
                ErrorStringObject(static_cast<const char*>(message), GetInstanceID());
                return false;
            }
        }
    }

    dynamic_array<std::uint8_t>& buffer = m_SharedData->m_IndexBuffer;
    dynamic_array<SubMesh>& subMeshes = m_SharedData->m_SubMeshes;
    SubMesh& target = subMeshes[subMesh];
    const std::size_t first = std::min<std::size_t>(target.firstByte, buffer.size());
    const std::size_t oldEnd = std::min<std::size_t>(first + 2 * std::size_t(target.indexCount),
                                                     buffer.size());
    const std::size_t newEnd = first + 2 * std::size_t(count);
    const std::size_t tail = buffer.size() - oldEnd;
    if (newEnd > oldEnd)
    {
        buffer.Resize(buffer.size() + (newEnd - oldEnd));
        std::memmove(buffer.data() + newEnd, buffer.data() + oldEnd, tail);
        std::memset(buffer.data() + oldEnd, 0, newEnd - oldEnd);
    }
    else if (newEnd < oldEnd)
    {
        std::memmove(buffer.data() + newEnd, buffer.data() + oldEnd, tail);
        buffer.Resize(buffer.size() - (oldEnd - newEnd));
    }
    target.firstByte = std::uint32_t(first);
    target.indexCount = count;
    target.topology = topology;
    for (std::size_t i = subMesh + 1; i < subMeshes.size(); ++i)
        subMeshes[i].firstByte = subMeshes[i - 1].firstByte + 2 * subMeshes[i - 1].indexCount;
    if (!onlyResize)
    {
        std::uint16_t* stored = reinterpret_cast<std::uint16_t*>(buffer.data() + first);
        for (std::uint32_t i = 0; i < count; ++i)
            stored[i] = std::uint16_t(IndexAt(indices, i, sixteenBit));
    }
    if ((flags & kWholeMeshRange) != 0)
    {
        target.firstVertex = 0;
        target.vertexCount = GetVertexCount();
        target.localAABB = m_LocalAABB;
    }
    else
    {
        UpdateSubMeshVertexRange(subMesh);
        if ((flags & kDontRecalculateBounds) == 0)
            RecalculateSubMeshBounds(subMesh);
    }
    MarkChanged(0, true);
    return true;
}

bool Mesh::SetTriangles(const std::uint32_t* indices, std::uint32_t count, std::uint32_t subMesh,
                        std::int32_t topology, bool calculateBounds)
{
    return SetSubMeshIndices(indices, count, subMesh, topology,
                             calculateBounds ? kMarkCollisionDirty
                                             : kMarkCollisionDirty | kDontRecalculateBounds);
}

bool Mesh::SetTriangles16(const std::uint16_t* indices, std::uint32_t count,
                          std::uint32_t subMesh, std::int32_t topology, bool calculateBounds)
{
    const std::uint32_t flags = kIndices16Bit | kMarkCollisionDirty;
    return SetSubMeshIndices(indices, count, subMesh, topology,
                             calculateBounds ? flags : flags | kDontRecalculateBounds);
}

void Mesh::SetSubMeshCount(std::uint32_t count, bool recalculateBounds)
{
    UnshareMeshData();
    dynamic_array<std::uint8_t>& buffer = m_SharedData->m_IndexBuffer;
    dynamic_array<SubMesh>& subMeshes = m_SharedData->m_SubMeshes;
    if (count == 0)
    {
        buffer.Clear();
        subMeshes.Clear();
        return;
    }
    if (count < subMeshes.size())
    {
        buffer.Resize(std::min<std::size_t>(subMeshes[count].firstByte, buffer.size()));
        subMeshes.Resize(count);
        return;
    }
    if (count > subMeshes.size())
    {
        const std::size_t old = subMeshes.size();
        subMeshes.Resize(count);
        for (std::size_t i = old; i < count; ++i)
        {
            subMeshes[i] = SubMesh{};
            subMeshes[i].firstByte = std::uint32_t(buffer.size());
        }
        if (recalculateBounds)
            RecalculateBounds();
    }
}

void Mesh::UpdateSubMeshVertexRange(std::uint32_t index)
{
    SubMesh& subMesh = m_SharedData->m_SubMeshes[index];
    std::uint32_t count = 0;
    const std::uint16_t* indices = GetSubMeshIndices(index, count);
    if (count == 0 || indices == nullptr)
    {
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 0;
        return;
    }
    const auto range = std::minmax_element(indices, indices + count);
    subMesh.firstVertex = *range.first;
    subMesh.vertexCount = std::uint32_t(*range.second - *range.first + 1);
}

void Mesh::AppendTriangles(std::uint32_t subMesh, dynamic_array<std::int32_t>& triangles) const
{
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting triangles. Submesh index is out of bounds.",
                          GetInstanceID());
        return;
    }
    const SubMesh& range = GetSubMesh(subMesh);
    std::uint32_t count = 0;
    const std::uint16_t* indices = GetSubMeshIndices(subMesh, count);
    if (indices == nullptr)
        return;
    switch (range.topology)
    {
    case kPrimitiveTriangles:
        for (std::uint32_t i = 0; i < count; ++i)
            triangles.PushBack(indices[i]);
        break;
    case kPrimitiveQuads:
        for (std::uint32_t q = 0; q < count / 4; ++q)
        {
            const std::uint16_t* quad = indices + 4 * q;
            for (int corner : {0, 1, 2, 0, 2, 3})
                triangles.PushBack(quad[corner]);
        }
        break;
    case kPrimitiveTriangleStrip:
        AppendStripAsTriangles32(indices, count, triangles);
        break;
    default:
        ErrorStringObject("Failed getting triangles. Submesh topology is lines or points.",
                          GetInstanceID());
        break;
    }
}

void Mesh::GetTriangles(std::uint32_t subMesh, dynamic_array<std::int32_t>& triangles) const
{
    triangles.Clear();
    AppendTriangles(subMesh, triangles);
}

void Mesh::GetAllTriangles(dynamic_array<std::int32_t>& triangles) const
{
    triangles.Clear();
    for (std::uint32_t i = 0; i < GetSubMeshCount(); ++i)
        AppendTriangles(i, triangles);
}

void Mesh::GetIndices(std::uint32_t subMesh, dynamic_array<std::int32_t>& indices) const
{
    indices.Clear();
    if (subMesh >= GetSubMeshCount())
    {
        ErrorStringObject("Failed getting indices. Submesh index is out of bounds.",
                          GetInstanceID());
        return;
    }
    std::uint32_t count = 0;
    const std::uint16_t* stored = GetSubMeshIndices(subMesh, count);
    for (std::uint32_t i = 0; stored != nullptr && i < count; ++i)
        indices.PushBack(stored[i]);
}

void Mesh::RecalculateNormals()
{
    UnshareMeshData();
    const std::uint32_t vertexCount = GetVertexCount();
    if (vertexCount == 0)
        return;
    MutableVertexData().Resize(vertexCount,
                               (1u << kVertexChannelPosition) | (1u << kVertexChannelNormal), 0,
                               GetStreamLayout(), kDefaultVertexChannelFormats);
    dynamic_array<std::int32_t> triangles(kMemTempAlloc);
    GetAllTriangles(triangles);
    VertexData& data = MutableVertexData();
    std::uint8_t* positions = data.GetChannelPointer(kVertexChannelPosition);
    std::uint8_t* normals = data.GetChannelPointer(kVertexChannelNormal);
    if (positions == nullptr || normals == nullptr)
        return;
    const int positionStride = data.GetChannelStride(kVertexChannelPosition);
    const int normalStride = data.GetChannelStride(kVertexChannelNormal);
    auto position = [&](std::int32_t v) {
        Vector3f p;
        std::memcpy(&p, positions + std::size_t(v) * positionStride, 12);
        return p;
    };
    auto normal = [&](std::int32_t v) {
        return reinterpret_cast<Vector3f*>(normals + std::size_t(v) * normalStride);
    };
    for (std::uint32_t v = 0; v < vertexCount; ++v)
        *normal(std::int32_t(v)) = Vector3f(0.0f, 0.0f, 0.0f);
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        const std::int32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (std::uint32_t(std::max({a, b, c})) >= vertexCount)
            continue;
        const Vector3f face = Cross(position(b) - position(a), position(c) - position(a));
        for (std::int32_t corner : {a, b, c})
            *normal(corner) = *normal(corner) + face;
    }
    for (std::uint32_t v = 0; v < vertexCount; ++v)
    {
        Vector3f& n = *normal(std::int32_t(v));
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        if (length > 0.0f)
            n = n * (1.0f / length);
    }
    MarkChanged(1u << kVertexChannelNormal, false);
}
