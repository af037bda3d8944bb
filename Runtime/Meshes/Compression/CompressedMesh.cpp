#include "Runtime/Meshes/Compression/CompressedMesh.h"

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Log/LogAssert.h"
#include "Runtime/Core/Memory/MemLabelIdentifier.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Meshes/SharedMeshData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
constexpr MeshCompressionBits kLevelBits[3] = {{20, 8, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};

// The channel as tightly packed floats of the given dimension, converted where needed.
dynamic_array<float> ChannelAsFloats(const VertexData& data, int channel, int dimension)
{
    dynamic_array<float> floats(kMemTempAlloc);
    floats.Resize(std::size_t(data.GetVertexCount()) * dimension);
    VertexData target;
    target.WrapSingleChannel(floats.data(), data.GetVertexCount(), channel,
                             {kVertexFormatFloat, std::uint8_t(dimension)});
    VertexData::CopyChannels(data.GetVertexCount(), 1u << channel, data, target);
    return floats;
}

void PackDirection(const VertexData& data, int channel, int dimension, int bits,
                   PackedFloatVector& pairs, PackedIntVector& signs)
{
    const std::uint32_t n = data.GetVertexCount();
    dynamic_array<float> values = ChannelAsFloats(data, channel, dimension);
    dynamic_array<float> xy(kMemTempAlloc);
    xy.Resize(std::size_t(n) * 2);
    dynamic_array<std::uint32_t> signBits(kMemTempAlloc);
    for (std::uint32_t v = 0; v < n; ++v)
    {
        const float* item = values.data() + std::size_t(v) * dimension;
        xy[2 * v] = item[0];
        xy[2 * v + 1] = item[1];
        signBits.PushBack(item[2] > 0.0f ? 1u : 0u);
        if (dimension == 4)
            signBits.PushBack(item[3] > 0.0f ? 1u : 0u);
    }
    pairs.PackFloats(xy.data(), 2, 8, int(n), bits, false);
    signs.PackInts(signBits.data(), std::uint32_t(signBits.size()));
}

void UnpackDirection(const PackedFloatVector& pairs, const PackedIntVector& signs,
                     std::uint32_t n, bool withW, std::uint8_t* destination, int stride)
{
    dynamic_array<float> xy(kMemTempAlloc);
    xy.Resize(std::size_t(n) * 2);
    pairs.UnpackFloats(xy.data(), 2, 8, 0, int(n));
    dynamic_array<std::uint32_t> signBits(kMemTempAlloc);
    signBits.Resize(std::size_t(n) * (withW ? 2 : 1));
    signs.UnpackInts(signBits.data(), std::uint32_t(signBits.size()));
    for (std::uint32_t v = 0; v < n; ++v)
    {
        float d[4] = {xy[2 * v], xy[2 * v + 1], 0.0f, 1.0f};
        const float r = (1.0f - d[0] * d[0]) - d[1] * d[1];
        if (r >= 0.0f)
        {
            d[2] = std::sqrt(r);
        }
        else
        {
            const float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + 0.0f);
            d[0] /= l;
            d[1] /= l;
            d[2] = 0.0f / l;
        }
        const std::uint32_t* sign = signBits.data() + std::size_t(v) * (withW ? 2 : 1);
        if (sign[0] == 0)
            d[2] = -d[2];
        if (withW)
            d[3] = sign[1] != 0 ? 1.0f : -1.0f;
        std::memcpy(destination + std::size_t(v) * stride, d, withW ? 16 : 12);
    }
}
} // namespace

MeshCompressionBits MeshCompressionBitsForLevel(int level)
{
    return kLevelBits[std::clamp(level, 1, 3) - 1];
}

bool CompressedMesh::IsValid() const
{
    if (m_Vertices.m_NumItems % 3 != 0)
        return false;
    const std::uint32_t n = m_Vertices.m_NumItems / 3;
    if (m_Normals.m_NumItems != 0 &&
        (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems != n))
        return false;
    if (m_Tangents.m_NumItems != 0 &&
        (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems != 2 * n))
        return false;
    return m_FloatColors.m_NumItems == 0 || m_FloatColors.m_NumItems == 4 * n;
}

namespace
{
// A stream of zero-bit items carries no bytes, so its count is not backed by the data: it may
// claim no more items than the largest mesh uses in any stream (four per vertex of 65,535).
constexpr std::uint32_t kZeroBitItemLimit = 65535u * 4u;

template <class Stream>
bool ClaimsItemsWithoutBytes(const Stream& stream)
{
    return stream.m_BitSize == 0 && stream.m_NumItems > kZeroBitItemLimit;
}
} // namespace

// The decompressor reads these many items of each stream; a stream whose data holds fewer, or
// a skin that describes more vertices than there are, is refused before anything is changed.
bool CompressedMesh::StreamsHoldTheirItems(std::uint32_t n, std::uint32_t uvItems) const
{
    if (ClaimsItemsWithoutBytes(m_Vertices) || ClaimsItemsWithoutBytes(m_UV) ||
        ClaimsItemsWithoutBytes(m_Normals) || ClaimsItemsWithoutBytes(m_Tangents) ||
        ClaimsItemsWithoutBytes(m_Weights) || ClaimsItemsWithoutBytes(m_NormalSigns) ||
        ClaimsItemsWithoutBytes(m_TangentSigns) || ClaimsItemsWithoutBytes(m_FloatColors) ||
        ClaimsItemsWithoutBytes(m_BoneIndices) || ClaimsItemsWithoutBytes(m_Triangles))
        return false;
    if (m_Vertices.m_NumItems >= 0x80000000u || m_Vertices.AvailableItems() < 3 * n ||
        m_UV.AvailableItems() < uvItems ||
        m_Triangles.AvailableItems() < m_Triangles.m_NumItems || m_Triangles.m_BitSize > 16 ||
        m_Weights.m_BitSize > 32 || m_BoneIndices.m_BitSize > 32)
        return false;
    if (m_Normals.m_NumItems != 0 &&
        (m_Normals.AvailableItems() < 2 * n || m_NormalSigns.AvailableItems() < n))
        return false;
    if (m_Tangents.m_NumItems != 0 &&
        (m_Tangents.AvailableItems() < 2 * n || m_TangentSigns.AvailableItems() < 2 * n))
        return false;
    if (m_FloatColors.m_NumItems != 0 && m_FloatColors.AvailableItems() < 4 * n)
        return false;
    if (m_Weights.m_NumItems == 0)
        return true;
    if (m_Weights.AvailableItems() < m_Weights.m_NumItems)
        return false;
    // Walk the weights as the decoder does, counting vertices and bone indices.
    dynamic_array<std::uint32_t> weights(kMemTempAlloc);
    weights.Resize(m_Weights.m_NumItems);
    m_Weights.UnpackInts(weights.data());
    std::uint64_t vertices = 0, bones = 0;
    std::uint32_t slot = 0, sum = 0;
    for (std::uint32_t w : weights)
    {
        if (vertices >= n)
            return false;
        ++bones;
        sum += std::min<std::uint32_t>(w, 31);
        if (sum >= 31 || slot + 1 == 3)
        {
            bones += sum >= 31 ? 0 : 1;
            ++vertices;
            slot = 0;
            sum = 0;
        }
        else
        {
            ++slot;
        }
    }
    return m_BoneIndices.AvailableItems() >= bones;
}

void CompressedMesh::Compress(const Mesh& mesh, const MeshCompressionBits& bits)
{
    *this = CompressedMesh();
    const VertexData& data = mesh.GetVertexData();
    const SharedMeshData& shared = mesh.GetSharedData();
    const std::uint32_t n = data.GetVertexCount();
    if (data.HasChannel(kVertexChannelPosition) && data.GetData() != nullptr)
    {
        dynamic_array<float> positions = ChannelAsFloats(data, kVertexChannelPosition, 3);
        m_Vertices.PackFloats(positions.data(), 3, 12, int(n), bits.positions, false);
    }
    dynamic_array<std::uint32_t> indices(kMemTempAlloc);
    for (std::uint32_t i = 0; i < shared.GetIndexCount(); ++i)
        indices.PushBack(shared.GetIndices()[i]);
    m_Triangles.PackInts(indices.data(), std::uint32_t(indices.size()));
    m_UVInfo = 0;
    if (data.GetData() == nullptr)
        return;

    dynamic_array<float> uvs(kMemTempAlloc);
    for (int i = 0; i < 4; ++i)
    {
        const int channel = kVertexChannelTexCoord0 + i;
        const int d = data.GetChannel(channel).dimension;
        if (d == 0)
            continue;
        m_UVInfo |= std::uint32_t((d - 1) | 4) << (4 * i);
        dynamic_array<float> values = ChannelAsFloats(data, channel, d);
        for (float value : values)
            uvs.PushBack(value);
    }
    if (!uvs.empty())
        m_UV.PackFloats(uvs.data(), int(uvs.size()), 1, 1, bits.uvs, true);
    if (data.HasChannel(kVertexChannelNormal))
        PackDirection(data, kVertexChannelNormal, 3, bits.normals, m_Normals, m_NormalSigns);
    if (data.HasChannel(kVertexChannelTangent))
        PackDirection(data, kVertexChannelTangent, 4, bits.normals, m_Tangents, m_TangentSigns);
    if (data.HasChannel(kVertexChannelColor))
    {
        dynamic_array<float> colors = ChannelAsFloats(data, kVertexChannelColor, 4);
        m_FloatColors.PackFloats(colors.data(), 4, 16, int(n), bits.colors, false);
    }
    if (shared.m_Skin.empty())
        return;
    dynamic_array<std::uint32_t> weights(kMemTempAlloc);
    dynamic_array<std::uint32_t> bones(kMemTempAlloc);
    for (const BoneInfluence& influence : shared.m_Skin)
    {
        int last = 0;
        for (int s = 3; s >= 1; --s)
        {
            if (influence.weight[s] != 0.0f)
            {
                last = s;
                break;
            }
        }
        std::uint32_t sum = 0;
        for (int s = 0; s < 3 && s <= last && sum <= 30; ++s)
        {
            const std::uint32_t q =
                influence.weight[s] > 0.0f ? std::uint32_t(influence.weight[s] * 31.0f) : 0u;
            weights.PushBack(q);
            bones.PushBack(std::uint32_t(influence.boneIndex[s]));
            sum += q;
        }
        if (last == 3 && sum <= 30)
            bones.PushBack(std::uint32_t(influence.boneIndex[3]));
        else if (sum <= 30)
            weights[weights.size() - 1] += 31 - sum;
    }
    m_Weights.PackInts(weights.data(), std::uint32_t(weights.size()));
    m_BoneIndices.PackInts(bones.data(), std::uint32_t(bones.size()));
}

bool CompressedMesh::Decompress(Mesh& mesh) const
{
    const std::uint32_t n = m_Vertices.m_NumItems / 3;
    std::uint32_t mask = 0;
    VertexChannelFormats formats = kDefaultVertexChannelFormats;
    if (m_Vertices.m_NumItems != 0)
        mask |= 1u << kVertexChannelPosition;
    if (m_Normals.m_NumItems != 0)
        mask |= 1u << kVertexChannelNormal;
    std::uint32_t uvItems = 0;
    if (m_UVInfo != 0)
    {
        for (int i = 0; i < 4; ++i)
        {
            const std::uint32_t group = (m_UVInfo >> (4 * i)) & 0xF;
            if ((group & 4) == 0)
                continue;
            mask |= 1u << (kVertexChannelTexCoord0 + i);
            formats[kVertexChannelTexCoord0 + i].dimension = std::uint8_t((group & 3) + 1);
            uvItems += ((group & 3) + 1) * n;
        }
    }
    else
    {
        if (m_UV.m_NumItems != 0)
        {
            mask |= 1u << kVertexChannelTexCoord0;
            uvItems += 2 * n;
        }
        if (m_UV.m_NumItems == 4 * n)
        {
            mask |= 1u << kVertexChannelTexCoord1;
            uvItems += 2 * n;
        }
    }
    if (m_Tangents.m_NumItems != 0)
        mask |= 1u << kVertexChannelTangent;
    if (m_FloatColors.m_NumItems != 0)
    {
        mask |= 1u << kVertexChannelColor;
        const float start = m_FloatColors.m_Start;
        if (start < 0.0f || start + m_FloatColors.m_Range > 1.0f)
            formats[kVertexChannelColor] = {kVertexFormatFloat, 4};
    }
    if (!IsValid() || !StreamsHoldTheirItems(n, uvItems))
    {
        ErrorString("Corrupt compressed mesh");
        return false;
    }

    mesh.UnshareMeshData();
    SharedMeshData& shared = const_cast<SharedMeshData&>(mesh.GetSharedData());
    dynamic_array<std::uint32_t> indices(kMemTempAlloc);
    indices.Resize(m_Triangles.m_NumItems);
    m_Triangles.UnpackInts(indices.data());
    shared.m_IndexBuffer.Resize(std::size_t(m_Triangles.m_NumItems) * 2);
    std::uint16_t* stored = reinterpret_cast<std::uint16_t*>(shared.m_IndexBuffer.data());
    for (std::uint32_t i = 0; i < m_Triangles.m_NumItems; ++i)
        stored[i] = std::uint16_t(indices[i]);

    mesh.ResizeVertices(n, mask, mask, formats);
    mesh.RestoreStoredColorOrder();
    const VertexData& data = mesh.GetVertexData();
    if (data.GetData() == nullptr)
        return n == 0;
    if ((mask & 1u) != 0)
        m_Vertices.UnpackFloats(reinterpret_cast<float*>(data.GetChannelPointer(0)), 3,
                                data.GetChannelStride(0), 0, int(n));
    int offset = 0;
    for (int i = 0; i < 4; ++i)
    {
        const int channel = kVertexChannelTexCoord0 + i;
        if ((mask & (1u << channel)) == 0)
            continue;
        const int d = data.GetChannel(channel).dimension;
        m_UV.UnpackFloats(reinterpret_cast<float*>(data.GetChannelPointer(channel)), d,
                          data.GetChannelStride(channel), offset, int(n));
        offset += d * int(n);
    }
    if (m_Normals.m_NumItems != 0)
        UnpackDirection(m_Normals, m_NormalSigns, n, false,
                        data.GetChannelPointer(kVertexChannelNormal),
                        data.GetChannelStride(kVertexChannelNormal));
    if (m_Tangents.m_NumItems != 0)
        UnpackDirection(m_Tangents, m_TangentSigns, n, true,
                        data.GetChannelPointer(kVertexChannelTangent),
                        data.GetChannelStride(kVertexChannelTangent));
    if (m_FloatColors.m_NumItems != 0)
    {
        dynamic_array<float> colors(kMemTempAlloc);
        colors.Resize(std::size_t(n) * 4);
        m_FloatColors.UnpackFloats(colors.data(), 4, 16, 0, int(n));
        std::uint8_t* destination = data.GetChannelPointer(kVertexChannelColor);
        const int stride = data.GetChannelStride(kVertexChannelColor);
        for (std::uint32_t v = 0; v < n; ++v)
        {
            if (formats[kVertexChannelColor].format == kVertexFormatFloat)
            {
                std::memcpy(destination + std::size_t(v) * stride, colors.data() + 4 * v, 16);
                continue;
            }
            for (int c = 0; c < 4; ++c)
                destination[std::size_t(v) * stride + c] = std::uint8_t(
                    std::clamp(colors[4 * v + c], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
        if (formats[kVertexChannelColor].format == kVertexFormatUNorm8)
            mesh.ApplyDeviceColorOrder();
    }
    if (m_Weights.m_NumItems == 0)
        return true;

    dynamic_array<std::uint32_t> weights(kMemTempAlloc);
    weights.Resize(m_Weights.m_NumItems);
    m_Weights.UnpackInts(weights.data());
    dynamic_array<std::uint32_t> bones(kMemTempAlloc);
    bones.Resize(m_BoneIndices.m_NumItems);
    m_BoneIndices.UnpackInts(bones.data());
    shared.m_Skin.ResizeFill(n, BoneInfluence{});
    std::uint32_t vertex = 0, slot = 0, sum = 0, bone = 0;
    for (std::uint32_t w : weights)
    {
        BoneInfluence& influence = shared.m_Skin[vertex];
        influence.weight[slot] = float(double(w) / 31.0);
        influence.boneIndex[slot] = std::int32_t(bones[bone++]);
        sum += w;
        if (sum >= 31)
        {
            for (std::uint32_t s = slot + 1; s < 4; ++s)
            {
                influence.weight[s] = 0.0f;
                influence.boneIndex[s] = 0;
            }
        }
        else if (slot + 1 == 3)
        {
            influence.weight[3] = float(double(31 - sum) / 31.0);
            influence.boneIndex[3] = std::int32_t(bones[bone++]);
        }
        else
        {
            ++slot;
            continue;
        }
        ++vertex;
        slot = 0;
        sum = 0;
    }
    return true;
}
