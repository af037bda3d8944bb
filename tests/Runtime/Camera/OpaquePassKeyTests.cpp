#include "Runtime/Camera/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/Camera/RenderLoops/OpaquePassKey.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
template <class T>
T Pick(std::mt19937& random, std::initializer_list<T> values)
{
    std::uniform_int_distribution<std::size_t> index(0, values.size() - 1);
    return *(values.begin() + index(random));
}

// Keys from small sets of values, so that most fields tie and every field decides some pairs;
// signed fields, the sign bit of the mesh id and both zeros among them.
ForwardPassSortKey RandomKey(std::mt19937& random, std::int32_t entryIndex)
{
    ForwardPassSortKey key{};
    key.sortingKey = Pick<std::uint32_t>(random, {0u, 7u});
    key.renderQueue = Pick<std::int32_t>(random, {-5, 2000});
    key.firstPass = Pick(random, {false, true});
    key.hasRanges = Pick(random, {false, true});
    key.batchKey = Pick<std::uint32_t>(random, {1u, 0xFFFFFFFFu});
    key.meshId = Pick<std::uint32_t>(random, {3u, 0x80000001u});
    key.firstSubMesh = Pick<std::uint32_t>(random, {0u, 2u});
    key.distanceBucket = Pick<std::uint32_t>(random, {0x3Fu, 0xC1u});
    key.lightmapIndices = Pick<std::uint32_t>(random, {0xFFFFu, 0x10002u});
    key.shaderId = Pick<std::int32_t>(random, {-12, 40});
    key.passIndex = Pick(random, {0, 1});
    key.meshKey = Pick<std::uint32_t>(random, {5u, 0x90000000u});
    key.sortDistance = Pick(random, {-2.5f, -0.0f, 0.0f, 1.0f});
    key.sortIndex = Pick<std::uint32_t>(random, {0u, 9u});
    key.entryIndex = entryIndex;
    return key;
}
} // namespace

// The packed words order every pair of passes as the opaque order does, with and without
// distance buckets.
TEST(OpaquePassKey, OrdersPairsAsTheOpaqueOrder)
{
    std::mt19937 random(27);
    std::vector<ForwardPassSortKey> keys;
    for (std::int32_t i = 0; i < 300; ++i)
        keys.push_back(RandomKey(random, i % 150));
    for (const bool byDistance : {false, true})
        for (const ForwardPassSortKey& a : keys)
            for (const ForwardPassSortKey& b : keys)
                ASSERT_EQ(OpaquePassKey::Of(a, byDistance) < OpaquePassKey::Of(b, byDistance),
                          OpaqueKeyLess(a, b, byDistance))
                    << "entries " << a.entryIndex << " and " << b.entryIndex << ", by distance "
                    << byDistance;
}
