#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Meshes/BillboardAsset.h"
#include "Runtime/Meshes/LineParameters.h"
#include "Runtime/Meshes/Renderers/RendererFuzzInputs.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Renderers/TrailRenderer.h"
#include "tests/FuzzCorpus.h"
#include "tests/Runtime/Meshes/Renderers/RendererSceneFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

// After the empty name, the three sizes, the empty image list, the four outline vertices and
// the index count.
constexpr std::size_t kFirstBillboardIndex = 4 + 12 + 4 + 4 + 32 + 4;

class RendererFuzzSeeds : public RendererSceneTest
{
protected:
    static Bytes Tagged(std::uint8_t kind, Object& object)
    {
        const dynamic_array<std::uint8_t> bytes = WriteObjectBytes(object, kTransferSkipObjectReferences);
        Bytes out{kind};
        out.insert(out.end(), bytes.begin(), bytes.end());
        return out;
    }

    BillboardAsset& MakeQuadAsset()
    {
        Object* object =
            ProduceObject(BillboardAsset::s_TypeRecord, 0, kMemBaseObject, kCreateObjectDefault);
        m_Assets.push_back(object);
        auto& asset = *static_cast<BillboardAsset*>(object);
        SharedBillboardData& data = asset.UnshareData();
        data.width = 2.0f;
        data.height = 3.0f;
        for (Vector2f v : {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)})
            data.vertices.PushBack(v);
        for (std::uint16_t i : {0, 1, 2, 0, 2, 3})
            data.indices.PushBack(i);
        return asset;
    }

    std::vector<std::pair<std::string, Bytes>> Seeds()
    {
        const Bytes quad = Tagged(0, MakeQuadAsset());
        Bytes farIndex = quad;
        farIndex[1 + kFirstBillboardIndex] = 9;
        TrailRenderer& trail = Get<TrailRenderer>(Make("Trail", Vector3f(0, 0, 0), "TrailRenderer"));
        trail.SetTime(2.0f);
        trail.GetParametersForWrite().numCornerVertices = 4;
        const Bytes trailBytes = Tagged(1, trail);
        SkinnedMeshRenderer& skinned = Get<SkinnedMeshRenderer>(
            Make("Skinned", Vector3f(0, 0, 0), "SkinnedMeshRenderer"));
        const Bytes skinnedBytes = Tagged(2, skinned);
        return {
            {"valid_billboard_quad", quad},
            {"invalid_billboard_index_past_the_outline", farIndex},
            {"valid_trail", trailBytes},
            {"valid_skinned_renderer", skinnedBytes},
            {"cut_trail", Bytes(trailBytes.begin(), trailBytes.begin() + trailBytes.size() / 2)},
        };
    }
};
} // namespace

TEST_F(RendererFuzzSeeds, SeedsKeepTheReadersPromises)
{
    ExpectFuzzCorpusResultsAsNamed("renderer_stored_forms", ReadRendererFuzzInput,
                                   RendererFuzzResult::kBroken, RendererFuzzResult::kRead,
                                   RendererFuzzResult::kRefused);
}

// Writes the seed corpus; run by hand after a format change.
TEST_F(RendererFuzzSeeds, DISABLED_WriteSeeds)
{
    for (const auto& [name, bytes] : Seeds())
        WriteFuzzSeed("renderer_stored_forms", name, bytes);
}

TEST_F(RendererFuzzSeeds, AnOutlineIndexPastItsVerticesIsReportedAndDrawsNothing)
{
    const Bytes bytes = Seeds()[1].second;
    ScopedLogCapture capture;
    BillboardAsset& asset = MakeQuadAsset();
    dynamic_array<std::uint8_t> stored(kMemTest);
    stored.Resize(bytes.size() - 1);
    std::memcpy(stored.data(), bytes.data() + 1, bytes.size() - 1);
    ReadObjectBytes(asset, stored, kTransferSkipObjectReferences);
    EXPECT_TRUE(capture.Contains("has indices outside its outline; it draws nothing."));
    EXPECT_TRUE(asset.GetSharedData().indices.empty());
    EXPECT_EQ(asset.GetSharedData().vertices.size(), 4u);
}

// Seeded byte mutations of the seeds keep every promise under the sanitizers.
TEST_F(RendererFuzzSeeds, MutatedSeedsKeepThePromises)
{
    std::uint32_t state = 0x5eedu;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const auto seeds = Seeds();
    ScopedLogCapture capture;
    for (int round = 0; round < 600; ++round)
    {
        Bytes bytes = seeds[(round % 3 == 0) ? 0 : (round % 3 == 1 ? 2 : 3)].second;
        const int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits && bytes.size() > 1; ++e)
        {
            const std::size_t at = 1 + next() % (bytes.size() - 1);
            switch (next() % 3)
            {
            case 0: bytes[at] ^= std::uint8_t(1u << (next() % 8)); break;
            case 1: bytes.resize(at); break;
            default: bytes[at] = 0xFF; break;
            }
        }
        EXPECT_NE(ReadRendererFuzzInput(bytes.data(), bytes.size()), RendererFuzzResult::kBroken);
    }
}
