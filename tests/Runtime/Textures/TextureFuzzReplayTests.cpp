#include "Runtime/GfxDevice/Services/SharedTextureData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/TextureFormat.h"
#include "Runtime/Textures/TextureFuzzInputs.h"
#include "tests/FuzzCorpus.h"
#include "tests/Runtime/Serialization/ObjectBytesTestHelpers.h"
#include "tests/Runtime/Textures/TextureTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Bytes = std::vector<std::uint8_t>;

class Texture2DFuzzSeeds : public TextureClassTest
{
protected:
    Bytes Written(int width, int height, int format, bool mips, bool streamed = false)
    {
        Texture2D* texture = Make<Texture2D>();
        EXPECT_TRUE(texture->InitStorage(width, height, format, mips ? 1 : 0, 1, -1));
        SharedTextureData* data = texture->GetImageData();
        for (std::size_t i = 0; i < data->DataSize(); ++i)
            data->Data()[i] = std::uint8_t(i * 5);
        if (streamed)
        {
            texture->Apply(false, true);
            texture->GetStreamData().path = "archive:/texture.resS";
            texture->GetStreamData().size = 64;
        }
        const dynamic_array<std::uint8_t> bytes = WriteObjectBytes(*texture);
        return Bytes(bytes.begin(), bytes.end());
    }

    std::vector<std::pair<std::string, Bytes>> Seeds()
    {
        const Bytes rgba = Written(8, 4, kTexFormatRGBA32, true);
        Bytes wide = rgba;
        const std::int32_t width = 4096;
        std::memcpy(wide.data() + 4, &width, 4);
        Bytes mipCount = rgba;
        const std::int32_t mips = 30;
        std::memcpy(mipCount.data() + 4 + 16, &mips, 4);
        return {
            {"valid_rgba32_with_mips", rgba},
            {"valid_dxt1", Written(8, 8, kTexFormatDXT1, false)},
            {"valid_rgb565", Written(3, 5, kTexFormatRGB565, false)},
            {"invalid_width_past_the_texels", wide},
            {"invalid_mip_count_past_the_texels", mipCount},
            {"invalid_streamed_without_texels", Written(4, 4, kTexFormatRGBA32, false, true)},
            {"cut_before_the_texels", Bytes(rgba.begin(), rgba.begin() + 60)},
        };
    }
};
} // namespace

TEST_F(Texture2DFuzzSeeds, SeedsKeepTheReadersPromises)
{
    ExpectFuzzCorpusResultsAsNamed("texture2d", ReadTexture2DFuzzInput, TextureFuzzResult::kBroken,
                                   TextureFuzzResult::kRead, TextureFuzzResult::kRefused);
}

// Writes the seed corpus; run by hand after a format change. A texture cut before its texels
// reads as readable with texels of its stated size that were never filled: no fault, no
// promise either way.
TEST_F(Texture2DFuzzSeeds, DISABLED_WriteSeeds)
{
    for (const auto& [name, bytes] : Seeds())
        WriteFuzzSeed("texture2d", name, bytes);
}

// Seeded byte mutations of a valid seed (flips, cuts, stretched counts) keep every promise
// under the sanitizers; the same mutations every run.
TEST_F(Texture2DFuzzSeeds, MutatedSeedsKeepThePromises)
{
    std::uint32_t state = 0x7e57u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const Bytes seed = Seeds()[0].second;
    ScopedLogCapture capture;
    for (int round = 0; round < 500; ++round)
    {
        Bytes bytes = seed;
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
        EXPECT_NE(ReadTexture2DFuzzInput(bytes.data(), bytes.size()), TextureFuzzResult::kBroken);
    }
}
