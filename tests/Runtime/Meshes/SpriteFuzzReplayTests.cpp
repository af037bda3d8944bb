#include "Runtime/Core/Log/LogCapture.h"
#include "Runtime/Meshes/Sprites/SpriteFuzzInputs.h"
#include "tests/FuzzCorpus.h"
#include "tests/Runtime/Meshes/SpriteTestFixture.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

class SpriteFuzzSeeds : public SpriteClassTest
{
protected:
    Bytes Written(Sprite& sprite)
    {
        const dynamic_array<std::uint8_t> bytes = WriteObjectBytes(sprite);
        return Bytes(bytes.begin(), bytes.end());
    }

    // The first index of the stored mesh: after the name, the sprite's own fields, the two
    // texture references, the sub-mesh table and the index buffer's size.
    static std::size_t FirstIndexAt()
    {
        return 4 + 16 + 8 + 16 + 4 + 8 + 4 + 4 + 12 + 12 + 4 + 48 + 4;
    }

    std::vector<std::pair<std::string, Bytes>> Seeds()
    {
        Sprite* quad = MakeSprite();
        quad->Initialize(nullptr, Rectf{0, 0, 40, 20}, Vector2f(0.5f, 0.5f), 0, 0,
                         Vector4f(4, 4, 4, 4), false, 100, -1, nullptr);
        const Bytes plain = Written(*quad);
        SpriteOutlines triangle = {{{-10, -10}, {10, -10}, {0, 10}}};
        Sprite* polygon = MakeSprite();
        polygon->Initialize(MakeTexture(40, 40), Rectf{0, 0, 40, 40}, Vector2f(0.5f, 0.5f), 0,
                            1, Vector4f(0, 0, 0, 0), true, 100, -1, &triangle);
        const Bytes polygonBytes = Written(*polygon);
        Bytes farIndex = plain;
        farIndex[FirstIndexAt()] = 0x40;
        return {
            {"valid_quad", plain},
            {"valid_polygon", polygonBytes},
            {"invalid_index_past_the_vertices", farIndex},
            {"cut_in_the_vertices", Bytes(plain.begin(), plain.begin() + plain.size() - 60)},
        };
    }
};
} // namespace

TEST_F(SpriteFuzzSeeds, SeedsKeepTheReadersPromises)
{
    ExpectFuzzCorpusResultsAsNamed("sprite", ReadSpriteFuzzInput, SpriteFuzzResult::kBroken,
                                   SpriteFuzzResult::kRead, SpriteFuzzResult::kRefused);
}

// Writes the seed corpus; run by hand after a format change.
TEST_F(SpriteFuzzSeeds, DISABLED_WriteSeeds)
{
    for (const auto& [name, bytes] : Seeds())
        WriteFuzzSeed("sprite", name, bytes);
}

TEST_F(SpriteFuzzSeeds, DamagedIndicesAreReportedAndNothingIsDrawn)
{
    const auto seeds = Seeds();
    Bytes bytes = seeds[2].second;
    ScopedLogCapture capture;
    Sprite* sprite = MakeSprite();
    dynamic_array<std::uint8_t> stored(kMemTest);
    stored.Resize(bytes.size());
    std::memcpy(stored.data(), bytes.data(), bytes.size());
    ReadObjectBytes(*sprite, stored);
    EXPECT_TRUE(capture.Contains("has a mesh whose indices or ranges lie outside its data"));
    EXPECT_EQ(sprite->GetRenderData().GetMeshData().GetIndexCount(), 0u);
    EXPECT_EQ(sprite->GetRenderData().GetMeshData().m_VertexData.GetVertexCount(), 4u);
}

// Seeded byte mutations of valid seeds keep every promise under the sanitizers.
TEST_F(SpriteFuzzSeeds, MutatedSeedsKeepThePromises)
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
    for (int round = 0; round < 300; ++round)
    {
        Bytes bytes = seeds[round % 2].second;
        const int edits = 1 + int(next() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e)
        {
            const std::size_t at = next() % bytes.size();
            switch (next() % 3)
            {
            case 0: bytes[at] ^= std::uint8_t(1u << (next() % 8)); break;
            case 1: bytes.resize(at); break;
            default: bytes[at] = 0xFF; break;
            }
        }
        EXPECT_NE(ReadSpriteFuzzInput(bytes.data(), bytes.size()), SpriteFuzzResult::kBroken);
    }
}
