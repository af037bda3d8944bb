#include "Runtime/Shaders/ShaderFuzzInputs.h"

#include "tests/FuzzCorpus.h"
#include "tests/Runtime/Shaders/ShaderAssetFixture.h"
#include "tests/Runtime/Shaders/SubProgramBlobFixtures.h"

#include <gtest/gtest.h>

namespace
{
// A shader with one pass whose vertex and fragment variants use entries 0 and 1.
SerializedShader TwoVariantForm()
{
    SerializedShader form;
    form.m_Name = "Fuzz/Seed";
    SerializedPass& pass = form.m_SubShaders.emplace_back().m_Passes.emplace_back();
    pass.m_ProgramMask = 6;
    pass.m_Programs[1].m_SubPrograms.emplace_back().m_BlobIndex = 0;
    pass.m_Programs[2].m_SubPrograms.emplace_back().m_BlobIndex = 1;
    return form;
}

ByteVector PartOfTwoEntries(const ByteVector& first, const ByteVector& second)
{
    ByteVector part;
    AppendWord(part, 2);
    AppendWord(part, 20);
    AppendWord(part, static_cast<std::uint32_t>(first.size()));
    AppendWord(part, static_cast<std::uint32_t>(20 + first.size()));
    AppendWord(part, static_cast<std::uint32_t>(second.size()));
    part.insert(part.end(), first.begin(), first.end());
    part.insert(part.end(), second.begin(), second.end());
    return part;
}

class ShaderFuzzSeeds : public ShaderAssetTest
{
protected:
    std::vector<std::pair<std::string, ByteVector>> AssetSeeds()
    {
        const SerializedShader form = TwoVariantForm();
        const ByteVector blob = MakeSubProgramBlob();
        const ByteVector part = PartOfTwoEntries(blob, blob);
        ByteVector lying = part;
        lying[16] = 0xF0; // the second entry's length runs past the part
        const ByteVector valid = AssetBytes({{9, part}}, &form);
        return {
            {"valid_two_variants", valid},
            {"valid_two_platforms", AssetBytes({{9, part}, {14, PartOfOneEntry(blob)}}, &form)},
            {"invalid_entry_past_the_part", AssetBytes({{9, lying}}, &form)},
            // The block holds the first entry and only the start of the second.
            {"invalid_block_shorter_than_announced",
             AssetBytes({{9, ByteVector(part.begin(), part.begin() + 20 +
                                                          static_cast<std::ptrdiff_t>(blob.size()) + 8),
                          static_cast<std::uint32_t>(part.size())}},
                        &form)},
            {"invalid_block_longer_than_announced",
             AssetBytes({{9, part, static_cast<std::uint32_t>(part.size() - 10)}}, &form)},
            {"invalid_cut_inside_the_blob",
             ByteVector(valid.begin(), valid.begin() + static_cast<std::ptrdiff_t>(valid.size() - 40))},
            {"invalid_no_program_data", AssetBytes({}, &form)},
        };
    }
};

std::vector<std::pair<std::string, ByteVector>> BlobSeeds()
{
    const ByteVector blob = MakeSubProgramBlob();
    ByteVector marker = blob;
    marker[3] = 0x7F;
    return {
        {"valid_every_binding_kind", blob},
        {"invalid_cut_in_the_bindings", ByteVector(blob.begin(), blob.end() - 6)},
        {"invalid_header_only", ByteVector(blob.begin(), blob.begin() + 8)},
        {"invalid_marker", marker},
    };
}
} // namespace

TEST(ShaderFuzzReplay, SubProgramBlobSeedsKeepTheParsersPromises)
{
    ExpectFuzzCorpusResultsAsNamed("sub_program_blob", ParseSubProgramBlobFuzzInput,
                                   ShaderFuzzResult::kBroken, ShaderFuzzResult::kRead,
                                   ShaderFuzzResult::kRefused);
}

TEST_F(ShaderFuzzSeeds, ShaderAssetSeedsKeepTheReadersPromises)
{
    ExpectFuzzCorpusResultsAsNamed("shader_asset", ReadShaderAssetFuzzInput,
                                   ShaderFuzzResult::kBroken, ShaderFuzzResult::kRead,
                                   ShaderFuzzResult::kRefused);
}

// Writes the seed corpora; run by hand after a format change.
TEST_F(ShaderFuzzSeeds, DISABLED_WriteSeeds)
{
    for (const auto& [name, bytes] : AssetSeeds())
        WriteFuzzSeed("shader_asset", name, bytes);
    for (const auto& [name, bytes] : BlobSeeds())
        WriteFuzzSeed("sub_program_blob", name, bytes);
}

// Seeded byte mutations of the valid seeds (flips, cuts, stretched counts) keep every promise
// under the sanitizers; the same mutations every run.
TEST_F(ShaderFuzzSeeds, MutatedSeedsKeepThePromises)
{
    std::uint32_t state = 0x5eed1234u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    const ByteVector seeds[] = {AssetSeeds()[0].second, BlobSeeds()[0].second};
    for (int round = 0; round < 1000; ++round)
        for (std::size_t kind = 0; kind < std::size(seeds); ++kind)
        {
            ByteVector bytes = seeds[kind];
            const int edits = 1 + static_cast<int>(next() % 4);
            for (int e = 0; e < edits && !bytes.empty(); ++e)
            {
                const std::size_t at = next() % bytes.size();
                switch (next() % 3)
                {
                case 0:
                    bytes[at] ^= static_cast<std::uint8_t>(1u << (next() % 8));
                    break;
                case 1:
                    bytes.resize(at);
                    break;
                default:
                    bytes[at] = 0xFF;
                    break;
                }
            }
            ScopedLogCapture capture;
            const ShaderFuzzResult result = kind == 0
                                                ? ReadShaderAssetFuzzInput(bytes.data(), bytes.size())
                                                : ParseSubProgramBlobFuzzInput(bytes.data(), bytes.size());
            EXPECT_NE(result, ShaderFuzzResult::kBroken) << "round " << round << " kind " << kind;
        }
}
