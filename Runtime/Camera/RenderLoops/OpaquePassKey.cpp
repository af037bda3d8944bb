#include "Runtime/Camera/RenderLoops/OpaquePassKey.h"

#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"

#include <cstring>

namespace
{
constexpr std::uint32_t kSignBit = 0x80000000u;

// Signed values in unsigned order.
std::uint64_t Signed(std::int32_t value)
{
    return std::uint32_t(value) ^ kSignBit;
}

// Floats in unsigned order, both zeros alike (they compare equal as floats).
std::uint32_t OrderedFloat(float value)
{
    if (value == 0.0f)
        value = 0.0f;
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & kSignBit) != 0 ? ~bits : bits | kSignBit;
}

std::uint64_t Pair(std::uint64_t high, std::uint64_t low)
{
    return (high << 32) | (low & 0xFFFFFFFFu);
}
} // namespace

OpaquePassKey OpaquePassKey::Of(const ForwardPassSortKey& key, bool sortByDistance)
{
    OpaquePassKey packed;
    packed.words[0] = Pair(key.sortingKey, Signed(key.renderQueue));
    // First passes first, then nodes with sub-mesh ranges (grouped by batch, mesh and first
    // sub-mesh), then the others by distance bucket.
    packed.words[1] = (key.firstPass ? 0u : 2u) | (key.hasRanges ? 0u : 1u);
    packed.words[2] = key.hasRanges ? Pair(key.batchKey, Signed(std::int32_t(key.meshId)))
                                    : Pair(sortByDistance ? key.distanceBucket : 0u, 0u);
    packed.words[3] = Pair(key.hasRanges ? key.firstSubMesh : 0u, key.lightmapIndices);
    packed.words[4] = Pair(Signed(key.shaderId), key.batchKey);
    // Larger mesh keys, sort distances and sort indices first.
    packed.words[5] = Pair(Signed(key.passIndex), ~key.meshKey);
    packed.words[6] = Pair(~OrderedFloat(key.sortDistance), ~key.sortIndex);
    packed.words[7] = Signed(key.entryIndex);
    packed.recordIndex = key.recordIndex;
    return packed;
}
