#include "Runtime/Player/WeldVertices.h"

#include "Runtime/Core/Memory/MemLabelIdentifier.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace
{
constexpr std::size_t kExtraValuesPerVertex = 8;
constexpr std::size_t kMaxVerticesFor16BitIndices = 0x10000;

std::size_t NextPowerOfTwo(std::size_t value)
{
    std::size_t power = 1;
    while (power < value)
        power <<= 1;
    return power;
}

std::uint32_t PositionHash(const Vector3f& position)
{
    // In unsigned arithmetic: the same bits as the signed formula, without overflow.
    const std::uint32_t key =
        (std::bit_cast<std::uint32_t>(position.x) + 11u * std::bit_cast<std::uint32_t>(position.y) -
         17u * std::bit_cast<std::uint32_t>(position.z)) &
        0x7fffffffu;
    return (key >> 12) ^ key ^ (key >> 22);
}

bool ExtraDataMatches(const float* a, const float* b)
{
    for (int i = 0; i < 4; ++i)
    {
        if (!(std::fabs(a[i] - b[i]) <= 1e-6f))
            return false;
    }
    return std::memcmp(a + 4, b + 4, 4 * sizeof(float)) == 0;
}

bool IsWeldable(const dynamic_array<Vector3f>& positions, const dynamic_array<float>* extraData,
                const dynamic_array<std::uint16_t>& indices)
{
    const std::size_t count = positions.size();
    if (count == 0 || count > kMaxVerticesFor16BitIndices)
        return false;
    if (extraData != nullptr && extraData->size() != count * kExtraValuesPerVertex)
        return false;
    for (std::uint16_t index : indices)
    {
        if (index >= count)
            return false;
    }
    return true;
}
} // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<float>* extraData,
                  dynamic_array<std::uint16_t>& indices, dynamic_array<std::uint16_t>& remap)
{
    if (!IsWeldable(positions, extraData, indices))
        return false;
    const std::size_t count = positions.size();
    const std::size_t bucketMask = NextPowerOfTwo(count) - 1;
    dynamic_array<std::int32_t> bucketHeads(kMemDefault);
    bucketHeads.ResizeFill(bucketMask + 1, -1);
    dynamic_array<std::int32_t> chain(kMemDefault);
    chain.ResizeFill(count, -1);
    remap.Resize(count);
    float* extra = extraData != nullptr ? extraData->data() : nullptr;

    std::size_t kept = 0;
    for (std::size_t i = 0; i < count; ++i)
    {
        const Vector3f position = positions[i];
        const std::size_t bucket = PositionHash(position) & bucketMask;
        std::int32_t match = bucketHeads[bucket];
        for (; match != -1; match = chain[std::size_t(match)])
        {
            const Vector3f& other = positions[std::size_t(match)];
            if (other.x == position.x && other.y == position.y && other.z == position.z &&
                (extra == nullptr ||
                 ExtraDataMatches(extra + std::size_t(match) * kExtraValuesPerVertex,
                                  extra + i * kExtraValuesPerVertex)))
                break;
        }
        if (match != -1)
        {
            remap[i] = static_cast<std::uint16_t>(match);
            continue;
        }
        remap[i] = static_cast<std::uint16_t>(kept);
        positions[kept] = position;
        if (extra != nullptr)
            std::memmove(extra + kept * kExtraValuesPerVertex, extra + i * kExtraValuesPerVertex,
                         kExtraValuesPerVertex * sizeof(float));
        chain[kept] = bucketHeads[bucket];
        bucketHeads[bucket] = static_cast<std::int32_t>(kept);
        ++kept;
    }

    if (kept == count)
        return false;
    positions.Resize(kept);
    if (extraData != nullptr)
        extraData->Resize(kept * kExtraValuesPerVertex);
    for (std::uint16_t& index : indices)
        index = remap[index];
    return true;
}
